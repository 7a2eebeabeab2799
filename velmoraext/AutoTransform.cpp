/*
 * Draws a group's children under a model-view matrix rebuilt from the current camera on each
 * traversal. The registered traversal function casts its arguments and hands over to shade, which
 * gets the matrix attribute from computeTransformAttr, pushes it, visits the children and pops it
 * again.
 */
#include "velmoraext/AutoTransform.h"

#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
Sg::VL_TRAVERSAL_RETURN traverseAutoTransform(Sg::vlTraversal* traversal, Core::vlObject* object)
{
    AutoTransform* node = AutoTransform::dynamicCast(object);
    Sg::vlCommonTraversal* common = Sg::vlCommonTraversal::dynamicCast(traversal);
    // When either cast fails the children are not visited from here, and the traversal carries on.
    if (node == nullptr || common == nullptr)
        return Sg::VL_TRAVERSAL_CONTINUE;
    return node->shade(common);
}
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(AutoTransform, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &AutoTransform::arkRegisterInitialize, &AutoTransform::arkRegisterUser,
                          nullptr)

Core::vlBoolMetaField* AutoTransform::k_autoAlign = nullptr;
Core::vlBoolMetaField* AutoTransform::k_autoScale = nullptr;
Math::vlVec3fMetaField* AutoTransform::k_position = nullptr;

AutoTransform::AutoTransform() : _autoAlign(false), _autoScale(false) {}

void AutoTransform::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(AutoTransform, autoAlign, Core::vlBoolMetaField),
        VL_FIELD(AutoTransform, autoScale, Core::vlBoolMetaField),
        VL_FIELD(AutoTransform, position, Math::vlVec3fMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

void AutoTransform::arkRegisterUser()
{
    detail::installTraversalFunction(_Meta, &traverseAutoTransform);
}

Attrs::vlModelViewMatrixAttr* AutoTransform::computeTransformAttr(Sg::vlCommonTraversal* traversal)
{
    const Math::vlMatrix44f view = traversal->getTopMatrix();
    const Math::vlMatrix44f inverseView = traversal->getInverseViewMatrix();

    // Row vectors: the left factor applies first.
    Math::vlMatrix44f m;
    m.makeTranslation(_position);
    if (_autoAlign)
    {
        // Turned by the camera's rotation before being moved to the anchor, the children
        // keep their orientation on screen.
        Math::vlMatrix44f rotation;
        // The view matrix is multiplied in last, so the inverse view's rotation cancels the view's
        // own rotation for the children.
        inverseView.getRotation(rotation);
        m = rotation * m;
    }
    if (_autoScale)
    {
        // If one pixel at the anchor spans 0.02 model units and the pixel scale is 1.5, s is 0.03,
        // so a child 10 units wide spans 0.3 model units, or 15 pixels.
        const float s = traversal->computeModelSpaceDiameter(_position, 1.0f) *
                        PixelSizeScale::GetValue(traversal);
        Math::vlMatrix44f scale;
        scale.makeScale(s, s, s);
        m = scale * m;
    }

    Sg::vlObjectPool* pool =
        traversal->getAttrPool(Attrs::vlModelViewMatrixAttr::getClassMetaSafe());
    if (pool == nullptr)
        return nullptr;
    auto* attr = Attrs::vlModelViewMatrixAttr::dynamicCast(pool->allocate());
    if (attr == nullptr)
        return nullptr;
    // Children are scaled, rotated, moved to the anchor and then viewed: with s = 0.03, no
    // alignment and the anchor at (5, 0, 0), a child point (1, 0, 0) reaches (5.03, 0, 0) before
    // the view applies.
    attr->getMatrix() = m * view;
    return attr;
}

Sg::VL_TRAVERSAL_RETURN AutoTransform::shade(Sg::vlCommonTraversal* traversal)
{
    Attrs::vlModelViewMatrixAttr* attr = computeTransformAttr(traversal);
    Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    // Without an attribute the children are still traversed, under the matrix already in force,
    // and the pop below is skipped to match.
    if (attr != nullptr)
        stacks->fastPushAttr(attr);
    const Sg::VL_TRAVERSAL_RETURN result = Sg::vlTraverseGroup(traversal, this);
    if (attr != nullptr)
        stacks->fastPopAttr(attr);
    return result;
}

} // namespace Vor::tarvio
