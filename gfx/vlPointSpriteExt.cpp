#include "gfx/vlPointSpriteExt.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlPointSpriteExtDependencies[] = {
    &vlVisualContext::arkRegister, &vlVertexArray::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlPointSpriteExt, Core::vlContextExt,
                       &vlPointSpriteExt::arkRegisterInitialize, nullptr,
                       kvlPointSpriteExtDependencies)

Core::vlObjectRefMetaField* vlPointSpriteExt::k_context = nullptr;
Core::vlObjectRefMetaField* vlPointSpriteExt::k_vertexArray = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_spriteSize = nullptr;
Core::vlBoolMetaField* vlPointSpriteExt::k_inSpriteMode = nullptr;
Core::vlEnumMetaField* vlPointSpriteExt::k_spriteSizeSpace = nullptr;
Math::vlMatrix44fMetaField* vlPointSpriteExt::k_previousModelview = nullptr;
Math::vlMatrix44fMetaField* vlPointSpriteExt::k_previousProjection = nullptr;
Math::vlMatrix44fMetaField* vlPointSpriteExt::k_orthoMatrix = nullptr;
Math::vlMatrix44fMetaField* vlPointSpriteExt::k_modelviewMatrix = nullptr;
Math::vlMatrix44fMetaField* vlPointSpriteExt::k_modelviewMatrixFrustum = nullptr;
Core::vlIntMetaField* vlPointSpriteExt::k_currentWindowWidth = nullptr;
Core::vlIntMetaField* vlPointSpriteExt::k_currentWindowHeight = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_frustumLeft = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_frustumRight = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_frustumBottom = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_frustumTop = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_frustumNear = nullptr;
Core::vlFloatMetaField* vlPointSpriteExt::k_frustumFar = nullptr;

Core::vlMetaEnum* vlPointSpriteExt::getVL_GFX_SPRITE_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_SPRITE_TYPE, vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST);
}

Core::vlMetaEnum* vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_SPRITE_SIZE_SPACE, vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST);
}

void vlPointSpriteExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] =
    { VL_FIELD_SET(vlPointSpriteExt, context, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlVisualContext::getClassTypeLazy());
                   f->setPersistent(false); f->setWeak(true)),
      VL_FIELD_SET(vlPointSpriteExt, vertexArray, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlVertexArray::getClassTypeLazy());
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, spriteSize, Core::vlFloatMetaField, f->setDefault(1.0f);
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, inSpriteMode, Core::vlBoolMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, spriteSizeSpace, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum);
                   f->setDefault(VL_GFX_SPRITE_SIZE_WORLD_COORDINATE); f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, previousModelview, Math::vlMatrix44fMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, previousProjection, Math::vlMatrix44fMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, orthoMatrix, Math::vlMatrix44fMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, modelviewMatrix, Math::vlMatrix44fMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, modelviewMatrixFrustum, Math::vlMatrix44fMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, currentWindowWidth, Core::vlIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, currentWindowHeight, Core::vlIntMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, frustumLeft, Core::vlFloatMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, frustumRight, Core::vlFloatMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, frustumBottom, Core::vlFloatMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, frustumTop, Core::vlFloatMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, frustumNear, Core::vlFloatMetaField, f->setPersistent(false)),
      VL_FIELD_SET(vlPointSpriteExt, frustumFar, Core::vlFloatMetaField, f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
