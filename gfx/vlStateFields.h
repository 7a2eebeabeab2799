#pragma once

// The names of the render-state fields that shaders read, and the normalised form in which
// state, collection and member names are compared.

#include "gfx/VLGfxExport.h"

namespace Vor::Gfx
{

// Built-in fields: 0 to 39 are four-float vectors, 40 to 46 are 4 by 4 matrices; custom
// fields follow from 47 on.
constexpr unsigned kBuiltInStateFieldCount = 47;
constexpr unsigned kFirstMatrixStateField = 40;

// The name of a built-in field, null beyond them.
VL_GFX_API const char* vlBuiltInStateFieldName(unsigned field);
// The text lower-cased with every "_" removed, interned in the engine's default string pool
// (null for a null text).
VL_GFX_API const char* vlNormalizeStateName(const char* text);
// The built-in field of a normalised name, -1 when none. A name that matches no field as it
// stands is compared once more without its dots, so "Material_Diffuse" finds
// "material.diffuse".
VL_GFX_API int vlFindBuiltInStateField(const char* normalized);

} // namespace Vor::Gfx
