// Text placement: splitting lines, the anchor offsets, render sizes, keeping blocks in a
// plane readable and pulling a block in front of the plane it is attached to.

#include "annotations/TextPlacement.h"

#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "foundation/SystemQueries.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "scenes/CViewDefinition.h"
#include "tests/support/CallText.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace annotationtest
{
namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::utils::orlend_ustring;

// SplitTextLines adds its lines to the end of the list it is given and returns how many it added.
TEST(TextPlacement, SplitTextLinesCutsAtNewlinesAndBackslashN)
{
    struct Row
    {
        const char16_t* text;
        std::vector<orlend_ustring> lines;
    };
    // In these literals a double backslash is one real backslash, so the second row holds the two
    // characters backslash and n. Empty text still gives one empty line, a separator at the end
    // adds an empty last line, two separators give three lines, and a backslash before another
    // letter does not cut.
    const Row rows[] = {
        {u"A\nB", {u"A", u"B"}}, {u"A\\nB", {u"A", u"B"}},    {u"", {u""}},
        {u"A\n", {u"A", u""}},   {u"\\n\n", {u"", u"", u""}}, {u"back\\slash", {u"back\\slash"}},
    };
    for (const Row& row : rows)
    {
        // The entry already in the list shows that the function appends and that its count leaves
        // out what was there. It is removed again before the comparison.
        std::vector<orlend_ustring> lines = {u"kept"};
        EXPECT_EQ(SplitTextLines(row.text, lines), static_cast<int32_t>(row.lines.size()));
        lines.erase(lines.begin());
        EXPECT_EQ(lines, row.lines);
    }
}

// The offset moves the block's origin so that the chosen anchor lands on the text's point. Width
// and height are vectors, so the result is a vector in the same space.
TEST(TextPlacement, AnchorOffsetsPerCode)
{
    CTvFont font;
    font.SetPointSize(12);
    const CVector3d width(100, 0, 0);
    struct Row
    {
        int32_t code;
        int32_t lines;
        CVector3d height;
        CVector3d offset;
    };
    // Codes 0 to 8 form a grid: code % 3 shifts x by none, half or all of the width, and code / 3
    // does the same for y and the height. Code 5 is column 2, row 1, giving (-100, -10). Codes 9
    // and 10 anchor left and right at the middle of the first line: three lines in 30 units are 10
    // each, so that middle lies at 30 - 5 = 25.
    const Row rows[] = {
        {0, 1, {0, 20, 0}, {0, 0, 0}},      {1, 1, {0, 20, 0}, {-50, 0, 0}},
        {2, 1, {0, 20, 0}, {-100, 0, 0}},   {3, 1, {0, 20, 0}, {0, -10, 0}},
        {4, 1, {0, 20, 0}, {-50, -10, 0}},  {5, 1, {0, 20, 0}, {-100, -10, 0}},
        {6, 1, {0, 20, 0}, {0, -20, 0}},    {7, 1, {0, 20, 0}, {-50, -20, 0}},
        {8, 1, {0, 20, 0}, {-100, -20, 0}}, {9, 1, {0, 20, 0}, {0, -10, 0}},
        {9, 3, {0, 30, 0}, {0, -25, 0}},    {10, 3, {0, 30, 0}, {-100, -25, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        const CVector3d offset = font.GetAnchorOffset(width, row.height, row.code, row.lines);
        EXPECT_NEAR(offset.x, row.offset.x, 1e-9);
        EXPECT_NEAR(offset.y, row.offset.y, 1e-9);
        EXPECT_NEAR(offset.z, row.offset.z, 1e-9);
    }
    // A font too small to have a line gap anchors at the top of the block.
    font.SetPointSize(0);
    // Code 9 gave -25 for the same block at 12 points; at size 0 it gives the full -30.
    EXPECT_NEAR(font.GetAnchorOffset(width, {0, 30, 0}, 9, 3).y, -30, 1e-9);
}

// Covers the two ways a font is sized: in points, where the view's scale multiplies the size, and
// by a height in the model, where the size of a pixel decides.
TEST(TextPlacement, PixelHeightFollowsThePixelSizeScaleAndModelHeight)
{
    tarvio::testing::FakeModelView view;
    CTvFont font;
    font.SetPointSize(12);
    EXPECT_EQ(font.GetPixelHeight(&view, CPoint3d()), 12);
    view.answers.pixelSizeScale = 2.0;
    EXPECT_EQ(font.GetPixelHeight(&view, CPoint3d()), 24);

    view.answers.pixelSizeScale = 1.0;
    view.answers.pixelSize = 0.01;
    font.SetUseModelHeight(true);
    font.SetModelHeight(0.5);
    // The height is 0.5 / 0.01 = 50 pixels, turned into points by 72 / dpi, and the added 0.5
    // makes the cast round to nearest. At 96 dpi that is 37.5 + 0.5, so 38.
    const double expected = 0.5 / 0.01 * 72.0 / orlend::utils::GetScreenDpi() + 0.5;
    EXPECT_EQ(font.GetPixelHeight(&view, CPoint3d()), static_cast<int32_t>(expected));
    EXPECT_DOUBLE_EQ(font.GetHeightInModel(&view, CPoint3d()), 0.5);
    // A vanishing pixel gives no size rather than an overflowing one.
    view.answers.pixelSize = 1e-300;
    // Here 0.5 / 1e-300 is far beyond int32_t, and converting it directly would be undefined. The
    // test asks only that the result is not negative.
    EXPECT_GE(font.GetPixelHeight(&view, CPoint3d()), 0);

    font.SetUseModelHeight(false);
    view.answers.pixelSize = 0.01;
    // A font sized in points needs the view to know how large a pixel is, so without a view the
    // height is 0.
    EXPECT_DOUBLE_EQ(font.GetHeightInModel(nullptr, CPoint3d()), 0.0);
    // The reverse conversion, from points to pixels to model units. At 96 dpi, 12 points are 16
    // pixels, or 0.16 at 0.01 for each pixel.
    EXPECT_DOUBLE_EQ(font.GetHeightInModel(&view, CPoint3d()),
                     (12 * orlend::utils::GetScreenDpi() / 72) * 0.01);
}

// Each scale comes out as 1 or -1, and multiplying the block's axes by them makes the text
// readable from the camera.
TEST(TextPlacement, OrientTextScalesUndoesMirroringAndTurning)
{
    // The fake view's screen y counts up; a y flip first makes it count down as on screen.
    const CTransformation screenDown = CTransformation::Scaling(1, -1, 1);
    const CUnitVector3d z(0, 0, 1);
    struct Row
    {
        const char* name;
        CTransformation frame;
        double x;
        double y;
    };
    // A mirrored frame flips one axis and a half turn flips both. For text running along the
    // screen's vertical only the upward direction is kept, so x pointing down is turned round. The
    // rotation by -90 degrees takes x to -y, and the flip then makes it +y, which counts down the
    // screen.
    const Row rows[] = {
        {"upright", screenDown, 1, 1},
        {"seen from behind", CTransformation(), 1, -1},
        {"turned half round", screenDown * CTransformation::Rotation(CPoint3d(), z, M_PI), -1, -1},
        {"x pointing down the screen",
         screenDown * CTransformation::Rotation(CPoint3d(), z, -M_PI / 2), -1, -1},
        {"x pointing up the screen",
         screenDown * CTransformation::Rotation(CPoint3d(), z, M_PI / 2), 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tarvio::testing::FakeModelView view;
        // Each row has its own view, and the frame is popped with the same flag it was pushed
        // with.
        view.PushTransform(row.frame, false);
        double x = 1.0;
        double y = 1.0;
        OrientTextScales(&view, CPoint3d(3, 4, 0), x, y);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
        view.PopTransform(false);
    }
}

TEST(TextPlacement, BoundsOfABlockFacingTheCamera)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    CTvFont font;
    font.SetFaceName(u"Arial");
    font.SetPointSize(12);
    const orlend::geometry::CBoundingBox2d pixels =
        font.GetScreenTextBoundsOfLines(&view, {u"one", u"two"}, CPoint3d());
    // Widths of zero would let the comparisons below pass without measuring anything.
    ASSERT_GT(pixels.x.Length(), 0.0);
    // The ready-made list of lines and the single string with a newline have to measure alike.
    EXPECT_EQ(pixels.x.Length(),
              font.GetScreenTextBounds(&view, u"one\ntwo", CPoint3d()).x.Length());
    const orlend::geometry::CBoundingBox3d box =
        font.GetTextBounds(&view, u"one\\ntwo", CPoint3d(1, 1, 0), 4);
    // The fake view's pixel measures 0.01 model units. A block 40 pixels wide would be 0.4 wide in
    // the model.
    EXPECT_NEAR(box.x.Length(), pixels.x.Length() * 0.01, 1e-9);
    EXPECT_NEAR(box.y.Length(), pixels.y.Length() * 0.01, 1e-9);
    // Code 4 is the centre anchor, so the box lies evenly around (1, 1) and its two ends add up to
    // 2 on each axis.
    EXPECT_NEAR(box.x.GetMin() + box.x.GetMax(), 2.0, 1e-9);
    EXPECT_NEAR(box.y.GetMin() + box.y.GetMax(), 2.0, 1e-9);
    // Without a size there is nothing to measure.
    font.SetPointSize(0);
    EXPECT_TRUE(font.GetScreenTextBounds(&view, u"one", CPoint3d()).x.IsEmpty());
}

// A cache that counts its builds.
class CountingCache : public IGLTextCache
{
public:
    // Drawing leaves the helper untouched, so the Begin calls counted in the tests come from the
    // font's own outline and not from the letters.
    void Draw(orlend::render::IDrawingHelper*) override {}
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    void Build(orlend::render::IDrawingHelper*, const orlend_ustring&, int,
               const FontDescription& description) override
    {
        ++builds;
        // Keeps the size of the latest build, which shows at what render size the font asked for
        // the text.
        size = description.size;
    }
    void Release(orlend::render::IDrawingHelper*) override {}
    bool CanDraw() const override { return true; }
    int GetKind() const override { return 0; }
    void SetSmooth(bool, orlend::render::IDrawingHelper*) override {}
    int builds = 0;
    int32_t size = 0;
};

// The first call builds and the identical second one must not. After that one input is changed at
// a time, so each further build has a single cause.
TEST(TextPlacement, TheCacheIsBuiltAtTheRenderSizeOnlyWhenSomethingChanged)
{
    tarvio::testing::FakeModelView view;
    CTvFont font;
    font.SetFaceName(u"Arial");
    font.SetPointSize(12);
    CountingCache cache;
    font.BuildTextCache(u"A", 0, &view, &view.Helper(), CPoint3d(), &cache);
    font.BuildTextCache(u"A", 0, &view, &view.Helper(), CPoint3d(), &cache);
    EXPECT_EQ(cache.builds, 1);
    EXPECT_EQ(cache.size, 12);
    // Neither the text nor the font changes here, but the render size doubles from 12 to 24, and
    // that alone must cause a build.
    view.answers.pixelSizeScale = 2.0;
    font.BuildTextCache(u"A", 0, &view, &view.Helper(), CPoint3d(), &cache);
    EXPECT_EQ(cache.builds, 2);
    EXPECT_EQ(cache.size, 24);
    // Only the second argument differs from the call before.
    font.BuildTextCache(u"A", 2, &view, &view.Helper(), CPoint3d(), &cache);
    EXPECT_EQ(cache.builds, 3);
}

// The transform pushed lets the caller draw in pixels, from (0, 0) to (100, 20), and have the
// block land at its anchor in the model.
TEST(TextPlacement, PushTextTransformPlacesTheBlockAtItsAnchor)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    CTvFont font;
    font.SetPointSize(12);
    CVector3d width;
    CVector3d height;
    ASSERT_TRUE(font.PushTextTransform(&view, CPoint3d(1, 2, 0), u"A", kAnchorCentre, true, nullptr,
                                       false, 100, 20, width, height));
    // The block's axes are handed back in pixels, before any scaling to the model.
    EXPECT_EQ(width, CVector3d(100, 0, 0));
    EXPECT_EQ(height, CVector3d(0, 20, 0));
    const CPoint3d low = view.GetTransform() * CPoint3d(0, 0, 0);
    const CPoint3d high = view.GetTransform() * CPoint3d(100, 20, 0);
    // At 0.01 units for each pixel the block measures 1 by 0.2. Centred on (1, 2) it runs from
    // (0.5, 1.9) to (1.5, 2.1).
    EXPECT_NEAR(low.Distance(CPoint3d(0.5, 1.9, 0)), 0.0, 1e-9);
    EXPECT_NEAR(high.Distance(CPoint3d(1.5, 2.1, 0)), 0.0, 1e-9);
    // A successful call leaves two transforms pushed, and the caller has to pop both. After a
    // false result there is nothing to pop.
    view.PopTransform(true);
    view.PopTransform(true);
    EXPECT_TRUE(view.BalanceReport().empty()) << view.BalanceReport();

    // A view whose pixels have no size gives no usable block and pushes nothing.
    view.answers.pixelSize = 0.0;
    EXPECT_FALSE(font.PushTextTransform(&view, CPoint3d(1, 2, 0), u"A", kAnchorCentre, true,
                                        nullptr, false, 100, 20, width, height));
    EXPECT_TRUE(view.BalanceReport().empty()) << view.BalanceReport();
}

TEST(TextPlacement, DrawTextOutlinesAndDrawsTheBlockThroughItsCache)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetCameraEyeTargetUp(CPoint3d(0, 0, 10), CPoint3d(), CVector3d(0, 1, 0));
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    CTvFont font;
    font.SetFaceName(u"Arial");
    font.SetPointSize(12);
    CountingCache cache;
    font.DrawText(&view, CPoint3d(), u"A", kAnchorCentre, 0, nullptr, true, true, true, nullptr,
                  false, &cache);
    EXPECT_EQ(cache.builds, 1);
    // One Begin(2) is the outline around the block. The counts further down add up over the whole
    // test.
    EXPECT_EQ(view.Helper().CountCalls(tarvio::testing::CallText("Begin", 2)), 1);
    EXPECT_TRUE(view.BalanceReport().empty()) << view.BalanceReport();
    // Without a cache of its own the text goes through a temporary picture cache, and the
    // block's transformations are popped again.
    font.DrawText(&view, CPoint3d(), u"A", kAnchorCentre, 0, nullptr, false, true, true, nullptr,
                  false, nullptr);
    EXPECT_FALSE(view.HasTransform());
    // Still 1, because this call passes false as its seventh argument, where the first passed
    // true.
    EXPECT_EQ(view.Helper().CountCalls(tarvio::testing::CallText("Begin", 2)), 1);
    font.DrawTextInPlane(&view, CPoint3d(), u"A", kAnchorCentre, 0, nullptr, true, false, true);
    font.DrawTextFacing(&view, CPoint3d(), u"A", kAnchorCentre, 0, nullptr, true, false, nullptr);
    EXPECT_FALSE(view.HasTransform());
    // DrawTextInPlane and DrawTextFacing each add one outline to the one from the first call,
    // which makes three.
    EXPECT_EQ(view.Helper().CountCalls(tarvio::testing::CallText("Begin", 2)), 3);
}

class FitTextToPlaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_definition.SetCameraEyeTargetUp(m_eye, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
        m_view.answers.viewDefinition = &m_definition;
    }

    // The parameter along the unit ray from the point to the eye at which it meets the plane.
    double RayParameter(const CPoint3d& point, const CPlane3d& plane) const
    {
        const CUnitVector3d direction(point, m_eye);
        return -plane.Evaluate(point) / plane.GetNormal().Dot(direction);
    }

    const CPoint3d m_eye{0, -100, 10};
    orlend::scenes::CViewDefinition m_definition;
    tarvio::testing::FakeModelView m_view;
    // An upright block standing across the ground plane, facing the eye.
    const CVector3d m_width{4, 0, 0};
    // From an origin at z = -1 the block reaches up to z = 1, so it crosses the ground at half its
    // height.
    const CVector3d m_height{0, 0, 2};
    // The plane z = 0 with its normal up, so points below the ground have negative values.
    const CPlane3d m_ground{0, 0, 1, 0};
};

TEST_F(FitTextToPlaneTest, TheDeepestCornerIsBroughtOntoThePlane)
{
    // The near limit is then 1 + 1000 / 100 = 11 from the eye. The block ends up some 90 away, so
    // the limit plays no part in this test.
    m_definition.SetClipRange(1, 1001, true);
    CPoint3d origin(0, 0, -1);
    ASSERT_TRUE(FitTextToPlane(&m_view, m_ground, m_width, m_height, origin));
    // Both lower corners are equally deep, but the one at x = 4 is farther from the eye and needs
    // slightly more: about 9.153 against 9.146 for the origin. The larger amount brings both out
    // of the ground.
    const CPoint3d corner(4, 0, -1);
    const double t = RayParameter(corner, m_ground);
    // The origin moves along its own ray to the eye, by the amount worked out for the corner.
    const CPoint3d expected = CPoint3d(0, 0, -1) + CUnitVector3d(CPoint3d(0, 0, -1), m_eye) * t;
    EXPECT_NEAR(origin.Distance(expected), 0.0, 1e-9);

    // Already above the plane: nothing moves.
    CPoint3d above(0, 0, 1);
    // Having nothing to move still counts as success, unlike a plane that cannot be reached.
    EXPECT_TRUE(FitTextToPlane(&m_view, m_ground, m_width, m_height, above));
    EXPECT_EQ(above, CPoint3d(0, 0, 1));
}

TEST_F(FitTextToPlaneTest, NeverNearerTheEyeThanAHundredthPastTheNearDistance)
{
    m_definition.SetClipRange(95, 195, true);
    CPoint3d origin(0, 0, -1);
    ASSERT_TRUE(FitTextToPlane(&m_view, m_ground, m_width, m_height, origin));
    const CUnitVector3d view(CPoint3d(0, 0, 0) - m_eye);
    // The near distance plus a hundredth of the clip depth: 95 + (195 - 95) / 100 = 96, measured
    // along the view direction.
    const CPlane3d limit(m_eye + view * 96.0, view);
    const CPoint3d corner(4, 0, -1);
    const double limitT = RayParameter(corner, limit);
    // Confirms that the limit is met before the ground, about 4.6 against 9.15. Otherwise the last
    // check would not test the limit.
    ASSERT_LT(limitT, RayParameter(corner, m_ground));
    EXPECT_NEAR(origin.Distance(CPoint3d(0, 0, -1)), limitT, 1e-9);
}

TEST_F(FitTextToPlaneTest, AParallelViewMovesAlongTheBlockNormalAndMayMiss)
{
    // The camera is changed in a copy, which takes effect only once it is set on the definition
    // again.
    orlend::scenes::CCamera camera = m_definition.GetCamera();
    camera.SetPerspective(false);
    m_definition.SetCamera(camera);
    CPoint3d origin(0, 0, -1);
    // The block's normal runs level, so its line never meets the ground.
    EXPECT_FALSE(FitTextToPlane(&m_view, m_ground, m_width, m_height, origin));
    EXPECT_EQ(origin, CPoint3d(0, 0, -1));
}

} // namespace
} // namespace annotationtest
