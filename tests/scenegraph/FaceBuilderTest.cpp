// The face builder: faces grouped by their drawing properties in property order, loopless
// faces left out, texture coordinates of two or four components per side, back geometry
// with negated normals, fans of convex faces, image definitions and face-camera bounds.

#include "scenegraph/FaceBuilder.h"

#include "components/CComponentBehavior.h"
#include "kernel/CFaceTextureCoords.h"
#include "model/CLayer.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "tests/scenegraph/BuilderTestSupport.h"

#include <cstring>
#include <functional>
#include <string>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::model::CFace;
using tarvio::graphics::FaceBuilder;
using tarvio::graphics::FaceVertex;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec3f;
using Vor::tarvio::FaceGroup;

// Takes over the node returned by Build. Callers keep the result in a local variable, because the
// groups they fetch from it are plain pointers that do not keep the tree alive.
vlSmartPointer<Vor::Sg::vlNode> Built(FaceBuilder& builder)
{
    vlSmartPointer<Vor::Sg::vlNode> node;
    node.adopt(builder.Build());
    return node;
}

// Fetches one child of the built root as a face group. The root must be a group and the index
// below its child count; an image definition builds an ImageFace instead, which the tests cast
// directly.
FaceGroup* GroupAt(Vor::Sg::vlNode* root, uint32_t index)
{
    return FaceGroup::dynamicCast(Vor::Sg::vlGroup::dynamicCast(root)->getChild(index));
}

struct GroupingRow
{
    const char* name;
    // Changes the second of two faces that are otherwise alike.
    std::function<void(CFace*, orlend::model::CLayer*)> change;
    // Expected number of groups for the two faces: 1 if the change leaves them alike, 2 if it sets
    // them apart.
    uint32_t groups;
    // The changed face's property orders before the unchanged one's.
    bool changedFirst = false;
};

const GroupingRow kGroupings[] = {
    {"Alike", [](CFace*, orlend::model::CLayer*) {}, 1},
    {"Selected", [](CFace* face, orlend::model::CLayer*) { face->SetSelected(true); }, 2},
    {"Hidden", [](CFace* face, orlend::model::CLayer*) { face->SetHidden(true); }, 2},
    {"OwnLayer", [](CFace* face, orlend::model::CLayer* layer) { face->SetLayer(layer); }, 2},
    {"NoShadowsReceived",
     [](CFace* face, orlend::model::CLayer*) { face->SetReceivesShadows(false); }, 2, true},
};

class FaceGrouping : public BuilderTest, public ::testing::WithParamInterface<GroupingRow>
{
};

// Adds two faces, changes only the second, and then examines the group of the unchanged first one,
// wherever property order has put it.
TEST_P(FaceGrouping, SplitsFacesByTheirDrawingProperties)
{
    CFace* first = AddFace(kerneltest::Square(0, 1));
    CFace* second = AddFace(kerneltest::Square(2, 3));
    orlend::model::CLayer* layer = NewLayer(u"Own");
    ASSERT_NE(layer, nullptr);
    GetParam().change(second, layer);
    FaceBuilder builder(&Root());
    builder.AddFace(first);
    builder.AddFace(second);
    // Counts the faces accepted, not the groups, so it is 2 in every row.
    EXPECT_EQ(builder.GetFaceCount(), 2);
    vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
    ASSERT_EQ(Vor::Sg::vlGroup::dynamicCast(root)->getChildCount(), GetParam().groups);
    // Groups come in property order, not in the order the faces were added. Switching off received
    // shadows puts the changed face's group at 0 and the first face's at 1; in the other rows the
    // first face is in group 0.
    FaceGroup* group = GroupAt(root, GetParam().changedFirst ? 1 : 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getParentComponent(), &Root());
    EXPECT_EQ(group->getFaceList()->get(0), first) << "groups in property order";
    // No layer and shadows received are the values of the unchanged face, which shows that the
    // group carries its own face's property and not the changed one's.
    EXPECT_EQ(group->getFaceProperty().layer, nullptr);
    EXPECT_EQ(group->getFaceProperty().receivesShadows, 1);
    if (GetParam().groups == 1)
    {
        // Faces with equal properties share one list and keep the order in which they were added.
        ASSERT_EQ(group->getFaceList()->getCount(), 2u);
        EXPECT_EQ(group->getFaceList()->get(1), second);
    }
    // The face lets go of the layer before the fixture is torn down.
    second->SetLayer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, FaceGrouping, ::testing::ValuesIn(kGroupings),
                         [](const ::testing::TestParamInfo<GroupingRow>& row)
                         { return std::string(row.param.name); });

using FaceBuilderTest = BuilderTest;

TEST_F(FaceBuilderTest, LooplessAndNullFacesAreNeitherGroupedNorCounted)
{
    // A face made directly, without any contour, has no loop to draw.
    CFace loopless;
    FaceBuilder builder(&Root());
    builder.AddFace(nullptr);
    builder.AddFace(&loopless);
    EXPECT_EQ(builder.GetFaceCount(), 0);
    vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
    // With nothing accepted Build still returns a root group, only without children.
    EXPECT_EQ(Vor::Sg::vlGroup::dynamicCast(root)->getChildCount(), 0u);
}

// Follows a convex pentagon through both steps: Build groups the face, and
// BuildFaceGroupBulkGeometry then makes a triangle list for each side.
TEST_F(FaceBuilderTest, BulkGeometryFansConvexFacesAndNegatesBackNormals)
{
    const std::vector<CPoint3d> pentagon = {{0, 0, 0}, {4, 0, 0}, {5, 2, 0}, {2, 4, 0}, {-1, 2, 0}};
    CFace* face = AddFace(pentagon);
    FaceBuilder builder(&Root());
    builder.AddFace(face);
    vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
    FaceGroup* group = GroupAt(root, 0);
    ASSERT_NE(group, nullptr);
    // Build by itself makes no bulk geometry; the separate call below adds it.
    EXPECT_FALSE(group->hasBulkGeometry());
    tarvio::graphics::BuildFaceGroupBulkGeometry(group);
    ASSERT_TRUE(group->hasBulkGeometry());
    Vor::Sg::vlGeometry* front = group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT);
    Vor::Sg::vlGeometry* back = group->getBulkGeometry(Vor::tarvio::FACE_SIDE_BACK);
    // Counts vertices as drawn through the indices: 5 corners give 3 triangles and so 9 drawn
    // vertices.
    ASSERT_EQ(DrawnVertexCountOf(front), 9u) << "n - 2 triangles";
    ASSERT_EQ(DrawnVertexCountOf(back), 9u);
    Vor::Attrs::vlGeometryAttr1_5* attr = front->getGeometryAttr(0);
    EXPECT_EQ(attr->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_TRIANGLES);
    EXPECT_EQ(attr->getPrimitiveCount(), 3u);
    EXPECT_EQ(attr->getVertexArray()->getVertexFormat().getTextureCoordType(),
              Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    // Corner numbers of the fan around corner 0. Drawn vertex 5, for example, is fan[5] = 3, the
    // corner (2, 4, 0).
    const int fan[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (unsigned i = 0; i < 9; ++i)
    {
        const CPoint3d& expected = pentagon[static_cast<size_t>(fan[i])];
        EXPECT_EQ(DrawnPositionOf(front, i),
                  vlVec3f(static_cast<float>(expected.x), static_cast<float>(expected.y), 0.0f))
            << i;
        // The back is not rewound: its triangles run in the same order as the front's, and only
        // the normals are negated.
        EXPECT_EQ(DrawnPositionOf(back, i), DrawnPositionOf(front, i)) << "same order on the back";
        EXPECT_EQ(DrawnNormalOf(front, i), vlVec3f(0, 0, 1));
        EXPECT_EQ(DrawnNormalOf(back, i), vlVec3f(0, 0, -1));
    }
    const Vor::Math::vlAABox* bound = front->getBound();
    // The box comes from different corners: x runs from -1 at the fifth to 5 at the third, and y
    // reaches 4 at the fourth.
    EXPECT_EQ(bound->getMin(), vlVec3f(-1, 0, 0));
    EXPECT_EQ(bound->getMax(), vlVec3f(5, 4, 0));
}

struct SharingRow
{
    const char* name;
    std::vector<CPoint3d> first;
    std::vector<CPoint3d> second;
    // Given to AddFace for the second face. The first face is always expected to face (0, 0, 1).
    CPoint3d secondNormal;
    // Distinct vertices of the two faces' triangles.
    unsigned vertices;
};

// Each row has two quads, so 8 corners before sharing. Coplanar neighbours share the two on their
// common edge, which leaves 6; a different normal or position keeps all 8.
const SharingRow kSharings[] = {
    // Coplanar neighbours: the two corners of the common edge are the same vertex.
    {"CoplanarNeighbours",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
     {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
     {0, 0, 1},
     6},
    // Folded along the edge: same corners, other normals, nothing shared.
    {"FoldedNeighbours",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
     {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
     {1, 0, 0},
     8},
    {"Apart",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
     {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}},
     {0, 0, 1},
     8},
};

class FaceVertexSharing : public BuilderTest, public ::testing::WithParamInterface<SharingRow>
{
};

// Checks that equal vertices are merged without changing what is drawn: the vertex count drops,
// while the 12 drawn positions and normals stay those of the two faces.
TEST_P(FaceVertexSharing, SidesShareOneIndexArrayOverTheDistinctVertices)
{
    const SharingRow& row = GetParam();
    CFace* first = AddFace(row.first);
    const orlend::geometry::CVector3d normal(row.secondNormal.x, row.secondNormal.y,
                                             row.secondNormal.z);
    CFace* second = AddFace(Root(), row.second, {}, normal);
    FaceBuilder builder(&Root());
    builder.AddFace(first);
    builder.AddFace(second);
    vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
    FaceGroup* group = GroupAt(root, 0);
    ASSERT_NE(group, nullptr);
    // Both faces must land in one group, since vertices are shared within a group's geometry.
    ASSERT_EQ(group->getFaceList()->getCount(), 2u);
    tarvio::graphics::BuildFaceGroupBulkGeometry(group);
    Vor::Sg::vlGeometry* front = group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT);
    Vor::Sg::vlGeometry* back = group->getBulkGeometry(Vor::tarvio::FACE_SIDE_BACK);
    // This is the size of the vertex array, not the number of vertices drawn. The latter is 12 in
    // every row: two quads of two triangles each.
    EXPECT_EQ(VertexCountOf(front), row.vertices);
    EXPECT_EQ(VertexCountOf(back), row.vertices);
    ASSERT_EQ(DrawnVertexCountOf(front), 12u);
    Vor::Gfx::vlIndexArray* indices = front->getGeometryAttr(0)->getIndexArray();
    ASSERT_NE(indices, nullptr);
    // Compares pointers, so an equal copy would not do. One index array can serve both sides only
    // if a corner has the same number in the front and the back vertex array.
    EXPECT_EQ(back->getGeometryAttr(0)->getIndexArray(), indices) << "one index array";
    EXPECT_EQ(indices->getDataSize(), Vor::Gfx::VL_GFX_INDEX_SIZE_16_BIT);
    // The triangles in face order, each fanned from its first corner, on both sides.
    const int fan[6] = {0, 1, 2, 0, 2, 3};
    for (unsigned i = 0; i < 12; ++i)
    {
        // The first six drawn vertices belong to the first face, the rest to the second. In the
        // coplanar row i = 7 gives fan[1] = 1 of the second face, the corner (2, 0, 0).
        const CPoint3d& corner = (i < 6 ? row.first : row.second)[static_cast<size_t>(fan[i % 6])];
        const vlVec3f expected(static_cast<float>(corner.x), static_cast<float>(corner.y),
                               static_cast<float>(corner.z));
        EXPECT_EQ(DrawnPositionOf(front, i), expected) << i;
        EXPECT_EQ(DrawnPositionOf(back, i), expected) << i;
        const vlVec3f faceNormal =
            i < 6 ? vlVec3f(0, 0, 1)
                  : vlVec3f(static_cast<float>(normal.x), static_cast<float>(normal.y),
                            static_cast<float>(normal.z));
        EXPECT_EQ(DrawnNormalOf(front, i), faceNormal) << i;
        EXPECT_EQ(DrawnNormalOf(back, i), -faceNormal) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FaceVertexSharing, ::testing::ValuesIn(kSharings),
                         [](const ::testing::TestParamInfo<SharingRow>& row)
                         { return std::string(row.param.name); });

// Gives only the front side a projective placement, then checks the coordinate format of each side
// and the values at every vertex.
TEST_F(FaceBuilderTest, OnlyAProjectiveSideGetsFourComponentCoordinates)
{
    CFace* face = AddFace(kerneltest::Square(0, 2));
    orlend::model::TextureSide side;
    orlend::geometry::CTransformation2d projective;
    // These two entries make the divisor depend on the position, so it cannot be 1 at every
    // corner.
    projective.m[2] = 0.1;
    projective.m[5] = 0.05;
    side.SetTransformation(projective);
    face->SetSideTextureCoords(true, side);
    FaceBuilder builder(&Root());
    builder.AddFace(face);
    vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
    FaceGroup* group = GroupAt(root, 0);
    ASSERT_NE(group, nullptr);
    // Being projective is recorded for each side separately, so the back keeps its two-component
    // format.
    EXPECT_EQ(group->getFaceProperty().frontProjective, 1);
    EXPECT_EQ(group->getFaceProperty().backProjective, 0);
    tarvio::graphics::BuildFaceGroupBulkGeometry(group);
    Vor::Gfx::vlVertexArray* front =
        group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT)->getGeometryAttr(0)->getVertexArray();
    Vor::Gfx::vlVertexArray* back =
        group->getBulkGeometry(Vor::tarvio::FACE_SIDE_BACK)->getGeometryAttr(0)->getVertexArray();
    EXPECT_EQ(front->getVertexFormat().getTextureCoordType(),
              Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_STRQ);
    EXPECT_EQ(back->getVertexFormat().getTextureCoordType(),
              Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    const orlend::model::TextureMapping frontMapping = face->GetTextureProjection(true);
    const orlend::model::TextureMapping backMapping = face->GetTextureProjection(false);
    // Becomes true once some vertex has a divisor other than 1. Without this check, coordinates
    // divided beforehand and stored with a divisor of 1 would pass the comparisons below.
    bool homogeneous = false;
    // One index reads both arrays, which works because the sides number their vertices alike.
    for (unsigned i = 0; i < front->getCount(); ++i)
    {
        vlVec3f p;
        front->getPosition(i, p);
        const CPoint3d position(p[0], p[1], p[2]);
        Vor::Math::vlVec4f strq;
        front->getTextureCoord(0, i, strq);
        // The third component is unused and stays zero; the divisor is in the fourth.
        EXPECT_EQ(strq[2], 0.0f);
        homogeneous = homogeneous || std::fabs(strq[3] - 1.0f) > 1e-3f;
        // The divided coordinates are what the texture shows.
        const CPoint3d divided = orlend::model::ComputeTextureUV(position, frontMapping);
        // Dividing by the fourth component must give the same coordinates as the model's own
        // mapping for this position, within rounding to float.
        EXPECT_NEAR(strq[0] / strq[3], divided.x, 1e-4) << i;
        EXPECT_NEAR(strq[1] / strq[3], divided.y, 1e-4) << i;
        Vor::Math::vlVec2f st;
        back->getTextureCoord(0, i, st);
        const CPoint3d flat = orlend::model::ComputeTextureUV(position, backMapping);
        EXPECT_NEAR(st[0], flat.x, 1e-4) << i;
        EXPECT_NEAR(st[1], flat.y, 1e-4) << i;
    }
    EXPECT_TRUE(homogeneous) << "a projective placement keeps its divisor";
}

// An image definition yields one ImageFace rather than a root with groups, so only one property
// group can be kept.
TEST_F(FaceBuilderTest, AnImageDefinitionKeepsItsFirstGroupWithTheFaceNormal)
{
    orlend::model::CComponentDefinition* picture = Definition(orlend::model::kDefinitionImage);
    CFace* plain = AddFace(*picture, kerneltest::Square(0, 1), {}, {0, 0, 1});
    CFace* selected = AddFace(*picture, kerneltest::Square(0, 1, 1), {}, {0, 0, 1});
    selected->SetSelected(true);
    {
        FaceBuilder builder(picture);
        // The selected face is added first on purpose. The plain one is still kept, so the first
        // group is the first in property order, not in order of adding.
        builder.AddFace(selected);
        builder.AddFace(plain);
        vlSmartPointer<Vor::Sg::vlNode> node = Built(builder);
        Vor::tarvio::ImageFace* image = Vor::tarvio::ImageFace::dynamicCast(node);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getFaceList()->getCount(), 1u);
        EXPECT_EQ(image->getFaceList()->get(0), plain);
        EXPECT_EQ(image->getParentComponent(), picture);
        EXPECT_EQ(image->getFaceNormal(), vlVec3f(0, 0, 1));
    }
    {
        // Without faces the builder still returns an ImageFace, but with no face list, so readers
        // of that list have to allow for null.
        FaceBuilder empty(picture);
        vlSmartPointer<Vor::Sg::vlNode> node = Built(empty);
        Vor::tarvio::ImageFace* image = Vor::tarvio::ImageFace::dynamicCast(node);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFaceList(), nullptr);
    }
}

TEST_F(FaceBuilderTest, AFaceCameraDefinitionsBoundHoldsEveryTurnAboutZ)
{
    orlend::model::CComponentDefinition* person = Definition(orlend::model::kDefinitionComponent);
    person->GetBehavior()->SetAlwaysFaceCamera(true);
    CFace* face = AddFace(*person, {{0, -1, 0}, {2, -1, 0}, {2, 1, 0}, {0, 1, 0}}, {}, {0, 0, 1});
    FaceBuilder builder(person);
    builder.AddFace(face);
    vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
    FaceGroup* group = GroupAt(root, 0);
    ASSERT_NE(group, nullptr);
    // The face spans 0..2 in x and -1..1 in y. The expected box reaches 2 both ways on both axes,
    // the largest absolute x or y of the corners, while z stays as it was.
    EXPECT_EQ(group->getBound()->getMin(), vlVec3f(-2, -2, 0));
    EXPECT_EQ(group->getBound()->getMax(), vlVec3f(2, 2, 0));

    // The same face with the behaviour switched off, through a fresh builder, gives the plain box
    // of its corners. Both boxes are read from the group before any bulk geometry is made.
    person->GetBehavior()->SetAlwaysFaceCamera(false);
    FaceBuilder plain(person);
    plain.AddFace(face);
    vlSmartPointer<Vor::Sg::vlNode> plainRoot = Built(plain);
    EXPECT_EQ(GroupAt(plainRoot, 0)->getBound()->getMin(), vlVec3f(0, -1, 0));
    EXPECT_EQ(GroupAt(plainRoot, 0)->getBound()->getMax(), vlVec3f(2, 1, 0));
}

// Separates the empty cases: an empty list gives geometry nodes without attributes, a group
// without a list gets no bulk geometry, and a null group is ignored.
TEST_F(FaceBuilderTest, AnEmptyFaceListGivesGeometryWithoutAttributes)
{
    vlSmartPointer<FaceGroup> group = FaceGroup::_instantiateRef();
    vlSmartPointer<Vor::tarvio::FaceList> list = Vor::tarvio::FaceList::_instantiateRef();
    group->setFaceList(list);
    tarvio::graphics::BuildFaceGroupBulkGeometry(group);
    ASSERT_TRUE(group->hasBulkGeometry());
    EXPECT_EQ(group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT)->getGeometryAttrCount(), 0u);
    EXPECT_EQ(group->getBulkGeometry(Vor::tarvio::FACE_SIDE_BACK)->getGeometryAttrCount(), 0u);

    tarvio::graphics::BuildFaceGroupBulkGeometry(nullptr);
    vlSmartPointer<FaceGroup> listless = FaceGroup::_instantiateRef();
    tarvio::graphics::BuildFaceGroupBulkGeometry(listless);
    EXPECT_FALSE(listless->hasBulkGeometry());
    // Without vertices the side builder returns null rather than an empty node.
    EXPECT_EQ(tarvio::graphics::BuildSideGeometry({}, Vor::tarvio::FACE_SIDE_FRONT, nullptr),
              nullptr);
}

// Far more distinct records than the table of recent ones holds, met again out of order:
// every record keeps the index it was given first, and records that differ only in one bit
// (a negative zero, one texture coordinate) stay apart.
TEST(SharedFaceVerticesTest, ARecordMetAgainIsTheOneMadeFirstAndNoBitIsIgnored)
{
    constexpr uint32_t kRecords = 50000;
    tarvio::graphics::SharedFaceVertices shared(16, 16);
    // Makes a distinct position for each number by splitting it into remainder and quotient:
    // record 400 is at (83, 1). The other fields start at zero, so making the same record twice
    // gives the same bits.
    const auto record = [](uint32_t i)
    {
        FaceVertex vertex = {};
        vertex.position[0] = static_cast<float>(i % 317);
        vertex.position[1] = static_cast<float>(i / 317);
        vertex.normal[2] = 1.0f;
        return vertex;
    };
    for (uint32_t i = 0; i < kRecords; ++i)
    {
        // A record not met before gets the next free index, so the indices simply count up.
        ASSERT_EQ(shared.Add(record(i)), i);
    }
    for (uint32_t k = 0; k < kRecords; ++k)
    {
        // 7919 shares no factor with 50000, so k * 7919 modulo 50000 visits every record once in a
        // scattered order: k = 1 gives 7919, k = 7 gives 5433. The largest product is about 396
        // million and fits 32 bits.
        const uint32_t i = (k * 7919u) % kRecords;
        ASSERT_EQ(shared.Add(record(i)), i) << "record " << i;
        // Mixes in the record mirrored from the other end, so that two far-apart sequences compete
        // for the table: for k = 1 that is 42080.
        ASSERT_EQ(shared.Add(record(kRecords - 1 - i)), kRecords - 1 - i);
    }
    FaceVertex negativeZero = record(0);
    // A float comparison calls -0.0 and 0.0 equal, so the lookup has to go by the bits to keep
    // this record apart from record 0.
    negativeZero.position[0] = -0.0f;
    FaceVertex textured = record(0);
    textured.backTexture[1] = 1e-30f;
    EXPECT_EQ(shared.Add(negativeZero), kRecords);
    EXPECT_EQ(shared.Add(textured), kRecords + 1);
    EXPECT_EQ(shared.Add(record(0)), 0u);
    EXPECT_EQ(shared.Add(negativeZero), kRecords);
    // Only the two variants were added to the 50000 records; the repeated lookups stored nothing.
    EXPECT_EQ(shared.GetVertices().size(), kRecords + 2);
    // The highest y is that of the last record: 49999 / 317 is 157 in whole numbers.
    EXPECT_EQ(shared.GetHigh()[1], static_cast<float>((kRecords - 1) / 317));
}

// Every drawn vertex of a side's node, in drawing order, as the bits of its position, normal
// and texture coordinate: what the pixels of the node depend on.
std::vector<float> DrawnStream(Vor::Sg::vlGeometry* node)
{
    std::vector<float> stream;
    const unsigned count = DrawnVertexCountOf(node);
    // Needs a node with at least one geometry attribute, so it is not meant for the geometry of an
    // empty face list.
    Vor::Gfx::vlVertexArray* array = node->getGeometryAttr(0)->getVertexArray();
    for (unsigned i = 0; i < count; ++i)
    {
        // Goes from drawing order through the index to the stored vertex. Two nodes that number
        // their vertices differently therefore give equal streams if they draw the same.
        const unsigned v = DrawnVertexOf(node, i);
        vlVec3f position;
        vlVec3f normal;
        Vor::Math::vlVec4f texture;
        array->getPosition(v, position);
        array->getNormal(v, normal);
        array->getTextureCoord(0, v, texture);
        stream.insert(stream.end(), {position[0], position[1], position[2], normal[0], normal[1],
                                     normal[2], texture[0], texture[1], texture[2], texture[3]});
    }
    return stream;
}

struct SliceRow
{
    const char* name;
    // Faces in a slice; the last slice takes what is left. With 66 faces, 23 gives slices of 23,
    // 23 and 20, and 66 gives a single slice.
    uint32_t sliceFaces;
};

const SliceRow kSlices[] = {
    {"OneFaceASlice", 1}, {"SeamsInsideARow", 5},  {"SeamsAtRowEnds", 8},
    {"AFewSlices", 23},   {"OneSliceExactly", 66},
};

class SlicedBulkGeometry : public BuilderTest, public ::testing::WithParamInterface<SliceRow>
{
};

// A grid of 8 x 8 quads in rows, with a concave face and a face with a hole after it (the
// tessellator's faces), made in one piece and in slices: both sides draw the same triangles
// in the same order, to the bit, and a seam repeats no more than a row of vertices.
TEST_P(SlicedBulkGeometry, DrawsTheTrianglesOfTheWholeGroupInOrder)
{
    constexpr int kSide = 8;
    std::vector<CFace*> faces;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            // The factor 1.0 turns the integers into doubles, since a braced list does not accept
            // a narrowing conversion from an int variable.
            faces.push_back(AddFace({{x * 1.0, y * 1.0, 0.0},
                                     {x + 1.0, y * 1.0, 0.0},
                                     {x + 1.0, y + 1.0, 0.0},
                                     {x * 1.0, y + 1.0, 0.0}}));
        }
    }
    // An L-shaped face, which a fan from one corner would not be sure to fill. It starts at y =
    // 10, clear of the grid that ends at 8, so it shares no vertices with it.
    faces.push_back(
        AddFace({{0, 10, 0}, {4, 10, 0}, {4, 11, 0}, {1, 11, 0}, {1, 14, 0}, {0, 14, 0}}));
    faces.push_back(AddFace({{6, 10, 0}, {10, 10, 0}, {10, 14, 0}, {6, 14, 0}},
                            {{{7, 11, 0}, {8, 11, 0}, {8, 12, 0}, {7, 12, 0}}}));
    const uint32_t faceCount = static_cast<uint32_t>(faces.size());
    // Builds a new group from the same faces with the given slice size. The returned smart pointer
    // keeps the group alive after its root is released at the end of the lambda.
    auto build = [&](uint32_t sliceFaces)
    {
        FaceBuilder builder(&Root());
        for (CFace* face : faces)
        {
            builder.AddFace(face);
        }
        vlSmartPointer<Vor::Sg::vlNode> root = Built(builder);
        vlSmartPointer<FaceGroup> group = GroupAt(root, 0);
        // An EXPECT, because an ASSERT returns without a value and this lambda returns the group.
        EXPECT_EQ(group->getFaceList()->getCount(), faceCount);
        tarvio::graphics::BuildFaceGroupBulkGeometry(group.get(), sliceFaces);
        return group;
    };
    // A slice as large as the whole list gives the unsliced geometry that the other is measured
    // against.
    const vlSmartPointer<FaceGroup> whole = build(faceCount);
    const vlSmartPointer<FaceGroup> sliced = build(GetParam().sliceFaces);
    for (const Vor::tarvio::FaceSide side :
         {Vor::tarvio::FACE_SIDE_FRONT, Vor::tarvio::FACE_SIDE_BACK})
    {
        Vor::Sg::vlGeometry* expected = whole->getBulkGeometry(side);
        Vor::Sg::vlGeometry* actual = sliced->getBulkGeometry(side);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(actual, nullptr);
        const std::vector<float> want = DrawnStream(expected);
        const std::vector<float> got = DrawnStream(actual);
        // Must stop the test on a mismatch, as memcmp below reads the expected length from both
        // streams.
        ASSERT_EQ(got.size(), want.size());
        // Compares bits, so even a zero with another sign in a normal or coordinate would count as
        // a difference.
        EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(float)), 0)
            << "side " << side;
        EXPECT_EQ(actual->getBound()->getMin(), expected->getBound()->getMin());
        EXPECT_EQ(actual->getBound()->getMax(), expected->getBound()->getMax());
        EXPECT_EQ(actual->getGeometryAttr(0)->getPrimitiveCount(),
                  expected->getGeometryAttr(0)->getPrimitiveCount());
        // Number of boundaries between slices: 65 / 23 = 2 for three slices, 65 / 8 = 8 for nine,
        // and 65 / 66 = 0 for a single one.
        const unsigned seams = (faceCount - 1) / GetParam().sliceFaces;
        // Vertices are not shared across a seam, so slicing can add copies but never save any.
        // With 23 faces a slice the limit below allows 2 * 10 = 20 more.
        EXPECT_GE(VertexCountOf(actual), VertexCountOf(expected));
        // A seam between rows repeats the row's kSide + 1 vertices; one inside a row steps
        // down a row there, which adds one more.
        EXPECT_LE(VertexCountOf(actual), VertexCountOf(expected) + seams * (kSide + 2))
            << "a seam repeats at most a row of vertices";
    }
    EXPECT_EQ(
        sliced->getBulkGeometry(Vor::tarvio::FACE_SIDE_BACK)->getGeometryAttr(0)->getIndexArray(),
        sliced->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT)->getGeometryAttr(0)->getIndexArray())
        << "one index array for both sides";
}

INSTANTIATE_TEST_SUITE_P(Rows, SlicedBulkGeometry, ::testing::ValuesIn(kSlices),
                         [](const ::testing::TestParamInfo<SliceRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
