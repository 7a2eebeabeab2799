// The z-pass-plus and ground builders on small models in a fake view: face shadow codes,
// one-sided and profile records, the passes that camera- and sun-facing components need,
// the clipping above the ground plane, and the ground and cap drawing on the recording
// drawing helper.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

using namespace orlend;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using shadows::ShadowDrawContext;
using shadows::ShadowGroundBuilder;
using shadows::ShadowGroundSharedBuilder;
using shadows::ShadowProfileEdge;
using shadows::ShadowVertexArrayLines;
using shadows::ShadowVertexArrayPoint;
using shadows::ShadowVertexArrayTriangles;
using shadows::ShadowZpassPlusBuilder;

// Builds models of a few faces, runs the shadow builders of a ShadowMaster on them in a fake view,
// and checks the arrays, records and draw calls that come out. A test shapes the model and the
// light in m_context, then BuildZpassPlus or BuildGround invalidates the master and updates it;
// the ground builder takes its input from the z-pass-plus builder. Both helpers return the
// master's own builder, so a reference from an earlier build shows the later contents. Drawing
// reads the context again, so a new light can change how one-sided faces are drawn without a new
// build. The static clipping and profile functions are tested without a model.
CPoint3d ToPoint(const ShadowVertexArrayPoint& p)
{
    return {p.x, p.y, p.z};
}

// The cross product is not normalised: its direction follows the order of the corners and its
// length is twice the area. For (0, 0, 0), (2, 0, 0), (0, 2, 0) it is (0, 0, 4), so TotalArea adds
// 2.
CVector3d TriangleNormal(const ShadowVertexArrayTriangles& triangles, int32_t i)
{
    ShadowVertexArrayPoint p[3]{};
    triangles.GetTriangle(i, p[0], p[1], p[2]);
    return (ToPoint(p[1]) - ToPoint(p[0])).Cross(ToPoint(p[2]) - ToPoint(p[0]));
}

double TotalArea(const ShadowVertexArrayTriangles& triangles)
{
    double area = 0.0;
    for (int32_t i = 0; i < triangles.GetTriangleCount(); ++i)
    {
        area += TriangleNormal(triangles, i).Length() / 2.0;
    }
    return area;
}

class ShadowGroundBuildersTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_view.answers.model = m_model.get();
        m_view.answers.renderingOptions = m_model->GetRenderingOptions();
        m_master = std::make_unique<shadows::ShadowMaster>(&m_view);
        m_master->m_firstBuild = false;
        // This is the plane z = 0 that the shadows fall on. groundPlane has d = 10, which puts it
        // at z = -10, so a result cut or flattened at 0 shows that plane was used and not
        // groundPlane.
        m_context.plane = CPlane3d(0, 0, 1, 0);
        m_context.groundPlane = CPlane3d(0, 0, 1, 10);
        m_context.viewLine = geometry::CLine3d(CPoint3d(0, 0, 50), CUnitVector3d(0, 0, -1));
        m_clear.SetUseAlpha(true);
        m_clear.SetAlpha(0.5);
        SetLight({0.5, 0, -1});
    }
    void TearDown() override
    {
        // The master goes before the base fixture is torn down, because it works on m_view, whose
        // answers point to m_model.
        m_master.reset();
        ComponentFixture::TearDown();
    }

    // The vector need not have unit length. The master is not told of the change: a test has to
    // invalidate it before stored results that depend on the sun, such as the casts flag of a
    // profile edge, follow the new light.
    void SetLight(const CVector3d& direction)
    {
        m_context.lightDirection = CUnitVector3d(direction);
        m_context.lightDirectionCopy = m_context.lightDirection;
    }

    ShadowZpassPlusBuilder& BuildZpassPlus()
    {
        m_master->InvalidateAll();
        EXPECT_TRUE(m_master->UpdateZpassPlus(m_context));
        return m_master->GetZpassPlusBuilder();
    }
    // UpdateGroundShadows brings the z-pass-plus builder up to date as well, so after this one
    // call a test can compare the source with the clipped result.
    ShadowGroundSharedBuilder& BuildGround()
    {
        m_master->InvalidateAll();
        EXPECT_TRUE(m_master->UpdateGroundShadows(m_context));
        return m_master->GetGroundBuilder();
    }

    // Faces are joined only through shared vertices and edges, so equal corners must give the same
    // object. The key is the exact coordinates, with no tolerance, and the map spans the whole
    // test, not one component.
    model::CVertex* VertexAt(const CPoint3d& p)
    {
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
    // The key holds the lower vertex pointer first, so the order of a and b does not matter. The
    // lookup throws if no AddFace has made this edge.
    model::CEdge* EdgeBetween(const CPoint3d& a, const CPoint3d& b)
    {
        model::CVertex* va = VertexAt(a);
        model::CVertex* vb = VertexAt(b);
        return m_edges.at(std::make_pair(std::min(va, vb), std::max(va, vb)));
    }
    // Makes a face from a closed loop of corners, the last one joined to the first. An edge
    // already in the map is reused and not added to the component again, so faces of different
    // components must not share an edge within a test. The front is the side that normal points
    // to, whatever the order of the corners, and normal must be perpendicular to their plane.
    model::CFace* AddFace(model::CComponent& into, const std::vector<CPoint3d>& corners,
                          const CVector3d& normal)
    {
        std::vector<model::CEdge*> edges;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            model::CVertex* a = VertexAt(corners[i]);
            model::CVertex* b = VertexAt(corners[(i + 1) % corners.size()]);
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
    model::CFace* AddSquare(model::CComponent& into, double z)
    {
        return AddFace(into, {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}, {0, 0, 1});
    }
    // Two faces meeting at a soft ridge from (0, 0, 1) to (1, 0, 1), neither casting.
    model::CEdge* AddSoftRidge(model::CComponent& into)
    {
        // The two loops run along the ridge in opposite directions, but AddFace gives both the
        // same edge. That makes 4 + 4 - 1 = 7 edges: the soft ridge and six hard ones.
        model::CFace* south =
            AddFace(into, {{0, 0, 1}, {0, -1, 0}, {1, -1, 0}, {1, 0, 1}}, CVector3d(0, -1, 1));
        model::CFace* north =
            AddFace(into, {{0, 0, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}}, CVector3d(0, 1, 1));
        for (model::CFace* face : {south, north})
        {
            // Clear on both sides means face code 0, so only the edges are left to cast.
            face->SetMaterial(&m_clear);
            face->SetBackMaterial(&m_clear);
        }
        model::CEdge* ridge = EdgeBetween({0, 0, 1}, {1, 0, 1});
        ridge->SetSoftAndSmooth(true, true);
        return ridge;
    }
    void ClearMaterials(model::CFace* face)
    {
        face->SetMaterial(nullptr);
        face->SetBackMaterial(nullptr);
    }
    // Both kinds always face the camera. With facesSun the shadows face the sun instead, which
    // puts the component in pass 2 and not in pass 3.
    model::CComponentDefinition* FacingDefinition(bool facesSun)
    {
        model::CComponentDefinition* definition = Definition(facesSun ? u"Sunny" : u"Facing");
        model::CComponentBehavior* behavior = definition->GetBehavior();
        EXPECT_NE(behavior, nullptr);
        if (behavior != nullptr)
        {
            behavior->SetAlwaysFaceCamera(true);
            behavior->SetShadowsFaceSun(facesSun);
        }
        return definition;
    }

    model::UndoRecordingSuspender m_noUndo;
    tarvio::testing::FakeModelView m_view;
    std::unique_ptr<shadows::ShadowMaster> m_master;
    ShadowDrawContext m_context;
    std::map<std::tuple<double, double, double>, model::CVertex*> m_vertices;
    std::map<std::pair<model::CVertex*, model::CVertex*>, model::CEdge*> m_edges;
    // Half transparent: a face side that carries it does not cast while material transparency is
    // on. A side without a material does cast.
    model::CMaterial m_clear;
};

// Face codes of a square facing up by its two materials.
struct FaceCodeRow
{
    const char* name;
    bool clearFront;
    bool clearBack;
    bool materialTransparency;
    // 1 when both sides cast, 2 for the front alone, 3 for the back alone and 0 for neither.
    int32_t code;
    int32_t bothSidesTriangles;
    int32_t oneSidedTriangles;
    // The sign of the one-sided triangles' normal along +z.
    double oneSidedNormalZ;
};

class ShadowFaceCodes : public ShadowGroundBuildersTest,
                        public ::testing::WithParamInterface<FaceCodeRow>
{
};

TEST_P(ShadowFaceCodes, CodeAndTargetArrayFollowTheMaterials)
{
    const FaceCodeRow& row = GetParam();
    model::CFace* face = AddSquare(Root(), 1.0);
    face->SetMaterial(row.clearFront ? &m_clear : nullptr);
    face->SetBackMaterial(row.clearBack ? &m_clear : nullptr);
    m_model->GetRenderingOptions()->SetMaterialTransparency(row.materialTransparency);

    const ShadowZpassPlusBuilder& builder = BuildZpassPlus();
    // The builder leaves the code on the face itself. Code 1 sends the square's two triangles to
    // the pass array, codes 2 and 3 send them to the one-sided array, and code 0 sends them
    // nowhere.
    EXPECT_EQ(face->GetWorkField10(), row.code);
    EXPECT_EQ(builder.PassTriangles(1).GetTriangleCount(), row.bothSidesTriangles);
    ASSERT_EQ(builder.OneSidedTriangles().GetTriangleCount(), row.oneSidedTriangles);
    for (int32_t i = 0; i < row.oneSidedTriangles; ++i)
    {
        // Multiplying by the wanted sign lets one check serve both directions: a normal pointing
        // down has a negative z, and times -1.0 it becomes positive. Rows without one-sided
        // triangles do not enter the loop, so their 0.0 has no effect.
        EXPECT_GT(TriangleNormal(builder.OneSidedTriangles(), i).z * row.oneSidedNormalZ, 0.0)
            << "the casting side is the front";
    }
    ClearMaterials(face);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShadowFaceCodes,
    ::testing::Values(FaceCodeRow{"Opaque", false, false, true, 1, 2, 0, 0.0},
                      FaceCodeRow{"FrontOnly", false, true, true, 2, 0, 2, 1.0},
                      FaceCodeRow{"BackOnly", true, false, true, 3, 0, 2, -1.0},
                      FaceCodeRow{"Neither", true, true, true, 0, 0, 0, 0.0},
                      FaceCodeRow{"NoMaterialTransparency", true, true, false, 1, 2, 0, 0.0}),
    [](const ::testing::TestParamInfo<FaceCodeRow>& row) { return row.param.name; });

TEST_F(ShadowGroundBuildersTest, LaterPassesCodeByTheLitSide)
{
    model::CFace* face = AddSquare(Root(), 1.0);
    face->SetBackMaterial(&m_clear);
    SetLight({0, 0, -1});
    // With false as the second argument the code follows the side that the light strikes: down
    // onto the opaque front gives 1, up onto the clear back gives 0.
    EXPECT_EQ(ShadowGroundBuilder::GetFaceShadowCode(face, false, &m_view, m_context), 1);
    SetLight({0, 0, 1});
    EXPECT_EQ(ShadowGroundBuilder::GetFaceShadowCode(face, false, &m_view, m_context), 0);
    m_model->GetRenderingOptions()->SetModelTransparency(true);
    // The light still strikes the clear back, but with model transparency on, the clear material
    // no longer keeps the face from casting.
    EXPECT_EQ(ShadowGroundBuilder::GetFaceShadowCode(face, false, &m_view, m_context), 1);
    face->SetCastsShadows(false);
    // The face's own switch wins over model transparency, which is still on, and holds with true
    // as the second argument too.
    EXPECT_EQ(ShadowGroundBuilder::GetFaceShadowCode(face, true, &m_view, m_context), 0);
    face->SetCastsShadows(true);
    ClearMaterials(face);
}

TEST_F(ShadowGroundBuildersTest, AMirroredInstanceKeepsTheCastingSideInFront)
{
    model::CComponentDefinition* definition = Definition(u"Tile");
    model::CFace* face = AddSquare(*definition, 1.0);
    face->SetMaterial(&m_clear); // code 3: only the back (down) casts
    // Mirroring x reverses the winding of the corners, so the builder has to turn them round for
    // the normal to keep pointing down, to the casting side. The square from x = 0 to 1 lands
    // between -1 and 0.
    Place(definition, Root(), geometry::CTransformation::Scaling(-1, 1, 1));
    const ShadowZpassPlusBuilder& builder = BuildZpassPlus();
    const ShadowVertexArrayTriangles& triangles = builder.OneSidedTriangles();
    ASSERT_EQ(triangles.GetTriangleCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_LT(TriangleNormal(triangles, i).z, 0.0);
        ShadowVertexArrayPoint p[3]{};
        triangles.GetTriangle(i, p[0], p[1], p[2]);
        EXPECT_LE(p[0].x, 0.0F) << "in world coordinates";
    }
    ClearMaterials(face);
}

TEST_F(ShadowGroundBuildersTest, EdgesOfAOneSidedFaceBecomeRecordsWithItsCastingNormals)
{
    m_model->GetRenderingOptions()->SetEdgeDisplayMode(1);
    model::CFace* face = AddSquare(Root(), 1.0);
    face->SetBackMaterial(&m_clear); // code 2: the front casts
    const ShadowZpassPlusBuilder& builder = BuildZpassPlus();
    ASSERT_EQ(builder.OneSidedEdges().size(), 4U);
    for (const shadows::ShadowOneSidedEdge& record : builder.OneSidedEdges())
    {
        // The stored normals point away from the casting side: here the front faces up and casts,
        // and the records hold -1. Each edge has just one face, so n1 and n2 agree.
        EXPECT_DOUBLE_EQ(record.n1[2], -1.0);
        EXPECT_DOUBLE_EQ(record.n2[2], -1.0);
    }
    EXPECT_EQ(builder.PassLines(1).GetLineCount(), 0);

    face->SetMaterial(&m_clear);
    face->SetBackMaterial(nullptr); // code 3: the back casts
    const ShadowZpassPlusBuilder& back = BuildZpassPlus();
    ASSERT_EQ(back.OneSidedEdges().size(), 4U);
    EXPECT_DOUBLE_EQ(back.OneSidedEdges()[0].n1[2], 1.0);

    // An edge between a front-casting and a back-casting face makes no record: it lies
    // along a casting face, so it casts nothing of its own.
    model::CFace* next = AddFace(Root(), {{1, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 1, 1}}, {0, 0, 1});
    next->SetBackMaterial(&m_clear);
    const ShadowZpassPlusBuilder& mixed = BuildZpassPlus();
    // The squares share the edge at x = 1, which leaves 4 + 4 - 1 = 7 edges. The shared one makes
    // no record, so 6 remain.
    EXPECT_EQ(mixed.OneSidedEdges().size(), 6U);
    EXPECT_EQ(mixed.PassLines(1).GetLineCount(), 0);
    ClearMaterials(face);
    ClearMaterials(next);
}

TEST_F(ShadowGroundBuildersTest, ASoftEdgeBetweenNonCastingFacesCastsOnlyAsAProfile)
{
    m_model->GetRenderingOptions()->SetEdgeDisplayMode(1);
    AddSoftRidge(Root());
    m_context.edgesCastShadows = true;

    // Straight down, the ridge is no profile: the sun sees both faces.
    SetLight({0, 0, -1});
    const ShadowZpassPlusBuilder& builder = BuildZpassPlus();
    ASSERT_EQ(builder.ProfileEdges().size(), 1U);
    EXPECT_EQ(builder.PassLines(1).GetLineCount(), 6) << "the hard edges are plain lines";
    EXPECT_FALSE(builder.ProfileEdges()[0].casts);

    // A low sun from the north lights one face only: the ridge is its profile.
    SetLight({0, -1, -0.2});
    // Invalidating the sun-dependent part is enough to get a new casts flag. The plane through the
    // ridge and this light has the normal (0, 0.2, -1). The slopes leave the ridge along (0, -1,
    // -1) and (0, 1, -1), with products 0.8 and 1.2: both lie on one side, so the ridge is a
    // profile. Under a light straight down they lie on opposite sides of y = 0.
    m_master->InvalidateSunDependent();
    EXPECT_TRUE(m_master->UpdateZpassPlus(m_context));
    EXPECT_TRUE(builder.ProfileEdges()[0].casts);

    // The ground builder copies the flag with the record.
    EXPECT_TRUE(m_master->UpdateGroundShadows(m_context));
    ASSERT_EQ(m_master->GetGroundBuilder().ProfileEdges().size(), 1U);
    EXPECT_TRUE(m_master->GetGroundBuilder().ProfileEdges()[0].casts);
    tarvio::testing::RecordingDrawingHelper profile;
    shadows::DrawGroundShadowGeometry(profile, m_context, m_master->GetGroundBuilder());
    // The six hard edges are not part of this count; they are in the line array and do not come
    // out as Begin(1).
    EXPECT_EQ(profile.CountCalls("Begin(1)"), 1) << "the ridge's segment";

    SetLight({0, 0, -1});
    // The flag is stored in the records, so the update has to run again before the drawing can
    // follow the new light.
    m_master->InvalidateSunDependent();
    EXPECT_TRUE(m_master->UpdateGroundShadows(m_context));
    tarvio::testing::RecordingDrawingHelper noProfile;
    shadows::DrawGroundShadowGeometry(noProfile, m_context, m_master->GetGroundBuilder());
    EXPECT_EQ(noProfile.CountCalls("Begin(1)"), 0);
}

struct ProfileRow
{
    const char* name;
    CVector3d firstSide;
    CVector3d secondSide;
    CVector3d light;
    bool profile;
};

class ShadowProfileTest : public ::testing::TestWithParam<ProfileRow>
{
};

TEST_P(ShadowProfileTest, BothFacesOnOneSideOfTheEdgeLightPlane)
{
    const ProfileRow& row = GetParam();
    ShadowProfileEdge record;
    record.start = CPoint3d(0, 0, 1);
    record.end = CPoint3d(2, 0, 1);
    record.firstSide = row.firstSide;
    record.secondSide = row.secondSide;
    EXPECT_EQ(ShadowGroundBuilder::IsProfileTowardLight(record, row.light), row.profile);
}

// The answer is true when both side vectors lie on the same side of the plane. BothAbove has y =
// 0.6 and 0.8, BothBelow has -0.6 and -0.8, and the z values play no part. A light along the edge
// spans no plane with it, so the answer is false.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShadowProfileTest,
    ::testing::Values(
        // The plane through the edge (along x) and a light straight down is y = 0.
        ProfileRow{"FacesOnBothSides", {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, false},
        ProfileRow{"BothAbove", {0, 0.6, 0.8}, {0, 0.8, -0.6}, {0, 0, -1}, true},
        ProfileRow{"BothBelow", {0, -0.6, 0.8}, {0, -0.8, -0.6}, {0, 0, -1}, true},
        ProfileRow{"LightAlongTheEdge", {0, 0.6, 0.8}, {0, 0.8, -0.6}, {1, 0, 0}, false}),
    [](const ::testing::TestParamInfo<ProfileRow>& row) { return row.param.name; });

TEST_F(ShadowGroundBuildersTest, ASoftEdgeInACameraFacingComponentIsAPlainLine)
{
    m_model->GetRenderingOptions()->SetEdgeDisplayMode(1);
    model::CComponentDefinition* definition = FacingDefinition(false);
    AddSoftRidge(*definition);
    Place(definition, Root());
    const ShadowZpassPlusBuilder& builder = BuildZpassPlus();
    EXPECT_TRUE(builder.HasDynamicComponents());
    // The component turns with the camera, so whether its soft edge is a profile cannot be settled
    // once for the model. The ridge therefore joins the six hard edges as a plain line.
    EXPECT_TRUE(builder.ProfileEdges().empty());
    EXPECT_EQ(builder.PassLines(1).GetLineCount(), 0) << "pass 1 leaves the component out";
    EXPECT_EQ(builder.PassLines(3).GetLineCount(), 7) << "the soft ridge is the seventh";
}

TEST_F(ShadowGroundBuildersTest, SunAndCameraFacingComponentsDecideTheLaterPasses)
{
    AddSquare(Root(), 1.0);
    // plain, withSun and withCamera all refer to the master's one builder, so each group of checks
    // has to come before the next build.
    ShadowZpassPlusBuilder& plain = BuildZpassPlus();
    EXPECT_FALSE(plain.WantsPass2());
    EXPECT_FALSE(plain.WantsPass3());
    // No ground update runs in this test, so the ground builder must be able to answer this
    // without arrays of its own.
    EXPECT_FALSE(m_master->GetGroundBuilder().WantsPass2());
    EXPECT_FALSE(m_master->GetGroundBuilder().WantsPass3());

    model::CComponentDefinition* sunny = FacingDefinition(true);
    // Each component has its own range of x. With the corners of the root's square, AddFace would
    // reuse the root's edges and not add them to the definition.
    AddFace(*sunny, {{5, 0, 1}, {6, 0, 1}, {6, 1, 1}, {5, 1, 1}}, {0, 0, 1});
    Place(sunny, Root());
    ShadowZpassPlusBuilder& withSun = BuildZpassPlus();
    EXPECT_TRUE(withSun.HasSunFacingComponents());
    EXPECT_TRUE(withSun.WantsPass2());
    EXPECT_FALSE(withSun.WantsPass3());
    EXPECT_EQ(withSun.PassTriangles(1).GetTriangleCount(), 2);
    EXPECT_EQ(withSun.PassTriangles(2).GetTriangleCount(), 2) << "the sun-facing square";

    model::CComponentDefinition* facing = FacingDefinition(false);
    AddFace(*facing, {{8, 0, 1}, {9, 0, 1}, {9, 1, 1}, {8, 1, 1}}, {0, 0, 1});
    Place(facing, Root());
    ShadowZpassPlusBuilder& withCamera = BuildZpassPlus();
    EXPECT_TRUE(withCamera.WantsPass3());
    EXPECT_TRUE(m_master->GetGroundBuilder().WantsPass3());
    EXPECT_EQ(withCamera.PassTriangles(3).GetTriangleCount(), 2);
}

TEST_F(ShadowGroundBuildersTest, TheGroundBuilderKeepsOnlyWhatLiesAboveTheGround)
{
    AddSquare(Root(), 0.0); // in the ground plane
    // A wall from z = -1 to z = 1.
    AddFace(Root(), {{0, 3, -1}, {2, 3, -1}, {2, 3, 1}, {0, 3, 1}}, {0, -1, 0});
    const ShadowGroundSharedBuilder& ground = BuildGround();
    const ShadowZpassPlusBuilder& source = m_master->GetZpassPlusBuilder();
    EXPECT_EQ(source.PassTriangles(1).GetTriangleCount(), 4) << "the source clips nothing";
    // An area and not a count, because cutting can split a triangle. The wall is 2 wide and 2
    // high, and the part above z = 0 measures 2 * 1 = 2.
    EXPECT_NEAR(TotalArea(ground.PassTriangles(1)), 2.0, 1e-6) << "the upper half of the wall";
    for (int32_t i = 0; i < ground.PassTriangles(1).GetTriangleCount(); ++i)
    {
        ShadowVertexArrayPoint p[3]{};
        ground.PassTriangles(1).GetTriangle(i, p[0], p[1], p[2]);
        for (const ShadowVertexArrayPoint& point : p)
        {
            EXPECT_GE(point.z, 0.0F);
            // The wall stands at y = 3 and the square reaches from y = 0 to 1. The check on z
            // alone would let the square pass, since it lies at exactly 0.
            EXPECT_EQ(point.y, 3.0F) << "nothing of the square in the ground";
        }
    }
}

struct ClipRow
{
    const char* name;
    CPlane3d plane;
    double area;
};

class ShadowClipTrianglesTest : public ::testing::TestWithParam<ClipRow>
{
};

TEST_P(ShadowClipTrianglesTest, KeepsTheSideAtOrAboveAnAxisPlane)
{
    const ClipRow& row = GetParam();
    ShadowVertexArrayTriangles source(true);
    source.AddTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0});  // area 2, in z = 0
    source.AddTriangle({0, 0, -1}, {2, 0, 1}, {0, 0, 1}); // area 2, across z = 0
    ShadowVertexArrayTriangles target(true);
    // A triangle lying in the plane is dropped, although it is not below it. For a plane with a
    // slanted normal or one along a negative axis the target stays empty, as the last two rows
    // show.
    ShadowGroundSharedBuilder::ClipTriangles(source, row.plane, target);
    EXPECT_NEAR(TotalArea(target), row.area, 1e-6);
}

// A plane (a, b, c, d) holds the points where a * x + b * y + c * z + d = 0, so XAtOne is x = 1.
// BelowEverything is z = -5, and both triangles stay whole: 2 + 2 = 4.
INSTANTIATE_TEST_SUITE_P(Rows, ShadowClipTrianglesTest,
                         ::testing::Values(
                             // The flat triangle lies in the plane and goes; of the slanted one the
                             // quadrilateral (1, 0), (2, 1), (0, 1), (0, 0) in x and z stays.
                             ClipRow{"Ground", CPlane3d(0, 0, 1, 0), 1.5},
                             // Of each triangle the corner triangle beyond x = 1, area 0.5.
                             ClipRow{"XAtOne", CPlane3d(1, 0, 0, -1), 1.0},
                             ClipRow{"BelowEverything", CPlane3d(0, 0, 1, 5), 4.0},
                             ClipRow{"NotAnAxis",
                                     CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0.6, 0.8)), 0.0},
                             ClipRow{"NegativeAxis", CPlane3d(0, 0, -1, 0), 0.0}),
                         [](const ::testing::TestParamInfo<ClipRow>& row)
                         { return row.param.name; });

TEST(ShadowClipLines, LinesInThePlaneGoAndCrossingOnesAreCut)
{
    ShadowVertexArrayLines source(true);
    source.AddLine({0, 0, 0}, {3, 0, 0});   // in the plane
    source.AddLine({0, 0, -1}, {0, 0, 2});  // across it
    source.AddLine({1, 1, -2}, {1, 1, -1}); // below it
    source.AddLine({2, 2, 1}, {2, 2, 4});   // above it
    ShadowVertexArrayLines target(true);
    ShadowGroundSharedBuilder::ClipLines(source, CPlane3d(0, 0, 1, 0), target);
    ASSERT_EQ(target.GetLineCount(), 2);
    ShadowVertexArrayPoint a{}, b{};
    target.GetLine(0, a, b);
    // fmin and fmax leave open which end of the cut line comes first. The uncut line below must
    // keep its ends in order and exact.
    EXPECT_NEAR(std::fmin(a.z, b.z), 0.0, 1e-6);
    EXPECT_NEAR(std::fmax(a.z, b.z), 2.0, 1e-6);
    target.GetLine(1, a, b);
    EXPECT_EQ(a.z, 1.0F);
    EXPECT_EQ(b.z, 4.0F);
}

// Keeps the model-view matrix in force at every array draw.
class MatrixRecordingHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    // Only array draws add a matrix; shapes drawn through Begin leave no entry here.
    void DrawElements(int mode, const float* vertices, int components, const uint32_t* indices,
                      int count) override
    {
        RecordingDrawingHelper::DrawElements(mode, vertices, components, indices, count);
        std::array<double, 16> m{};
        GetMatrix(render::gl::kModelView, m.data());
        matrices.push_back(m);
    }
    std::vector<std::array<double, 16>> matrices;
};

// The matrix is column-major, as in OpenGL, with the translation in m[12] to m[14]. The division
// by w is needed because a flattening matrix may carry a common factor, which makes w differ from
// 1.
CPoint3d Apply(const std::array<double, 16>& m, const CPoint3d& p)
{
    const double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const double z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return {x / w, y / w, z / w};
}

TEST_F(ShadowGroundBuildersTest, GroundShadowsAreFlattenedAlongTheSun)
{
    AddSquare(Root(), 2.0);
    SetLight({0.5, 0, -1});
    ShadowGroundSharedBuilder& ground = BuildGround();
    MatrixRecordingHelper drawing;
    drawing.MarkBalanced();
    shadows::DrawGroundShadowGeometry(drawing, m_context, ground);
    EXPECT_EQ(drawing.BalanceReport(), "");
    // With no recorded draw the loop below would check nothing and the test would pass.
    ASSERT_FALSE(drawing.matrices.empty());
    for (const std::array<double, 16>& matrix : drawing.matrices)
    {
        // A point 2 above the ground moves 1 along x onto it.
        const CPoint3d flat = Apply(matrix, CPoint3d(1, 1, 2));
        // The light moves 0.5 along x for each unit down, so (1, 1, 2) lands at (1 + 2 * 0.5, 1,
        // 0) = (2, 1, 0).
        EXPECT_NEAR(flat.x, 2.0, 1e-9);
        EXPECT_NEAR(flat.y, 1.0, 1e-9);
        EXPECT_NEAR(flat.z, 0.0, 1e-9);
    }
    EXPECT_EQ(drawing.CountCalls("DrawElements(4, vertices"), 1) << "the square's triangles";
}

TEST_F(ShadowGroundBuildersTest, OneSidedFacesAndEdgesShadowTheGroundByTheirLitSide)
{
    m_model->GetRenderingOptions()->SetEdgeDisplayMode(1);
    model::CFace* face = AddSquare(Root(), 2.0);
    face->SetBackMaterial(&m_clear); // only the front (up) casts
    m_context.edgesCastShadows = true;

    SetLight({0.5, 0, -1}); // onto the front
    ShadowGroundSharedBuilder& ground = BuildGround();
    // The builder holds the face's triangles and its four edge records side by side. Which of them
    // are drawn is decided later, by the light at the time of drawing.
    ASSERT_EQ(ground.OneSidedTriangles().GetTriangleCount(), 2);
    ASSERT_EQ(ground.OneSidedEdges().size(), 4U);
    tarvio::testing::RecordingDrawingHelper lit;
    shadows::DrawGroundShadowGeometry(lit, m_context, ground);
    EXPECT_EQ(lit.CountCalls("Begin(4)"), 2) << "both triangles of the face";
    EXPECT_EQ(lit.CountCalls("Begin(1)"), 0) << "the face covers its edges";

    // There is no new build after this change. The drawing reads the light from m_context, finds
    // the clear back lit and leaves the triangles out, so the face no longer covers its edges and
    // they are drawn.
    SetLight({0.5, 0, 1}); // onto the back
    tarvio::testing::RecordingDrawingHelper unlit;
    shadows::DrawGroundShadowGeometry(unlit, m_context, ground);
    EXPECT_EQ(unlit.CountCalls("Begin(4)"), 0);
    EXPECT_EQ(unlit.CountCalls("Begin(1)"), 4) << "the edges cast as lines";

    m_context.edgesCastShadows = false;
    tarvio::testing::RecordingDrawingHelper noEdges;
    shadows::DrawGroundShadowGeometry(noEdges, m_context, ground);
    EXPECT_EQ(noEdges.CountCalls("Begin(1)"), 0);
    ClearMaterials(face);
}

TEST_F(ShadowGroundBuildersTest, CapsDrawOnlyWhenZpassPlusIsInUse)
{
    AddSquare(Root(), 2.0);
    model::CFace* oneSided =
        AddFace(Root(), {{3, 0, 2}, {4, 0, 2}, {4, 1, 2}, {3, 1, 2}}, {0, 0, 1});
    oneSided->SetBackMaterial(&m_clear);
    shadows::ShadowZpassPlusDrawHandle& handle = m_master->GetZpassPlusHandle();
    handle.m_useZpassPlus = false;
    tarvio::testing::RecordingDrawingHelper off;
    m_master->InvalidateAll();
    m_master->DrawZpassPlusCaps(off, m_context);
    // Switched off, the call must leave the drawing state alone too, so not one call is recorded.
    EXPECT_TRUE(off.Calls().empty());

    handle.m_useZpassPlus = true;
    handle.m_zpassPlusProjection[0] = 2.0;
    handle.m_zpassPlusLight[0] = 0.0;
    handle.m_zpassPlusLight[1] = 0.0;
    handle.m_zpassPlusLight[2] = -1.0;
    MatrixRecordingHelper on;
    on.MarkBalanced();
    // The test runs no update of its own, so DrawZpassPlusCaps has to see to it that the builder
    // is filled.
    m_master->DrawZpassPlusCaps(on, m_context);
    EXPECT_EQ(on.BalanceReport(), "");
    EXPECT_TRUE(on.Called("LoadMatrix(5889)"));
    EXPECT_TRUE(on.Called("SetStencilOp(7680, 34055, 7680)"));
    EXPECT_TRUE(on.Called("SetDepthTestEnabled(off)"));
    // The opaque square goes out as one array. The one-sided square is drawn triangle by triangle,
    // because its lit side has to be checked first, hence the two Begin calls in the next check.
    EXPECT_EQ(on.CountCalls("DrawElements(4, vertices"), 1) << "the pass-1 triangles";
    EXPECT_EQ(on.CountCalls("Begin(4)"), 2) << "the one-sided face, its front toward the light";

    // Only the light in the handle turns round, while the one in m_context still points down. That
    // the one-sided face vanishes shows that the caps take their lit side from the handle.
    handle.m_zpassPlusLight[2] = 1.0;
    tarvio::testing::RecordingDrawingHelper away;
    m_master->DrawZpassPlusCaps(away, m_context);
    EXPECT_EQ(away.CountCalls("Begin(4)"), 0);
    handle.m_useZpassPlus = false;
    ClearMaterials(oneSided);
}

} // namespace
