#include "gfx/vlWideLinesDrawer.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlWideLinesDrawerDependencies[] = {
    &vlVisualContext::arkRegister, &vlVertexArray::arkRegister, &vlIndexArray::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlWideLinesDrawer, Core::vlObject, &vlWideLinesDrawer::arkRegisterInitialize,
                       nullptr, kvlWideLinesDrawerDependencies)

Core::vlObjectRefMetaField* vlWideLinesDrawer::k_context = nullptr;
Core::vlObjectRefMetaField* vlWideLinesDrawer::k_vertexArrayBuf = nullptr;
Core::vlObjectRefMetaField* vlWideLinesDrawer::k_indexArrayBuf = nullptr;
Math::vlMatrix44fMetaField* vlWideLinesDrawer::k_modelViewProjMat = nullptr;
Math::vlMatrix44fMetaField* vlWideLinesDrawer::k_modelViewMat = nullptr;
Math::vlMatrix44fMetaField* vlWideLinesDrawer::k_projMat = nullptr;
Core::vlBoolMetaField* vlWideLinesDrawer::k_dirtyMatrices = nullptr;

void vlWideLinesDrawer::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlWideLinesDrawer, context, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVisualContext::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD_SET(vlWideLinesDrawer, vertexArrayBuf, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexArray::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
        VL_FIELD_SET(vlWideLinesDrawer, indexArrayBuf, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlIndexArray::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
        VL_FIELD(vlWideLinesDrawer, modelViewProjMat, Math::vlMatrix44fMetaField),
        VL_FIELD(vlWideLinesDrawer, modelViewMat, Math::vlMatrix44fMetaField),
        VL_FIELD(vlWideLinesDrawer, projMat, Math::vlMatrix44fMetaField),
        VL_FIELD_SET(vlWideLinesDrawer, dirtyMatrices, Core::vlBoolMetaField, f->setDefault(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
