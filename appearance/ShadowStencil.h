#pragma once

// Helpers of the view's shadow and stencil code: stencil masks, the planar shadow
// projection, and a debug dump of the stencil buffer.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::appearance
{

// (1 << (bits - 1)) - 1: the bits below the highest of a stencil of that depth; bits 1 to 32.
uint32_t LowBitsMask(int32_t bits);
// (1 << bits) - 1: every bit of a stencil of that depth; bits 0 to 32.
uint32_t AllBitsMask(int32_t bits);

// The 4 x 4 matrix that projects onto the plane (a, b, c, d) from the light (x, y, z, w;
// w 1 for a point light, 0 for a directional one): element (i, j) = dot delta(i, j) -
// light[i] plane[j], dot = plane . light. Stored column after column.
void ShadowProjectionMatrix(const double plane[4], const double light[3], bool isPoint,
                            double out[16]);

// Saves the stencil buffer of the helper's back buffer as an RGB picture by the path's
// extension: red (|stencil - reference| x 64) mod 255, green the reference, blue the stencil,
// top row first. False when the viewport is empty or the save fails.
bool DumpStencilBuffer(render::IDrawingHelper& helper, const utils::orlend_ustring& path,
                       int32_t reference);

} // namespace orlend::appearance
