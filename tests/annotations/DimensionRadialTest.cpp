// The radial dimension: its file form without an edge, the leader geometry with the snapping
// on a partial arc, the measured text with "?" and prefixes, and the leader from a point.

#include "annotations/CDimensionRadial.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/TextPlacement.h"
#include "kernel/CArchive.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "model/CTarvioModel.h"
#include "model/SaveVersion.h"
#include "tests/annotations/AnnotationTestSupport.h"
#include "tests/annotations/DrawingView.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/CallText.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;
namespace model = orlend::model;

// The values that vary between the tests. By default the arc has radius 10 and the leader runs
// along the x axis; the expected points, lengths and texts below are worked out from that radius,
// so changing it here breaks them.
struct Stored
{
    double angle = 0.0;
    // Two meanings share this value: a positive one is a fraction of the radius, a negative one a
    // distance outside the arc. With radius 10, 0.5 puts the leader 5 from the centre and -3.0
    // puts it at 13.
    double leaderPosition = 0.0;
    bool diameter = false;
    double radius = 10.0;
    double start = 0.0;
    double end = 0.0;
    uint32_t version = 2;
};

class DimensionRadialTest : public AnnotationModelTest
{
protected:
    // A dimension without an edge read from its file form; its arc is centred at the
    // origin in the plane z = 0 (the y axis stored only from version 2, and then skewed
    // so that reading it shows).
    static std::unique_ptr<CDimensionRadial> Read(const Stored& stored)
    {
        FileVersions versions(model::kCurrentSaveVersion, {{"CDimensionRadial", stored.version}});
        CDimension part;
        Fields fields;
        fields.Append(kerneltest::Store([&](CArchive& archive) { part.Serialize(archive); }));
        // Tag 0 is the null object of an MFC archive, so the dimension gets no edge and has to
        // take its arc from the rows that follow.
        fields.Tag(0).D(stored.angle).D(stored.leaderPosition).B(stored.diameter);
        // Centre, normal and x axis, three doubles each. The radius has no row of its own: it is
        // the length of the axis vector, (10, 0, 0) by default.
        fields.D(0).D(0).D(0).D(0).D(0).D(1).D(stored.radius).D(0).D(0);
        fields.D(stored.start).D(stored.end);
        // Version 1 leaves the y axis to the reader. The expected (0, 10, 0) is the cross product
        // of the normal (0, 0, 1) and the x axis (10, 0, 0).
        if (stored.version >= 2)
        {
            fields.D(0).D(stored.radius).D(0);
        }
        // The marker shows whether Serialize consumed exactly the rows of its version: with one
        // double too few or too many, the integer read next is not 0x5EED.
        fields.I(0x5EED);
        auto dimension = std::make_unique<CDimensionRadial>();
        int32_t marker = 0;
        kerneltest::Load(fields.Get(),
                         [&](CArchive& archive)
                         {
                             dimension->Serialize(archive);
                             marker = orlend::mfc::ArchiveReadInt32(archive);
                         });
        EXPECT_EQ(marker, 0x5EED);
        return dimension;
    }
};

TEST_F(DimensionRadialTest, ArcWithoutEdgeIsReadInBothVersions)
{
    for (uint32_t version : {1u, 2u})
    {
        SCOPED_TRACE(version);
        Stored stored;
        stored.version = version;
        stored.end = M_PI / 2;
        const auto dimension = Read(stored);
        const orlend::geometry::CArc3d& arc = dimension->GetArc();
        EXPECT_NEAR(arc.GetRadius(), 10.0, 1e-9);
        ExpectPoint(CPoint3d() + arc.GetYAxis(), CPoint3d(0, 10, 0));
        EXPECT_FALSE(dimension->IsAssociated());
        // Written back with the arc and its y axis, since there is no edge.
        const kerneltest::Bytes bytes =
            kerneltest::Store([&](CArchive& archive) { dimension->Serialize(archive); });
        FileVersions current(model::kCurrentSaveVersion);
        CDimensionRadial again;
        kerneltest::Load(bytes, [&](CArchive& archive) { again.Serialize(archive); });
        EXPECT_NEAR(again.GetArc().GetEndAngle(), M_PI / 2, 1e-12);
        ExpectPoint(CPoint3d() + again.GetArc().GetYAxis(), CPoint3d(0, 10, 0));
    }
}

// A swap moves this dimension's back reference to the edge it takes over and leaves the
// other dimension's as it was; erasing lets go of the edge first.
TEST_F(DimensionRadialTest, SwapAndEraseMoveOnlyTheirOwnBackReference)
{
    kerneltest::Topology topology;
    kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 8));
    ASSERT_GE(topology.edges.size(), 2u);
    model::CEdge* mine = topology.edges[0];
    model::CEdge* theirs = topology.edges[1];
    // The constructor registers the back reference. This object ends through Erase, not through a
    // delete in the test, and afterwards the pointer serves just as a lookup key.
    auto* first = new CDimensionRadial(mine);
    CDimensionRadial second(theirs);
    const model::CBackReferenceMap& map = model::GetCurrentModel()->GetBackReferences();
    ASSERT_TRUE(map.HasReference(mine, first));

    first->Swap(&second);
    EXPECT_EQ(first->GetArcEdge(), theirs);
    EXPECT_EQ(second.GetArcEdge(), mine);
    // For the map the swap is one-sided: first moves its entry from mine to theirs, while second
    // keeps its entry on theirs although its edge is now mine. So theirs carries both entries and
    // mine neither.
    EXPECT_FALSE(map.HasReference(mine, first));
    EXPECT_TRUE(map.HasReference(theirs, first));
    EXPECT_TRUE(map.HasReference(theirs, &second));
    EXPECT_FALSE(map.HasReference(mine, &second));

    first->Erase();
    EXPECT_FALSE(map.HasReference(theirs, first));
    // The swap left this entry on theirs, and the edge that second now holds no longer leads
    // there, so it is taken out by hand before the topology is released.
    model::RemoveBackReference(theirs, &second);
    topology.Release();
}

TEST_F(DimensionRadialTest, LeaderGeometryWithSnappingOnAQuarterArc)
{
    struct Row
    {
        const char* name;
        double angle;
        double leaderPosition;
        double end;
        CPoint3d leader;
        CPoint3d arcPoint;
        CPoint3d opposite;
    };
    // An angle of 4 radians points to about (-6.5, -7.6). Its opposite, 4 - pi or about 0.86, lies
    // within the quarter arc from 0 to pi / 2, so the arc point is the negated one while the
    // leader stays on its own side at half the radius.
    const double c4 = 10 * std::cos(4.0);
    const double s4 = 10 * std::sin(4.0);
    // In the snapped row neither 2.0 nor its opposite is on the arc, and the end at 1.57 is nearer
    // than the start. The leader at (-4.2, 9.1) is projected onto the line from the centre through
    // that end, which gives (0, 9.1) and not (0, 10).
    const Row rows[] = {
        {"half way", 0.0, 0.5, 0.0, {5, 0, 0}, {10, 0, 0}, {-10, 0, 0}},
        {"outside", 0.0, -3.0, 0.0, {13, 0, 0}, {10, 0, 0}, {-10, 0, 0}},
        // The opposite sweep meets the arc: the arc point is on the far side.
        {"opposite sweep", 4.0, 0.5, M_PI / 2, {c4 / 2, s4 / 2, 0}, {-c4, -s4, 0}, {c4, s4, 0}},
        // Past the end and not opposite it: the leader snaps onto the nearer end.
        {"snapped", 2.0, 1.0, M_PI / 2, {0, 10 * std::sin(2.0), 0}, {0, 10, 0}, {0, -10, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Stored stored;
        stored.angle = row.angle;
        stored.leaderPosition = row.leaderPosition;
        stored.end = row.end;
        const auto dimension = Read(stored);
        const CDimensionRadial::Geometry geometry = dimension->GetGeometry();
        ExpectPoint(geometry.leader, row.leader);
        ExpectPoint(geometry.arcPoint, row.arcPoint);
        ExpectPoint(geometry.opposite, row.opposite);
    }
}

TEST_F(DimensionRadialTest, MeasuredTextWithPrefixesAndUnevenScales)
{
    struct Row
    {
        const char* name;
        bool diameter;
        bool prefix;
        CTransformation scaling;
        orlend_ustring expected;
    };
    // Scaling along x turns the circle into an ellipse, which has no single radius, hence the "?".
    // Scaling along z leaves the plane z = 0 as it is, and a uniform factor of 3 gives 3 * 10 =
    // 30.
    const Row rows[] = {
        {"radius", false, false, CTransformation(), MeasuredLength(10)},
        {"radius prefixed", false, true, CTransformation(), u"R" + MeasuredLength(10)},
        {"diameter prefixed", true, true, CTransformation(), u"DIA " + MeasuredLength(20)},
        {"scaled along x", false, false, CTransformation::Scaling(2, 1, 1), u"?"},
        {"scaled along z", false, false, CTransformation::Scaling(1, 1, 2), MeasuredLength(10)},
        {"uniform", false, false, CTransformation::UniformScaling(3), MeasuredLength(30)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The style belongs to the model and outlives the row, so each row sets the prefix itself,
        // on or off.
        DimensionStyle().SetShowPrefix(row.prefix);
        Stored stored;
        stored.diameter = row.diameter;
        const auto dimension = Read(stored);
        tarvio::testing::FakeModelView view;
        view.PushTransform(row.scaling, false);
        EXPECT_EQ(dimension->GetMeasuredText(&view), row.expected);
        view.PopTransform(false);
    }
}

TEST_F(DimensionRadialTest, LeaderFromAPoint)
{
    const auto dimension = Read(Stored{});
    dimension->SetLeaderFromPoint(CPoint3d(0, 5, 0), false, false);
    EXPECT_NEAR(dimension->GetAngle(), M_PI / 2, 1e-9);
    EXPECT_NEAR(dimension->GetLeaderPosition(), 0.5, 1e-9);
    // Beyond the arc the position becomes the distance outside it.
    dimension->SetLeaderFromPoint(CPoint3d(0, 14, 0), false, false);
    EXPECT_NEAR(dimension->GetLeaderPosition(), -4.0, 1e-9);
    // The last argument asks for a ratio outside the arc too: 14 / 10 = 1.4 instead of 10 - 14 =
    // -4. With the middle one also true, the same point ends at 1.5.
    dimension->SetLeaderFromPoint(CPoint3d(0, 14, 0), false, true);
    EXPECT_NEAR(dimension->GetLeaderPosition(), 1.4, 1e-9);
    dimension->SetLeaderFromPoint(CPoint3d(0, 14, 0), true, true);
    EXPECT_NEAR(dimension->GetLeaderPosition(), 1.5, 1e-9);
}

TEST_F(DimensionRadialTest, ScreenSizeAndRatioValidity)
{
    Stored stored;
    stored.diameter = true;
    const auto dimension = Read(stored);
    tarvio::testing::FakeModelView view;
    view.answers.pixelSize = 0.5;
    EXPECT_EQ(dimension->GetScreenSize(&view), 40);
    // The size is the diameter over the pixel size: 20 / 0.5 = 40 before, about 2e301 now.
    // Converting such a double to int32_t is undefined in C++, so it has to be limited first.
    view.answers.pixelSize = 1e-300;
    EXPECT_EQ(dimension->GetScreenSize(&view), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(dimension->CheckValidity(0, nullptr), 0);
    // Mode 0 finds the infinite angle; mode 2 leaves that check out and returns 0 for the same
    // dimension.
    dimension->SetAngle(std::numeric_limits<double>::infinity());
    EXPECT_EQ(dimension->CheckValidity(0, nullptr), 2);
    EXPECT_EQ(dimension->CheckValidity(2, nullptr), 0);
}

TEST_F(DimensionRadialTest, DiameterAndRadiusDrawing)
{
    struct Row
    {
        const char* name;
        bool diameter;
        double leaderPosition;
        int32_t code;
        int32_t justification;
        bool shoulder;
    };
    const Row rows[] = {
        {"diameter with the text inside", true, 0.5, kAnchorCentre, 1, false},
        {"diameter with the text outside", true, 2.0, kAnchorMiddleLeft, 0, true},
        {"radius", false, 2.0, kAnchorMiddleLeft, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Stored stored;
        stored.diameter = row.diameter;
        stored.leaderPosition = row.leaderPosition;
        const auto dimension = Read(stored);
        dimension->SetArrowType(kArrowClosed);
        DrawingView drawing;
        dimension->Draw(&drawing.view);
        ASSERT_EQ(drawing.drawer.Texts().size(), 1u);
        const auto& text = drawing.drawer.Texts()[0];
        EXPECT_EQ(text.code, row.code);
        EXPECT_EQ(text.justification, row.justification);
        const double height = dimension->GetFont()->GetHeightInModel(&drawing.view, CPoint3d());
        const CPoint3d leader(10 * row.leaderPosition, 0, 0);
        // Outside the arc a shoulder one text height long leads from the leader point to the text:
        // at position 2.0 the text starts at 20 plus that height. Inside, the text sits on the
        // leader point.
        ExpectPoint(text.anchor, row.shoulder ? leader + CVector3d(height, 0, 0) : leader);
        // A closed arrowhead at each end of a diameter, one at the arc for a radius.
        EXPECT_EQ(drawing.view.Helper().CountCalls(tarvio::testing::CallText("Begin", 9)),
                  row.diameter ? 2 : 1);
        const std::vector<std::string>& calls = drawing.view.Helper().Calls();
        const std::string from = tarvio::testing::CallText("Vertex", leader.x, 0.0, 0.0);
        // Calls are compared as text, so the end comes from the anchor that was drawn; adding the
        // height again could differ in the last digits. Without a shoulder both strings are equal,
        // and the loop looks for that vertex twice in a row.
        const std::string to = tarvio::testing::CallText("Vertex", text.anchor.x, 0.0, 0.0);
        bool shoulder = false;
        for (size_t i = 0; i + 1 < calls.size(); ++i)
        {
            shoulder = shoulder || (calls[i] == from && calls[i + 1] == to);
        }
        EXPECT_EQ(shoulder, row.shoulder);
        EXPECT_TRUE(drawing.view.BalanceReport().empty()) << drawing.view.BalanceReport();
        // Without a view definition the text stays at the leader point.
        tarvio::testing::FakeModelView bare;
        CPoint3d point;
        int32_t code = 0;
        int32_t justification = 0;
        dimension->GetTextPlacement(&bare, point, code, justification);
        ExpectPoint(point, leader);
    }
}

} // namespace
} // namespace annotationtest
