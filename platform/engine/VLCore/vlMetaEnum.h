#pragma once

// vlMetaEnum: the run-time form of an enumeration (its name and its named values), so that
// enum fields convert between values and names. Several names may share a value; a lookup
// of a value answers the first of them.

#include "platform/engine/VLCore/vlObject.h"

#include <vector>

namespace Vor::Core
{

class VL_CORE_API vlMetaEnum : public vlObject
{
public:
    // A new enumeration from parallel tables of names and values (the texts are pooled).
    // Created enumerations live as long as the process.
    static vlMetaEnum* createMetaEnum(const char* name, const char* const* names,
                                      const int32_t* values, uint32_t count);

    const char* getName() const { return _name; }
    uint32_t getCount() const { return static_cast<uint32_t>(_names.size()); }
    const char* getNameAt(uint32_t index) const;
    int32_t getValueAt(uint32_t index) const;
    // The value of a name; false when the enumeration has no such name.
    bool getValue(const char* name, int32_t& value) const;
    // The first name of a value, null when no name has it.
    const char* getNameOfValue(int32_t value) const;

private:
    const char* _name = nullptr;
    std::vector<const char*> _names;
    std::vector<int32_t> _values;
};

// The generic enumeration of enum fields whose values have no names of their own.
VL_CORE_API vlMetaEnum* getvlEnumMetaEnum();

} // namespace Vor::Core
