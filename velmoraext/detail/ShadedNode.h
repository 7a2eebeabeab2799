#pragma once

// The members every shaded node class shares: the generated class functions, a field
// initialiser and a registration hook (which installs the node's dispatch), and the scratch
// attribute list "_attrList" that the class machinery creates with the node.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLCore/vlClassMacros.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

#define VL_VELMORAEXT_SHADED_NODE_(Class)                                                          \
    VL_ENGINE_CLASS(Class)                                                                         \
    VL_ENGINE_CLASS_FIELDS                                                                         \
    VL_ENGINE_CLASS_USER_HOOK                                                                      \
                                                                                                   \
    static ::Vor::Core::vlObjectRefMetaField* k_attrList;                                          \
    /* The shader's scratch list; the node owns it. */                                             \
    ::Vor::Attrs::vlNonRefCountedAttrList* getAttrList() const                                     \
    {                                                                                              \
        return _attrList;                                                                          \
    }
