#pragma once

// Engine strings: the internal string pool, which keeps one copy of every text it was given
// for the life of the process, references to pooled strings, string objects and lists of
// string references.

#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

#include <cstring>

namespace Vor::Core
{

class VL_CORE_API vlInternalStringPool
{
public:
    // The process-wide pool.
    static vlInternalStringPool* getDefault();

    // The pooled copy of a text (the same pointer for equal texts); null gives null.
    const char* setString(const char* text);
    // The pooled copy of a text if it is in the pool, else null.
    const char* findString(const char* text) const;
    uint32_t getCount() const;

private:
    vlInternalStringPool() = default;
};

// A reference to a string of the default pool; equal texts compare by pointer.
class vlStringRef
{
public:
    vlStringRef() = default;
    vlStringRef(const char* text) : _text(vlInternalStringPool::getDefault()->setString(text)) {}
    const char* get() const { return _text; }
    const char* c_str() const { return _text != nullptr ? _text : ""; }
    bool isNull() const { return _text == nullptr; }
    bool operator==(const vlStringRef& other) const { return _text == other._text; }
    bool operator!=(const vlStringRef& other) const { return _text != other._text; }

private:
    const char* _text = nullptr;
};

// An engine object holding one text (field "_string").
class VL_CORE_API vlStringObj : public vlObject
{
    VL_ENGINE_CLASS(vlStringObj)
    VL_ENGINE_CLASS_FIELDS

    static vlStringMetaField* k_string;

    const char* getString() const { return _string; }
    void setString(const char* text);

protected:
    const char* _string = nullptr;
};

// A list of string references.
class VL_CORE_API vlStringRefList : public vlTDataList<vlStringRef>
{
    VL_ENGINE_CLASS(vlStringRefList)

    void appendString(const char* text) { append(vlStringRef(text)); }
    // Index of the first equal text, -1 when absent.
    int findString(const char* text) const;
};

} // namespace Vor::Core
