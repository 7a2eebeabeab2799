// The instance's frame on the recording fakes: the camera-facing turn, box substitutes at
// reduced detail, stipples of hidden instances, selection boxes, mirrored front faces,
// picking without a view, and rays that start on a face.

#include "appearance/CRenderingOptions.h"
#include "components/CComponentBehavior.h"
#include "components/CInstancePath.h"
#include "geometry/CLineInterval.h"
#include "scenes/CCamera.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CLine3d;
using orlend::geometry::CLineInterval;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;

// Absolute tolerance of 1e-9 on each component. It takes vectors, so callers compare points by
// passing their difference from a reference point.
bool Near(const CVector3d& a, const CVector3d& b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 &&
           std::fabs(a.z - b.z) < 1e-9;
}

TEST(RotateToFace, TurnsTheYAxisTowardTheDirectionAsSeenThroughTheParent)
{
    // An origin off zero shows whether the turn also moves the placement: (3, 4, 0) has to come
    // back unchanged, and so does the z axis.
    CTransformation placed;
    placed.SetToTranslation(CVector3d(3, 4, 0));
    const CTransformation mirrored = CTransformation::Scaling(-1, 1, 1);
    const struct
    {
        const char* name;
        CVector3d direction;
        CTransformation parent;
        // False marks the rows that must come back equal to the start. In the last row the
        // direction is about 0.0009 radians off the y axis, just under the 0.001 in its name.
        bool turns;
    } rows[] = {
        {"a quarter turn", {1, 0, 0}, {}, true},
        {"a half turn", {0, -1, 0}, {}, true},
        {"slanted view", {1, 1, -1}, {}, true},
        {"under a mirrored parent", {1, 0, 0}, mirrored, true},
        {"along the z axis", {0, 0.001, 1}, {}, false},
        {"within 0.001 radians", {0.0009, 1, 0}, {}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // RotateToFace changes its first argument in place, so every row starts from a fresh copy
        // and the untouched one serves for comparison.
        CTransformation turned = placed;
        CComponentInstance::RotateToFace(turned, row.direction, row.parent);
        EXPECT_TRUE(Near(turned.GetOrigin() - CPoint3d(0, 0, 0), CVector3d(3, 4, 0)));
        EXPECT_TRUE(Near(turned.ZAxis(), placed.ZAxis()));
        if (!row.turns)
        {
            EXPECT_TRUE(turned == placed);
            continue;
        }
        // The y axis seen through the parent points along the direction's part normal to z.
        CVector3d along = row.direction;
        // The turn is about z, so height in the direction cannot be matched: (1, 1, -1) leaves (1,
        // 1, 0), or about (0.707, 0.707, 0) as a unit vector. Under the mirrored parent, the
        // direction (1, 0, 0) needs a local y axis of (-1, 0, 0), which the x scale of -1 flips
        // back.
        along.z = 0;
        EXPECT_TRUE(Near(row.parent.TransformUnitVector(turned.YAxis()), CUnitVector3d(along)));
    }
}

// Reads twelve consecutive doubles, three axis vectors and then the origin. It checks no length,
// so the caller must make sure that many follow the pointer.
CTransformation FrameOf(const double* n)
{
    return CTransformation(CVector3d(n[0], n[1], n[2]), CVector3d(n[3], n[4], n[5]),
                           CVector3d(n[6], n[7], n[8]), CPoint3d(n[9], n[10], n[11]));
}

TEST(RotateToFace, MatchesTheReferenceTurns)
{
    const auto rows = ReadFixtureRows("components/rotate_to_face.txt", "face");
    // A fixed count keeps a short or empty fixture from passing simply because the loop below has
    // little or nothing to do.
    ASSERT_EQ(rows.size(), 30u);
    for (const auto& row : rows)
    {
        // Layout of a row: 0-11 the starting frame, 12-20 the parent's three vectors, 21-23 the
        // direction, 24-35 the expected frame. The check must come before the raw pointer reads
        // below, which would otherwise run past a short row.
        ASSERT_EQ(row.size(), 36u);
        CTransformation turned = FrameOf(row.data());
        const double* p = row.data() + 12;
        // The rows carry no origin for the parent, so it is put at zero.
        const CTransformation parent(CVector3d(p[0], p[1], p[2]), CVector3d(p[3], p[4], p[5]),
                                     CVector3d(p[6], p[7], p[8]), CPoint3d(0, 0, 0));
        CComponentInstance::RotateToFace(turned, CVector3d(row[21], row[22], row[23]), parent);
        const CTransformation expected = FrameOf(row.data() + 24);
        EXPECT_TRUE(Near(turned.XAxis(), expected.XAxis()));
        EXPECT_TRUE(Near(turned.YAxis(), expected.YAxis()));
        EXPECT_TRUE(Near(turned.ZAxis(), expected.ZAxis()));
        EXPECT_TRUE(Near(turned.GetOrigin() - expected.GetOrigin(), CVector3d(0, 0, 0)));
    }
}

// Draws and picks a one-face definition, the unit square in z = 0 with its normal along +z,
// through a fake view whose answers each test adjusts before calling the instance. The calls the
// fakes log are what the tests count.
class InstanceDrawingTest : public ComponentFixture
{
protected:
    void SetUp() override
    {
        // Comes first, since the lines below already use m_model and create a definition through
        // the fixture.
        ComponentFixture::SetUp();
        m_view.answers.model = m_model.get();
        m_view.answers.renderingOptions = m_model->GetRenderingOptions();
        m_view.answers.viewportWidth = 400;
        m_view.answers.viewportHeight = 300;
        m_definition = Definition(u"Tile");
        AddPolygonFace(*m_definition,
                       {CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(1, 1, 0), CPoint3d(0, 1, 0)},
                       CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
    }

    // Scales about the origin, so the scale is also the tile's side length in the root. Each call
    // adds another instance and leaves earlier ones in place; the drawing tests therefore draw the
    // returned instance and not the root.
    CComponentInstance* PlaceScaled(double scale)
    {
        return Place(m_definition, Root(), CTransformation::Scaling(scale, scale, scale));
    }

    // Draws the instance, answering whether the balance held.
    void DrawAndCheck(CComponentInstance* instance)
    {
        // The mark is set before the draw and read after it, and an empty report is the pass. Both
        // call logs are cleared too, so the counts a test takes afterwards belong to this one
        // draw.
        m_view.MarkBalanced();
        m_view.ClearCalls();
        m_view.Helper().ClearCalls();
        instance->Draw(&m_view);
        EXPECT_EQ(m_view.BalanceReport(), "");
    }

    // Held as a member, so it lives through SetUp, the test body and TearDown, and is destroyed
    // before the base fixture's own members.
    UndoRecordingSuspender m_noUndo;
    tarvio::testing::FakeModelView m_view;
    CComponentDefinition* m_definition = nullptr;
};

TEST_F(InstanceDrawingTest, SmallInstancesAtReducedDetailDrawAsABox)
{
    // One pixel is 0.01: the unit tile placed at 0.1 covers 10 x 10 pixels. The threshold of
    // level 1 in a 400 x 300 viewport is 20 pixels.
    const struct
    {
        double scale;
        int level;
        // The first two rows cover 10 and 18 pixels, both under the 20 of level 1, so the box
        // replaces the face. The third is as small as the first but at level 0, which shows that
        // size alone does not bring the box.
        bool boxOnly;
    } rows[] = {{0.1, 1, true}, {0.18, 1, true}, {0.1, 0, false}, {0.3, 0, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.scale);
        m_view.answers.minimumDetailCount = row.level;
        CComponentInstance* instance = PlaceScaled(row.scale);
        DrawAndCheck(instance);
        EXPECT_EQ(m_view.CountCalls("DrawBox"), row.boxOnly ? 1 : 0);
        // The other half of the substitution: a box row must not send the tile's face as well, and
        // a full row sends it exactly once.
        EXPECT_EQ(m_view.Helper().CountCalls("Begin(7)"), row.boxOnly ? 0 : 1);
    }
}

TEST_F(InstanceDrawingTest, AHiddenInstanceLeavesAnExistingStippleInPlace)
{
    m_model->GetRenderingOptions()->SetDrawHidden(true);
    CComponentInstance* instance = PlaceScaled(1.0);
    instance->SetHidden(true);
    // The contents do not matter here: the check below compares addresses, so the draw has to
    // leave this very pointer set.
    unsigned char existing[128] = {0x55};
    m_view.Helper().SetPolygonStipple(existing);
    DrawAndCheck(instance);
    EXPECT_EQ(m_view.Helper().GetPolygonStipple(), existing);
    // The line stipple is handled apart from the polygon one: the pattern is set once during the
    // draw and is back to 0 afterwards, even though the polygon stipple was left alone.
    EXPECT_EQ(m_view.Helper().GetLineStipple(), 0);
    EXPECT_EQ(m_view.Helper().CountCalls("SetLineStipple(0x3333)"), 1);
    // Also drops the helper's pointer to the local array before that array goes out of scope.
    m_view.Helper().SetPolygonStipple(nullptr);
    // Without one the grid is set and taken off again.
    DrawAndCheck(instance);
    EXPECT_EQ(m_view.Helper().GetPolygonStipple(), nullptr);
    const unsigned char* grid = CComponentInstance::HiddenPolygonStipple();
    EXPECT_EQ(grid[0], 0xFF);
    EXPECT_EQ(grid[4], 0x01);
    EXPECT_EQ(grid[32], 0xFF);
    EXPECT_EQ(grid[127], 0x01);
}

TEST_F(InstanceDrawingTest, ASelectedLockedInstanceGetsItsBoxInTheLockedColour)
{
    auto* options = m_model->GetRenderingOptions();
    CComponentInstance* instance = PlaceScaled(1.0);
    instance->SetSelected(true);
    // Both states are set at once, to show that the locked colour is used for the box of an
    // instance that is also selected.
    instance->SetLocked(true);
    DrawAndCheck(instance);
    const orlend::utils::CColor locked = options->GetLockedColor();
    // The log is searched by text, so this has to match the fake's format exactly: red, green,
    // blue and alpha, separated by single spaces.
    const std::string colour =
        "SetColor(" + std::to_string(locked.GetRed()) + " " + std::to_string(locked.GetGreen()) +
        " " + std::to_string(locked.GetBlue()) + " " + std::to_string(locked.GetAlpha()) + ")";
    // At least once, because the colour may be set repeatedly in a draw; the box itself must
    // appear exactly once.
    EXPECT_GE(m_view.CountCalls(colour), 1);
    EXPECT_EQ(m_view.CountCalls("DrawBox"), 1);
    // Hidden by the edit context: no box.
    options->SetInactiveHidden(true);
    m_view.PushEditMode(3);
    instance->Draw(&m_view);
    m_view.PopEditMode();
    instance->SetSelected(false);
}

TEST_F(InstanceDrawingTest, MirroredInstancesKeepTheirFrontFaces)
{
    // A scale of -1 on one axis reverses the winding of the tile as drawn, while 1 keeps it, so
    // only the second pass may touch the front face setting.
    for (double sx : {1.0, -1.0})
    {
        CComponentInstance* instance =
            Place(m_definition, Root(), CTransformation::Scaling(sx, 1, 1));
        DrawAndCheck(instance);
        // Clockwise (0x900) while a mirrored instance draws, then the saved winding again.
        EXPECT_EQ(m_view.Helper().CountCalls("SetFrontFace(2304)"), sx < 0 ? 1 : 0);
        // The log writes the value in decimal, where 2304 is 0x900. Checked after both passes: the
        // plain instance never switched to it, and the mirrored one has to put 0x901 back.
        EXPECT_EQ(m_view.Helper().GetFrontFace(), 0x901);
    }
}

TEST_F(InstanceDrawingTest, ACameraFacingInstanceTurnsUnlessOpenForEditing)
{
    // The switch belongs to the definition's behaviour, not to the single instance placed below.
    m_definition->GetBehavior()->SetAlwaysFaceCamera(true);
    CComponentInstance* instance = PlaceScaled(1.0);
    // Looking from (-10, 0, 0) to the origin gives the direction (1, 0, 0), and the y axis is
    // expected to point that way, away from the camera.
    const orlend::scenes::CCamera camera(CPoint3d(-10, 0, 0), CPoint3d(0, 0, 0),
                                         CVector3d(0, 0, 1));
    // The view is given only the address, so the camera has to outlive the calls below.
    m_view.answers.camera = &camera;
    EXPECT_TRUE(Near(instance->GetDrawTransform(&m_view).YAxis(), CVector3d(1, 0, 0)));
    // With the instance on the model's edit path the turn is dropped and the stored transformation
    // comes back, although the behaviour switch is still on.
    m_model->GetEditPath().Push(instance);
    EXPECT_TRUE(instance->GetDrawTransform(&m_view) == instance->GetTransformation());
    m_model->GetEditPath().Clear();
}

TEST_F(InstanceDrawingTest, ShadowsFacingTheSunTurnByAtMostAQuarterTurn)
{
    CComponentInstance* instance = PlaceScaled(1.0);
    // About 163 degrees from the y axis, and not of unit length. Reversing y first leaves a turn
    // of about 17 degrees: the result is near (-0.287, 0.958, 0), whose dot product with the old y
    // axis is 0.958, above the 0.9 asked for below.
    const CVector3d behind(0.3, -1, 0);
    // Without both switches the draw transformation stands.
    EXPECT_TRUE(instance->GetViewTransform(&m_view, behind) == instance->GetTransformation());
    m_definition->GetBehavior()->SetAlwaysFaceCamera(true);
    m_definition->GetBehavior()->SetShadowsFaceSun(true);
    const CTransformation turned = instance->GetViewTransform(&m_view, behind);
    // The y axis was reversed first, so the turn is small and y ends up against the light.
    EXPECT_GT(turned.YAxis().Dot(CVector3d(0, 1, 0)), 0.9);
    EXPECT_TRUE(Near(turned.YAxis(), -CUnitVector3d(behind)));
    // Already lined up: no turn.
    EXPECT_TRUE(instance->GetViewTransform(&m_view, CVector3d(0, 1, 0)) ==
                instance->GetTransformation());
}

TEST_F(InstanceDrawingTest, APickHelperWithoutAViewPicksNothing)
{
    CComponentInstance* instance = PlaceScaled(1.0);
    tarvio::testing::FakePickHelper picker;
    // All three kinds of test would answer with a hit, so the zero results below can only come
    // from the view that was not set.
    picker.answers.segment.standing = 1;
    picker.answers.line.standing = 1;
    picker.answers.point.standing = 1;
    EXPECT_EQ(instance->Pick(&picker), 0);
    EXPECT_EQ(Root().Pick(&picker), 0);
    EXPECT_TRUE(picker.Hits().empty());
}

TEST_F(InstanceDrawingTest, TheViewCentreFinderScoresTheBoxCorners)
{
    CComponentInstance* instance = PlaceScaled(1.0);
    tarvio::testing::FakePickHelper finder;
    finder.answers.view = &m_view;
    // With descent off, the instance is scored by its box and its contents are not picked one by
    // one.
    finder.answers.descendIntoInstances = false;
    finder.answers.point.standing = 1;
    EXPECT_EQ(instance->Pick(&finder), 1);
    // A test result with bit 0 clear becomes the result.
    finder.answers.point.queued = {1, 1, 4};
    EXPECT_EQ(instance->Pick(&finder), 4);
    // 3 has bit 0 set like 1, so it is not taken over as the result, and the pick ends at 1.
    finder.answers.point.queued = {3, 1};
    EXPECT_EQ(instance->Pick(&finder), 1);
}

TEST_F(InstanceDrawingTest, ARayStartingOnAFaceIgnoresIt)
{
    PlaceScaled(1.0);
    // Starts 0.0005 above the tile and heads into it. The hit would lie almost at the start, and
    // such a hit has to be dropped.
    const CLine3d down(CPoint3d(0.5, 0.5, 0.0005), CUnitVector3d(0, 0, -1));
    CLineInterval bounded;
    bounded.InitFromLine(down, false, true);
    CPoint3d point;
    CInstancePath path;
    EXPECT_FALSE(Root().IntersectRay(bounded, 1.0, point, &path, false));
    CPoint3d at;
    CInstancePath full;
    // The same direction from z = 2 does hit, so the miss above is due to the starting point and
    // not to the tile or its placement.
    EXPECT_TRUE(Root().IntersectRayAt(CLine3d(CPoint3d(0.5, 0.5, 2), CUnitVector3d(0, 0, -1)), 1.0,
                                      at, &full, false));
    EXPECT_NEAR(at.z, 0.0, 1e-9);
    // An assertion, since the elements are indexed next. The path runs from the outside in: the
    // instance, then the face inside it.
    ASSERT_EQ(full.GetCount(), 2);
    EXPECT_EQ(full.GetElements()[0]->GetEntityType(), etComponentInstance);
    EXPECT_EQ(full.GetElements()[1]->GetEntityType(), etFace);
}

} // namespace
} // namespace componenttest
