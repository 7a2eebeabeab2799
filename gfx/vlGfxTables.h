#pragma once

// The library's enumerations and registered fields are each written once, as a list macro,
// and everything else is made from that list:
//
//   #define VL_GFX_FOG_MODE_LIST(X) X(VL_GFX_FOG_MODE_LINEAR, 0) X(VL_GFX_FOG_MODE_EXP, 1)
//   enum VL_GFX_FOG_MODE : int32_t { VL_GFX_FOG_MODE_LIST(VL_GFX_ENUMERATOR) };
//
// gives the enumerators here and the names and values of the run-time enumeration in the
// getter (VL_GFX_RETURN_META_ENUM). A class's fields are rows X(name, member type, meta-field
// class, settings...) of the macro <Class>_FIELDS; VL_GFX_FIELD_KEYS and VL_GFX_FIELD_MEMBERS
// declare the keys k_<name> and the members _<name> in the class, and
// VL_GFX_REGISTER_CLASS_FIELDS makes the registration rows (with the settings applied to the
// new field f) in the class's arkRegisterInitialize.

#include <type_traits>

#define VL_GFX_ENUMERATOR(Name, Value) Name = Value,

#define VL_GFX_FIELD_KEY_(Name, Type, FieldClass, ...) static inline FieldClass* k_##Name = nullptr;
#define VL_GFX_FIELD_MEMBER_(Name, Type, FieldClass, ...) std::type_identity_t<Type> _##Name;

#define VL_GFX_FIELD_KEYS(Class) Class##_FIELDS(VL_GFX_FIELD_KEY_)
#define VL_GFX_FIELD_MEMBERS(Class) Class##_FIELDS(VL_GFX_FIELD_MEMBER_)
