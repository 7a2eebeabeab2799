/*
 * Wraps the core's class-implementation macros so that a class of this library gives just its own
 * name and its base; both forms pass _libVLAttrs_Init as the library's hook and null for the three
 * arguments after it.
 */
#pragma once

// The class-implementation macros of the library's engine classes.

#include "platform/engine/VLAttrs/vlAttrsLibrary.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlClassMacros.h"

#define VL_ATTRS_IMPLEMENT_CLASS(Class, Base)                                                      \
    VL_IMPLEMENT_ENGINE_CLASS(Class, Base, ::Vor::_libVLAttrs_Init, nullptr, nullptr, nullptr)
#define VL_ATTRS_IMPLEMENT_ABSTRACT_CLASS(Class, Base)                                             \
    VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Class, Base, ::Vor::_libVLAttrs_Init, nullptr, nullptr,     \
                                       nullptr)
