// The section cut: which faces it cuts (crossing ones only, not in render mode 0, hidden ones
// only with hidden geometry drawn, none on a hidden layer), faces of nested instances in the
// coordinates of the plane's component, planes nested deeper than the clip volume holds, the
// empty cut's geometry node, and the clip, cut and symbol nodes the model graph hangs.

#include "scenegraph/SectionCutBuilder.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponentBehavior.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "scenegraph/ModelGraph.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/PlaneNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

class SectionCutTest : public BuilderTest
{
protected:
    // The cut plane keeps z <= 2.
    const CPlane3d m_keepBelow{0, 0, -1, 2};

    orlend::appearance::CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }

    // A square upright in the plane y = y0, crossing z = 2.
    orlend::model::CFace* AddCrossingFace(orlend::model::CComponent& component, double y0 = 0)
    {
        return BuilderTest::AddFace(component, {{0, y0, 0}, {1, y0, 0}, {1, y0, 4}, {0, y0, 4}}, {},
                                    CVector3d(0, -1, 0));
    }
    // The points one fill of the root's cut gives.
    std::vector<Vor::Math::vlVec3f> Cut(orlend::model::CComponent& component)
    {
        tg::SectionCutBuilder builder(&Options());
        builder.ResetLists();
        builder.CollectCuts(&component);
        std::vector<Vor::Math::vlVec3f> points;
        for (uint32_t i = 0; i < builder.GetPointList()->getCount(); ++i)
        {
            points.push_back(builder.GetPointList()->get(i));
        }
        EXPECT_TRUE(builder.GetClipPlanes().IsEmpty()) << "the walk pops what it pushed";
        return points;
    }
};

TEST_F(SectionCutTest, OnlyAFaceCrossingThePlaneGivesItsSegmentAlongThePlane)
{
    AddPlane(Root(), m_keepBelow, true);
    AddFace({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    EXPECT_TRUE(Cut(Root()).empty()) << "a face on the kept side";
    AddCrossingFace(Root());
    const std::vector<Vor::Math::vlVec3f> points = Cut(Root());
    ASSERT_EQ(points.size(), 2u);
    std::array<float, 2> xs = {points[0][0], points[1][0]};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 0.0f, 1e-5);
    EXPECT_NEAR(xs[1], 1.0f, 1e-5);
    for (const Vor::Math::vlVec3f& p : points)
    {
        EXPECT_NEAR(p[1], 0.0f, 1e-6);
        EXPECT_NEAR(p[2], 2.0f, 0.002f);
    }
}

TEST_F(SectionCutTest, RenderModeHiddenFacesAndHiddenLayersDecideWhatIsCut)
{
    AddPlane(Root(), m_keepBelow, true);
    orlend::model::CFace* face = AddCrossingFace(Root());
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    orlend::model::CLayer* walls = layers->AddLayer(u"Walls");
    ASSERT_NE(walls, nullptr);

    struct Row
    {
        const char* name;
        int32_t renderMode;
        bool hidden;
        bool drawHidden;
        bool onHiddenLayer;
        size_t points;
    };
    const Row rows[] = {
        {"shown", 2, false, false, false, 2},
        {"render mode 0", 0, false, false, false, 0},
        {"hidden", 2, true, false, false, 0},
        {"hidden with DrawHidden", 2, true, true, false, 2},
        {"hidden layer", 2, false, true, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Options().SetRenderMode(row.renderMode);
        Options().SetDrawHidden(row.drawHidden);
        face->SetHidden(row.hidden);
        face->SetLayer(walls);
        walls->SetHiddenFlag(row.onHiddenLayer);
        EXPECT_EQ(Cut(Root()).size(), row.points);
    }
}

TEST_F(SectionCutTest, FacesOfAnInstanceNestedTwiceAreCutInTheOwnersCoordinates)
{
    AddPlane(Root(), m_keepBelow, true);
    orlend::model::CComponentDefinition* outer = Definition(orlend::model::kDefinitionComponent);
    orlend::model::CComponentDefinition* inner = Definition(orlend::model::kDefinitionComponent);
    AddCrossingFace(*inner);
    orlend::model::CComponentInstance* innerInstance = inner->NewInstance();
    innerInstance->SetTransformation(CTransformation(CVector3d(0, 5, 0)));
    outer->Add(innerInstance);
    orlend::model::CComponentInstance* outerInstance = outer->NewInstance();
    outerInstance->SetTransformation(CTransformation(CVector3d(10, 0, -1)));
    Root().Add(outerInstance);

    std::vector<Vor::Math::vlVec3f> points = Cut(Root());
    ASSERT_EQ(points.size(), 2u);
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a[0] < b[0]; });
    // The square spans z 0 to 4 in its own frame, -1 to 3 in the root's: cut at root z = 2.
    EXPECT_NEAR(points[0][0], 10.0f, 1e-5);
    EXPECT_NEAR(points[1][0], 11.0f, 1e-5);
    for (const Vor::Math::vlVec3f& p : points)
    {
        EXPECT_NEAR(p[1], 5.0f, 1e-5);
        EXPECT_NEAR(p[2], 2.0f, 0.002f);
    }
    // A hidden instance is not entered; nor is a definition that turns toward the viewer.
    outerInstance->SetHidden(true);
    EXPECT_TRUE(Cut(Root()).empty());
    outerInstance->SetHidden(false);
    ASSERT_NE(inner->GetBehavior(), nullptr);
    inner->GetBehavior()->SetAlwaysFaceCamera(true);
    EXPECT_TRUE(Cut(Root()).empty());
}

TEST_F(SectionCutTest, PlanesNestedDeeperThanThirtyTwoAreLeftOutOfTheClip)
{
    // 33 components nested in one another, each with its own active plane: the outer 32 keep
    // z <= 2, 2.01, 2.02 ..., the innermost keeps x >= 5, which would cut the innermost square
    // away entirely.
    AddPlane(Root(), m_keepBelow, true);
    orlend::model::CComponent* parent = &Root();
    orlend::model::CComponentDefinition* inner = nullptr;
    for (int depth = 1; depth < 33; ++depth)
    {
        inner = Definition(orlend::model::kDefinitionComponent);
        AddPlane(*inner, depth < 32 ? CPlane3d(0, 0, -1, 2 + 0.01 * depth) : CPlane3d(1, 0, 0, -5),
                 true);
        parent->Add(inner->NewInstance());
        parent = inner;
    }
    AddCrossingFace(*inner);
    EXPECT_EQ(Cut(Root()).size(), 2u) << "the 33rd plane takes no part";
    // One level less and the innermost plane cuts the square away.
    orlend::model::CComponentDefinition* shallow = Definition(orlend::model::kDefinitionComponent);
    AddPlane(*shallow, CPlane3d(1, 0, 0, -5), true);
    AddCrossingFace(*shallow);
    EXPECT_TRUE(Cut(*shallow).empty());
}

TEST_F(SectionCutTest, ANodeThatCutsNothingGetsItsEmptyGeometryOnce)
{
    orlend::model::CSectionPlane* plane = AddPlane(Root(), m_keepBelow, true);
    AddFace({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    tg::SectionCutBuilder builder(&Options());
    vlSmartPointer<Vor::tarvio::SectionCut> node;
    node.adopt(builder.BuildCutNode(plane));
    EXPECT_EQ(node->getSectionPlane(), plane);
    EXPECT_FALSE(node->hasGeometry());
    // The bound: the component's box (the unit square at z = 1) flattened onto z = 2.
    const Vor::Math::vlAABox* bound = node->getBound();
    EXPECT_NEAR(bound->getMin()[2], 2.0f, 1e-6);
    EXPECT_NEAR(bound->getMax()[2], 2.0f, 1e-6);
    EXPECT_NEAR(bound->getMax()[0], 1.0f, 1e-6);

    builder.BuildCutGeometry(node.get());
    ASSERT_TRUE(node->hasGeometry());
    ASSERT_EQ(node->getChildCount(), 1u);
    auto* geometry = Vor::Sg::vlGeometry::dynamicCast(node->getChild(0));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->getGeometryAttrCount(), 0u);
    EXPECT_EQ(builder.GetPointList()->getCount(), 0u) << "a fill leaves its lists empty";

    // With a crossing face the lines are one attribute of segment pairs.
    AddCrossingFace(Root());
    vlSmartPointer<Vor::tarvio::SectionCut> crossing;
    crossing.adopt(builder.BuildCutNode(plane));
    builder.BuildCutGeometry(crossing.get());
    auto* lines = Vor::Sg::vlGeometry::dynamicCast(crossing->getChild(0));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->getGeometryAttrCount(), 1u);
    EXPECT_EQ(lines->getGeometryAttr(0)->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINES);
    EXPECT_EQ(lines->getGeometryAttr(0)->getPrimitiveCount(), 1u);
    EXPECT_EQ(VertexCountOf(lines), 2u);
}

TEST_F(SectionCutTest, TheModelGraphHangsClipCutAndSymbolsInTheComponentsNode)
{
    orlend::model::CSectionPlane* active = AddPlane(Root(), m_keepBelow, true);
    AddPlane(Root(), CPlane3d(1, 0, 0, -3), false);
    AddCrossingFace(Root());
    tg::ModelGraph graph;
    ASSERT_TRUE(graph.Attach(m_model.get()));
    vlSmartPointer<Vor::Sg::vlNode> held;
    held.adopt(graph.BuildComponentNode(&Root()));
    auto* node = Vor::Sg::vlGroup::dynamicCast(held.get());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getChildCount(), 3u);
    EXPECT_NE(Vor::tarvio::ClipPlane::dynamicCast(node->getChild(0)), nullptr);
    auto* cut = Vor::tarvio::SectionCut::dynamicCast(node->getChild(1));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getSectionPlane(), active);
    EXPECT_FALSE(cut->hasGeometry()) << "filled at its first drawing";
    // Both planes' symbols, outside the clip plane.
    auto* symbols = Vor::Sg::vlGroup::dynamicCast(node->getChild(2));
    ASSERT_NE(symbols, nullptr);
    ASSERT_EQ(symbols->getChildCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        auto* transform = Vor::Sg::vlTransform::dynamicCast(symbols->getChild(i));
        ASSERT_NE(transform, nullptr);
        auto* plane = Vor::tarvio::SectionPlane::dynamicCast(transform->getChild(0));
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getSectionPlaneProperty().active, i == 0 ? 1 : 0);
    }
}

} // namespace
} // namespace scenegraph_tests
