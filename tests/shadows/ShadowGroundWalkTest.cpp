// The ground-shadow walk, clipped to the ground, on models written by the kernel's store side
// and read back: what each pass collects, the ground and section planes, the edge steps, the
// nesting of camera- and sun-facing components, one-sided winding under mirrors and the
// indexed line array.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "shadows/shadows/ShadowFaceTriangles.h"
#include "shadows/shadows/ShadowGroundBuilders.h"
#include "tests/model/ModelFileSupport.h"
#include "tests/shadows/SectionView.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

using namespace orlend;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using shadows::ShadowGroundBuilder;
using shadows::ShadowVertexArrayPoint;
using shadows::ShadowVertexArrayTriangles;

CPoint3d ToPoint(const ShadowVertexArrayPoint& p)
{
    return {p.x, p.y, p.z};
}

// The cross product of the two sides leaving the first corner. Its length is twice the triangle's
// area and its direction follows the order of the corners, so it serves both Area and the winding
// check in the test.
CVector3d TriangleNormal(const ShadowVertexArrayTriangles& triangles, int32_t i)
{
    ShadowVertexArrayPoint p[3]{};
    triangles.GetTriangle(i, p[0], p[1], p[2]);
    return (ToPoint(p[1]) - ToPoint(p[0])).Cross(ToPoint(p[2]) - ToPoint(p[0]));
}

// Summing over the triangles makes the result independent of how a face was split, so a case can
// expect the area of a polygon. A unit square in two halves gives 0.5 + 0.5 = 1.
double Area(const ShadowVertexArrayTriangles& triangles)
{
    double area = 0.0;
    for (int32_t i = 0; i < triangles.GetTriangleCount(); ++i)
    {
        area += TriangleNormal(triangles, i).Length() / 2.0;
    }
    return area;
}

// Builds the model that is written: faces sharing the edges of equal corners within one
// component, materials from the model's list.
class ModelMaker
{
public:
    explicit ModelMaker(model::CTarvioModel& model) : m_model(model)
    {
        model::CMaterial clear;
        clear.SetName(u"Clear");
        clear.SetUseAlpha(true);
        clear.SetAlpha(0.5);
        auto* materials = dynamic_cast<model::CMaterialManager*>(Root().GetMaterialManager());
        m_clear = materials->AddMaterial(&clear, false);
    }

    model::CComponent& Root() { return *m_model.GetRootComponent(); }
    model::CMaterial* Clear() { return m_clear; }

    // Returns the edge between two points, creating it only the first time. The key holds the two
    // vertices in sorted order, so a to b and b to a find the same edge. Without that,
    // neighbouring faces, which run along their common side in opposite directions, would not
    // share it.
    model::CEdge* Edge(model::CComponent& into, const CPoint3d& a, const CPoint3d& b)
    {
        model::CVertex* va = Vertex(into, a);
        model::CVertex* vb = Vertex(into, b);
        const auto key = std::make_tuple(&into, std::min(va, vb), std::max(va, vb));
        auto found = m_edges.find(key);
        if (found == m_edges.end())
        {
            auto* edge = new model::CEdge(va, vb, false);
            into.Add(edge);
            found = m_edges.emplace(key, edge).first;
        }
        return found->second;
    }
    // The corners are joined in the given order, and the modulo closes the loop from the last one
    // to the first. The plane goes through the first corner, so the normal must fit the other
    // corners as well.
    model::CFace* Face(model::CComponent& into, const std::vector<CPoint3d>& corners,
                       const CVector3d& normal)
    {
        std::vector<model::CEdge*> edges;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            edges.push_back(Edge(into, corners[i], corners[(i + 1) % corners.size()]));
        }
        auto* face = new model::CFace(static_cast<int32_t>(edges.size()), edges.data(),
                                      CPlane3d(corners[0], normal));
        into.Add(face);
        return face;
    }
    // A unit square facing up at the height.
    model::CFace* Square(model::CComponent& into, double z, double x = 0.0)
    {
        return Face(into, {{x, 0, z}, {x + 1, 0, z}, {x + 1, 1, z}, {x, 1, z}}, {0, 0, 1});
    }
    // Two clear faces meeting at a soft ridge from (0, 0, 1) to (1, 0, 1).
    void SoftRidge(model::CComponent& into)
    {
        // South slopes down towards -y and north towards +y. Along the light direction (0, -1,
        // -0.2) from SetUp the two normals give 1 - 0.4 = 0.6 and -1 - 0.4 = -1.4. The opposite
        // signs put the ridge between a lit and an unlit face, so it is expected as a profile
        // edge.
        model::CFace* south =
            Face(into, {{0, 0, 1}, {0, -1, 0.5}, {1, -1, 0.5}, {1, 0, 1}}, CVector3d(0, -1, 2));
        model::CFace* north =
            Face(into, {{0, 0, 1}, {1, 0, 1}, {1, 1, 0.5}, {0, 1, 0.5}}, CVector3d(0, 1, 2));
        for (model::CFace* face : {south, north})
        {
            face->SetMaterial(m_clear);
            face->SetBackMaterial(m_clear);
        }
        Edge(into, {0, 0, 1}, {1, 0, 1})->SetSoftAndSmooth(true, true);
    }
    // The side the normal points to is kept: CPlane3d(0, 0, 1, -0.5) is the plane z = 0.5, and a
    // square at z = 1 still casts. The plane also cuts instances placed inside the component.
    void ActiveSection(model::CComponent& into, const CPlane3d& plane)
    {
        auto* section = new model::CSectionPlane;
        section->StorePlane(plane);
        into.Add(section);
        into.SetActiveSectionPlane(section);
    }
    model::CComponentDefinition* Definition(const char16_t* name, bool facesCamera, bool facesSun)
    {
        model::CComponentDefinition* definition =
            model::CComponentDefinition::Create(name, model::kDefinitionComponent);
        Root().GetDefinitionList()->AddDefinition(definition, false);
        model::CComponentBehavior* behavior = definition->GetBehavior();
        behavior->SetAlwaysFaceCamera(facesCamera);
        behavior->SetShadowsFaceSun(facesSun);
        return definition;
    }
    void Place(model::CComponentDefinition* definition, model::CComponent& into,
               const CTransformation& transformation = {})
    {
        model::CComponentInstance* instance = definition->NewInstance();
        instance->SetTransformation(transformation);
        into.Add(instance);
    }

private:
    // Coordinates are compared exactly, so corners meant to coincide must be given with the same
    // values. The component is part of the key, which keeps equal points in two definitions apart.
    model::CVertex* Vertex(model::CComponent& into, const CPoint3d& p)
    {
        const auto key = std::make_tuple(&into, p.x, p.y, p.z);
        auto found = m_vertices.find(key);
        if (found != m_vertices.end())
        {
            return found->second;
        }
        auto* vertex = new model::CVertex(p);
        m_vertices[key] = vertex;
        return vertex;
    }

    model::CTarvioModel& m_model;
    model::CMaterial* m_clear = nullptr;
    std::map<std::tuple<model::CComponent*, double, double, double>, model::CVertex*> m_vertices;
    std::map<std::tuple<model::CComponent*, model::CVertex*, model::CVertex*>, model::CEdge*>
        m_edges;
};

using shadowtest::SectionView;

// What a collection holds; a negative count or sign is not checked.
struct Collected
{
    // The zero defaults are expectations too: a case that names only areas also demands no lines,
    // no profile edges and no one-sided area.
    double area[3] = {0, 0, 0};
    double oneSidedArea = 0;
    // The sign of every one-sided triangle's normal along +z.
    double oneSidedNormalZ = 0;
    int lines[3] = {0, 0, 0};
    // Points stored by the pass-1 lines.
    int pass1Points = -1;
    int profiles = 0;
    double profileLength = 0;
    int profileCasts = -1;
};

struct WalkCase
{
    const char* name;
    void (*build)(ModelMaker& maker);
    Collected expected;
};

void PrintTo(const WalkCase& row, std::ostream* out)
{
    *out << row.name;
}

class ShadowGroundWalkTest : public ::testing::TestWithParam<WalkCase>
{
protected:
    void SetUp() override
    {
        model::InitializeModelKernel();
        m_model = std::make_unique<model::CTarvioModel>();
        m_light.plane = CPlane3d(0, 0, 1, 0);
        // This plane is z = -10, the one above z = 0. The cases expect the cut at z = 0: clipped
        // at -10, the face reaching from z = -1 to 1 would count 2 square units instead of 1.
        m_light.groundPlane = CPlane3d(0, 0, 1, 10);
        m_light.viewLine = geometry::CLine3d(CPoint3d(0, -50, 50), CUnitVector3d(0, 1, -1));
        // A low sun from the north.
        m_light.lightDirection = CUnitVector3d(0, -1, -0.2);
        m_light.lightDirectionCopy = m_light.lightDirection;
    }
    // The view holds bare pointers into the loaded model, so they are cleared before that model is
    // destroyed.
    void TearDown() override
    {
        m_view.answers.model = nullptr;
        m_view.answers.renderingOptions = nullptr;
        m_loaded.reset();
        m_model.reset();
    }

    // Writes the built model, reads it into a fresh one and collects that one.
    void Collect(void (*build)(ModelMaker& maker))
    {
        {
            ModelMaker maker(*m_model);
            build(maker);
        }
        const kerneltest::Bytes file = modeltest::SaveModel(*m_model);
        m_loaded = std::make_unique<model::CTarvioModel>();
        modeltest::LoadModel(*m_loaded, file);
        appearance::CRenderingOptions* options = m_loaded->GetRenderingOptions();
        options->SetEdgeDisplayMode(1);
        options->SetMaterialTransparency(true);
        options->SetDisplaySectionCuts(true);
        options->SetHideSoftEdges(true);
        m_view.answers.model = m_loaded.get();
        m_view.answers.renderingOptions = options;
        // The cache is shared, as the shadow master shares it among its builders: a walk
        // that does not clip to the ground fills it with the whole faces first.
        shadows::ShadowZpassPlusBuilder whole;
        // This builder must run first on the shared cache, so that m_builder meets triangles of
        // uncut faces. If it used them for a face the ground cuts, the dipping face would give 14
        // instead of 12.
        whole.SetFaceTriangleCache(&m_cache);
        whole.Update(&m_view, m_light, false);
        m_builder.SetFaceTriangleCache(&m_cache);
        m_builder.Update(&m_view, m_light, false);
    }

    model::UndoRecordingSuspender m_noUndo;
    SectionView m_view;
    shadows::ShadowDrawContext m_light;
    // Declared before the builder that is given its address, so it outlives that builder.
    shadows::ShadowFaceTriangleCache m_cache;
    ShadowGroundBuilder m_builder{u"Ground"};
    std::unique_ptr<model::CTarvioModel> m_model;
    std::unique_ptr<model::CTarvioModel> m_loaded;
};

TEST_P(ShadowGroundWalkTest, CollectsWhatCastsOnTheGround)
{
    const WalkCase& row = GetParam();
    Collect(row.build);
    // Stops if entities of the root were lost on the way through the file. A case that expects
    // zeros would otherwise pass on an empty model.
    ASSERT_EQ(m_loaded->GetRootComponent()->GetCount(), m_model->GetRootComponent()->GetCount())
        << "the model read back whole";
    const Collected& want = row.expected;
    for (int pass = 1; pass <= 3; ++pass)
    {
        EXPECT_NEAR(Area(m_builder.PassTriangles(pass)), want.area[pass - 1], 1e-5)
            << "pass " << pass;
        EXPECT_EQ(m_builder.PassLines(pass).GetLineCount(), want.lines[pass - 1])
            << "pass " << pass;
    }
    const ShadowVertexArrayTriangles& oneSided = m_builder.OneSidedTriangles();
    EXPECT_NEAR(Area(oneSided), want.oneSidedArea, 1e-5);
    // A wanted sign of 0 ends the loop before the first triangle. With -1 each normal needs a
    // negative z: half of a unit square facing down has z = -1, and -1 * -1 = 1 passes. An upright
    // triangle, with z = 0, fails for either sign.
    for (int32_t i = 0; i < oneSided.GetTriangleCount() && want.oneSidedNormalZ != 0; ++i)
    {
        EXPECT_GT(TriangleNormal(oneSided, i).z * want.oneSidedNormalZ, 0.0) << "triangle " << i;
    }
    if (want.pass1Points >= 0)
    {
        EXPECT_EQ(m_builder.PassLines(1).GetVertexCount(), want.pass1Points);
    }
    // Has to stop the test on a mismatch, since the first record is read below and an empty list
    // has none.
    ASSERT_EQ(static_cast<int>(m_builder.ProfileEdges().size()), want.profiles);
    if (want.profiles > 0)
    {
        const shadows::ShadowProfileEdge& record = m_builder.ProfileEdges()[0];
        EXPECT_NEAR(record.start.Distance(record.end), want.profileLength, 1e-9);
        if (want.profileCasts >= 0)
        {
            EXPECT_EQ(record.casts, want.profileCasts == 1);
        }
    }
}

Collected Areas(double pass1, double pass2, double pass3)
{
    Collected collected;
    collected.area[0] = pass1;
    collected.area[1] = pass2;
    collected.area[2] = pass3;
    return collected;
}

Collected Lines(int pass1, int points)
{
    Collected collected;
    collected.lines[0] = pass1;
    collected.pass1Points = points;
    return collected;
}

Collected OneSided(double area, double normalZ)
{
    Collected collected;
    collected.oneSidedArea = area;
    collected.oneSidedNormalZ = normalZ;
    return collected;
}

Collected Profile(double length, int casts, int lines)
{
    Collected collected;
    collected.lines[0] = lines;
    collected.profiles = 1;
    collected.profileLength = length;
    collected.profileCasts = casts;
    return collected;
}

// The concave face in the plane y = 0 whose corner (2, 0, -1) dips below the ground between
// two corners on it; 12 of its 14 square units lie above.
void DippingFace(ModelMaker& maker, model::CComponent& into)
{
    // The corners on either side of the dip lie exactly on the ground, so the cut removes one
    // corner and adds no new point. Below is a triangle 4 wide and 1 deep, 2 square units; above
    // remain two trapezoids of 6 each.
    maker.Face(into, {{0, 0, 0}, {2, 0, -1}, {4, 0, 0}, {4, 0, 4}, {2, 0, 2}, {0, 0, 4}},
               {0, -1, 0});
}

const WalkCase kWalkCases[] = {
    {"WithoutCameraFacingDefinitionsProfilesAreStillEvaluated",
     [](ModelMaker& maker) { maker.SoftRidge(maker.Root()); },
     // The ridge's six hard edges border no casting face: plain lines.
     Profile(1.0, 1, 6)},
    {"FacesInTheGroundPlaneCastNothing",
     [](ModelMaker& maker)
     {
         maker.Square(maker.Root(), 0.0);
         maker.Face(maker.Root(), {{2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {3, 0, 0}}, {0, 0, -1});
     },
     Areas(0, 0, 0)},
    {"FaceBelowTheGroundCastsNothing", [](ModelMaker& maker) { maker.Square(maker.Root(), -1.0); },
     Areas(0, 0, 0)},
    {"FaceHalfBelowIsCutAtTheGround",
     [](ModelMaker& maker) {
         maker.Face(maker.Root(), {{0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0});
     },
     Areas(1, 0, 0)},
    {"FaceLosingACornerToTheGroundIsCutNotCached",
     [](ModelMaker& maker) { DippingFace(maker, maker.Root()); }, Areas(12, 0, 0)},
    {"FaceLosingACornerToASectionPlaneIsCutNotCached",
     [](ModelMaker& maker)
     {
         // The same face twice: first whole, then inside a component whose section plane
         // takes its lowest corner, so that the whole face's triangles are cached by then.
         model::CComponentDefinition* dipping = maker.Definition(u"Dipping", false, false);
         // The dipping outline again, raised by 1. Nothing of it lies below the ground, so only
         // the section plane z = 1 can take the corner at z = 0.
         maker.Face(*dipping, {{0, 0, 1}, {2, 0, 0}, {4, 0, 1}, {4, 0, 5}, {2, 0, 3}, {0, 0, 5}},
                    {0, -1, 0});
         model::CComponentDefinition* cut = maker.Definition(u"Cut", false, false);
         maker.ActiveSection(*cut, CPlane3d(0, 0, 1, -1));
         // Both instances lead to the same face object. Only the section plane around this one
         // makes the result differ: 12 here, 14 in the root.
         maker.Place(dipping, *cut);
         maker.Place(dipping, maker.Root());
         maker.Place(cut, maker.Root());
     },
     Areas(14 + 12, 0, 0)},
    {"FaceInASectionPlaneCastsNothing",
     [](ModelMaker& maker)
     {
         maker.ActiveSection(maker.Root(), CPlane3d(0, 0, 1, -0.5));
         maker.Square(maker.Root(), 0.5);
         maker.Square(maker.Root(), 1.0, 2.0);
     },
     Areas(1, 0, 0)},
    {"EdgeBetweenCastingFacesAddsNoSegmentAFreeEdgeOne",
     [](ModelMaker& maker)
     {
         // The squares meet at x = 1 in one shared edge. Their seven edges must all stay out of
         // the lines, which leaves the free edge at z = 2.
         maker.Square(maker.Root(), 1.0);
         maker.Square(maker.Root(), 1.0, 1.0);
         maker.Edge(maker.Root(), {0, 0, 2}, {1, 0, 2});
     },
     []
     {
         Collected collected = Areas(2, 0, 0);
         collected.lines[0] = 1;
         return collected;
     }()},
    {"SoftEdgeCutByASectionKeepsItsFullLength",
     [](ModelMaker& maker)
     {
         // The plane is x = 0.5 and the ridge runs from x = 0 to 1, so a clipped profile would
         // measure 0.5 and not the expected 1.0.
         maker.ActiveSection(maker.Root(), CPlane3d(1, 0, 0, -0.5));
         maker.SoftRidge(maker.Root());
     },
     // The plane keeps two of the four hard edges across it and halves the other two.
     Profile(1.0, -1, 4)},
    {"CameraFacingInsideSunFacingIsPassThree",
     [](ModelMaker& maker)
     {
         // Both definitions face the camera, but only this one turns its shadow to the sun. Its
         // own square goes to pass 2, while the square of the purely camera-facing component
         // nested in it goes to pass 3.
         model::CComponentDefinition* sunny = maker.Definition(u"Sunny", true, true);
         model::CComponentDefinition* facing = maker.Definition(u"Facing", true, false);
         maker.Square(*sunny, 2.0);
         maker.Square(*facing, 1.0);
         maker.Place(facing, *sunny);
         maker.Place(sunny, maker.Root());
     },
     Areas(0, 1, 1)},
    {"SunFacingInsideCameraFacingIsPassThree",
     [](ModelMaker& maker)
     {
         model::CComponentDefinition* sunny = maker.Definition(u"Sunny", true, true);
         model::CComponentDefinition* facing = maker.Definition(u"Facing", true, false);
         maker.Square(*sunny, 2.0);
         maker.Square(*facing, 1.0);
         // With the nesting reversed, the outer component already depends on the camera, so the
         // sun-facing one inside cannot stay in pass 2. Both squares land in pass 3: 1 + 1 = 2.
         maker.Place(sunny, *facing);
         maker.Place(facing, maker.Root());
     },
     Areas(0, 0, 2)},
    {"BackCastingFaceIsWoundDownOutsideMirrors",
     [](ModelMaker& maker)
     {
         // Only the front is made clear, so the back still casts. The face looks up, its casting
         // side therefore looks down, and the expected sign is -1.
         model::CFace* face = maker.Square(maker.Root(), 1.0);
         face->SetMaterial(maker.Clear());
     },
     OneSided(1, -1)},
    {"BackCastingFaceKeepsItsLoopsInsideAMirror",
     [](ModelMaker& maker)
     {
         model::CComponentDefinition* tile = maker.Definition(u"Tile", false, false);
         maker.Square(*tile, 1.0)->SetMaterial(maker.Clear());
         // Scaling x by -1 reverses the turn of the loop as seen in the model. Reversing it once
         // more, as is done outside mirrors, would leave the triangles facing up.
         maker.Place(tile, maker.Root(), CTransformation::Scaling(-1, 1, 1));
     },
     // The loops keep their turn; the mirror turns them over in the model's coordinates, so
     // the casting side still faces down.
     OneSided(1, -1)},
    {"SegmentsSharingAnEndShareOnePoint",
     [](ModelMaker& maker)
     {
         // Both segments end at (1, 0, 2). Stored separately they would take 4 points; sharing
         // that one leaves 3.
         maker.Edge(maker.Root(), {0, 0, 2}, {1, 0, 2});
         maker.Edge(maker.Root(), {1, 0, 2}, {1, 1, 2});
     },
     Lines(2, 3)},
};

// The row's name becomes part of the test name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Models, ShadowGroundWalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& row)
                         { return row.param.name; });

} // namespace
