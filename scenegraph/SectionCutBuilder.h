#pragma once

// SectionCutBuilder: the lines where a component's active section plane cuts the faces of
// that component and of every instance nested in it. The SectionCut node is made with the
// component's nodes; its line geometry is made only on demand, the first time the node is
// drawn, by a builder made on the stack for that one fill.
//
// The fill walks the component and, recursively, the definitions of its shown instances,
// keeping a stack of the section planes in force (each expressed in the coordinates of the
// walk's current component) and the product of the instance matrices entered. Each face whose
// box a plane crosses is clipped to the kept side of every plane in force; the edges of the
// result that lie on the outermost plane, carried into the coordinates of the component that
// owns the plane, are the cut's segments. Components that turn toward the viewer, and those
// whose boxes no plane crosses, are skipped without visiting their faces.
//
// Nodes are handed out with one reference owned by the caller; allocation failure throws
// std::bad_alloc.

#include "components/CSectionClipPlanes.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "scenegraph/NodeBuilder.h"

#include <cstdint>

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::geometry
{
class CBoundingBox3d;
} // namespace orlend::geometry

namespace orlend::model
{
class CComponent;
class CDrawingElement;
class CSectionPlane;
} // namespace orlend::model

namespace Vor::Math
{
class vlMatrix44fList;
class vlVec3fList;
} // namespace Vor::Math

namespace Vor::tarvio
{
class SectionCut;
} // namespace Vor::tarvio

namespace tarvio::graphics
{

class SectionCutBuilder : public NodeBuilder
{
public:
    // The distance the planes are moved toward their kept side before boxes are classified
    // and faces clipped, and within which an edge counts as lying on the cutting plane.
    static constexpr double kLengthTolerance = 0.001;

    // The options are read for "RenderMode" and "DrawHidden" (not owned; null reads as the
    // defaults: faces are cut, hidden ones not).
    explicit SectionCutBuilder(orlend::appearance::CRenderingOptions* options);
    ~SectionCutBuilder() override;

    // A new SectionCut node for the active plane, bounded by its component's box projected
    // onto the plane, without geometry yet.
    Vor::tarvio::SectionCut* BuildCutNode(const orlend::model::CSectionPlane* plane) const;
    // Gives the node its geometry child (empty when nothing is cut) holding the cut
    // segments in the coordinates of the plane's component.
    void BuildCutGeometry(Vor::tarvio::SectionCut* node);

    // The steps of a fill, for the shader and the tests. Collect appends the segments of the
    // component and its nested instances to the point list, two points per segment.
    void CollectCuts(orlend::model::CComponent* component);
    // Not hidden (unless "DrawHidden" is on) and on a visible layer.
    bool IsShown(const orlend::model::CDrawingElement* element) const;
    // Some plane in force, moved by the tolerance, crosses the box.
    bool IsCrossed(const orlend::geometry::CBoundingBox3d& box) const;
    // The end points found so far (null before a fill began).
    Vor::Math::vlVec3fList* GetPointList() const { return m_points.get(); }
    // Starts a fill: new, empty matrix and point lists.
    void ResetLists();
    const orlend::model::CSectionClipPlanes& GetClipPlanes() const { return m_clipPlanes; }

private:
    void CollectFaces(orlend::model::CComponent* component);

    orlend::appearance::CRenderingOptions* m_options;
    orlend::model::CSectionClipPlanes m_clipPlanes;
    Vor::Core::vlSmartPointer<Vor::Math::vlMatrix44fList> m_matrices;
    Vor::Core::vlSmartPointer<Vor::Math::vlVec3fList> m_points;
};

} // namespace tarvio::graphics
