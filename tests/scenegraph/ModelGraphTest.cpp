// The model graph: what the three recorders mark in each dirty state, what an update then
// rebuilds (one shared definition node re-hung under every instance, the root node replaced,
// a definition without instances dropped), section cuts, image definitions, the instance
// groups by property and the box outline of a definition.

#include "scenegraph/ModelGraph.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CSectionPlane.h"
#include "model/CLayer.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/ViewerAttributes.h"

#include <functional>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentInstance;
using orlend::model::CFace;
using tarvio::graphics::ModelGraph;
using Vor::Core::vlSmartPointer;

// Counts the nodes of the class at and below the node.
template <class Node>
int CountBelow(Vor::Sg::vlNode* node)
{
    // Counts by visiting, so a node shared by several parents is counted once for each path that
    // leads to it. A match does not end the descent, and a null node counts as 0, which lets
    // callers pass the result of a failed lookup.
    if (node == nullptr)
    {
        return 0;
    }
    int count = Node::dynamicCast(node) != nullptr ? 1 : 0;
    if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
    {
        for (uint32_t i = 0; i < group->getChildCount(); ++i)
        {
            count += CountBelow<Node>(group->getChild(i));
        }
    }
    return count;
}

// Every transform of the instances at and below the node.
void CollectTransforms(Vor::Sg::vlNode* node, std::vector<Vor::Sg::vlTransform*>& out)
{
    // The descent stops at the first transform on each path, so instances nested inside a placed
    // definition are not collected. The pointers are borrowed and stay valid only as long as the
    // graph keeps those nodes.
    if (auto* transform = Vor::Sg::vlTransform::dynamicCast(node))
    {
        out.push_back(transform);
        return;
    }
    if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
    {
        for (uint32_t i = 0; i < group->getChildCount(); ++i)
        {
            CollectTransforms(group->getChild(i), out);
        }
    }
}

// Looks up the node the graph holds for a component and gives null when there is none. The smart
// pointer returned holds the node itself, which is what lets a test examine an old node after the
// graph has dropped it.
vlSmartPointer<Vor::Sg::vlNode> Cached(const ModelGraph& graph,
                                       const orlend::model::CComponent* component)
{
    vlSmartPointer<Vor::Sg::vlNode> node;
    node.adopt(graph.FindNode(component));
    return node;
}

class ModelGraphTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        // Both node libraries are registered before Graph() creates the first graph, because the
        // nodes and the dynamicCast checks rely on the registered classes.
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
    }
    void TearDown() override
    {
        // The graph is attached to the model of the base fixture, so it has to go before the base
        // class tears that down.
        m_graph.reset();
        BuilderTest::TearDown();
    }

    CFace* Square(orlend::model::CComponent& component, double z = 0.0)
    {
        return AddFace(component, {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}});
    }
    // A definition holding one square, placed n times along x.
    CComponentDefinition* PlacedDefinition(int count, std::vector<CComponentInstance*>* placed,
                                           int32_t kind = orlend::model::kDefinitionComponent)
    {
        // The square goes into the definition and not into the instances, so one piece of geometry
        // is placed count times. Instance i sits at x = 2 * i, which leaves a gap of 1 between the
        // unit squares. The list of instances is optional.
        CComponentDefinition* definition = Definition(kind);
        Square(*definition);
        for (int i = 0; i < count; ++i)
        {
            CComponentInstance* instance = definition->NewInstance();
            instance->SetTransformation(CTransformation(CVector3d(2.0 * i, 0, 0)));
            Root().Add(instance);
            if (placed != nullptr)
            {
                placed->push_back(instance);
            }
        }
        return definition;
    }
    // Creates and attaches the graph at the first call, so a test can fill the model before that.
    // After m_graph.reset() the next call attaches a new graph, which starts with everything still
    // to build.
    ModelGraph& Graph()
    {
        if (m_graph == nullptr)
        {
            m_graph = std::make_unique<ModelGraph>();
            // EXPECT is used because ASSERT returns without a value and cannot stand in a function
            // that returns a reference.
            EXPECT_TRUE(m_graph->Attach(m_model.get()));
        }
        return *m_graph;
    }
    // Needs an Update first, since the model root has no child to return before it. The pointer is
    // borrowed and has to be fetched again after an update that replaces the root node.
    Vor::Sg::vlNode* RootNode() { return Graph().GetModelRoot()->getChild(0); }

    std::unique_ptr<ModelGraph> m_graph;
};

TEST_F(ModelGraphTest, EverythingIsBuiltFirstAndNothingIsRecordedMeanwhile)
{
    CFace* face = Square(Root());
    // A local graph is used because Graph() attaches at once, and this test also looks at the
    // state before that.
    ModelGraph graph;
    EXPECT_FALSE(graph.Attach(nullptr));
    EXPECT_EQ(graph.GetDirtyState(), ModelGraph::kRebuildAll);
    ASSERT_TRUE(graph.Attach(m_model.get()));
    // While a full rebuild is pending there is no point in noting single components, so both
    // recorders leave the state and the changed set as they are.
    graph.OnEntityChanged(face);
    graph.OnOperationEnd();
    EXPECT_EQ(graph.GetDirtyState(), ModelGraph::kRebuildAll);
    EXPECT_TRUE(graph.GetChangedSet().empty());
    EXPECT_TRUE(graph.Update());
    EXPECT_EQ(graph.GetDirtyState(), ModelGraph::kClean);
    ASSERT_EQ(graph.GetModelRoot()->getChildCount(), 1u);
    EXPECT_NE(Vor::tarvio::RootComponent::dynamicCast(graph.GetModelRoot()->getChild(0)), nullptr);
    EXPECT_EQ(CountBelow<Vor::tarvio::FaceGroup>(graph.GetModelRoot()), 1);
    // The list names the top of each newly built part and not every node below it, so building the
    // whole model gives one entry.
    EXPECT_EQ(graph.GetFreshNodes().size(), 1u) << "the root component's node";
    EXPECT_FALSE(graph.Update()) << "a clean graph does nothing";
    // The list belongs to the latest update: even one that finds nothing to do empties it.
    EXPECT_TRUE(graph.GetFreshNodes().empty());
}

TEST_F(ModelGraphTest, OnlyThisModelsComponentsAreMarked)
{
    CFace* face = Square(Root());
    // The graph must be clean first, because a pending full rebuild would swallow the marks this
    // test looks for.
    Graph().Update();
    orlend::model::CTarvioModel other;
    orlend::model::CComponentDefinition* foreign =
        orlend::model::CComponentDefinition::Create(u"Other", orlend::model::kDefinitionComponent);
    other.GetRootComponent()->GetDefinitionList()->AddDefinition(foreign, false);
    // The foreign definition belongs to the list of another model, so neither the entity recorder
    // nor the notification recorder may touch the state of this graph.
    Graph().OnEntityChanged(foreign);
    Graph().OnComponentNotification(orlend::model::kDefinitionRemoved, foreign);
    EXPECT_EQ(Graph().GetDirtyState(), ModelGraph::kClean);
    Graph().OnEntityChanged(nullptr);
    Graph().OnEntityChanged(face);
    EXPECT_EQ(Graph().GetDirtyState(), ModelGraph::kSomeChanged);
    // The changed set holds components and not entities: a changed face is recorded as the
    // component that contains it, here the root.
    EXPECT_EQ(Graph().GetChangedSet().count(&Root()), 1u);
    // Only a definition's removal from the list is recorded as such.
    Graph().OnComponentNotification(orlend::model::kDefinitionChanged, Definition(0));
    EXPECT_TRUE(Graph().GetRemovedSet().empty());
}

TEST_F(ModelGraphTest, AFaceEditInASharedDefinitionRebuildsOneNodeUnderAllTenInstances)
{
    std::vector<CComponentInstance*> placed;
    CComponentDefinition* definition = PlacedDefinition(10, &placed);
    Graph().Update();
    std::vector<Vor::Sg::vlTransform*> transforms;
    CollectTransforms(RootNode(), transforms);
    ASSERT_EQ(transforms.size(), 10u);
    vlSmartPointer<Vor::Sg::vlNode> old = Cached(Graph(), definition);
    ASSERT_FALSE(old.isNull());
    // The parent count is the number of transforms that hold this same node. Separate copies would
    // each have a single parent.
    EXPECT_EQ(old->getParentCount(), 10u) << "one node shared by the ten instances";
    // Held by a smart pointer so that the address stays taken: if the root were rebuilt, the new
    // node could not reuse it and pass the comparison below.
    const vlSmartPointer<Vor::Sg::vlNode> rootBefore = RootNode();
    const uint64_t built = Graph().GetBuiltNodeCount();

    CFace* face = nullptr;
    // PlacedDefinition does not return the face it adds, so it is searched for among the entities
    // of the definition.
    for (int32_t i = 0; i < definition->GetCount() && face == nullptr; ++i)
    {
        face = dynamic_cast<CFace*>(definition->GetAt(i));
    }
    ASSERT_NE(face, nullptr);
    Graph().OnEntityChanged(face);
    EXPECT_EQ(Graph().GetChangedSet().count(definition), 1u);
    EXPECT_TRUE(Graph().Update());

    // The counter runs on over the whole life of the graph, so the test compares it with the value
    // taken before. An increase of 1 for ten instances shows that the work does not grow with the
    // number of placements.
    EXPECT_EQ(Graph().GetBuiltNodeCount(), built + 1) << "only the definition is rebuilt";
    vlSmartPointer<Vor::Sg::vlNode> rebuilt = Cached(Graph(), definition);
    ASSERT_FALSE(rebuilt.isNull());
    ASSERT_EQ(Graph().GetFreshNodes().size(), 1u) << "the part of the graph to make ready";
    EXPECT_EQ(Graph().GetFreshNodes()[0].get(), rebuilt.get());
    EXPECT_NE(rebuilt.get(), old.get());
    EXPECT_EQ(old->getParentCount(), 0u);
    EXPECT_EQ(RootNode(), rootBefore.get()) << "the parents are kept, not rebuilt";
    // These transforms were collected before the update and are still in use, as the unchanged
    // root node shows. Each must have swapped its one child for the new node, with neither the old
    // node left nor a second one added.
    for (Vor::Sg::vlTransform* transform : transforms)
    {
        ASSERT_EQ(transform->getChildCount(), 1u);
        EXPECT_EQ(transform->getChild(0), rebuilt.get());
    }
}

TEST_F(ModelGraphTest, ARootFaceEditReplacesTheRootNode)
{
    CFace* face = Square(Root());
    PlacedDefinition(2, nullptr);
    Graph().Update();
    const vlSmartPointer<Vor::Sg::vlNode> old = RootNode();
    Graph().OnEntityChanged(face);
    Graph().Update();
    // The root component has no instances whose transforms could be re-hung, so its node is
    // swapped directly below the model root. A count of 1 rules out that the new node was merely
    // added beside the old one.
    ASSERT_EQ(Graph().GetModelRoot()->getChildCount(), 1u);
    EXPECT_NE(RootNode(), old.get());
    EXPECT_EQ(RootNode(), Cached(Graph(), &Root()).get());
    EXPECT_EQ(old->getParentCount(), 0u);
}

TEST_F(ModelGraphTest, ErasingTheLastInstanceDropsTheDefinitionNode)
{
    std::vector<CComponentInstance*> placed;
    CComponentDefinition* definition = PlacedDefinition(1, &placed);
    Graph().Update();
    const vlSmartPointer<Vor::Sg::vlNode> old = Cached(Graph(), definition);
    ASSERT_FALSE(old.isNull());
    Root().EraseEntity(placed[0]);
    ASSERT_EQ(definition->GetInstanceCount(), 0);
    // The change is reported for the definition itself. The update then finds it without instances
    // and, where it would otherwise rebuild, takes the node out of the cache and away from its
    // parents.
    Graph().OnEntityChanged(definition);
    Graph().Update();
    EXPECT_TRUE(Cached(Graph(), definition).isNull());
    EXPECT_EQ(old->getParentCount(), 0u);
}

TEST_F(ModelGraphTest, ARemovedDefinitionLeavesItsParents)
{
    CComponentDefinition* definition = PlacedDefinition(3, nullptr);
    Graph().Update();
    const vlSmartPointer<Vor::Sg::vlNode> old = Cached(Graph(), definition);
    // The test sends just the notification and leaves the three instances in the model, so taking
    // the node away from its parents is entirely the work of the update.
    Graph().OnComponentNotification(orlend::model::kDefinitionRemoved, definition);
    // A change of a removed definition is not rebuilt.
    Graph().OnEntityChanged(definition);
    // Removal outweighs change: the definition was reported as both, and the unchanged counter
    // shows that no node was built for it just to be thrown away.
    const uint64_t built = Graph().GetBuiltNodeCount();
    Graph().Update();
    EXPECT_EQ(Graph().GetBuiltNodeCount(), built);
    EXPECT_TRUE(Cached(Graph(), definition).isNull());
    EXPECT_EQ(old->getParentCount(), 0u);
}

TEST_F(ModelGraphTest, WithSectionCutsShownAnOperationEndMarksEveryActivePlane)
{
    CComponentDefinition* cut = PlacedDefinition(1, nullptr);
    CComponentDefinition* plain = PlacedDefinition(1, nullptr);
    auto* plane = new orlend::model::CSectionPlane;
    // The four numbers are the coefficients of z - 0.5 = 0, so the plane lies at height 0.5. The
    // square of the definition is at z = 0, where the expression gives -0.5.
    plane->StorePlane(orlend::geometry::CPlane3d(0, 0, 1, -0.5));
    cut->Add(plane);
    cut->SetActiveSectionPlane(plane);
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    ASSERT_NE(options, nullptr);

    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "cuts shown" : "cuts hidden");
        options->SetDisplaySectionCuts(shown);
        // Each round starts with a new graph, so marks from the round before cannot leak into this
        // one. The Update that follows is needed because an operation end records nothing while a
        // full rebuild is pending.
        m_graph.reset();
        Graph().Update();
        Graph().OnOperationEnd();
        EXPECT_EQ(Graph().GetDirtyState(), ModelGraph::kSomeChanged);
        EXPECT_EQ(Graph().GetChangedSet().count(&Root()), 1u) << "the active component";
        // The definition with an active plane is marked only while cuts are shown. The definition
        // without a plane stays unmarked in both rounds, so its node is not rebuilt for nothing at
        // every operation end.
        EXPECT_EQ(Graph().GetChangedSet().count(cut), shown ? 1u : 0u);
        EXPECT_EQ(Graph().GetChangedSet().count(plain), 0u);
    }
    // The definition's geometry hangs below a clip plane of the plane's equation.
    vlSmartPointer<Vor::Sg::vlNode> node = Cached(Graph(), cut);
    // The loop ended with cuts shown, and that round's graph was updated under this setting, so
    // the cached node is the one built with the cut.
    ASSERT_EQ(CountBelow<Vor::tarvio::ClipPlane>(node), 1);
    auto* clip =
        Vor::tarvio::ClipPlane::dynamicCast(Vor::Sg::vlGroup::dynamicCast(node)->getChild(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->getPlane()[2], 1.0f);
    EXPECT_FLOAT_EQ(clip->getPlane()[3], -0.5f);
    // Counting below the clip plane, and not below the whole definition node, proves that the
    // faces hang under it and are therefore cut by it.
    EXPECT_EQ(CountBelow<Vor::tarvio::FaceGroup>(clip), 1);
    EXPECT_EQ(CountBelow<Vor::tarvio::ClipPlane>(Cached(Graph(), plain)), 0);
}

TEST_F(ModelGraphTest, AnImageDefinitionHasNoEdgeGeometry)
{
    CComponentDefinition* image = PlacedDefinition(1, nullptr, orlend::model::kDefinitionImage);
    CComponentDefinition* part = PlacedDefinition(1, nullptr);
    Graph().Update();
    // Both definitions hold the same square, so the kind of the definition alone decides whether
    // its edges are built. The faces are built for both.
    EXPECT_EQ(CountBelow<Vor::tarvio::EdgeGroup>(Cached(Graph(), image)), 0);
    EXPECT_EQ(CountBelow<Vor::tarvio::EdgeGroup>(Cached(Graph(), part)), 1);
    EXPECT_EQ(CountBelow<Vor::tarvio::FaceGroup>(Cached(Graph(), image)), 1);
}

TEST_F(ModelGraphTest, ADefinitionNodeCarriesItsBoxOutlineAndTheSharedAxes)
{
    CComponentDefinition* first = PlacedDefinition(1, nullptr);
    CComponentDefinition* second = PlacedDefinition(1, nullptr);
    Graph().Update();
    // The smart pointer from Cached ends with this statement, but the raw pointer stays valid
    // because the graph still holds the node.
    auto* a = Vor::tarvio::ComponentDefinition::dynamicCast(Cached(Graph(), first).get());
    auto* b = Vor::tarvio::ComponentDefinition::dynamicCast(Cached(Graph(), second).get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getDefinition(), first);
    EXPECT_NE(a->getComponentBounds(), nullptr);
    ASSERT_NE(a->getComponentAxes(), nullptr);
    // Two definitions are needed here: the equal pointers show that the axes are one object used
    // by both, and not a copy in each node.
    EXPECT_EQ(a->getComponentAxes(), b->getComponentAxes());
}

TEST_F(ModelGraphTest, TheBoxOutlineJoinsTheEightCornersByTwelveEdges)
{
    orlend::geometry::CBoundingBox3d box;
    box.Add(CPoint3d(-1, -2, -3));
    box.Add(CPoint3d(4, 5, 6));
    vlSmartPointer<Vor::Sg::vlGeometry> outline;
    outline.adopt(tarvio::graphics::MakeBoxOutlineGeometry(box));
    ASSERT_EQ(VertexCountOf(outline), 8u);
    // The index of a corner encodes its position: bit 0 picks the larger x, bit 1 the larger y and
    // bit 2 the larger z. Corner 5 has bits 0 and 2 set, so it lies at (4, -2, 6).
    for (unsigned i = 0; i < 8; ++i)
    {
        const Vor::Math::vlVec3f p = PositionOf(outline, i);
        EXPECT_FLOAT_EQ(p[0], (i & 1) != 0 ? 4.0f : -1.0f) << i;
        EXPECT_FLOAT_EQ(p[1], (i & 2) != 0 ? 5.0f : -2.0f) << i;
        EXPECT_FLOAT_EQ(p[2], (i & 4) != 0 ? 6.0f : -3.0f) << i;
    }
    Vor::Attrs::vlGeometryAttr1_5* attr = outline->getGeometryAttr(0);
    EXPECT_EQ(attr->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINES);
    EXPECT_EQ(attr->getPrimitiveCount(), 12u);
    ASSERT_NE(attr->getIndexArray(), nullptr);
    // Every pair differs in exactly one coordinate bit: the twelve edges of the box.
    std::set<std::pair<unsigned, unsigned>> edges;
    // Twelve separate lines take 24 indices, two for each line, so the loop steps by 2.
    for (unsigned i = 0; i < 24; i += 2)
    {
        const unsigned a = attr->getIndexArray()->getIndex(i);
        const unsigned b = attr->getIndexArray()->getIndex(i + 1);
        // An edge of a box changes one coordinate, so the two corner indices differ in a single
        // bit. Corners 1 and 3 give 1 ^ 3 = 2, an edge along y, while corners 0 and 3 would give
        // 3, a diagonal.
        const unsigned differ = a ^ b;
        EXPECT_TRUE(differ == 1 || differ == 2 || differ == 4) << a << "-" << b;
        // The smaller index goes first, so an edge listed again in the other direction would not
        // count as new. Eight corners with three neighbours each make 8 * 3 / 2 = 12 edges, so
        // twelve distinct pairs are the complete box.
        edges.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(edges.size(), 12u);
    const Vor::Math::vlAABox* bound = outline->getBound();
    ASSERT_NE(bound, nullptr);
    EXPECT_FLOAT_EQ(bound->getMin()[0], -1.0f);
    EXPECT_FLOAT_EQ(bound->getMax()[2], 6.0f);
}

// Instance groups: two instances of one definition, the second changed by the row.
struct InstanceRow
{
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // but no spaces.
    const char* name;
    // Applied to the second instance before the graph is first built, so the rows test how
    // instances are grouped and not how a later change regroups them.
    std::function<void(CComponentInstance*, orlend::model::CTarvioModel*)> change;
    uint32_t groups;
};

// Each row changes one property, so a failure points at that property. The last two rows both
// replace the transformation: a scaling by -1 along x turns the handedness round and needs a group
// of its own, while a plain move does not.
const InstanceRow kInstanceRows[] = {
    {"Alike", [](CComponentInstance*, orlend::model::CTarvioModel*) {}, 1},
    {"OtherMaterial",
     [](CComponentInstance* instance, orlend::model::CTarvioModel*)
     { instance->SetMaterialByColor(orlend::utils::CColor(255, 0, 0, 255), false); },
     2},
    {"Hidden",
     [](CComponentInstance* instance, orlend::model::CTarvioModel*) { instance->SetHidden(true); },
     2},
    {"Locked",
     [](CComponentInstance* instance, orlend::model::CTarvioModel*) { instance->SetLocked(true); },
     2},
    {"Mirrored",
     [](CComponentInstance* instance, orlend::model::CTarvioModel*)
     { instance->SetTransformation(CTransformation::Scaling(-1, 1, 1)); },
     2},
    {"MovedOnly",
     [](CComponentInstance* instance, orlend::model::CTarvioModel*)
     { instance->SetTransformation(CTransformation(CVector3d(5, 5, 5))); },
     1},
};

// ModelGraphTest already derives from the GoogleTest base class, so just the parameter interface
// is added. TestWithParam would bring in that base a second time.
class InstanceGrouping : public ModelGraphTest, public ::testing::WithParamInterface<InstanceRow>
{
};

TEST_P(InstanceGrouping, InstancesShareAGroupExactlyWhenTheirPropertiesMatch)
{
    std::vector<CComponentInstance*> placed;
    PlacedDefinition(2, &placed);
    GetParam().change(placed[1], m_model.get());
    Graph().Update();
    EXPECT_EQ(static_cast<uint32_t>(CountBelow<Vor::tarvio::ComponentInstanceGroup>(RootNode())),
              GetParam().groups);
    std::vector<Vor::Sg::vlTransform*> transforms;
    // Grouping must not lose an instance: both transforms are there whether they hang under one
    // group or under two.
    CollectTransforms(RootNode(), transforms);
    EXPECT_EQ(transforms.size(), 2u);
    const Vor::tarvio::ComponentInstanceProperty first =
        tarvio::graphics::MakeComponentInstanceProperty(placed[0]);
    const Vor::tarvio::ComponentInstanceProperty second =
        tarvio::graphics::MakeComponentInstanceProperty(placed[1]);
    Vor::tarvio::CompareComponentInstanceProperty less;
    // The comparison is an ordering, so two properties match when neither comes before the other.
    // It has to agree with the number of groups in each row, which ties the comparison to what the
    // graph really builds.
    EXPECT_EQ(less(first, second) || less(second, first), GetParam().groups == 2);
}

// Takes the name of the row in place of a running number, so a failure shows at once which
// property is concerned. The names have to differ from each other.
INSTANTIATE_TEST_SUITE_P(Rows, InstanceGrouping, ::testing::ValuesIn(kInstanceRows),
                         [](const ::testing::TestParamInfo<InstanceRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
