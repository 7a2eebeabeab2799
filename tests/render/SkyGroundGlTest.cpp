// The sky, horizon and ground plane drawn off screen (EGL, no display) through the plain-GL
// drawing helper, read back and compared with what the camera's projection says.
//
// With TARVIO_SKY_PICTURES set to a folder, the four standard views are also saved there as
// PNG pictures for a look by eye.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CTransformation.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace render_sky_tests
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
const CColor kBackground(250, 250, 250, 255);
const CColor kSky(40, 90, 200, 255);
const CColor kHorizon(220, 230, 250, 255);
const CColor kGround(60, 140, 50, 255);

class TestView : public orlend::render::CMorrelView
{
public:
    using CMorrelView::SetDrawPurpose;
};

using Pixel = std::array<int, 4>;

class SkyGroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                                 false);
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        m_model->GetRootComponent();
        auto* context =
            orlend::shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        ASSERT_NE(context, nullptr);
        m_view = std::make_unique<TestView>();
        m_view->SetModel(m_model);
        m_view->SetGLContext(context);
        m_view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
        // The GL state a view sets up once its helper is there (light 0 on, depth test).
        m_view->InitGLState();
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        orlend::appearance::CRenderingOptions* options = Options();
        options->SetBackgroundColor(kBackground);
        options->SetSkyColor(kSky);
        options->SetHorizonColor(kHorizon);
        options->SetGroundColor(kGround);
        options->SetDrawHorizon(true);
        options->SetDrawGround(true);
        options->SetGroundTransparency(0);
        options->SetDisplayFog(false);
        options->SetDisplayMorrelAxes(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
    }
    void TearDown() override
    {
        if (m_view != nullptr)
        {
            m_view->SetDrawingHelper(nullptr); // the view leaves its helper to the test
        }
        m_view.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }
    orlend::appearance::CRenderingOptions* Options() { return m_model->GetRenderingOptions(); }
    void Look(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up, bool perspective)
    {
        orlend::scenes::CCamera camera(eye, target, up);
        camera.SetPerspective(perspective);
        camera.SetFieldOfView(40.0);
        camera.SetOrthoHeight(50.0);
        m_view->SetCamera(camera, 0.0);
        const double distance = eye.Distance(target);
        auto* definition =
            const_cast<orlend::scenes::CViewDefinition*>(m_view->GetViewDefinition());
        definition->SetClipRange(distance * 0.05, distance * 20.0, true);
        m_view->ApplyProjection();
    }
    void Frame() { m_view->Refresh(0, 0, kHeight, kWidth, false); }
    // The picture, bottom row first, RGBA.
    std::vector<uint8_t> Read()
    {
        glFinish();
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static Pixel At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* p = &pixels[(y * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static void ExpectNear(const Pixel& pixel, const std::array<double, 3>& rgb, double tolerance,
                           const std::string& where)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(pixel[c], rgb[c], tolerance) << where << " channel " << c;
        }
    }
    static std::array<double, 3> Rgb(const CColor& color)
    {
        return {double(color.GetRed()), double(color.GetGreen()), double(color.GetBlue())};
    }
    // The window row (bottom up) where the model point appears.
    double WindowY(const CPoint3d& point) { return WindowPoint(point)[1]; }
    // The window position (bottom up) where the model point appears.
    std::array<double, 2> WindowPoint(const CPoint3d& point)
    {
        const orlend::scenes::CViewDefinition* definition = m_view->GetViewDefinition();
        orlend::geometry::CTransformation view;
        definition->GetCamera().ComputeViewTransform(view, true);
        double modelView[16];
        view.ToMatrix4d(modelView);
        const GLint viewport[4] = {0, 0, kWidth, kHeight};
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        gluProject(point.x, point.y, point.z, modelView, definition->GetProjection().m, viewport,
                   &wx, &wy, &wz);
        return {wx, wy};
    }
    // Whether a near-black pixel lies within two pixels of the window position.
    static bool DarkNear(const std::vector<uint8_t>& pixels, const std::array<double, 2>& at)
    {
        for (int dy = -2; dy <= 2; ++dy)
        {
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int x = int(std::lround(at[0])) + dx;
                const int y = int(std::lround(at[1])) + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                {
                    continue;
                }
                const Pixel p = At(pixels, x, y);
                if (p[0] < 80 && p[1] < 80 && p[2] < 80)
                {
                    return true;
                }
            }
        }
        return false;
    }
    void Save(const char* name)
    {
        const char* folder = std::getenv("TARVIO_SKY_PICTURES");
        if (folder == nullptr)
        {
            return;
        }
        auto* context = static_cast<orlend::shadows::CGLContext*>(m_view->GetGLContext());
        std::unique_ptr<orlend::imageutils::ImageRep> image(context->ReadImageRep());
        ASSERT_NE(image, nullptr);
        const std::string path = std::string(folder) + "/" + name + ".png";
        std::u16string wide(path.begin(), path.end());
        EXPECT_TRUE(image->SaveWithDefaultQuality(wide));
    }

    tarvio::testing::ScopedTempHome m_home;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<TestView> m_view;
};

TEST_F(SkyGroundTest, AParallelTopViewIsGroundEverywhere)
{
    Look(CPoint3d(5.0, 5.0, 100.0), CPoint3d(5.0, 5.0, 0.0), CVector3d(0.0, 1.0, 0.0), false);
    Frame();
    const std::vector<uint8_t> pixels = Read();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const Pixel p = At(pixels, x, y);
            const std::array<double, 3> g = Rgb(kGround);
            if (std::abs(p[0] - g[0]) > 1 || std::abs(p[1] - g[1]) > 1 || std::abs(p[2] - g[2]) > 1)
            {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    Save("top");
}

TEST_F(SkyGroundTest, ALevelPerspectiveViewHasItsHorizonWhereTheProjectionPutsIt)
{
    const CPoint3d eye(0.0, -100.0, 10.0);
    Look(eye, CPoint3d(0.0, 0.0, 10.0), CVector3d(0.0, 0.0, 1.0), true);
    Frame();
    const std::vector<uint8_t> pixels = Read();
    // The horizon: the eye's height on the far plane.
    const double far = m_view->GetViewDefinition()->GetFarDistance();
    const double horizonY = WindowY(CPoint3d(0.0, eye.y + 0.9997 * far, eye.z));
    const int x = kWidth / 2;
    // The first row from the top that is no longer sky-blue-ish: where blue stops leading.
    int firstGround = -1;
    for (int y = kHeight - 1; y >= 0; --y)
    {
        const Pixel p = At(pixels, x, y);
        if (p[2] < p[1])
        {
            firstGround = y;
            break;
        }
    }
    ASSERT_GE(firstGround, 0);
    EXPECT_NEAR(firstGround + 0.5, horizonY, 1.5);
    // The sky band runs linearly from the horizon colour at the horizon to the sky colour
    // at its top, 1.1 half-heights of the view above the horizon.
    const double top = horizonY + 1.1 * (kHeight - horizonY);
    for (int y = static_cast<int>(horizonY) + 3; y < kHeight; y += 7)
    {
        const double t = (y + 0.5 - horizonY) / (top - horizonY);
        std::array<double, 3> expected;
        for (int c = 0; c < 3; ++c)
        {
            expected[c] = Rgb(kHorizon)[c] + t * (Rgb(kSky)[c] - Rgb(kHorizon)[c]);
        }
        ExpectNear(At(pixels, x, y), expected, 2.0, "sky row " + std::to_string(y));
    }
    // Well below the horizon the ground is drawn in ground colours (green leads).
    const Pixel low = At(pixels, x, 2);
    EXPECT_GT(low[1], low[2]);
    EXPECT_GT(low[1], low[0]);
    Save("front");
}

// The middle band of the ground plane runs in ten strips from the far line's colour to the
// near line's, the colour following the cube of the way; within a strip it changes linearly
// with the eye depth (the strip edges lie at constant depth).
TEST_F(SkyGroundTest, TheGroundsMiddleBandFollowsItsCubicStrips)
{
    const CPoint3d eye(0.0, -100.0, 10.0);
    Look(eye, CPoint3d(0.0, 0.0, 10.0), CVector3d(0.0, 0.0, 1.0), true);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_view->DrawGroundPlane();
    const std::vector<uint8_t> pixels = Read();

    const orlend::scenes::CViewDefinition* definition = m_view->GetViewDefinition();
    const double d = 100.0;
    const double nearDistance = definition->GetNearDistance();
    const double zFar = -0.9997 * definition->GetFarDistance();
    const double zNear = -1.0002 * nearDistance;
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    m_view->GetFrustum(left, right, bottom, top);
    const double h = std::max(std::fabs(bottom), std::fabs(top)) * d / nearDistance;
    const double sFar = -zFar / d;
    const double sNear = -zNear / d;
    // The ground lies 10 below the eye: its far and near lines as fractions of the way from
    // the horizon to the bottom edge.
    const double t1 = std::clamp(10.0 / (sFar * h), 0.0, 1.0);
    const double t2 = std::clamp(10.0 / (sNear * h), 0.0, 1.0);
    auto mix = [](CColor a, const CColor& b, double t)
    {
        a.Blend(b, t);
        return a;
    };
    const CColor horizon = mix(kGround, CColor(255, 255, 255, 255), 0.5);
    const CColor farColor = mix(kGround, horizon, t1);
    const CColor midColor = mix(kGround, horizon, t2);
    std::array<std::array<double, 3>, 11> edges;
    for (int k = 0; k <= 10; ++k)
    {
        const double t = k / 10.0;
        edges[k] = Rgb(mix(midColor, farColor, t * t * t));
    }

    orlend::geometry::CTransformation view;
    definition->GetCamera().ComputeViewTransform(view, true);
    double modelView[16];
    view.ToMatrix4d(modelView);
    const GLint viewport[4] = {0, 0, kWidth, kHeight};
    const int x = kWidth / 2;
    // Near the far line the offset pushes the band past the far plane; the far band's
    // 8-pixel fringe covers those rows instead.
    const double farRow = WindowY(CPoint3d(0.0, eye.y - zFar, 0.0));
    int checked = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        if (y + 0.5 > farRow - 10.0)
        {
            continue;
        }
        GLdouble a[3];
        GLdouble b[3];
        gluUnProject(x + 0.5, y + 0.5, 0.0, modelView, definition->GetProjection().m, viewport,
                     &a[0], &a[1], &a[2]);
        gluUnProject(x + 0.5, y + 0.5, 1.0, modelView, definition->GetProjection().m, viewport,
                     &b[0], &b[1], &b[2]);
        if (!(a[2] > 0.0 && b[2] < 0.0))
        {
            continue; // the pixel sees no ground
        }
        const double s = a[2] / (a[2] - b[2]);
        const CPoint3d ground(a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), 0.0);
        const double depth = modelView[2] * ground.x + modelView[6] * ground.y +
                             modelView[10] * ground.z + modelView[14];
        const double u = (depth - zFar) / (zNear - zFar) * 10.0;
        const int strip = static_cast<int>(std::floor(u));
        const double within = u - strip;
        // Away from the strip edges, where a pixel's centre may fall on either side.
        if (strip < 0 || strip >= 10 || within < 0.05 || within > 0.95)
        {
            continue;
        }
        std::array<double, 3> expected;
        for (int c = 0; c < 3; ++c)
        {
            expected[c] = edges[strip][c] + within * (edges[strip + 1][c] - edges[strip][c]);
        }
        ExpectNear(At(pixels, x, y), expected, 2.0, "ground row " + std::to_string(y));
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

struct TransparencyRow
{
    int transparency;
    double groundShare; // of the ground colour over the background; -1 nothing drawn
};

class GroundTransparencyTest : public SkyGroundTest,
                               public ::testing::WithParamInterface<TransparencyRow>
{
};

TEST_P(GroundTransparencyTest, BlendsTheGroundPlaneOverTheBackground)
{
    Options()->SetGroundTransparency(GetParam().transparency);
    Look(CPoint3d(5.0, 5.0, 100.0), CPoint3d(5.0, 5.0, 0.0), CVector3d(0.0, 1.0, 0.0), false);
    glClearColor(kBackground.GetRedF(), kBackground.GetGreenF(), kBackground.GetBlueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_view->DrawGroundPlane();
    const std::vector<uint8_t> pixels = Read();
    const Pixel p = At(pixels, kWidth / 3, kHeight / 3);
    const double share = GetParam().groundShare < 0.0 ? 0.0 : GetParam().groundShare;
    std::array<double, 3> expected;
    for (int c = 0; c < 3; ++c)
    {
        expected[c] = share * Rgb(kGround)[c] + (1.0 - share) * Rgb(kBackground)[c];
    }
    ExpectNear(p, expected, 1.0, "transparency " + std::to_string(GetParam().transparency));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

INSTANTIATE_TEST_SUITE_P(Rows, GroundTransparencyTest,
                         ::testing::Values(TransparencyRow{96, -1.0}, TransparencyRow{95, 0.05},
                                           TransparencyRow{5, 1.0}, TransparencyRow{0, 1.0}));

TEST_F(SkyGroundTest, DrawingIdsPaintsAnOpaqueGroundBlackAndATranslucentOneNotAtAll)
{
    Look(CPoint3d(5.0, 5.0, 100.0), CPoint3d(5.0, 5.0, 0.0), CVector3d(0.0, 1.0, 0.0), false);
    m_view->SetDrawPurpose(orlend::render::kDrawEntityIds);
    for (const int transparency : {0, 10})
    {
        Options()->SetGroundTransparency(transparency);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_view->DrawGroundPlane();
        const Pixel p = At(Read(), kWidth / 2, kHeight / 2);
        const double expected = transparency == 0 ? 0.0 : 255.0;
        ExpectNear(p, {expected, expected, expected}, 0.0,
                   "transparency " + std::to_string(transparency));
    }
    m_view->SetDrawPurpose(orlend::render::kDrawNormal);
}

TEST_F(SkyGroundTest, TheOtherStandardViewsDrawSkyAboveGround)
{
    // Obliquely from above with the horizon in view, and from below the ground looking up
    // past the horizon.
    Look(CPoint3d(60.0, -60.0, 20.0), CPoint3d(0.0, 0.0, 0.0), CVector3d(0.0, 0.0, 1.0), true);
    Frame();
    std::vector<uint8_t> pixels = Read();
    Pixel top = At(pixels, kWidth / 2, kHeight - 2);
    Pixel bottom = At(pixels, kWidth / 2, 1);
    EXPECT_GT(top[2], top[1]);       // sky at the top
    EXPECT_GT(bottom[1], bottom[2]); // ground at the bottom
    Save("iso");

    Options()->SetDrawUnderground(false);
    Look(CPoint3d(0.0, -100.0, -5.0), CPoint3d(0.0, 0.0, 5.0), CVector3d(0.0, 0.0, 1.0), true);
    Frame();
    pixels = Read();
    top = At(pixels, kWidth / 2, kHeight - 2);
    EXPECT_GT(top[2], top[1]); // still the sky above
    Save("below");
}

// A one-face model written to a file and read back draws through the legacy frame exactly
// as raw GL draws the same square with the frame's matrices, light and material, with its
// outline drawn over it.
TEST_F(SkyGroundTest, ALoadedModelsLegacyFrameMatchesRawGl)
{
    const std::string file = m_home.PathTo("square.tvo");
    const std::u16string path(file.begin(), file.end());
    {
        auto* written = new orlend::model::CTarvioModel();
        kerneltest::Topology topology;
        kerneltest::BuildPolygonFaceIn(*written->GetRootComponent(), topology,
                                       kerneltest::Square(-2.0, 2.0));
        topology.faces.clear(); // the root owns them now
        topology.edges.clear();
        ASSERT_TRUE(written->SaveToFile(path));
        written->Release();
    }
    auto* loaded = new orlend::model::CTarvioModel();
    ASSERT_TRUE(loaded->LoadFromFile(path));
    ASSERT_FALSE(loaded->GetRootComponent()->IsEmpty());
    m_view->SetModel(loaded);
    orlend::model::SetCurrentModel(loaded);
    orlend::appearance::CRenderingOptions* options = loaded->GetRenderingOptions();
    options->SetBackgroundColor(kBackground);
    options->SetDrawHorizon(false);
    options->SetDrawGround(false);
    options->SetDisplayFog(false);
    options->SetDisplayMorrelAxes(false);
    options->SetShowViewName(false);
    options->SetDisplayWatermarks(false);
    Look(CPoint3d(1.0, -6.0, 7.0), CPoint3d(0.0, 0.0, 0.0), CVector3d(0.0, 0.0, 1.0), true);
    Frame();
    const std::vector<uint8_t> picture = Read();
    const Pixel framed = At(picture, kWidth / 2, kHeight / 2);
    Save("model");
    // The square's four edges are drawn over it, dark, and the face's middle is not.
    for (const CPoint3d& middle : {CPoint3d(0.0, -2.0, 0.0), CPoint3d(2.0, 0.0, 0.0),
                                   CPoint3d(0.0, 2.0, 0.0), CPoint3d(-2.0, 0.0, 0.0)})
    {
        EXPECT_TRUE(DarkNear(picture, WindowPoint(middle)))
            << "edge through (" << middle.x << ", " << middle.y << ")";
    }
    EXPECT_FALSE(DarkNear(picture, WindowPoint(CPoint3d(0.0, 0.0, 0.0))));

    // The state the frame drew the face with, read back from GL.
    GLfloat projection[16];
    GLfloat ambient[4], diffuse[4], specular[4], emission[4], shininess[1];
    GLfloat lightAmbient[4], lightDiffuse[4], lightSpecular[4], lightPosition[4], model[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, shininess);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glGetLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    orlend::geometry::CTransformation camera;
    m_view->GetViewDefinition()->GetCamera().ComputeViewTransform(camera, true);
    double modelView[16];
    camera.ToMatrix4d(modelView);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    glClearColor(kBackground.GetRedF(), kBackground.GetGreenF(), kBackground.GetBlueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition); // eye space, as read
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glLoadMatrixd(modelView);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBegin(GL_QUADS);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(-2.0, -2.0, 0.0);
    glVertex3d(2.0, -2.0, 0.0);
    glVertex3d(2.0, 2.0, 0.0);
    glVertex3d(-2.0, 2.0, 0.0);
    glEnd();
    glDisable(GL_LIGHTING);
    const Pixel raw = At(Read(), kWidth / 2, kHeight / 2);
    EXPECT_NE(framed, At(std::vector<uint8_t>(kWidth * kHeight * 4, 250), 0, 0));
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(framed[c], raw[c], 1) << "channel " << c;
    }
    m_view->SetModel(m_model);
    orlend::model::SetCurrentModel(m_model);
    loaded->Release();
}

} // namespace

} // namespace render_sky_tests
