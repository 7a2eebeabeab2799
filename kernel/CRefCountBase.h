#pragma once

// The shared payloads of typed values: a reference count that starts at 1 when the payload
// is made, and a virtual destructor so the last release deletes the right type. Counts are
// plain integers: payloads are used by one thread.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <vector>

namespace orlend::utils
{

class CRefCountBase
{
public:
    CRefCountBase() = default;
    CRefCountBase(const CRefCountBase&) = delete;
    CRefCountBase& operator=(const CRefCountBase&) = delete;
    virtual ~CRefCountBase() = default;

    void AddRef() { ++m_refCount; }
    // Lowers the count when it is above 0 and deletes the payload when it reaches 0.
    void Release()
    {
        if (m_refCount > 0 && --m_refCount == 0)
        {
            delete this;
        }
    }
    int32_t GetRefCount() const { return m_refCount; }

private:
    int32_t m_refCount = 1;
};

class CRefCountedString : public CRefCountBase
{
public:
    explicit CRefCountedString(const orlend_ustring& text) : m_text(text) {}
    explicit CRefCountedString(const char16_t* text) : m_text(text == nullptr ? u"" : text) {}
    explicit CRefCountedString(const char* utf8) : m_text(utf8 == nullptr ? "" : utf8) {}

    orlend_ustring m_text;
};

template <class T>
class CRefCountedArrayData : public CRefCountBase
{
public:
    CRefCountedArrayData() = default;
    explicit CRefCountedArrayData(std::vector<T> items) : m_items(std::move(items)) {}

    std::vector<T> m_items;
};

} // namespace orlend::utils
