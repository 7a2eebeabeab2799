#include "platform/engine/VLAttrs/vlMatrixAttrs.h"

#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"

namespace Vor::Attrs
{

using namespace Vor::Gfx;

VL_ATTRS_IMPLEMENT_CLASS(vlModelViewMatrixAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlProjectionMatrixAttr, vlVisualAttribute)
VL_ATTRS_IMPLEMENT_CLASS(vlTextureMatrixAttr, vlVisualAttribute)

void vlModelViewMatrixAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, _matrix);
}

void vlModelViewMatrixAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context == nullptr)
        return;
    Math::vlMatrix44f view;
    context->getViewMatrixHint(view);
    // A context never given a hint holds the zero matrix: no camera, so identity.
    Math::vlMatrix44f zero;
    zero.makeZero();
    if (view == zero)
        view.makeIdentity();
    context->setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, view);
}

Core::vlMetaObject* vlModelViewMatrixAttr::getStackMeta() const
{
    // The shared identity attribute was not made by the core and has no meta object.
    return getMeta() != nullptr ? getMeta() : getClassMetaSafe();
}

vlModelViewMatrixAttr* vlModelViewMatrixAttr::getIdentityAttr()
{
    // A plain object outside the core's pools, never destroyed: it holds the one creation
    // reference for good, so its count never comes back to zero.
    static vlModelViewMatrixAttr* const identity =
        new (::operator new(sizeof(vlModelViewMatrixAttr))) vlModelViewMatrixAttr();
    return identity;
}

void vlProjectionMatrixAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, _matrix);
}

Core::vlMetaObject* vlProjectionMatrixAttr::getStackMeta() const
{
    return getMeta() != nullptr ? getMeta() : getClassMetaSafe();
}

vlProjectionMatrixAttr* vlProjectionMatrixAttr::getIdentityAttr()
{
    static vlProjectionMatrixAttr* const identity =
        new (::operator new(sizeof(vlProjectionMatrixAttr))) vlProjectionMatrixAttr();
    return identity;
}

void vlTextureMatrixAttr::apply(vlVisualContext* context)
{
    if (context != nullptr)
        context->setMatrix(VL_GFX_MATRIX_STACK_TEXTURE_0, _matrix);
}

void vlTextureMatrixAttr::synchronizeDefault(vlVisualContext* context)
{
    if (context != nullptr)
        context->setMatrix(VL_GFX_MATRIX_STACK_TEXTURE_0, Math::vlMatrix44f());
}

} // namespace Vor::Attrs
