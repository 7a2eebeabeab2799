/*
 * Implements counted lifetime for XML objects, which delete themselves in Release, and accepts
 * being written as an element by default.
 */
#include "xml/XMLSerializableObjectBase.h"

namespace orlend
{

bool XMLSerializableObjectBase::IsWrittenAsElement(const orlend::utils::orlend_ustring&)
{
    return true;
}

int32_t XMLSerializableObjectBase::AddRef()
{
    return ++m_refCount;
}

int32_t XMLSerializableObjectBase::Release()
{
    if (m_refCount > 0)
    {
        --m_refCount;
    }
    if (m_refCount == 0)
    {
        delete this;
        // m_refCount no longer exists after the delete, hence the literal.
        return 0;
    }
    return m_refCount;
}

int32_t XMLSerializableObjectBase::GetRefCount() const
{
    return m_refCount;
}

} // namespace orlend
