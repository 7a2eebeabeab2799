// Tests of PrepareGroupGeometry: the groups the frame would draw get the geometry the draw
// would make (the same triangles in the same order) and the edge groups whose lines the
// fancy edge shader keeps get their kept lines; what the frame would not draw is left alone.

#include "scenegraph/GeometryPreparation.h"

#include "appearance/CRenderingOptions.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "scenegraph/EdgeBuilder.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/KeptEdgeLines.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/ComponentNodes.h"

#include <functional>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;
using Vor::tarvio::FaceGroup;

// The frame flags of sorted transparency and of edge effects.
constexpr int32_t kSortedTransparency = 0x100;
constexpr int32_t kEdgeEffects = 0x80;

struct PreparationRow
{
    const char* name;
    std::function<void(CRenderingOptions&)> options;
    int32_t frameFlags;
    // Whether the shown and the hidden face group get their bulk geometry.
    bool shownFaces;
    bool hiddenFaces;
    bool keptEdges;
};

const PreparationRow kPreparations[] = {
    {"Plain", [](CRenderingOptions&) {}, 0, true, false, false},
    {"HiddenDrawn", [](CRenderingOptions& o) { o.SetDrawHidden(true); }, 0, true, true, false},
    {"NoFaces", [](CRenderingOptions& o) { o.SetRenderMode(0); }, 0, false, false, false},
    // Sorted transparency draws clustered geometry, not the bulk.
    {"SortedTransparency", [](CRenderingOptions& o) { o.SetTransparencySort(1); },
     kSortedTransparency, false, false, false},
    {"SortedFlagWithoutSort", [](CRenderingOptions& o) { o.SetTransparencySort(0); },
     kSortedTransparency, true, false, false},
    // Profiles through the fancy shader keep lines; depth cue draws edge by edge.
    {"Profiles", [](CRenderingOptions& o) { o.SetDrawSilhouettes(true); }, kEdgeEffects, true,
     false, true},
    {"ProfilesWithoutEffects", [](CRenderingOptions& o) { o.SetDrawSilhouettes(true); }, 0, true,
     false, false},
    {"DepthCue",
     [](CRenderingOptions& o)
     {
         o.SetDrawSilhouettes(true);
         o.SetDrawDepthQue(true);
     },
     kEdgeEffects, true, false, false},
};

class GroupPreparation : public BuilderTest, public ::testing::WithParamInterface<PreparationRow>
{
};

TEST_P(GroupPreparation, MakesWhatTheFrameDrawsAsTheDrawWould)
{
    const PreparationRow& row = GetParam();
    for (int x = 0; x < 3; ++x)
    {
        AddFace({{x * 1.0, 0, 0}, {x + 1.0, 0, 0}, {x + 1.0, 1, 0}, {x * 1.0, 1, 0}});
    }
    orlend::model::CFace* hidden = AddFace({{0, 3, 0}, {1, 3, 0}, {1, 4, 0}, {0, 4, 0}});
    hidden->SetHidden(true);
    vlSmartPointer<Vor::Sg::vlGroup> root = Vor::Sg::vlGroup::_instantiateRef();
    tarvio::graphics::FaceBuilder faces(&Root());
    for (orlend::model::CFace* face : m_topology.faces)
    {
        faces.AddFace(face);
    }
    vlSmartPointer<Vor::Sg::vlNode> faceRoot;
    faceRoot.adopt(faces.Build());
    tarvio::graphics::EdgeBuilder edges(&Root());
    for (orlend::model::CEdge* edge : m_topology.edges)
    {
        edges.AddEdge(edge);
    }
    vlSmartPointer<Vor::Sg::vlGroup> edgeRoot;
    edgeRoot.adopt(edges.Build());
    root->appendChild(faceRoot);
    // Placed twice, as a definition under two instances: visited once.
    root->appendChild(edgeRoot);
    root->appendChild(edgeRoot);

    CRenderingOptions options;
    row.options(options);
    tarvio::graphics::PrepareGroupGeometry(root.get(), &options, row.frameFlags);

    auto* faceGroups = Vor::Sg::vlGroup::dynamicCast(faceRoot.get());
    ASSERT_EQ(faceGroups->getChildCount(), 2u);
    for (uint32_t g = 0; g < 2; ++g)
    {
        FaceGroup* group = FaceGroup::dynamicCast(faceGroups->getChild(g));
        const bool isHidden = group->getFaceProperty().hidden != 0;
        EXPECT_EQ(group->hasBulkGeometry(), isHidden ? row.hiddenFaces : row.shownFaces)
            << (isHidden ? "hidden" : "shown");
        if (!group->hasBulkGeometry())
        {
            continue;
        }
        // The same geometry as the draw makes for a group of the same faces.
        vlSmartPointer<FaceGroup> alone = FaceGroup::_instantiateRef();
        alone->setParentComponent(group->getParentComponent());
        alone->setFaceProperty(group->getFaceProperty());
        alone->setFaceList(group->getFaceList());
        tarvio::graphics::BuildFaceGroupBulkGeometry(alone.get());
        for (const auto side : {Vor::tarvio::FACE_SIDE_FRONT, Vor::tarvio::FACE_SIDE_BACK})
        {
            Vor::Sg::vlGeometry* made = group->getBulkGeometry(side);
            Vor::Sg::vlGeometry* drawn = alone->getBulkGeometry(side);
            ASSERT_EQ(DrawnVertexCountOf(made), DrawnVertexCountOf(drawn));
            for (unsigned i = 0; i < DrawnVertexCountOf(drawn); ++i)
            {
                EXPECT_EQ(DrawnPositionOf(made, i), DrawnPositionOf(drawn, i)) << i;
                EXPECT_EQ(DrawnNormalOf(made, i), DrawnNormalOf(drawn, i)) << i;
            }
        }
    }
    ASSERT_GT(edgeRoot->getChildCount(), 0u);
    for (uint32_t g = 0; g < edgeRoot->getChildCount(); ++g)
    {
        auto* group = Vor::tarvio::EdgeGroup::dynamicCast(edgeRoot->getChild(g));
        ASSERT_NE(group, nullptr);
        const bool isHidden = group->getEdgeProperty().hidden != 0;
        EXPECT_EQ(group->getKept() != nullptr, row.keptEdges && !isHidden) << g;
        if (group->getKept() != nullptr)
        {
            // The draw takes the prepared lines and adds the buckets for its options.
            EXPECT_EQ(tarvio::graphics::KeptEdgeLines::Get(group, options), group->getKept());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, GroupPreparation, ::testing::ValuesIn(kPreparations),
                         [](const ::testing::TestParamInfo<PreparationRow>& row)
                         { return std::string(row.param.name); });

// Given the component nodes an update built, only they are walked: a definition they place
// that is not among them is not entered, as it was made ready when it was new.
TEST_F(BuilderTest, PreparingNewComponentNodesLeavesTheDefinitionsTheyPlaceAlone)
{
    AddFace({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    tarvio::graphics::FaceBuilder faces(&Root());
    faces.AddFace(m_topology.faces[0]);
    vlSmartPointer<Vor::Sg::vlNode> faceRoot;
    faceRoot.adopt(faces.Build());
    FaceGroup* group =
        FaceGroup::dynamicCast(Vor::Sg::vlGroup::dynamicCast(faceRoot.get())->getChild(0));
    ASSERT_NE(group, nullptr);
    vlSmartPointer<Vor::tarvio::ComponentDefinition> definition =
        Vor::tarvio::ComponentDefinition::_instantiateRef();
    definition->appendChild(faceRoot);
    vlSmartPointer<Vor::Sg::vlGroup> placing = Vor::Sg::vlGroup::_instantiateRef();
    placing->appendChild(definition.get());
    CRenderingOptions options;

    tarvio::graphics::PrepareGroupGeometry(std::vector<Vor::Sg::vlNode*>{placing.get()}, &options,
                                           0);
    EXPECT_FALSE(group->hasBulkGeometry());
    tarvio::graphics::PrepareGroupGeometry(
        std::vector<Vor::Sg::vlNode*>{placing.get(), definition.get()}, &options, 0);
    EXPECT_TRUE(group->hasBulkGeometry());
}

TEST_F(BuilderTest, PreparingNothingOrWithoutOptionsChangesNothing)
{
    tarvio::graphics::PrepareGroupGeometry(nullptr, nullptr, 0);
    AddFace({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    tarvio::graphics::FaceBuilder faces(&Root());
    faces.AddFace(m_topology.faces[0]);
    vlSmartPointer<Vor::Sg::vlNode> root;
    root.adopt(faces.Build());
    tarvio::graphics::PrepareGroupGeometry(root.get(), nullptr, 0);
    EXPECT_FALSE(FaceGroup::dynamicCast(Vor::Sg::vlGroup::dynamicCast(root.get())->getChild(0))
                     ->hasBulkGeometry());
}

} // namespace
} // namespace scenegraph_tests
