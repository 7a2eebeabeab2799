/*
 * Generates a scalar meta field class for each of four math types and declares the text
 * conversions they use. The valueToString of a class copies the raw value and passes it to the
 * vlValueToString overload for its type. The bodies come from a macro in vlMathClasses.cpp, so a
 * class added here must be added there too.
 */
#pragma once

// Meta fields of the math types: vectors (default zero unless set) and matrices (default all
// zeros unless set, like every field without a default).

#include "platform/engine/VLCore/vlMetaField.h"
#include "platform/engine/VLMath/vlMatrix44f.h"

namespace Vor::Math
{

std::string vlValueToString(const vlVec2f& v);
std::string vlValueToString(const vlVec3f& v);
std::string vlValueToString(const vlVec4f& v);
std::string vlValueToString(const vlMatrix44f& m);

// The constructor is declared for each class because the matrix one sets its own default in it.
#define VL_MATH_META_FIELD_(Class, Type)                                                           \
    class VL_MATH_API Class : public Core::vlTScalarMetaField<Type>                                \
    {                                                                                              \
        VL_ENGINE_CLASS(Class)                                                                     \
        VL_ENGINE_CLASS_USER_HOOK                                                                  \
        VL_META_FIELD_PROTOTYPE(Class)                                                             \
        Class();                                                                                   \
        std::string valueToString(const void* value) const override;                               \
    };

VL_MATH_META_FIELD_(vlVec2fMetaField, vlVec2f)
VL_MATH_META_FIELD_(vlVec3fMetaField, vlVec3f)
VL_MATH_META_FIELD_(vlVec4fMetaField, vlVec4f)
VL_MATH_META_FIELD_(vlMatrix44fMetaField, vlMatrix44f)

#undef VL_MATH_META_FIELD_

} // namespace Vor::Math
