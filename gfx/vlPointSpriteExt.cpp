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

Core::vlMetaEnum* vlPointSpriteExt::getVL_GFX_SPRITE_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_SPRITE_TYPE, vlPointSpriteExt_VL_GFX_SPRITE_TYPE_LIST);
}

Core::vlMetaEnum* vlPointSpriteExt::getVL_GFX_SPRITE_SIZE_SPACEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_SPRITE_SIZE_SPACE,
                            vlPointSpriteExt_VL_GFX_SPRITE_SIZE_SPACE_LIST);
}

void vlPointSpriteExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPointSpriteExt);
}

} // namespace Vor::Gfx
