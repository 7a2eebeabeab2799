/*
 * Turns a component's guide lines and guide points into scene graph nodes. Add collects entity
 * pointers, and Build runs the static BuildLine or BuildPoint on each of them and gathers the
 * nodes under a new group; the static methods keep no state and work without a builder. Nodes
 * under construction are held by smart pointers and leave through detach, so an exception halfway
 * releases what was already made. The entities are kept as raw pointers, so they must still exist
 * when Build runs.
 */
#include "scenegraph/ConstructionBuilders.h"

#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/PolylineBuilder.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/AutoTransform.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/Ray.h"

#include <initializer_list>
#include <new>

namespace tarvio::graphics
{

using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec3f;

namespace
{

// A line attribute through the points, in order, as count / 2 segments.
vlSmartPointer<Vor::Attrs::vlGeometryAttr> Lines(std::initializer_list<vlVec3f> points,
                                                 Vor::Math::vlAABox* bound)
{
    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    const unsigned count = static_cast<unsigned>(points.size());
    // Any result other than the requested count is treated as a failed allocation, so no position
    // is written to an array of the wrong size.
    if (attr->configureVertexArray(format, count, 1, nullptr) != count)
    {
        throw std::bad_alloc();
    }
    unsigned index = 0;
    for (const vlVec3f& point : points)
    {
        attr->setPosition(index++, point);
        if (bound != nullptr)
        {
            // The box only grows here, so the caller must empty it first.
            bound->extendBy(point);
        }
    }
    // Points pair up as 0-1, 2-3 and so on, with no join between pairs: 4 points give 4 / 2 = 2
    // separate segments. With an odd count the last point would belong to none.
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, count / 2, 0, 0);
    return attr;
}

void AddRay(Vor::Sg::vlGeometry* node, const vlVec3f& start, const vlVec3f& direction)
{
    vlSmartPointer<Vor::tarvio::Ray> ray = detail::MakeNode<Vor::tarvio::Ray>();
    if (!ray->Init(start, direction))
    {
        throw std::bad_alloc();
    }
    node->addGeometryAttr(ray);
}

// A guide's geometry node: never culled, outside its parents' bounds.
vlSmartPointer<Vor::tarvio::GeometryShader> GuideGeometry()
{
    vlSmartPointer<Vor::tarvio::GeometryShader> node =
        detail::MakeNode<Vor::tarvio::GeometryShader>();
    node->setFlag(Vor::Sg::vlGeometry::kGuide, true);
    return node;
}

} // namespace

ConstructionLineBuilder::~ConstructionLineBuilder() = default;

void ConstructionLineBuilder::Add(const orlend::model::CConstructionLine* line)
{
    // Dropping null here keeps GetCount equal to the number of nodes Build makes. Duplicates are
    // not filtered: a line added twice gets two nodes.
    if (line != nullptr)
    {
        m_lines.push_back(line);
    }
}

Vor::Sg::vlGroup* ConstructionLineBuilder::Build() const
{
    vlSmartPointer<Vor::Sg::vlGroup> root = detail::MakeNode<Vor::Sg::vlGroup>();
    for (const orlend::model::CConstructionLine* line : m_lines)
    {
        vlSmartPointer<Vor::tarvio::ConstructionLine> node;
        // BuildLine returns a reference that the caller owns; adopt takes that one over instead of
        // adding another, which nobody would release.
        node.adopt(BuildLine(line));
        root->appendChild(node);
    }
    return root.detach();
}

Vor::tarvio::ConstructionLine*
ConstructionLineBuilder::BuildLine(const orlend::model::CConstructionLine* line)
{
    vlSmartPointer<Vor::tarvio::ConstructionLine> node =
        detail::MakeNode<Vor::tarvio::ConstructionLine>();
    // A null line still yields a node, but one without entity, property or geometry.
    if (line == nullptr)
    {
        return node.detach();
    }
    node->setConstructionLine(line);
    const Vor::tarvio::PolylineProperty display = MakeDisplayProperty(line);
    Vor::tarvio::ConstructionLineProperty property;
    property.material = display.material;
    property.layer = display.layer;
    property.hidden = display.hidden;
    property.selected = display.selected;
    property.stipple = line->GetStipple();
    node->setConstructionLineProperty(property);

    vlSmartPointer<Vor::tarvio::GeometryShader> geometry = GuideGeometry();
    const orlend::geometry::CLineInterval& interval = line->GetLineInterval();
    const CPoint3d& point = interval.GetLine().GetPoint();
    const orlend::geometry::CVector3d direction = interval.GetLine().GetDirection();
    const vlVec3f d(static_cast<float>(direction.x), static_cast<float>(direction.y),
                    static_cast<float>(direction.z));
    const bool noStart = interval.IsStartInfinite();
    const bool noEnd = interval.IsEndInfinite();
    // Both ends are computed before the infinite cases are sorted out, but the point of an
    // infinite end is not used below. With point (0,0,0), direction (1,0,0) and interval 2 to 5,
    // the ends are (2,0,0) and (5,0,0).
    const vlVec3f start = PointToVec3f(point + direction * interval.GetStart());
    const vlVec3f end = PointToVec3f(point + direction * interval.GetEnd());
    if (noStart && noEnd)
    {
        // Two rays from the line's own point in opposite directions cover the whole line, as there
        // is no finite end to start from.
        AddRay(geometry, PointToVec3f(point), d);
        AddRay(geometry, PointToVec3f(point), -d);
    }
    else if (noEnd)
    {
        AddRay(geometry, start, d);
    }
    else if (noStart)
    {
        // Only the end is finite, so the ray starts there and runs backwards against the line's
        // direction.
        AddRay(geometry, end, -d);
    }
    else
    {
        geometry->addGeometryAttr(Lines({start, end}, nullptr));
    }
    node->appendChild(geometry);
    return node.detach();
}

ConstructionPointBuilder::~ConstructionPointBuilder() = default;

void ConstructionPointBuilder::Add(const orlend::model::CConstructionPoint* point)
{
    if (point != nullptr)
    {
        m_points.push_back(point);
    }
}

Vor::Sg::vlGroup* ConstructionPointBuilder::Build() const
{
    vlSmartPointer<Vor::Sg::vlGroup> root = detail::MakeNode<Vor::Sg::vlGroup>();
    for (const orlend::model::CConstructionPoint* point : m_points)
    {
        vlSmartPointer<Vor::tarvio::ConstructionPoint> node;
        node.adopt(BuildPoint(point));
        root->appendChild(node);
    }
    return root.detach();
}

Vor::tarvio::ConstructionPoint*
ConstructionPointBuilder::BuildPoint(const orlend::model::CConstructionPoint* point)
{
    vlSmartPointer<Vor::tarvio::ConstructionPoint> node =
        detail::MakeNode<Vor::tarvio::ConstructionPoint>();
    if (point == nullptr)
    {
        return node.detach();
    }
    node->setConstructionPoint(point);
    const Vor::tarvio::PolylineProperty display = MakeDisplayProperty(point);
    Vor::tarvio::ConstructionPointProperty property;
    property.material = display.material;
    property.layer = display.layer;
    property.hidden = display.hidden;
    property.selected = display.selected;
    // The same flag goes to the node's property and decides below whether a line is built, so the
    // two agree.
    property.hasLine = point->HasFromPosition() ? 1 : 0;
    node->setConstructionPointProperty(property);

    // The marker: a cross of 3-unit arms in the auto-scaled, auto-aligned frame of the
    // point, so 3 pixels on screen facing the viewer.
    vlSmartPointer<Vor::tarvio::AutoTransform> marker =
        detail::MakeNode<Vor::tarvio::AutoTransform>();
    marker->setAutoAlign(true);
    marker->setAutoScale(true);
    // The position sits on the transform, so the cross is modelled around the origin.
    marker->setPosition(PointToVec3f(point->GetPosition()));
    vlSmartPointer<Vor::tarvio::GeometryShader> cross = GuideGeometry();
    cross->addGeometryAttr(Lines({{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}, {0, -3, 0}}, nullptr));
    marker->appendChild(cross);
    // The marker is both recorded as the point geometry and added as a child; replacing it means
    // updating both.
    node->setPointGeometry(marker);
    node->appendChild(marker);

    if (property.hasLine != 0)
    {
        vlSmartPointer<Vor::tarvio::GeometryShader> line =
            detail::MakeNode<Vor::tarvio::GeometryShader>();
        vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
        // Lines extends this box by both end points, so it must start empty or it would also span
        // its earlier contents. From (0,0,0) to (2,1,0) it ends up covering exactly those two
        // corners.
        bound->empty();
        line->addGeometryAttr(Lines(
            {PointToVec3f(point->GetFromPosition()), PointToVec3f(point->GetPosition())}, bound));
        line->setBound(bound);
        node->setLineGeometry(line);
        node->appendChild(line);
    }
    else
    {
        node->setLineGeometry(nullptr);
    }
    return node.detach();
}

} // namespace tarvio::graphics
