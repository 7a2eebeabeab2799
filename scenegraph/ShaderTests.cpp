/*
 * Answers questions about the drawing state by reading the top of the traversal's attribute
 * stacks, with a fixed default for when nothing is there. TopOf does the lookup for the getters
 * and the layer test, so a missing traversal, stack manager or attribute ends in the same default.
 * MakeTranslucent stands apart: it takes a pooled colour from the traversal and changes no stack.
 */
#include "scenegraph/ShaderTests.h"

#include "appearance/CRenderingOptions.h"
#include "model/CLayer.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/ViewerAttributes.h"

namespace tarvio::graphics
{

namespace
{

template <class T>
T* TopOf(Vor::Sg::vlCommonTraversal* traversal)
{
    if (traversal == nullptr || traversal->getAttrStackManager() == nullptr)
    {
        return nullptr;
    }
    return T::dynamicCast(traversal->getAttrStackManager()->getTop(T::getClassMetaSafe()));
}

} // namespace

bool IsEntityShown(bool hidden, const orlend::model::CLayer* layer,
                   const orlend::appearance::CRenderingOptions* options,
                   Vor::Sg::vlCommonTraversal* traversal)
{
    // Passing this test does not settle the matter: a hidden element that the options draw is
    // still left out when its layer is hidden.
    if (hidden && (options == nullptr || !options->GetDrawHidden()))
    {
        return false;
    }
    if (layer == nullptr)
    {
        // An explicit layer wins, so the stack is consulted only for an element without one.
        const auto* attr = TopOf<Vor::tarvio::LayerAttr>(traversal);
        layer = attr != nullptr ? attr->getLayer() : nullptr;
    }
    return layer == nullptr || !layer->IsHidden();
}

const orlend::model::CComponentInstance* GetInnermostInstance(Vor::Sg::vlCommonTraversal* traversal)
{
    const auto* attr = TopOf<Vor::tarvio::ComponentInstanceAttr>(traversal);
    return attr != nullptr ? attr->getInstance() : nullptr;
}

int32_t GetGeometryState(Vor::Sg::vlCommonTraversal* traversal)
{
    const auto* attr = TopOf<Vor::tarvio::GeometryStateAttr>(traversal);
    return attr != nullptr ? static_cast<int32_t>(attr->getState()) : 0;
}

int32_t GetFrontFaceWinding(Vor::Sg::vlCommonTraversal* traversal)
{
    const auto* attr = TopOf<Vor::Attrs::vlFrontFaceWindingOrderAttr>(traversal);
    if (attr == nullptr)
    {
        return 1;
    }
    // Any order other than clockwise counts as 1.
    return attr->getFrontFaceWindingOrder() == Vor::Gfx::VL_GFX_WINDING_ORDER_CLOCKWISE ? 0 : 1;
}

Vor::Attrs::vlColorAttr* MakeTranslucent(Vor::Attrs::vlColorAttr* color,
                                         Vor::Sg::vlCommonTraversal* traversal)
{
    if (color == nullptr || traversal == nullptr)
    {
        return nullptr;
    }
    Vor::Sg::vlObjectPool* pool =
        traversal->getAttrPool(Vor::Attrs::vlColorAttr::getClassMetaSafe());
    auto* copy = pool != nullptr ? Vor::Attrs::vlColorAttr::dynamicCast(pool->allocate()) : nullptr;
    if (copy == nullptr)
    {
        return nullptr;
    }
    Vor::Math::vlVec4f value = color->get();
    // Sets alpha instead of scaling it, so 1.0 and 0.5 both become 0.25.
    value[3] = 0.25f;
    copy->set(value);
    return copy;
}

} // namespace tarvio::graphics
