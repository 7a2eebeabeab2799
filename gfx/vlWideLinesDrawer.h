#pragma once

// Draws wide lines as triangles.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Gfx
{

#define vlWideLinesDrawer_FIELDS(X)                                                                \
    X(context, vlVisualContext*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setWeak(true))                                                                            \
    X(vertexArrayBuf, vlVertexArray*, Core::vlObjectRefMetaField,                                  \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setCreatedWithObject(true))                                                               \
    X(indexArrayBuf, vlIndexArray*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlIndexArray::getClassTypeLazy());                                     \
      f->setCreatedWithObject(true))                                                               \
    X(modelViewProjMat, Math::vlMatrix44f, Math::vlMatrix44fMetaField)                             \
    X(modelViewMat, Math::vlMatrix44f, Math::vlMatrix44fMetaField)                                 \
    X(projMat, Math::vlMatrix44f, Math::vlMatrix44fMetaField)                                      \
    X(dirtyMatrices, bool, Core::vlBoolMetaField, f->setDefault(true))

class VL_GFX_API vlWideLinesDrawer : public Core::vlObject
{
    VL_ENGINE_CLASS(vlWideLinesDrawer)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlWideLinesDrawer)

protected:
    VL_GFX_FIELD_MEMBERS(vlWideLinesDrawer)
};

} // namespace Vor::Gfx
