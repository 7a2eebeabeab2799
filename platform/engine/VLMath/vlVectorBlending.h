#pragma once

// Vertex blending on the processor: each output vector is the weighted sum of its source
// vector transformed by matrices of a palette, chosen per vertex by index.

#include "platform/engine/VLMath/vlMatrix44f.h"

#include <cstdint>

namespace Vor::Math
{

class VL_MATH_API vlVectorBlending
{
public:
    // out[v] = sum over j < weightsPerVertex of weights[v][j] * (in[v] M[indices[v][j]]),
    // points with the translation, vectors without. An index outside the palette
    // contributes nothing; vectors are not renormalised.
    static void blendVectors(vlVec3f* out, const vlVec3f* in, uint32_t count, const float* weights,
                             const uint8_t* indices, uint32_t weightsPerVertex,
                             const vlMatrix44f* palette, uint32_t paletteSize, bool points);
    // One matrix per vertex (weight 1): out[v] = in[v] M[indices[v]].
    static void blendVectorsOneWeight(vlVec3f* out, const vlVec3f* in, uint32_t count,
                                      const uint8_t* indices, const vlMatrix44f* palette,
                                      uint32_t paletteSize, bool points);
};

} // namespace Vor::Math
