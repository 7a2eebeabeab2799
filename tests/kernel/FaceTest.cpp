// Faces: the file form by class version (back materials, the rule for files written before
// 7.1, the loop-count limit, null loops), point and loop classification, the projection
// axis and the triangle rule, area and mirroring, the element at a point, the back
// material's uses, and the validity check with its repairs in the three modes.

#include "appearance/CMaterial.h"
#include "components/CComponent.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/ValidityReport.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"
#include "tests/kernel/TestObjects.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;

// --- File form ---------------------------------------------------------------------------

// Makes the file being read store the face in the class version, with the version record.
class FaceReadScope
{
public:
    // Installs a version map and a file version record for the duration of one read. CFace gets
    // the version under test and the other listed classes keep their current one, so a read
    // differs from a current file only in how the face itself is laid out.
    FaceReadScope(uint32_t faceVersion, int32_t major, int32_t minor)
    {
        auto* map = new CVersionMap;
        for (const orlend::mfc::CRuntimeClass* record :
             {CEntity::GetThisClass(), CDrawingElement::GetThisClass(), CLoop::GetThisClass(),
              CEdgeUse::GetThisClass(), CMaterial::GetThisClass()})
        {
            // These are the classes whose data FaceBytes puts into the stream around the face's
            // own part. Store writes them in their present form, so the map has to name their
            // present versions or they would be read by the wrong rules.
            map->SetVersion(record->m_className, record->GetVersion());
        }
        map->SetVersion("CFace", faceVersion);
        SetActiveVersionMap(map);
        CVersionInfo record;
        record.m_major = major;
        record.m_minor = minor;
        SetFileVersionInfo(record);
    }
    // The map and the record are shared state, so they are cleared even when a check returns
    // early. The destructor installs no map instead of the earlier one, so these scopes must not
    // be nested.
    ~FaceReadScope()
    {
        SetActiveVersionMap(nullptr);
        ResetFileVersionInfo();
    }
};

// The bytes of a face: the drawing-element part with the front material, the plane z = 0,
// the loop count and that many new empty loops, then the tail of the class version.
Bytes FaceBytes(CMaterial* front, int32_t loopCount, const std::function<void(CArchive&)>& tail,
                int32_t writtenLoops = -1)
{
    return Store(
        [&](CArchive& archive)
        {
            // Only the base-class part is written through this temporary face, by a qualified call
            // that bypasses CFace's own Serialize. The rest is written by hand below, which lets
            // the test produce layouts of older class versions.
            CFace source;
            source.SetMaterial(front);
            source.CDrawingElement::Serialize(archive);
            // The front material belongs to the caller and outlives this face, so it is let go as
            // soon as its data is written.
            source.SetMaterial(nullptr);
            orlend::mfc::ArchiveWritePlane(archive, CPlane3d(0, 0, 1, 0));
            orlend::mfc::ArchiveWriteInt32(archive, loopCount);
            // A negative writtenLoops means as many loops as the count says. Any other value lets
            // the count disagree with the data: a count of 100000 with 0 written loops gives a
            // stream that ends in the tail right after the count.
            const int32_t loops = writtenLoops < 0 ? loopCount : writtenLoops;
            // The loops stay alive until the tail is written. An MFC-style archive recognises an
            // object it has already stored by its address, so a loop freed early, with its address
            // reused by the next one, could be stored as a back reference.
            std::vector<std::unique_ptr<CLoop>> written;
            for (int32_t i = 0; i < loops; ++i)
            {
                written.push_back(std::make_unique<CLoop>());
                orlend::mfc::WriteObject(archive, written.back().get());
            }
            tail(archive);
        },
        1 << 16);
}

// Names the material found on a side after the read, so that a row can state its expectation
// without a pointer.
enum class Side
{
    None,
    A, // the front material written with the drawing-element part
    B, // the material the tail writes
};

// One stored face and the outcome expected of it: the class version and file version it is read
// under, what the stream contains, and which material ends up on each side.
struct FaceReadRow
{
    const char* name;
    uint32_t version;
    int32_t major;
    int32_t minor;
    bool frontWritten; // the drawing-element part names material A
    int32_t tail;      // -1 nothing, 0 a zero flag, 1 flag and B, 2 B, 3 null reference
    bool transparent;  // the written materials are transparent
    Side front;
    Side back;
};

class FaceRead : public ::testing::TestWithParam<FaceReadRow>
{
};

// Writes a face by hand in the layout of the row, reads it back under that version, and then
// checks the sides, the material uses and that erasing the face gives the uses back.
TEST_P(FaceRead, BackMaterialByVersion)
{
    const FaceReadRow& row = GetParam();
    CMaterial a;
    a.SetColor(orlend::utils::CColor(255, 0, 0, 255));
    CMaterial b;
    b.SetColor(orlend::utils::CColor(0, 0, 255, 255));
    for (CMaterial* material : {&a, &b})
    {
        // Both materials get the same transparency, because the rule for old files can start from
        // either side: one row has a transparent front and no back, another a transparent back and
        // no front.
        material->SetUseAlpha(row.transparent);
        material->SetAlpha(row.transparent ? 0.5 : 0.0);
    }
    const Bytes bytes = FaceBytes(row.frontWritten ? &a : nullptr, 1,
                                  [&](CArchive& archive)
                                  {
                                      // A tail of 1 meets this condition and the next, so the
                                      // stream holds the flag 1 followed by material B. A tail of
                                      // 2 writes B with no flag before it, and -1 meets none of
                                      // the three conditions and writes nothing.
                                      if (row.tail == 0 || row.tail == 1)
                                      {
                                          orlend::mfc::ArchiveWriteInt32(archive, row.tail);
                                      }
                                      if (row.tail == 1 || row.tail == 2)
                                      {
                                          orlend::mfc::WriteObject(archive, &b);
                                      }
                                      if (row.tail == 3)
                                      {
                                          orlend::mfc::WriteObject(archive, nullptr);
                                      }
                                  });
    auto* face = new CFace;
    // Every material the read made, kept by a side or dropped: no manager adopts them here.
    std::vector<CMaterial*> made;
    {
        // The inner block ends the scope right after the read, so the checks below run with no
        // version map installed.
        FaceReadScope scope(row.version, row.major, row.minor);
        Load(bytes,
             [&](CArchive& archive)
             {
                 face->Serialize(archive);
                 // Catches a version branch that reads too little. If version 1 skipped its flag,
                 // for example, the four bytes of that integer would be left over.
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
                 // The list is taken while the archive still exists, and it includes materials
                 // that no side of the face kept.
                 made = LoadedObjectsOf<CMaterial>(archive);
             });
    }
    // Stops the test here if the loop was not read, because the next line dereferences the outer
    // loop.
    ASSERT_EQ(face->GetLoopCount(), 1);
    EXPECT_EQ(face->GetOuterLoop()->GetFace(), face);
    // The read materials are new objects; they are told apart by colour.
    auto sideOf = [&](const CMaterial* material)
    {
        if (material == nullptr)
        {
            return Side::None;
        }
        return material->GetColor() == a.GetColor() ? Side::A : Side::B;
    };
    EXPECT_EQ(sideOf(face->GetMaterial()), row.front);
    EXPECT_EQ(sideOf(face->GetBackMaterial()), row.back);
    // Every side that names a material holds one use of it.
    std::set<CMaterial*> read = {face->GetMaterial(), face->GetBackMaterial()};
    // The set holds a material once even if it is on both sides, and the null entry of an empty
    // side must go before the loop dereferences its elements.
    read.erase(nullptr);
    for (CMaterial* material : read)
    {
        // Adds two comparisons, giving 1 or 2. With A on both sides the expected count is 2; with
        // A in front and B behind it is 1 for each.
        const int sides = (face->GetMaterial() == material) + (face->GetBackMaterial() == material);
        EXPECT_EQ(material->GetUseCount(), sides);
    }
    // Erasing the face has to give back its uses, so each material must be at zero before it is
    // deleted below. This includes a replaced one, such as A in the row where flag 1 puts B on
    // both sides.
    face->Erase();
    for (CMaterial* material : made)
    {
        EXPECT_EQ(material->GetUseCount(), 0);
        delete material;
    }
}

// Versions 0 and 2 have no tail and copy the front to the back; version 1 has a flag, and version
// 3 a reference that may be null. For version 3 the file version matters too: at 7.0 a transparent
// material on one side fills the empty other side, while at 7.1, or with an opaque front at 6.5,
// the empty side stays empty.
INSTANTIATE_TEST_SUITE_P(
    Versions, FaceRead,
    ::testing::Values(
        FaceReadRow{"V0FrontOnBothSides", 0, 16, 1, true, -1, false, Side::A, Side::A},
        FaceReadRow{"V1FlagZeroKeepsTheFront", 1, 16, 1, true, 0, false, Side::A, Side::A},
        FaceReadRow{"V1FlagOneReplacesTheFront", 1, 16, 1, true, 1, false, Side::B, Side::B},
        FaceReadRow{"V2FrontOnBothSides", 2, 16, 1, true, -1, false, Side::A, Side::A},
        FaceReadRow{"V3OwnBackMaterial", 3, 16, 1, true, 2, false, Side::A, Side::B},
        FaceReadRow{"V3TransparentFrontBefore71", 3, 7, 0, true, 3, true, Side::A, Side::A},
        FaceReadRow{"V3TransparentFrontFrom71", 3, 7, 1, true, 3, true, Side::A, Side::None},
        FaceReadRow{"V3OpaqueFrontBefore71", 3, 6, 5, true, 3, false, Side::A, Side::None},
        FaceReadRow{"V3TransparentBackBefore71", 3, 7, 0, false, 2, true, Side::B, Side::B}),
    [](const ::testing::TestParamInfo<FaceReadRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// The count is 32-bit: 99999 loops read, one more (or a negative count) is refused before
// any loop is read, and so is a null loop.
TEST(FaceRead, LoopCountLimitAndNullLoops)
{
    // Serves two purposes. It is the empty back material that ends a version 3 face, and in the
    // row with count 1 and no written loop it is the reference found where the loop should be.
    const auto nullReference = [](CArchive& archive)
    { orlend::mfc::WriteObject(archive, nullptr); };
    // The count stored in the stream, the number of loops really written after it, and whether the
    // read must fail.
    const struct
    {
        int32_t count;
        int32_t written;
        bool fails;
    } rows[] = {{99999, 99999, false}, {100000, 0, true}, {-1, 0, true}, {1, 0, true}};
    for (const auto& row : rows)
    {
        const Bytes bytes = FaceBytes(nullptr, row.count, nullReference, row.written);
        auto* face = new CFace;
        // Declared inside the loop, so each row installs its own version map and clears it before
        // the next row begins. The exception is caught below, so the scope also ends normally for
        // the failing rows.
        FaceReadScope scope(3, 16, 1);
        const Thrown thrown =
            Catch([&] { Load(bytes, [&](CArchive& archive) { face->Serialize(archive); }); });
        if (!row.fails)
        {
            EXPECT_EQ(thrown.kind, Thrown::nothing) << row.count;
            EXPECT_EQ(face->GetLoopCount(), row.count);
            // Looks at the last loop, index 99998 for the accepted count, to show that the back
            // pointer is set right up to the end of the list.
            EXPECT_EQ(face->GetLoopAt(row.count - 1)->GetFace(), face);
            face->Erase();
            continue;
        }
        EXPECT_EQ(thrown.kind, Thrown::archive) << row.count;
        EXPECT_EQ(thrown.cause, orlend::mfc::CArchiveException::genericException) << row.count;
        // A refused read must leave no loops attached, so a plain delete is enough here, whereas
        // the face read in full above is disposed of with Erase.
        EXPECT_EQ(face->GetLoopCount(), 0);
        delete face;
    }
}

// --- Geometry ----------------------------------------------------------------------------

// The 10 x 10 square at the origin with the hole from 4 to 6.
struct HoledFace
{
    // The hole's corners run from (4, 4) to (6, 6), so the net area is 100 - 4 = 96. The face is
    // built into the topology member, and the pointer is just a way to reach it.
    HoledFace() { face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)}); }
    Topology topology;
    CFace* face = nullptr;
};

struct ClassifyRow
{
    const char* name;
    CPoint3d point;
    double tolerance;
    int32_t expected;
};

class FaceClassify : public ::testing::TestWithParam<ClassifyRow>
{
};

TEST_P(FaceClassify, PointAgainstTheLoops)
{
    HoledFace holed;
    EXPECT_EQ(holed.face->ClassifyPoint(GetParam().point, GetParam().tolerance),
              GetParam().expected);
}

// The off-plane point has the same x and y as the inside one but stands 0.002 above the plane,
// twice the tolerance. The corner (6, 6) also lies on two edges of the hole, and the vertex answer
// must win over the edge answer.
INSTANTIATE_TEST_SUITE_P(
    Points, FaceClassify,
    ::testing::Values(ClassifyRow{"Inside", CPoint3d(1, 1, 0), 0.001, kPointInside},
                      ClassifyRow{"InsideTheHole", CPoint3d(5, 5, 0), 0.001, kPointOutside},
                      ClassifyRow{"OnTheHolesEdge", CPoint3d(4, 5, 0), 0.001, kPointOnEdge},
                      ClassifyRow{"OnTheHolesCorner", CPoint3d(6, 6, 0), 0.001, kPointOnVertex},
                      ClassifyRow{"OnTheOuterEdge", CPoint3d(0, 5, 0), 0.001, kPointOnEdge},
                      ClassifyRow{"OffThePlane", CPoint3d(1, 1, 0.002), 0.001, kPointOffPlane},
                      ClassifyRow{"BeyondTheBox", CPoint3d(20, 20, 0), 0.001, kPointOutside}),
    [](const ::testing::TestParamInfo<ClassifyRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

TEST(FaceGeometry, LoopClassification)
{
    HoledFace holed;
    Topology others;
    // Each tested loop is the outer loop of a face of its own, built in a separate topology, so it
    // shares no vertices or edges with the holed face.
    auto loopOf = [&](const std::vector<CPoint3d>& corners)
    { return BuildPolygonFace(others, corners)->GetOuterLoop(); };
    // The four squares in turn: inside the face and clear of the hole; around the whole face;
    // across the outer corner, with just (8, 8) inside; and the first square again, raised to z =
    // 1.
    EXPECT_EQ(holed.face->ClassifyLoop(loopOf(Square(1, 2)), false), kPointInside);
    EXPECT_EQ(holed.face->ClassifyLoop(loopOf(Square(-5, 15)), false), kPointOutside);
    EXPECT_EQ(holed.face->ClassifyLoop(loopOf(Square(8, 12)), false), kLoopCrossesBoundary);
    EXPECT_EQ(holed.face->ClassifyLoop(loopOf(Square(1, 2, 1)), false), kPointOffPlane);
    // A loop around the hole: the hole's corners lie inside it, so only the outer-loop test
    // accepts it.
    CLoop* aroundHole = loopOf(Square(3, 7));
    EXPECT_EQ(holed.face->ClassifyLoop(aroundHole, false), kLoopCrossesBoundary);
    EXPECT_EQ(holed.face->ClassifyLoop(aroundHole, true), kPointInside);
    // Moved onto the face by a transformation.
    const CTransformation up(CVector3d(0, 0, -1));
    EXPECT_EQ(holed.face->ClassifyLoop(loopOf(Square(1, 2, 1)), false, &up), kPointInside);
}

TEST(FaceGeometry, ProjectionAxisAndPlanes)
{
    CFace face;
    // The third component is the square root of 0.28, about 0.529, which makes the normal a unit
    // vector and leaves x and y tied for the largest. The tie goes to the later axis, 1; in the
    // next plane y and z tie and the answer is 2.
    face.SetPlane(CPlane3d(0.6, 0.6, std::sqrt(1.0 - 0.72), 0.0));
    EXPECT_EQ(face.GetProjectionAxis(), 1);
    face.SetPlane(CPlane3d(0.0, 0.6, 0.6, 0.0));
    EXPECT_EQ(face.GetProjectionAxis(), 2);

    // Corners within the tolerance of a slightly tilted plane: a triangle must match its
    // normal too, a quadrilateral only its vertices.
    const CPlane3d tilted(CPoint3d(), CVector3d(0, 1e-6, 1));
    Topology triangle;
    CFace* three =
        BuildPolygonFace(triangle, {CPoint3d(0, 0, 0), CPoint3d(10, 0, 0), CPoint3d(0, 10, 0)});
    EXPECT_TRUE(three->IsPlanar());
    EXPECT_FALSE(three->LiesOnPlane(&tilted));
    EXPECT_TRUE(three->LiesOnPlane(&three->GetPlane()));
    Topology quad;
    CFace* four = BuildPolygonFace(quad, Square(0, 10));
    EXPECT_TRUE(four->LiesOnPlane(&tilted));
    EXPECT_TRUE(four->GetFirstVertexPosition().IsEqual(CPoint3d(0, 0, 0), 1e-12));

    // A plane off the vertices is refitted, and turned to the outer loop's winding.
    four->SetPlane(CPlane3d(0, 0, -1, 0.5));
    EXPECT_FALSE(four->IsPlanar());
    CPlane3d fitted;
    // The checks that follow read the face's own plane, so the refit has to be stored in the face
    // and not merely returned through the argument.
    EXPECT_TRUE(four->RecomputePlane(&fitted, true));
    EXPECT_TRUE(four->IsPlanar());
    EXPECT_TRUE(four->GetNormal().IsEqual(CVector3d(0, 0, 1), 1e-9));
    EXPECT_NEAR(four->GetPlane().d(), 0.0, 1e-12);
}

TEST(FaceGeometry, AreaFollowsTransformationsAndMirroring)
{
    HoledFace holed;
    // 100 - 4 = 96. Doubling the lengths multiplies the area by 4, which gives 384 for the scaled
    // call; that call only measures and leaves the face as it was.
    const double expected = ShoelaceArea(Square(0, 10)) - ShoelaceArea(Square(4, 6));
    EXPECT_NEAR(holed.face->GetArea(), expected, 1e-9);
    const CTransformation doubled = CTransformation::UniformScaling(2.0);
    EXPECT_NEAR(holed.face->GetArea(&doubled), 4.0 * expected, 1e-9);

    // Mirroring moves the vertices and the plane; the loops turn so the outer one still
    // runs counter-clockwise about the normal.
    const CTransformation mirror = CTransformation::Scaling(-1.0, 1.0, 1.0);
    // Collected as a set before anything moves, so each vertex is mirrored exactly once. A second
    // mirroring would put it back where it started.
    std::set<CVertex*> vertices;
    CEnumVertexFace enumerator(holed.face);
    CVertex* vertex = nullptr;
    while (enumerator.Next(vertex))
    {
        vertices.insert(vertex);
    }
    for (CVertex* moved : vertices)
    {
        moved->SetPosition(mirror * moved->GetPosition());
    }
    // The vertices are already in place, and Transform takes care of the plane and the loop
    // directions without moving them again. Had it done so, x would be positive once more and the
    // point (-1, 1) tested below would be outside.
    holed.face->Transform(mirror);
    EXPECT_TRUE(holed.face->GetNormal().IsEqual(CVector3d(0, 0, 1), 1e-9));
    EXPECT_TRUE(holed.face->GetOuterLoop()->IsCounterClockwise(holed.face->GetNormal()));
    // A hole runs opposite to the outer loop about the normal, and this must still hold after the
    // mirroring.
    EXPECT_FALSE(holed.face->GetLoopAt(1)->IsCounterClockwise(holed.face->GetNormal()));
    EXPECT_NEAR(holed.face->GetArea(), expected, 1e-9);
    EXPECT_EQ(CheckRings(holed.topology), "");
    // These are the mirror images of (1, 1), which lies in the material of the face, and of (5,
    // 5), the centre of the hole.
    EXPECT_EQ(holed.face->ClassifyPoint(CPoint3d(-1, 1, 0), 0.001), kPointInside);
    EXPECT_EQ(holed.face->ClassifyPoint(CPoint3d(-5, 5, 0), 0.001), kPointOutside);
}

TEST(FaceGeometry, ElementAtAPointAndSharedEdges)
{
    Topology grid = BuildGrid(2);
    CFace* face = grid.faces[0];
    // The point (1, 1) is a corner and therefore also on two edges; the vertex takes precedence.
    EXPECT_EQ(face->FindElementAt(CPoint3d(1, 1, 0))->GetEntityType(), etVertex);
    CEntity* edge = face->FindElementAt(CPoint3d(0.5, 0, 0));
    ASSERT_EQ(edge->GetEntityType(), etEdge);
    EXPECT_TRUE(static_cast<CEdge*>(edge)->IsUsedByFace(face));
    EXPECT_EQ(face->FindElementAt(CPoint3d(0.5, 0.5, 0)), face);
    // This point is inside the face, but at 0.0005 from its lower side it is close enough for the
    // edge to be preferred to the face.
    EXPECT_EQ(face->FindElementAt(CPoint3d(0.5, 0.0005, 0)), edge);

    CEdge* shared = face->FindSharedEdge(grid.faces[1]);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->IsUsedByFace(grid.faces[1]));
    // Face 3 is diagonally opposite in the grid of two by two and meets this face at a corner,
    // which is not a shared edge.
    EXPECT_EQ(face->FindSharedEdge(grid.faces[3]), nullptr);
    // The cells are unit squares, so the corners farthest from the line through the shared edge
    // are those of the opposite side, 1 away.
    EXPECT_NEAR(face->GetMaxDistanceFromLine(shared), 1.0, 1e-12);
}

// The box of the outer loop, for a face of few uses (worked out on each call) and one of many
// (kept until a change): it follows every move of a vertex; a copy starts from the same box.
TEST(FaceGeometry, BoundingBoxFollowsTheOuterLoop)
{
    // Corners on a circle of radius 4 about (5, 5), which leaves room for the hole from 4 to 6.
    // Their number is even, so there is one at angle 0 and one at angle pi, and the box is exactly
    // from 1 to 9 in x, a width of 8.
    std::vector<CPoint3d> many;
    for (int i = 0; i < 2 * CFace::kKeptBoundsUses; ++i)
    {
        const double angle = 2.0 * M_PI * i / (2 * CFace::kKeptBoundsUses);
        many.emplace_back(5.0 + 4.0 * std::cos(angle), 5.0 + 4.0 * std::sin(angle), 0.0);
    }
    for (const std::vector<CPoint3d>& corners : {Square(0, 10), many})
    {
        SCOPED_TRACE(corners.size());
        Topology topology;
        CFace* face = BuildPolygonFace(topology, corners, {Square(4, 6)});
        // Flattens the box to x, y and z limits in that order, so that two boxes can be compared
        // in one step. Index 5 is the highest z.
        auto boxOf = [](const CFace* f)
        {
            const orlend::geometry::CBoundingBox3d box = f->GetCachedBoundingBox();
            return std::vector<double>{box.x.GetMin(), box.x.GetMax(), box.y.GetMin(),
                                       box.y.GetMax(), box.z.GetMin(), box.z.GetMax()};
        };
        const std::vector<double> first = boxOf(face);
        // Asks again with nothing changed, so a kept box has to equal the one that was first
        // worked out.
        EXPECT_EQ(boxOf(face), first);
        EXPECT_NEAR(first[1] - first[0], corners.size() == 4 ? 10.0 : 8.0, 1e-9);

        // A vertex of the outer loop moved up (off the plane, which the box does not mind).
        CVertex* vertex = face->GetOuterLoop()->GetFirstEdgeUse()->GetStartVertex();
        const CPoint3d moved = vertex->GetPosition() + CVector3d(0, 0, 3);
        // The face is not told about the move directly. A box kept from the earlier calls must be
        // dropped through the vertex, or the next line would still see the old height 0.
        vertex->SetPosition(moved);
        EXPECT_EQ(boxOf(face)[5], 3.0);
        orlend::geometry::CBoundingBox3d united;
        face->GetBounds(united);
        EXPECT_EQ(united.z.GetMax(), 3.0);

        const std::unique_ptr<CFace> copy(new CFace(*face));
        EXPECT_EQ(boxOf(copy.get()), boxOf(face));
        vertex->SetPosition(moved - CVector3d(0, 0, 3));
        // Exact comparison is sound here: the corners start at z = 0, and 0 + 3 - 3 is exact in
        // floating point, so the vertex returns to precisely its first position.
        EXPECT_EQ(boxOf(face), first);
    }
    // A face without loops has the empty box.
    const std::unique_ptr<CFace> empty(new CFace);
    EXPECT_TRUE(empty->GetCachedBoundingBox().IsEmpty());
}

TEST(FaceLoops, EraseInnerLoopsKeepsTheOuterRing)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(1, 2), Square(4, 6)});
    ASSERT_EQ(face->GetLoopCount(), 3);
    CLoop* outer = face->GetOuterLoop();
    // The area goes from 95 to 100 as the holes of 1 and 4 are removed, and the point (5, 5),
    // which was in the second hole, becomes part of the face.
    face->EraseInnerLoops();
    EXPECT_EQ(face->GetLoopCount(), 1);
    EXPECT_EQ(face->GetOuterLoop(), outer);
    EXPECT_EQ(CheckRings(topology), "");
    EXPECT_NEAR(face->GetArea(), 100.0, 1e-9);
    EXPECT_EQ(face->ClassifyPoint(CPoint3d(5, 5, 0), 0.001), kPointInside);
}

TEST(FaceMaterials, BackMaterialUsesFollowEveryAssignment)
{
    CMaterial a;
    CMaterial b;
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 1));
    face->SetBackMaterial(&a);
    // Assigning the material that is already there must not add a second use.
    face->SetBackMaterial(&a);
    EXPECT_EQ(a.GetUseCount(), 1);
    face->SetBackMaterial(&b);
    EXPECT_EQ(a.GetUseCount(), 0);
    EXPECT_EQ(b.GetUseCount(), 1);

    // A copy shares the pointer without a use; copying properties assigns one.
    std::unique_ptr<CFace> copy(static_cast<CFace*>(face->Clone()));
    EXPECT_EQ(copy->GetBackMaterial(), &b);
    EXPECT_EQ(b.GetUseCount(), 1);
    CFace other;
    other.SetBackMaterial(&a);
    // The face now uses a as well as the other face does, giving 2, and its use of b is given
    // back, so b falls to 0.
    face->CopyPropertiesFrom(&other);
    EXPECT_EQ(face->GetBackMaterial(), &a);
    EXPECT_EQ(a.GetUseCount(), 2);
    EXPECT_EQ(b.GetUseCount(), 0);

    // A swap exchanges the back materials, uses unchanged.
    CFace swapped;
    swapped.Swap(&other);
    EXPECT_EQ(swapped.GetBackMaterial(), &a);
    EXPECT_EQ(other.GetBackMaterial(), nullptr);
    EXPECT_EQ(a.GetUseCount(), 2);
    // The two uses of a are now held by this face and by the one in the topology. Clearing this
    // one and releasing the topology brings the count to 0, which is why the count is read only
    // after both.
    swapped.SetBackMaterial(nullptr);
    topology.Release();
    EXPECT_EQ(a.GetUseCount(), 0);
}

// --- Validity ----------------------------------------------------------------------------

struct FaceCheck
{
    int32_t result;
    std::string report;
    bool faceRecorded;
};

// Runs one check on a face and gathers its outcome. The report is shared between checks, so it is
// cleared first and the text returned belongs to this call alone.
FaceCheck Check(CFace* face, int32_t mode)
{
    SkipValidityChecksScope checks(true);
    ClearValidityReport();
    ValidityResultMap results;
    const int32_t result = face->CheckValidity(mode, &results);
    return {result, GetValidityReport().ToUtf8(), results.count(face) != 0};
}

// The description of an entity as it appears in report texts, so the expected messages do not
// depend on how descriptions are formatted.
std::string D(const CEntity* entity)
{
    return CEntity::GetDescription(entity).ToUtf8();
}

TEST(FaceValidity, AValidFaceChecksCleanInEveryMode)
{
    CTestComponent component;
    HoledFace holed;
    holed.topology.AddTo(component);
    // The same face goes through the three modes one after another, so the repairing mode must
    // also leave a valid face in a state that the last mode accepts.
    for (const int32_t mode : {kCheckOnly, kCheckAndFix, kCheckSkipSome})
    {
        const FaceCheck check = Check(holed.face, mode);
        EXPECT_EQ(check.result, kValid) << mode;
        EXPECT_EQ(check.report, "") << mode;
        EXPECT_FALSE(check.faceRecorded) << mode;
    }
}

// A face with a degenerate hole of two edges between the same two vertices.
struct DegenerateHole
{
    DegenerateHole()
    {
        face = BuildPolygonFace(topology, Square(0, 10));
        auto* a = new CVertex(CPoint3d(4, 4, 0));
        auto* b = new CVertex(CPoint3d(6, 6, 0));
        // The two edges run from a to b and from b to a along the same line, so the loop closes
        // but encloses no area. Both vertices are in the plane and inside the square, which leaves
        // that as the hole's defect.
        CEdge* edges[2] = {new CEdge(a, b, false), new CEdge(b, a, false)};
        topology.edges.insert(topology.edges.end(), edges, edges + 2);
        hole = new CLoop(2, edges, CVector3d(0, 0, 1));
        face->AddLoop(hole);
        // Added to the component last, after the hole and its edges are in the topology.
        topology.AddTo(component);
    }
    CTestComponent component;
    Topology topology;
    CFace* face = nullptr;
    CLoop* hole = nullptr;
};

TEST(FaceValidity, AnInvalidInnerLoopIsReportedOrRemovedByMode)
{
    {
        // Each mode gets a freshly damaged face, because the repairing mode changes the one it
        // works on.
        DegenerateHole damaged;
        const FaceCheck check = Check(damaged.face, kCheckOnly);
        EXPECT_EQ(check.result, kProblemsLeft);
        // The number in the message is the index of the loop in the face: the outer loop is 0 and
        // the hole is 1.
        EXPECT_NE(check.report.find("Loop 1 of " + D(damaged.face) + " is an invalid inner loop"),
                  std::string::npos)
            << check.report;
        EXPECT_EQ(damaged.face->GetLoopCount(), 2);
    }
    {
        DegenerateHole damaged;
        const FaceCheck check = Check(damaged.face, kCheckAndFix);
        EXPECT_EQ(check.result, kValid) << check.report;
        EXPECT_NE(check.report.find(" is an invalid inner loop - fixed\n"), std::string::npos);
        EXPECT_EQ(damaged.face->GetLoopCount(), 1);
        // The check covers just the outer loop, the one ring the face has left.
        EXPECT_EQ(CheckRings({damaged.face->GetOuterLoop()}, {}), "");
        EXPECT_EQ(Check(damaged.face, kCheckOnly).result, kValid);
    }
    {
        // The light check leaves inner loops alone.
        DegenerateHole damaged;
        const FaceCheck check = Check(damaged.face, kCheckSkipSome);
        EXPECT_EQ(check.report.find("inner loop"), std::string::npos) << check.report;
        EXPECT_EQ(damaged.face->GetLoopCount(), 2);
    }
}

TEST(FaceValidity, NestedAndCoincidentHolesAreRemoved)
{
    for (const bool coincident : {false, true})
    {
        CTestComponent component;
        Topology topology;
        CFace* face = BuildPolygonFace(topology, Square(0, 10),
                                       {Square(2, 8), coincident ? Square(2, 8) : Square(4, 6)});
        topology.AddTo(component);
        CLoop* second = face->GetLoopAt(2);
        // The text is built before any repair, since the repair removes the second loop and it
        // could not be described afterwards.
        const std::string message =
            D(second) + (coincident ? " coincident with inner loop of " : " inside hole of ") +
            D(face);
        const FaceCheck unfixed = Check(face, kCheckOnly);
        EXPECT_EQ(unfixed.result, kProblemsLeft);
        EXPECT_NE(unfixed.report.find(message), std::string::npos) << unfixed.report;
        // Checking alone must not alter the face, so the repairing run below starts from the same
        // three loops.
        EXPECT_EQ(face->GetLoopCount(), 3);

        const FaceCheck fixed = Check(face, kCheckAndFix);
        EXPECT_EQ(fixed.result, kValid) << fixed.report;
        EXPECT_NE(fixed.report.find(message + " - fixed\n"), std::string::npos) << fixed.report;
        EXPECT_EQ(face->GetLoopCount(), 2);
        // The hole from 2 to 8, of area 36, is the one that stays, leaving 64. Removing it instead
        // of the nested hole would leave 100 - 4 = 96.
        EXPECT_NEAR(face->GetArea(), 100.0 - 36.0, 1e-9);
        EXPECT_EQ(Check(face, kCheckOnly).report, "");
    }
}

TEST(FaceValidity, AWrongPlaneIsRefitted)
{
    CTestComponent component;
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10));
    topology.AddTo(component);
    // This is the plane z = 0.5, while the corners of the square are at z = 0.
    face->SetPlane(CPlane3d(0, 0, 1, -0.5));
    const std::string message = "The plane equation for " + D(face) + " is not valid";

    const FaceCheck unfixed = Check(face, kCheckOnly);
    EXPECT_EQ(unfixed.result, kProblemsLeft);
    // The whole report is compared, so an additional message would fail the test. The unrepaired
    // message ends without a line break; the repaired one ends with the suffix and a break.
    EXPECT_EQ(unfixed.report, message);
    EXPECT_NEAR(face->GetPlane().d(), -0.5, 1e-12);

    const FaceCheck fixed = Check(face, kCheckAndFix);
    EXPECT_EQ(fixed.result, kValid);
    EXPECT_EQ(fixed.report, message + " - fixed\n");
    EXPECT_NEAR(face->GetPlane().d(), 0.0, 1e-12);
    EXPECT_EQ(face->GetLoopCount(), 1);

    // A face without loops is for its owner to erase.
    CFace empty;
    const FaceCheck bare = Check(&empty, kCheckOnly);
    EXPECT_EQ(bare.result, kMustErase);
    EXPECT_EQ(bare.report, "The outer loop for " + D(&empty) + " is not valid\n");
    EXPECT_TRUE(bare.faceRecorded);
}

// A quadrilateral with one corner lifted: no plane holds it, so the repair cuts it into two
// planar triangles over its own vertices.
TEST(FaceValidity, ANonPlanarFaceIsSplitIntoTriangles)
{
    // The first three corners lie in z = 0 and the fourth is 3 above it, so no plane passes
    // through the four of them.
    const std::vector<CPoint3d> corners = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 3}};
    {
        Topology topology;
        CFace* face = BuildPolygonFace(topology, corners);
        // The topology is moved into the holder, and from here on the faces and edges are reached
        // through it. The face pointer still refers to the same object.
        ComponentTopology held(std::move(topology));
        const FaceCheck unfixed = Check(face, kCheckOnly);
        EXPECT_EQ(unfixed.result, kProblemsLeft);
        EXPECT_EQ(unfixed.report, "The plane equation for " + D(face) + " is not valid");
        EXPECT_EQ(held.Faces().size(), 1u);
    }
    Topology topology;
    CFace* face = BuildPolygonFace(topology, corners);
    ComponentTopology held(std::move(topology));
    // Taken before the repair, which divides the face described here.
    const std::string message = "The plane equation for " + D(face) + " is not valid - fixed\n";
    const FaceCheck fixed = Check(face, kCheckAndFix);
    EXPECT_EQ(fixed.result, kValid);
    EXPECT_EQ(fixed.report, message);
    const std::vector<CFace*> pieces = held.Faces();
    ASSERT_EQ(pieces.size(), 2u);
    // The four sides of the quadrilateral and the one new diagonal.
    ASSERT_EQ(held.Edges().size(), 5u);
    // The area of the two triangles on either diagonal, by cross products.
    auto triangle = [](const CPoint3d& a, const CPoint3d& b, const CPoint3d& c)
    { return (b - a).Cross(c - a).Length() / 2.0; };
    // The two ways of cutting give slightly different areas because the corners are not coplanar:
    // about 104.314 along this diagonal and 104.403 along the other. Either is accepted, since no
    // hint vertex chooses the diagonal here.
    const double alongAC =
        triangle(corners[0], corners[1], corners[2]) + triangle(corners[0], corners[2], corners[3]);
    const double alongBD =
        triangle(corners[0], corners[1], corners[3]) + triangle(corners[1], corners[2], corners[3]);
    const double area = held.Area();
    EXPECT_TRUE(std::fabs(area - alongAC) < 1e-9 || std::fabs(area - alongBD) < 1e-9) << area;
    for (CFace* piece : pieces)
    {
        EXPECT_TRUE(piece->IsPlanar());
        EXPECT_EQ(Check(piece, kCheckOnly).report, "");
    }
    // The new diagonal is hidden.
    int hidden = 0;
    for (CEdge* edge : held.Edges())
    {
        hidden += edge->HasHiddenFlag() ? 1 : 0;
    }
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(held.Check(), "");
}

TEST(FaceSplit, AGluedQuadFansFromTheHintVertex)
{
    const std::vector<CPoint3d> corners = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 3}};
    auto triangle = [](const CPoint3d& a, const CPoint3d& b, const CPoint3d& c)
    { return (b - a).Cross(c - a).Length() / 2.0; };
    // The area when the cut runs from the corner (10, 0) to the raised corner, about 104.403. The
    // other diagonal would give about 104.314, so the area shows which cut was made.
    const double alongBD =
        triangle(corners[0], corners[1], corners[3]) + triangle(corners[1], corners[2], corners[3]);
    // The hint on the quad, and one off it nearest to the same corner.
    for (const bool onQuad : {true, false})
    {
        SCOPED_TRACE(onQuad ? "hint on the quad" : "hint near it");
        Topology topology;
        CFace* face = BuildPolygonFace(topology, corners);
        ComponentTopology held(std::move(topology));
        // The distance to the corner (10, 0) is about 1.41 and to the next nearest corners about
        // 11.05, so the nearest corner is beyond doubt.
        auto* apart = new CVertex(CPoint3d(11, -1, 0));
        CVertex* hint = onQuad ? VertexAt(face->GetOuterLoop(), corners[1]) : apart;
        std::vector<CFace*> faces;
        std::vector<CEdge*> edges;
        ASSERT_TRUE(face->SplitNonPlanar(held.component, hint, faces, edges, true));
        // This vertex is not part of the topology, so the test disposes of it, and only after the
        // split that may use it as the hint.
        apart->Erase();
        ASSERT_EQ(faces.size(), 2u);
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_TRUE(edges[0]->HasHiddenFlag());
        // The direction of the diagonal is left open, so the hinted corner may be at either end.
        EXPECT_TRUE(edges[0]->GetStartPosition().IsEqual(corners[1], 1e-12) ||
                    edges[0]->GetEndPosition().IsEqual(corners[1], 1e-12));
        EXPECT_NEAR(held.Area(), alongBD, 1e-9);
        EXPECT_EQ(held.Check(), "");
    }
}

TEST(FaceSplit, GluedEntitiesGoToThePieceUnderThem)
{
    const std::vector<CPoint3d> corners = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 3}};
    Topology topology;
    CFace* face = BuildPolygonFace(topology, corners);
    // One entity over the corner (10, 10), one beside the face.
    auto* over = new CEdge(new CVertex(CPoint3d(8, 9, 0)), new CVertex(CPoint3d(9, 9.5, 0)), false);
    auto* beside =
        new CEdge(new CVertex(CPoint3d(20, 20, 0)), new CVertex(CPoint3d(21, 21, 0)), false);
    // The loose edges go into the topology before it is handed over, so that they join the
    // component along with the face.
    topology.edges.push_back(over);
    topology.edges.push_back(beside);
    ComponentTopology held(std::move(topology));
    auto* kept = new CRelationship(face, over);
    held.component->GetRelationshipMap()->Add(kept);
    held.component->GetRelationshipMap()->Add(new CRelationship(face, beside));
    ASSERT_EQ(held.component->GetRelationshipMap()->GetCount(), 2);
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    // The hint at (10, 0) fixes the diagonal. On the other diagonal both pieces would contain the
    // corner (10, 10), and the last check could not tell them apart.
    ASSERT_TRUE(face->SplitNonPlanar(held.component, VertexAt(face->GetOuterLoop(), corners[1]),
                                     faces, edges, true));
    ASSERT_EQ(faces.size(), 2u);
    // The relationship with the edge beside the face is gone, as no piece lies under it. The other
    // one keeps its object and has its driving side changed to a piece.
    EXPECT_EQ(held.component->GetRelationshipMap()->GetCount(), 1);
    ASSERT_TRUE(held.component->GetRelationshipMap()->Contains(kept));
    auto* taker = dynamic_cast<CFace*>(kept->GetDriving());
    ASSERT_NE(taker, nullptr);
    EXPECT_NE(VertexAt(taker->GetOuterLoop(), corners[2]), nullptr);
}

TEST(FaceSplit, TwoConvexLoopsOfOneCountSplitIntoABand)
{
    struct Case
    {
        const char* name;
        std::vector<CPoint3d> hole;
        double area;
    };
    // A square hole faces the outer square corner to corner: a band of eight triangles. A
    // diamond near one side has no consistent nearest corners: the tessellator's
    // triangles, with the area kept all the same.
    const Case cases[] = {
        {"band", Square(3, 7), 100.0 - 16.0},
        {"diamond", {{1, 4, 0}, {2, 3, 0}, {3, 4, 0}, {2, 5, 0}}, 100.0 - 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Topology topology;
        CFace* face = BuildPolygonFace(topology, Square(0, 10), {c.hole});
        ComponentTopology held(std::move(topology));
        std::vector<CFace*> faces;
        std::vector<CEdge*> edges;
        // These faces are flat, yet the call still splits them, and it accepts a null hint.
        ASSERT_TRUE(face->SplitNonPlanar(held.component, nullptr, faces, edges, true));
        EXPECT_EQ(faces.size(), 8u);
        // Eight triangles have 24 sides. The 8 boundary edges take one side each, and the other 16
        // are shared in pairs by 8 new edges.
        EXPECT_EQ(edges.size(), 8u);
        for (CFace* piece : faces)
        {
            EXPECT_EQ(piece->GetLoopCount(), 1);
            EXPECT_GT(piece->GetArea(), 0.0);
        }
        EXPECT_NEAR(held.Area(), c.area, 1e-9);
        EXPECT_EQ(held.Check(), "");
    }
}

} // namespace
} // namespace kerneltest
