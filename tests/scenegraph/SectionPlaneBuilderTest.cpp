// The section plane symbol: the component's box projected onto the plane and widened by a
// tenth of its mean side, the quad, the dashed border, the corner arrows (outlined, and filled
// as well on the active plane) and an empty component's symbol at the origin's projection.

#include "scenegraph/SectionPlaneBuilder.h"

#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/PlaneNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using Vor::Core::vlSmartPointer;

class SectionPlaneSymbol : public BuilderTest
{
};

// A node of another class comes back as null here, so a caller that cannot be sure of the node
// asserts the result before reading vertices through it.
Vor::Sg::vlGeometry* GeometryOf(Vor::Sg::vlNode* node)
{
    return Vor::Sg::vlGeometry::dynamicCast(node);
}

// Copies the vertices in index order, so that a position in the vector is also the vertex number
// in the geometry.
std::vector<Vor::Math::vlVec3f> Positions(Vor::Sg::vlGeometry* node)
{
    std::vector<Vor::Math::vlVec3f> points;
    for (unsigned i = 0; i < VertexCountOf(node); ++i)
    {
        points.push_back(PositionOf(node, i));
    }
    return points;
}

TEST_F(SectionPlaneSymbol, ARectangleTenByFourIsWidenedBySevenTenthsAndCarriesItsArrows)
{
    AddFace({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    for (const bool active : {false, true})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        orlend::model::CSectionPlane* plane = AddPlane(Root(), CPlane3d(0, 0, 1, 0), active);
        const orlend::geometry::CBoundingBox2d extent =
            tg::SectionPlaneBuilder::ComputeExtent(plane);
        // The plane has its own two axes, and nothing here fixes which of them runs along the long
        // side of the face, so the lengths are sorted before they are compared.
        std::array<double, 2> sides = {extent.x.Length(), extent.y.Length()};
        std::sort(sides.begin(), sides.end());
        // The mean side is (10 + 4) / 2 = 7 and a tenth of it, 0.7, is added at both ends: 4
        // becomes 5.4 and 10 becomes 11.4.
        EXPECT_NEAR(sides[0], 4 + 1.4, 1e-9);
        EXPECT_NEAR(sides[1], 10 + 1.4, 1e-9);

        vlSmartPointer<Vor::Sg::vlTransform> transform;
        transform.adopt(tg::SectionPlaneBuilder::BuildSymbol(plane));
        ASSERT_EQ(transform->getChildCount(), 1u);
        auto* node = Vor::tarvio::SectionPlane::dynamicCast(transform->getChild(0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getSectionPlane(), plane);
        EXPECT_EQ(node->getSectionPlaneProperty().active, active ? 1 : 0);

        // The quad: the widened rectangle as one strip.
        Vor::Sg::vlGeometry* quad = GeometryOf(node->getQuadGeometry());
        ASSERT_NE(quad, nullptr);
        ASSERT_EQ(VertexCountOf(quad), 4u);
        // The vertices hold floats while the extent holds doubles. Rounding the bounds to float
        // first lets the corners be compared for exact equality below.
        const auto x0 = static_cast<float>(extent.x.GetMin());
        const auto x1 = static_cast<float>(extent.x.GetMax());
        const auto y0 = static_cast<float>(extent.y.GetMin());
        const auto y1 = static_cast<float>(extent.y.GetMax());
        const std::vector<Vor::Math::vlVec3f> corners = Positions(quad);
        // A strip of four draws the triangles 0-1-2 and 1-2-3, so vertices 0 and 3 are opposite
        // corners. Their z is 0 because the points are in the plane's own coordinates; the
        // transform above places them.
        EXPECT_EQ(corners[0], Vor::Math::vlVec3f(x0, y0, 0));
        EXPECT_EQ(corners[3], Vor::Math::vlVec3f(x1, y1, 0));
        EXPECT_EQ(quad->getGeometryAttr(0)->getPrimitiveType(),
                  Vor::Gfx::VL_GFX_DRAW_TRIANGLE_STRIP);

        // The outline: the border, then the arrows.
        auto* outline = Vor::Sg::vlGroup::dynamicCast(node->getOutlineGeometry());
        ASSERT_NE(outline, nullptr);
        ASSERT_EQ(outline->getChildCount(), 2u);
        Vor::Sg::vlGeometry* border = GeometryOf(outline->getChild(0));
        ASSERT_NE(border, nullptr);
        ASSERT_EQ(VertexCountOf(border), tg::SectionPlaneBuilder::kBorderVertexCount);
        EXPECT_EQ(border->getGeometryAttr(0)->getPrimitiveCount(), 20u);
        // The first side's dashes: 41.25 %, then 2.5 % steps, from (x0, y0) toward (x1, y0).
        const std::vector<Vor::Math::vlVec3f> dashes = Positions(border);
        const float side = x1 - x0;
        // Taken in pairs these are the ends of five dashes: a long one, three short ones around
        // the middle and a long one. Four sides of five dashes give the 20 primitives above. On a
        // side of 11.4 the first dash ends 4.7025 from x0.
        const float expected[10] = {0.0f,    0.4125f, 0.4375f, 0.4625f, 0.4875f,
                                    0.5125f, 0.5375f, 0.5625f, 0.5875f, 1.0f};
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_NEAR(dashes[i][0], x0 + expected[i] * side, 1e-4) << i;
            EXPECT_FLOAT_EQ(dashes[i][1], y0);
        }

        auto* arrows = Vor::Sg::vlGroup::dynamicCast(outline->getChild(1));
        ASSERT_NE(arrows, nullptr);
        ASSERT_EQ(arrows->getChildCount(), active ? 3u : 2u);
        // A twentieth of the widened rectangle's diagonal: hypot(5.4, 11.4) is about 12.61, so s
        // is about 0.63 and a stem, s / 2 high, about 0.32.
        const float s = 0.05f * static_cast<float>(std::hypot(sides[0], sides[1]));
        Vor::Sg::vlGeometry* stems = GeometryOf(arrows->getChild(0));
        ASSERT_EQ(VertexCountOf(stems), 8u);
        EXPECT_EQ(stems->getGeometryAttr(0)->getPrimitiveCount(), 4u);
        EXPECT_NEAR(PositionOf(stems, 1)[2], s / 2, 1e-5);
        auto* outlined = Vor::Sg::vlAttrSet::dynamicCast(arrows->getChild(1));
        ASSERT_NE(outlined, nullptr);
        ASSERT_EQ(outlined->getAttrCount(), 1u);
        auto* mode = Vor::Attrs::vlPolygonModeAttr::dynamicCast(outlined->getAttr(0));
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->getMode(), Vor::Attrs::vlPolygonModeAttr::kOutline);
        ASSERT_EQ(outlined->getChildCount(), 1u);
        Vor::Sg::vlGeometry* heads = GeometryOf(outlined->getChild(0));
        ASSERT_EQ(VertexCountOf(heads), 32u);
        EXPECT_EQ(heads->getGeometryAttr(0)->getPrimitiveCount(), 8u);
        EXPECT_EQ(heads->getGeometryAttr(0)->getPrimitiveLength(7), 4u);
        // The first head's tip: (x0, y0, h + a) with h = a = s / 2.
        EXPECT_NEAR(PositionOf(heads, 0)[0], x0 - s / 2, 1e-5);
        EXPECT_NEAR(PositionOf(heads, 1)[2], s, 1e-5);
        if (active)
        {
            EXPECT_EQ(arrows->getChild(2), heads) << "the filled heads are the same geometry";
        }
        // The plane is taken out of its active role before it is erased, so the root is not left
        // with an erased plane as its active one. The face stays for the second pass, which adds a
        // plane of its own.
        Root().SetActiveSectionPlane(nullptr);
        plane->EraseFrom(&Root());
    }
}

TEST_F(SectionPlaneSymbol, AnEmptyComponentGivesAZeroSizeSymbolAtTheOriginsProjection)
{
    orlend::model::CComponentDefinition* empty = Definition(orlend::model::kDefinitionComponent);
    orlend::model::CSectionPlane* plane = AddPlane(*empty, CPlane3d(0, 0, 1, -5), false);
    vlSmartPointer<Vor::Sg::vlTransform> transform;
    transform.adopt(tg::SectionPlaneBuilder::BuildSymbol(plane));
    const Vor::Math::vlVec3f origin = transform->getMatrix().getTranslation();
    // The plane (0, 0, 1, -5) is z = 5, and the origin projected onto it is (0, 0, 5). The
    // transform carries that point, so the quad's corners stay at zero in the plane's own
    // coordinates.
    EXPECT_EQ(origin, Vor::Math::vlVec3f(0, 0, 5));
    auto* node = Vor::tarvio::SectionPlane::dynamicCast(transform->getChild(0));
    ASSERT_NE(node, nullptr);
    for (const Vor::Math::vlVec3f& corner : Positions(GeometryOf(node->getQuadGeometry())))
    {
        EXPECT_EQ(corner, Vor::Math::vlVec3f(0, 0, 0));
    }
}

} // namespace
} // namespace scenegraph_tests
