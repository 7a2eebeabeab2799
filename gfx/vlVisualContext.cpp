/*
 * Registers the abstract render context and its list class with the engine's metadata system. The
 * macros tie each class to its base class and to a null-terminated table of register calls for the
 * classes it depends on; the context also passes a hook that adds its fields.
 */
#include "gfx/vlVisualContext.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
// These are the classes that the context's object fields refer to.
const Core::vlArkRegisterCall kvlVisualContextDependencies[] = {
    &Core::vlTimer::arkRegister,
    &vlVertexArray2::arkRegister,
    &vlCustomStateCollectionList::arkRegister,
    &vlCustomStateFieldList::arkRegister,
    &Math::vlVec4fList::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVisualContext, Core::vlContext,
                                &vlVisualContext::arkRegisterInitialize, nullptr,
                                kvlVisualContextDependencies)

Core::vlMetaEnum* vlVisualContext::getVL_GFX_MAX_VERTEX_STREAMMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_MAX_VERTEX_STREAM,
                            vlVisualContext_VL_GFX_MAX_VERTEX_STREAM_LIST);
}

void vlVisualContext::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVisualContext);
    // Names the OpenGL class as the platform class; the getter is passed here, not called.
    _Meta->setPlatformClassGetter(&vlOglVisualContext::getClassMetaSafe);
}

namespace
{
const Core::vlArkRegisterCall kvlVisualContextListDependencies[] = {&vlVisualContext::arkRegister,
                                                                    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVisualContextList, Core::vlNonRefCountedObjectList, nullptr, nullptr,
                       kvlVisualContextListDependencies)

} // namespace Vor::Gfx
