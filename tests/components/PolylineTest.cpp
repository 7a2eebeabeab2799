// Polylines: the strip drawn on the fake view (hidden stipple, balance), picks in the point,
// window and select-all modes with section cuts, the depth of the point nearest the ray,
// bounds, the file form with a count checked against the bytes left, explode into edges, and
// the validity check naming the last bad point.

#include "appearance/CRenderingOptions.h"
#include "components/CEntitySet.h"
#include "components/CPolyline3d.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "model/UndoRecording.h"
#include "tests/components/SectionTestSupport.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace orlend::model;
using kerneltest::Concat;
using orlend::appearance::CRenderingOptions;
using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using sectiontest::Bytes;
using sectiontest::DoubleBytes;
using sectiontest::ElementPart;
using sectiontest::Int32Bytes;
using tarvio::testing::FakeModelView;
using tarvio::testing::FakePickHelper;

// The fixture lends its rendering options to the fake view and marks both the view and its draw
// helper as balanced, so a later balance report speaks of the test's own drawing.
class PolylineTest : public componenttest::ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        m_view.answers.renderingOptions = &m_options;
        m_view.MarkBalanced();
        m_view.Helper().MarkBalanced();
    }

    UndoRecordingSuspender m_noUndo;
    // Declared before the view, which keeps a pointer to these options: members are destroyed in
    // reverse order, so the options outlive the view.
    CRenderingOptions m_options;
    FakeModelView m_view;
};

// Four points joined by three segments of length 1, with z = 0 throughout.
const std::vector<CPoint3d> kZigzag = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};

TEST_F(PolylineTest, DrawsOneStrip)
{
    // A single point has no segment, so nothing reaches the draw helper, not even a begin and end.
    CPolyline3d single({CPoint3d(1, 2, 3)});
    single.Draw(&m_view);
    EXPECT_TRUE(m_view.Helper().Calls().empty());

    CPolyline3d polyline(kZigzag);
    polyline.Draw(&m_view);
    // One Begin for four Vertex calls: the points share a strip instead of being sent as three
    // separate pairs, which would take six.
    EXPECT_EQ(m_view.Helper().CountCalls("Begin(3)"), 1);
    EXPECT_EQ(m_view.Helper().CountCalls("Vertex("), 4);
    EXPECT_EQ(m_view.Helper().CountCalls("SetLineStipple"), 0);
    // Empties the record so that the counts below belong to the hidden drawing alone.
    m_view.Helper().ClearCalls();
    m_options.SetDrawHidden(true);
    polyline.SetHidden(true);
    polyline.Draw(&m_view);
    const auto& calls = m_view.Helper().Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(m_view.Helper().CountCalls("SetLineStipple(0x3333)"), 1);
    // The stipple has to be put back as the last call, or whatever is drawn next would come out
    // dashed.
    EXPECT_EQ(calls.back(), "SetLineStipple(0x0000)");
    EXPECT_EQ(m_view.BalanceReport(), "");
    EXPECT_EQ(m_view.Helper().BalanceReport(), "");
}

TEST_F(PolylineTest, PicksByMode)
{
    CPolyline3d polyline(kZigzag);
    CSectionPlane plane;
    // The plane reads -x + 1.5 >= 0, so the side with x up to 1.5 is kept.
    plane.StorePlane(CPlane3d(-1, 0, 0, 1.5));
    CSectionClipPlanes clip;
    clip.PushSectionPlane(&plane);
    const struct
    {
        int mode;
        // The answers are queued in the fake and handed out one per test, so a row decides what
        // each segment or point test reports. The last field is the number of tests Pick should
        // have made.
        std::vector<int> segmentAnswers;
        std::vector<int> pointAnswers;
        bool clipped;
        int answer;
        size_t tests;
    } rows[] = {
        // Point picks test the segments in order up to the first hit, without the cut.
        {orlend::shadows::kPickPoint, {0, 1, 1}, {}, true, 1, 2},
        {orlend::shadows::kPickPoint, {0, 0, 0}, {}, false, 0, 3},
        // Window picks stop at the first answer with bit 1; select-all tests every point.
        {orlend::shadows::kPickWindow, {}, {1, 2, 1, 1}, false, 2, 2},
        {orlend::shadows::kPickSelectAll, {}, {1, 2, 1, 0}, false, 0, 4},
        // Cut at x = 1.5 as a closed loop: five points are left.
        {orlend::shadows::kPickSelectAll, {}, {1, 1, 1, 1, 1}, true, 1, 5},
        {orlend::shadows::kPickCrossing, {}, {1}, false, 0, 0},
    };
    for (const auto& row : rows)
    {
        // A new picker for each row, so that no queued answers or counted tests carry over.
        FakePickHelper picker;
        picker.answers.pickMode = row.mode;
        picker.answers.segment.queued.assign(row.segmentAnswers.begin(), row.segmentAnswers.end());
        picker.answers.point.queued.assign(row.pointAnswers.begin(), row.pointAnswers.end());
        if (row.clipped)
        {
            picker.InstallClipPlanes(&clip);
        }
        // The five points of the cut row: (0, 0), (1, 0) and (1, 1) are kept, the segment to (2,
        // 1) is cut at (1.5, 1), and the closing side from (2, 1) back to (0, 0) is cut at (1.5,
        // 0.75).
        EXPECT_EQ(polyline.Pick(&picker), row.answer) << row.mode;
        // The number of tests shows the early stop: in the first row the second segment answers 1,
        // so the third is not asked. The crossing mode makes no test, even with an answer queued.
        EXPECT_EQ(picker.Tests().size(), row.tests) << row.mode;
    }
    CSectionPlane away;
    // This plane keeps z >= 5 and the polyline lies at z = 0, so nothing is left to test. A window
    // pick then answers 2.
    away.StorePlane(CPlane3d(0, 0, 1, -5));
    CSectionClipPlanes cutAway;
    cutAway.PushSectionPlane(&away);
    FakePickHelper picker;
    picker.answers.pickMode = orlend::shadows::kPickWindow;
    picker.InstallClipPlanes(&cutAway);
    EXPECT_EQ(polyline.Pick(&picker), 2);
    CPolyline3d single({CPoint3d(0, 0, 0)});
    // With a single point the answer is 0 even under the same cut, so the point count is looked at
    // before the cut decides.
    EXPECT_EQ(single.Pick(&picker), 0);
}

TEST_F(PolylineTest, DepthOfThePointNearestTheRay)
{
    CPolyline3d polyline(kZigzag);
    FakePickHelper picker;
    // The ray runs straight down at (1.5, 1). The points (1, 1, 0) and (2, 1, 0) are equally near
    // to it, 0.5 away, and both lie at depth 10, so the result does not depend on which one is
    // taken.
    picker.SetPickRay(CLine3d(CPoint3d(1.5, 1, 10), CVector3d(0, 0, -1)));
    double nearDistance = 0;
    double farDistance = 0;
    ASSERT_TRUE(polyline.GetDepthRange(&picker, nearDistance, farDistance));
    EXPECT_NEAR(nearDistance, 10.0, 1e-12);
    // One point decides the depth, so the range has no extent.
    EXPECT_EQ(farDistance, nearDistance);
    // The two points lie 0.0001 apart, which is too close to count as a line, and no depth is
    // given.
    CPolyline3d degenerate({CPoint3d(0, 0, 0), CPoint3d(0, 0, 0.0001)});
    EXPECT_FALSE(degenerate.GetDepthRange(&picker, nearDistance, farDistance));

    orlend::geometry::CBoundingBox3d box;
    // Bounds still work for a single point, unlike drawing and picking.
    CPolyline3d({CPoint3d(1, 2, 3)}).GetBoundingBox(box);
    EXPECT_EQ(box.GetCenter(), CPoint3d(1, 2, 3));
}

TEST_F(PolylineTest, FileFormWithItsCountChecked)
{
    CPolyline3d polyline(kZigzag);
    const Bytes written = sectiontest::WrittenFor(polyline, 16000);
    // Behind the element part come the count as four bytes and three doubles for each point: 4 + 4
    // * 24 = 100 bytes.
    EXPECT_EQ(written, Concat({ElementPart(), Int32Bytes(4),
                               DoubleBytes({0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0})}));
    CPolyline3d read;
    sectiontest::ReadAs(read, written, "CPolyline3d", 0);
    EXPECT_EQ(read.GetPoints(), kZigzag);

    CPolyline3d empty;
    EXPECT_EQ(sectiontest::WrittenFor(empty, 16000), Concat({ElementPart(), Int32Bytes(0)}));
    // The object still holds the four points of the read above, so the empty result shows that a
    // negative count clears the list as well.
    sectiontest::ReadAs(read, Concat({ElementPart(), Int32Bytes(-3)}), "CPolyline3d", 0);
    EXPECT_TRUE(read.GetPoints().empty());

    // A count far beyond the bytes left fails the read instead of reserving for it.
    componenttest::ActivateMapOf(kCurrentSaveVersion, "CPolyline3d", 0);
    // The count asks for 2147483647 points of 24 bytes, about 51 GB, while 24 bytes are left. The
    // reader has to compare the two before it reserves memory, and fails with an archive
    // exception.
    const auto thrown = kerneltest::Catch(
        [&]
        {
            kerneltest::Load(
                Concat({ElementPart(), Int32Bytes(0x7FFFFFFF), DoubleBytes({1, 2, 3})}),
                [&](orlend::mfc::CArchive& archive) { read.Serialize(archive); });
        });
    // Reached even though the read throws, because Catch holds the exception. Otherwise the map
    // would stay active for later tests.
    SetActiveVersionMap(nullptr);
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
}

TEST_F(PolylineTest, ValidityNamesTheLastBadPoint)
{
    SetSkipValidityChecks(false);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Points 1 and 3, counted from zero, hold a NaN. The message is expected to name 3, the last
    // of them.
    CPolyline3d polyline({CPoint3d(0, 0, 0), CPoint3d(nan, 0, 0), CPoint3d(1, 0, 0),
                          CPoint3d(0, nan, 0), CPoint3d(2, 0, 0)});
    ValidityResultMap results;
    // This mode passes the polyline in spite of its bad points and writes nothing, as the report
    // must begin with the message of the next check.
    EXPECT_EQ(polyline.CheckValidity(kCheckSkipSome, &results), kValid);
    EXPECT_EQ(polyline.CheckValidity(kCheckOnly, &results), kMustErase);
    // Searching backwards from position 0 finds the text just at the very beginning, so this is a
    // test for how the report starts.
    EXPECT_EQ(GetValidityReport().ToUtf8().rfind("Point 3 for CPolyline3d", 0), 0u);
    EXPECT_EQ(results[&polyline], kMustErase);
    CPolyline3d good(kZigzag);
    EXPECT_EQ(good.CheckValidity(kCheckOnly, nullptr), kValid);
}

TEST_F(PolylineTest, ExplodesIntoEdgesOfItsComponent)
{
    auto* polyline = new CPolyline3d(kZigzag);
    polyline->SetHidden(true);
    polyline->SetCastsShadows(false);
    // The component takes over the polyline, which is why it was created with new and is not
    // deleted here.
    Root().Add(polyline);
    // Counted after the polyline was added, so the growth by 3 stands for the edges alone. The
    // vertices are handed back in the set but do not add to the component's count.
    const int32_t before = Root().GetCount();
    CEntitySet made;
    polyline->Explode(nullptr, made);
    EXPECT_EQ(Root().GetCount(), before + 3);
    int vertices = 0;
    int edges = 0;
    for (CEntity* entity : made)
    {
        if (auto* edge = dynamic_cast<CEdge*>(entity))
        {
            ++edges;
            EXPECT_EQ(edge->GetParent(), &Root());
            EXPECT_TRUE(edge->HasHiddenFlag());
            EXPECT_FALSE(edge->CastsShadows());
        }
        vertices += dynamic_cast<CVertex*>(entity) != nullptr ? 1 : 0;
    }
    // Neighbouring edges share their vertex: three edges with two ends of their own would give
    // six.
    EXPECT_EQ(vertices, 4);
    EXPECT_EQ(edges, 3);
    EXPECT_TRUE(Root().Contains(polyline)) << "the caller erases the polyline";

    // This polyline belongs to no component, so there is nowhere to put edges and nothing is made.
    CPolyline3d loose(kZigzag);
    CEntitySet none;
    loose.Explode(nullptr, none);
    EXPECT_TRUE(none.IsEmpty());
}

} // namespace
