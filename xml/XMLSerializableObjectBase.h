#pragma once

// The usual base of reference-counted XML objects. The count starts at 0; Release brings
// it down (never below 0) and deletes the object when it is then 0, so a Release on a
// count of 0 deletes the object as well.

#include "xml/IRefCount.h"
#include "xml/IXMLSerializableObject.h"

namespace orlend
{

class XMLSerializableObjectBase : public IXMLSerializableObject, public IRefCount
{
public:
    XMLSerializableObjectBase() = default;
    // A copy is a new object: it starts with no holders.
    XMLSerializableObjectBase(const XMLSerializableObjectBase&) : m_refCount(0) {}
    XMLSerializableObjectBase& operator=(const XMLSerializableObjectBase&) { return *this; }
    ~XMLSerializableObjectBase() override = default;

    bool IsWrittenAsElement(const orlend::utils::orlend_ustring& context) override;

    int32_t AddRef() override;
    int32_t Release() override;
    int32_t GetRefCount() const override;

private:
    int32_t m_refCount = 0;
};

} // namespace orlend
