// Merging new geometry into a component: crossing edges, coincident vertices, vertices on
// edges, doubled edges and their flags, coplanar faces on top of each other, the hidden
// face warning and gluing, with a face search that records what it is handed.

#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/UndoRecording.h"
#include "operations/CMergeController.h"
#include "operations/IMergeFaceSearch.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CVector3d;

// Records the edges handed over and hands out the faces it was given, all at the first
// edge; glues to the face it was given.
class CRecordingFaceSearch : public IMergeFaceSearch
{
public:
    // Counts the searches started, which lets a test tell that a merge ran exactly one.
    void Begin(CComponent*, bool) override { ++m_searches; }
    void FindFacesFromEdge(CEdge* edge, bool dropUnnestedFaces,
                           std::vector<CFace*>& created) override
    {
        m_edges.push_back(edge);
        // Keeps only the value of the last call; it says nothing about earlier edges.
        m_dropUnnested = dropUnnestedFaces;
        created.insert(created.end(), m_toCreate.begin(), m_toCreate.end());
        // Emptied after the first edge, so that later edges, and later merges with the same
        // search, create no face again.
        m_toCreate.clear();
    }
    // Reports that nothing was nested, which keeps holes out of these tests.
    bool ResolveNesting(CFace*, IEntityIterator*) override { return false; }
    CFace* FindGluingFace(CComponent*, CComponentInstance*, const CEntitySet&) override
    {
        return m_glueFace;
    }

    int m_searches = 0;
    std::vector<CEdge*> m_edges;
    bool m_dropUnnested = false;
    std::vector<CFace*> m_toCreate;
    CFace* m_glueFace = nullptr;
};

// Registered for its whole lifetime and for one notification only, so OnNotification needn't look
// at the name it is given.
class WarningRecorder : public IObserver
{
public:
    WarningRecorder()
    {
        GetNotificationCenter().AddObserver(notifications::kWarnHiddenMerged, this);
    }
    ~WarningRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override
    {
        // The data arrives as two bytes behind an untyped pointer. They are copied into the list
        // at once, so the tests never depend on how long the sender keeps them.
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_warnings.push_back({bytes[0], bytes[1]});
    }
    std::vector<std::pair<uint8_t, uint8_t>> m_warnings;
};

class MergeControllerTest : public ::testing::Test
{
protected:
    // The search is registered globally. The constructor's body runs after the members are built
    // and the destructor's body before they are destroyed, so the registered pointer is valid for
    // the whole time it can be used.
    MergeControllerTest() { SetMergeFaceSearch(&m_search); }
    ~MergeControllerTest() override { SetMergeFaceSearch(nullptr); }

    CComponent& Root() { return *m_kernel.m_model->GetRootComponent(); }
    // An edge of new vertices in the root, listed as new when asked.
    CEdge* Edge(const CPoint3d& a, const CPoint3d& b, bool isNew)
    {
        auto* edge = new CEdge(new CVertex(a), new CVertex(b), false);
        Root().AddEntity(edge);
        if (isNew)
        {
            m_new.Insert(edge);
        }
        return edge;
    }
    // Adds the face and its edges to the root and takes them off the local topology. When the face
    // is new only the face goes into the new set, not its edges.
    CFace* Face(const std::vector<CPoint3d>& corners, const CVector3d& normal, bool isNew)
    {
        kerneltest::Topology topology;
        CFace* face = kerneltest::BuildPolygonFace(topology, corners, {}, normal);
        Root().AddEntity(face);
        for (CEdge* edge : topology.edges)
        {
            Root().AddEntity(edge);
        }
        if (isNew)
        {
            m_new.Insert(face);
        }
        topology.faces.clear();
        topology.edges.clear();
        return face;
    }
    bool Merge(bool intersect = true, bool glue = false)
    {
        // A fresh controller for each merge, working on the same set, so a second call sees what
        // the first one added. Note the order of the arguments below: glue comes first and
        // intersect third, the reverse of this helper.
        CMergeController controller(&Root(), m_new);
        return controller.Merge(glue, false, intersect, nullptr);
    }
    int32_t CountOfType(int32_t type)
    {
        int32_t count = 0;
        for (int32_t index = 0; index < Root().GetCount(); ++index)
        {
            CEntity* entity = Root().GetAt(index);
            // A place in the component may be empty, hence the null check. Only the root's own
            // entities are counted, not those inside instances.
            count += entity != nullptr && entity->GetEntityType() == type ? 1 : 0;
        }
        return count;
    }
    // Vertices aren't listed in the root themselves and are reached through the ends of its edges.
    // The tolerance of 1e-9 is far finer than the gaps the merge closes, so only a vertex at
    // practically the exact point is found. Null means there is none.
    CVertex* VertexAt(const CPoint3d& point)
    {
        for (int32_t index = 0; index < Root().GetCount(); ++index)
        {
            if (auto* edge = dynamic_cast<CEdge*>(Root().GetAt(index)))
            {
                for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
                {
                    if ((vertex->GetPosition() - point).Length() < 1e-9)
                    {
                        return vertex;
                    }
                }
            }
        }
        return nullptr;
    }

    // Declared first and so destroyed last: the root component that the tests fill belongs to the
    // model in here.
    componenttest::KernelServicesScope m_kernel;
    UndoRecordingSuspender m_suspender;
    CRecordingFaceSearch m_search;
    CEntitySet m_new;
};

// The edges cross at (5, 0, 0), where neither has a vertex. Each must be cut in two there, and all
// four pieces must share one vertex instead of having two at the same place.
TEST_F(MergeControllerTest, CrossingEdgesAreSplitAtOneSharedVertex)
{
    Edge({0, 0, 0}, {10, 0, 0}, false);
    Edge({5, -5, 0}, {5, 5, 0}, true);
    EXPECT_TRUE(Merge());
    EXPECT_EQ(CountOfType(etEdge), 4);
    CVertex* crossing = VertexAt({5, 0, 0});
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetEdgeCount(), 4);
    // The new pieces are new entities, and were handed to the face search.
    EXPECT_EQ(m_new.GetCount(), 3);
    EXPECT_EQ(m_search.m_searches, 1);
    EXPECT_FALSE(m_search.m_edges.empty());
    EXPECT_TRUE(m_search.m_dropUnnested);
}

TEST_F(MergeControllerTest, WithoutIntersectingCrossingEdgesStayCrossing)
{
    Edge({0, 0, 0}, {10, 0, 0}, false);
    Edge({5, -5, 0}, {5, 5, 0}, true);
    // With intersecting off and no ends that meet there is nothing to change, and the merge says
    // so by returning false.
    EXPECT_FALSE(Merge(false));
    EXPECT_EQ(CountOfType(etEdge), 2);
    EXPECT_EQ(VertexAt({5, 0, 0}), nullptr);
}

TEST_F(MergeControllerTest, TouchingEdgesGetNoNewVertexAndCoincidentEndsBecomeOne)
{
    CEdge* old = Edge({0, 0, 0}, {10, 0, 0}, false);
    // Starts 0.0005 beyond the end of the old edge. That is near enough for the two vertices to
    // become one, and it is the old edge's vertex that stays.
    CEdge* touching = Edge({10.0005, 0, 0}, {10, 5, 0}, true);
    EXPECT_TRUE(Merge());
    EXPECT_EQ(CountOfType(etEdge), 2);
    EXPECT_EQ(touching->GetStartVertex(), old->GetEndVertex());
    EXPECT_EQ(old->GetEndVertex()->GetEdgeCount(), 2);
}

TEST_F(MergeControllerTest, AnEdgeIsSplitAtANewVertexOnIt)
{
    CEdge* old = Edge({0, 0, 0}, {10, 0, 0}, false);
    CEdge* branch = Edge({3, 0.0004, 0}, {3, 5, 0}, true);
    // Intersecting is off here, so splitting an edge at a vertex that lies on it doesn't depend on
    // that option.
    EXPECT_TRUE(Merge(false));
    // The two halves of the old edge and the branch.
    EXPECT_EQ(CountOfType(etEdge), 3);
    CVertex* foot = branch->GetStartVertex();
    EXPECT_EQ(foot->GetEdgeCount(), 3);
    // The old edge object lives on as one of the halves, so pointers to it stay usable after the
    // split, though it now ends at the foot of the branch.
    EXPECT_TRUE(old->HasVertex(foot));
    // Within the tolerance of an end the edge is not split.
    Edge({10.0004, 0.0004, 0}, {10, -5, 0}, true);
    Merge(false);
    // Only the edge just added raises the count from three to four; a split at the near end would
    // have left a tiny fifth piece.
    EXPECT_EQ(CountOfType(etEdge), 4);
}

TEST_F(MergeControllerTest, ADoubledEdgeLeavesOneWithTheFlagsOfBoth)
{
    struct Flags
    {
        bool hidden;
        bool soft;
        bool smooth;
    };
    const struct
    {
        Flags old;
        Flags added;
        // A flag survives only if both edges had it. Hidden with visible leaves a visible edge,
        // and soft and smooth with plain leaves a plain one, whichever of the two was the old
        // edge.
        Flags survivor;
    } cases[] = {
        {{true, false, false}, {false, false, false}, {false, false, false}},
        {{true, false, false}, {true, false, false}, {true, false, false}},
        {{false, true, true}, {false, true, true}, {false, true, true}},
        {{false, true, true}, {false, false, false}, {false, false, false}},
        {{false, false, false}, {false, true, true}, {false, false, false}},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << each.old.hidden << each.old.soft << each.old.smooth << each.added.hidden
                     << each.added.soft << each.added.smooth);
        m_new.Clear();
        // Places each pair at a height of its own, as the root keeps the survivors of earlier
        // rows. One edge is left per row, so y goes 0, 10, 20 and so on, and no row touches
        // another.
        const double y = Root().GetCount() * 10.0;
        const auto make = [&](const Flags& flags, bool isNew)
        {
            CEdge* edge = Edge({0, y, 0}, {5, y, 0}, isNew);
            edge->SetHidden(flags.hidden);
            edge->SetFlagBit3(flags.soft);
            edge->SetSmooth(flags.smooth);
            return edge;
        };
        const int32_t before = CountOfType(etEdge);
        make(each.old, false);
        make(each.added, true);
        EXPECT_TRUE(Merge());
        // Two edges were added and one gave way. The check has to hold before the survivor is
        // read, as the vertex then has just this one edge to return.
        ASSERT_EQ(CountOfType(etEdge), before + 1);
        auto* survivor = dynamic_cast<CEdge*>(VertexAt({0, y, 0})->GetEdgeAt(0));
        ASSERT_NE(survivor, nullptr);
        EXPECT_EQ(survivor->HasHiddenFlag(), each.survivor.hidden);
        EXPECT_EQ(survivor->GetFlagBit3(), each.survivor.soft);
        EXPECT_EQ(survivor->HasSmoothFlag(), each.survivor.smooth);
    }
}

// The old face always points up and the new one points up or down. The mark depends on that: 3
// when both point the same way, 6 when they are opposed.
TEST_F(MergeControllerTest, CoplanarFacesOnTopOfEachOtherLeaveOneMarkedFace)
{
    const struct
    {
        CVector3d normal;
        int32_t mark;
    } cases[] = {{CVector3d(0, 0, 1), 3}, {CVector3d(0, 0, -1), 6}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.mark);
        m_new.Clear();
        // The first case leaves one face and four edges in the root, so the second square starts
        // at x = 50, clear of the first, which ends at x = 4.
        const double x = Root().GetCount() * 10.0;
        const std::vector<CPoint3d> square{{x, 0, 0}, {x + 4, 0, 0}, {x + 4, 4, 0}, {x, 4, 0}};
        const int32_t faces = CountOfType(etFace);
        const int32_t edges = CountOfType(etEdge);
        Face(square, CVector3d(0, 0, 1), false);
        CFace* added = Face(square, each.normal, true);
        EXPECT_TRUE(Merge());
        EXPECT_EQ(CountOfType(etFace), faces + 1);
        // The two squares bring eight edges in coincident pairs, and each pair comes down to one.
        EXPECT_EQ(CountOfType(etEdge), edges + 4);
        // The old face, a copy of the new one's boundary, gave way.
        ASSERT_TRUE(m_new.Contains(added));
        EXPECT_EQ(added->GetWorkField7(), each.mark);
    }
}

TEST_F(MergeControllerTest, HiddenNewFacesWarnOncePerMerge)
{
    WarningRecorder recorder;
    // The two loose edges are parallel and 2 apart, so they don't act on each other. With two
    // edges, the search is asked twice in a single merge.
    Edge({0, 0, 0}, {1, 0, 0}, true);
    Edge({0, 2, 0}, {1, 2, 0}, true);
    // Faces found far from the new edges; their edges are already in the component.
    const auto hiddenFace = [this]
    {
        kerneltest::Topology topology;
        CFace* face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(20, 21));
        face->SetHidden(true);
        for (CEdge* edge : topology.edges)
        {
            Root().AddEntity(edge);
        }
        topology.faces.clear();
        topology.edges.clear();
        return face;
    };
    m_search.m_toCreate = {hiddenFace(), hiddenFace()};
    EXPECT_TRUE(Merge());
    ASSERT_EQ(recorder.m_warnings.size(), 1u);
    // The warning's two bytes as they are sent when hidden faces but no other hidden geometry came
    // with the merge.
    EXPECT_EQ(recorder.m_warnings.front(), std::make_pair(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(CountOfType(etFace), 2);
    // Both loose edges were offered to the face search.
    EXPECT_EQ(m_search.m_edges.size(), 2u);

    // The search gave its faces away in the first merge and has none left, so this one changes
    // nothing and must not repeat the warning.
    EXPECT_FALSE(Merge());
    EXPECT_EQ(recorder.m_warnings.size(), 1u);
}

TEST_F(MergeControllerTest, AGluingInstanceIsGluedOnce)
{
    CFace* floor = Face(kerneltest::Square(0, 10), CVector3d(0, 0, 1), false);
    CComponentDefinition* chair = CComponentDefinition::Create(u"Chair", kDefinitionComponent);
    Root().GetDefinitionList()->AddDefinition(chair, false);
    // The definition asks for gluing through its behavior, and the merge is told to glue as well.
    // The search then supplies the floor as the face to glue to.
    chair->GetBehavior()->SetGlued(true);
    CComponentInstance* placed = chair->NewInstance();
    Root().AddEntity(placed);
    m_new.Insert(placed);
    m_search.m_glueFace = floor;

    EXPECT_TRUE(Merge(true, true));
    std::vector<CRelationship*> relationships;
    placed->GetRelationshipsTo(relationships);
    ASSERT_EQ(relationships.size(), 1u);
    // The floor is the driving side of the relationship and the instance the one that follows.
    EXPECT_EQ(relationships.front()->GetDriving(), floor);

    // The instance is still in the new set and the search still offers the floor, so only the
    // existing relationship keeps a second one from being made.
    EXPECT_FALSE(Merge(true, true));
    relationships.clear();
    placed->GetRelationshipsTo(relationships);
    EXPECT_EQ(relationships.size(), 1u);
}

} // namespace
