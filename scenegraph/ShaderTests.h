#pragma once

// The tests every shader of the model's elements shares: whether an element is shown, and
// what the attribute stacks of a traversal say about the state in force (the innermost
// component instance, the edit context's geometry state, the front-face winding). And the
// translucent form of a colour that the back-edges pass draws with.

#include <cstdint>

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::model
{
class CComponentInstance;
class CLayer;
} // namespace orlend::model

namespace Vor::Attrs
{
class vlColorAttr;
} // namespace Vor::Attrs

namespace Vor::Sg
{
class vlCommonTraversal;
} // namespace Vor::Sg

namespace tarvio::graphics
{

// False when the element is hidden and the options do not draw hidden elements (or there
// are no options); otherwise shown unless its layer is hidden. A null layer (the default
// layer) stands for the layer of the LayerAttr in force, and with no layer at all the
// element is shown.
bool IsEntityShown(bool hidden, const orlend::model::CLayer* layer,
                   const orlend::appearance::CRenderingOptions* options,
                   Vor::Sg::vlCommonTraversal* traversal);

// The instance of the ComponentInstanceAttr in force, or null.
const orlend::model::CComponentInstance*
GetInnermostInstance(Vor::Sg::vlCommonTraversal* traversal);

// The state of the GeometryStateAttr in force: 0 normal, 1 faded, 2 hidden; 0 when none.
int32_t GetGeometryState(Vor::Sg::vlCommonTraversal* traversal);

// The winding of the front-face attribute in force: 0 clockwise, 1 counter-clockwise (also
// when none is in force).
int32_t GetFrontFaceWinding(Vor::Sg::vlCommonTraversal* traversal);

// A copy of the colour with alpha 0.25, taken from the traversal's pool (valid until its
// next reset). The colour itself keeps its alpha: it is usually one of the attribute pool's
// shared colours, which later passes and frames draw as they are. Null for a null colour or
// traversal, or when the pool has none to give.
Vor::Attrs::vlColorAttr* MakeTranslucent(Vor::Attrs::vlColorAttr* color,
                                         Vor::Sg::vlCommonTraversal* traversal);

} // namespace tarvio::graphics
