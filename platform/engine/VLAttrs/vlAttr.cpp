/*
 * Registers the library's attribute classes and gives the base attribute its neutral behaviour.
 * The implementation macros tie each class here to _libVLAttrs_Init, which brings in the rendering
 * library, while libVLAttrs_arkRegister goes through the whole set of classes in one call. The
 * base methods change no context state and put an attribute on stack 0 of its own class, so a
 * subclass overrides just what differs.
 */
#include "platform/engine/VLAttrs/vlAttr.h"

#include "gfx/vlGfxLibrary.h"
#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"
#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"

namespace Vor
{

void _libVLAttrs_Init()
{
    // The attributes create the rendering library's arrays and textures, which the core
    // makes as their OpenGL classes once that library is registered.
    static bool busy = false;
    // The flag blocks nested calls only: should the registration below lead back here, the inner
    // call returns at once instead of recursing. A later, separate call runs libVLGfx_arkRegister
    // again.
    if (busy)
        return;
    busy = true;
    libVLGfx_arkRegister();
    busy = false;
}

void libVLAttrs_arkRegister()
{
    using namespace Vor::Attrs;
    // The two abstract bases go first, and vlGeometryAttr1_5 goes before vlGeometryAttr, which
    // names it as its base. A new attribute class needs a line in this list to be registered by
    // this call.
    vlAttr::arkRegister();
    vlVisualAttribute::arkRegister();
    vlAttrList::arkRegister();
    vlNonRefCountedAttrList::arkRegister();
    vlAlphaStateAttr::arkRegister();
    vlBlendStateAttr::arkRegister();
    vlDepthStateAttr::arkRegister();
    vlDepthWriteStateAttr::arkRegister();
    vlLightingStateAttr::arkRegister();
    vlStencilStateAttr::arkRegister();
    vlTextureStateAttr::arkRegister();
    vlTextureMatrixStateAttr::arkRegister();
    vlTextureMatrixProjectiveStateAttr::arkRegister();
    vlLineStippleStateAttr::arkRegister();
    vlNormalizeNormalsStateAttr::arkRegister();
    vlPolygonOffsetStateAttr::arkRegister();
    vlPolygonStippleStateAttr::arkRegister();
    vlClipPlaneStateAttr::arkRegister();
    vlColorAttr::arkRegister();
    vlMaterialAttr::arkRegister();
    vlColorMaskAttr::arkRegister();
    vlLineWidthAttr::arkRegister();
    vlLineStippleAttr::arkRegister();
    vlPolygonStippleAttr::arkRegister();
    vlPolygonOffsetAttr::arkRegister();
    vlPolygonModeAttr::arkRegister();
    vlCullFaceAttr::arkRegister();
    vlFrontFaceWindingOrderAttr::arkRegister();
    vlAlphaFunctionAttr::arkRegister();
    vlDepthFunctionAttr::arkRegister();
    vlStencilFunctionAttr::arkRegister();
    vlClearAttr::arkRegister();
    vlViewportAttr::arkRegister();
    vlClipPlaneAttr::arkRegister();
    vlModelViewMatrixAttr::arkRegister();
    vlProjectionMatrixAttr::arkRegister();
    vlTextureMatrixAttr::arkRegister();
    vlTextureAttr::arkRegister();
    vlTextureBindAttr::arkRegister();
    vlTextureFunctionAttr::arkRegister();
    vlDisplayListAttr::arkRegister();
    vlGeometryAttr1_5::arkRegister();
    vlGeometryAttr::arkRegister();
}

} // namespace Vor

namespace Vor::Attrs
{

VL_ATTRS_IMPLEMENT_ABSTRACT_CLASS(vlAttr, Core::vlObject)
VL_ATTRS_IMPLEMENT_ABSTRACT_CLASS(vlVisualAttribute, vlAttr)
VL_ATTRS_IMPLEMENT_CLASS(vlAttrList, Core::vlObjectList)
VL_ATTRS_IMPLEMENT_CLASS(vlNonRefCountedAttrList, Core::vlNonRefCountedObjectList)

void vlAttr::apply(Gfx::vlVisualContext*) {}

// A class that keeps this version, such as vlProjectionMatrixAttr, leaves the context as it was
// when its default is asked for.
void vlAttr::synchronizeDefault(Gfx::vlVisualContext*) {}

Core::vlMetaObject* vlAttr::getStackMeta() const
{
    // This is the object's own meta object, so a subclass gets a separate stack unless it
    // overrides the method. Objects made outside the core have none, which is why the matrix
    // attributes with a shared identity object fall back to their class's.
    return getMeta();
}

int vlAttr::getStackIndex() const
{
    return 0;
}

} // namespace Vor::Attrs
