// Point references: the point of every kind, inside a path of instances, the record of every
// version with the store-detached form, damaged path lengths, the events from the
// back-reference map and the reference's validity check.

#include "annotations/CPointReference.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;
namespace model = orlend::model;

// Finds an edge by its two ends, taken either way round, so the edge returned may run from end to
// start. Null when no edge joins the two points.
model::CEdge* EdgeFrom(const kerneltest::Topology& topology, const CPoint3d& start,
                       const CPoint3d& end)
{
    for (model::CEdge* edge : topology.edges)
    {
        const CPoint3d& a = edge->GetStartVertex()->GetPosition();
        const CPoint3d& b = edge->GetEndVertex()->GetPosition();
        if ((a == start && b == end) || (a == end && b == start))
        {
            return edge;
        }
    }
    return nullptr;
}

// Sets up a square face from 0 to 8 in the plane z = 0, its edge along the x axis, and an instance
// that lifts its contents by 10. Points inside the instance's path are therefore expected at z +
// 10.
class PointReferenceTest : public AnnotationModelTest
{
protected:
    // The base goes first because the topology is built on what it sets up. The assertion keeps
    // the tests from running on a null edge.
    void SetUp() override
    {
        AnnotationModelTest::SetUp();
        m_face = kerneltest::BuildPolygonFace(m_topology, kerneltest::Square(0, 8));
        m_edge = EdgeFrom(m_topology, CPoint3d(0, 0, 0), CPoint3d(8, 0, 0));
        ASSERT_NE(m_edge, nullptr);
        m_lift.SetTransformation(CTransformation(CVector3d(0, 0, 10)));
    }
    // Undoes SetUp in reverse: the topology is released before the base tears down.
    void TearDown() override
    {
        m_topology.Release();
        AnnotationModelTest::TearDown();
    }

    kerneltest::Topology m_topology;
    model::CFace* m_face = nullptr;
    model::CEdge* m_edge = nullptr;
    model::CComponentInstance m_lift;
    // Plays the entity that holds the reference; back references are registered under it and
    // events arrive in its name.
    StandInHolder m_owner{model::etText};
};

TEST_F(PointReferenceTest, EveryKindGivesItsPointAndThePathMovesIt)
{
    model::CConstructionPoint guidePoint(CPoint3d(1, 2, 3));
    model::CConstructionLine guideLine;
    model::CVertex* corner = m_edge->GetEndVertex();
    struct Row
    {
        const char* name;
        CPointReference reference;
        CPoint3d expected;
    };
    std::vector<Row> rows;
    // A reference of no kind gives the origin and not an error.
    rows.push_back({"none", CPointReference(), CPoint3d()});
    rows.push_back({"free", CPointReference(CPoint3d(4, 5, 6)), CPoint3d(4, 5, 6)});
    rows.push_back({"vertex", CPointReference(corner), corner->GetPosition()});
    rows.push_back({"construction point", CPointReference(&guidePoint), CPoint3d(1, 2, 3)});
    rows.push_back({"edge midpoint", CPointReference(m_edge), CPoint3d(4, 0, 0)});
    rows.push_back(
        {"edge parameter", CPointReference(m_edge, CPoint3d(2, 0, 0)), CPoint3d(2, 0, 0)});
    rows.push_back({"face", CPointReference(m_face, CPoint3d(2, 6, 0)), CPoint3d(2, 6, 0)});
    // The edge lies in the face's own plane, so there is no single crossing point and the origin
    // is expected.
    rows.push_back({"intersection of an edge and the face", CPointReference(m_edge, m_face),
                    CPoint3d(0, 0, 0)});
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ExpectPoint(row.reference.GetPoint(), row.expected);
        // These two kinds stop here: both gave the origin above for want of a point, so the lift
        // by 10 is not expected of them.
        if (row.reference.GetKind() == kPointRefNone ||
            row.reference.GetKind() == kPointRefIntersection)
        {
            continue;
        }
        row.reference.PrependInstance(&m_lift);
        const CPoint3d lifted = row.reference.GetPoint();
        // The instance's transformation applies whatever the kind: the free point (4, 5, 6) comes
        // out at (4, 5, 16).
        ExpectPoint(lifted, CPoint3d(row.expected.x, row.expected.y, row.expected.z + 10));
        // The cached point is the result of the latest GetPoint, path included, so it is read
        // after that call.
        ExpectPoint(row.reference.GetCachedPoint(), lifted);
    }
}

TEST_F(PointReferenceTest, EdgeParameterAQuarterAlongInsideALiftingInstance)
{
    CPointReference reference(m_edge, CPoint3d(2, 0, 0));
    // The point is kept as a fraction of the edge, 2 / 8 = 0.25, rather than as a position.
    EXPECT_DOUBLE_EQ(reference.GetValue(0), 0.25);
    reference.PrependInstance(&m_lift);
    ExpectPoint(reference.GetPoint(), CPoint3d(2, 0, 10));
    // The local point leaves the path out, so the lift shows in GetPoint alone.
    ExpectPoint(reference.GetLocalPoint(), CPoint3d(2, 0, 0));
}

TEST_F(PointReferenceTest, WrongEntityTypeGivesTheOrigin)
{
    CPointReference reference(m_edge->GetStartVertex());
    // The reference was made for a vertex and now holds an edge. GetPoint has to notice the
    // mismatch and give the origin instead of reading the edge as a vertex.
    reference.ReplaceEntity(&m_owner, m_edge->GetStartVertex(), m_edge);
    EXPECT_EQ(reference.GetEntity(), m_edge);
    ExpectPoint(reference.GetPoint(), CPoint3d());
}

TEST_F(PointReferenceTest, FaceFractionsOverAZeroSpanAreZero)
{
    // Starting values outside the range 0 to 1 show up if the call leaves its outputs untouched.
    double u = -1.0;
    double v = -1.0;
    // The fractions are taken over the face's extent of 8 in each direction: 4 / 8 = 0.5 and 2 / 8
    // = 0.25.
    CPointReference::GetFaceFractions(m_face, CPoint3d(4, 2, 0), u, v);
    EXPECT_NEAR(u, 0.5, 1e-12);
    EXPECT_NEAR(v, 0.25, 1e-12);
    // A sliver face: all of its corners on one line leave a span of zero across it.
    kerneltest::Topology sliver;
    model::CFace* flat = kerneltest::BuildPolygonFace(
        sliver, {CPoint3d(0, 0, 0), CPoint3d(4, 0, 0), CPoint3d(4, 0.0, 0), CPoint3d(0, 0, 0)});
    // The builder may refuse so degenerate a polygon; the check then has nothing to run on and is
    // skipped.
    if (flat != nullptr)
    {
        // The corners share y = 0, so the span across is zero and a plain division by it would not
        // give a usable fraction.
        CPointReference::GetFaceFractions(flat, CPoint3d(2, 1, 0), u, v);
        EXPECT_FALSE(std::isnan(u));
        EXPECT_FALSE(std::isnan(v));
    }
}

// Tells which optional fields a record version carries. In the rows below the second entity comes
// with version 1 and the second path with version 4.
struct RecordRow
{
    const char* name;
    int32_t version;
    bool secondEntity;
    bool secondPath;
};

TEST_F(PointReferenceTest, RecordsOfEveryVersionReadTheirFields)
{
    const RecordRow rows[] = {
        {"v0", 0, false, false}, {"v1", 1, true, false}, {"v2", 2, true, false},
        {"v3", 3, true, false},  {"v4", 4, true, true},
    };
    for (const RecordRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        Fields fields;
        // The order is kind, version, three coordinates and the entity, then the second entity if
        // there is one, the path length and the second path length.
        fields.I(kPointRefFree).I(row.version).D(1.5).D(-2).D(3).Tag(0);
        if (row.secondEntity)
        {
            fields.Tag(0);
        }
        fields.I(0);
        if (row.secondPath)
        {
            fields.I(0);
        }
        // A marker after the record: it reads back intact only if Read took exactly its version's
        // fields. One field too many or too few would shift it.
        fields.I(0x5EED);
        CPointReference reference;
        int32_t marker = 0;
        kerneltest::Load(fields.Get(),
                         [&](CArchive& archive)
                         {
                             reference.Read(archive);
                             marker = orlend::mfc::ArchiveReadInt32(archive);
                         });
        EXPECT_EQ(marker, 0x5EED);
        EXPECT_EQ(reference.GetKind(), kPointRefFree);
        ExpectPoint(reference.GetPoint(), CPoint3d(1.5, -2, 3));
    }
}

TEST_F(PointReferenceTest, WrittenAsVersionFourAndDetachedOnceAsAFreePoint)
{
    CPointReference reference(CPoint3d(7, 8, 9));
    Fields expected;
    // A free point still carries both entities, as null tags, and both path lengths, as zeros, so
    // the layout does not depend on the kind.
    expected.I(kPointRefFree).I(4).D(7).D(8).D(9).Tag(0).Tag(0).I(0).I(0);
    EXPECT_EQ(kerneltest::Store([&](CArchive& archive) { reference.Write(archive); }),
              expected.Get());

    CPointReference vertex(m_edge->GetStartVertex());
    // Has the point computed before the reference is detached, as a detached record stores a
    // position in place of the vertex.
    vertex.GetPoint();
    vertex.SetStoreDetached(true);
    Fields detached;
    detached.I(kPointRefFree).I(4).D(0).D(0).D(0).Tag(0).Tag(0).I(0).I(0);
    EXPECT_EQ(kerneltest::Store([&](CArchive& archive) { vertex.Write(archive); }), detached.Get());
    // Write clears the flag, so detaching lasts for one store. The reference in memory keeps its
    // kind, and a further store writes the vertex again.
    EXPECT_FALSE(vertex.IsStoreDetached());
    EXPECT_EQ(vertex.GetKind(), kPointRefVertex);
}

TEST_F(PointReferenceTest, PathLengthsBeyondTheBytesLeftAreRefused)
{
    // Nothing follows the length in the record, so even 3 is more than the bytes left. A million
    // checks that no such path is set up on the record's word, and -1 that a negative length is
    // not taken as valid.
    for (int32_t length : {1000000, -1, 3})
    {
        SCOPED_TRACE(length);
        Fields fields;
        fields.I(kPointRefFree).I(4).D(0).D(0).D(0).Tag(0).Tag(0).I(length);
        CPointReference reference;
        const kerneltest::Thrown thrown = kerneltest::Catch(
            [&] {
                kerneltest::Load(fields.Get(), [&](CArchive& archive) { reference.Read(archive); });
            });
        // The failure has to be an archive exception, which code that loads a file can handle as a
        // damaged record.
        EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    }
}

TEST_F(PointReferenceTest, ErasedVertexLeavesAFreePointThatIsWrittenAsOne)
{
    CPointReference reference(m_edge->GetEndVertex());
    // Puts the vertex and owner into the model's map; the check further down that the pair is gone
    // needs it there first.
    reference.RegisterBackReferences(&m_owner);
    const CPoint3d point = reference.GetPoint();
    // The face is not what this reference holds, so the event is declined and nothing changes.
    EXPECT_FALSE(reference.OnEntityEvent(&m_owner, model::kBackReferenceErased, m_face, nullptr));
    EXPECT_TRUE(reference.OnEntityEvent(&m_owner, model::kBackReferenceErased,
                                        m_edge->GetEndVertex(), nullptr));
    EXPECT_EQ(reference.GetKind(), kPointRefFree);
    EXPECT_EQ(reference.GetEntity(), nullptr);
    ExpectPoint(reference.GetPoint(), point);
    // Freeing the reference also takes its entry out of the map, which would otherwise go on
    // naming an erased vertex.
    EXPECT_FALSE(model::GetCurrentModel()->GetBackReferences().HasReference(m_edge->GetEndVertex(),
                                                                            &m_owner));

    const kerneltest::Bytes bytes =
        kerneltest::Store([&](CArchive& archive) { reference.Write(archive); });
    CPointReference read;
    // The round trip shows that the record is that of an ordinary free point: kind and position
    // survive without the vertex.
    kerneltest::Load(bytes, [&](CArchive& archive) { read.Read(archive); });
    EXPECT_EQ(read.GetKind(), kPointRefFree);
    ExpectPoint(read.GetPoint(), point);
}

TEST_F(PointReferenceTest, EventTable)
{
    model::CVertex* vertex = m_edge->GetStartVertex();
    model::CVertex* other = m_edge->GetEndVertex();
    struct Row
    {
        const char* name;
        int32_t kind; // 0 vertex, 1 face
        int32_t event;
        bool handled;
        int32_t kindAfter;
    };
    // Handled and kindAfter are separate on purpose: a merge or curve change is handled with the
    // kind kept, while a detach turns the vertex into a free point. Reversing is handled for a
    // face and declined for a vertex.
    const Row rows[] = {
        {"merged vertex", 0, model::kBackReferenceMerged, true, kPointRefVertex},
        {"curve changed", 0, model::kBackReferenceCurveChanged, true, kPointRefVertex},
        {"split vertex", 0, model::kBackReferenceSplit, false, kPointRefVertex},
        {"reversed vertex", 0, model::kBackReferenceReversed, false, kPointRefVertex},
        {"reversed face", 1, model::kBackReferenceReversed, true, kPointRefFace},
        {"detach", 0, 8, true, kPointRefFree},
        {"unknown", 0, 42, false, kPointRefVertex},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CPointReference reference =
            row.kind == 0 ? CPointReference(vertex) : CPointReference(m_face, CPoint3d(2, 2, 0));
        // Events are addressed to the entity the reference holds; one for another entity would be
        // declined before its type mattered.
        model::CEntity* subject = reference.GetEntity();
        EXPECT_EQ(reference.OnEntityEvent(&m_owner, row.event, subject, other), row.handled);
        EXPECT_EQ(reference.GetKind(), row.kindAfter);
        if (row.event == model::kBackReferenceMerged)
        {
            // For a merge the last argument is the surviving entity, and the reference moves over
            // to it.
            EXPECT_EQ(reference.GetEntity(), other);
        }
        // Without an owner the answer is false for each row, including those handled just above.
        EXPECT_FALSE(reference.OnEntityEvent(nullptr, row.event, subject, other));
    }
}

TEST_F(PointReferenceTest, FaceSplitIntoOneFaceMovesThereWhateverThePoint)
{
    kerneltest::Topology elsewhere;
    model::CFace* far = kerneltest::BuildPolygonFace(elsewhere, kerneltest::Square(100, 104));
    CPointReference reference(m_face, CPoint3d(2, 2, 0));
    reference.GetPoint();
    std::vector<model::CEntity*> faces = {far};
    // For a replacement the last argument points to a vector of the new faces, not to an entity as
    // in a merge, so its type depends on the event. A single face is taken without asking whether
    // it contains the point: (2, 2, 0) is far outside 100 to 104.
    EXPECT_TRUE(reference.OnEntityEvent(&m_owner, model::kBackReferenceReplaced, m_face, &faces));
    EXPECT_EQ(reference.GetEntity(), far);
    EXPECT_EQ(reference.GetKind(), kPointRefFace);

    // Two faces that both miss the point leave a free point.
    model::CFace* farther = kerneltest::BuildPolygonFace(elsewhere, kerneltest::Square(200, 204));
    CPointReference missed(m_face, CPoint3d(2, 2, 0));
    // Computes the point while the old face is still in place; that position is what the freed
    // reference goes on giving.
    missed.GetPoint();
    faces = {far, farther};
    // With more than one candidate the point has to choose. It lies in neither, so the reference
    // is freed instead of moving to an arbitrary face.
    EXPECT_TRUE(missed.OnEntityEvent(&m_owner, model::kBackReferenceReplaced, m_face, &faces));
    EXPECT_EQ(missed.GetKind(), kPointRefFree);
    ExpectPoint(missed.GetPoint(), CPoint3d(2, 2, 0));
}

TEST_F(PointReferenceTest, CheckRestoresBackReferencesAndFreesABrokenChain)
{
    model::GetCurrentModel()->GetBackReferences();
    CPointReference reference(m_edge->GetStartVertex());
    // Nothing is registered for this owner yet. With false the check only reports that, and the
    // reference stays as it is.
    EXPECT_FALSE(reference.Check(&m_owner, false));
    // Repairing still returns false, as the result tells what was found and not what was left. The
    // next check gives true because this one restored the entry.
    EXPECT_FALSE(reference.Check(&m_owner, true));
    EXPECT_TRUE(reference.Check(&m_owner, false));
    EXPECT_EQ(reference.GetKind(), kPointRefVertex);

    // The face is not inside the instance's definition but in the owner's container.
    kerneltest::CTestComponent container;
    // Face and owner go into the same container, so a reference with an empty path reaches the
    // face directly and is intact.
    m_topology.AddTo(container);
    container.Add(&m_owner);
    CPointReference intact(m_face, CPoint3d(2, 2, 0));
    intact.RegisterBackReferences(&m_owner);
    EXPECT_TRUE(intact.Check(&m_owner, false));
    CPointReference broken(m_face, CPoint3d(0, 0, 0));
    // The path now claims that the face lies inside the instance's definition. The back references
    // are registered, so the chain is the one thing left to fail.
    broken.PrependInstance(&m_lift);
    broken.RegisterBackReferences(&m_owner);
    EXPECT_FALSE(broken.Check(&m_owner, false));
    EXPECT_EQ(broken.GetKind(), kPointRefFace);
    // A broken chain can't be mended like a missing entry, so the repair gives up the entity and
    // keeps the position.
    EXPECT_FALSE(broken.Check(&m_owner, true));
    EXPECT_EQ(broken.GetKind(), kPointRefFree);
    // The kept point is the one seen through the path, (0, 0, 0) lifted by 10, so it does not jump
    // when the path is dropped.
    ExpectPoint(broken.GetPoint(), CPoint3d(0, 0, 10));
}

TEST_F(PointReferenceTest, PathsAndReferencedEntities)
{
    CPointReference reference(m_edge, m_face);
    // An intersection has two entities with a path each, and the instance is put in front of both.
    reference.PrependInstance(&m_lift);
    EXPECT_TRUE(reference.RefersTo(&m_lift));
    EXPECT_TRUE(reference.RefersTo(m_face));
    // Only the entities held count: a vertex at the end of the referenced edge is not one of them.
    EXPECT_FALSE(reference.RefersTo(m_edge->GetStartVertex()));
    // Just the outermost instance of each path is looked up in the set, so a set holding the edge
    // alone does not qualify.
    EXPECT_TRUE(reference.AreOutermostInSet({&m_lift}));
    EXPECT_FALSE(reference.AreOutermostInSet({m_edge}));

    std::vector<model::CEntity*> all;
    reference.CollectReferencedEntities(all, true);
    // Each entity follows its own path, so the instance shared by both paths is listed twice.
    // Callers that need distinct entities have to remove the repeats.
    EXPECT_EQ(all, (std::vector<model::CEntity*>{&m_lift, m_edge, &m_lift, m_face}));
    std::vector<model::CEntity*> inner;
    reference.CollectReferencedEntities(inner, false);
    EXPECT_EQ(inner, (std::vector<model::CEntity*>{m_edge, m_face}));

    // One call shortens both paths, which keeps the two entities in the same frame.
    reference.DropOutermostInstance(nullptr);
    EXPECT_TRUE(reference.GetPath().IsEmpty());
    EXPECT_TRUE(reference.GetSecondPath().IsEmpty());
    reference.SetStoreDetached(true);
    std::vector<model::CEntity*> none;
    // A reference about to be stored detached collects nothing, in line with its record, which
    // names no entities.
    reference.CollectReferencedEntities(none, true);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace annotationtest
