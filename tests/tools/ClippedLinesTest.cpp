// The view's segment and ray drawing, clipped in clip space: what reaches the drawing helper
// for rays and segments in parallel and perspective views, against the sides, the near and
// far planes and section planes, and the matrices and state left as they were.

#include "tools/ClippedLines.h"

#include "components/CSectionPlane.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "shadows/picking/HomogeneousClip.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tools_tests
{
namespace
{

using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::shadows::HPoint;
using tarvio::testing::RecordingDrawingHelper;

constexpr int kModelView = 5888;
constexpr int kProjection = 5889;
constexpr double kFar = 0.9999;

using Matrix = std::array<double, 16>;

// Column-major, as GL keeps them. The eye looks down -z from 10 units in front of the model.
constexpr Matrix kEyeAtTen = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
// A 90 degree square frustum from 1 to 100.
constexpr Matrix kPerspective = {
    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0 / 99.0, -1, 0, 0, -200.0 / 99.0, 0};
// A parallel view of -10 .. 10 across, from 1 to 100.
constexpr Matrix kParallel = {0.1, 0,           0, 0, 0, 0.1,           0, 0, 0,
                              0,   -2.0 / 99.0, 0, 0, 0, -101.0 / 99.0, 1};

// Normalised depth of a point at eye distance e in the perspective frustum.
constexpr double PerspectiveDepth(double e)
{
    return (101.0 * e - 200.0) / (99.0 * e);
}
// The eye distance at which the perspective depth is z.
constexpr double EyeDistanceAtDepth(double z)
{
    return 200.0 / (101.0 - 99.0 * z);
}

// Keeps the vertices as numbers beside the call log.
class VertexRecorder : public RecordingDrawingHelper
{
public:
    void Vertex3d(double x, double y, double z) override
    {
        RecordingDrawingHelper::Vertex3d(x, y, z);
        vertices.emplace_back(x, y, z);
    }
    std::vector<CPoint3d> vertices;
};

enum class Draw
{
    segment,
    ray,
    rayBothWays,
    homogeneous, // DrawHomogeneousLine with (a, wa) and (b, wb)
};

struct LineCase
{
    const char* name;
    bool perspective;
    Draw draw;
    CPoint3d a;
    CPoint3d b;        // the second end, or the ray's direction
    bool sectionPlane; // keeps z >= 5 only
    std::vector<CPoint3d> expected;
    double wa = 1.0;
    double wb = 1.0;
};

void PrintTo(const LineCase& row, std::ostream* out)
{
    *out << row.name;
}

class ClippedLinesTest : public ::testing::TestWithParam<LineCase>
{
protected:
    void SetUp() override
    {
        m_model = new orlend::model::CTarvioModel();
        m_view.SetModel(m_model);
        m_helper = new VertexRecorder();
        m_view.SetDrawingHelper(m_helper);
    }
    void TearDown() override
    {
        m_view.SetModel(nullptr);
        m_view.SetDrawingHelper(nullptr); // the view leaves its helper to the test
        m_model->Release();
    }

    tarvio::testing::ScopedTempHome m_home;
    orlend::model::UndoRecordingSuspender m_noUndo;
    orlend::model::CTarvioModel* m_model = nullptr;
    orlend::render::CMorrelView m_view;
    VertexRecorder* m_helper = nullptr;
};

TEST_P(ClippedLinesTest, DrawsWhatIsVisible)
{
    const LineCase& row = GetParam();
    m_helper->LoadMatrix(kModelView, kEyeAtTen.data());
    m_helper->LoadMatrix(kProjection, (row.perspective ? kPerspective : kParallel).data());
    m_helper->SetLineStipple(0);
    orlend::model::CSectionPlane section;
    section.StorePlane(CPlane3d(0, 0, 1, -5));
    if (row.sectionPlane)
    {
        m_view.AddClipPlane(&section);
    }
    m_helper->MarkBalanced();
    m_helper->ClearCalls();

    switch (row.draw)
    {
    case Draw::segment:
        m_view.DrawEdgeWithEnds(row.a, row.b, false, false);
        break;
    case Draw::ray:
    case Draw::rayBothWays:
        m_view.DrawRay(CLine3d(row.a, CUnitVector3d(CVector3d(row.b.x, row.b.y, row.b.z))), 0x3333,
                       row.draw == Draw::rayBothWays, orlend::utils::CColor(255, 0, 0, 255), 2.0);
        break;
    case Draw::homogeneous:
        orlend::render::DrawHomogeneousLine(*m_helper, HPoint(row.a.x, row.a.y, row.a.z, row.wa),
                                            HPoint(row.b.x, row.b.y, row.b.z, row.wb));
        break;
    }
    if (row.sectionPlane)
    {
        m_view.RemoveClipPlane();
    }

    ASSERT_EQ(m_helper->vertices.size(), row.expected.size());
    for (size_t i = 0; i < row.expected.size(); ++i)
    {
        const CPoint3d& got = m_helper->vertices[i];
        const CPoint3d& want = row.expected[i];
        EXPECT_NEAR(got.x, want.x, 1e-9) << "vertex " << i;
        EXPECT_NEAR(got.y, want.y, 1e-9) << "vertex " << i;
        EXPECT_NEAR(got.z, want.z, 1e-9) << "vertex " << i;
    }
    // Each half-line is a strip of its own, drawn with both matrices set to identity.
    const int strips = m_helper->CountCalls("Begin(3)");
    EXPECT_EQ(strips, m_helper->CountCalls("Begin"));
    EXPECT_EQ(strips, m_helper->CountCalls("LoadIdentity(5888)"));
    EXPECT_EQ(strips, m_helper->CountCalls("LoadIdentity(5889)"));

    EXPECT_EQ(m_helper->BalanceReport(), "");
    Matrix modelView{};
    Matrix projection{};
    m_helper->GetMatrix(kModelView, modelView.data());
    m_helper->GetMatrix(kProjection, projection.data());
    EXPECT_EQ(modelView, kEyeAtTen);
    EXPECT_EQ(projection, row.perspective ? kPerspective : kParallel);
}

const double kRayStartDepth = PerspectiveDepth(10.0);
const double kFarCrossing = EyeDistanceAtDepth(kFar);
const double kNearCrossing = EyeDistanceAtDepth(-kFar);
// The parallel depth of the model's origin.
const double kParallelOriginDepth = (20.0 - 101.0) / 99.0;

const LineCase kLineCases[] = {
    {"RayAlongTheViewInParallelDrawsNothing", false, Draw::ray, {0, 0, 0}, {0, 0, -1}, false, {}},
    {"RayAcrossParallelViewEndsAtTheSide",
     false,
     Draw::ray,
     {0, 0, 0},
     {1, 0, 0},
     false,
     {{0, 0, kParallelOriginDepth}, {1, 0, kParallelOriginDepth}}},
    {"RayBothWaysDrawsTwoStrips",
     false,
     Draw::rayBothWays,
     {0, 0, 0},
     {1, 0, 0},
     false,
     {{0, 0, kParallelOriginDepth},
      {1, 0, kParallelOriginDepth},
      {0, 0, kParallelOriginDepth},
      {-1, 0, kParallelOriginDepth}}},
    {"StartAtInfinityAlongTheViewDrawsNothing",
     false,
     Draw::homogeneous,
     {0, 0, -1},
     {0, 0, 0},
     false,
     {},
     0.0,
     1.0},
    {"LineToInfinityEndsFlattenedOnTheHorizon",
     true,
     Draw::ray,
     {0, -2, 0},
     {0, 0, -1},
     false,
     {{0, -0.2, kRayStartDepth}, {0, -2.0 / kFarCrossing, kFar}, {0, 0, kFar}}},
    {"SegmentBehindTheFarPlaneIsFlattened",
     true,
     Draw::segment,
     {-10, 0, -190},
     {10, 0, -190},
     false,
     {{-0.05, 0, kFar}, {0.05, 0, kFar}}},
    {"SegmentThroughTheNearPlaneKeepsItsFlattenedPart",
     true,
     Draw::segment,
     {0, 0.2, -40},
     {0, 0.2, 9.5},
     false,
     {{0, 0.004, PerspectiveDepth(50.0)}, {0, 0.2 / kNearCrossing, -kFar}, {0, 0.4, -kFar}}},
    {"SegmentAcrossTheViewIsCutAtBothSides",
     true,
     Draw::segment,
     {-100, 0, -10},
     {100, 0, -10},
     false,
     {{-1, 0, PerspectiveDepth(20.0)}, {1, 0, PerspectiveDepth(20.0)}}},
    {"SegmentLeftOfTheViewDrawsNothing",
     true,
     Draw::segment,
     {-100, 0, -10},
     {-100, 5, -10},
     false,
     {}},
    {"SegmentShorterThanTheToleranceDrawsNothing",
     true,
     Draw::segment,
     {0, 0, 0},
     {0.0005, 0.0005, 0.0005},
     false,
     {}},
    {"SectionPlaneHidesTheSegment", true, Draw::segment, {-1, 0, 0}, {1, 0, 0}, true, {}},
    {"SectionPlaneCutsTheSegment",
     true,
     Draw::segment,
     {0, 0, 0},
     {0, 0, 8},
     true,
     {{0, 0, PerspectiveDepth(5.0)}, {0, 0, PerspectiveDepth(2.0)}}},
    {"SectionPlaneLeavesTheRay",
     true,
     Draw::ray,
     {0, -2, 0},
     {0, 0, -1},
     true,
     {{0, -0.2, kRayStartDepth}, {0, -2.0 / kFarCrossing, kFar}, {0, 0, kFar}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, ClippedLinesTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& row)
                         { return row.param.name; });

// The ray's own state: lighting off, its colour, width and stipple while it is drawn, the
// stipple off afterwards.
TEST_F(ClippedLinesTest, RaySetsItsStyleAndTurnsTheStippleOff)
{
    m_helper->LoadMatrix(kProjection, kPerspective.data());
    m_helper->SetLightingEnabled(true);
    m_helper->ClearCalls();
    m_view.DrawRay(CLine3d(CPoint3d(0, 0, -5), CUnitVector3d(1, 0, 0)), 0x0F0F, false,
                   orlend::utils::CColor(0, 255, 0, 255), 3.0);
    const std::vector<std::string>& calls = m_helper->Calls();
    const auto at = [&](const std::string& prefix)
    {
        for (size_t i = 0; i < calls.size(); ++i)
        {
            if (calls[i].rfind(prefix, 0) == 0)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    EXPECT_GE(at("SetLightingEnabled(off)"), 0);
    EXPECT_GE(at("SetLineStipple(0x0F0F)"), 0);
    EXPECT_GE(at("SetLineWidth(3)"), 0);
    EXPECT_LT(at("SetLineStipple(0x0F0F)"), at("Begin(3)"));
    EXPECT_LT(at("Begin(3)"), at("SetLineStipple(0x0000)"));
    EXPECT_EQ(m_helper->GetLineStipple(), 0);
    EXPECT_FALSE(m_helper->IsLightingEnabled());
    EXPECT_EQ(m_helper->GetColor(), orlend::utils::CColor(0, 255, 0, 255));
}

} // namespace
} // namespace tools_tests
