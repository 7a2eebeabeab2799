// Face texture coordinates: the attribute's read ladder from hand-built bytes (flags derived
// before version 4), nothing written below format 4000, copies for a new owner without pins,
// the validity of sides, and the face's sides and texture mapping.

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation2d;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;

// Checks how a face keeps a texture placement for each side, from archive bytes up to the
// coordinates computed for points in space. The attribute tests pass sides through Serialize, the
// two clone calls and CheckValidity. The face tests set a side directly, by pins or by corners,
// then read it back with GetTextureProjection and ComputeTextureUV. The version map, the save
// version and the validity report outlive a single call, so tests set or clear them around each
// use. The shared placement kPlaced takes (u, v) to (2u + 1, 3v + 1), so its scales and offsets
// show up separately in the results.
const CTransformation2d kPlaced =
    CTransformation2d::Scaling(2, 3) * CTransformation2d::Translation(1, 1);

void WriteDoubles(CArchive& archive, std::initializer_list<double> values)
{
    for (const double value : values)
    {
        orlend::mfc::ArchiveWriteDouble(archive, value);
    }
}

void WriteMatrix(CArchive& archive, const CTransformation2d& transformation)
{
    orlend::mfc::ArchiveWriteMatrix3x3(archive, transformation.m);
}

struct LadderRow
{
    const char* name;
    uint32_t version;
    bool placed;    // the front transformation is not the identity
    bool direction; // the front direction is (0, 0, 2), read as a unit vector
    int32_t flags;  // the stored flags (version 4) or the expected derived ones
    size_t pins;    // front pins read
};

// Each row stores the layout of one version by hand and reads it back through the real Serialize,
// so a change in the order or width of a field breaks the row of the version that introduced it.
class TextureLadder : public ::testing::TestWithParam<LadderRow>
{
};

TEST_P(TextureLadder, ReadsTheFieldsOfItsVersion)
{
    const LadderRow& row = GetParam();
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            // An empty attribute writes just its base class part, because the call names
            // CAttribute::Serialize explicitly. The fields of the texture class are then added by
            // hand, each version's after those of the version before.
            CFaceTextureCoords prefix;
            prefix.CAttribute::Serialize(archive);
            WriteMatrix(archive, row.placed ? kPlaced : CTransformation2d());
            if (row.version >= 1)
            {
                WriteDoubles(archive, {0, 0, row.direction ? 2.0 : 0.0});
            }
            // Version 2 brings the back side. It is written as an identity matrix and a zero
            // direction, so the back must still count as empty after the read.
            if (row.version >= 2)
            {
                WriteMatrix(archive, CTransformation2d());
                WriteDoubles(archive, {0, 0, 0});
            }
            if (row.version >= 3)
            {
                // Each side's pins are a count followed by four doubles for each pin: one pin in
                // front, none at the back.
                orlend::mfc::ArchiveWriteInt32(archive, 1);
                WriteDoubles(archive, {1, 2, 3, 4});
                orlend::mfc::ArchiveWriteInt32(archive, 0);
            }
            if (row.version >= 4)
            {
                orlend::mfc::ArchiveWriteInt32(archive, row.flags);
                orlend::mfc::ArchiveWriteInt32(archive, 0);
            }
        });
    // The base classes keep their current versions, since the prefix was stored with the current
    // code. The texture class alone is set to the row's version, which picks the fields that
    // Serialize reads.
    auto* map = new CVersionMap;
    for (const orlend::mfc::CRuntimeClass* record :
         {CEntity::GetThisClass(), CAttribute::GetThisClass()})
    {
        map->SetVersion(record->m_className, record->GetVersion());
    }
    map->SetVersion("CFaceTextureCoords", row.version);
    SetActiveVersionMap(map);
    CFaceTextureCoords coords;
    Load(bytes,
         [&](CArchive& archive)
         {
             coords.Serialize(archive);
             // Bytes left over would mean that the reader skipped a field which this version
             // stores.
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    // The map is active for the whole process, so it is taken away again before another test loads
    // anything.
    SetActiveVersionMap(nullptr);
    const TextureSide& front = coords.GetSide(true);
    EXPECT_EQ(front.flags, row.flags);
    EXPECT_TRUE(front.transformation.IsEqual(row.placed ? kPlaced : CTransformation2d(), 1e-12));
    // The inverse is not among the stored bytes, so the read has to work it out from the matrix.
    EXPECT_TRUE(front.inverse.IsEqual(front.transformation.Inverse(), 1e-12));
    // A stored (0, 0, 2) comes back as (0, 0, 1), while a zero direction stays zero instead of
    // being divided by its length.
    EXPECT_TRUE(front.direction.IsEqual(CVector3d(0, 0, row.direction ? 1 : 0), 1e-12));
    EXPECT_EQ(front.pins.size(), row.pins);
    EXPECT_TRUE(coords.GetSide(false).IsEmpty());
}

// Below version 4 the flags follow from the values: 1 for a placement, 2 for a direction, 3 for
// both. The last row stores 2 although neither value is set, so it passes only if version 4 takes
// the stored flags as they are.
INSTANTIATE_TEST_SUITE_P(Versions, TextureLadder,
                         ::testing::Values(LadderRow{"V0PlacedFront", 0, true, false, 1, 0},
                                           LadderRow{"V1Direction", 1, false, true, 2, 0},
                                           LadderRow{"V2PlacedAndProjected", 2, true, true, 3, 0},
                                           LadderRow{"V3PlacedAndProjected", 3, true, true, 3, 1},
                                           LadderRow{"V3NothingSet", 3, false, false, 0, 1},
                                           LadderRow{"V4StoredFlags", 4, false, false, 2, 1}),
                         [](const ::testing::TestParamInfo<LadderRow>& rowInfo)
                         { return std::string(rowInfo.param.name); });

TEST(FaceTextureCoords, WrittenFrom4000AndCopiedWithoutPins)
{
    CFaceTextureCoords coords;
    coords.SetFrontTransform(kPlaced);
    coords.SetBackDirection(CVector3d(0, 1, 0), true);
    coords.SetPins(true, {TexturePin{{1, 2}, {3, 4}}});
    for (const int32_t saveVersion : {3000, kCurrentSaveVersion})
    {
        SetSaveVersion(saveVersion);
        const Bytes whole = Store([&](CArchive& archive) { coords.Serialize(archive); });
        const Bytes prefix =
            Store([&](CArchive& archive) { coords.CAttribute::Serialize(archive); });
        if (saveVersion < 4000)
        {
            // Below 4000 the output must equal the base class part byte for byte, although three
            // values are set on the attribute.
            EXPECT_EQ(whole, prefix);
            continue;
        }
        CFaceTextureCoords read;
        Load(whole, [&](CArchive& archive) { read.Serialize(archive); });
        EXPECT_EQ(read.GetSide(true).flags, TextureSide::kHasTransformation);
        EXPECT_EQ(read.GetSide(false).flags, TextureSide::kHasDirection);
        EXPECT_EQ(read.GetSide(true).pins.size(), 1u);
        EXPECT_TRUE(read.GetSide(true).transformation.IsEqual(kPlaced, 1e-12));
    }
    // The save version is shared by all tests, so it ends at the current one whatever the order of
    // the loop above.
    SetSaveVersion(kCurrentSaveVersion);

    std::unique_ptr<CFaceTextureCoords> copy(coords.CloneForNewOwner());
    // The copy for a new owner loses its pins but keeps the placement and its flag. The plain
    // Clone below keeps the pin as well.
    EXPECT_TRUE(copy->GetSide(true).pins.empty());
    EXPECT_EQ(copy->GetSide(true).flags, TextureSide::kHasTransformation);
    std::unique_ptr<CEntity> clone(coords.Clone());
    EXPECT_EQ(static_cast<CFaceTextureCoords*>(clone.get())->GetSide(true).pins.size(), 1u);
}

TEST(FaceTextureCoords, AnInvalidSideIsReportedOrReset)
{
    // The scope covers all three checks below, yet only the kCheckSkipSome call passes over the
    // broken side.
    SkipValidityChecksScope checks(true);
    CFaceTextureCoords coords;
    TextureSide broken;
    // Element 8 is the last one of the 3x3 matrix. With zero there the otherwise identity matrix
    // is singular and has no inverse to map points with.
    broken.transformation.m[8] = 0.0;
    coords.SetBack(broken);
    EXPECT_FALSE(coords.GetSide(false).IsValid());
    ClearValidityReport();
    EXPECT_EQ(coords.CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    const std::string message = "The front or back texture coordinates for " +
                                CEntity::GetDescription(&coords).ToUtf8() + " is not valid";
    // A check without repair reports the message with no line end. The repairing call below adds "
    // - fixed" and a newline, and resets the side.
    EXPECT_EQ(GetValidityReport().ToUtf8(), message);
    // The report collects text across calls, so it is emptied here to show that the skipping check
    // adds nothing.
    ClearValidityReport();
    EXPECT_EQ(coords.CheckValidity(kCheckSkipSome, nullptr), kValid);
    EXPECT_EQ(GetValidityReport().ToUtf8(), "");
    EXPECT_EQ(coords.CheckValidity(kCheckAndFix, nullptr), kValid);
    EXPECT_EQ(GetValidityReport().ToUtf8(), message + " - fixed\n");
    EXPECT_TRUE(coords.GetSide(false).IsValid());
}

TEST(FaceTexture, SidesAndTheirMapping)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10));
    EXPECT_EQ(face->GetTextureCoords(), nullptr);
    // Without a placement the texture lies flat along two axes of the plane.
    TextureMapping flat = face->GetTextureProjection(true);
    EXPECT_FALSE(flat.hasTransformation);
    const CPoint3d point(3, 4, 0);
    const CPoint3d flatUV = ComputeTextureUV(point, flat);
    // The direction of the two axes is left open, so the test compares lengths: (3, 4) lies 5 from
    // the origin, and 9 + 16 = 25 holds for any pair of perpendicular unit axes.
    EXPECT_NEAR(flatUV.x * flatUV.x + flatUV.y * flatUV.y, 25.0, 1e-9);

    TextureSide side;
    side.SetTransformation(kPlaced);
    face->SetSideTextureCoords(true, side);
    ASSERT_NE(face->GetTextureCoords(), nullptr);
    const TextureMapping placed = face->GetTextureProjection(true);
    ASSERT_TRUE(placed.hasTransformation);
    EXPECT_FALSE(placed.projective);
    // The plane coordinates go through the inverse placement: (x - 1) / 2, (y - 1) / 3.
    const CPoint3d uv = ComputeTextureUV(point, placed);
    EXPECT_NEAR(uv.x, (flatUV.x - 1.0) / 2.0, 1e-9);
    EXPECT_NEAR(uv.y, (flatUV.y - 1.0) / 3.0, 1e-9);
    // Only the front was set, so the back must still get the flat mapping.
    EXPECT_FALSE(face->GetTextureProjection(false).hasTransformation);

    // Another face takes the side; resetting the only side removes the attribute.
    Topology other;
    CFace* copy = BuildPolygonFace(other, Square(0, 1));
    copy->CopyTextureCoordsFrom(face, true);
    ASSERT_NE(copy->GetTextureCoords(), nullptr);
    EXPECT_TRUE(copy->GetTextureCoords()->GetSide(true).transformation.IsEqual(kPlaced, 1e-12));
    face->ResetSideTextureCoords(true);
    EXPECT_EQ(face->GetTextureCoords(), nullptr);
}

TEST(FaceTexture, AMirroringTransformationKeepsTheTextureOnTheFace)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(1, 5, 2));
    TextureSide side;
    side.SetTransformation(kPlaced);
    // The first pair of a pin is its texture point, the second its point in the plane's own axes,
    // here 2 along x and 3 along y.
    side.pins = {TexturePin{{0, 0}, {2, 3}}};
    face->SetSideTextureCoords(true, side);
    const TextureMapping before = face->GetTextureProjection(true);
    std::vector<CVertex*> vertices;
    std::vector<CPoint3d> uvBefore;
    CEnumVertexFace enumerator(face);
    CVertex* vertex = nullptr;
    while (enumerator.Next(vertex))
    {
        vertices.push_back(vertex);
        // The coordinates are taken before anything moves. They are what each vertex must still
        // show after the mirroring.
        uvBefore.push_back(ComputeTextureUV(vertex->GetPosition(), before));
    }
    // The pin's point in space: the frame origin on the plane z = 2 is (0, 0, 2).
    orlend::geometry::CUnitVector3d xAxis;
    orlend::geometry::CUnitVector3d yAxis;
    orlend::geometry::CUnitVector3d(CVector3d(0, 0, 1)).GetArbitraryAxes(xAxis, yAxis);
    const CPoint3d pinPoint = CPoint3d(0, 0, 2) + xAxis * 2.0 + yAxis * 3.0;

    // Scaling x by -1 about x = 7 takes x to 14 - x, so the corner (1, 1, 2) goes to (13, 1, 2).
    // The plane z = 2 maps onto itself.
    const orlend::geometry::CTransformation mirror =
        orlend::geometry::CTransformation::ScalingAbout(CPoint3d(7, 1, 0), -1, 1, 1);
    ASSERT_TRUE(mirror.IsMirrored());
    // The test moves the vertices itself and then hands the face the same matrix. Both steps are
    // needed, or the texture would be compared at points that no longer belong to the face.
    for (CVertex* moved : vertices)
    {
        moved->SetPosition(mirror * moved->GetPosition());
    }
    face->Transform(mirror);
    const TextureMapping after = face->GetTextureProjection(true);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const CPoint3d uv = ComputeTextureUV(vertices[i]->GetPosition(), after);
        EXPECT_NEAR(uv.x, uvBefore[i].x, 1e-9) << i;
        EXPECT_NEAR(uv.y, uvBefore[i].y, 1e-9) << i;
    }
    // The pin's plane point is the moved point's place in the face's new frame.
    const CPoint3d movedPin = mirror * pinPoint;
    // The axes are derived again from the normal the face has now, so the expected pin position
    // holds whichever way the mirrored face ends up facing.
    orlend::geometry::CUnitVector3d(face->GetNormal()).GetArbitraryAxes(xAxis, yAxis);
    const CVector3d offset = movedPin - face->GetPlane().GetPointOnPlane();
    const TexturePin& pin = face->GetTextureCoords()->GetSide(true).pins.front();
    EXPECT_NEAR(pin.plane.x, offset.Dot(xAxis), 1e-9);
    EXPECT_NEAR(pin.plane.y, offset.Dot(yAxis), 1e-9);
    EXPECT_EQ(CheckRings(topology), "");
}

TEST(FaceTexture, PositioningFitsThePins)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10));
    CMaterial plain;
    CMaterial textured;
    textured.SetTexture(new CTexture(u"brick.png", nullptr, 5.0, 2.0));
    const CPoint3d model[5] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}};
    const orlend::geometry::CPoint2d texture[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
    // Refused without a texture, for five pins and for pins that coincide.
    EXPECT_FALSE(face->PositionTexture(&plain, true, 2, model, texture));
    // The fifth pin is the middle of the square and agrees with the other four, so it is the count
    // that is refused, not a poor fit.
    EXPECT_FALSE(face->PositionTexture(&textured, true, 5, model, texture));
    const CPoint3d same[2] = {{1, 1, 0}, {1, 1, 0}};
    EXPECT_FALSE(face->PositionTexture(&textured, true, 2, same, texture));
    // A refused call must leave neither coordinates nor a material on the face.
    EXPECT_EQ(face->GetTextureCoords(), nullptr);
    EXPECT_EQ(face->GetMaterial(), nullptr);

    // Four pins: one texture repeat (5 x 2) stretched over the square.
    ASSERT_TRUE(face->PositionTexture(&textured, false, 4, model, texture));
    EXPECT_EQ(face->GetBackMaterial(), &textured);
    const TextureMapping mapping = face->GetTextureProjection(false);
    ASSERT_TRUE(mapping.hasTransformation);
    for (int i = 0; i < 4; ++i)
    {
        const CPoint3d uv = ComputeTextureUV(model[i], mapping);
        // Pins give texture points as fractions of one repeat, while the mapping answers in the
        // texture's own size: corner (10, 10) is pinned to (1, 1) and reads (5, 2).
        EXPECT_NEAR(uv.x, texture[i].x * 5.0, 1e-9) << i;
        EXPECT_NEAR(uv.y, texture[i].y * 2.0, 1e-9) << i;
    }
    // The face belongs to the topology, which is declared first and so destroyed last. The
    // material is taken off here so that the face does not keep a pointer to a local that is
    // already gone.
    face->SetBackMaterial(nullptr);
    textured.SetTexture(nullptr);
}

TEST(FaceTexture, CornersLayOneRepeatOverEveryFace)
{
    Topology topology;
    CFace* first = BuildPolygonFace(topology, Square(0, 10));
    // The squares touch only at (10, 10). The four corners passed below span both, from 0 to 20.
    CFace* second = BuildPolygonFace(topology, Square(10, 20));
    CMaterial textured;
    textured.SetTexture(new CTexture(u"tile.png", nullptr, 5.0, 2.0));
    const CPoint3d corners[4] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    CMaterial plain;
    EXPECT_FALSE(ApplyTextureCorners({first, second}, &plain, corners));
    EXPECT_EQ(first->GetTextureCoords(), nullptr);
    ASSERT_TRUE(ApplyTextureCorners({first, second}, &textured, corners));
    for (CFace* face : {first, second})
    {
        EXPECT_EQ(face->GetMaterial(), &textured);
        const TextureSide& side = face->GetTextureCoords()->GetSide(true);
        EXPECT_EQ(side.flags, TextureSide::kHasTransformation | TextureSide::kHasDirection);
        // The far corner lies outside the first face, yet both faces must give (5, 2) there. That
        // shows one common repeat over the whole area instead of one repeat for each face.
        const CPoint3d uv = ComputeTextureUV(CPoint3d(20, 20, 0), face->GetTextureProjection(true));
        EXPECT_NEAR(uv.x, 5.0, 1e-9);
        EXPECT_NEAR(uv.y, 2.0, 1e-9);
        face->SetMaterial(nullptr);
    }
    textured.SetTexture(nullptr);
}

} // namespace
} // namespace kerneltest
