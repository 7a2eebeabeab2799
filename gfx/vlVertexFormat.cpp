#include "gfx/vlVertexFormat.h"

namespace Vor::Gfx
{

namespace
{

// Allocates a record from the engine allocator and gives it its initial word(s); a failed
// allocation gives null and touches nothing.
template <class T>
T* makeRecord(Core::vlMemoryPool* pool, bool fromPool)
{
    void* memory = fromPool ? Core::vlMemory::vlMallocFromPool(sizeof(T), pool)
                            : Core::vlMemory::vlMalloc(sizeof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

} // namespace

vlVertexFormat* vlVertexFormat::_instantiate()
{
    return makeRecord<vlVertexFormat>(nullptr, false);
}

vlVertexFormat* vlVertexFormat::_instantiate(Core::vlMemoryPool* pool)
{
    return makeRecord<vlVertexFormat>(pool, true);
}

void vlVertexFormat::release()
{
    Core::vlMemory::vlFree(this);
}

unsigned vlVertexFormat::getTextureCoordDimension() const
{
    switch (getTextureCoordType())
    {
    case VL_GFX_TEXTURE_COORD_TYPE_S:
        return 1;
    case VL_GFX_TEXTURE_COORD_TYPE_STR:
        return 3;
    case VL_GFX_TEXTURE_COORD_TYPE_STRQ:
        return 4;
    default:
        return 2;
    }
}

vlVertexComponentFilter* vlVertexComponentFilter::_instantiate()
{
    return makeRecord<vlVertexComponentFilter>(nullptr, false);
}

vlVertexComponentFilter* vlVertexComponentFilter::_instantiate(Core::vlMemoryPool* pool)
{
    return makeRecord<vlVertexComponentFilter>(pool, true);
}

void vlVertexComponentFilter::release()
{
    Core::vlMemory::vlFree(this);
}

vlVertexComponent* vlVertexComponent::_instantiate()
{
    return makeRecord<vlVertexComponent>(nullptr, false);
}

vlVertexComponent* vlVertexComponent::_instantiate(Core::vlMemoryPool* pool)
{
    return makeRecord<vlVertexComponent>(pool, true);
}

void vlVertexComponent::release()
{
    Core::vlMemory::vlFree(this);
}

} // namespace Vor::Gfx
