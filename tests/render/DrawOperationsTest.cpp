// The view's drawing operations on the recording drawing helper, its pixel and screen
// conversions against GLU's projection on random cameras, and the clip-space segment
// clipper against a bisection.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/IGLContext.h"
#include "shadows/picking/HomogeneousClip.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <GL/glu.h>
#include <cmath>
#include <random>
#include <string>

namespace render_view_tests
{

namespace
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::shadows::ClipWindow;
using orlend::shadows::HPoint;
using orlend::utils::CColor;
using tarvio::testing::RecordingDrawingHelper;

// SetUp sizes the view with these numbers and the GLU comparison puts them in its viewport array,
// so both projections work on one window. The two differ, so a mix-up of width and height shows in
// the results.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The factor 2 makes the scaling of offset units visible: a unit of 1 must arrive as 2 and a unit
// of 3 as 6.
class ScaledContext : public orlend::render::IGLContext
{
public:
    double GetScale() override { return 2.0; }
};

// Gives every test a view of known size that draws into a recorder instead of GL. The fixture
// hands the recorder to the view as a raw pointer and never deletes it itself; m_helper is kept
// only to read what was recorded.
class DrawOperationsTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        m_helper = new RecordingDrawingHelper();
        m_view->SetDrawingHelper(m_helper);
    }
    void TearDown() override
    {
        // The recorder is detached first, while the view still exists, because the base teardown
        // takes apart what the base SetUp made.
        m_view->SetDrawingHelper(nullptr);
        ViewFixture::TearDown();
    }
    // The view's matrices as the frame loads them into GL.
    void Matrices(double modelView[16], double projection[16])
    {
        // Both arrays go straight to gluProject and gluUnProject, which read them in GL's
        // column-major order, so ToMatrix4d and the projection's own array have to hold that
        // order.
        const orlend::scenes::CViewDefinition* definition = m_view->GetViewDefinition();
        orlend::geometry::CTransformation view;
        definition->GetCamera().ComputeViewTransform(view, true);
        view.ToMatrix4d(modelView);
        for (int i = 0; i < 16; ++i)
        {
            projection[i] = definition->GetProjection().m[i];
        }
    }

    RecordingDrawingHelper* m_helper = nullptr;
};

// ---- pixels and screen positions against GLU ----

TEST_F(DrawOperationsTest, ConversionsAgreeWithGluOnRandomCameras)
{
    // The fixed seed repeats the same cameras on every run with the same standard library, so a
    // trial number printed by a failure can be run again.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const GLint viewport[4] = {0, 0, kWidth, kHeight};
    for (int trial = 0; trial < 200; ++trial)
    {
        // Even trials are perspective and odd ones parallel, so both kinds of projection go
        // through the same checks.
        const bool perspective = trial % 2 == 0;
        const CPoint3d target(coordinate(random), coordinate(random), coordinate(random));
        CVector3d offset(coordinate(random), coordinate(random), coordinate(random));
        // An eye nearer than 10 to its target is skipped, since the clip range and the tolerance
        // for the way back are both multiples of this distance.
        if (offset.Length() < 10.0)
        {
            continue;
        }
        const CPoint3d eye = target + offset;
        orlend::scenes::CCamera camera(eye, target, CVector3d(0.0, 0.0, 1.0));
        camera.SetPerspective(perspective);
        camera.SetOrthoHeight(20.0 + 100.0 * unit(random));
        camera.SetFieldOfView(20.0 + 50.0 * unit(random));
        m_view->SetCamera(camera, 0.0);
        m_view->GetViewDefinition();
        const double distance = offset.Length();
        // The range is written into the view's own definition after SetCamera, so that Matrices
        // and the view's conversions read the same near and far values. At a distance of 100 it
        // runs from 1 to 400, while the test point lies at a depth of 20 to 170 before its small
        // shift of at most 5 along x and along y.
        const_cast<orlend::scenes::CViewDefinition*>(m_view->GetViewDefinition())
            ->SetClipRange(distance * 0.01, distance * 4.0, true);
        double modelView[16];
        double projection[16];
        Matrices(modelView, projection);

        // A point in front of the eye.
        const CPoint3d point = eye - offset * (0.2 + 1.5 * unit(random)) +
                               CVector3d(coordinate(random), coordinate(random), 0.0) * 0.05;
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        ASSERT_EQ(
            gluProject(point.x, point.y, point.z, modelView, projection, viewport, &wx, &wy, &wz),
            GL_TRUE);
        CPoint3d screen;
        ASSERT_TRUE(m_view->ModelToScreen(point, screen));
        // The point may project far outside the window, where rounding errors grow with the size
        // of the coordinates, so the tolerance grows with them and does not shrink below that for
        // 1.
        const double scale = std::max(1.0, std::fabs(wx) + std::fabs(wy));
        EXPECT_NEAR(screen.x, wx, 1e-9 * scale) << trial;
        // GLU counts y from the bottom of the window and the view from the top: a wy of 100 must
        // come back as 380. The depth has no such flip and is compared as it is.
        EXPECT_NEAR(screen.y, kHeight - wy, 1e-9 * scale) << trial;
        EXPECT_NEAR(screen.z, wz, 1e-9) << trial;
        // And back from the screen to the same model point.
        CPoint3d back;
        ASSERT_TRUE(m_view->ScreenToModel(screen, back));
        EXPECT_NEAR(back.Distance(point), 0.0, 1e-6 * distance) << trial;

        // The model size of one pixel at the point: two window positions a pixel apart at
        // the point's depth.
        GLdouble a[3];
        GLdouble b[3];
        ASSERT_EQ(gluUnProject(wx, wy, wz, modelView, projection, viewport, &a[0], &a[1], &a[2]),
                  GL_TRUE);
        ASSERT_EQ(
            gluUnProject(wx, wy + 1.0, wz, modelView, projection, viewport, &b[0], &b[1], &b[2]),
            GL_TRUE);
        const double pixel =
            std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                      (a[2] - b[2]) * (a[2] - b[2]));
        // Three pixels must measure three times the step between the two unprojected points, which
        // share wz and so the same depth before the eye. The tolerance is relative because the
        // size of a pixel varies with depth and camera.
        const double size = m_view->PixelsToModel(3.0, point);
        EXPECT_NEAR(size, 3.0 * pixel, 1e-6 * size) << trial;
    }
}

// A count of zero or less gives exactly 0 and not a negative size, in both projections. A viewport
// without height gives 0 as well, as there are no pixels to share the visible height among.
TEST_F(DrawOperationsTest, NoPixelsAndNoViewportHeightGiveZero)
{
    for (const bool perspective : {true, false})
    {
        m_view->SetPerspective(perspective);
        EXPECT_EQ(m_view->PixelsToModel(0.0, CPoint3d(1.0, 2.0, 3.0)), 0.0);
        EXPECT_EQ(m_view->PixelsToModel(-4.0, CPoint3d(1.0, 2.0, 3.0)), 0.0);
    }
    // The change is made on a copy and handed back through SetViewDefinition. The loop above ended
    // with the parallel projection, so the check without height runs in that one.
    orlend::scenes::CViewDefinition definition = *m_view->GetViewDefinition();
    definition.SetViewport(0, 0, 100, 0);
    m_view->SetViewDefinition(definition);
    EXPECT_EQ(m_view->PixelsToModel(5.0, CPoint3d(1.0, 2.0, 3.0)), 0.0);
}

// ---- boxes, offsets, colours and axes ----

TEST_F(DrawOperationsTest, ABoxIsSixteenVerticesInThreePrimitives)
{
    // Two line loops of four corners draw the bottom and the top, and one set of separate lines
    // draws the four upright edges with two vertices each: 4 + 4 + 8 = 16.
    m_view->DrawBox(CBoundingBox3d(CPoint3d(0.0, 0.0, 0.0), CPoint3d(1.0, 2.0, 3.0)), 2.0);
    EXPECT_EQ(m_helper->CountCalls("Vertex("), 16);
    EXPECT_EQ(m_helper->CountCalls("Begin(2)"), 2);
    EXPECT_EQ(m_helper->CountCalls("Begin(1)"), 1);
    EXPECT_EQ(m_helper->CountCalls("End"), 3);
    EXPECT_DOUBLE_EQ(m_helper->GetLineWidth(), 2.0);
    // The first loop runs round the bottom: corners 0, 1, 3, 2.
    std::vector<std::string> vertices;
    for (const std::string& call : m_helper->Calls())
    {
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a prefix test.
        if (call.rfind("Vertex(", 0) == 0)
        {
            vertices.push_back(call);
        }
    }
    ASSERT_EQ(vertices.size(), 16u);
    // In the corner numbers 1 stands for the far x and 2 for the far y, so corner 3 is (1, 2, 0).
    // Taking the corners as 0, 1, 2, 3 would draw the diagonals instead of the outline.
    EXPECT_EQ(vertices[0], "Vertex(0, 0, 0)");
    EXPECT_EQ(vertices[1], "Vertex(1, 0, 0)");
    EXPECT_EQ(vertices[2], "Vertex(1, 2, 0)");
    EXPECT_EQ(vertices[3], "Vertex(0, 2, 0)");
}

TEST_F(DrawOperationsTest, PolygonOffsetsScaleTheirUnitsAndPopToOff)
{
    // The recorder from SetUp is detached before the context changes, and a new one takes its
    // place afterwards. m_helper has to be set again too, as the checks below read through it.
    m_view->SetDrawingHelper(nullptr);
    m_view->SetGLContext(new ScaledContext());
    m_helper = new RecordingDrawingHelper();
    m_view->SetDrawingHelper(m_helper);
    // Only the units are multiplied by the context's scale of 2; the factor passes unchanged. So
    // (1, 1) becomes (1, 2) and (4, 3) becomes (4, 6).
    m_view->PushPolygonOffset(true, 1.0, 1.0);
    m_view->PushPolygonOffset(true, 4.0, 3.0);
    float factor = 0.0f;
    float units = 0.0f;
    m_helper->GetPolygonOffset(&factor, &units);
    EXPECT_FLOAT_EQ(factor, 4.0f);
    EXPECT_FLOAT_EQ(units, 6.0f);
    m_view->PopPolygonOffset();
    // The first pop must bring back the outer offset and leave offsetting on. Only the pop of the
    // last entry turns it off.
    m_helper->GetPolygonOffset(&factor, &units);
    EXPECT_FLOAT_EQ(factor, 1.0f);
    EXPECT_FLOAT_EQ(units, 2.0f);
    EXPECT_TRUE(m_helper->IsPolygonOffsetEnabled());
    m_view->PopPolygonOffset();
    EXPECT_FALSE(m_helper->IsPolygonOffsetEnabled());
    m_view->PopPolygonOffset(); // an empty stack: nothing
    EXPECT_FALSE(m_helper->IsPolygonOffsetEnabled());
}

// The axis numbers are 1 for x, 2 for y and 3 for z. The y row runs towards negative y, so the
// sense of a segment must not matter. A segment without length is parallel to no axis in
// particular, and the order of the tests decides for x.
struct AxisColorRow
{
    const char* label;
    CPoint3d a;
    CPoint3d b;
    int axis; // 0: the foreground colour
};

// The row comes in through WithParamInterface because the fixture already is a test class;
// TestWithParam would bring in a second testing::Test base.
class AxisColorTest : public DrawOperationsTest, public ::testing::WithParamInterface<AxisColorRow>
{
};

TEST_P(AxisColorTest, ColoursSegmentsAlongTheModelAxes)
{
    const AxisColorRow& row = GetParam();
    const CColor expected =
        row.axis == 0 ? m_view->GetForegroundColor() : m_view->GetAxisColor(row.axis);
    EXPECT_EQ(m_view->GetAxisAlignedColor(row.a, row.b), expected) << row.label;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AxisColorTest,
    ::testing::Values(AxisColorRow{"x", CPoint3d(1, 1, 1), CPoint3d(9, 1, 1), 1},
                      AxisColorRow{"y", CPoint3d(0, 0, 0), CPoint3d(0, -5, 0), 2},
                      AxisColorRow{"z", CPoint3d(2, 3, 0), CPoint3d(2, 3, 7), 3},
                      AxisColorRow{"zero length matches x first", CPoint3d(4, 4, 4),
                                   CPoint3d(4, 4, 4), 1},
                      AxisColorRow{"diagonal", CPoint3d(0, 0, 0), CPoint3d(1, 1, 0), 0}));

TEST_F(DrawOperationsTest, TheAxisColourFollowsThePushedTransformation)
{
    // The quarter turn about z carries (3, 0, 0) onto the y axis, so the answer must be the colour
    // of axis 2. Without the pushed transformation it would be that of axis 1.
    orlend::geometry::CTransformation turn;
    turn.SetToRotation(CPoint3d(0.0, 0.0, 0.0),
                       orlend::geometry::CUnitVector3d(CVector3d(0.0, 0.0, 1.0)), M_PI / 2.0);
    m_view->PushTransform(turn, false);
    // Along x in the definition, along y in the model.
    EXPECT_EQ(m_view->GetAxisAlignedColor(CPoint3d(0, 0, 0), CPoint3d(3, 0, 0)),
              m_view->GetAxisColor(2));
    m_view->PopTransform(false);
}

// A screen point goes back through the pushed transformation to the drawn model point.
TEST_F(DrawOperationsTest, ScreenToModelUndoesThePushedTransformation)
{
    // The centre of the turn lies away from the origin, so the transformation also has a
    // translation part, and the way back must undo both.
    orlend::geometry::CTransformation turn;
    turn.SetToRotation(CPoint3d(1.0, 2.0, 0.0),
                       orlend::geometry::CUnitVector3d(CVector3d(0.0, 0.0, 1.0)), M_PI / 3.0);
    m_view->PushTransform(turn, false);
    const CPoint3d point(0.5, -0.25, 0.75);
    CPoint3d screen;
    ASSERT_TRUE(m_view->ModelToScreen(point, screen));
    CPoint3d back;
    ASSERT_TRUE(m_view->ScreenToModel(screen, back));
    EXPECT_NEAR(back.Distance(point), 0.0, 1e-6);
    m_view->PopTransform(false);
}

TEST(SignedAxisDirectionTest, AnswersTheTableOnEveryCall)
{
    // The row index is the axis plus 3: axis -3 reads row 0, axis 3 reads row 6. Axis 0 has no
    // direction and answers the zero vector, although the type is a unit vector.
    const double expected[7][3] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 0},
                                   {1, 0, 0},  {0, 1, 0},  {0, 0, 1}};
    // The second round asks again after all seven answers have been given, so a first call that
    // set up or changed the table wrongly would show.
    for (int round = 0; round < 2; ++round)
    {
        for (int axis = -3; axis <= 3; ++axis)
        {
            const orlend::geometry::CUnitVector3d v = orlend::render::SignedAxisDirection(axis);
            EXPECT_EQ(v.x, expected[axis + 3][0]) << axis;
            EXPECT_EQ(v.y, expected[axis + 3][1]) << axis;
            EXPECT_EQ(v.z, expected[axis + 3][2]) << axis;
        }
    }
}

// ---- the selection ----

struct SelectionRow
{
    const char* label;
    bool backEdges;
    bool selectFace;
};

class SelectionTest : public DrawOperationsTest, public ::testing::WithParamInterface<SelectionRow>
{
};

// The selection draws in the highlight, an edge also through the faces (stippled, without
// depth) while back edges are shown, and the frame's state is as it was afterwards.
TEST_P(SelectionTest, DrawsTheSelectedElementsAndRestoresTheState)
{
    const SelectionRow& row = GetParam();
    kerneltest::Topology topology;
    orlend::model::CFace* face = kerneltest::BuildPolygonFaceIn(
        *m_model->GetRootComponent(), topology, kerneltest::Square(0.0, 1.0));
    // The edge pointer is taken before the lists are cleared below, since afterwards the topology
    // no longer leads to it.
    orlend::model::CEntity* edge = topology.edges.front();
    topology.faces.clear(); // the root owns them now
    topology.edges.clear();
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    // The display options are set outright so that the result does not hang on defaults; only the
    // back edges vary with the row.
    options->SetRenderMode(2);
    options->SetEdgeDisplayMode(1);
    options->SetEdgeType(0);
    options->SetDrawBackEdges(row.backEdges);
    m_model->GetSelection().Add(row.selectFace ? static_cast<orlend::model::CEntity*>(face) : edge,
                                true);
    // Both calls stand directly before DrawSelection, so that the balance report and the call log
    // speak of that call and not of the setup.
    m_helper->MarkBalanced();
    m_helper->ClearCalls();
    m_view->DrawSelection();
    EXPECT_EQ(m_helper->BalanceReport(), "") << row.label;
    EXPECT_TRUE(m_helper->Called("SetDepthFunc(515)")) << row.label;
    // The depth test may go off only for an edge with back edges shown. The face row has back
    // edges on as well, which proves that the option alone is not enough.
    const bool throughFaces = row.backEdges && !row.selectFace;
    EXPECT_EQ(m_helper->Called("SetDepthTestEnabled(off)"), throughFaces) << row.label;
    EXPECT_EQ(m_helper->GetColor(), CColor(0, 0, 0, 255)) << row.label;
    EXPECT_DOUBLE_EQ(m_helper->GetLineWidth(), 1.0) << row.label;
    // The selection lets go of the face or edge while the model still holds them, before the
    // teardown.
    m_model->GetSelection().Clear(true);
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectionTest,
                         ::testing::Values(SelectionRow{"edge", false, false},
                                           SelectionRow{"edge with back edges", true, false},
                                           SelectionRow{"face", true, true}));

// The whole log must stay empty, so with nothing selected not even a state change may be sent,
// such as the depth function that every selection row expects.
TEST_F(DrawOperationsTest, NothingSelectedDrawsNothing)
{
    m_helper->ClearCalls();
    m_view->DrawSelection();
    EXPECT_TRUE(m_helper->Calls().empty());
}

// ---- the clip-space clipper ----

struct ClipRow
{
    const char* label;
    // True clips against the sides, x and y between -w and w, and leaves z alone: the row "inside"
    // has z at 9. False clips against depth and leaves x and y alone.
    bool sides;
    HPoint a;
    HPoint b;
    // 0 means that nothing is left, 1 that the segment lies wholly inside, and 2 that it was cut.
    // The parameters are compared only for a cut segment.
    int answer;
    // t0 and t1 bound the kept part, counted from 0 at a to 1 at b. From x = -2 to x = 2 with w =
    // 1, x is -2 + 4t, which meets -1 at 0.25 and 1 at 0.75.
    double t0;
    double t1;
};

class ClipWindowTest : public ::testing::TestWithParam<ClipRow>
{
};

TEST_P(ClipWindowTest, ClipsTheRow)
{
    const ClipRow& row = GetParam();
    ClipWindow window(1.0);
    EXPECT_EQ(window.ClipSegment(row.sides, row.a, row.b), row.answer) << row.label;
    if (row.answer == ClipWindow::kClipped)
    {
        EXPECT_DOUBLE_EQ(window.GetT0(), row.t0) << row.label;
        EXPECT_DOUBLE_EQ(window.GetT1(), row.t1) << row.label;
    }
}

// In "corner cut away" the ends lie beyond different sides, so no single side rejects the segment:
// y allows only t from 2/3 on and x only t up to 1/3, which leaves nothing. In "behind the eye" w
// is 1 - 2t and reaches 0 at 0.5. In "depth" z is -3 + 4t and reaches -1 at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClipWindowTest,
    ::testing::Values(
        ClipRow{"across both sides", true, HPoint(-2, 0, 0, 1), HPoint(2, 0, 0, 1), 2, 0.25, 0.75},
        ClipRow{"inside", true, HPoint(-0.5, 0.5, 9, 1), HPoint(0.5, -0.5, -9, 1), 1, 0, 1},
        ClipRow{"both beyond x = w", true, HPoint(2, 0, 0, 1), HPoint(3, 5, 0, 1), 0, 0, 0},
        ClipRow{"corner cut away", true, HPoint(0.5, 2, 0, 1), HPoint(2, 0.5, 0, 1), 0, 0, 0},
        ClipRow{"behind the eye", true, HPoint(0, 0, 0, 1), HPoint(0, 0, 0, -1), 2, 0, 0.5},
        ClipRow{"depth", false, HPoint(0, 0, -3, 1), HPoint(0, 0, 1, 1), 2, 0.5, 1},
        ClipRow{"depth inside", false, HPoint(5, 5, 0.5, 1), HPoint(-5, 5, -0.5, 1), 1, 0, 1}));

// A point is inside when its outcode has no bit set; the distances written to values are not
// needed. The bisection therefore shares the point test with the clipper but not its computation
// of the crossings.
bool InsideAll(bool sides, const HPoint& p, double k)
{
    ClipWindow window(k);
    double values[4];
    return window.Outcode(sides, p, values) == 0;
}

// The kept interval found by bisection on the convex region, from a point known inside.
double Bisect(bool sides, const HPoint& inside, const HPoint& outside, double k)
{
    // The parameter runs from 0 at the inside point to 1 at the outside one. lo always stays at a
    // position found inside, so the result approaches the border from within. If the far point is
    // itself inside, every step raises lo and the result tends to 1, which is right for an end
    // that is not cut.
    const HPoint d = outside.Subtract(inside);
    double lo = 0.0;
    double hi = 1.0;
    // Far more halvings than a double has bits, so the interval shrinks until rounding stops it.
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        HPoint p;
        p.SetAlong(inside, mid, d);
        (InsideAll(sides, p, k) ? lo : hi) = mid;
    }
    return lo;
}

TEST(ClipWindowRandomTest, AgreesWithABisectionClip)
{
    std::mt19937 random(72);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    int clipped = 0;
    for (int trial = 0; trial < 2000; ++trial)
    {
        const bool sides = trial % 3 != 0;
        // w falls between -0.5 and 2.5, so some ends lie behind the eye, where a clip after the
        // division by w would go wrong.
        const HPoint a(value(random), value(random), value(random), 1.0 + 0.5 * value(random));
        const HPoint b(value(random), value(random), value(random), 1.0 + 0.5 * value(random));
        // The same 0.8 must go to InsideAll and Bisect below, or the two methods would clip
        // against different regions.
        ClipWindow window(0.8);
        const int answer = window.ClipSegment(sides, a, b);
        if (answer != ClipWindow::kClipped)
        {
            continue;
        }
        // A point of the kept part, and bisections from it to both ends.
        const double middle = 0.5 * (window.GetT0() + window.GetT1());
        const HPoint d = b.Subtract(a);
        HPoint inside;
        inside.SetAlong(a, middle, d);
        // The region is convex, so the middle of a correct kept part is inside. Bisect needs such
        // a starting point, hence the trial ends here when it is not.
        if (!InsideAll(sides, inside, 0.8))
        {
            ADD_FAILURE() << "the kept part lies outside, trial " << trial;
            continue;
        }
        ++clipped;
        const double toA = Bisect(sides, inside, a, 0.8);
        const double toB = Bisect(sides, inside, b, 0.8);
        // toA and toB are fractions of the way from the middle to each end and are turned back
        // into parameters of the whole segment. With the middle at 0.5 and both fractions 0.5,
        // this gives 0.25 and 0.75.
        const double t0 = middle - toA * middle;
        const double t1 = middle + toB * (1.0 - middle);
        EXPECT_NEAR(window.GetT0(), t0, 1e-9) << trial;
        EXPECT_NEAR(window.GetT1(), t1, 1e-9) << trial;
    }
    // Trials that are not cut check nothing, so this makes sure that enough of the 2000 reached
    // the comparison.
    EXPECT_GT(clipped, 100);
}

TEST(HPointTest, ComponentsAndArithmetic)
{
    // A point gets w = 1 and a vector w = 0, so a translation moves points and leaves directions
    // as they are.
    const HPoint point(CPoint3d(1, 2, 3));
    const HPoint vector(CVector3d(4, 5, 6));
    EXPECT_EQ(point.w, 1.0);
    EXPECT_EQ(vector.w, 0.0);
    EXPECT_EQ(point[0], 1.0);
    EXPECT_EQ(point[2], 3.0);
    // Index 7 names none of the four components, yet it must answer 1.0 and not read past them.
    EXPECT_EQ(point[7], 1.0);
    HPoint p(2, 4, 6, 2);
    p.Normalize();
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.z, 3.0);
    EXPECT_EQ(p.w, 1.0);
    // The argument is taken from the object, so w is 0 - 1 = -1. The random clip test relies on
    // this order when it forms b minus a.
    const HPoint d = vector.Subtract(point);
    EXPECT_EQ(d.w, -1.0);
    ClipWindow window(0.5);
    // The depth limit is the window's factor times w: 0.5 * 2 = 1, so a z of 4 comes down to 1.
    HPoint deep(0, 0, 4, 2);
    window.ClampDepth(deep);
    EXPECT_DOUBLE_EQ(deep.z, 1.0);
}

} // namespace

} // namespace render_view_tests
