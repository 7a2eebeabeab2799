// The face outline, the face mesh, the clipped loop records, the orientation pass and the
// faces of edges, on the unit cube.

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CPolygonMesh.h"
#include "geometry/SegmentTests.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "kernel/CVertex.h"
#include "operations/CFaceOutline2d.h"
#include "operations/CFaceToMesh.h"
#include "operations/CTextureFileTable.h"
#include "operations/CTransparencySorter.h"
#include "operations/FaceShells.h"
#include "operations/TextureFileNames.h"
#include "scenes/CViewDefinition.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/MeshArea.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace orlend;
using namespace orlend::model;
using geometry::CPlane3d;
using geometry::CPoint3d;

namespace
{

// The face of the cube whose normal is the given one.
CFace* FaceWithNormal(const kerneltest::Topology& cube, double x, double y, double z)
{
    for (CFace* face : cube.faces)
    {
        const geometry::CVector3d n = face->GetNormal();
        if (std::fabs(n.x - x) < 1e-9 && std::fabs(n.y - y) < 1e-9 && std::fabs(n.z - z) < 1e-9)
        {
            return face;
        }
    }
    return nullptr;
}

// The area of a polygon loop record by Newell's rule.
double LoopArea(const geometry::CPolygonLoops3d& loops, int loop)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    const int count = loops.LoopVertexCount(loop);
    for (int i = 0; i < count; ++i)
    {
        const CPoint3d& a = loops.VertexPosition(loop, i);
        const CPoint3d& b = loops.VertexPosition(loop, (i + 1) % count);
        x += (a.y - b.y) * (a.z + b.z);
        y += (a.z - b.z) * (a.x + b.x);
        z += (a.x - b.x) * (a.y + b.y);
    }
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// A component holding the cube; the cube's own release erases the entities.
struct CubeComponent
{
    CubeComponent() : cube(kerneltest::BuildCube())
    {
        for (CFace* face : cube.faces)
        {
            component->Add(face);
        }
        for (CEdge* edge : cube.edges)
        {
            component->Add(edge);
        }
    }
    ~CubeComponent()
    {
        component->DetachContents(true);
        component->Erase();
    }
    kerneltest::Topology cube;
    CComponent* component = new CComponent;
};

} // namespace

TEST(FaceOutline, ClassifiesPointsInTheFacePlane)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    CFaceOutline2d outline(FaceWithNormal(cube, 0, 0, 1));
    EXPECT_EQ(outline.ClassifyPoint(CPoint3d(0.5, 0.5, 1.0)), geometry::kPointInside);
    EXPECT_EQ(outline.ClassifyPoint(CPoint3d(2.0, 0.5, 1.0)), geometry::kPointOutside);
    EXPECT_EQ(outline.ClassifyPoint(CPoint3d(1.0, 0.5, 1.0)), geometry::kPointOnEdge);
    // The side face x = 1 projects onto its y and z coordinates.
    CFaceOutline2d side(FaceWithNormal(cube, 1, 0, 0));
    EXPECT_EQ(side.ClassifyPoint(CPoint3d(1.0, 0.25, 0.75)), geometry::kPointInside);
    // A loop on the outline itself crosses it.
    EXPECT_EQ(outline.ClassifyLoop(outline.GetFace()->GetOuterLoop()), kLoopCrosses);
}

TEST(FaceToMesh, TrianglesCoverTheFace)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    geometry::CPolygonMesh mesh(0);
    ASSERT_TRUE(CFaceToMesh(FaceWithNormal(cube, 0, 0, 1), &mesh).Tesselate(nullptr, false, false));
    ASSERT_EQ(mesh.PolygonCount(), 2);
    double area = 0.0;
    int inner = 0;
    for (int polygon = 1; polygon <= mesh.PolygonCount(); ++polygon)
    {
        ASSERT_EQ(mesh.PolygonVertexCount(polygon), 3);
        const CPoint3d& a = mesh.PolygonPoint(polygon, 1);
        const CPoint3d& b = mesh.PolygonPoint(polygon, 2);
        const CPoint3d& c = mesh.PolygonPoint(polygon, 3);
        area += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        for (int corner = 1; corner <= 3; ++corner)
        {
            inner += mesh.PolygonIndex(polygon, corner) < 0 ? 1 : 0;
        }
    }
    EXPECT_NEAR(area, 1.0, 1e-12);
    // The diagonal is inside the face: one corner of each triangle starts it.
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(mesh.PointCount(), 4);
}

TEST(PolygonLoops, ClipKeepsThePositiveSide)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    const CFace* top = FaceWithNormal(cube, 0, 0, 1);
    struct Case
    {
        CPlane3d plane;
        bool left;
        bool clipped;
        double area;
    };
    const Case cases[] = {
        {CPlane3d(1, 0, 0, -0.5), true, true, 0.5},    // half the square stays
        {CPlane3d(1, 0, 0, 0.0), true, false, 1.0},    // an edge on the plane is kept
        {CPlane3d(1, 0, 0, 0.0005), true, false, 1.0}, // within the tolerance it is on it
        {CPlane3d(-1, 0, 0, -2.0), false, false, 0.0}, // everything on the other side
    };
    for (const Case& c : cases)
    {
        geometry::CPolygonLoops3d loops(const_cast<CFace*>(top), nullptr, false);
        ASSERT_EQ(loops.LoopCount(), 1);
        bool clipped = false;
        EXPECT_EQ(loops.ClipByPlane(c.plane, clipped), c.left);
        EXPECT_EQ(clipped, c.clipped);
        if (c.left)
        {
            EXPECT_NEAR(LoopArea(loops, 0), c.area, 1e-12);
            EXPECT_DOUBLE_EQ(loops.VertexNormal(0, 0).z, 1.0);
        }
    }
}

TEST(FaceShells, OrientationPassFindsTurnedFaces)
{
    CubeComponent holder;
    FaceSides sides = OrientFaces(*holder.component);
    ASSERT_EQ(sides.size(), 6u);
    for (const auto& [face, side] : sides)
    {
        EXPECT_EQ(side.shell, 0);
        EXPECT_FALSE(side.turned);
    }
    CFace* top = FaceWithNormal(holder.cube, 0, 0, 1);
    top->Reverse();
    sides = OrientFaces(*holder.component);
    for (const auto& [face, side] : sides)
    {
        // The first face met is the reference: either the reversed face alone is turned or
        // all the others are.
        EXPECT_EQ(side.turned, (face == top) != sides[holder.cube.faces.front()].turned);
    }
}

TEST(FaceShells, FacesOfEdgesAreListedOnce)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    std::vector<CFace*> faces;
    EXPECT_EQ(FindFacesOfEdges(1, &cube.edges[0], faces), 2);
    const CFace* top = FaceWithNormal(cube, 0, 0, 1);
    std::vector<CEdge*> around;
    for (CEdge* edge : cube.edges)
    {
        if (edge->GetStartVertex()->GetPosition().z == 1.0 &&
            edge->GetEndVertex()->GetPosition().z == 1.0)
        {
            around.push_back(edge);
        }
    }
    faces.clear();
    // The four edges of the top face border it and the four sides.
    EXPECT_EQ(FindFacesOfEdges(static_cast<int32_t>(around.size()), around.data(), faces), 5);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), top), 1);
}

TEST(TransparencySorter, DrawsInTheOrderGivenUnlessSortingByCentres)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    CTransparencySorter sorter;
    // Without a view only mode 1 orders; the other modes keep the order given.
    for (const int32_t mode : {0, 2, 3, 7, -1})
    {
        sorter.Prepare(mode, 2, nullptr);
        sorter.AddFace(cube.faces[1]);
        sorter.AddFace(cube.faces[0]);
        EXPECT_EQ(sorter.GetEntities(),
                  (std::vector<CDrawingElement*>{cube.faces[1], cube.faces[0]}))
            << mode;
    }
    sorter.Prepare(0, 0, nullptr);
    EXPECT_TRUE(sorter.GetEntities().empty());

    // Mode 1: the eye above the cube looking down draws the bottom face first, the top last;
    // the four sides share one key and keep the order given.
    scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0.5, 0.5, 10), CPoint3d(0.5, 0.5, 0),
                                    geometry::CVector3d(0, 1, 0));
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    for (const bool perspective : {false, true})
    {
        definition.SetPerspective(perspective);
        sorter.Prepare(1, 6, &view);
        for (CFace* face : cube.faces)
        {
            sorter.Add(face, nullptr);
        }
        const std::vector<CDrawingElement*> order = sorter.GetEntities();
        ASSERT_EQ(order.size(), 6u);
        EXPECT_EQ(order.front(), FaceWithNormal(cube, 0, 0, -1)) << perspective;
        EXPECT_EQ(order.back(), FaceWithNormal(cube, 0, 0, 1)) << perspective;
        std::vector<CDrawingElement*> sides;
        for (CFace* face : cube.faces)
        {
            if (std::fabs(face->GetNormal().z) < 0.5)
            {
                sides.push_back(face);
            }
        }
        EXPECT_EQ(std::vector<CDrawingElement*>(order.begin() + 1, order.end() - 1), sides)
            << perspective;
    }
    // A drawing transformation moves the eye into the component's coordinates: lifted by
    // 20, the cube lies above the eye, and the top is the farthest.
    geometry::CTransformation lift;
    lift.SetToTranslation(geometry::CVector3d(0, 0, 20));
    view.PushTransform(lift, false);
    definition.SetPerspective(true);
    sorter.Prepare(1, 6, &view);
    for (CFace* face : cube.faces)
    {
        sorter.Add(face, nullptr);
    }
    EXPECT_EQ(sorter.GetEntities().front(), FaceWithNormal(cube, 0, 0, 1));
    view.PopTransform(false);
}

TEST(TextureFileNames, ShortAndNumberedNames)
{
    using utils::orlend_ustring;
    struct Case
    {
        const char* path;
        const char* plain;
        const char* shortName;
        const char* numbered;      // number 12, long names
        const char* shortNumbered; // number 12, short names
    };
    const Case cases[] = {
        {"longtexturename.png", "longtexturename.png", "longtext.png", "longtexturename12.png",
         "longte12.png"},
        {"C:\\Textures\\wood.jpeg", "wood.jpeg", "wood.jpg", "wood12.jpeg", "wood12.jpg"},
        {"/maps/stone.tiff2", "stone.tiff2", "stone.tiff", "stone12.tiff2", "stone12.tiff"},
        {"mixed/dir\\marble", "marble", "marble", "marble12", "marble12"},
        {"..", "", "", "12", "12"},
        {"textures\\.", "", "", "12", "12"},
        {"", "", "", "12", "12"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetTextureFileName(orlend_ustring(c.path)), orlend_ustring(c.plain)) << c.path;
        EXPECT_EQ(MakeShortTextureFileName(orlend_ustring(c.path)), orlend_ustring(c.shortName))
            << c.path;
        EXPECT_EQ(MakeNumberedTextureFileName(orlend_ustring(c.path), false, 12),
                  orlend_ustring(c.numbered))
            << c.path;
        EXPECT_EQ(
            MakeNumberedTextureFileName(MakeShortTextureFileName(orlend_ustring(c.path)), true, 12),
            orlend_ustring(c.shortNumbered))
            << c.path;
    }
    // Two textures named wood.jpeg with short names: wood.jpg, then wood1.jpg.
    const orlend_ustring base = MakeShortTextureFileName(orlend_ustring("wood.jpeg"));
    EXPECT_EQ(base, orlend_ustring("wood.jpg"));
    EXPECT_EQ(MakeNumberedTextureFileName(base, true, 1), orlend_ustring("wood1.jpg"));
}

TEST(FaceToMesh, HoledFaceWithNormals)
{
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 10),
                                               {kerneltest::Square(4, 6)});
    geometry::CPolygonMesh mesh(4);
    ASSERT_TRUE(CFaceToMesh(face, &mesh).Tesselate(nullptr, false, false));
    // 8 corners and one hole: 8 triangles.
    ASSERT_EQ(mesh.PolygonCount(), 8);
    EXPECT_EQ(mesh.PointCount(), 8);
    EXPECT_NEAR(operationstest::MeshAreaZ(mesh), 96.0, 1e-9);
    for (int point = 1; point <= mesh.PointCount(); ++point)
    {
        EXPECT_TRUE(mesh.GetNormal(point).IsEqual(face->GetNormal(), 1e-12)) << point;
    }
}

namespace
{

using operationstest::ForEachCorner;

// Each mesh point's front (u, v), divided through, against the kernel's own texture mapping
// of the face divided by the texture size; q is 1 for these flat placements.
void ExpectFrontCoordsFollowTheFace(const CFace* face, const geometry::CPolygonMesh& mesh,
                                    double width, double height)
{
    const TextureMapping mapping = face->GetTextureProjection(true);
    ForEachCorner(mesh,
                  [&](int point, const CPoint3d& position)
                  {
                      const CPoint3d uvq = mesh.GetFrontTextureCoords(point);
                      const CPoint3d expected = ComputeTextureUV(position, mapping);
                      EXPECT_NEAR(uvq.z, 1.0, 1e-12) << point;
                      EXPECT_NEAR(uvq.x / uvq.z, expected.x / width, 1e-9) << point;
                      EXPECT_NEAR(uvq.y / uvq.z, expected.y / height, 1e-9) << point;
                  });
}

} // namespace

TEST(FaceToMesh, TextureCoordinatesOfBothSides)
{
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 10));
    CMaterial textured;
    textured.SetTexture(new CTexture(u"wood.png", nullptr, 5.0, 2.0));
    CMaterial plain;
    face->SetMaterial(&textured);

    struct Case
    {
        const char* name;
        int32_t flags;
        geometry::CTransformation2d placement; // texture to plane, identity for none
    };
    const geometry::CTransformation2d placed = geometry::CTransformation2d::Scaling(2.0, 3.0) *
                                               geometry::CTransformation2d::Translation(1.0, 1.0);
    const Case cases[] = {
        {"no placement", 0, {}},
        {"placed", TextureSide::kHasTransformation, placed},
        // A projected side without a direction stays in the face-plane frame.
        {"projected without direction", TextureSide::kHasDirection, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        face->ResetSideTextureCoords(true);
        if (c.flags != 0)
        {
            TextureSide side;
            side.SetTransformation(c.placement);
            side.flags = c.flags;
            face->SetSideTextureCoords(true, side);
        }
        geometry::CPolygonMesh mesh(geometry::CPolygonMesh::kFrontTextureCoords);
        ASSERT_TRUE(CFaceToMesh(face, &mesh).Tesselate(nullptr, false, false));
        ASSERT_EQ(mesh.PointCount(), 4);
        ExpectFrontCoordsFollowTheFace(face, mesh, 5.0, 2.0);
    }
    face->ResetSideTextureCoords(true);

    // The back: a material without texture maps plane coordinates as they are, no material
    // at all falls back to the identity as well (no default material is given).
    for (CMaterial* back : {&plain, static_cast<CMaterial*>(nullptr)})
    {
        face->SetBackMaterial(back);
        geometry::CPolygonMesh mesh(geometry::CPolygonMesh::kFrontTextureCoords |
                                    geometry::CPolygonMesh::kBackTextureCoords);
        CFaceToMesh converter(face, &mesh);
        ASSERT_TRUE(converter.Tesselate(nullptr, false, false));
        ExpectFrontCoordsFollowTheFace(face, mesh, 5.0, 2.0);
        const geometry::CTransformation projection =
            converter.GetSideMapping().GetProjection(false);
        ForEachCorner(mesh,
                      [&](int point, const CPoint3d& position)
                      {
                          const CPoint3d plane = projection * position;
                          const CPoint3d uvq = mesh.GetBackTextureCoords(point);
                          EXPECT_NEAR(plane.z, 0.0, 1e-9);
                          EXPECT_TRUE(uvq.IsEqual(CPoint3d(plane.x, plane.y, 1.0), 1e-9)) << point;
                      });
    }
    // The mapping's plane forms: (x, y, 1) through the front matrix, divided through.
    geometry::CPolygonMesh mesh(geometry::CPolygonMesh::kFrontTextureCoords);
    const CFaceToMesh converter(face, &mesh);
    const geometry::CPoint2d uv = converter.GetSideMapping().MapPlanePoint2d(true, 10.0, 4.0);
    EXPECT_NEAR(uv.x, 2.0, 1e-12);
    EXPECT_NEAR(uv.y, 2.0, 1e-12);
    face->SetBackMaterial(nullptr);
    face->SetMaterial(nullptr);
    textured.SetTexture(nullptr);
}

TEST(TextureFileTable, EntriesPerTextureAndMapping)
{
    using utils::orlend_ustring;
    kerneltest::Topology topology;
    CFace* left = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 10));
    CFace* right = kerneltest::BuildPolygonFace(topology, kerneltest::Square(20, 30));
    CMaterial wood;
    wood.SetTexture(new CTexture(u"C:\\maps\\wood.jpeg", nullptr, 5.0, 2.0));
    CMaterial stone;
    stone.SetTexture(new CTexture(u"maps/wood.jpeg", nullptr, 1.0, 1.0));
    CMaterial plain;
    left->SetMaterial(&wood);
    right->SetMaterial(&wood);
    left->SetBackMaterial(&plain);

    CTextureFileTable table;
    EXPECT_EQ(table.AddForFace(left, false), 0); // a material without texture
    EXPECT_EQ(table.AddForFace(nullptr, true), 0);
    EXPECT_EQ(table.AddForFace(left, true), 1);
    EXPECT_EQ(table.AddForFace(right, true), 1); // same texture, plain repeat
    EXPECT_EQ(table.AddForElement(left), 1);
    EXPECT_EQ(table.FindForElement(left), 1);

    // A distorting placement gets its own entry, shared by both faces, whose bounds cover
    // both faces' plane boxes and normalise onto the unit square.
    const double perspective[9] = {1.0, 0.0, 0.1, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    TextureSide side;
    side.SetTransformation(geometry::CTransformation2d(perspective));
    for (CFace* face : {left, right})
    {
        face->SetSideTextureCoords(true, side);
    }
    EXPECT_EQ(table.FindForFace(left, true), 0);
    EXPECT_EQ(table.AddForFace(left, true), 2);
    EXPECT_EQ(table.AddForFace(right, true), 2);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_TRUE(table.IsAffine(1));
    EXPECT_FALSE(table.IsAffine(2));
    const geometry::CBoundingBox3d bounds = table.GetEntry(2)->bounds;
    EXPECT_NEAR(bounds.x.GetMax() - bounds.x.GetMin(), 30.0, 1e-9);
    geometry::CPoint3d corner(bounds.x.GetMax(), bounds.y.GetMax(), 1.0);
    table.GetNormalizingMatrix(2).TransformPoint(corner);
    EXPECT_TRUE(corner.IsEqual(CPoint3d(1.0, 1.0, 1.0), 1e-9));

    // Out of range: the neutral answers and error 2.
    for (int32_t index : {0, 3, -1})
    {
        EXPECT_FALSE(table.IsAffine(index));
        EXPECT_EQ(table.GetTexture(index), nullptr);
        EXPECT_EQ(table.GetEntry(index), nullptr);
        EXPECT_TRUE(table.GetFileName(index).empty());
        EXPECT_TRUE(table.GetNormalizingMatrix(index).IsIdentity());
        EXPECT_EQ(table.WriteTextureFile(index, orlend_ustring(u"x.png"), true, false), 2);
    }
    EXPECT_EQ(table.WriteTextureFile(1, orlend_ustring(), true, false), 2);

    // Names cut at either separator; the affine entry takes the plain name, the distorted
    // one the first free number; a third texture of the same name takes the next. The
    // textures have no picture, so every write fails (2) and no file appears.
    EXPECT_EQ(table.AddForLayer(nullptr), 0);
    right->SetMaterial(&stone);
    EXPECT_EQ(table.AddForElement(right), 3);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("texture_table_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(table.WriteAllTextureFiles(orlend_ustring(folder.string()), true, false));
    EXPECT_EQ(table.GetFileName(1), orlend_ustring("wood.jpg"));
    EXPECT_EQ(table.GetFileName(2), orlend_ustring("wood1.jpg"));
    EXPECT_EQ(table.GetFileName(3), orlend_ustring("wood2.jpg"));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // A stored name that leaves no file name is not written into the folder.
    CMaterial dots;
    dots.SetTexture(new CTexture(u"maps/..", nullptr, 1.0, 1.0));
    right->SetMaterial(&dots);
    CTextureFileTable named;
    ASSERT_EQ(named.AddForElement(right), 1);
    EXPECT_FALSE(named.WriteAllTextureFiles(orlend_ustring(folder.string()), false, true));
    EXPECT_TRUE(named.GetFileName(1).empty());
    std::filesystem::remove_all(folder);

    for (CFace* face : {left, right})
    {
        face->ResetSideTextureCoords(true);
        face->SetMaterial(nullptr);
    }
    left->SetBackMaterial(nullptr);
    for (CMaterial* material : {&wood, &stone, &dots})
    {
        material->SetTexture(nullptr);
    }
}
