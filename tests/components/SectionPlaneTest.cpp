// Section planes: defaults, moves and swaps that drop the slice, the file form of class
// versions 1 and 2, the bounds rectangle and its widening, the symbol drawn on the fake view
// (colours, dashes, stipple, arrows, translucent fill) and its balance, picking by corners and
// through the temporary face with the hit kinds, activation through the component and the
// model, the validity check, and the section transitions between scenes.

#include "appearance/CRenderingOptions.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CPolyline3d.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "components/CSectionTransition.h"
#include "components/detail/SectionPickFace.h"
#include "foundation/CNotificationCenter.h"
#include "kernel/CFace.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/UndoRecording.h"
#include "operations/CSectionPlaneSlice.h"
#include "scenes/CCamera.h"
#include "tests/components/SectionTestSupport.h"
#include "tests/support/CallText.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace orlend::model;
using kerneltest::Concat;
using orlend::appearance::CRenderingOptions;
using orlend::geometry::CBoundingBox2d;
using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;
using sectiontest::Bytes;
using sectiontest::DoubleBytes;
using sectiontest::ElementPart;
using tarvio::testing::FakeModelView;
using tarvio::testing::FakePickHelper;

// Drives section planes against a fake view and a fake pick helper that record calls as text, then
// compares those strings, so order and number formatting matter. The fixture lends its own
// rendering options to the view, and a test changes what is drawn by changing those options.
// Planes that need a component are added to the root, while the others live on the stack without
// one. The slice is a cached result: tests build it first and then check which operations throw it
// away. The transition tests add a camera, because its direction decides how opposite normals
// turn.
const CColor kActive(1, 2, 3, 255);
// Differs from the active colour in each of red, green and blue, so a recorded SetColor text shows
// which of the two was chosen.
const CColor kInactive(4, 5, 6, 255);

class SectionPlaneTest : public componenttest::ComponentFixture
{
protected:
    // Both display switches start on, so a test that needs a plane or its cuts turned off has to
    // say so itself. Marking the view and its helper here sets the starting point for the balance
    // reports read after drawing.
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_options.SetSectionActiveColor(kActive);
        m_options.SetSectionInactiveColor(kInactive);
        m_options.SetDisplaySectionPlanes(true);
        m_options.SetDisplaySectionCuts(true);
        // The view is given a pointer, not a copy, so later changes to m_options take effect
        // without handing them over again.
        m_view.answers.renderingOptions = &m_options;
        m_view.MarkBalanced();
        m_view.Helper().MarkBalanced();
    }

    // A plane in the root, which holds a box from (0, 0, 0) to (10, 4, 2) through two guides.
    CSectionPlane* PlaneInRoot(const CPlane3d& plane)
    {
        // The plane is stored before the element joins the root. The tests never delete the
        // returned pointer; it stays in the root unless a test erases it.
        auto* section = new CSectionPlane;
        section->StorePlane(plane);
        Root().Add(section);
        return section;
    }

    // Declared first, so it is constructed before the options and the view and destroyed after
    // them, and covers the whole test body.
    UndoRecordingSuspender m_noUndo;
    // Must stay declared before m_view: members are destroyed in reverse order, so the options
    // outlive the view that points at them.
    CRenderingOptions m_options;
    FakeModelView m_view;
};

TEST_F(SectionPlaneTest, MovesAndSwapsDropTheSlice)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    // A new plane has the normal (0, 0, 1) before anything is stored in it.
    EXPECT_EQ(CSectionPlane().GetPlane().c(), 1.0);
    plane->EnsureSlice(&m_view);
    ASSERT_NE(plane->GetSlice(), nullptr);
    // An identity transformation moves nothing, so the slice survives; only the real move below
    // drops it.
    plane->Transform(CTransformation());
    EXPECT_NE(plane->GetSlice(), nullptr);
    // Moving z = 0 up by 3 gives z - 3 = 0, so d goes from 0 to -3 while the normal stays.
    plane->Transform(CTransformation(CVector3d(0, 0, 3)));
    EXPECT_EQ(plane->GetSlice(), nullptr);
    EXPECT_NEAR(plane->GetPlane().d(), -3.0, 1e-12);

    CSectionPlane other;
    other.StorePlane(CPlane3d(1, 0, 0, 0));
    plane->EnsureSlice(&m_view);
    other.EnsureSlice(&m_view);
    // The two sides are treated differently: the plane whose Swap is called loses its slice, while
    // the argument keeps the one it had.
    plane->Swap(&other);
    EXPECT_EQ(plane->GetPlane().a(), 1.0);
    EXPECT_EQ(plane->GetSlice(), nullptr);
    EXPECT_NE(other.GetSlice(), nullptr);

    // Setting the same plane within 0.001 changes nothing but still notifies.
    plane->EnsureSlice(&m_view);
    // d differs by 0.0005, which is under the tolerance of 0.001, so the slice is kept.
    SetSectionPlanePlane(CPlane3d(1, 0, 0, 0.0005), plane, false);
    EXPECT_NE(plane->GetSlice(), nullptr);
    // The same points with the normal reversed count as a different plane, because the normal's
    // direction is part of the comparison.
    SetSectionPlanePlane(CPlane3d(-1, 0, 0, 0), plane, false);
    EXPECT_EQ(plane->GetSlice(), nullptr);
    EXPECT_EQ(plane->GetPlane().a(), -1.0);
}

TEST_F(SectionPlaneTest, VersionsOneAndTwoReadAlike)
{
    // The stored form is the element part followed by the four plane coefficients a, b, c, d as
    // doubles, 32 bytes in all.
    const Bytes bytes = Concat({ElementPart(), DoubleBytes({0, 1, 0, -2.5})});
    for (uint32_t version : {1u, 2u})
    {
        CSectionPlane plane;
        // ReadAs also expects no byte to be left over, so a version that read fewer values would
        // fail here even if the plane looked right.
        sectiontest::ReadAs(plane, bytes, "CSectionPlane", version);
        EXPECT_EQ(plane.GetPlane().b(), 1.0) << version;
        EXPECT_EQ(plane.GetPlane().d(), -2.5) << version;
        // Writing gives back the very bytes that were read, whichever of the two versions they
        // were read as.
        EXPECT_EQ(sectiontest::WrittenFor(plane, 16000), bytes);
    }
}

TEST_F(SectionPlaneTest, AnEmptyComponentGivesAPointWidenedForDisplay)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    plane->UpdateBoundsRectangle();
    // A length of zero is not the same as empty: the rectangle holds one point, and the padding
    // below needs that point as its centre.
    EXPECT_EQ(plane->GetBoundsRectangle().x.Length(), 0.0);
    EXPECT_FALSE(plane->GetBoundsRectangle().x.IsEmpty());
    // 100 pixels of 0.01 are 1: half on each end, then a tenth of the mean side of 1.
    const CBoundingBox2d padded =
        PadSectionRectangle(plane->GetPlaneFrame(), plane->GetBoundsRectangle(), &m_view);
    EXPECT_NEAR(padded.x.GetMin(), -0.6, 1e-12);
    EXPECT_NEAR(padded.x.GetMax(), 0.6, 1e-12);
    EXPECT_NEAR(padded.y.Length(), 1.2, 1e-12);
    // A wide rectangle only gets the margin.
    CBoundingBox2d wide;
    wide.Add({0, 0});
    wide.Add({10, 4});
    // The mean side is (10 + 4) / 2 = 7 and a tenth of it is 0.7, so x starts at 0 - 0.7 and y
    // ends at 4 + 0.7. Both sides are already longer than the minimum of 1, so they are not
    // widened first.
    const CBoundingBox2d margin = PadSectionRectangle(CTransformation(), wide, &m_view);
    EXPECT_NEAR(margin.x.GetMin(), -0.7, 1e-12);
    EXPECT_NEAR(margin.y.GetMax(), 4.7, 1e-12);
}

TEST_F(SectionPlaneTest, BoundsDepthAndVisibility)
{
    CSectionPlane plane;
    plane.StorePlane(CPlane3d(0, 0, 1, -2));
    orlend::geometry::CBoundingBox3d box(CPoint3d(0, 0, 0), CPoint3d(4, 4, 0));
    // The box is extended, not replaced: the plane z = 2 raises its top from 0 to 2, and the x
    // range of 4 stays.
    plane.GetBounds(box);
    EXPECT_EQ(box.z.GetMax(), 2.0);
    EXPECT_EQ(box.x.GetMax(), 4.0);
    FakePickHelper picker;
    // The ray starts at z = 10 and runs straight down to the plane z = 2, so the near distance is
    // 10 - 2 = 8.
    picker.SetPickRay(CLine3d(CPoint3d(1, 1, 10), CVector3d(0, 0, -1)));
    double nearDistance = 0;
    double farDistance = 0;
    ASSERT_TRUE(plane.GetDepthRange(&picker, nearDistance, farDistance));
    EXPECT_NEAR(nearDistance, 8.0, 1e-12);
    // This ray runs parallel to the plane and never meets it, so there is no depth range to give.
    picker.SetPickRay(CLine3d(CPoint3d(1, 1, 10), CVector3d(1, 0, 0)));
    EXPECT_FALSE(plane.GetDepthRange(&picker, nearDistance, farDistance));

    m_options.SetDisplaySectionPlanes(false);
    EXPECT_FALSE(plane.IsShownInView(&m_view));
    plane.Draw(&m_view);
    EXPECT_TRUE(m_view.Helper().Calls().empty());
    // Selection overrides the display switch: a selected plane is shown even while section planes
    // are turned off.
    plane.SetSelected(true);
    EXPECT_TRUE(plane.IsShownInView(&m_view));
}

TEST_F(SectionPlaneTest, SymbolCallsOnTheFakes)
{
    const CColor auxiliary = m_options.GetAuxiliaryColor();
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    const struct
    {
        const char* name;
        // Being active is not enough for the active look: the third row shows that with cuts
        // hidden the plane falls back to the inactive colour and 4 triangles.
        bool active;
        bool cutsShown;
        bool hidden;
        CColor color;
        // The number of Begin(4) calls expected. Begin(1) is expected once for each of these and 4
        // times more, so an active plane gives 4 + 8 = 12.
        int triangles;
    } rows[] = {
        {"inactive", false, true, false, kInactive, 4},
        {"active", true, true, false, kActive, 8},
        {"active with cuts hidden", true, false, false, kInactive, 4},
        {"hidden", false, true, true, kInactive, 4},
    };
    // Needed for the last row, where a hidden plane is still expected to draw its full symbol,
    // with the stipple added.
    m_options.SetDrawHidden(true);
    for (const auto& row : rows)
    {
        // Each row sets the active plane, the cut display and the hidden flag afresh, so nothing
        // carries over from the row before.
        Root().SetActiveSectionPlane(row.active ? plane : nullptr);
        m_options.SetDisplaySectionCuts(row.cutsShown);
        plane->SetHidden(row.hidden);
        // Both logs are emptied for each row, since the counts below are per drawing and the first
        // view call has to be this row's colour.
        m_view.ClearCalls();
        m_view.Helper().ClearCalls();
        plane->Draw(&m_view);
        const auto& helper = m_view.Helper();
        EXPECT_EQ(m_view.Calls().front(), "SetColor(" + tarvio::testing::ColorText(row.color) + ")")
            << row.name;
        EXPECT_EQ(helper.CountCalls("Begin(1)"), 4 + row.triangles) << row.name;
        EXPECT_EQ(helper.CountCalls("Begin(4)"), row.triangles) << row.name;
        EXPECT_EQ(helper.CountCalls("Begin(7)"), 1) << row.name;
        EXPECT_EQ(helper.CountCalls("SetBlendFuncSeparate(770, 771, 770, 1)"), 1) << row.name;
        EXPECT_EQ(helper.CountCalls("SetDepthMask(off)"), 1) << row.name;
        EXPECT_EQ(helper.CountCalls("SetLineStipple(0x3333)"), row.hidden ? 1 : 0) << row.name;
        EXPECT_EQ(helper.CountCalls("SetPolygonMode(6913)"), 1) << row.name;
        EXPECT_NE(std::find(m_view.Calls().begin(), m_view.Calls().end(),
                            "SetColor(" + tarvio::testing::ColorText(auxiliary) + ")"),
                  m_view.Calls().end())
            << row.name;
        // The state changed while drawing, such as blending, depth mask and stipple, has to be put
        // back by the end of Draw, or a report would name what is left over.
        EXPECT_EQ(m_view.BalanceReport(), "") << row.name;
        EXPECT_EQ(helper.BalanceReport(), "") << row.name;
    }
    // The dashes of the first side of the rectangle [-0.6, 0.6] x [-0.6, 0.6].
    const auto& calls = m_view.Helper().Calls();
    const auto first = std::find(calls.begin(), calls.end(), "Begin(1)");
    ASSERT_NE(first, calls.end());
    EXPECT_EQ(*(first + 1), "Vertex(-0.6, -0.6, 0)");
    // The side is 1.2 long: the first dash covers 0.495 of it, from -0.6 to -0.105, and a gap of
    // 0.03 follows before the next one starts. The tenth call after Begin reaches the far corner.
    EXPECT_EQ(*(first + 2), "Vertex(-0.105, -0.6, 0)");
    EXPECT_EQ(*(first + 3), "Vertex(-0.075, -0.6, 0)");
    EXPECT_EQ(*(first + 10), "Vertex(0.6, -0.6, 0)");
    Root().SetActiveSectionPlane(nullptr);
}

TEST_F(SectionPlaneTest, PicksCornersAndTellsSidesFromInside)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    FakePickHelper picker;
    picker.answers.pickMode = orlend::shadows::kPickSelectAll;
    picker.answers.view = &m_view;
    // Two misses and then a hit for the segment tests, so the third side is the one found.
    picker.answers.segment.queued = {0, 0, 1};
    EXPECT_EQ(plane->Pick(&picker), 1);
    // Four corner tests come first, then the sides one by one until a hit: 4 + 3 = 7, and the
    // fourth side is never tried.
    ASSERT_EQ(picker.Tests().size(), 7u);
    EXPECT_EQ(picker.Tests()[0], "TestPoint(-0.6 -0.6 0)");
    EXPECT_EQ(picker.Tests()[6], "TestSegment(0.6 0.6 0, -0.6 0.6 0)");
    // The hit's kind comes from what the last Pick found: a side gives a border hit, and the
    // picker below, which has no segment answer queued, gives an interior hit.
    picker.AddHit(plane, false, true);
    EXPECT_EQ(picker.Hits().back().kind, orlend::shadows::kHitBorder);

    FakePickHelper inside;
    inside.answers.pickMode = orlend::shadows::kPickSelectAll;
    inside.answers.view = &m_view;
    // Pick still returns 1 although no side was hit, because the inside of the rectangle counts as
    // well.
    EXPECT_EQ(plane->Pick(&inside), 1);
    inside.AddHit(plane, false, true);
    EXPECT_EQ(inside.Hits().back().kind, orlend::shadows::kHitInterior);

    // Under a section that cuts the rectangle, what is kept of the sides is tested.
    CSectionPlane cut;
    cut.StorePlane(CPlane3d(1, 0, 0, 0));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&cut);
    FakePickHelper clipped;
    clipped.answers.pickMode = orlend::shadows::kPickSelectAll;
    clipped.answers.view = &m_view;
    clipped.InstallClipPlanes(&clip);
    // The cut at x = 0 keeps the half with x from 0 to 0.6, so the first corner moves from -0.6 to
    // 0 while the second stays where it was.
    plane->Pick(&clipped);
    EXPECT_EQ(clipped.Tests()[0], "TestPoint(0 -0.6 0)");
    EXPECT_EQ(clipped.Tests()[1], "TestPoint(0.6 -0.6 0)");
    // A section lying in the plane itself tests the corners.
    CSectionClipPlanes same;
    same.PushSectionPlane(plane);
    FakePickHelper coincident;
    coincident.answers.pickMode = orlend::shadows::kPickSelectAll;
    coincident.answers.view = &m_view;
    coincident.InstallClipPlanes(&same);
    plane->Pick(&coincident);
    EXPECT_EQ(coincident.Tests()[1], "TestPoint(0.6 -0.6 0)");
    EXPECT_EQ(coincident.Tests()[3], "TestPoint(-0.6 0.6 0)");

    // Not shown: 2 without a test.
    FakePickHelper hidden;
    hidden.answers.shown = [](const CDrawingElement*) { return false; };
    EXPECT_EQ(plane->Pick(&hidden), 2);
    EXPECT_TRUE(hidden.Tests().empty());
}

TEST_F(SectionPlaneTest, TheTemporaryFaceLeavesTheOptionsAsTheyWere)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    // A mode set on purpose, so that a value changed for the pick and not put back would show in
    // the check after it.
    m_options.SetRenderMode(1);
    FakePickHelper picker;
    picker.answers.view = &m_view;
    picker.answers.pickMode = orlend::shadows::kPickPoint;
    CLayer walls;
    walls.SetName(u"Walls");
    plane->SetLayer(&walls);
    plane->SetHidden(true);
    // Only the lowest bit, which marks a hit, is checked; other bits of the result may be set.
    EXPECT_EQ(plane->Pick(&picker) & 1, 0);
    EXPECT_EQ(m_options.GetRenderMode(), 1);
    // The face took the plane's hidden flag for the pick, and gives its layer back after it.
    CFace* face = GetSectionPickFace();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->HasHiddenFlag());
    EXPECT_TRUE(face->IsOnDefaultLayer());
    EXPECT_TRUE(face->GetPlane().IsEqual(CPlane3d(0, 0, 1, 0), false, 1e-9));
    // The layer is a local of this test while the plane stays in the root, so the plane must let
    // go of it before the layer is destroyed.
    plane->SetLayer(nullptr);
    // Never erased: its destructor leaves the material its constructor made.
    walls.FreeOwnedParts();
}

TEST_F(SectionPlaneTest, ActivationThroughTheComponentAndTheModel)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    EXPECT_FALSE(plane->IsActive());
    // Built before activation so that the check below can show that becoming active drops the
    // slice.
    plane->EnsureSlice(&m_view);
    m_model->SetActiveSectionPlane(plane);
    EXPECT_TRUE(plane->IsActive());
    // This asks for the active state and also for the view's cut display, which SetUp turned on.
    EXPECT_TRUE(plane->IsActiveWithCuts(&m_view));
    EXPECT_EQ(m_model->GetActiveSectionPlane(), plane);
    EXPECT_EQ(plane->GetSlice(), nullptr);
    // Erasing the plane has to clear the active plane in both the model and the root, or they
    // would keep pointing at an element that is gone. The checks afterwards do not use the plane
    // pointer.
    plane->EraseFrom(&Root());
    EXPECT_EQ(m_model->GetActiveSectionPlane(), nullptr);
    EXPECT_EQ(Root().GetActiveSectionPlane(), nullptr);
}

TEST_F(SectionPlaneTest, ValidityOfThePlane)
{
    SetSkipValidityChecks(false);
    CSectionPlane plane;
    // The result map is optional: a null one is accepted, and the verdict is still returned.
    EXPECT_EQ(plane.CheckValidity(kCheckOnly, nullptr), kValid);
    // An infinite d leaves the normal intact but puts the plane nowhere, so the element cannot be
    // repaired and is reported for erasing.
    plane.StorePlane(CPlane3d(0, 0, 1, std::numeric_limits<double>::infinity()));
    ValidityResultMap results;
    EXPECT_EQ(plane.CheckValidity(kCheckSkipSome, &results), kMustErase);
    EXPECT_EQ(results[&plane], kMustErase);
    // rfind with position 0 finds the text only at the very start, so this checks how the report
    // begins and ignores the rest.
    EXPECT_EQ(GetValidityReport().ToUtf8().rfind("The plane for CSectionPlane", 0), 0u);
}

// The scene planes: two planes of the root facing opposite ways, seen by a camera looking
// along -y with z up.
class SectionTransitionTest : public SectionPlaneTest
{
protected:
    void SetUp() override
    {
        SectionPlaneTest::SetUp();
        // The eye at y = -50 and the target at the origin give a view direction of (0, 1, 0),
        // which the expected middle normal depends on.
        m_camera =
            orlend::scenes::CCamera(CPoint3d(0, -50, 0), CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
        m_view.answers.camera = &m_camera;
    }

    orlend::scenes::CCamera m_camera;
};

TEST_F(SectionTransitionTest, OppositeNormalsTurnThroughTheMiddleDirection)
{
    CSectionPlane* from = PlaneInRoot(CPlane3d(1, 0, 0, -1));
    CSectionPlane* to = PlaneInRoot(CPlane3d(-1, 0, 0, 2));
    // Blending (1, 0, 0) straight into (-1, 0, 0) would give a zero vector half-way, which has no
    // direction. A turn axis is therefore set, and the normal passes through a middle one at right
    // angles to both.
    auto transition = CSectionTransition::Create(from, to, &m_view, true);
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->GetTurnAxis().IsNonZero());
    const CVector3d start = transition->NormalAt(0.0);
    const CVector3d middle = transition->NormalAt(0.5);
    const CVector3d end = transition->NormalAt(1.0);
    EXPECT_TRUE(start.IsEqual(CVector3d(1, 0, 0), 1e-12));
    EXPECT_TRUE(end.IsEqual(CVector3d(-1, 0, 0), 1e-12));
    EXPECT_NEAR(middle.Length(), 1.0, 1e-12);
    EXPECT_NEAR(middle.Dot(start), 0.0, 1e-12);
    // Of the two opposite directions at right angles to the start, the one pointing along the view
    // is taken, here (0, 1, 0) and not (0, -1, 0).
    EXPECT_GE(middle.Dot(m_camera.GetDirection()), 0.0);
    EXPECT_TRUE(middle.IsEqual(CVector3d(0, 1, 0), 1e-12));
    // A quarter of the way: half-way from the start normal to the middle one.
    EXPECT_TRUE(transition->NormalAt(0.25).IsEqual(
        orlend::geometry::CUnitVector3d(CVector3d(1, 1, 0)), 1e-12));

    // Turned normals go to the destination; the end plane at the finish.
    transition->Step(0.5);
    EXPECT_TRUE(to->GetPlane().GetNormal().IsEqual(CVector3d(0, 1, 0), 1e-12));
    transition->Finish();
    // Finish restores the destination's own plane exactly, and the source was never written to, so
    // it can be used again further down.
    EXPECT_TRUE(to->GetPlane().IsEqual(CPlane3d(-1, 0, 0, 2), true, 1e-12));
    EXPECT_TRUE(from->GetPlane().IsEqual(CPlane3d(1, 0, 0, -1), true, 1e-12));

    // Along the camera's up vector the view's horizontal direction is used.
    CSectionPlane* up = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    CSectionPlane* down = PlaneInRoot(CPlane3d(0, 0, -1, 0));
    auto vertical = CSectionTransition::Create(up, down, &m_view, true);
    ASSERT_NE(vertical, nullptr);
    EXPECT_NEAR(vertical->NormalAt(0.5).Length(), 1.0, 1e-12);
    EXPECT_GE(vertical->NormalAt(0.5).Dot(m_camera.GetDirection()), 0.0);

    // Normals that agree interpolate plainly.
    CSectionPlane* tilted = PlaneInRoot(CPlane3d(0, 1, 0, 0));
    // The normals (1, 0, 0) and (0, 1, 0) are at right angles, not opposite, so their blend never
    // vanishes: half-way it is (0.5, 0.5, 0), scaled to length 1.
    auto plain = CSectionTransition::Create(from, tilted, &m_view, true);
    EXPECT_FALSE(plain->GetTurnAxis().IsNonZero());
    EXPECT_TRUE(
        plain->NormalAt(0.5).IsEqual(orlend::geometry::CUnitVector3d(CVector3d(1, 1, 0)), 1e-12));
}

TEST_F(SectionTransitionTest, APlaneWithoutPartnerSlidesOutAndComesBack)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    // A copy, because the steps overwrite the plane itself and the original is needed for the
    // comparison at the end.
    const CPlane3d original = plane->GetPlane();
    const bool cuts = m_options.GetDisplaySectionCuts();
    // The model gets options of its own, apart from those of the view, so the test can tell which
    // set the transition changes.
    m_model->SetRenderingOptions(new CRenderingOptions);
    CRenderingOptions* modelOptions = m_model->GetRenderingOptions();
    const bool modelCuts = modelOptions->GetDisplaySectionCuts();
    auto transition = CSectionTransition::Create(plane, nullptr, &m_view, false);
    ASSERT_NE(transition, nullptr);
    // The first step already activates the plane and switches the cut display in the model's
    // options; both are undone by Finish.
    transition->Step(0.0);
    EXPECT_TRUE(plane->IsActive());
    EXPECT_NE(modelOptions->GetDisplaySectionCuts(), modelCuts);
    transition->Step(1.0);
    // At 1.0 the plane stands at the end of its slide. That is only a passing state, and Finish
    // moves it back to where it began.
    EXPECT_TRUE(plane->GetPlane().IsEqual(transition->GetEndPlane(), true, 1e-9));
    transition->Finish();
    EXPECT_TRUE(plane->GetPlane().IsEqual(original, true, 1e-12));
    EXPECT_FALSE(plane->IsActive());
    EXPECT_EQ(modelOptions->GetDisplaySectionCuts(), modelCuts);
    EXPECT_EQ(m_options.GetDisplaySectionCuts(), cuts);

    // No transition is made when there is no plane at all, when both are the same plane, or when
    // the plane belongs to no component, so callers must expect null.
    EXPECT_EQ(CSectionTransition::Create(nullptr, nullptr, &m_view, true), nullptr);
    EXPECT_EQ(CSectionTransition::Create(plane, plane, &m_view, true), nullptr);
    CSectionPlane loose;
    EXPECT_EQ(CSectionTransition::Create(&loose, nullptr, &m_view, true), nullptr);
}

TEST_F(SectionTransitionTest, PlanesPairByComponent)
{
    CSectionPlane* oldRoot = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    CSectionPlane* newRoot = PlaneInRoot(CPlane3d(0, 1, 0, 0));
    CComponentDefinition* box = Definition(u"Box");
    auto* inBox = new CSectionPlane;
    box->Add(inBox);
    SectionTransitionList transitions;
    // The two root planes share a component and form one pair. The plane in the box has no old
    // counterpart, so it gets a transition without a source, listed after the pair.
    BuildSectionTransitions(transitions, {oldRoot}, {newRoot, inBox}, &m_view, true);
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[0]->GetSource(), oldRoot);
    EXPECT_EQ(transitions[0]->GetDestination(), newRoot);
    EXPECT_EQ(transitions[1]->GetSource(), nullptr);
    EXPECT_EQ(transitions[1]->GetDestination(), inBox);
    transitions.clear();
    // A plane present on both sides does not change between the scenes, so nothing is added for
    // it.
    BuildSectionTransitions(transitions, {oldRoot}, {oldRoot}, &m_view, true);
    EXPECT_TRUE(transitions.empty());
}

TEST_F(SectionPlaneTest, CutsAreDrawnOnlyWithTheirEdgesShown)
{
    CSectionPlane* plane = PlaneInRoot(CPlane3d(0, 0, 1, 0));
    m_options.SetSectionCutDrawEdges(false);
    // With the edges off, DrawCut returns before building a slice, so neither the slice nor a view
    // call appears.
    plane->DrawCut(&m_view);
    EXPECT_EQ(plane->GetSlice(), nullptr);
    EXPECT_TRUE(m_view.Calls().empty());
    m_options.SetSectionCutDrawEdges(true);
    m_options.SetSectionCutWidth(3);
    // DrawCut builds the missing slice itself; no EnsureSlice call is needed before it.
    plane->DrawCut(&m_view);
    ASSERT_NE(plane->GetSlice(), nullptr);
    EXPECT_EQ(plane->GetSlice()->GetComponent(), &Root());
    ASSERT_GE(m_view.Calls().size(), 2u);
    EXPECT_EQ(m_view.Calls().front(), "SetLineWidth(3)");
    // The width is put back to 1 as the last call, so later drawing does not inherit the cut's
    // width of 3.
    EXPECT_EQ(m_view.Calls().back(), "SetLineWidth(1)");
    EXPECT_EQ(m_view.CountCalls("SetLightingEnabled(off)"), 1);
}

TEST_F(SectionPlaneTest, DefinitionsReadTheirPlanesGuidesPolylinesAndActivePlane)
{
    CComponentDefinition* written = Definition(u"Cut");
    auto* plane = new CSectionPlane;
    plane->StorePlane(CPlane3d(0, 1, 0, -4));
    written->Add(plane);
    written->Add(new CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0)));
    written->Add(new CConstructionPoint(CPoint3d(1, 2, 3)));
    written->Add(new CPolyline3d({CPoint3d(0, 0, 0), CPoint3d(0, 0, 1)}));
    // The plane was added to the definition above, before being made its active one.
    written->SetActiveSectionPlane(plane);
    const Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive) { written->Serialize(archive); });
    // The class versions of the format have to be active while the bytes are read, and are cleared
    // again straight afterwards.
    componenttest::ActivateMapOf(16000);
    auto* copy = new CComponentDefinition;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive) { copy->Serialize(archive); });
    SetActiveVersionMap(nullptr);
    std::vector<int32_t> types;
    for (int32_t i = 0; i < copy->GetCount(); ++i)
    {
        types.push_back(static_cast<CDrawingElement*>(copy->GetAt(i))->GetEntityType());
    }
    // The elements come back in the order in which they were added.
    EXPECT_EQ(types, (std::vector<int32_t>{etSectionPlane, etConstructionLine, etConstructionPoint,
                                           etPolyline3d}));
    // The active plane is read back as a plane of the copy, recognised by its d of -4.
    auto* read = dynamic_cast<CSectionPlane*>(copy->GetActiveSectionPlane());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsActive());
    EXPECT_EQ(read->GetPlane().d(), -4.0);
    UndoRecordingSuspender suspender;
    // The copy was made with new and handed to no owner, so the test has to erase it itself.
    copy->Erase();
}

} // namespace
