#pragma once

// The point-sprite extension: draws sprites as pairs of triangles.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlContext.h"

namespace Vor::Gfx
{

#define vlPointSpriteExt_FIELDS(X)                                                                 \
    X(context, vlVisualContext*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlVisualContext::getClassTypeLazy());                                  \
      f->setPersistent(false); f->setWeak(true))                                                   \
    X(vertexArray, vlVertexArray*, Core::vlObjectRefMetaField,                                     \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setPersistent(false))                                                                     \
    X(spriteSize, float, Core::vlFloatMetaField, f->setDefault(1.0f); f->setPersistent(false))     \
    X(inSpriteMode, bool, Core::vlBoolMetaField, f->setPersistent(false))                          \
    X(spriteSizeSpace, VL_GFX_SPRITE_SIZE_SPACE, Core::vlEnumMetaField,                            \
      f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum);                \
      f->setDefault(VL_GFX_SPRITE_SIZE_WORLD_COORDINATE); f->setPersistent(false))                 \
    X(previousModelview, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))   \
    X(previousProjection, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))  \
    X(orthoMatrix, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))         \
    X(modelviewMatrix, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))     \
    X(modelviewMatrixFrustum, Math::vlMatrix44f, Math::vlMatrix44fMetaField,                       \
      f->setPersistent(false))                                                                     \
    X(currentWindowWidth, int32_t, Core::vlIntMetaField, f->setPersistent(false))                  \
    X(currentWindowHeight, int32_t, Core::vlIntMetaField, f->setPersistent(false))                 \
    X(frustumLeft, float, Core::vlFloatMetaField, f->setPersistent(false))                         \
    X(frustumRight, float, Core::vlFloatMetaField, f->setPersistent(false))                        \
    X(frustumBottom, float, Core::vlFloatMetaField, f->setPersistent(false))                       \
    X(frustumTop, float, Core::vlFloatMetaField, f->setPersistent(false))                          \
    X(frustumNear, float, Core::vlFloatMetaField, f->setPersistent(false))                         \
    X(frustumFar, float, Core::vlFloatMetaField, f->setPersistent(false))

class VL_GFX_API vlPointSpriteExt : public Core::vlContextExt
{
    VL_ENGINE_CLASS(vlPointSpriteExt)
    VL_ENGINE_CLASS_FIELDS

#define vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(X)                                                \
    X(VL_GFX_SPRITE_TYPE_NONE, 0)                                                                  \
    X(VL_GFX_SPRITE_TYPE_POINTS, 1)
    enum VL_GFX_SPRITE_TYPE : int32_t
    {
        vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_SPRITE_TYPEMetaEnum();

#define vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST(X)                                          \
    X(VL_GFX_SPRITE_SIZE_WORLD_COORDINATE, 0)                                                      \
    X(VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE, 1)
    enum VL_GFX_SPRITE_SIZE_SPACE : int32_t
    {
        vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_SPRITE_SIZE_SPACEMetaEnum();

    VL_GFX_FIELD_KEYS(vlPointSpriteExt)

protected:
    VL_GFX_FIELD_MEMBERS(vlPointSpriteExt)
};

} // namespace Vor::Gfx
