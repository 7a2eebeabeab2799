/*
 * Blends points or directions through a matrix palette, as in skinning. Each output is the
 * weighted sum of the input transformed by the matrices its indices select, and the one-weight
 * version assigns a single transformed result directly.
 */
#include "platform/engine/VLMath/vlVectorBlending.h"

namespace Vor::Math
{

namespace
{

vlVec3f transformed(const vlVec3f& v, const vlMatrix44f& m, bool point)
{
    vlVec3f r;
    if (point)
        r.transformPoint(v, m);
    else
        r.transformVector(v, m);
    return r;
}

} // namespace

void vlVectorBlending::blendVectors(vlVec3f* out, const vlVec3f* in, uint32_t count,
                                    const float* weights, const uint8_t* indices,
                                    uint32_t weightsPerVertex, const vlMatrix44f* palette,
                                    uint32_t paletteSize, bool points)
{
    if (out == nullptr || in == nullptr || weights == nullptr || indices == nullptr ||
        palette == nullptr)
        return;
    for (uint32_t v = 0; v < count; ++v)
    {
        vlVec3f sum;
        for (uint32_t j = 0; j < weightsPerVertex; ++j)
        {
            // Weights and indices are stored vertex by vertex. Widening before the multiplication
            // prevents a 32-bit wrap on large inputs.
            const size_t k = static_cast<size_t>(v) * weightsPerVertex + j;
            // A skipped influence is not made up for: with weights 0.75 and 0.25, losing the
            // second leaves 0.75 of the first result.
            if (indices[k] >= paletteSize)
                continue;
            sum.addScaled(weights[k], transformed(in[v], palette[indices[k]], points));
        }
        // Stored only after all influences have read in[v], so out may be the same array as in.
        out[v] = sum;
    }
}

void vlVectorBlending::blendVectorsOneWeight(vlVec3f* out, const vlVec3f* in, uint32_t count,
                                             const uint8_t* indices, const vlMatrix44f* palette,
                                             uint32_t paletteSize, bool points)
{
    if (out == nullptr || in == nullptr || indices == nullptr || palette == nullptr)
        return;
    // An index outside the palette yields the zero vector.
    for (uint32_t v = 0; v < count; ++v)
        out[v] =
            indices[v] < paletteSize ? transformed(in[v], palette[indices[v]], points) : vlVec3f();
}

} // namespace Vor::Math
