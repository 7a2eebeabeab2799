/*
 * Writes stored render-state values to a visual context. Each apply sends the attribute's own
 * members, while synchronizeDefault sends fixed defaults and ignores the members; both do nothing
 * on a null context. Most values go through as they were set, but the polygon mode, cull side,
 * clear bits, viewport size and a null stipple pattern are checked or replaced on the way. The
 * clip plane also borrows the context's model-view matrix and puts it back.
 */
#include "platform/engine/VLAttrs/vlValueAttrs.h"

#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"

#include <cstring>

namespace Vor::Attrs
{

using namespace Vor::Gfx;

VL_ATTRS_IMPLEMENT_CLASS(vlColorAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlMaterialAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlColorMaskAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlLineWidthAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlLineStippleAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlPolygonStippleAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlPolygonOffsetAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlPolygonModeAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlCullFaceAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlFrontFaceWindingOrderAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlAlphaFunctionAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlDepthFunctionAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlStencilFunctionAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlClearAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlViewportAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlClipPlaneAttr, vlVisualAttribute)

void vlColorAttr::set(const Math::vlVec4f& color)
{
    // Only stores the colour; the context receives it at the next apply.
    _color = color;
}

void vlColorAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setColor(_color);
}

void vlColorAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setColor(Math::vlVec4f(1, 1, 1, 1));
}

void vlMaterialAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    context->setMaterialAmbient(_ambient);
    context->setMaterialDiffuse(_diffuse);
    context->setMaterialSpecular(_specular);
    context->setMaterialEmissive(_emissive);
    context->setMaterialShininess(_shininess);
}

void vlMaterialAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // Black with alpha 1 rather than four zeros, matching the initial values of the ambient,
    // specular and emissive members.
    const Math::vlVec4f opaqueBlack(0, 0, 0, 1);
    context->setMaterialAmbient(opaqueBlack);
    context->setMaterialDiffuse(Math::vlVec4f(1, 1, 1, 1));
    context->setMaterialSpecular(opaqueBlack);
    context->setMaterialEmissive(opaqueBlack);
    context->setMaterialShininess(0);
}

void vlColorMaskAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setColorMask(_red, _green, _blue, _alpha);
}

void vlColorMaskAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setColorMask(true, true, true, true);
}

void vlLineWidthAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setLineWidth(_width);
}

void vlLineWidthAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setLineWidth(1);
}

void vlLineStippleAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setLineStipple(_factor, _pattern);
}

void vlLineStippleAttr::synchronizeDefault(vlVisualContext* context)
{
    // All 16 bits set draws an unbroken line, so the factor of 1 has no visible effect here.
    if (context != nullptr)
        context->setLineStipple(1, 0xFFFF);
}

// Fills the pattern once, on the first call, and returns the same static array from then on, so
// the pointer stays valid after the call. The 128 bytes of 0xFF give 1024 set bits, one for each
// cell of the 32 x 32 pattern.
const unsigned char* vlPolygonStippleAttr::solidPattern()
{
    static const unsigned char* const solid = []
    {
        static unsigned char bits[kPatternBytes];
        std::memset(bits, 0xFF, sizeof(bits));
        return bits;
    }();
    return solid;
}

void vlPolygonStippleAttr::apply(vlVisualContext* context)
{
    // A null pattern is replaced here and not in the setter, so getPattern still returns null.
    if (context != nullptr)
        context->setPolygonStipplePattern(_pattern != nullptr ? _pattern : solidPattern());
}

void vlPolygonStippleAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setPolygonStipplePattern(solidPattern());
}

void vlPolygonOffsetAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setPolygonOffset(_slope, _constant);
}

void vlPolygonOffsetAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setPolygonOffset(0, 0);
}

void vlPolygonModeAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // The range check comes before the cast because setMode stores any integer. Mode 2 passes
    // through as points, while 7 or -1 becomes 0, filled; getMode still returns the number that
    // was set. The cast relies on the context's enumeration using the same numbers as kFill to
    // kPoints.
    const int mode = _mode >= kFill && _mode <= kPoints ? _mode : kFill;
    context->setRenderMode(static_cast<VL_GFX_RENDER_MODE>(mode));
}

void vlPolygonModeAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setRenderMode(VL_GFX_RENDER_MODE_FILL);
}

void vlCullFaceAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // The side is sent even when culling is off, so the context holds both values after each
    // apply. Only kFront selects the front; a side of 5, for example, culls the back.
    context->setCullFaceState(_enabled);
    context->setCullFaceMode(_side == kFront ? VL_GFX_CULL_FACE_MODE_FRONT
                                             : VL_GFX_CULL_FACE_MODE_BACK);
}

void vlCullFaceAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    context->setCullFaceState(false);
    context->setCullFaceMode(VL_GFX_CULL_FACE_MODE_BACK);
}

void vlFrontFaceWindingOrderAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setFrontFaceWindingOrder(_order);
}

void vlFrontFaceWindingOrderAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setFrontFaceWindingOrder(VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE);
}

void vlAlphaFunctionAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    context->setAlphaFunc(_function);
    context->setAlphaRefValue(_reference);
}

void vlAlphaFunctionAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // Greater-or-equal 0 passes every alpha from 0 to 1, so with these defaults the test rejects
    // nothing even when it is switched on.
    context->setAlphaFunc(VL_GFX_ALPHA_FUNCTION_GEQUAL);
    context->setAlphaRefValue(0);
}

void vlDepthFunctionAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setDepthTestFunction(_function);
}

void vlDepthFunctionAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setDepthTestFunction(VL_GFX_DEPTH_TEST_FUNCTION_LEQUAL);
}

void vlStencilFunctionAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // setOperations takes depth fail before depth pass, but the context wants them the other way
    // round, so the last two change places in the call below. Passing the members in setter order
    // would compile, as they share one type, and would swap the two cases.
    context->setStencilFunc(_function);
    context->setStencilRefVal(_reference);
    context->setStencilReadMask(_readMask);
    context->setStencilWriteMask(_writeMask);
    // The context takes the operations as (stencil fails, both pass, depth fails).
    context->setStencilOps(_stencilFail, _depthPass, _depthFail);
}

void vlStencilFunctionAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    context->setStencilFunc(VL_GFX_STENCIL_FUNCTION_ALWAYS);
    context->setStencilRefVal(0);
    // All 32 bits set, so the masks hide no stencil bit from reading or writing.
    context->setStencilReadMask(0xFFFFFFFFu);
    context->setStencilWriteMask(0xFFFFFFFFu);
    context->setStencilOps(VL_GFX_STENCIL_OPERATION_KEEP, VL_GFX_STENCIL_OPERATION_KEEP,
                           VL_GFX_STENCIL_OPERATION_KEEP);
}

void vlClearAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // Bits outside these three buffers are dropped before the call. A mode made up only of other
    // bits, or the default 0, clears nothing.
    const unsigned known = VL_GFX_RENDER_BUFFER_BITS_COLOR | VL_GFX_RENDER_BUFFER_BITS_DEPTH |
                           VL_GFX_RENDER_BUFFER_BITS_STENCIL;
    // The clear value has to be in place before the clear below uses it. It is sent only when the
    // stencil buffer is among those cleared, and it stays on the context afterwards.
    if ((_bits & VL_GFX_RENDER_BUFFER_BITS_STENCIL) != 0)
        context->setClearStencil(_stencil);
    if ((_bits & known) != 0)
        context->clearRenderDestination(_bits & known);
}

void vlViewportAttr::apply(vlVisualContext* context)
{
    // Both sizes must be positive: 640 x 0 or a negative width leaves the current viewport as it
    // is.
    if (context != nullptr && w > 0 && h > 0)
        context->setViewport(x, y, w, h, 0, 1);
}

void vlClipPlaneAttr::apply(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    // The plane is set while _modelView is loaded, because the equation is given under that
    // matrix. The matrix in force is read first and written back last; without that, later drawing
    // would use the plane's matrix.
    Math::vlMatrix44f inForce;
    context->getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, inForce);
    context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, _modelView);
    context->setClipPlane(_planeNumber, _plane);
    context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, inForce);
}

void vlClipPlaneAttr::synchronizeDefault(vlVisualContext* context)
{
    // No matrix swap is needed here, since a zero equation stays zero under any matrix.
    // _planeNumber is also the stack index, so each plane number resets its own plane.
    if (context != nullptr)
        context->setClipPlane(_planeNumber, Math::vlVec4f(0, 0, 0, 0));
}

} // namespace Vor::Attrs
