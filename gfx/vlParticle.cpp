/*
 * Takes raw particle records from the engine heap or a given pool without running a constructor,
 * so a new record holds no defined values until reset or a copy fills it.
 */
#include "gfx/vlParticle.h"

#include <cstring>

namespace Vor::Gfx
{

vlParticle* vlParticle::_instantiate()
{
    return static_cast<vlParticle*>(Core::vlMemory::vlMalloc(sizeof(vlParticle)));
}

vlParticle* vlParticle::_instantiate(Core::vlMemoryPool* pool)
{
    return static_cast<vlParticle*>(Core::vlMemory::vlMallocFromPool(sizeof(vlParticle), pool));
}

void vlParticle::release()
{
    Core::vlMemory::vlFree(this);
}

void vlParticle::reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    textureCoord1[0] = 1.0f;
    textureCoord1[1] = 1.0f;
}

} // namespace Vor::Gfx
