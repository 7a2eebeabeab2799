/*
 * Generates one engine class per math type, each a vlTDataList of that type with only the engine
 * class declarations added.
 */
#pragma once

// Data lists of the math types.

#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLMath/VLMathExport.h"
#include "platform/engine/VLMath/vlMatrix44f.h"

namespace Vor::Math
{

#define VL_MATH_DATA_LIST_(Class, Type)                                                            \
    class VL_MATH_API Class : public Core::vlTDataList<Type>                                       \
    {                                                                                              \
        VL_ENGINE_CLASS(Class)                                                                     \
    };

// Each class needs a matching VL_IMPLEMENT_ENGINE_CLASS; those of these six are in
// vlMathClasses.cpp, which also registers them.
VL_MATH_DATA_LIST_(vlVec2fList, vlVec2f)
VL_MATH_DATA_LIST_(vlVec3fList, vlVec3f)
VL_MATH_DATA_LIST_(vlVec4fList, vlVec4f)
VL_MATH_DATA_LIST_(vlVec3ucList, vlVec3uc)
VL_MATH_DATA_LIST_(vlVec4ucList, vlVec4uc)
VL_MATH_DATA_LIST_(vlMatrix44fList, vlMatrix44f)

#undef VL_MATH_DATA_LIST_

} // namespace Vor::Math
