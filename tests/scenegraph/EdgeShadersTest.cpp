// The edge shaders and the fancy edge segments: the buckets each kind of edge gives under the
// edge options (profiles, display mode, edge type, hidden and soft stipples, colours by axis),
// extensions, depth cue, jitter and line ends against values computed here from their rules,
// and the packages the three shaders leave on a recording traversal's sorter.

#include "scenegraph/EdgeShaders.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"
#include "gfx/vlVertexArray.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CLayer.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "platform/win32/CrtRandom.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EdgeBuilder.h"
#include "scenegraph/KeptEdgeLines.h"
#include "scenegraph/PassSettings.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/ViewerAttributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::appearance::CRenderingOptions;
using orlend::geometry::CPoint3d;
using orlend::model::CEdge;
using orlend::model::CVertex;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;

// One model unit per 100 pixels everywhere (an orthographic view).
constexpr float kPixel = 0.01f;

// Loose edges through points (each next to the one before; closed joins the last to the
// first), optionally one curve.
struct Chain
{
    std::vector<CVertex*> vertices;
    std::vector<CEdge*> edges;

    // A closed chain has as many edges as points and an open one has one fewer. The points must
    // not be empty for an open chain, as size() - 1 is unsigned and would wrap round.
    Chain(const std::vector<CPoint3d>& points, bool closed)
    {
        for (const CPoint3d& p : points)
        {
            vertices.push_back(new CVertex(p));
        }
        const size_t count = closed ? points.size() : points.size() - 1;
        for (size_t i = 0; i < count; ++i)
        {
            // Neighbouring edges share the same CVertex object and not just equal positions. The
            // modulo matters only for the last edge of a closed chain, where it leads back to
            // vertex 0.
            edges.push_back(new CEdge(vertices[i], vertices[(i + 1) % points.size()], false));
        }
    }
    // A copy would hold the same edge pointers and erase them a second time.
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain()
    {
        for (CEdge* edge : edges)
        {
            edge->Erase();
        }
    }
    // Puts all the edges on one curve and marks its first and last edge in chain order. The chain
    // must have an edge. On a closed chain the last edge ends at the first edge's start vertex,
    // which is what makes the curve closed.
    void JoinCurve()
    {
        auto* curve = new orlend::model::CCurve;
        for (CEdge* edge : edges)
        {
            edge->SetCurve(curve);
        }
        curve->SetFirstEdge(edges.front());
        curve->SetLastEdge(edges.back());
    }
};

// An edge with extra edges at its ends: `startOther` and `endOther` are the far points of
// one more edge at each end (none when null).
struct Corner
{
    CVertex* a;
    CVertex* b;
    CEdge* edge;
    std::vector<CEdge*> others;

    // The other points are absolute positions. Each extra edge starts at the shared vertex a or b,
    // so that vertex has two edges and an angle between them; with a null pointer that end stays
    // free.
    Corner(const CPoint3d& start, const CPoint3d& end, const CPoint3d* startOther,
           const CPoint3d* endOther)
    {
        a = new CVertex(start);
        b = new CVertex(end);
        edge = new CEdge(a, b, false);
        if (startOther != nullptr)
        {
            others.push_back(new CEdge(a, new CVertex(*startOther), false));
        }
        if (endOther != nullptr)
        {
            others.push_back(new CEdge(b, new CVertex(*endOther), false));
        }
    }
    Corner(const Corner&) = delete;
    Corner& operator=(const Corner&) = delete;
    ~Corner()
    {
        for (CEdge* other : others)
        {
            other->Erase();
        }
        edge->Erase();
    }
};

using Buckets = std::map<std::string, int>;

// Written as colour/stipple/width, with -1 for no colour index or no stipple. In the tables here 3
// is the foreground, 10 the highlight and 11 to 13 the axes; stipple 0 goes with soft edges and 1
// with hidden ones. So "10/0/1" is a highlighted soft edge of width 1.
std::string KeyText(const tg::EdgeStyleKey& key)
{
    return std::to_string(key.color) + "/" + std::to_string(key.stipple) + "/" +
           std::to_string(key.width);
}

// Points are stored two to a segment, so half their number is the number of segments in the
// bucket.
Buckets Count(const tg::EdgeStyleSegments& segments)
{
    Buckets out;
    for (const auto& [key, points] : segments)
    {
        out[KeyText(key)] = static_cast<int>(points.size() / 2);
    }
    return out;
}

// Starts from a state in which an edge draws as one segment of width 1 in its material's colour.
// Each test then switches on just the options it is about, so a wrong bucket points to one rule.
class FancyEdgesTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        // Comes first because the view state below takes the model made by the base fixture.
        BuilderTest::SetUp();
        m_options = std::make_unique<CRenderingOptions>();
        m_options->SetEdgeDisplayMode(1);
        m_options->SetEdgeColorMode(0);
        m_options->SetEdgeType(0);
        m_options->SetDrawSilhouettes(false);
        m_options->SetDrawHidden(false);
        m_options->SetExtendLines(false);
        m_options->SetDrawDepthQue(false);
        m_options->SetJitterEdges(false);
        m_options->SetDrawLineEnds(false);
        m_view.model = m_model.get();
        m_view.options = m_options.get();
        // Looking down -z at the plane z = 0, eye at z = 10, near 1, far 101.
        m_view.modelView.makeTranslation(0.0f, 0.0f, -10.0f);
        // The inverse is not worked out from modelView; a test that changes one of them here must
        // change the other to match.
        m_view.inverseModelView.makeTranslation(0.0f, 0.0f, 10.0f);
        // The view is 8 by 6 units on 800 by 600 pixels, so 100 pixels make one unit. That agrees
        // with kPixel, and the two must change together.
        m_view.projection.makeOrthographicProjection(-4.0f, 4.0f, -3.0f, 3.0f, 1.0f, 101.0f);
        // Model-view first, then projection, so the composite takes model points straight to clip
        // space.
        m_view.composite.multiply(m_view.modelView, m_view.projection);
        m_view.modelToWorld.makeIdentity();
        m_view.viewportWidth = 800;
        m_view.viewportHeight = 600;
        // The fourth component is a pixel size that is the same everywhere. The first three make
        // it grow with position, which the extension rows use along x.
        m_view.pixelToModelScale.set(0.0f, 0.0f, 0.0f, kPixel);
    }
    void TearDown() override
    {
        // Released before the base fixture takes the model down, the reverse of SetUp. The raw
        // pointers left in m_view must not be used after this.
        m_options.reset();
        BuilderTest::TearDown();
    }
    // Starts from an empty map at each call, so the counts belong to this edge alone.
    Buckets Segments(const CEdge* edge)
    {
        tg::EdgeStyleSegments segments;
        tg::AddEdgeSegments(m_view, edge, &segments);
        return Count(segments);
    }

    std::unique_ptr<CRenderingOptions> m_options;
    tg::EdgeViewState m_view;
};

// Edge kinds of the bucket table.
enum class Kind
{
    Loose,    // no face: always a profile
    Interior, // between two faces facing the viewer: never a profile
};

// The two functions change the fixture's options and the edge before the query. An empty expected
// map means that the edge must not be drawn at all.
struct BucketRow
{
    const char* name;
    Kind kind;
    std::function<void(CEdge&)> edge;
    std::function<void(CRenderingOptions&)> options;
    Buckets expected;
};

// A profile is drawn at the silhouette width even with display mode 0, while an inner edge then
// needs to be selected. A hidden or soft inner edge appears with its stipple under draw hidden,
// and a selected soft one appears without it. The view puts these edges at depth (10 - 1) / (101 -
// 1) = 0.09, where a depth cue of 2 gives width 3.
const BucketRow kBucketRows[] = {
    {"PlainEdge", Kind::Interior, [](CEdge&) {}, [](CRenderingOptions&) {}, {{"-1/-1/1", 1}}},
    {"ProfileSoftEdgeAtSilhouetteWidthWithoutDisplayMode",
     Kind::Loose,
     [](CEdge& e) { e.SetSoftAndSmooth(true, false); },
     [](CRenderingOptions& o)
     {
         o.SetDrawSilhouettes(true);
         o.SetSilhouetteWidth(3);
         o.SetEdgeDisplayMode(0);
     },
     {{"-1/-1/3", 1}}},
    {"ProfileSoftEdgeWithEdgeTypeOne",
     Kind::Loose,
     [](CEdge& e) { e.SetSoftAndSmooth(true, false); },
     [](CRenderingOptions& o)
     {
         o.SetDrawSilhouettes(true);
         o.SetSilhouetteWidth(3);
         o.SetEdgeType(1);
     },
     {}},
    {"NonProfileWithoutDisplayMode",
     Kind::Interior,
     [](CEdge&) {},
     [](CRenderingOptions& o)
     {
         o.SetDrawSilhouettes(true);
         o.SetEdgeDisplayMode(0);
     },
     {}},
    {"SelectedNonProfileWithoutDisplayMode",
     Kind::Interior,
     [](CEdge& e) { e.SetSelected(true); },
     [](CRenderingOptions& o) { o.SetEdgeDisplayMode(0); },
     {{"10/-1/1", 1}}},
    {"HiddenWithoutDrawHidden",
     Kind::Interior,
     [](CEdge& e) { e.SetHidden(true); },
     [](CRenderingOptions&) {},
     {}},
    {"HiddenWithDrawHidden",
     Kind::Interior,
     [](CEdge& e) { e.SetHidden(true); },
     [](CRenderingOptions& o) { o.SetDrawHidden(true); },
     {{"-1/1/1", 1}}},
    {"SoftWithoutDrawHidden",
     Kind::Interior,
     [](CEdge& e) { e.SetSoftAndSmooth(true, false); },
     [](CRenderingOptions&) {},
     {}},
    {"SoftWithDrawHidden",
     Kind::Interior,
     [](CEdge& e) { e.SetSoftAndSmooth(true, false); },
     [](CRenderingOptions& o) { o.SetDrawHidden(true); },
     {{"-1/0/1", 1}}},
    {"SelectedSoftIsHighlighted",
     Kind::Interior,
     [](CEdge& e)
     {
         e.SetSoftAndSmooth(true, false);
         e.SetSelected(true);
     },
     [](CRenderingOptions&) {},
     {{"10/0/1", 1}}},
    {"OneColour",
     Kind::Interior,
     [](CEdge&) {},
     [](CRenderingOptions& o) { o.SetEdgeColorMode(1); },
     {{"3/-1/1", 1}}},
    {"DepthCueTwoNearTheViewer",
     Kind::Interior,
     [](CEdge&) {},
     [](CRenderingOptions& o)
     {
         o.SetDrawDepthQue(true);
         o.SetDepthQueWidth(2);
     },
     {{"-1/-1/3", 1}}},
    {"DepthCueBelowTwoDoesNothing",
     Kind::Interior,
     [](CEdge&) {},
     [](CRenderingOptions& o)
     {
         o.SetDrawDepthQue(true);
         o.SetDepthQueWidth(1);
     },
     {{"-1/-1/1", 1}}},
};

// The parameter comes in through WithParamInterface because the fixture already derives from the
// test base; TestWithParam would bring that base in a second time.
class EdgeBuckets : public FancyEdgesTest, public ::testing::WithParamInterface<BucketRow>
{
};

TEST_P(EdgeBuckets, EachEdgeKindLandsInItsStyle)
{
    const BucketRow& row = GetParam();
    row.options(*m_options);
    CEdge* edge = nullptr;
    // Declared outside the branch so that the edge lives until the end of the test; the destructor
    // then erases it.
    std::unique_ptr<Chain> loose;
    if (row.kind == Kind::Loose)
    {
        loose = std::make_unique<Chain>(std::vector<CPoint3d>{{0, 0, 0}, {1, 0, 0}}, false);
        edge = loose->edges[0];
    }
    kerneltest::Topology grid;
    if (row.kind == Kind::Interior)
    {
        // An edge shared by two squares of a grid facing +z.
        grid = kerneltest::BuildGrid(2);
        // A 2 by 2 grid has 4 edges with two faces. The loop ends with the last of them, and any
        // would do, since they all lie between faces turned to the viewer.
        for (CEdge* e : grid.edges)
        {
            if (e->GetUseCount() == 2)
            {
                edge = e;
            }
        }
    }
    // Catches a row whose kind gave no edge before the edge is dereferenced.
    ASSERT_NE(edge, nullptr);
    row.edge(*edge);
    EXPECT_EQ(Segments(edge), row.expected);
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, EdgeBuckets, ::testing::ValuesIn(kBucketRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FancyEdgesTest, ColourByAxisNamesTheAxisTheEdgeRunsAlong)
{
    m_options->SetEdgeColorMode(2);
    // The direction along the axis does not count: (0, -3, 0) is still the y axis, 12. An edge
    // along no axis, such as (1, 1, 0), falls back to the foreground, 3.
    const struct
    {
        CPoint3d end;
        int32_t color;
    } rows[] = {{{2, 0, 0}, 11}, {{0, -3, 0}, 12}, {{0, 0, 1}, 13}, {{1, 1, 0}, 3}};
    for (const auto& row : rows)
    {
        Chain chain({{0, 0, 0}, row.end}, false);
        EXPECT_EQ(tg::GetAxisColorIndex(chain.edges[0], m_view), row.color);
        // The same colour must reach the bucket key as well, not only the helper that chooses it.
        tg::EdgeStyleSegments segments;
        tg::AddEdgeSegments(m_view, chain.edges[0], &segments);
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments.begin()->first.color, row.color);
    }
    // The model-to-world turn counts: a quarter turn about z makes x edges y edges.
    m_view.modelToWorld.makeRotation(90.0f, 0.0f, 0.0f, 1.0f);
    Chain chain({{0, 0, 0}, {1, 0, 0}}, false);
    EXPECT_EQ(tg::GetAxisColorIndex(chain.edges[0], m_view), 12);
}

TEST_F(FancyEdgesTest, NormalizedDepthIsTheFractionOfTheDepthRange)
{
    // The fraction is linear in the eye distance: 26 in the range 1 to 101 gives 25 / 100 = 0.25,
    // and 505 in the range 10 to 1000 gives 495 / 990 = 0.5. The first two rows are the near and
    // far planes themselves, 0 and 1.
    const struct
    {
        float nearPlane;
        float farPlane;
        float distance;
    } rows[] = {{1, 101, 1}, {1, 101, 101}, {1, 101, 26}, {0.5f, 20, 3}, {10, 1000, 505}};
    for (const auto& row : rows)
    {
        const float expected = (row.distance - row.nearPlane) / (row.farPlane - row.nearPlane);
        const float n = row.nearPlane;
        const float f = row.farPlane;
        // glFrustum(-n, n, -n, n, n, f), element by element in GL order.
        const float frustum[16] = {
            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
        vlMatrix44f ortho;
        ortho.makeOrthographicProjection(-1, 1, -1, 1, n, f);
        // The perspective and the orthographic matrix must agree. Projected depth is not linear
        // under perspective, so using it as it stands would pass for the second matrix and fail
        // for this one.
        EXPECT_NEAR(tg::NormalizedDepth(vlMatrix44f(frustum), row.distance), expected, 1e-4f);
        EXPECT_NEAR(tg::NormalizedDepth(ortho, row.distance), expected, 1e-4f);
    }
}

TEST_F(FancyEdgesTest, DepthCueWidthsFollowTheTable)
{
    // An option of 12 gives no more than 10 does. Pairs such as 0.049 and 0.05 sit on both sides
    // of a step: option 10 gives 10 just below 0.05 and 9 from 0.05 on. An option of 1 stays at
    // width 1 even at the near plane.
    const struct
    {
        int32_t option;
        float depth;
        int32_t width;
    } rows[] = {{12, 0.0f, 10}, {10, 0.049f, 10}, {10, 0.05f, 9}, {10, 0.55f, 2}, {10, 0.6f, 1},
                {9, 0.0f, 9},   {9, 0.34f, 4},    {8, 0.19f, 7},  {8, 0.45f, 2},  {7, 0.16f, 6},
                {7, 0.31f, 4},  {6, 0.39f, 3},    {5, 0.14f, 5},  {5, 0.49f, 2},  {4, 0.2f, 3},
                {4, 0.5f, 1},   {3, 0.2f, 3},     {2, 0.3f, 2},   {2, 0.9f, 1},   {1, 0.0f, 1}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(tg::DepthCueWidth(row.option, row.depth), row.width)
            << row.option << " at " << row.depth;
    }
}

TEST_F(FancyEdgesTest, DepthCueOnlyWidens)
{
    m_options->SetDrawDepthQue(true);
    m_options->SetDepthQueWidth(10);
    Chain chain({{0, 0, 0}, {1, 0, 0}}, false);
    tg::FancyEdgeRecord record;
    // The record must be filled from the edge first, since the depth cue works on the record and
    // changes its key's width in place.
    tg::FillFancyEdgeRecord(m_view, chain.edges[0], record);
    // Eye distance 10 of range 1 to 101: g = 0.09, width 9.
    EXPECT_TRUE(tg::ApplyDepthCue(m_view, record));
    EXPECT_EQ(record.key.width, 9);
    // The cue would again give 9, which is narrower than 12, so it must report no change and leave
    // the width alone.
    record.key.width = 12;
    EXPECT_FALSE(tg::ApplyDepthCue(m_view, record));
    EXPECT_EQ(record.key.width, 12);
}

// Extensions: an edge from the origin along +x of length `length`, with other edges at its
// ends, LineExtension 8 and one pixel 0.01 model units (or growing along x).
struct ExtensionRow
{
    const char* name;
    double length;
    // When set, another edge leaves the start along -y, at a right angle to each direction in the
    // table.
    bool startEdge;
    CPoint3d endOther; // relative to the end point; (0, 0, 0) for none
    CPoint3d direction;
    float pixelGrowth; // pixel size per unit of x on top of 0.01 (or 0.001 when non-zero)
    // How far the end moves outward along the edge, in model units: 8 pixels of 0.01 make 0.08.
    double startGrowth;
    double endGrowth;
};

// Half of length 0.15 is 0.075, less than the 0.08 wanted, so neither end grows. With growing
// pixels the start needs 8 * 0.001 = 0.008, but the end at x = 1 needs 8 * 0.101 = 0.808, more
// than half of length 1. The neighbour at (1, 0.5) turns by about 27 degrees and does not count as
// an angle; the one at (1, 1.1) turns by about 48 degrees and does.
const ExtensionRow kExtensionRows[] = {
    {"BothEndsAtRightAngles", 1.0, true, {0, 1, 0}, {1, 0, 0}, 0.0f, 0.08, 0.08},
    {"FreeEndDoesNotGrow", 1.0, true, {0, 0, 0}, {1, 0, 0}, 0.0f, 0.08, 0.0},
    {"StraightOnIsNotAnAngle", 1.0, true, {1, 0.5, 0}, {1, 0, 0}, 0.0f, 0.08, 0.0},
    {"AtFortyFiveDegreesMeets", 1.0, true, {1, 1.1, 0}, {1, 0, 0}, 0.0f, 0.08, 0.08},
    {"MidpointRuleStopsBoth", 0.15, true, {0, 1, 0}, {1, 0, 0}, 0.0f, 0.0, 0.0},
    // Pixels grow along x: 8 pixels at the end are more than half the edge, not at the start.
    {"HalfLengthRuleStopsOneEnd", 1.0, true, {0, 1, 0}, {1, 0, 0}, 0.1f, 0.008, 0.0},
    {"AlongTheViewAxis", 1.0, true, {0, 1, 0}, {0, 0, 1}, 0.0f, 0.0, 0.0},
    {"NearlyAlongTheViewAxis", 1.0, true, {0, 1, 0}, {0.6, 0, 0.8}, 0.0f, 0.0, 0.0},
};

class Extensions : public FancyEdgesTest, public ::testing::WithParamInterface<ExtensionRow>
{
};

TEST_P(Extensions, EndsGrowByEightPixelsWhereTheRulesAllow)
{
    const ExtensionRow& row = GetParam();
    m_options->SetExtendLines(true);
    m_options->SetLineExtension(8);
    if (row.pixelGrowth != 0.0f)
    {
        // Replaces the fixture's constant pixel size: 0.001 at the origin, plus the growth for
        // each unit of x.
        m_view.pixelToModelScale.set(row.pixelGrowth, 0.0f, 0.0f, 0.001f);
    }
    const orlend::geometry::CVector3d d =
        orlend::geometry::CVector3d(row.direction.x, row.direction.y, row.direction.z);
    const CPoint3d start(0, 0, 0);
    const CPoint3d end(d.x * row.length, d.y * row.length, d.z * row.length);
    // Perpendicular to every direction of the table.
    const CPoint3d startOther(0, -1, 0);
    const CPoint3d endOther(end.x + row.endOther.x, end.y + row.endOther.y, end.z + row.endOther.z);
    // All zeros stand for no edge at the end, so a row cannot ask for one of zero length.
    const bool hasEndOther = row.endOther.x != 0 || row.endOther.y != 0 || row.endOther.z != 0;
    Corner corner(start, end, row.startEdge ? &startOther : nullptr,
                  hasEndOther ? &endOther : nullptr);
    tg::EdgeStyleSegments segments;
    tg::AddEdgeSegments(m_view, corner.edge, &segments);
    ASSERT_EQ(segments.size(), 1u);
    const std::vector<vlVec3f>& points = segments.begin()->second;
    // Growing moves the two ends of the one segment; it must not add segments of its own.
    ASSERT_EQ(points.size(), 2u);
    for (int i = 0; i < 3; ++i)
    {
        // The start moves against the direction and the end along it, so the expected points are
        // -d * startGrowth and d * (length + endGrowth). The check by component also shows that
        // the edge does not leave its line.
        const double di = i == 0 ? d.x : (i == 1 ? d.y : d.z);
        EXPECT_NEAR(points[0][i], -di * row.startGrowth, 1e-5) << "start " << i;
        EXPECT_NEAR(points[1][i], di * (row.length + row.endGrowth), 1e-5) << "end " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Extensions, ::testing::ValuesIn(kExtensionRows),
                         [](const auto& row) { return std::string(row.param.name); });

// The runtime's sequence from seed 1, drawn here by the formulas of the jitter.
struct Draws
{
    // The generator is one shared sequence, and seeding it again returns to the state the edge
    // code started from. An object must therefore be made after the edge code has run and before
    // any other draw.
    Draws() { CrtSrand(1); }
    // From 0 to high with both ends included, as 32767 is the largest number the generator gives.
    double Real(double high) { return CrtRand() / 32767.0 * high; }
    // Gives -1 for draws up to 16383 and 0 above that. Only the largest draw, 32767, makes the
    // product exactly 2 and gives 1.
    int Int() { return -1 + static_cast<int>(CrtRand() / 32767.0 * 2); }
};

TEST_F(FancyEdgesTest, JitterFollowsTheRuntimeSequence)
{
    m_options->SetJitterEdges(true);
    // The composite maps x to window pixels: 100 pixels per model unit.
    const struct
    {
        // These are 0.5, 5, 50 and 15 pixels, one for each path. The first is too short to draw.
        // The second gives a = 0, so at most the straight line. The third gives c = 5, capped to a
        // = 2, so two or three copies. The last gives c = 1, so one or two.
        double length;
    } rows[] = {{0.005}, {0.05}, {0.5}, {0.15}};
    for (const auto& row : rows)
    {
        Chain chain({{0, 0, 0}, {row.length, 0, 0}}, false);
        // Seeded right before the call, so the edge code takes its numbers from the start of the
        // sequence.
        CrtSrand(1);
        tg::EdgeStyleSegments segments;
        tg::AddEdgeSegments(m_view, chain.edges[0], &segments);

        std::vector<vlVec3f> expected;
        Draws draws;
        const double b = row.length * 100.0;
        const int c = static_cast<int>(b * 0.1);
        bool drawn = b >= 1.0;
        if (drawn && c < 1)
        {
            // This number is taken only for edges of 1 to under 10 pixels. Taking it for longer
            // ones would shift every later value. At 5 pixels the edge is drawn when the number,
            // between 0 and 5, is above 2.
            drawn = draws.Real(b) > 2.0;
            if (drawn)
            {
                expected.emplace_back(0.0f, 0.0f, 0.0f);
                expected.emplace_back(static_cast<float>(row.length), 0.0f, 0.0f);
            }
        }
        if (drawn)
        {
            const int a = std::min(c, 2);
            // The draw happens even when a is 0 and keeps the sequence in step. Such an edge is
            // under 10 pixels, so the result cannot pass 10 and no shaken copy follows the
            // straight line.
            const int copies = a + (draws.Real(b) > 10.0 ? 1 : 0);
            const double r = a * kPixel;
            for (int k = 0; k < copies; ++k)
            {
                // Each copy takes six numbers, x, y and z of the start and then of the end, and
                // this order is part of what is tested. At a = 2 a coordinate moves by -0.02, by 0
                // or, on the rarest draw, by 0.02.
                double p[6] = {0, 0, 0, row.length, 0, 0};
                for (double& value : p)
                {
                    value += draws.Int() * r;
                }
                expected.emplace_back(static_cast<float>(p[0]), static_cast<float>(p[1]),
                                      static_cast<float>(p[2]));
                expected.emplace_back(static_cast<float>(p[3]), static_cast<float>(p[4]),
                                      static_cast<float>(p[5]));
            }
        }
        // Jitter changes points and not the style, so there is at most one bucket; when nothing is
        // drawn the map stays empty.
        const std::vector<vlVec3f> got =
            segments.empty() ? std::vector<vlVec3f>{} : segments.begin()->second;
        ASSERT_EQ(got.size(), expected.size()) << row.length;
        for (size_t i = 0; i < got.size(); ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                EXPECT_NEAR(got[i][j], expected[i][j], 1e-5) << row.length << " point " << i;
            }
        }
    }
    // Shorter than one pixel: nothing, and no number drawn.
    Chain tiny({{0, 0, 0}, {0.005, 0, 0}}, false);
    CrtSrand(1);
    tg::EdgeStyleSegments none;
    tg::AddEdgeSegments(m_view, tiny.edges[0], &none);
    EXPECT_TRUE(none.empty());
    // The next number must be the first one after the seed, which proves that the call took none.
    // An extra draw would change the jitter of the edges that follow.
    const int next = CrtRand();
    CrtSrand(1);
    EXPECT_EQ(next, CrtRand());
}

TEST_F(FancyEdgesTest, LineEndsOnlyAtTheEndsOfOpenCurves)
{
    m_options->SetDrawLineEnds(true);
    m_options->SetLineEndWidth(4);
    // A lone edge: both ends get a stroke of 4 pixels, two wider than the edge.
    {
        Chain lone({{0, 0, 0}, {1, 0, 0}}, false);
        tg::EdgeStyleSegments segments;
        tg::AddEdgeSegments(m_view, lone.edges[0], &segments);
        EXPECT_EQ(Count(segments), (Buckets{{"-1/-1/1", 1}, {"-1/-1/3", 2}}));
        // Two strokes give four points, the outer end first in each pair. Points 1 and 3 are the
        // inner ends: 4 pixels of 0.01 in from each side, at 0.04 and 1 - 0.04 = 0.96.
        const std::vector<vlVec3f>& ends = segments.at({-1, -1, 3});
        EXPECT_NEAR(ends[1][0], 0.04f, 1e-6f);
        EXPECT_NEAR(ends[3][0], 0.96f, 1e-6f);
    }
    // A short edge: the stroke is at most a third of it.
    {
        Chain lone({{0, 0, 0}, {0.06, 0, 0}}, false);
        tg::EdgeStyleSegments segments;
        tg::AddEdgeSegments(m_view, lone.edges[0], &segments);
        // A third of 0.06 is 0.02, less than the 0.04 asked for, so the limit decides the length.
        EXPECT_NEAR(segments.at({-1, -1, 3})[1][0], 0.02f, 1e-6f);
    }
    // An open curve of three edges: a stroke at its first start and its last end only.
    {
        Chain open({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false);
        // Without the curve, each edge would count as lone and get a stroke at both of its ends.
        open.JoinCurve();
        int strokes = 0;
        for (size_t i = 0; i < open.edges.size(); ++i)
        {
            tg::EdgeStyleSegments segments;
            tg::AddEdgeSegments(m_view, open.edges[i], &segments);
            const auto found = segments.find({-1, -1, 3});
            const int here =
                found == segments.end() ? 0 : static_cast<int>(found->second.size() / 2);
            // Edge 0 holds the curve's start and edge 2 its end, so each has one stroke; edge 1
            // touches only inner vertices.
            EXPECT_EQ(here, i == 1 ? 0 : 1) << "edge " << i;
            strokes += here;
        }
        EXPECT_EQ(strokes, 2);
    }
    // A closed curve: none at all.
    {
        Chain ring({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
        // The last edge comes back to the first vertex, so first and last edge meet and the curve
        // has no free end.
        ring.JoinCurve();
        for (CEdge* edge : ring.edges)
        {
            tg::EdgeStyleSegments segments;
            tg::AddEdgeSegments(m_view, edge, &segments);
            EXPECT_EQ(Count(segments), (Buckets{{"-1/-1/1", 1}}));
        }
    }
}

TEST_F(FancyEdgesTest, NothingForANullEdgeOrMap)
{
    Chain chain({{0, 0, 0}, {1, 0, 0}}, false);
    tg::EdgeStyleSegments segments;
    tg::AddEdgeSegments(m_view, nullptr, &segments);
    // Here the edge is good and only the map is missing, so the call must return without writing.
    tg::AddEdgeSegments(m_view, chain.edges[0], nullptr);
    EXPECT_TRUE(segments.empty());
}

// The shaders on a recording traversal: the packages its sorter collects.
class EdgeShadersTest : public FancyEdgesTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the options, the model and the view, all of which are used below.
        FancyEdgesTest::SetUp();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        Vor::tarvio::PixelSizeScale::Register();
        m_pool = std::make_unique<tg::AttributePool>();
        m_pool->SetRenderingOptions(m_options.get());
        m_settings.model = m_model.get();
        m_settings.options = m_options.get();
        m_traversal = Vor::Sg::vlFrustCullTraversal::_instantiateRef();
        // The traversal gets the same matrices as m_view, so what a shader draws can be compared
        // with segments made directly from m_view. Tests call reset between draws without setting
        // them again, and one that changes the view must set its own.
        m_traversal->setViewMatrix(m_view.modelView);
        m_traversal->setProjectionMatrix(m_view.projection);
        m_traversal->start(800, 600);
    }
    // References to the scene go first, then the traversal, then the shaders and last the pool.
    // The shaders were made with the pool's raw pointer, so it must outlive them.
    void TearDown() override
    {
        m_groups.clear();
        m_lists.clear();
        m_traversal = nullptr;
        m_fancy.reset();
        m_back.reset();
        m_simple.reset();
        m_pool.reset();
        FancyEdgesTest::TearDown();
    }

    // Makes a group whose edge list and child geometry are independent. The child always holds the
    // single segment (0, 0, 0) to (1, 0, 0), whatever the edges are. That shows which source a
    // shader draws from: the simple one uses the child, the fancy ones the list. The returned
    // pointer stays good until TearDown because m_groups keeps a reference.
    Vor::tarvio::EdgeGroup* Group(const std::vector<CEdge*>& edges,
                                  const Vor::tarvio::EdgeProperty& property)
    {
        vlSmartPointer<Vor::tarvio::EdgeList> list = Vor::tarvio::EdgeList::_instantiateRef();
        for (CEdge* edge : edges)
        {
            // Null edges go into the list too, which the test with a null entry needs.
            list->append(edge);
        }
        vlSmartPointer<Vor::tarvio::EdgeGroup> group = Vor::tarvio::EdgeGroup::_instantiateRef();
        group->setEdgeProperty(property);
        group->setEdgeList(list.get());
        // The prepared segments of the simple shader.
        vlSmartPointer<Vor::Sg::vlGeometry> geometry = Vor::Sg::vlGeometry::_instantiateRef();
        vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
            Vor::Attrs::vlGeometryAttr::_instantiateRef();
        Vor::Gfx::vlVertexFormat format;
        // Positions only: colour, stipple and width must come from the state attributes, not from
        // the vertices.
        format.setHasPositions(true);
        attr->configureVertexArray(format, 2, 1, nullptr);
        attr->setPosition(0, vlVec3f(0, 0, 0));
        attr->setPosition(1, vlVec3f(1, 0, 0));
        attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, 1, 0, 0);
        geometry->addGeometryAttr(attr.get());
        group->appendChild(geometry.get());
        m_lists.push_back(list);
        m_groups.push_back(group);
        return group.get();
    }

    // What a package draws with.
    struct Drawn
    {
        // The negative colour cannot come from a real attribute, so it marks a package without
        // one. The other defaults are those of plain GL: solid, unstippled and 1 wide.
        Vor::Math::vlVec4f color{-1, -1, -1, -1};
        const Vor::Attrs::vlColorAttr* colorAttr = nullptr;
        uint16_t stipple = 0xFFFF;
        bool stippleOn = false;
        float width = 1.0f;
        std::vector<vlVec3f> points;
    };

    template <class T>
    T* StateOf(Vor::Sg::vlRenderPackage* package)
    {
        // A package keeps its state by stack number, so the class is first looked up in the
        // traversal's stack manager. The result is null when the class has no stack or the package
        // has no such attribute, and callers test for it.
        Vor::Sg::vlAttrStackManager* stacks = m_traversal->getAttrStackManager();
        const int number = stacks->findStackNumber(T::getClassMetaSafe());
        return number < 0 ? nullptr
                          : T::dynamicCast(package->getStateAttr(static_cast<uint32_t>(number)));
    }

    // Copies each package's state and points, in the sorter's order, which the tests rely on when
    // they index the result. The colour is kept both as a value and as a pointer, for tests that
    // ask whether the pool's own attribute was used.
    std::vector<Drawn> Packages()
    {
        std::vector<Drawn> out;
        Vor::Sg::vlRenderPackageList* list = m_traversal->getSorter()->getRenderPackageList();
        for (uint32_t i = 0; i < list->getCount(); ++i)
        {
            Vor::Sg::vlRenderPackage* package = list->get(i);
            Drawn drawn;
            if (auto* color = StateOf<Vor::Attrs::vlColorAttr>(package))
            {
                drawn.colorAttr = color;
                drawn.color = color->get();
            }
            if (auto* stipple = StateOf<Vor::Attrs::vlLineStippleAttr>(package))
            {
                drawn.stipple = stipple->getPattern();
            }
            if (auto* on = StateOf<Vor::Attrs::vlLineStippleStateAttr>(package))
            {
                drawn.stippleOn = on->isEnabled();
            }
            if (auto* width = StateOf<Vor::Attrs::vlLineWidthAttr>(package))
            {
                drawn.width = width->getWidth();
            }
            Vor::Sg::vlGeometry* geometry = package->getGeometry();
            for (uint32_t a = 0; geometry != nullptr && a < geometry->getGeometryAttrCount(); ++a)
            {
                Vor::Attrs::vlGeometryAttr1_5* attr = geometry->getGeometryAttr(a);
                Vor::Gfx::vlVertexArray* array = attr->getVertexArray();
                Vor::Gfx::vlIndexArray* indices = attr->getIndexArray();
                // Indexed and plain geometry are read into the same flat list of points. With
                // indices their count decides and each position is fetched through its index, so a
                // bucket that uses part of a shared vertex array lists only its own points.
                const unsigned count = indices != nullptr ? indices->getCount()
                                       : array != nullptr ? array->getCount()
                                                          : 0;
                for (unsigned v = 0; array != nullptr && v < count; ++v)
                {
                    vlVec3f p;
                    array->getPosition(indices != nullptr ? indices->getIndex(v) : v, p);
                    drawn.points.push_back(p);
                }
            }
            out.push_back(drawn);
        }
        return out;
    }

    Vor::Math::vlVec4f PoolColor(int index) { return m_pool->GetColorAttr(index)->get(); }

    // Makes a new shader at each call and destroys the one before, so an older reference is no
    // longer valid.
    tg::EdgeShaderSimple& Simple()
    {
        m_simple = std::make_unique<tg::EdgeShaderSimple>(m_pool.get(), &m_settings);
        return *m_simple;
    }
    // As with Simple, each call starts afresh. A test that follows one shader over several frames
    // must hold the reference instead of calling this again.
    tg::EdgeShaderFancy& Fancy()
    {
        m_fancy = std::make_unique<tg::EdgeShaderFancy>(m_pool.get(), &m_settings);
        return *m_fancy;
    }
    tg::EdgeShaderBackEdges& Back()
    {
        m_back = std::make_unique<tg::EdgeShaderBackEdges>(m_pool.get(), &m_settings);
        return *m_back;
    }

    std::unique_ptr<tg::AttributePool> m_pool;
    // The shaders hold its address and it points to the options, so a changed option takes effect
    // at the next shade without a new shader.
    tg::PassSettings m_settings;
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> m_traversal;
    std::unique_ptr<tg::EdgeShaderSimple> m_simple;
    std::unique_ptr<tg::EdgeShaderFancy> m_fancy;
    std::unique_ptr<tg::EdgeShaderBackEdges> m_back;
    std::vector<vlSmartPointer<Vor::tarvio::EdgeList>> m_lists;
    std::vector<vlSmartPointer<Vor::tarvio::EdgeGroup>> m_groups;
};

// The last two fields are the answers expected from IsGroupDrawn of the simple and the fancy
// shader for a group that is not on a hidden layer.
struct DrawnRow
{
    const char* name;
    Vor::tarvio::EdgeProperty property;
    std::function<void(CRenderingOptions&)> options;
    bool simple;
    bool fancy;
};

// All three flags have the same type, so the compiler will not notice a swapped pair: hidden,
// selected, soft.
Vor::tarvio::EdgeProperty Property(uint8_t hidden, uint8_t selected, uint8_t soft)
{
    Vor::tarvio::EdgeProperty property;
    property.hidden = hidden;
    property.selected = selected;
    property.soft = soft;
    return property;
}

// The shaders differ where profiles count. With display mode 0 and profiles on, or for soft edges
// with profiles on, the fancy shader must enter the group, as only a look at each edge tells
// whether it is a profile; the simple one cannot tell and stays out. Edge type 1 stops a selected
// group for the fancy shader only, but not a soft group under draw hidden.
const DrawnRow kDrawnRows[] = {
    {"Plain", Property(0, 0, 0), [](CRenderingOptions&) {}, true, true},
    {"NoDisplayMode", Property(0, 0, 0), [](CRenderingOptions& o) { o.SetEdgeDisplayMode(0); },
     false, false},
    {"NoDisplayModeWithProfiles", Property(0, 0, 0),
     [](CRenderingOptions& o)
     {
         o.SetEdgeDisplayMode(0);
         o.SetDrawSilhouettes(true);
     },
     false, true},
    {"Selected", Property(0, 1, 0), [](CRenderingOptions& o) { o.SetEdgeDisplayMode(0); }, true,
     true},
    {"SelectedWithEdgeTypeOne", Property(0, 1, 0), [](CRenderingOptions& o) { o.SetEdgeType(1); },
     true, false},
    {"SoftWithEdgeTypeOneAndDrawHidden", Property(0, 0, 1),
     [](CRenderingOptions& o)
     {
         o.SetEdgeType(1);
         o.SetDrawHidden(true);
     },
     true, true},
    {"SoftWithoutDrawHidden", Property(0, 0, 1), [](CRenderingOptions&) {}, false, false},
    {"SoftWithProfiles", Property(0, 0, 1),
     [](CRenderingOptions& o) { o.SetDrawSilhouettes(true); }, false, true},
    {"HiddenWithoutDrawHidden", Property(1, 0, 0), [](CRenderingOptions&) {}, false, false},
    {"HiddenWithDrawHidden", Property(1, 0, 0), [](CRenderingOptions& o) { o.SetDrawHidden(true); },
     true, true},
};

class GroupsDrawn : public EdgeShadersTest, public ::testing::WithParamInterface<DrawnRow>
{
};

TEST_P(GroupsDrawn, BySelectionOptionsAndLayer)
{
    const DrawnRow& row = GetParam();
    row.options(*m_options);
    EXPECT_EQ(Simple().IsGroupDrawn(row.property, m_traversal.get()), row.simple);
    EXPECT_EQ(Fancy().IsGroupDrawn(row.property, m_traversal.get()), row.fancy);
    // On a hidden layer only a selected group is drawn.
    orlend::model::CLayer* layer = NewLayer(u"Hidden");
    ASSERT_NE(layer, nullptr);
    layer->SetHiddenFlag(true);
    // A copy, because the row is shared and constant; only the layer differs from the first check.
    Vor::tarvio::EdgeProperty onLayer = row.property;
    onLayer.layer = layer;
    // For example the plain group, drawn before, now gives false, while the selected one still
    // gives true.
    EXPECT_EQ(Simple().IsGroupDrawn(onLayer, m_traversal.get()),
              row.simple && row.property.selected != 0);
    EXPECT_EQ(Fancy().IsGroupDrawn(onLayer, m_traversal.get()),
              row.fancy && row.property.selected != 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, GroupsDrawn, ::testing::ValuesIn(kDrawnRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EdgeShadersTest, SimpleGroupsDrawTheirSegmentsInTheirStyle)
{
    m_options->SetDrawHidden(true);
    // The edge runs along y and would be 12 if coloured by axis. The expected 3 therefore shows
    // that the simple shader ignores this mode.
    m_options->SetEdgeColorMode(2);
    Chain chain({{0, 0, 0}, {0, 1, 0}}, false);
    const struct
    {
        Vor::tarvio::EdgeProperty property;
        int color;
        uint16_t stipple;
        float width;
    } rows[] = {{Property(0, 0, 0), 3, 0xFFFF, 1.0f},
                {Property(1, 0, 0), 3, 0x3333, 1.0f},
                {Property(0, 0, 1), 3, 0x0F0F, 1.0f},
                {Property(0, 1, 0), 10, 0xFFFF, m_pool->GetLineWidthAttr(2)->getWidth()}};
    // Each row resets the sorter and takes a new shader and group, so exactly one package is left
    // to look at.
    for (const auto& row : rows)
    {
        m_traversal->reset();
        EXPECT_EQ(Simple().shade(Group(chain.edges, row.property), m_traversal.get()),
                  Vor::Sg::VL_TRAVERSAL_CONTINUE);
        const std::vector<Drawn> drawn = Packages();
        ASSERT_EQ(drawn.size(), 1u);
        // Colour by axis is the fancy shaders' alone: the simple one draws the foreground.
        EXPECT_TRUE(drawn[0].color.almostEqual(PoolColor(row.color), 1e-6f));
        EXPECT_EQ(drawn[0].stipple, row.stipple);
        // Stippling must be switched off for a solid line, not merely given a full pattern.
        EXPECT_EQ(drawn[0].stippleOn, row.stipple != 0xFFFF);
        EXPECT_FLOAT_EQ(drawn[0].width, row.width);
        // These are the two points of the group's child geometry, not the ends of the edge.
        EXPECT_EQ(drawn[0].points.size(), 2u);
    }
    // The group's list is empty again after each draw.
    EXPECT_EQ(m_groups.back()->getAttrList()->getCount(), 0u);
}

TEST_F(EdgeShadersTest, FancyAndBackEdgesColourByAxis)
{
    m_options->SetEdgeColorMode(2);
    // Along y, along x, and across.
    Chain y({{0, 0, 0}, {0, 1, 0}}, false);
    Chain x({{0, 0, 0}, {1, 0, 0}}, false);
    Chain across({{0, 0, 0}, {1, 1, 0}}, false);
    // The order given, y then x then across, differs from the order of the colour keys, so the
    // check below shows that packages follow the keys.
    const std::vector<CEdge*> edges = {y.edges[0], x.edges[0], across.edges[0]};

    Fancy().shade(Group(edges, Property(0, 0, 0)), m_traversal.get());
    std::vector<Drawn> drawn = Packages();
    ASSERT_EQ(drawn.size(), 3u);
    // Buckets in key order: 3, 11, 12.
    EXPECT_TRUE(drawn[0].color.almostEqual(PoolColor(3), 1e-6f));
    EXPECT_TRUE(drawn[1].color.almostEqual(PoolColor(11), 1e-6f));
    EXPECT_TRUE(drawn[2].color.almostEqual(PoolColor(12), 1e-6f));
    // The bucket of colour 12 must hold the y edge, whose end is (0, 1, 0); a matching colour
    // alone would not show that.
    EXPECT_EQ(drawn[2].points[1][1], 1.0f);
    // One line list for each of the three buckets.
    EXPECT_EQ(m_fancy->GetKeptCount(), 3u);

    // Clears the fancy shader's packages, so the three counted next come from the back-edge shader
    // alone.
    m_traversal->reset();
    Back().shade(m_groups.back().get(), m_traversal.get());
    drawn = Packages();
    ASSERT_EQ(drawn.size(), 3u);
    Vor::Math::vlVec4f green = PoolColor(12);
    const float alpha = green[3];
    // Back edges keep the axis colour but are drawn at a quarter of full opacity.
    green[3] = 0.25f;
    EXPECT_TRUE(drawn[2].color.almostEqual(green, 1e-6f));
    // The pool's shared colour keeps its own alpha.
    EXPECT_EQ(PoolColor(12)[3], alpha);
    // The shader's line lists stay counted until the next prepare call, which starts a new frame
    // and must drop them.
    EXPECT_EQ(m_back->GetKeptCount(), 3u);
    m_back->PrepareShadersForTraversal();
    EXPECT_EQ(m_back->GetKeptCount(), 0u);
}

TEST_F(EdgeShadersTest, FancyBucketsTakeMaterialStippleAndWidth)
{
    m_options->SetDrawHidden(true);
    m_options->SetDrawSilhouettes(true);
    m_options->SetSilhouetteWidth(3);
    Chain loose({{0, 0, 0}, {1, 0, 0}}, false);
    Chain hidden({{0, 0, 1}, {1, 0, 1}}, false);
    // The edge's own flag is set while the group's property says it is not hidden, so the stipple
    // must come from looking at the edge.
    hidden.edges[0]->SetHidden(true);
    // Without a material the foreground colour; the profile at width 3, the hidden edge
    // dashed at width 1.
    Fancy().shade(Group({loose.edges[0], hidden.edges[0]}, Property(0, 0, 0)), m_traversal.get());
    std::vector<Drawn> drawn = Packages();
    ASSERT_EQ(drawn.size(), 2u);
    // The keys are -1/-1/3 and -1/1/1. The colours are equal, so the stipple decides the order and
    // the profile comes first although it is wider.
    EXPECT_TRUE(drawn[0].color.almostEqual(PoolColor(3), 1e-6f));
    EXPECT_EQ(drawn[0].stipple, 0xFFFF);
    EXPECT_FLOAT_EQ(drawn[0].width, m_pool->GetLineWidthAttr(3)->getWidth());
    EXPECT_EQ(drawn[1].stipple, 0x3333);
    EXPECT_TRUE(drawn[1].stippleOn);
    EXPECT_FLOAT_EQ(drawn[1].width, 1.0f);

    // A selected group is at least 2 wide, in the highlight.
    m_traversal->reset();
    m_options->SetDrawSilhouettes(false);
    Chain other({{0, 0, 0}, {0, 1, 0}}, false);
    // Both the edge and the group's property are marked as selected, as the shader decides by the
    // group whether to draw and by the edge which bucket it falls into.
    other.edges[0]->SetSelected(true);
    Fancy().shade(Group({other.edges[0]}, Property(0, 1, 0)), m_traversal.get());
    drawn = Packages();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].color.almostEqual(PoolColor(10), 1e-6f));
    EXPECT_FLOAT_EQ(drawn[0].width, m_pool->GetLineWidthAttr(2)->getWidth());
}

TEST_F(EdgeShadersTest, MaterialColouredEdgesTakeTheGroupsOrTheLayersMaterial)
{
    orlend::model::CMaterial own;
    own.SetColor(orlend::utils::CColor(200, 10, 10, 255));
    // A layer comes with a material of its own.
    orlend::model::CLayer* layer = NewLayer(u"Green");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetMaterial(), nullptr);
    layer->GetMaterial()->SetColor(orlend::utils::CColor(10, 200, 10, 255));
    Chain chain({{0, 0, 0}, {1, 1, 0}}, false);
    Vor::tarvio::EdgeProperty onLayer = Property(0, 0, 0);
    onLayer.material = &own;
    onLayer.layer = layer;
    // Keeps the group's own material and loses only the layer. Under colour by layer the result
    // must then be the foreground, not that material.
    Vor::tarvio::EdgeProperty noLayer = onLayer;
    noLayer.layer = nullptr;
    // The pool's attributes serve as expected values by address, so the checks below ask for the
    // very same shared attribute and not just an equal colour.
    const Vor::Attrs::vlColorAttr* ownColor = m_pool->GetMaterialAttr(&own)->getColor();
    const Vor::Attrs::vlColorAttr* layerColor =
        m_pool->GetMaterialAttr(layer->GetMaterial())->getColor();
    ASSERT_NE(ownColor, nullptr);
    ASSERT_NE(layerColor, nullptr);
    const struct
    {
        bool byLayer;
        const Vor::tarvio::EdgeProperty* property;
        const Vor::Attrs::vlColorAttr* expected;
    } rows[] = {
        {false, &onLayer, ownColor},
        {true, &onLayer, layerColor},
        // By layer without a layer: no material and none in force, the foreground colour.
        {true, &noLayer, m_pool->GetColorAttr(tg::kForegroundColor)},
    };
    for (const auto& row : rows)
    {
        m_options->SetDisplayColorByLayer(row.byLayer);
        // The simple shader is asked for its choice directly, and the fancy one is judged by the
        // package it leaves.
        EXPECT_EQ(Simple().ChooseColorAttr(*row.property, m_traversal.get()), row.expected);
        m_traversal->reset();
        Fancy().shade(Group(chain.edges, *row.property), m_traversal.get());
        std::vector<Drawn> drawn = Packages();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].colorAttr, row.expected);
        m_traversal->reset();
        Back().shade(m_groups.back().get(), m_traversal.get());
        drawn = Packages();
        ASSERT_EQ(drawn.size(), 1u);
        // The back-edge shader cannot use the shared attribute, because its alpha differs. Here
        // the value is compared instead of the address.
        Vor::Math::vlVec4f translucent = row.expected->get();
        translucent[3] = 0.25f;
        EXPECT_TRUE(drawn[0].color.almostEqual(translucent, 1e-6f));
    }
}

TEST_F(EdgeShadersTest, EmptyOrNullListsDrawNothing)
{
    Chain chain({{0, 0, 0}, {1, 0, 0}}, false);
    Vor::tarvio::EdgeGroup* empty = Group({}, Property(0, 0, 0));
    Vor::tarvio::EdgeGroup* withNull = Group({nullptr}, Property(0, 0, 0));
    // The sorter is not reset between these calls, so the one check after the loop covers both
    // groups and both shaders.
    for (Vor::tarvio::EdgeGroup* group : {empty, withNull})
    {
        EXPECT_EQ(Fancy().shade(group, m_traversal.get()), Vor::Sg::VL_TRAVERSAL_CONTINUE);
        EXPECT_EQ(Back().shade(group, m_traversal.get()), Vor::Sg::VL_TRAVERSAL_CONTINUE);
    }
    EXPECT_TRUE(Packages().empty());
    // A singular model-view: the fancy shader draws nothing for the group.
    vlMatrix44f flat;
    // Scaling z by 0 leaves a matrix without an inverse, so the view state that the fancy shader
    // needs cannot be set up. The group has a good edge, which leaves the matrix as the only
    // reason for drawing nothing.
    flat.makeScale(1.0f, 1.0f, 0.0f);
    m_traversal->setViewMatrix(flat);
    Fancy().shade(Group(chain.edges, Property(0, 0, 0)), m_traversal.get());
    EXPECT_TRUE(Packages().empty());
    // A disabled shader skips the group with its subtree.
    m_traversal->setViewMatrix(m_view.modelView);
    // The flag belongs to this one object, so the reference is held; calling Simple again would
    // give a new, enabled shader. The view is good again by now, so only the flag can explain an
    // empty result.
    tg::EdgeShaderSimple& simple = Simple();
    simple.set_enabled(false);
    simple.shade(m_groups.back().get(), m_traversal.get());
    EXPECT_TRUE(Packages().empty());
}

// Kept lines

tg::KeptEdgeLines* KeptOf(Vor::tarvio::EdgeGroup* group)
{
    // Gives null both when the group keeps nothing yet and when it keeps some other type, so tests
    // check the result before using it.
    return dynamic_cast<tg::KeptEdgeLines*>(group->getKept());
}

TEST_F(EdgeShadersTest, ProfileKindsFollowTheFacesOfEachEdge)
{
    using Profile = tg::KeptEdgeLines::ProfileKind;
    // A 3 by 3 grid has 4 lines of 3 edges each way, 24 in all: 12 on the border with one face and
    // 12 inside with two.
    kerneltest::Topology grid = kerneltest::BuildGrid(3);
    kerneltest::Topology cube = kerneltest::BuildCube();
    Chain loose({{0, 0, 0}, {1, 0, 0}}, false);
    std::map<Profile, int> kinds;
    for (const CEdge* edge : grid.edges)
    {
        ++kinds[tg::KeptEdgeLines::ClassifyProfile(edge)];
    }
    // The border has one face per edge, the inner edges two in one plane.
    EXPECT_EQ(kinds[Profile::kAlways], 12);
    EXPECT_EQ(kinds[Profile::kInPlane], 12);
    EXPECT_EQ(kinds[Profile::kTested], 0);
    for (const CEdge* edge : cube.edges)
    {
        // The two faces at a cube edge meet at a right angle, so whether the edge is a profile
        // changes with the view and cannot be settled in advance.
        EXPECT_EQ(tg::KeptEdgeLines::ClassifyProfile(edge), Profile::kTested);
    }
    EXPECT_EQ(tg::KeptEdgeLines::ClassifyProfile(loose.edges[0]), Profile::kAlways);
}

TEST_F(EdgeShadersTest, OnlyTheEffectsOfProfilesAloneAreKept)
{
    // What can be kept must not change with the view. Depth cue, extensions, line ends and jitter
    // depend on pixel sizes, distance or random numbers, and colour by axis on the model's turn. A
    // depth cue of width 1 widens nothing, so it does not stand in the way.
    const struct
    {
        const char* name;
        std::function<void(CRenderingOptions&)> set;
        bool kept;
    } rows[] = {
        {"profiles", [](CRenderingOptions& o) { o.SetDrawSilhouettes(true); }, true},
        {"colour by material", [](CRenderingOptions& o) { o.SetEdgeColorMode(0); }, true},
        {"depth cue",
         [](CRenderingOptions& o)
         {
             o.SetDrawDepthQue(true);
             o.SetDepthQueWidth(4);
         },
         false},
        {"depth cue of width 1",
         [](CRenderingOptions& o)
         {
             o.SetDrawDepthQue(true);
             o.SetDepthQueWidth(1);
         },
         true},
        {"extension",
         [](CRenderingOptions& o)
         {
             o.SetExtendLines(true);
             o.SetLineExtension(4);
         },
         false},
        {"line ends",
         [](CRenderingOptions& o)
         {
             o.SetDrawLineEnds(true);
             o.SetLineEndWidth(4);
         },
         false},
        {"jitter", [](CRenderingOptions& o) { o.SetJitterEdges(true); }, false},
        {"colour by axis", [](CRenderingOptions& o) { o.SetEdgeColorMode(2); }, false},
    };
    for (const auto& row : rows)
    {
        // New options for each row, with all the effects off, so that a row's answer depends on
        // its own setting alone.
        CRenderingOptions options;
        options.SetDrawDepthQue(false);
        options.SetExtendLines(false);
        options.SetDrawLineEnds(false);
        options.SetJitterEdges(false);
        options.SetEdgeColorMode(1);
        row.set(options);
        EXPECT_EQ(tg::KeptEdgeLines::CanKeep(options), row.kept) << row.name;
    }
}

TEST_F(EdgeShadersTest, AGridIsDrawnFromItsKeptLinesWithNoEdgeTestedPerFrame)
{
    m_options->SetEdgeColorMode(1);
    m_options->SetDrawSilhouettes(true);
    m_options->SetSilhouetteWidth(3);
    kerneltest::Topology grid = kerneltest::BuildGrid(3);
    Vor::tarvio::EdgeGroup* group = Group(grid.edges, Property(0, 0, 0));
    // The same shader draws both frames. The second is the real test, as it must find the lines
    // kept by the first.
    tg::EdgeShaderFancy& fancy = Fancy();
    for (int frame = 0; frame < 2; ++frame)
    {
        m_traversal->reset();
        fancy.PrepareShadersForTraversal();
        fancy.shade(group, m_traversal.get());
        const std::vector<Drawn> drawn = Packages();
        ASSERT_EQ(drawn.size(), 2u);
        // The inner edges at width 1, the border as profiles at width 3.
        EXPECT_FLOAT_EQ(drawn[0].width, 1.0f);
        // The 12 inner edges with two points each; the border gives the same number in the other
        // bucket.
        EXPECT_EQ(drawn[0].points.size(), 24u);
        EXPECT_FLOAT_EQ(drawn[1].width, m_pool->GetLineWidthAttr(3)->getWidth());
        EXPECT_EQ(drawn[1].points.size(), 24u);
        EXPECT_EQ(fancy.GetFrameLineCount(), 0u);
        EXPECT_EQ(fancy.GetKeptCount(), 0u) << "no line list made for the frame";
    }
    ASSERT_NE(KeptOf(group), nullptr);
    EXPECT_EQ(KeptOf(group)->GetTestedCount(), 0u);
    EXPECT_EQ(KeptOf(group)->GetEdgeCount(), 24u);
    // Each kept segment is an edge's start and end, every edge once, and each bucket's bound
    // is the box of its points.
    std::vector<std::pair<vlVec3f, vlVec3f>> segments;
    for (const tg::KeptEdgeLines::Bucket& bucket : KeptOf(group)->GetBuckets())
    {
        // Guards the geometry that is read next; a bucket that had not been kept would have none.
        ASSERT_NE(bucket.kept.get(), nullptr);
        Vor::Gfx::vlVertexArray* array = bucket.kept->getGeometryAttr(0)->getVertexArray();
        ASSERT_EQ(array->getCount(), bucket.keptPoints);
        Vor::Math::vlAABox box;
        box.empty();
        // Steps by two because each pair of points is one segment, and builds the box from the
        // points actually stored. The bound is compared exactly, since it should come from these
        // same floats.
        for (unsigned v = 0; v + 1 < array->getCount(); v += 2)
        {
            vlVec3f start;
            vlVec3f end;
            array->getPosition(v, start);
            array->getPosition(v + 1, end);
            box.extendBy(start);
            box.extendBy(end);
            segments.emplace_back(start, end);
        }
        EXPECT_EQ(bucket.kept->getBound()->getMin(), box.getMin());
        EXPECT_EQ(bucket.kept->getBound()->getMax(), box.getMax());
    }
    // Edge positions are doubles and kept points are floats. Rounding them the same way makes the
    // exact comparison possible.
    const auto toVec = [](const CPoint3d& p)
    { return vlVec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); };
    std::vector<std::pair<vlVec3f, vlVec3f>> ends;
    for (const CEdge* edge : grid.edges)
    {
        ends.emplace_back(toVec(edge->GetStartPosition()), toVec(edge->GetEndPosition()));
    }
    const auto byCoordinates =
        [](const std::pair<vlVec3f, vlVec3f>& a, const std::pair<vlVec3f, vlVec3f>& b)
    {
        // Compares start and then end, coordinate by coordinate, which puts both lists into one
        // definite order.
        const std::array<float, 6> x = {a.first[0],  a.first[1],  a.first[2],
                                        a.second[0], a.second[1], a.second[2]};
        const std::array<float, 6> y = {b.first[0],  b.first[1],  b.first[2],
                                        b.second[0], b.second[1], b.second[2]};
        return x < y;
    };
    // Buckets regroup the edges, so both lists are sorted before they are compared. Equality then
    // rules out missing, doubled and reversed segments at once.
    std::sort(segments.begin(), segments.end(), byCoordinates);
    std::sort(ends.begin(), ends.end(), byCoordinates);
    EXPECT_EQ(segments, ends);

    // A changed width makes the kept lines again.
    m_options->SetSilhouetteWidth(5);
    m_traversal->reset();
    // The kept lines must notice the new width by themselves: nothing but the option has changed,
    // and PrepareShadersForTraversal is not called again.
    fancy.shade(group, m_traversal.get());
    const std::vector<Drawn> wider = Packages();
    ASSERT_EQ(wider.size(), 2u);
    EXPECT_FLOAT_EQ(wider[1].width, m_pool->GetLineWidthAttr(5)->getWidth());
}

// Kept buckets draw from the group's own segments, not a copy of them: a bucket of every
// edge those segments as they are, any other through indices of its edges' points. Segments
// that are not the edges' ends are not taken.
TEST_F(EdgeShadersTest, KeptBucketsDrawFromTheGroupsOwnSegments)
{
    kerneltest::Topology grid = kerneltest::BuildGrid(3);
    tg::EdgeBuilder builder(nullptr);
    for (CEdge* edge : grid.edges)
    {
        builder.AddEdge(edge);
    }
    vlSmartPointer<Vor::Sg::vlGroup> root;
    root.adopt(builder.Build());
    // The edges share one set of properties and so must end up in a single group; the rows below
    // depend on it holding the whole grid.
    ASSERT_EQ(root->getChildCount(), 1u);
    auto* built = Vor::tarvio::EdgeGroup::dynamicCast(root->getChild(0));
    ASSERT_NE(built, nullptr);
    // Its child geometry is the fixed segment from Group and not the ends of this edge, so the
    // kept lines must see the mismatch and make points of their own.
    Vor::tarvio::EdgeGroup* faked = Group({grid.edges.back()}, Property(0, 0, 0));
    struct Row
    {
        const char* name;
        Vor::tarvio::EdgeGroup* group;
        bool silhouettes;
        // The buckets and whether they draw through indices into the group's segments.
        size_t buckets;
        bool indexed;
        bool shared;
    };
    // With one bucket the group's vertex array serves as it is, without indices. Two buckets each
    // take a part of the same array through indices. In the last row the array is a new one.
    const Row rows[] = {
        {"one bucket of every edge", built, false, 1, false, true},
        {"inner edges and profiles apart", built, true, 2, true, true},
        {"segments elsewhere than the edge", faked, false, 1, false, false},
    };
    const auto toVec = [](const CPoint3d& p)
    { return vlVec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); };
    const auto byCoordinates = [](const vlVec3f& a, const vlVec3f& b) {
        return std::array<float, 3>{a[0], a[1], a[2]} < std::array<float, 3>{b[0], b[1], b[2]};
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_options->SetDrawSilhouettes(row.silhouettes);
        m_traversal->reset();
        Fancy().PrepareShadersForTraversal();
        Fancy().shade(row.group, m_traversal.get());
        std::vector<vlVec3f> points;
        // Gathers the points of all the buckets, since the way the edges are split must not change
        // what is drawn as a whole.
        for (const Drawn& drawn : Packages())
        {
            points.insert(points.end(), drawn.points.begin(), drawn.points.end());
        }
        std::vector<vlVec3f> ends;
        for (uint32_t i = 0; i < row.group->getEdgeList()->getCount(); ++i)
        {
            ends.push_back(toVec(row.group->getEdgeList()->get(i)->GetStartPosition()));
            ends.push_back(toVec(row.group->getEdgeList()->get(i)->GetEndPosition()));
        }
        std::sort(points.begin(), points.end(), byCoordinates);
        std::sort(ends.begin(), ends.end(), byCoordinates);
        // This holds for the last row too: the edge's true ends are drawn although the group's
        // child geometry says otherwise.
        EXPECT_EQ(points, ends);
        ASSERT_NE(KeptOf(row.group), nullptr);
        ASSERT_EQ(KeptOf(row.group)->GetBuckets().size(), row.buckets);
        // The first child holds the prepared segments whose vertex array the buckets may share.
        auto* segments = Vor::Sg::vlGeometry::dynamicCast(row.group->getChild(0));
        ASSERT_NE(segments, nullptr);
        for (const tg::KeptEdgeLines::Bucket& bucket : KeptOf(row.group)->GetBuckets())
        {
            ASSERT_NE(bucket.kept.get(), nullptr);
            Vor::Attrs::vlGeometryAttr1_5* attr = bucket.kept->getGeometryAttr(0);
            // Compares the addresses of the arrays, so an equal copy would not count as shared.
            EXPECT_EQ(attr->getVertexArray() == segments->getGeometryAttr(0)->getVertexArray(),
                      row.shared);
            EXPECT_EQ(attr->getIndexArray() != nullptr, row.indexed);
        }
    }
}

TEST_F(EdgeShadersTest, AViewGrazingThePlaneOfInnerEdgesMakesThemProfiles)
{
    m_options->SetEdgeColorMode(1);
    m_options->SetDrawSilhouettes(true);
    m_options->SetSilhouetteWidth(3);
    kerneltest::Topology grid = kerneltest::BuildGrid(3);
    Vor::tarvio::EdgeGroup* group = Group(grid.edges, Property(0, 0, 0));
    tg::EdgeShaderFancy& fancy = Fancy();
    // The first draw, from above, keeps the inner edges apart from the profiles. The second draw
    // must not use that split as it stands.
    fancy.shade(group, m_traversal.get());
    ASSERT_NE(KeptOf(group), nullptr);
    // Looking along y, in the grid's plane: every edge is a profile.
    vlMatrix44f turn;
    turn.makeRotation(90.0f, 1.0f, 0.0f, 0.0f);
    vlMatrix44f back;
    back.makeTranslation(-1.5f, 0.0f, -10.0f);
    vlMatrix44f side;
    // Turn first, then move. The quarter turn about x brings the grid's plane in line with the
    // viewing direction, and the shift by -1.5 centres the grid, which is 3 wide.
    side.multiply(turn, back);
    m_traversal->reset();
    m_traversal->setViewMatrix(side);
    tg::EdgeViewState view;
    // Built from the traversal, so PlanesClear is asked about the very view that the next shade
    // will use.
    ASSERT_TRUE(view.SetUp(&m_settings, m_traversal.get()));
    EXPECT_FALSE(KeptOf(group)->PlanesClear(view));
    fancy.shade(group, m_traversal.get());
    const std::vector<Drawn> drawn = Packages();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].width, m_pool->GetLineWidthAttr(3)->getWidth());
    // All 24 edges with two points each, in the one bucket of profile width.
    EXPECT_EQ(drawn[0].points.size(), 48u);
}

TEST_F(EdgeShadersTest, EdgesBetweenFacesAtAnAngleAreTestedEachFrameIntoReusedLines)
{
    m_options->SetEdgeColorMode(1);
    m_options->SetDrawSilhouettes(true);
    m_options->SetSilhouetteWidth(3);
    // A cube seen from above along -z: its side faces are seen edge-on, so every edge is a
    // profile, each tested in every frame.
    kerneltest::Topology cube = kerneltest::BuildCube();
    Vor::tarvio::EdgeGroup* group = Group(cube.edges, Property(0, 0, 0));
    // Held over all three frames, because lines can be used again only by the shader that made
    // them.
    tg::EdgeShaderFancy& fancy = Fancy();
    std::vector<Drawn> first;
    for (int frame = 0; frame < 3; ++frame)
    {
        m_traversal->reset();
        fancy.PrepareShadersForTraversal();
        fancy.shade(group, m_traversal.get());
        const std::vector<Drawn> drawn = Packages();
        ASSERT_FALSE(drawn.empty());
        if (frame == 0)
        {
            // The first frame is the measure for the others; on that frame the comparison below is
            // with itself.
            first = drawn;
        }
        ASSERT_EQ(drawn.size(), first.size());
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            EXPECT_EQ(drawn[i].points.size(), first[i].points.size());
            EXPECT_FLOAT_EQ(drawn[i].width, first[i].width);
        }
        // One line list for each bucket drawn. The number must stay the same from frame to frame;
        // if lists were added instead of reused, it would be three times as high by the third.
        EXPECT_EQ(fancy.GetFrameLineCount(), static_cast<uint32_t>(drawn.size()));
    }
    ASSERT_NE(KeptOf(group), nullptr);
    // A cube has 12 edges and none can be settled in advance, so the whole group is tested again
    // in each frame.
    EXPECT_EQ(KeptOf(group)->GetTestedCount(), 12u);
    // The same buckets as the segments made edge by edge.
    tg::EdgeStyleSegments segments;
    for (const CEdge* edge : cube.edges)
    {
        // All the edges go into one map, so equal styles fall into one bucket as they do in the
        // shader.
        tg::AddEdgeSegments(m_view, edge, &segments);
    }
    size_t buckets = 0;
    for (const auto& [key, points] : segments)
    {
        // Buckets without points would give no package, so they are left out of the count.
        buckets += points.empty() ? 0 : 1;
    }
    EXPECT_EQ(first.size(), buckets);
}

} // namespace
} // namespace scenegraph_tests
