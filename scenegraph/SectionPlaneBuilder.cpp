/*
 * Turns recorded section planes into scene graph subtrees. Build asks BuildSymbol for one subtree
 * per plane; BuildSymbol takes the rectangle from ComputeExtent and the display state from
 * MakeSectionPlaneProperty, then lets MakeGeometry turn the point lists of quad, border and arrows
 * into nodes. All these points are in the plane's own frame, and the transform on top of each
 * symbol places them. The quad and the outline are also registered separately on the SectionPlane
 * node, because the shader draws them under different attributes. Smart pointers hold each node
 * until detach hands it to the caller, so a throw midway releases what was built.
 */
#include "scenegraph/SectionPlaneBuilder.h"

#include "components/CComponent.h"
#include "components/CSectionPlane.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/PolylineBuilder.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/PlaneNodes.h"

#include <new>

namespace tarvio::graphics
{

using orlend::geometry::CBoundingBox2d;
using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec3f;

namespace
{

// A geometry node of one positions-only attribute: `count` primitives of the type (strips
// of `stripLength` vertices each), its bound grown by every vertex.
vlSmartPointer<Vor::tarvio::GeometryShader> MakeGeometry(const std::vector<vlVec3f>& points,
                                                         Vor::Gfx::VL_GFX_DRAW type, unsigned count,
                                                         unsigned stripLength)
{
    // The points must number two per primitive for lines and stripLength per primitive for strips:
    // the border passes 40 points as 20 lines, the arrowheads 32 points as 8 strips of 4.
    vlSmartPointer<Vor::tarvio::GeometryShader> node =
        detail::MakeNode<Vor::tarvio::GeometryShader>();
    vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
    bound->empty();
    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    const auto size = static_cast<unsigned>(points.size());
    // Room for vertices and primitives has to exist before the loops below write into it. A short
    // vertex count or a refused primitive setup is treated as a failed allocation.
    if (attr->configureVertexArray(format, size, 0, nullptr) != size ||
        !attr->configurePrimitive(type, count, 0, 0))
    {
        throw std::bad_alloc();
    }
    for (unsigned i = 0; i < size; ++i)
    {
        attr->setPosition(i, points[i]);
        bound->extendBy(points[i]);
    }
    // Strips need their vertex count set one by one. Separate lines have two vertices by
    // definition, so for them the callers pass a stripLength of 0 and it is not read.
    if (Vor::Attrs::vlGeometryAttr1_5::isStripType(type))
    {
        for (unsigned i = 0; i < count; ++i)
        {
            attr->setPrimitiveLength(i, stripLength);
        }
    }
    node->addGeometryAttr(attr);
    node->setBound(bound);
    return node;
}

vlVec3f Lerp(const vlVec3f& from, const vlVec3f& to, float t)
{
    return {from[0] + t * (to[0] - from[0]), from[1] + t * (to[1] - from[1]),
            from[2] + t * (to[2] - from[2])};
}

// The border's 40 vertices: per side a long line to 41.25 %, three dashes of 2.5 % with gaps
// of 2.5 % about the middle, and a long line from 58.75 % on.
std::vector<vlVec3f> BorderPoints(float x0, float y0, float x1, float y1)
{
    // Fractions of a side, measured from whichever end is nearer; using them from both ends makes
    // the pattern symmetric about the middle.
    static constexpr float kSteps[4] = {0.4125f, 0.4375f, 0.4625f, 0.4875f};
    const vlVec3f corners[4] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}};
    std::vector<vlVec3f> points;
    points.reserve(SectionPlaneBuilder::kBorderVertexCount);
    for (int side = 0; side < 4; ++side)
    {
        const vlVec3f& start = corners[side];
        const vlVec3f& end = corners[(side + 1) % 4];
        points.push_back(start);
        for (float t : kSteps)
        {
            points.push_back(Lerp(start, end, t));
        }
        // The second half runs from the far end with the steps in reverse, so the points keep
        // advancing along the side. Ascending steps would pair the wrong points and draw lines
        // across the gaps.
        for (int i = 3; i >= 0; --i)
        {
            points.push_back(Lerp(end, start, kSteps[i]));
        }
        points.push_back(end);
    }
    return points;
}

// The corner arrows: stems, outlined arrowheads, and filled ones too on the active plane.
vlSmartPointer<Vor::Sg::vlGroup> BuildArrows(const CBoundingBox2d& extent, float x0, float y0,
                                             float x1, float y1, bool active)
{
    // The whole arrow is s high: the stem takes h, the head the remaining a, which is also half
    // the head's width. With a diagonal of 200, s is 10, the stem ends at 5 and the tip is at 10.
    const auto s = static_cast<float>(SectionPlaneBuilder::kArrowShare * extent.Diagonal());
    const float a = s / 2.0f;
    const float h = s - a;
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<vlVec3f> stems;
    std::vector<vlVec3f> heads;
    for (const auto& corner : corners)
    {
        const float x = corner[0];
        const float y = corner[1];
        stems.emplace_back(x, y, 0.0f);
        stems.emplace_back(x, y, h);
        // Four vertices make one strip of two triangles that share the edge from the tip to the
        // top of the stem, together one full arrowhead. The first strip lies along x, the second
        // along y.
        heads.emplace_back(x - a, y, h);
        heads.emplace_back(x, y, h + a);
        heads.emplace_back(x, y, h);
        heads.emplace_back(x + a, y, h);
        heads.emplace_back(x, y - a, h);
        heads.emplace_back(x, y, h + a);
        heads.emplace_back(x, y, h);
        heads.emplace_back(x, y + a, h);
    }
    vlSmartPointer<Vor::Sg::vlGroup> group = detail::MakeNode<Vor::Sg::vlGroup>();
    group->appendChild(MakeGeometry(stems, Vor::Gfx::VL_GFX_DRAW_LINES, 4, 0));
    vlSmartPointer<Vor::tarvio::GeometryShader> arrowheads =
        MakeGeometry(heads, Vor::Gfx::VL_GFX_DRAW_TRIANGLE_STRIP, 8, 4);
    // The outline mode sits on its own attribute set, so it reaches the arrowheads below that set
    // and not the stems or the filled copy.
    vlSmartPointer<Vor::Sg::vlAttrSet> outlined = detail::MakeNode<Vor::Sg::vlAttrSet>();
    vlSmartPointer<Vor::Attrs::vlPolygonModeAttr> mode =
        detail::MakeNode<Vor::Attrs::vlPolygonModeAttr>();
    mode->setMode(Vor::Attrs::vlPolygonModeAttr::kOutline);
    outlined->appendAttr(mode);
    outlined->appendChild(arrowheads);
    group->appendChild(outlined);
    if (active)
    {
        // The same arrowhead node gets a second parent outside the outline set, so the filled
        // heads need no second vertex array.
        group->appendChild(arrowheads);
    }
    return group;
}

} // namespace

SectionPlaneBuilder::~SectionPlaneBuilder() = default;

void SectionPlaneBuilder::Add(orlend::model::CSectionPlane* plane)
{
    if (plane != nullptr)
    {
        m_planes.push_back(plane);
    }
}

Vor::Sg::vlGroup* SectionPlaneBuilder::Build() const
{
    vlSmartPointer<Vor::Sg::vlGroup> group = detail::MakeNode<Vor::Sg::vlGroup>();
    for (orlend::model::CSectionPlane* plane : m_planes)
    {
        vlSmartPointer<Vor::Sg::vlTransform> symbol;
        // BuildSymbol returns a reference that already belongs to the caller; adopt takes it over
        // without adding another, which would keep the symbol alive for good.
        symbol.adopt(BuildSymbol(plane));
        group->appendChild(symbol);
    }
    return group.detach();
}

Vor::tarvio::SectionPlaneProperty
SectionPlaneBuilder::MakeSectionPlaneProperty(const orlend::model::CSectionPlane* plane)
{
    Vor::tarvio::SectionPlaneProperty property;
    // Without a plane the property keeps its default-constructed values.
    if (plane == nullptr)
    {
        return property;
    }
    const Vor::tarvio::PolylineProperty display = MakeDisplayProperty(plane);
    property.material = display.material;
    property.layer = display.layer;
    property.hidden = display.hidden;
    property.selected = display.selected;
    property.active = plane->IsActive() ? 1 : 0;
    return property;
}

CBoundingBox2d SectionPlaneBuilder::ComputeExtent(const orlend::model::CSectionPlane* plane)
{
    CBoundingBox2d extent;
    if (plane == nullptr)
    {
        return extent;
    }
    orlend::geometry::CBoundingBox3d box;
    if (const orlend::model::CComponent* component = plane->GetComponent())
    {
        box = component->GetBounds();
    }
    // An empty box shows itself by a reversed x range. The origin stands in for it, so that the
    // corners projected below are real points; they all coincide, which leaves an extent and
    // margin of zero size.
    if (box.x.GetMin() > box.x.GetMax())
    {
        box = orlend::geometry::CBoundingBox3d();
        box.Add(CPoint3d(0.0, 0.0, 0.0));
    }
    const orlend::geometry::CPlane3d& equation = plane->GetPlane();
    const orlend::geometry::CTransformation toPlane = plane->GetPlaneFrame().Inverse();
    for (int corner = 0; corner < 8; ++corner)
    {
        // Each corner is first dropped onto the plane and then expressed in the plane's frame,
        // where its z is zero and can be left out. All eight are needed, since for a tilted plane
        // any of them may set the limits.
        const CPoint3d local = toPlane * equation.ProjectPoint(box.GetCorner(corner));
        extent.Add(orlend::geometry::CPoint2d(local.x, local.y));
    }
    // The margin is computed before either range grows, so both sides get the same one. A
    // rectangle of 30 by 10 has a mean side of 20 and a margin of 2, and becomes 34 by 14.
    const double margin = (extent.x.Length() + extent.y.Length()) / 2.0 * kMarginShare;
    extent.x.Grow(margin);
    extent.y.Grow(margin);
    return extent;
}

Vor::Sg::vlTransform* SectionPlaneBuilder::BuildSymbol(orlend::model::CSectionPlane* plane)
{
    vlSmartPointer<Vor::Sg::vlTransform> transform = detail::MakeNode<Vor::Sg::vlTransform>();
    if (plane == nullptr)
    {
        // A null plane still yields a transform, without children, so Build can append the result
        // unchecked.
        return transform.detach();
    }
    // 1. The plane's frame.
    ConvertTransformation(plane->GetPlaneFrame(), &transform->getMatrix());
    // 2. The symbol node.
    vlSmartPointer<Vor::tarvio::SectionPlane> node = detail::MakeNode<Vor::tarvio::SectionPlane>();
    node->setSectionPlane(plane);
    const Vor::tarvio::SectionPlaneProperty property = MakeSectionPlaneProperty(plane);
    node->setSectionPlaneProperty(property);
    transform->appendChild(node);
    // 3. The extent in the plane's frame.
    const CBoundingBox2d extent = ComputeExtent(plane);
    const auto x0 = static_cast<float>(extent.x.GetMin());
    const auto x1 = static_cast<float>(extent.x.GetMax());
    const auto y0 = static_cast<float>(extent.y.GetMin());
    const auto y1 = static_cast<float>(extent.y.GetMax());
    // 4. The quad.
    vlSmartPointer<Vor::tarvio::GeometryShader> quad =
        MakeGeometry({{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}},
                     Vor::Gfx::VL_GFX_DRAW_TRIANGLE_STRIP, 1, 4);
    node->appendChild(quad);
    node->setQuadGeometry(quad);
    // 5.-7. The outline: the dashed border and the arrows.
    vlSmartPointer<Vor::Sg::vlGroup> outline = detail::MakeNode<Vor::Sg::vlGroup>();
    node->appendChild(outline);
    node->setOutlineGeometry(outline);
    outline->appendChild(
        MakeGeometry(BorderPoints(x0, y0, x1, y1), Vor::Gfx::VL_GFX_DRAW_LINES, 20, 0));
    // The active state is read once, while the symbol is built, and decides whether the filled
    // arrowheads exist.
    outline->appendChild(BuildArrows(extent, x0, y0, x1, y1, property.active != 0));
    return transform.detach();
}

} // namespace tarvio::graphics
