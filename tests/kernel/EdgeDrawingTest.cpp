// Edge drawing and picking against the recording view and pick helper: which edges each
// display mode draws, soft edges and profiles, highlight colours, depth-cued widths, jitter,
// line-end marks and extensions, and the ray and depth answers.

#include "kernel/EdgeDrawing.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/NPREdgeSettings.h"
#include "geometry/CLineInterval.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace
{

using orlend::appearance::CRenderingOptions;
using orlend::geometry::CLineInterval;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CEdge;
using orlend::model::CVertex;
using tarvio::testing::FakeModelView;
using tarvio::testing::FakePickHelper;

// A free edge between two new vertices, erased with them at the end.
struct FreeEdge
{
    FreeEdge(const CPoint3d& a, const CPoint3d& b)
        : start(new CVertex(a)), end(new CVertex(b)), edge(new CEdge(start, end, false))
    {
    }
    ~FreeEdge() { edge->Erase(); }

    // Members are initialised in the order they are declared, so the two vertices must stay above
    // the edge that is built from them.
    CVertex* start;
    CVertex* end;
    CEdge* edge;
};

class EdgeDrawingTest : public ::testing::Test
{
protected:
    // The view is given pointers to the fixture's options and camera, so a test can change either
    // one and the next draw sees the change. Every test starts from these settings and switches on
    // only the effect it looks at.
    void SetUp() override
    {
        view.answers.renderingOptions = &options;
        view.answers.camera = &camera;
        // One pixel is 0.1 model units, which is how widths given in pixels turn into the lengths
        // expected below: 5 pixels are 0.5 units.
        view.answers.pixelSize = 0.1;
        // The eye is at z = 100 and looks straight down. With clip distances 0 and 100, a point at
        // height z has depth (100 - z) / 100.
        camera.SetEyeDirectionUp(CPoint3d(0, 0, 100), CVector3d(0, 0, -1), CVector3d(0, 1, 0));
        camera.SetClipDistances(0.0, 100.0);
        camera.SetPerspective(false);
        // Wireframe with every edge shown and no effects.
        options.SetRenderMode(1);
        options.SetEdgeDisplayMode(1);
        options.SetDrawSilhouettes(false);
        options.SetExtendLines(false);
        options.SetDrawDepthQue(false);
        options.SetJitterEdges(false);
        options.SetDrawLineEnds(false);
        options.SetEdgeType(0);
        options.SetDrawHidden(false);
    }

    // The text is compared with the start of each recorded call. A bare name therefore counts
    // every call of that kind, while a longer text such as "SetLineWidth(3)" also pins the
    // arguments.
    int Count(const std::string& prefix) const { return view.CountCalls(prefix); }

    CRenderingOptions options;
    orlend::scenes::CCamera camera;
    FakeModelView view;
};

TEST_F(EdgeDrawingTest, DepthCueRowsGiveTheirWidthsBelowEachBound)
{
    // For a maximum width of 7, depth 0.2 is past the bound 0.17 of width 6 but below the 0.25 of
    // width 5, so 5 is the answer. Depth 0.45 falls under the last bound, 0.5, and 0.6 is beyond
    // them all.
    EXPECT_EQ(orlend::model::DepthCueWidth(7, 0.2), 5);
    EXPECT_EQ(orlend::model::DepthCueWidth(7, 0.45), 2);
    EXPECT_EQ(orlend::model::DepthCueWidth(7, 0.6), 1);
    // One row is tested per maximum width. Each pair holds a width and the depth below which that
    // width applies, listed from the nearest depth to the farthest.
    struct Row
    {
        int maxWidth;
        std::vector<std::pair<int, double>> bounds;
    };
    const Row rows[] = {
        {10,
         {{10, 0.05},
          {9, 0.1},
          {8, 0.15},
          {7, 0.2},
          {6, 0.25},
          {5, 0.3},
          {4, 0.4},
          {3, 0.5},
          {2, 0.6}}},
        {9, {{9, 0.1}, {8, 0.15}, {7, 0.2}, {6, 0.25}, {5, 0.3}, {4, 0.35}, {3, 0.4}, {2, 0.5}}},
        {8, {{8, 0.1}, {7, 0.2}, {6, 0.25}, {5, 0.3}, {4, 0.35}, {3, 0.4}, {2, 0.5}}},
        {7, {{7, 0.1}, {6, 0.17}, {5, 0.25}, {4, 0.32}, {3, 0.4}, {2, 0.5}}},
        {6, {{6, 0.1}, {5, 0.2}, {4, 0.3}, {3, 0.4}, {2, 0.5}}},
        {5, {{5, 0.15}, {4, 0.25}, {3, 0.35}, {2, 0.5}}},
        {4, {{4, 0.15}, {3, 0.35}, {2, 0.5}}},
        {3, {{3, 0.25}, {2, 0.5}}},
        {2, {{3, 0.25}, {2, 0.5}}},
    };
    for (const Row& row : rows)
    {
        double previous = -1.0;
        for (const auto& [width, below] : row.bounds)
        {
            SCOPED_TRACE(row.maxWidth);
            // The bounds are exclusive. In the row for 7, a depth just under 0.1 gives 7, while
            // exactly 0.1 must already give another width.
            EXPECT_EQ(orlend::model::DepthCueWidth(row.maxWidth, below - 1e-9), width);
            EXPECT_NE(orlend::model::DepthCueWidth(row.maxWidth, below), width);
            // This checks the table itself: the bounds must rise along the row, or the probes
            // above would not fall in the band they are meant for. The start value of -1 lets the
            // first bound pass.
            EXPECT_GT(below, previous);
            previous = below;
        }
        // After the loop, previous holds the row's last bound, and from that depth onwards the
        // line is one pixel wide.
        EXPECT_EQ(orlend::model::DepthCueWidth(row.maxWidth, previous), 1);
    }
    // A maximum above 10 is treated as 10.
    EXPECT_EQ(orlend::model::DepthCueWidth(25, 0.0), 10);
    // Every ordered comparison with NaN is false, so no bound matches and the width falls through
    // to 1.
    EXPECT_EQ(orlend::model::DepthCueWidth(7, std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(orlend::model::DepthCueWidth(1, 0.0), 1);
}

TEST_F(EdgeDrawingTest, DepthCuedEdgeIsDrawnAtTheWidthOfItsDepth)
{
    options.SetDrawDepthQue(true);
    options.SetDepthQueWidth(7);
    // Eye at z 100, depth range 0..100: an edge at height 100 - 100 t lies at t.
    const std::pair<double, double> cases[] = {{0.2, 5}, {0.45, 2}, {0.6, 1}};
    for (const auto& [t, width] : cases)
    {
        // Depth 0.2 puts the edge at z = 80. Both ends have the same height, so the whole edge has
        // a single depth.
        FreeEdge e(CPoint3d(-1, 0, 100 - 100 * t), CPoint3d(1, 0, 100 - 100 * t));
        // The view keeps adding to its record, so it has to be cleared before each case or the
        // counts would include earlier draws.
        view.ClearCalls();
        e.edge->Draw(&view);
        // The pairs hold doubles, so the width is cast to int first; otherwise the text would read
        // "5.000000" and match no call.
        EXPECT_EQ(Count("SetLineWidth(" + std::to_string(static_cast<int>(width)) + ")"), 1) << t;
    }
}

TEST_F(EdgeDrawingTest, ZeroDepthRangeOrPixelScaleGivesWidthOneAndNoJitter)
{
    options.SetDrawDepthQue(true);
    options.SetDepthQueWidth(7);
    // Equal clip distances leave a depth range of zero to divide by. The edge must still be drawn,
    // at width 1.
    camera.SetClipDistances(50.0, 50.0);
    FreeEdge e(CPoint3d(-1, 0, 80), CPoint3d(1, 0, 80));
    e.edge->Draw(&view);
    EXPECT_EQ(Count("SetLineWidth(1)"), 1);

    // Depth cueing is switched off again so that the second half depends on jitter and the zero
    // pixel scale alone.
    options.SetDrawDepthQue(false);
    options.SetJitterEdges(true);
    view.answers.pixelSizeScale = 0.0;
    view.ClearCalls();
    e.edge->Draw(&view);
    EXPECT_EQ(Count("DrawStyledLine"), 0);
    EXPECT_EQ(Count("DrawLine"), 2); // the plain line, then the unjittered segment
    // With a zero pixel scale no length on screen can be worked out. The answer is then exactly
    // -1, which cannot be mistaken for a real length.
    EXPECT_EQ(orlend::model::GetScreenLength(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), &view), -1.0);
}

TEST_F(EdgeDrawingTest, ShadedDisplayWithoutEdgesShowsOnlyHighlightedEdges)
{
    FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
    options.SetRenderMode(2);
    options.SetEdgeDisplayMode(0);
    EXPECT_FALSE(e.edge->IsShownInView(&view));
    e.edge->Draw(&view);
    EXPECT_EQ(Count("DrawLine"), 0);
    e.edge->SetSelected(true);
    EXPECT_TRUE(e.edge->IsShownInView(&view));
    options.SetDrawSilhouettes(true);
    // Silhouettes are already on when the selection is removed, so the edge now counts as shown
    // because of that option alone.
    e.edge->SetSelected(false);
    EXPECT_TRUE(e.edge->IsShownInView(&view));
}

TEST_F(EdgeDrawingTest, StylesOfHiddenHighlightedAndLockedEdges)
{
    options.SetEdgeType(1); // styled drawing only
    options.SetHighlightColor(orlend::utils::CColor(0, 0, 255, 255));
    options.SetLockedColor(orlend::utils::CColor(255, 0, 0, 255));
    view.answers.detailFlags = 0; // no edge effects
    struct Case
    {
        bool hidden, selected, locked;
        const char* stipple;
        const char* color; // empty: no colour set
        int width;
    };
    // Selection gives the second pixel of width and a colour, and the locked colour wins over the
    // highlight colour when both apply. Hiding changes only the stipple.
    const Case cases[] = {
        {false, false, false, "SetLineStipple(0x0000)", "", 1},
        {true, false, false, "SetLineStipple(0x3333)", "", 1},
        {false, true, false, "SetLineStipple(0x0000)", "SetColor(0 0 255 255)", 2},
        {false, true, true, "SetLineStipple(0x0000)", "SetColor(255 0 0 255)", 2},
    };
    for (const Case& c : cases)
    {
        FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
        e.edge->SetHidden(c.hidden);
        e.edge->SetSelected(c.selected);
        e.edge->SetLocked(c.locked);
        // A hidden edge is drawn only when hidden edges are asked for, so the option follows the
        // case; every row then expects exactly one line.
        options.SetDrawHidden(c.hidden);
        view.ClearCalls();
        // Stipple calls are recorded by the helper, colours and widths by the view, so both
        // records have to be cleared for each case.
        view.Helper().ClearCalls();
        e.edge->Draw(&view);
        EXPECT_EQ(view.Helper().CountCalls(c.stipple), 1) << c.stipple;
        if (*c.color != 0)
        {
            EXPECT_EQ(Count(c.color), 1) << c.color;
        }
        else
        {
            EXPECT_EQ(Count("SetColor"), 0);
        }
        EXPECT_EQ(Count("SetLineWidth(" + std::to_string(c.width) + ")"), 1);
        EXPECT_EQ(Count("DrawLine(0 0 0, 1 0 0)"), 1);
    }
}

TEST_F(EdgeDrawingTest, StyleEdgePolylineSitsInTheStrokeBracket)
{
    options.SetEdgeType(1);
    view.answers.detailFlags = 0;
    view.answers.edgeModeWithDetail = true;
    view.answers.drawingPurpose = 2;
    orlend::NPREdgeSettings strokes;
    strokes.Init(&view);
    view.answers.nprEdgeSettings = &strokes;
    FreeEdge solid(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
    FreeEdge dashed(CPoint3d(0, 1, 0), CPoint3d(1, 1, 0));
    dashed.edge->SetHidden(true);
    // Without this the hidden edge would be left out altogether, and the dashed line expected
    // below could not appear.
    options.SetDrawHidden(true);

    // On its own the polyline opens and closes the stroke state; a plain dashed line is
    // still drawn.
    solid.edge->Draw(&view);
    EXPECT_EQ(Count("DrawPolylineDepthCued(2"), 1);
    // The Ortho call shows that the stroke state was opened, and the check after it shows that it
    // was closed again by the time Draw returned.
    EXPECT_EQ(view.Helper().CountCalls("Ortho"), 1);
    EXPECT_FALSE(strokes.IsActive());
    dashed.edge->Draw(&view);
    EXPECT_EQ(Count("DrawLine(0 1 0, 1 1 0)"), 1);

    // Inside a stroke pass the state stays open after the polyline, and plain lines are left
    // out.
    view.ClearCalls();
    view.Helper().ClearCalls();
    // Begin comes after the records are cleared, so its own Ortho call is the one counted below. A
    // second one would mean that the polyline had opened the state again.
    strokes.Begin();
    solid.edge->Draw(&view);
    dashed.edge->Draw(&view);
    EXPECT_EQ(Count("DrawPolylineDepthCued(2"), 1);
    EXPECT_EQ(view.Helper().CountCalls("Ortho"), 1); // the pass's own Begin only
    EXPECT_TRUE(strokes.IsActive());
    EXPECT_EQ(Count("DrawLine"), 0);
    strokes.End();
}

TEST_F(EdgeDrawingTest, PlainLineFollowsDisplayModeSoftnessAndDrawHidden)
{
    options.SetHideSoftEdges(true);
    struct Case
    {
        int edgeDisplayMode;
        bool soft, drawHidden, hasUse;
        int lines;
    };
    // Display mode 0 draws no plain line, while modes 1 and 2 do. A soft edge is left out because
    // soft edges are hidden here, but asking for hidden edges brings it back.
    const Case cases[] = {
        {1, false, false, false, 1}, {0, false, false, false, 0}, {1, true, false, false, 0},
        {1, true, true, false, 1},   {2, false, false, false, 1},
    };
    for (const Case& c : cases)
    {
        FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
        e.edge->SetSoftAndSmooth(c.soft, c.soft);
        options.SetEdgeDisplayMode(c.edgeDisplayMode);
        options.SetDrawHidden(c.drawHidden);
        view.ClearCalls();
        // DrawSegment is called directly instead of through Draw, so the count covers the plain
        // line alone.
        e.edge->DrawSegment(&view, 1);
        EXPECT_EQ(Count("DrawLine"), c.lines) << c.edgeDisplayMode << c.soft << c.drawHidden;
    }
}

// The cube edge between the top face (+z) and the +x face.
CEdge* TopRightEdge(const kerneltest::Topology& cube)
{
    // Both ends must lie at x = 1 and z = 1, which only one edge of the unit cube satisfies. The
    // direction of the edge does not matter. The result is null if no edge fits.
    for (CEdge* edge : cube.edges)
    {
        const CPoint3d a = edge->GetStartPosition();
        const CPoint3d b = edge->GetEndPosition();
        if (a.x == 1 && b.x == 1 && a.z == 1 && b.z == 1)
        {
            return edge;
        }
    }
    return nullptr;
}

TEST_F(EdgeDrawingTest, SoftEdgeIsDrawnOnlyAsAProfile)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    CEdge* edge = TopRightEdge(cube);
    ASSERT_NE(edge, nullptr);
    edge->SetSoftAndSmooth(true, true);
    options.SetHideSoftEdges(true);
    options.SetDrawSilhouettes(true);
    options.SetSilhouetteWidth(3);
    options.SetEdgeDisplayMode(1);
    view.answers.detailFlags = 0x80;

    // Both faces turn towards the viewer: not a profile, not drawn.
    view.ResetOriginAndNormal(CPoint3d(0, 0, 0), CVector3d(-1, 0, -1));
    // The direction (-1, 0, -1) has a dot product of -1 with both normals, +x and +z. Equal signs
    // mean that both faces are on the same side, so the edge is no outline.
    EXPECT_FALSE(edge->IsProfile(&view));
    edge->DrawSegment(&view, 2);
    EXPECT_EQ(Count("DrawLine"), 0);

    // The +x face turns away: a profile at the silhouette width.
    view.ResetOriginAndNormal(CPoint3d(0, 0, 0), CVector3d(1, 0, -1));
    // Now the products are 1 with the +x normal and -1 with the +z normal. Opposite signs make the
    // edge a profile.
    EXPECT_TRUE(edge->IsProfile(&view));
    edge->DrawSegment(&view, 2);
    // The record was not cleared in between, but the first DrawSegment added no lines, so the
    // single line counted next belongs to this call.
    EXPECT_EQ(Count("SetLineWidth(3)"), 1);
    EXPECT_EQ(Count("DrawLine"), 1);

    // A face seen edge-on does not count.
    EXPECT_TRUE(edge->FacesOneSide(CVector3d(0, 0, -1)));
}

TEST_F(EdgeDrawingTest, JitterGivesFewStrokesWithinTheAmplitude)
{
    options.SetJitterEdges(true);
    options.SetEdgeDisplayMode(0); // no plain line
    // At one unit per pixel the edge lengths below are also pixel lengths: 5 and 35 pixels.
    view.answers.pixelSize = 1.0;
    // A fixed seed makes the random strokes repeat from run to run with the same C library, so a
    // failure can be reproduced.
    std::srand(7);
    for (int round = 0; round < 40; ++round)
    {
        FreeEdge shortEdge(CPoint3d(0, 0, 0), CPoint3d(5, 0, 0));
        view.ClearCalls();
        shortEdge.edge->Draw(&view);
        // Five pixels are too short for jittered strokes: there is one plain line at most and no
        // styled one.
        EXPECT_LE(Count("DrawLine"), 1);
        EXPECT_EQ(Count("DrawStyledLine"), 0);

        FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(35, 0, 0));
        view.ClearCalls();
        e.edge->DrawJitteredSegment(e.start->GetPosition(), e.end->GetPosition(), 1.0, &view);
        const int strokes = Count("DrawStyledLine");
        // The number of strokes is random too, so both possible counts are accepted. The lighting
        // calls are then checked against the count that was actually drawn.
        EXPECT_TRUE(strokes == 2 || strokes == 3) << strokes;
        EXPECT_EQ(Count("SetLightingEnabled(off)"), 1 + strokes);
    }
    // Every stroke end lies within two pixels of its end point on every axis.
    FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(35, 0, 0));
    for (int round = 0; round < 40; ++round)
    {
        view.ClearCalls();
        e.edge->DrawJitteredSegment(e.start->GetPosition(), e.end->GetPosition(), 1.0, &view);
        for (const std::string& call : view.Calls())
        {
            double x1, y1, z1, x2, y2, z2;
            // sscanf returns 6 only when the name matches and all six coordinates were read, so
            // the other recorded calls are passed over.
            if (std::sscanf(call.c_str(), "DrawStyledLine(%lf %lf %lf, %lf %lf %lf", &x1, &y1, &z1,
                            &x2, &y2, &z2) == 6)
            {
                // Taking 35 from x2 turns all six numbers into offsets from the edge's own ends. A
                // stroke ending at x = 36, for example, is off by 1.
                for (double d : {x1, y1, z1, x2 - 35, y2, z2})
                {
                    EXPECT_LE(std::fabs(d), 2.0) << call;
                    // The exact comparison works because the amplitude is 1.0 and a pixel is one
                    // unit here, so the offsets are whole numbers. A different pixel size would
                    // break this check.
                    EXPECT_EQ(d, std::round(d)) << call; // whole multiples of the amplitude
                }
            }
        }
    }
}

TEST_F(EdgeDrawingTest, LineEndMarksAreAtMostAThirdOfTheEdge)
{
    options.SetDrawLineEnds(true);
    options.SetLineEndWidth(100); // 10 units at 0.1 per pixel
    options.SetEdgeDisplayMode(0);
    FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(6, 0, 0));
    e.edge->Draw(&view);
    // The full-length line is expected once even though the display mode is 0.
    EXPECT_EQ(Count("DrawLine(0 0 0, 6 0 0)"), 1);
    // The 10 units asked for exceed a third of the 6 unit edge, so each mark is cut to 2 units.
    // One runs from 0 to 2 and the other from 6 back to 4.
    EXPECT_EQ(Count("DrawLine(0 0 0, 2 0 0)"), 1);
    EXPECT_EQ(Count("DrawLine(6 0 0, 4 0 0)"), 1);
    EXPECT_EQ(Count("SetLineWidth(3)"), 2);
}

TEST_F(EdgeDrawingTest, ExtensionsOnlyAtCornersOfLongEnoughEdges)
{
    options.SetExtendLines(true);
    options.SetLineExtension(5); // 0.5 units
    view.answers.detailFlags = 0x80;
    // A corner at the start, a straight continuation at the end.
    CVertex* a = new CVertex(CPoint3d(0, 0, 0));
    CVertex* b = new CVertex(CPoint3d(4, 0, 0));
    CVertex* corner = new CVertex(CPoint3d(0, 3, 0));
    CVertex* straight = new CVertex(CPoint3d(8, 0, 0));
    // The edge under test shares its start with an edge at a right angle and its end with one that
    // carries on in the same direction, so its two ends must be treated differently.
    CEdge* edge = new CEdge(a, b, false);
    CEdge* up = new CEdge(a, corner, false);
    CEdge* on = new CEdge(b, straight, false);
    CPoint3d p1 = a->GetPosition();
    CPoint3d p2 = b->GetPosition();
    edge->ExtendEnds(p1, p2, &view);
    // The start moves 0.5 units outwards, away from the edge. The end stays exactly at 4 because
    // the line already continues there.
    EXPECT_NEAR(p1.x, -0.5, 1e-9);
    EXPECT_EQ(p2.x, 4.0);

    // Shorter than twice the extension: unchanged.
    options.SetLineExtension(25);
    // ExtendEnds changes the points in place, so they are set back before the second call. The
    // extension is now 2.5 units, and twice that is 5, more than the edge's length of 4.
    p1 = a->GetPosition();
    p2 = b->GetPosition();
    edge->ExtendEnds(p1, p2, &view);
    EXPECT_EQ(p1.x, 0.0);
    for (CEdge* e : {on, up, edge})
    {
        e->Erase();
    }
}

TEST_F(EdgeDrawingTest, PickSkipsSoftEdgesThatAreNotProfiles)
{
    kerneltest::Topology cube = kerneltest::BuildCube();
    CEdge* edge = TopRightEdge(cube);
    edge->SetSoftAndSmooth(true, true);
    options.SetHideSoftEdges(true);
    FakePickHelper picker;
    picker.answers.view = &view;
    // The helper is set to report the segment as hit, so each result below depends only on whether
    // the edge is allowed to be picked.
    picker.answers.segment.standing = 1;
    // This is the direction from which both faces turn towards the viewer, so the soft edge is not
    // a profile and is skipped.
    picker.ResetOriginAndNormal(CPoint3d(0, 0, 0), CVector3d(-1, 0, -1));
    EXPECT_EQ(edge->Pick(&picker), 0);
    picker.SetEdgeFlagOverride(true);
    EXPECT_EQ(edge->Pick(&picker), 1);
    // The override is taken back first, so that selection alone is what makes the soft edge
    // pickable in the next check.
    picker.SetEdgeFlagOverride(false);
    edge->SetSelected(true);
    EXPECT_EQ(edge->Pick(&picker), 1);
    // An element that is not visible cannot be picked, even while it is selected.
    picker.answers.visible = [](const orlend::model::CDrawingElement*) { return false; };
    EXPECT_EQ(edge->Pick(&picker), 0);
}

TEST_F(EdgeDrawingTest, RayHitsWithinItsLengthAndDepthRange)
{
    FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(2, 0, 0));
    CLineInterval ray;
    ray.InitSegment(CPoint3d(1, 0, 5), CPoint3d(1, 0, -5));
    CPoint3d hit;
    EXPECT_TRUE(e.edge->IntersectRay(ray, 1.0, hit, nullptr, true));
    EXPECT_NEAR(hit.x, 1.0, 1e-9);
    ray.InitSegment(CPoint3d(1, 0, 5), CPoint3d(1, 0, 1)); // ends short of the edge
    EXPECT_FALSE(e.edge->IntersectRay(ray, 1.0, hit, nullptr, true));
    ray.InitSegment(CPoint3d(1, 0, -5), CPoint3d(1, 0, -10)); // points away
    EXPECT_FALSE(e.edge->IntersectRay(ray, 1.0, hit, nullptr, true));
    ray.InitSegment(CPoint3d(3, 0, 5), CPoint3d(3, 0, -5)); // past the end
    EXPECT_FALSE(e.edge->IntersectRay(ray, 1.0, hit, nullptr, true));
    ray.InitSegment(CPoint3d(1, 0, 5), CPoint3d(1, 0, -5));
    // The ray is again the one that hit at the start, so only the hidden flag can cause the miss.
    // With false as the last argument the hidden edge is found.
    e.edge->SetHidden(true);
    EXPECT_FALSE(e.edge->IntersectRay(ray, 1.0, hit, nullptr, true));
    EXPECT_TRUE(e.edge->IntersectRay(ray, 1.0, hit, nullptr, false));
}

TEST_F(EdgeDrawingTest, DepthRangeIsTheDistanceToTheClosestPoint)
{
    FreeEdge e(CPoint3d(0, 0, 0), CPoint3d(2, 0, 0));
    FakePickHelper picker;
    // The ray starts 5 units above the middle of the edge and points straight down, so the closest
    // point is at distance 5. A single point has no extent in depth, hence near equals far.
    picker.SetPickRay(orlend::geometry::CLine3d(CPoint3d(1, 0, 5), CVector3d(0, 0, -1)));
    double nearDistance = 0;
    double farDistance = 0;
    ASSERT_TRUE(e.edge->GetDepthRange(&picker, nearDistance, farDistance));
    EXPECT_NEAR(nearDistance, 5.0, 1e-9);
    EXPECT_EQ(nearDistance, farDistance);
    // This ray runs parallel to the edge, one unit beside it. No single point is closest, so there
    // is no depth to give and the call fails.
    picker.SetPickRay(orlend::geometry::CLine3d(CPoint3d(0, 1, 0), CVector3d(1, 0, 0)));
    EXPECT_FALSE(e.edge->GetDepthRange(&picker, nearDistance, farDistance));
}

} // namespace
