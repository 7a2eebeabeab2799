#pragma once

#include "platform/engine/VLMath/VLMathExport.h"

namespace Vor::Math
{

// Registers the math classes that engine files refer to.
VL_MATH_API void vlArkRegisterForVLBFiles();

} // namespace Vor::Math
