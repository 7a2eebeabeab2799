// Definition comparison reports and the coplanar-edge cleanup, on the kernel's cube and grid
// in a model whose root holds real layers and materials.

#include "appearance/CMaterial.h"
#include "components/FaceTextureMapping.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <set>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

// Base of both groups of tests: a model with undo recording suspended, and helpers that fill
// definitions with kernel topology. Geometry comparison is tested on this fixture directly, the
// coplanar cleanup on the derived one.
class GeometryCleanupTest : public ::testing::Test
{
protected:
    // The texture queries are global, so they are reset here; otherwise a fake mapping set by one
    // test would still answer in the next.
    void TearDown() override { SetFaceTextureQueries({}); }
    CComponent& Root() { return *m_model->GetRootComponent(); }
    // Relies on the root's layer manager being a CLayerManager, as the cast result is dereferenced
    // at once.
    CLayerManager& Layers() { return *dynamic_cast<CLayerManager*>(Root().GetLayerManager()); }
    // The definition joins the root's list but has no instance yet, which the test of placed and
    // unused definitions depends on.
    CComponentDefinition* Definition(const char16_t* name)
    {
        CComponentDefinition* definition = CComponentDefinition::Create(name, 0);
        Root().GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }
    // Puts the topology's faces and edges into the component, which holds them from now on.
    static std::vector<CFace*> Hold(kerneltest::Topology topology, CComponent& component)
    {
        for (CFace* face : topology.faces)
        {
            component.Add(face);
        }
        for (CEdge* edge : topology.edges)
        {
            component.Add(edge);
        }
        // Copied before the lists are cleared, so the caller still gets the faces. Clearing leaves
        // the local topology with no claim on entities that the component now holds.
        std::vector<CFace*> faces = topology.faces;
        topology.faces.clear();
        topology.edges.clear();
        return faces;
    }
    // Returns a snapshot: an edge erased later stays in the vector as a stale pointer, so the
    // tests call this again after each cleanup.
    static std::vector<CEdge*> Edges(CComponent& component)
    {
        std::vector<CEntity*> entities;
        component.CollectEntities(entities);
        std::vector<CEdge*> edges;
        for (CEntity* entity : entities)
        {
            if (entity->GetEntityType() == etEdge)
            {
                edges.push_back(static_cast<CEdge*>(entity));
            }
        }
        return edges;
    }
    CLayer* LayerOf(CDrawingElement* element) { return element->GetLayer(); }

    // Declared first, so recording is already suspended when the model is built and still is when
    // the model is destroyed.
    UndoRecordingSuspender m_suspender;
    KernelServicesScope m_services;
    // An alias for the model inside m_services, which must therefore be declared before it.
    std::unique_ptr<CTarvioModel>& m_model = m_services.m_model;
};

// The second argument of CompareGeometry turns on the marking: matched elements of the calling
// definition move to a layer named after it with "_same" added, unmatched ones to "_diff". With a
// full match the report stays empty.
TEST_F(GeometryCleanupTest, ACopyOfADefinitionMatchesEverywhere)
{
    CComponentDefinition* own = Definition(u"Box");
    CComponentDefinition* other = Definition(u"Other");
    Hold(kerneltest::BuildCube(), *own);
    Hold(kerneltest::BuildCube(), *other);
    EXPECT_TRUE(own->CompareGeometry(other, false, nullptr));
    orlend::utils::orlend_ustring report;
    EXPECT_TRUE(own->CompareGeometry(other, true, &report));
    EXPECT_TRUE(report.empty());
    CLayer* same = Layers().FindLayerByName(u"Box_same");
    ASSERT_NE(same, nullptr);
    std::vector<CEntity*> entities;
    own->CollectEntities(entities);
    for (CEntity* entity : entities)
    {
        EXPECT_EQ(static_cast<CDrawingElement*>(entity)->GetLayer(), same);
    }

    // An extra edge in the other definition is not looked for.
    other->Add(new CEdge(new CVertex(CPoint3d(5, 5, 5)), new CVertex(CPoint3d(6, 5, 5)), false));
    EXPECT_TRUE(own->CompareGeometry(other, false, nullptr));
}

TEST_F(GeometryCleanupTest, AMovedVertexIsReportedWithItsEdges)
{
    CComponentDefinition* own = Definition(u"Box");
    CComponentDefinition* other = Definition(u"Other");
    Hold(kerneltest::BuildCube(), *own);
    Hold(kerneltest::BuildCube(), *other);
    // A vertex shared by several edges can come up more than once. The new position is absolute,
    // not an offset, so a repeated visit could not move it further.
    for (CEdge* edge : Edges(*other))
    {
        for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            if (vertex->GetPosition() == CPoint3d(1, 1, 1))
            {
                vertex->SetPosition(CPoint3d(1.01, 1, 1));
            }
        }
    }
    // With marking off, a difference is still found, but the text passed in keeps its content and
    // no layer is created.
    orlend::utils::orlend_ustring untouched = u"kept";
    EXPECT_FALSE(own->CompareGeometry(other, false, &untouched));
    EXPECT_EQ(untouched, u"kept");
    EXPECT_EQ(Layers().FindLayerByName(u"Box_diff"), nullptr);

    orlend::utils::orlend_ustring report;
    EXPECT_FALSE(own->CompareGeometry(other, true, &report));
    // rfind with position 0 only tries the start of the text, so this checks a prefix. The element
    // lines between the prefix and the totals are not compared.
    EXPECT_EQ(report.rfind(u"The following elements in component 'Box' have no\n corresponding "
                           u"element in component 'Other'\n   C",
                           0),
              0u);
    // Three edges lose an end; the three faces at the corner differ along their other
    // edges, each examined once per edge.
    const std::u16string totals = u"    3 non-matching vertices\n"
                                  u"    6 non-matching faces (edges or loops)\n\n";
    // Each face at the moved corner has four edges, two of which end there and find no partner.
    // The other two each examine the face, so 3 faces times 2 edges gives 6.
    EXPECT_EQ(report.substr(report.size() - totals.size()), totals);
    CLayer* diff = Layers().FindLayerByName(u"Box_diff");
    ASSERT_NE(diff, nullptr);
    int onDiff = 0;
    // Counted in the calling definition, whose three edges at (1, 1, 1) have no partner, although
    // it was the other definition's vertex that moved.
    for (CEdge* edge : Edges(*own))
    {
        onDiff += edge->GetLayer() == diff ? 1 : 0;
    }
    EXPECT_EQ(onDiff, 3);

    // Without a text the layers still change and the answer is the same.
    EXPECT_FALSE(own->CompareGeometry(other, true, nullptr));
}

// The edges and vertices still match, but the face now lies the other way round. It is counted
// once for each of its four edges, so a single reversed face gives 4.
TEST_F(GeometryCleanupTest, AReversedFaceIsAFaceDifferenceForEachOfItsEdges)
{
    CComponentDefinition* own = Definition(u"Box");
    CComponentDefinition* other = Definition(u"Other");
    Hold(kerneltest::BuildCube(), *own);
    std::vector<CFace*> faces = Hold(kerneltest::BuildCube(), *other);
    faces.front()->Reverse();
    orlend::utils::orlend_ustring report;
    EXPECT_FALSE(own->CompareGeometry(other, true, &report));
    EXPECT_NE(report.find(u"    4 non-matching faces (edges or loops)\n"), std::u16string::npos);
}

// An offset of 0.0005 still matches and one of 0.002 does not. The layer change falls on the
// instance in the calling definition, not on the one that was moved.
TEST_F(GeometryCleanupTest, NestedInstancesMatchWithinTheTolerance)
{
    CComponentDefinition* part = Definition(u"Part");
    Hold(kerneltest::BuildCube(), *part);
    CComponentDefinition* own = Definition(u"Own");
    CComponentDefinition* other = Definition(u"Other");
    auto place = [&](CComponentDefinition* into, double x)
    {
        CComponentInstance* instance = part->NewInstance();
        instance->SetTransformation(CTransformation(CVector3d(x, 0, 0)));
        into->Add(instance);
        return instance;
    };
    CComponentInstance* nested = place(own, 3.0);
    CComponentInstance* near = place(other, 3.0005);
    EXPECT_TRUE(own->CompareGeometry(other, false, nullptr));
    near->SetTransformation(CTransformation(CVector3d(3.002, 0, 0)));
    orlend::utils::orlend_ustring report;
    EXPECT_FALSE(own->CompareGeometry(other, true, &report));
    EXPECT_NE(report.find(u"    1 non-matching instances/groups\n"), std::u16string::npos);
    EXPECT_EQ(nested->GetLayer(), Layers().FindLayerByName(u"Own_diff"));
}

// The texture coordinates of the fake mapping: u = x + the offset of the face at (1, 0, 0).
std::set<const CFace*> s_textured;
// The lambdas set in SetUp read these variables when they are called, so a test can change the
// mapping at any time without setting the queries again. Null means that no face is shifted.
const CFace* s_shifted = nullptr;
double s_shift = 0.0;

// Puts a grid of two by two unit squares in the root. The tests make the two lower faces differ in
// one respect and look at whether the edge between them, from (1, 0, 0) to (1, 1, 0), survives the
// cleanup.
class CoplanarCleanupTest : public GeometryCleanupTest
{
protected:
    void SetUp() override
    {
        GeometryCleanupTest::SetUp();
        // These variables outlive the fixture object, so values left by an earlier test have to go
        // first.
        s_textured.clear();
        s_shifted = nullptr;
        s_shift = 0.0;
        FaceTextureQueries queries;
        // With the set empty no face counts as textured, so tests that leave it alone compare
        // faces without texture coordinates.
        queries.hasTextureCoords = [](const CFace* face) { return s_textured.count(face) != 0; };
        queries.project = [](const CFace* face, int, const CPoint3d& point)
        {
            const double shift = face == s_shifted && point == CPoint3d(1, 0, 0) ? s_shift : 0.0;
            return CPoint3d(point.x + shift, point.y, 1.0);
        };
        SetFaceTextureQueries(queries);
        m_faces = Hold(kerneltest::BuildGrid(2), Root());
        for (CFace* face : m_faces)
        {
            CPoint3d centre = face->GetCachedBoundingBox().GetCenter();
            // The lower left square spans 0 to 1 in x and y, giving the centre (0.5, 0.5); its
            // right neighbour has (1.5, 0.5).
            if (centre == CPoint3d(0.5, 0.5, 0))
            {
                m_left = face;
            }
            if (centre == CPoint3d(1.5, 0.5, 0))
            {
                m_right = face;
            }
        }
        ASSERT_NE(m_left, nullptr);
        ASSERT_NE(m_right, nullptr);
    }
    void TearDown() override
    {
        // The cleanup may have merged faces: the root's entities are the live ones.
        std::vector<CEntity*> entities;
        Root().CollectEntities(entities);
        for (CEntity* entity : entities)
        {
            // Elements let go of their materials and layers before the materials are erased below,
            // so none still refers to an erased one.
            static_cast<CDrawingElement*>(entity)->SetMaterial(nullptr);
            static_cast<CDrawingElement*>(entity)->SetLayer(nullptr);
        }
        for (CMaterial* material : m_materials)
        {
            material->Erase();
        }
        GeometryCleanupTest::TearDown();
    }
    // Edges inside the grid's square (the grid's border may be healed into longer edges).
    static int InnerEdges(CComponent& component)
    {
        int inner = 0;
        for (CEdge* edge : Edges(component))
        {
            const CPoint3d a = edge->GetStartVertex()->GetPosition();
            const CPoint3d b = edge->GetEndVertex()->GetPosition();
            const double x = (a.x + b.x) / 2.0;
            const double y = (a.y + b.y) / 2.0;
            // Tests the midpoint: the edge from (1, 0) to (1, 1) has (1, 0.5) and counts, while a
            // border edge has a midpoint with x or y at 0 or 2 and does not. An untouched grid
            // gives 4.
            inner += x > 0.01 && x < 1.99 && y > 0.01 && y < 1.99 ? 1 : 0;
        }
        return inner;
    }
    // Whether the edge between the two lower faces is still there.
    bool SharedEdgeKept()
    {
        for (CEdge* edge : Edges(Root()))
        {
            const CPoint3d a = edge->GetStartVertex()->GetPosition();
            const CPoint3d b = edge->GetEndVertex()->GetPosition();
            // The edge may run either way, so both orders of its ends are accepted.
            if ((a == CPoint3d(1, 0, 0) && b == CPoint3d(1, 1, 0)) ||
                (b == CPoint3d(1, 0, 0) && a == CPoint3d(1, 1, 0)))
            {
                return true;
            }
        }
        return false;
    }
    // The material is also remembered in m_materials, so that TearDown can erase it.
    CMaterial* NewMaterial()
    {
        m_materials.push_back(new CMaterial);
        return m_materials.back();
    }

    // Filled in SetUp and not updated: after a cleanup it may name faces that were merged away.
    std::vector<CFace*> m_faces;
    std::vector<CMaterial*> m_materials;
    CFace* m_left = nullptr;
    CFace* m_right = nullptr;
};

TEST_F(CoplanarCleanupTest, EdgesBetweenAlikeFacesGo)
{
    Root().RemoveCoplanarEdges(false, false);
    EXPECT_FALSE(SharedEdgeKept());
    // The four inner edges of the grid are gone, its border stays.
    EXPECT_EQ(InnerEdges(Root()), 0);
    // At least 4 rather than an exact number, because the eight border edges may have been joined
    // into four long ones.
    EXPECT_GE(Edges(Root()).size(), 4u);
    EXPECT_TRUE(Root().GetWatchedEntities().empty());
}

// Without undo recording an erased edge is deleted at once: a merge erasing a later
// candidate must not leave the cleanup its freed address.
TEST_F(CoplanarCleanupTest, AnEdgeTheComponentErasesLeavesNoWatchedEntry)
{
    CEdge* edge = Edges(Root()).front();
    Root().GetWatchedEntities().push_back(edge);
    Root().EraseEntity(edge);
    // The entry is set to null, not removed, so the list keeps its length and the positions of
    // other entries while the cleanup walks it.
    ASSERT_EQ(Root().GetWatchedEntities().size(), 1u);
    EXPECT_EQ(Root().GetWatchedEntities().front(), nullptr);
    Root().GetWatchedEntities().clear();
}

TEST_F(CoplanarCleanupTest, DifferentFrontMaterialsKeepTheEdge)
{
    // Only the left face gets a material, so a material against none already counts as a
    // difference.
    m_left->SetMaterial(NewMaterial());
    Root().RemoveCoplanarEdges(false, false);
    EXPECT_TRUE(SharedEdgeKept());
}

TEST_F(CoplanarCleanupTest, AFaceOnAHiddenLayerKeepsItsEdges)
{
    CLayer* hidden = Layers().AddLayer(u"Hidden");
    hidden->SetHiddenFlag(true);
    m_right->SetLayer(hidden);
    Root().RemoveCoplanarEdges(false, false);
    EXPECT_TRUE(SharedEdgeKept());
}

TEST_F(CoplanarCleanupTest, TextureMappingsDecide)
{
    // The shift applies at (1, 0, 0), an end of the shared edge. There the left face has u = 1; a
    // shift of 0.01 gives the right face 1.01 and keeps the edge, 0.009 gives 1.009 and still
    // counts as the same mapping.
    const struct
    {
        bool leftTextured;
        bool rightTextured;
        double shift;
        bool kept;
    } cases[] = {
        {true, false, 0.0, true},   // only one face carries texture coordinates
        {true, true, 0.0, false},   // the same mapping
        {true, true, 0.01, true},   // exactly the tolerance apart at one vertex
        {true, true, 0.009, false}, // within it
    };
    for (const auto& c : cases)
    {
        s_textured.clear();
        if (c.leftTextured)
        {
            s_textured.insert(m_left);
        }
        if (c.rightTextured)
        {
            s_textured.insert(m_right);
        }
        s_shifted = m_right;
        s_shift = c.shift;
        // An edge is kept exactly when the mappings are not shared, hence the negation.
        EXPECT_EQ(!FacesShareTextureMapping(m_left, m_right), c.kept) << c.shift;
    }
    // The table only asked the comparison function; this runs the cleanup itself to show that it
    // obeys the answer.
    s_textured = {m_left, m_right};
    s_shift = 0.01;
    Root().RemoveCoplanarEdges(false, false);
    EXPECT_TRUE(SharedEdgeKept());
}

TEST_F(CoplanarCleanupTest, TheCleanupReachesPlacedDefinitions)
{
    CComponentDefinition* tile = Definition(u"Tile");
    Hold(kerneltest::BuildGrid(2), *tile);
    CComponentDefinition* unused = Definition(u"Unused");
    Hold(kerneltest::BuildGrid(2), *unused);
    CComponentInstance* placed = tile->NewInstance();
    Root().Add(placed);
    // The second flag carries the cleanup from the root into definitions that have an instance
    // placed: the tile loses its inner edges, the unused definition keeps all 4.
    Root().RemoveCoplanarEdges(false, true);
    EXPECT_EQ(InnerEdges(*tile), 0);
    EXPECT_EQ(InnerEdges(*unused), 4);
    // With the first flag set as well, a definition without any instance is cleaned too.
    Root().RemoveCoplanarEdges(true, true);
    EXPECT_EQ(InnerEdges(*unused), 0);
}

} // namespace
} // namespace componenttest
