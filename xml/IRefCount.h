#pragma once

// Shared ownership of XML objects: a holder that keeps an object adds a reference and gives
// it up with Release. Counts are plain integers (interface thread only).

#include <cstdint>

namespace orlend
{

class IRefCount
{
public:
    virtual ~IRefCount() = default;
    // The new count.
    virtual int32_t AddRef() = 0;
    // The new count; the object is gone when it is 0.
    virtual int32_t Release() = 0;
    virtual int32_t GetRefCount() const = 0;
};

} // namespace orlend
