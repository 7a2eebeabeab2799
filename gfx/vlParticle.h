#pragma once

// vlParticle: one particle, a plain record of 31 floats (124 bytes): position, velocity and
// acceleration (3 each), colour, colour velocity and colour acceleration (4 each, red,
// green, blue, alpha in 0 to 1), size, size velocity and size acceleration (2 each: width,
// height), and two texture coordinates (2 each). Not an engine object; _instantiate leaves it
// uninitialised.

#include "gfx/VLGfxExport.h"
#include "gfx/vlPlainAllocators.h"

namespace Vor::Gfx
{

struct VL_GFX_API vlParticle
{
    float position[3];
    float velocity[3];
    float acceleration[3];
    float color[4];
    float colorVelocity[4];
    float colorAcceleration[4];
    float size[2];
    float sizeVelocity[2];
    float sizeAcceleration[2];
    float textureCoord0[2];
    float textureCoord1[2];

    VL_GFX_PLAIN_ALLOCATORS

    // A record from the engine allocator, uninitialised; null when memory runs out.
    static vlParticle* _instantiate();
    static vlParticle* _instantiate(Core::vlMemoryPool* pool);
    void release();
    // Every float 0 except texture coordinate 1, which becomes (1, 1).
    void reset();
};

static_assert(sizeof(vlParticle) == 31 * sizeof(float), "a particle is 31 floats");

} // namespace Vor::Gfx
