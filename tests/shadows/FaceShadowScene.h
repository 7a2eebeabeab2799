#pragma once

// The scene of the face-shadow picture tests: a post beside a low platform, seen straight
// down in a parallel view, on 21 June at a given local time in a place at 40 degrees north,
// 105 west (7 hours behind universal time, no daylight saving). The expectations cast a ray
// towards the sun from every pixel's point of the platform's top (tests/support/SunRays.h)
// and compare the picture with what the rays say.

#include "appearance/CLocalTime.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/CColor.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenes/CCamera.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/SunRays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace facescene
{

// The picture's side in pixels and the model's extent it shows (a parallel view of this
// height, centred on the origin).
constexpr int kSide = 200;
constexpr double kShown = 40.0;
constexpr double kLongitude = -105.0;
constexpr double kLatitude = 40.0;
constexpr double kZoneHours = -7.0;
// Samples this far (model units, 2.5 pixels) around a pixel's point must all agree before
// the pixel counts: the rays and the picture may differ along the shadow's outline.
constexpr double kMargin = 0.5;
// A channel this close to the lit top's counts as lit.
constexpr int kColourTolerance = 8;

const orlend::utils::CColor kBackground(40, 90, 160, 255);
// Off the picture's centre line, so that a picture upside down shows it in the wrong place.
const ::tarvio::testing::RayBox kPost{{-16.0, -4.0, 0.0}, {-13.0, -1.0, 10.0}};
constexpr double kPlatformHalf = 10.0;
constexpr double kPlatformTop = 1.0;

inline void BuildScene(orlend::model::CTarvioModel& model, int hour, int minute)
{
    {
        const orlend::model::UndoRecordingSuspender suspender;
        orlend::model::CComponent& root = *model.GetRootComponent();
        kerneltest::AddBox(root, orlend::geometry::CPoint3d(-kPlatformHalf, -kPlatformHalf, 0),
                           orlend::geometry::CPoint3d(kPlatformHalf, kPlatformHalf, kPlatformTop));
        kerneltest::AddBox(root,
                           orlend::geometry::CPoint3d(kPost.low[0], kPost.low[1], kPost.low[2]),
                           orlend::geometry::CPoint3d(kPost.high[0], kPost.high[1], kPost.high[2]));
    }
    orlend::appearance::CRenderingOptions* options = model.GetRenderingOptions();
    options->SetBackgroundColor(kBackground);
    options->SetDrawHorizon(false);
    options->SetDrawGround(false);
    options->SetDisplayFog(false);
    options->SetDisplayMorrelAxes(false);
    options->SetDisplayWatermarks(false);
    options->SetShowViewName(false);
    options->SetRenderMode(2);
    orlend::appearance::CShadowInfo* info = model.GetShadowInfo();
    info->SetLongitude(kLongitude);
    info->SetLatitude(kLatitude);
    info->SetTZOffset(kZoneHours);
    info->SetDaylightSavings(false);
    info->SetNorthAngle(0.0);
    info->SetLight(80);
    info->SetDark(20);
    orlend::appearance::CLocalTime time;
    time.Set(2026, 6, 21, hour, minute, 0);
    info->SetShadowTime(time);
    info->SetDisplayOnGroundPlane(false);
    info->SetDisplayOnAllFaces(true);
    info->SetDisplayShadows(true);
}

inline orlend::scenes::CCamera TopCamera()
{
    orlend::scenes::CCamera camera(orlend::geometry::CPoint3d(0, 0, 50),
                                   orlend::geometry::CPoint3d(0, 0, 0),
                                   orlend::geometry::CVector3d(0, 1, 0));
    camera.SetPerspective(false);
    camera.SetOrthoHeight(kShown);
    return camera;
}

// Writes the scene's model with the shadows off and a camera from the side, and one scene
// that stores the top camera and the shadows on at the given local time; false when it
// cannot be saved.
inline bool WriteSceneModel(const std::string& path, int hour, int minute)
{
    orlend::model::InitializeModelKernel();
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    bool saved = false;
    {
        BuildScene(*model, hour, minute);
        const orlend::model::UndoRecordingSuspender suspender;
        const orlend::scenes::CCamera top = TopCamera();
        auto* scene = new orlend::model::CViewPage(
            u"Top", u"",
            orlend::model::CViewPage::kStoreCamera | orlend::model::CViewPage::kStoreShadowInfo |
                orlend::model::CViewPage::kStoreRenderingOptions);
        scene->SetModel(model);
        scene->Capture(model, &top, nullptr, orlend::model::CViewPage::kCaptureAll, true);
        model->GetPageList()->InsertPage(scene, 0);
        model->GetShadowInfo()->SetDisplayShadows(false);
        orlend::scenes::CCamera side(orlend::geometry::CPoint3d(30, -40, 12),
                                     orlend::geometry::CPoint3d(0, 0, 1),
                                     orlend::geometry::CVector3d(0, 0, 1));
        side.SetPerspective(true);
        side.SetFieldOfView(40.0);
        model->SetCamera(side);
        saved = model->SaveToFile(orlend::utils::orlend_ustring(path));
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    return saved;
}

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// A picture of kSide x kSide pixels, row 0 at the bottom.
struct Picture
{
    std::vector<Rgb> pixels;
    const Rgb& At(int column, int row) const
    {
        return pixels[static_cast<size_t>(row) * kSide + column];
    }

    // From kSide x kSide pixels of four bytes, blue first or red first, top row first or not.
    static Picture From(const std::vector<uint8_t>& bytes, bool blueFirst, bool topFirst)
    {
        Picture picture;
        picture.pixels.resize(static_cast<size_t>(kSide) * kSide);
        for (int row = 0; row < kSide; ++row)
        {
            const int source = topFirst ? kSide - 1 - row : row;
            for (int column = 0; column < kSide; ++column)
            {
                const uint8_t* p = &bytes[(static_cast<size_t>(source) * kSide + column) * 4];
                Rgb& out = picture.pixels[static_cast<size_t>(row) * kSide + column];
                out.r = blueFirst ? p[2] : p[0];
                out.g = p[1];
                out.b = blueFirst ? p[0] : p[2];
            }
        }
        return picture;
    }
    static Picture FromBgra(const std::vector<uint8_t>& bytes, bool topFirst)
    {
        return From(bytes, true, topFirst);
    }
    static Picture FromRgba(const std::vector<uint8_t>& bytes, bool topFirst)
    {
        return From(bytes, false, topFirst);
    }
};

inline double ModelCoordinate(int pixel)
{
    return (pixel + 0.5 - kSide / 2.0) * kShown / kSide;
}

inline bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= kColourTolerance && std::abs(a.g - b.g) <= kColourTolerance &&
           std::abs(a.b - b.b) <= kColourTolerance;
}

// Whether a predicate holds at every sample around the point (all) or at none (not any).
template <typename Test>
int Agreement(double x, double y, Test test)
{
    int holds = 0;
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            holds += test(x + dx * kMargin, y + dy * kMargin) ? 1 : 0;
        }
    }
    return holds == 9 ? 1 : holds == 0 ? -1 : 0;
}

// The picture against the rays: the platform's top in the lit colour except where the rays
// meet the post, there darker; around the platform the background (which also proves the
// pixels' places are where the test thinks).
// The program's sun (from the model's shadow settings) is checked against the rays first
// when it is given.
inline void ExpectShadowsMatchTheRays(const Picture& picture,
                                      const orlend::appearance::CShadowInfo* info, int hour,
                                      int minute)
{
    const int zone = static_cast<int>(-kZoneHours);
    const ::tarvio::testing::SunVector sun = ::tarvio::testing::SunTowards(
        ::tarvio::testing::UniversalSeconds(2026, 6, 21, hour + zone, minute), kLongitude,
        kLatitude);
    if (info != nullptr)
    {
        // The program's sun agrees with the hand-cast one to within half a degree.
        const orlend::geometry::CUnitVector3d program = info->GetSunDirection();
        const double cosine = program.x * sun.x + program.y * sun.y + program.z * sun.z;
        ASSERT_GT(cosine, std::cos(0.5 * 3.14159265358979 / 180.0))
            << "program sun " << program.x << " " << program.y << " " << program.z << ", rays "
            << sun.x << " " << sun.y << " " << sun.z;
    }

    const auto onPlatform = [](double x, double y)
    { return std::fabs(x) < kPlatformHalf && std::fabs(y) < kPlatformHalf; };
    const auto onPost = [](double x, double y)
    { return x > kPost.low[0] && x < kPost.high[0] && y > kPost.low[1] && y < kPost.high[1]; };
    const auto shadowed = [&sun](double x, double y)
    {
        const double point[3] = {x, y, kPlatformTop};
        return ::tarvio::testing::RayMeetsBox(point, sun, kPost);
    };

    // The lit colour: at (7, 7) on the platform, far from the post.
    const int litColumn = static_cast<int>(kSide / 2 + 7.0 * kSide / kShown);
    const int litRow = litColumn;
    ASSERT_EQ(Agreement(ModelCoordinate(litColumn), ModelCoordinate(litRow), shadowed), -1);
    const Rgb lit = picture.At(litColumn, litRow);
    const Rgb background = picture.At(1, kSide - 2);
    ASSERT_FALSE(Near(lit, background)) << "the platform is drawn";

    int inShadow = 0;
    int shadowDrawnLit = 0;
    int shadowNotDarker = 0;
    int litDrawnDark = 0;
    int backgroundWrong = 0;
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
        {
            const double x = ModelCoordinate(column);
            const double y = ModelCoordinate(row);
            const Rgb& drawn = picture.At(column, row);
            const int platform = Agreement(x, y, onPlatform);
            if (platform == -1 && Agreement(x, y, onPost) == -1)
            {
                backgroundWrong += Near(drawn, background) ? 0 : 1;
                continue;
            }
            if (platform != 1)
            {
                continue;
            }
            const int shadow = Agreement(x, y, shadowed);
            if (shadow == 1)
            {
                ++inShadow;
                shadowDrawnLit += Near(drawn, lit) ? 1 : 0;
                shadowNotDarker += drawn.r + drawn.g + drawn.b + 30 < lit.r + lit.g + lit.b ? 0 : 1;
            }
            else if (shadow == -1)
            {
                litDrawnDark += Near(drawn, lit) ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(backgroundWrong, 0) << "the pixels' places";
    EXPECT_GT(inShadow, 150) << "the post's shadow falls on the platform";
    EXPECT_EQ(shadowDrawnLit, 0) << "of " << inShadow << " points in the post's shadow";
    EXPECT_EQ(shadowNotDarker, 0) << "of " << inShadow << " points in the post's shadow";
    EXPECT_EQ(litDrawnDark, 0);
}

} // namespace facescene
