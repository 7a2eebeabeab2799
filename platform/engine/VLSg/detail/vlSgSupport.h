/*
 * Fills in _libVLSg_Init and three null arguments for the VLCore implementation macros, so that a
 * class's source names just the class and its base.
 */
#pragma once

// The class-implementation macros of the library's engine classes.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlClassMacros.h"
#include "platform/engine/VLSg/vlSgLibrary.h"

#define VL_SG_IMPLEMENT_CLASS(Class, Base)                                                         \
    VL_IMPLEMENT_ENGINE_CLASS(Class, Base, ::Vor::_libVLSg_Init, nullptr, nullptr, nullptr)
#define VL_SG_IMPLEMENT_ABSTRACT_CLASS(Class, Base)                                                \
    VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(Class, Base, ::Vor::_libVLSg_Init, nullptr, nullptr, nullptr)
