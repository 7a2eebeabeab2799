// The shadow volumes built from small models in a fake view: silhouette sides against an
// independent lit/unlit test, caps of translucent faces, extrusion and its lowering to the
// eye, mirrored instances, light-parallel segments and edge slabs.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CSectionPlane.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/shadows/SectionView.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{

using namespace orlend;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using shadows::ShadowDrawContext;
using shadows::ShadowVertexArrayPoint;
using shadows::ShadowVertexArrayQuads;
using shadows::ShadowVolumesBuilder;

// Builds small models in the fixture's document and runs a ShadowMaster over them through a fake
// view. A test adds its geometry, calls SetLight, then Build, and inspects the returned builder.
class ShadowVolumesTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        // The view's answers must be in place before a build asks for the model or its rendering
        // options.
        m_view.answers.model = m_model.get();
        m_view.answers.renderingOptions = m_model->GetRenderingOptions();
        m_master = std::make_unique<shadows::ShadowMaster>(&m_view);
        m_master->m_firstBuild = false;
        // Extruded down to z = -10.
        m_context.groundPlane = CPlane3d(0, 0, 1, 10);
        // The eye is high above the extrusion plane, so by default it does not lower that plane.
        m_context.viewLine = geometry::CLine3d(CPoint3d(0, 0, 50), CUnitVector3d(0, 0, -1));
    }
    void TearDown() override
    {
        // The master goes first, while the model it was working on still exists.
        m_master.reset();
        ComponentFixture::TearDown();
    }

    // Takes a direction of any length other than zero and stores it normalized. Both fields of the
    // context get the same value, so they cannot disagree.
    void SetLight(const CVector3d& direction)
    {
        m_context.lightDirection = CUnitVector3d(direction);
        m_context.lightDirectionCopy = m_context.lightDirection;
    }

    const ShadowVolumesBuilder& Build()
    {
        // Without this, a second build in the same test could keep volumes from before a change to
        // the light, a material or an option.
        m_master->InvalidateAll();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(m_master->UpdateVolumes(m_context));
        return m_master->GetVolumesBuilder();
    }

    // Faces over shared vertices and edges.
    model::CVertex* VertexAt(const CPoint3d& p)
    {
        // Coordinates are compared exactly, so corners are shared only when they are written with
        // equal numbers.
        const auto key = std::make_tuple(p.x, p.y, p.z);
        auto found = m_vertices.find(key);
        if (found != m_vertices.end())
        {
            return found->second;
        }
        auto* vertex = new model::CVertex(p);
        m_vertices[key] = vertex;
        return vertex;
    }
    // Corners are given in loop order, counter-clockwise as seen from the side the normal points
    // to. Edges are looked up across the whole fixture but added only to the component that first
    // needs them, so faces that share an edge belong in the same component.
    model::CFace* AddFace(model::CComponent& into, const std::vector<CPoint3d>& corners,
                          const CVector3d& normal)
    {
        std::vector<model::CEdge*> edges;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            model::CVertex* a = VertexAt(corners[i]);
            // The remainder closes the loop: with four corners, the last edge runs from corner 3
            // back to corner 0.
            model::CVertex* b = VertexAt(corners[(i + 1) % corners.size()]);
            // Neighbouring faces walk their common edge in opposite directions. Ordering the pair
            // makes both find the same edge, which is what lets the builder see them as
            // neighbours.
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = m_edges.find(key);
            if (found == m_edges.end())
            {
                auto* edge = new model::CEdge(a, b, false);
                into.Add(edge);
                found = m_edges.emplace(key, edge).first;
            }
            edges.push_back(found->second);
        }
        auto* face = new model::CFace(static_cast<int32_t>(edges.size()), edges.data(),
                                      CPlane3d(corners[0], normal));
        into.Add(face);
        return face;
    }
    // The six outward faces of a box.
    std::vector<model::CFace*> AddBox(model::CComponent& into, const CPoint3d& lo,
                                      const CPoint3d& hi)
    {
        const double x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
        // Each list is wound to match its outward normal. The six faces use 24 edge sides in all,
        // but the lookup in AddFace reduces them to 12 edges with two faces each.
        return {
            AddFace(into, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, {0, 0, -1}),
            AddFace(into, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}),
            AddFace(into, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}),
            AddFace(into, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {0, 1, 0}),
            AddFace(into, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}),
            AddFace(into, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}),
        };
    }
    // The side quads the silhouette needs, found without the builder: an edge not parallel
    // to the light that bounds one face stands one quad; one between a lit and an unlit face
    // of a closed surface stands two (both faces count it the same way round), which the
    // depth-pass count handles like one.
    int IndependentSilhouetteCount(const std::vector<model::CFace*>& faces, const CVector3d& light)
    {
        std::map<const model::CEdge*, std::vector<bool>> sides;
        for (model::CFace* face : faces)
        {
            // A face exactly along the light has a dot product of 0 and counts as unlit. Under a
            // vertical light, that is the case for all four walls of a box.
            const bool lit = light.Dot(face->GetNormal()) < 0.0;
            for (const auto& [key, edge] : m_edges)
            {
                if (edge->FindEdgeUseOnFace(face) != nullptr)
                {
                    // An entry is created only together with its first value, so no list below is
                    // empty.
                    sides[edge].push_back(lit);
                }
            }
        }
        int count = 0;
        for (const auto& [edge, lit] : sides)
        {
            const CVector3d along =
                edge->GetEndVertex()->GetPosition() - edge->GetStartVertex()->GetPosition();
            // The caller passes a unit vector, so this length is the edge's extent across the
            // light.
            const bool parallel = light.Cross(along).Length() < 1e-9;
            if (!parallel && lit.size() == 1)
            {
                count += 1;
            }
            else if (!parallel && lit[0] != lit[1])
            {
                // A list of one was handled above unless its edge is parallel, so two values exist
                // here. Edges with more than two faces are not provided for.
                count += 2;
            }
        }
        return count;
    }

    // Declared first among these members and so destroyed last of them.
    model::UndoRecordingSuspender m_noUndo;
    tarvio::testing::FakeModelView m_view;
    std::unique_ptr<shadows::ShadowMaster> m_master;
    ShadowDrawContext m_context;
    // Lookup only: these maps never delete the vertices and edges they point to.
    std::map<std::tuple<double, double, double>, model::CVertex*> m_vertices;
    std::map<std::pair<model::CVertex*, model::CVertex*>, model::CEdge*> m_edges;
    // Destroyed before the base class's members, so a test that gives it to a face must take it
    // off again before it ends.
    model::CMaterial m_material;
};

// Every side quad's plane has the volume's inside behind it: its normal points away from
// the point.
void ExpectSidesFaceAwayFrom(const ShadowVertexArrayQuads& sides, const CPoint3d& inside)
{
    for (int32_t i = 0; i < sides.GetQuadCount(); ++i)
    {
        ShadowVertexArrayPoint p[4]{};
        sides.GetQuad(i, p[0], p[1], p[2], p[3]);
        const CPoint3d a(p[0].x, p[0].y, p[0].z);
        const CPoint3d b(p[1].x, p[1].y, p[1].z);
        const CPoint3d d(p[3].x, p[3].y, p[3].z);
        // For near corners (0, 0, 0) and (1, 0, 0) extruded down by 10, this is (0, 0, -10) x (1,
        // 0, 0) = (0, -10, 0). Against the inside point (0.5, 0.5, -5) the product is -5; with the
        // near corners swapped it would be +5. A collapsed quad gives 0 and fails too.
        const CVector3d normal = (b - a).Cross(d - a);
        EXPECT_LT(normal.Dot(inside - a), 0.0) << "quad " << i;
    }
}

TEST_F(ShadowVolumesTest, ALitSquareStandsOnFourSidesExtrudedToThePlane)
{
    AddFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1});
    SetLight({0.5, 0, -1});
    const ShadowVolumesBuilder& volumes = Build();
    const ShadowVertexArrayQuads& sides = volumes.StaticSides();
    ASSERT_EQ(sides.GetQuadCount(), 4);
    EXPECT_EQ(sides.GetVertexCount(), 8) << "four near corners shared, four far ones";
    EXPECT_DOUBLE_EQ(volumes.GetExtrusionZ(), -10.0);
    for (int32_t i = 0; i < 4; ++i)
    {
        ShadowVertexArrayPoint p[4]{};
        // The corners come as near, far, far, near, so 0 and 1 lie on one light ray, as do 3 and
        // 2.
        sides.GetQuad(i, p[0], p[1], p[2], p[3]);
        EXPECT_EQ(p[0].z, 0.0F);
        EXPECT_EQ(p[1].z, -10.0F);
        EXPECT_EQ(p[2].z, -10.0F);
        EXPECT_EQ(p[3].z, 0.0F);
        // Far = near + L * 10 / |L.z| along the light.
        EXPECT_NEAR(p[1].x - p[0].x, 5.0, 1e-5);
    }
    // At half depth the light has moved the square by 5 * 0.5 = 2.5 along x, which puts its centre
    // inside the slanted volume.
    ExpectSidesFaceAwayFrom(sides, CPoint3d(0.5 + 2.5, 0.5, -5));
    EXPECT_EQ(volumes.StaticCaps().GetTriangleCount(), 0) << "opaque faces need no caps";
    EXPECT_EQ(m_master->GetVolumesBuilder().StaticSides().HashSlotCount(), 0)
        << "the pass freed its table";
}

TEST_F(ShadowVolumesTest, ABoxCastsFromItsSilhouetteOnly)
{
    const std::vector<model::CFace*> faces = AddBox(Root(), {0, 0, 0}, {2, 3, 1});
    // Under the vertical light only the four top edges part lit from unlit, giving 8 quads. Each
    // slanted light leaves six such edges, giving 12.
    const CVector3d lights[] = {{0, 0, -1}, {1, 0, -1}, {1, 2, -3}, {-0.3, 0.4, -1}};
    for (const CVector3d& light : lights)
    {
        SetLight(light);
        const ShadowVolumesBuilder& volumes = Build();
        const CVector3d unit = CUnitVector3d(light);
        EXPECT_EQ(volumes.StaticSides().GetQuadCount(), IndependentSilhouetteCount(faces, unit))
            << light.x << " " << light.y << " " << light.z;
    }
}

TEST_F(ShadowVolumesTest, CoplanarNeighboursCancelTheirSharedEdge)
{
    AddFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1});
    AddFace(Root(), {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, {0, 0, 1});
    SetLight({0, 0.2, -1});
    // The two squares have seven distinct edges. Both faces at the shared one are lit, so its
    // sides cancel and six remain.
    EXPECT_EQ(Build().StaticSides().GetQuadCount(), 6);
}

TEST_F(ShadowVolumesTest, TranslucentFacesCastWithCapsUnlessTooClear)
{
    model::CFace* face = AddFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1});
    // Alpha has an effect only once the material is told to use it.
    m_material.SetUseAlpha(true);
    face->SetMaterial(&m_material);
    SetLight({0, 0, -1});

    m_material.SetAlpha(0.2);
    const ShadowVolumesBuilder& volumes = Build();
    // The build leaves its verdict on the face: 5 for a translucent caster, 4 for an opaque one, 0
    // for a face that casts nothing.
    EXPECT_EQ(face->GetWorkField10(), 5);
    EXPECT_EQ(volumes.StaticSides().GetQuadCount(), 4);
    EXPECT_EQ(volumes.StaticCaps().GetTriangleCount(), 2);

    // Past the limit the face is left out entirely, sides as well as caps.
    m_material.SetAlpha(0.5);
    const ShadowVolumesBuilder& clear = Build();
    EXPECT_EQ(face->GetWorkField10(), 0);
    EXPECT_EQ(clear.StaticSides().GetQuadCount(), 0);
    EXPECT_EQ(clear.StaticCaps().GetTriangleCount(), 0);

    // Without material transparency every casting face is opaque.
    m_model->GetRenderingOptions()->SetMaterialTransparency(false);
    // The alpha is still 0.5, but it no longer matters, and the face casts as an opaque one.
    EXPECT_EQ(Build().StaticSides().GetQuadCount(), 4);
    EXPECT_EQ(face->GetWorkField10(), 4);
    // Model transparency stops the casting even while material transparency is off.
    m_model->GetRenderingOptions()->SetModelTransparency(true);
    EXPECT_EQ(Build().StaticSides().GetQuadCount(), 0);
    face->SetMaterial(nullptr);
}

// The caps' area: the sum of their triangles' areas.
double CapArea(const shadows::ShadowVertexArrayTriangles& caps)
{
    double area = 0.0;
    for (int32_t i = 0; i < caps.GetTriangleCount(); ++i)
    {
        ShadowVertexArrayPoint p[3]{};
        caps.GetTriangle(i, p[0], p[1], p[2]);
        const CVector3d ab(p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z);
        const CVector3d ac(p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z);
        // Unsigned, so winding does not matter and caps from several instances add up.
        area += ab.Cross(ac).Length() / 2.0;
    }
    return area;
}

// A translucent concave face is met whole, then inside a component whose section plane takes
// its lowest corner (between two corners on the plane, so the clip inserts no point): the cut
// face's caps are the part above the plane, not the whole face's cached triangles.
TEST_F(ShadowVolumesTest, ACutFaceDoesNotTakeTheWholeFacesCachedCaps)
{
    model::CComponentDefinition* dipping = Definition(u"Dipping");
    model::CFace* face = AddFace(
        *dipping, {{0, 0, 1}, {2, 0, 0}, {4, 0, 1}, {4, 0, 5}, {2, 0, 3}, {0, 0, 5}}, {0, -1, 0});
    m_material.SetUseAlpha(true);
    m_material.SetAlpha(0.2);
    face->SetMaterial(&m_material);
    model::CComponentDefinition* cut = Definition(u"Cut");
    auto* section = new model::CSectionPlane;
    // The plane is z - 1 = 0. It passes through the corners (0, 0, 1) and (4, 0, 1) and cuts off a
    // triangle of area 4 * 1 / 2 = 2.
    section->StorePlane(CPlane3d(0, 0, 1, -1));
    cut->Add(section);
    cut->SetActiveSectionPlane(section);
    // The whole instance goes in ahead of the cut one, so its triangles are already cached when
    // the cut face is met. Reusing them there would give 14 + 14 = 28.
    Root().Add(dipping->NewInstance());
    cut->Add(dipping->NewInstance());
    Root().Add(cut->NewInstance());
    // Slanted against the face's normal (0, -1, 0), so the upright face is lit; straight down
    // would only graze it.
    SetLight({0, 1, -1});

    shadowtest::SectionView view;
    // Copies the model and rendering options that SetUp put in place, since this test runs its own
    // master on its own view.
    view.answers = m_view.answers;
    shadows::ShadowMaster master(&view);
    master.m_firstBuild = false;
    ASSERT_TRUE(master.UpdateVolumes(m_context));
    // 14 square units whole, 12 of them above z = 1.
    EXPECT_NEAR(CapArea(master.GetVolumesBuilder().StaticCaps()), 14.0 + 12.0, 1e-4);
    face->SetMaterial(nullptr);
}

TEST_F(ShadowVolumesTest, MirroredInstancesKeepTheirSidesFacingOut)
{
    model::CComponentDefinition* definition = Definition(u"Tile");
    AddFace(*definition, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1});
    // Mirroring x moves the square to x from -1 to 0 and reverses its winding. Unless the builder
    // makes up for that, every side would face inwards and the check at the end would fail.
    const geometry::CTransformation mirror = geometry::CTransformation::Scaling(-1, 1, 1);
    Place(definition, Root(), mirror);
    SetLight({0, 0, -1});
    const ShadowVolumesBuilder& volumes = Build();
    ASSERT_EQ(volumes.StaticSides().GetQuadCount(), 4);
    ExpectSidesFaceAwayFrom(volumes.StaticSides(), CPoint3d(-0.5, 0.5, -5));
}

TEST_F(ShadowVolumesTest, SegmentsAlongTheLightAddNoSide)
{
    // A wall in the light's plane: its vertical edges run along the light.
    AddFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0});
    SetLight({0, 0, -1});
    // Of the wall's four edges, the two vertical ones would extrude into quads without width, so
    // only the two horizontal ones stand a side.
    EXPECT_EQ(Build().StaticSides().GetQuadCount(), 2);
}

TEST_F(ShadowVolumesTest, AnEyeBelowTheExtrusionPlaneLowersIt)
{
    AddFace(Root(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1});
    SetLight({0, 0, -1});
    // The eye is at z = -20, below the ground plane at -10, so the volume has to reach down to -20
    // instead.
    m_context.viewLine = geometry::CLine3d(CPoint3d(0, 0, -20), CUnitVector3d(0, 0, 1));
    const ShadowVolumesBuilder& volumes = Build();
    EXPECT_DOUBLE_EQ(volumes.GetExtrusionZ(), -20.0);
    ShadowVertexArrayPoint p[4]{};
    volumes.StaticSides().GetQuad(0, p[0], p[1], p[2], p[3]);
    EXPECT_EQ(p[1].z, -20.0F);
}

TEST_F(ShadowVolumesTest, LoneEdgesCastAsSlabsTwoPixelsWide)
{
    auto* start = new model::CVertex(CPoint3d(0, 0, 1));
    auto* end = new model::CVertex(CPoint3d(4, 0, 1));
    // The edge bounds no face, so only the settings for edges below can make it cast.
    Root().Add(new model::CEdge(start, end, false));
    m_model->GetRenderingOptions()->SetEdgeDisplayMode(1);
    SetLight({0, 0, -1});
    m_context.edgesCastShadows = true;
    m_context.perspective = false;
    const ShadowVolumesBuilder& volumes = Build();
    ASSERT_EQ(volumes.StaticEdgeSegments().size(), 1U);
    // Slabs are kept in arrays of their own, so a lone edge adds nothing to the static sides.
    EXPECT_EQ(volumes.StaticSides().GetQuadCount(), 0);
    // Without a view definition a pixel has no size: the slab is flat but still built.
    EXPECT_EQ(volumes.EdgeSlabs().GetQuadCount(), 5);
    EXPECT_EQ(volumes.EdgeSlabCaps().GetQuadCount(), 1);
}

TEST(ShadowVolumesFacing, FacesEyeByProjection)
{
    ShadowDrawContext context;
    context.viewLine = geometry::CLine3d(CPoint3d(0, 0, 5), CUnitVector3d(0, 0, -1));
    // In this order the corners turn counter-clockwise about +z, towards the eye at z = 5.
    // Swapping b and c turns the normal away, and a repeated corner leaves no normal at all.
    const CPoint3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    EXPECT_TRUE(ShadowVolumesBuilder::FacesEye(context, a, b, c));
    EXPECT_FALSE(ShadowVolumesBuilder::FacesEye(context, a, c, b));
    EXPECT_FALSE(ShadowVolumesBuilder::FacesEye(context, a, a, b)) << "degenerate";
    // In a parallel view the view direction decides: looking along -z meets the +z normal head on,
    // looking along +z sees the back.
    context.perspective = false;
    EXPECT_TRUE(ShadowVolumesBuilder::FacesEye(context, a, b, c));
    context.viewLine = geometry::CLine3d(CPoint3d(0, 0, -5), CUnitVector3d(0, 0, 1));
    EXPECT_FALSE(ShadowVolumesBuilder::FacesEye(context, a, b, c)) << "camera below";
}

} // namespace
