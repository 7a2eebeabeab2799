// The face-to-mesh converter's side mappings: a default material for a side without one, a
// prepared mapping, a texture file table's normalised entries, and the inverse mapping from
// texture coordinates back to the side's plane.

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "geometry/CPolygonMesh.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "operations/CFaceToMesh.h"
#include "operations/CTextureFileTable.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/MeshArea.h"

#include <gtest/gtest.h>

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CPolygonMesh;
using geometry::CTransformation2d;

namespace
{

// Every point's front (u, v), divided through, checked by the given function of the
// point's plane position.
template <typename Expected>
void ExpectFrontUV(const CPolygonMesh& mesh, const CFaceSideMapping& mapping, Expected expected)
{
    ASSERT_GT(mesh.PolygonCount(), 0);
    operationstest::ForEachCorner(mesh,
                                  [&](int point, const CPoint3d& position)
                                  {
                                      const CPoint3d plane = mapping.GetProjection(true) * position;
                                      const CPoint3d uvq = mesh.GetFrontTextureCoords(point);
                                      const geometry::CPoint2d want = expected(plane.x, plane.y);
                                      EXPECT_NEAR(uvq.x / uvq.z, want.x, 1e-9) << point;
                                      EXPECT_NEAR(uvq.y / uvq.z, want.y, 1e-9) << point;
                                  });
}

} // namespace

TEST(FaceMeshMapping, DefaultMaterialAndPreparedMapping)
{
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 10));
    CMaterial standIn;
    standIn.SetTexture(new CTexture(u"brick.png", nullptr, 4.0, 2.0));

    // A side without material takes the default material's texture scale.
    CPolygonMesh withDefault(CPolygonMesh::kFrontTextureCoords);
    CFaceToMesh converter(face, &withDefault, &standIn);
    ASSERT_TRUE(converter.Tesselate(nullptr, false, false));
    ExpectFrontUV(withDefault, converter.GetSideMapping(),
                  [](double x, double y) { return geometry::CPoint2d(x / 4.0, y / 2.0); });

    // Without one it maps plane coordinates as they are.
    CPolygonMesh plain(CPolygonMesh::kFrontTextureCoords);
    CFaceToMesh withoutDefault(face, &plain);
    ASSERT_TRUE(withoutDefault.Tesselate(nullptr, false, false));
    ExpectFrontUV(plain, withoutDefault.GetSideMapping(),
                  [](double x, double y) { return geometry::CPoint2d(x, y); });

    // A prepared mapping is used as given, and the mesh space is reserved all the same.
    CFaceSideMapping prepared = converter.GetSideMapping();
    prepared.frontMatrix = CTransformation2d::Translation(0.5, 0.25);
    CPolygonMesh copied(CPolygonMesh::kFrontTextureCoords);
    CFaceToMesh fromMapping(face, &copied, prepared);
    ASSERT_TRUE(fromMapping.Tesselate(nullptr, false, false));
    EXPECT_EQ(copied.PolygonCount(), 2);
    ExpectFrontUV(copied, prepared,
                  [](double x, double y) { return geometry::CPoint2d(x + 0.5, y + 0.25); });
    standIn.SetTexture(nullptr);
}

TEST(FaceMeshMapping, TextureFileTableEntries)
{
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 10));
    CMaterial wood;
    wood.SetTexture(new CTexture(u"wood.png", nullptr, 5.0, 2.0));
    CMaterial other;
    other.SetTexture(new CTexture(u"other.png", nullptr, 0.5, 0.25));
    face->SetMaterial(&wood);

    CTextureFileTable table;
    ASSERT_EQ(table.AddForElement(face), 1);
    ASSERT_EQ(table.AddForLayer(nullptr), 0);
    // An affine entry: the side's own mapping over the texture size.
    {
        CPolygonMesh mesh(CPolygonMesh::kFrontTextureCoords);
        CFaceToMesh converter(face, &mesh, &table, 0);
        ASSERT_TRUE(converter.Tesselate(nullptr, false, false));
        ExpectFrontUV(mesh, converter.GetSideMapping(),
                      [](double x, double y) { return geometry::CPoint2d(x / 5.0, y / 2.0); });
    }
    // A distorting placement: coordinates address the entry's rectified image, so the
    // face's plane box maps onto the unit square.
    const double perspective[9] = {1.0, 0.0, 0.1, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    TextureSide side;
    side.SetTransformation(CTransformation2d(perspective));
    face->SetSideTextureCoords(true, side);
    ASSERT_EQ(table.AddForFace(face, true), 2);
    {
        CPolygonMesh mesh(CPolygonMesh::kFrontTextureCoords);
        CFaceToMesh converter(face, &mesh, &table, 0);
        ASSERT_TRUE(converter.Tesselate(nullptr, false, false));
        const geometry::CBoundingBox3d box = table.GetEntry(2)->bounds;
        ExpectFrontUV(mesh, converter.GetSideMapping(),
                      [&](double x, double y)
                      {
                          return geometry::CPoint2d(
                              (x - box.x.GetMin()) / (box.x.GetMax() - box.x.GetMin()),
                              (y - box.y.GetMin()) / (box.y.GetMax() - box.y.GetMin()));
                      });
    }
    // A face the table does not know, with a texture index: the scale of that entry's
    // texture.
    face->ResetSideTextureCoords(true);
    face->SetMaterial(&other);
    {
        CPolygonMesh mesh(CPolygonMesh::kFrontTextureCoords);
        CFaceToMesh converter(face, &mesh, &table, 1);
        ASSERT_TRUE(converter.Tesselate(nullptr, false, false));
        ExpectFrontUV(mesh, converter.GetSideMapping(),
                      [](double x, double y) { return geometry::CPoint2d(x / 5.0, y / 2.0); });
    }
    face->SetMaterial(nullptr);
    wood.SetTexture(nullptr);
    other.SetTexture(nullptr);
}

TEST(FaceMeshMapping, InverseMappingOfTextureCoordinates)
{
    const double perspective[9] = {2.0, 0.0, 0.1, 0.0, 3.0, 0.05, 1.0, 0.5, 1.0};
    struct Case
    {
        const char* name;
        CTransformation2d matrix;
    };
    const Case cases[] = {
        {"scaled and moved",
         CTransformation2d::Scaling(0.2, 0.5) * CTransformation2d::Translation(1.0, -2.0)},
        {"projective", CTransformation2d(perspective)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFaceSideMapping mapping;
        EXPECT_EQ(mapping.frontPlane.GetNormal().Length(), 0.0); // nothing cached yet
        mapping.frontMatrix = c.matrix;
        const geometry::CPlane3d plane = mapping.GetTextureSpacePlane(true);
        EXPECT_NEAR(plane.GetNormal().Length(), 1.0, 1e-12);
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {3.0, 4.0}, {-2.5, 7.0}})
        {
            // The (u, v) of the mapped point before q divides it through.
            const CPoint3d uvq = mapping.MapPlanePoint(true, x, y);
            EXPECT_NEAR(plane.Evaluate(uvq), 0.0, 1e-9);
            const CPoint3d back = mapping.GetPlanePointFromUV(true, uvq.x, uvq.y);
            EXPECT_TRUE(back.IsEqual(CPoint3d(x, y, 0.0), 1e-6)) << x << " " << y;
        }
        // The back side stays uncached until asked.
        EXPECT_EQ(mapping.backPlane.GetNormal().Length(), 0.0);
    }
    // An affine matrix gives the plane q = 1, and (u, v) the point (u, v, 1) of it.
    CFaceSideMapping affine;
    affine.backMatrix = CTransformation2d::Scaling(0.5, 0.5);
    EXPECT_TRUE(
        affine.GetTextureSpacePoint(false, 3.0, 4.0).IsEqual(CPoint3d(3.0, 4.0, 1.0), 1e-9));
    // A matrix that flattens the plane to a line falls back to the plane z = 0.
    affine.frontMatrix = CTransformation2d::Scaling(0.0, 0.0);
    EXPECT_TRUE(affine.GetTextureSpacePlane(true).GetNormal().IsEqual(
        geometry::CVector3d(0.0, 0.0, 1.0), 1e-12));
}
