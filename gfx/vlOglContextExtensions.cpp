#include "gfx/vlOglContextExtensions.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlOglScissorExtDependencies[] = {&vlOglVisualContext::arkRegister,
                                                                nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglScissorExt, vlScissorExt, &vlOglScissorExt::arkRegisterInitialize,
                       nullptr, kvlOglScissorExtDependencies)

Core::vlBoolMetaField* vlOglScissorExt::k_scissorEnable = nullptr;
Core::vlIntMetaField* vlOglScissorExt::k_scissorOrgX = nullptr;
Core::vlIntMetaField* vlOglScissorExt::k_scissorOrgY = nullptr;
Core::vlIntMetaField* vlOglScissorExt::k_scissorWidth = nullptr;
Core::vlIntMetaField* vlOglScissorExt::k_scissorHeight = nullptr;
Core::vlObjectRefMetaField* vlOglScissorExt::k_context = nullptr;

void vlOglScissorExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlOglScissorExt, scissorEnable, Core::vlBoolMetaField),
        VL_FIELD(vlOglScissorExt, scissorOrgX, Core::vlIntMetaField),
        VL_FIELD(vlOglScissorExt, scissorOrgY, Core::vlIntMetaField),
        VL_FIELD_SET(vlOglScissorExt, scissorWidth, Core::vlIntMetaField, f->setDefault(640)),
        VL_FIELD_SET(vlOglScissorExt, scissorHeight, Core::vlIntMetaField, f->setDefault(480)),
        VL_FIELD_SET(vlOglScissorExt, context, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());
                     f->setWeak(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlOglMultiTextureExtDependencies[] = {
    &vlOglVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglMultiTextureExt, vlMultiTextureExt,
                       &vlOglMultiTextureExt::arkRegisterInitialize, nullptr,
                       kvlOglMultiTextureExtDependencies)

Core::vlObjectRefMetaField* vlOglMultiTextureExt::k_context = nullptr;

Core::vlMetaEnum* vlOglMultiTextureExt::getTEXTURE_FUNCTION_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_FUNCTION_OGL, vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST);
}

void vlOglMultiTextureExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlOglMultiTextureExt, context, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());
                     f->setWeak(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlOglLineWidthExtDependencies[] = {&vlOglVisualContext::arkRegister,
                                                                  nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglLineWidthExt, vlLineWidthExt, &vlOglLineWidthExt::arkRegisterInitialize,
                       nullptr, kvlOglLineWidthExtDependencies)

Core::vlObjectRefMetaField* vlOglLineWidthExt::k_context = nullptr;

void vlOglLineWidthExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlOglLineWidthExt, context, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());
                     f->setWeak(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlOglBlendEquationExtDependencies[] = {
    &vlOglVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglBlendEquationExt, vlBlendEquationExt,
                       &vlOglBlendEquationExt::arkRegisterInitialize, nullptr,
                       kvlOglBlendEquationExtDependencies)

Core::vlObjectRefMetaField* vlOglBlendEquationExt::k_context = nullptr;

Core::vlMetaEnum* vlOglBlendEquationExt::getBLEND_EQUATIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(BLEND_EQUATION, vlOglBlendEquationExt_BLEND_EQUATION_LIST);
}

void vlOglBlendEquationExt::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlOglBlendEquationExt, context, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlOglVisualContext::getClassTypeLazy());
                     f->setWeak(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
