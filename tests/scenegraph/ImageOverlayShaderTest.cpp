// The picture overlay's placement without a render surface: the picture's size, canvas and
// rectangle, the projection fitting the canvas into the view (wide and tall views, image
// shifts and tiles) against the picture's own view extents and placement, and the veil's alpha
// from the opacity.

#include "scenegraph/ImageOverlayShader.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/AttributePool.h"
#include "scenes/CViewDefinition.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using Vor::Math::vlVec3f;

CDib* Picture(int width, int height)
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    EXPECT_TRUE(image->Create(width, height, orlend::imageutils::ImageRep::kPixelRGB));
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(image.release()));
    return dib;
}

// The corner's place in normalised device space under the overlay's matrices.
vlVec3f Device(const Vor::Math::vlMatrix44f& modelView, const Vor::Math::vlMatrix44f& projection,
               float x, float y)
{
    vlVec3f eye;
    eye.transformPoint(vlVec3f(x, y, 0), modelView);
    vlVec3f device;
    device.transformPoint(eye, projection);
    return device;
}

tg::ViewFrustumInfo Frustum(float aspect, std::array<float, 4> window,
                            std::array<float, 4> unshifted)
{
    tg::ViewFrustumInfo frustum;
    frustum.m_aspect = aspect;
    for (int i = 0; i < 4; ++i)
    {
        frustum.m_window[i] = window[i];
        frustum.m_unshiftedWindow[i] = unshifted[i];
    }
    return frustum;
}

struct PlacementRow
{
    const char* name;
    double dx, dy;
    float aspect;
    std::array<float, 4> window;
    // The picture's corners (0, 0) and (1, 1) of the unit square in device space: top left
    // and bottom right.
    float topLeftX, topLeftY, bottomRightX, bottomRightY;
};

class OverlayPlacementRows : public ::testing::TestWithParam<PlacementRow>
{
};

TEST_P(OverlayPlacementRows, PlacesThePictureInTheView)
{
    const PlacementRow& row = GetParam();
    orlend::model::CBackgroundImage picture;
    picture.AddRef();
    picture.SetImage(Picture(400, 200));
    picture.SetOffset(row.dx, row.dy);
    tg::OverlayPlacement placement;
    ASSERT_TRUE(tg::ImageOverlayShader::ComputePlacement(picture, placement));
    EXPECT_EQ(placement.width, 400.0f);
    EXPECT_EQ(placement.height, 200.0f);
    EXPECT_EQ(placement.aspect, 2.0f);
    EXPECT_EQ(placement.dib, picture.GetDib());
    const Vor::Math::vlMatrix44f projection = tg::ImageOverlayShader::OverlayProjection(
        Frustum(row.aspect, row.window, {-1, -1, 1, 1}), placement.canvasWidth);
    const Vor::Math::vlMatrix44f modelView = tg::ImageOverlayShader::OverlayModelView(placement);
    const vlVec3f topLeft = Device(modelView, projection, 0, 0);
    const vlVec3f bottomRight = Device(modelView, projection, 1, 1);
    EXPECT_NEAR(topLeft[0], row.topLeftX, 1e-5);
    EXPECT_NEAR(topLeft[1], row.topLeftY, 1e-5);
    EXPECT_NEAR(bottomRight[0], row.bottomRightX, 1e-5);
    EXPECT_NEAR(bottomRight[1], row.bottomRightY, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OverlayPlacementRows,
    ::testing::Values(
        // 2:1 in a square view: the whole width, half the height, centred.
        PlacementRow{"NoOffset", 0, 0, 1.0f, {-1, -1, 1, 1}, -1, 0.5f, 1, -0.5f},
        // The canvas is two picture heights high (1:1), the picture its lower half.
        PlacementRow{"OffsetUp", 0, 0.5, 1.0f, {-1, -1, 1, 1}, -1, 0, 1, -1},
        // A negative offset leaves the margin below the picture.
        PlacementRow{"OffsetDown", 0, -0.5, 1.0f, {-1, -1, 1, 1}, -1, 1, 1, 0},
        // A wide view: the picture's height fills it, centred across.
        PlacementRow{"WideView", 0, 0, 4.0f, {-1, -1, 1, 1}, -0.5f, 1, 0.5f, -1},
        // The upper right tile of the view shows the picture's upper right quarter.
        PlacementRow{"UpperRightTile", 0, 0, 1.0f, {0, 0, 1, 1}, -3, 0, 1, -2}),
    [](const auto& row) { return std::string(row.param.name); });

struct LegacyRow
{
    const char* name;
    int pictureWidth, pictureHeight;
    double dx, dy;
    int viewWidth, viewHeight;
    // The explicit extents as shares of the camera's window (none when 0).
    double tile;
};

class OverlayAgainstLegacyRows : public ::testing::TestWithParam<LegacyRow>
{
};

// The picture drawn in front by the component's own drawing places its picture through the
// view extents of the picture; the overlay's projection and rectangle give the same place.
TEST_P(OverlayAgainstLegacyRows, ProjectsThePictureWhereTheComponentsDrawingDoes)
{
    const LegacyRow& row = GetParam();
    orlend::model::CBackgroundImage picture;
    picture.AddRef();
    picture.SetImage(Picture(row.pictureWidth, row.pictureHeight));
    picture.SetOffset(row.dx, row.dy);
    orlend::scenes::CViewDefinition view;
    view.SetViewportSize(row.viewWidth, row.viewHeight);
    if (row.tile != 0.0)
    {
        // Left, right, bottom, top.
        double window[4] = {};
        view.GetNearPlaneExtents(window[0], window[1], window[2], window[3], true);
        if (window[2] == 0.0)
        {
            GTEST_SKIP() << "the default view has no frustum";
        }
        // The upper right part of the window.
        view.SetExplicitExtents(true, window[0] + (window[1] - window[0]) * (1.0 - row.tile),
                                window[1], window[2] + (window[3] - window[2]) * (1.0 - row.tile),
                                window[3]);
    }
    double legacy[4] = {};
    picture.GetViewExtents(view, legacy[0], legacy[1], legacy[2], legacy[3]);
    tg::ViewFrustumInfo frustum;
    frustum.Set(view);
    tg::OverlayPlacement placement;
    ASSERT_TRUE(tg::ImageOverlayShader::ComputePlacement(picture, placement));
    float planes[6] = {};
    ASSERT_EQ(
        tg::ImageOverlayShader::OverlayProjection(frustum, placement.canvasWidth)
            .getFrustumParameters(planes[0], planes[1], planes[2], planes[3], planes[4], planes[5]),
        Vor::Core::kSuccess);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(planes[i], legacy[i], 1e-5) << "side " << i;
    }
    // The rectangle: the whole canvas without an offset, else the placed picture.
    orlend::model::PlacementTransform transform = picture.GetPlacementTransform();
    double x0 = -picture.GetAspectRatio() / 2.0;
    double y0 = -0.5;
    double x1 = picture.GetAspectRatio() / 2.0;
    double y1 = 0.5;
    if (row.dx != 0.0 || row.dy != 0.0)
    {
        transform.Apply(0.0, 0.0, x0, y0);
        transform.Apply(static_cast<double>(row.pictureWidth) / row.pictureHeight, 1.0, x1, y1);
    }
    EXPECT_NEAR(placement.left, x0, 1e-6);
    EXPECT_NEAR(placement.bottom, y0, 1e-6);
    EXPECT_NEAR(placement.right, x1, 1e-6);
    EXPECT_NEAR(placement.top, y1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Views, OverlayAgainstLegacyRows,
    ::testing::Values(LegacyRow{"WidePictureTallView", 400, 200, 0, 0, 90, 160, 0},
                      LegacyRow{"TallPictureWideView", 30, 40, 0, 0, 160, 90, 0},
                      LegacyRow{"OffsetBothWays", 400, 200, -0.25, 0.5, 160, 90, 0},
                      LegacyRow{"OffsetOnTheLeft", 40, 30, 0.3, -0.2, 100, 100, 0},
                      LegacyRow{"UpperRightTile", 400, 200, 0, 0, 160, 90, 0.5}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OverlayPlacement, APictureWithoutSizeIsNotPlacedAndAViewWithoutAspectKeepsTheIdentity)
{
    orlend::model::CBackgroundImage picture;
    picture.AddRef();
    tg::OverlayPlacement placement;
    EXPECT_FALSE(tg::ImageOverlayShader::ComputePlacement(picture, placement));
    const Vor::Math::vlMatrix44f identity;
    EXPECT_EQ(
        tg::ImageOverlayShader::OverlayProjection(Frustum(0, {-1, -1, 1, 1}, {-1, -1, 1, 1}), 2),
        identity);
}

TEST(OverlayPlacement, TheVeilsAlphaIsOneMinusTheClampedOpacity)
{
    struct Row
    {
        double opacity;
        float alpha;
    };
    for (const Row row : {Row{1.0, 0.0f}, Row{0.0, 50.0f / 51.0f}, Row{0.5, 0.5f}})
    {
        SCOPED_TRACE(row.opacity);
        orlend::appearance::CRenderingOptions options;
        options.SetPictureInFrontOpacity(row.opacity);
        tg::AttributePool pool;
        pool.SetRenderingOptions(&options);
        // Colours are bytes: the alpha is within one step of 255.
        EXPECT_NEAR(pool.GetColorAttr(tg::kPictureVeilColor)->get()[3], row.alpha, 1.01f / 255.0f);
    }
}

} // namespace
} // namespace scenegraph_tests
