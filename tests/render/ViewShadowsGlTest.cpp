// The view's sun shadows drawn off screen (EGL, no display) with 8 stencil bits, read back
// and compared with references the test computes itself: the ground shadow of a box against
// its analytic shadow polygon, face shadows against a ray cast towards the sun over the
// model's triangles (also with the camera inside a shadow volume), and a sun below the
// horizon. Every case runs with the scene graph on and off.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CTransformation.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace render_shadow_tests
{

namespace
{

using orlend::appearance::CLocalTime;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;

// Draws small box scenes through the view into a GL context and judges the pixels by geometry
// worked out on the CPU. A case adds boxes, sets the sun's time, calls Look, then Frame, then
// reads the buffers. Project and Unproject use the camera set by Look, so they come after it. On
// the ground, the hull of the projected shadow corners says which pixels must be dark; on faces, a
// second ray towards the sun says which of two reference frames a pixel must match. Pixels near
// outlines are left out, because rasterization may decide them either way.
constexpr int kWidth = 240;
constexpr int kHeight = 180;
// A light grey, so that a shadow on the empty ground has room to be darker. The ground case also
// feeds it to the shadow colour formula.
const CColor kBackground(250, 250, 250, 255);

class TestView : public orlend::render::CMorrelView
{
};

using Pixel = std::array<int, 4>;

struct Box
{
    CPoint3d low;
    CPoint3d high;
};

// The year and the seconds are fixed, so the sun's direction for a row is the same on every run.
CLocalTime At(int month, int day, int hour, int minute)
{
    CLocalTime time;
    time.Set(2024, month, day, hour, minute, 0);
    return time;
}

// Compares red, green and blue one by one and ignores alpha. The tolerance is inclusive: with 3,
// values 100 and 103 still match.
bool Near(const Pixel& a, const Pixel& b, int tolerance)
{
    for (int c = 0; c < 3; ++c)
    {
        if (std::abs(a[c] - b[c]) > tolerance)
        {
            return false;
        }
    }
    return true;
}

// With TARVIO_SHADOW_PICTURES set to a folder, the pictures a case compares are saved there
// (PPM) for a look by eye.
void Save(const std::vector<Pixel>& pixels, const std::string& name)
{
    // Without the variable, or when the file cannot be opened, nothing is saved and the test goes
    // on; the pictures never affect a result.
    const char* folder = std::getenv("TARVIO_SHADOW_PICTURES");
    if (folder == nullptr)
    {
        return;
    }
    FILE* file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (file == nullptr)
    {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    // GL rows start at the bottom and PPM rows at the top, so the rows are written in reverse.
    for (int y = kHeight - 1; y >= 0; --y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const Pixel& p = pixels[y * kWidth + x];
            const unsigned char rgb[3] = {static_cast<unsigned char>(p[0]),
                                          static_cast<unsigned char>(p[1]),
                                          static_cast<unsigned char>(p[2])};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    std::fclose(file);
}

// The sum over the three colour channels, unlike Near, which judges each one alone.
int Difference(const Pixel& a, const Pixel& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Möller-Trumbore: the ray parameter of the hit, or -1.
double HitTriangle(const CPoint3d& origin, const CVector3d& direction, const CPoint3d& a,
                   const CPoint3d& b, const CPoint3d& c)
{
    const CVector3d e1 = b - a;
    const CVector3d e2 = c - a;
    const CVector3d p = direction.Cross(e2);
    const double det = e1.Dot(p);
    // The ray runs parallel to the triangle, or the triangle has no area; dividing by det would
    // blow up. Taking the absolute value lets triangles be hit from both sides.
    if (std::fabs(det) < 1e-12)
    {
        return -1.0;
    }
    const CVector3d s = origin - a;
    const double u = s.Dot(p) / det;
    // The limits are inclusive, so a ray through the edge shared by two triangles of a face does
    // not slip between them.
    if (u < 0.0 || u > 1.0)
    {
        return -1.0;
    }
    const CVector3d q = s.Cross(e1);
    const double v = direction.Dot(q) / det;
    if (v < 0.0 || u + v > 1.0)
    {
        return -1.0;
    }
    // Measured in lengths of the direction: from 5 above the triangle, (0, 0, -1) gives 5 and (0,
    // 0, -10) gives 0.5. A hit behind the origin comes out negative, so callers need a minimum of
    // 0 or more to filter it and the -1.
    return e2.Dot(q) / det;
}

// The parameter is the scene graph preference. The fixture owns the model, the context's view and
// the temporary home for one case.
class ViewShadowsTest : public ::testing::TestWithParam<bool>
{
protected:
    // Builds model, context and view in that order, then switches off everything that would colour
    // pixels besides faces and shadows. Both shadow receivers start off; a case turns on what it
    // needs.
    void SetUp() override
    {
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                                 GetParam());
        // These settings are static and outlive a case, so they are reset here and again in
        // TearDown.
        orlend::shadows::ShadowDebug::ResetSettings();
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
        m_view->InitGLState();
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        // The shadow cases read or rely on the stencil, so another depth than the one requested
        // ends the case here.
        ASSERT_EQ(m_view->GetStencilBits(), 8);
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetBackgroundColor(kBackground);
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayFog(false);
        options->SetDisplayMorrelAxes(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetEdgeDisplayMode(0);
        options->SetRenderMode(2);
        orlend::appearance::CShadowInfo* info = Info();
        info->SetDisplayShadows(true);
        info->SetDisplayOnGroundPlane(false);
        info->SetDisplayOnAllFaces(false);
        info->SetLight(80);
        // The ground case passes the same 20 to ComputeGroundShadowColor; change both together.
        info->SetDark(20);
    }
    // Also runs after a failed assertion in SetUp, when there may be no view yet, hence the null
    // check. The view goes before the model it points to, and the model is no longer current when
    // it is released.
    void TearDown() override
    {
        if (m_view != nullptr)
        {
            m_view->SetDrawingHelper(nullptr); // the view leaves its helper to the test
        }
        m_view.reset();
        orlend::shadows::ShadowDebug::ResetSettings();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }
    orlend::appearance::CShadowInfo* Info() { return m_model->GetShadowInfo(); }

    // Low and high are opposite corners. The suspender lives until the end of the call, so the box
    // is built without undo recording.
    void AddBox(const Box& box)
    {
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::AddBox(*m_model->GetRootComponent(), box.low, box.high);
        m_boxes.push_back(box);
    }

    // Fixes the perspective and a 45 degree field of view for all cases. The projection is applied
    // at once, because Project and Unproject may be called before the next frame is drawn.
    void Look(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up)
    {
        orlend::scenes::CCamera camera(eye, target, up);
        camera.SetPerspective(true);
        camera.SetFieldOfView(45.0);
        m_view->SetCamera(camera, 0.0);
        m_view->ApplyProjection();
    }

    // Waits until GL has finished, so a read that follows sees this frame complete.
    void Frame()
    {
        m_view->Refresh(0, 0, kHeight, kWidth, false);
        glFinish();
    }
    // Row 0 is the bottom of the window, so pixel (x, y) is at y * kWidth + x, the same
    // orientation that Project returns.
    std::vector<Pixel> ReadColour()
    {
        std::vector<uint8_t> bytes(kWidth * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Pixel> pixels(kWidth * kHeight);
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            pixels[i] = {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
        }
        return pixels;
    }
    std::vector<uint8_t> ReadStencil()
    {
        std::vector<uint8_t> stencil(kWidth * kHeight);
        // Rows must lie without gaps, as the buffer has exactly one byte per pixel. With the
        // default alignment of 4, a width of 242 would need 244 bytes a row.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        return stencil;
    }
    // Fills the arrays that the GLU calls expect. The projection is handed back as a pointer to
    // the definition's own matrix, so it is meant for use at once, before the camera changes.
    void Matrices(double modelView[16], const double*& projection, GLint viewport[4])
    {
        const orlend::scenes::CViewDefinition* definition = m_view->GetViewDefinition();
        CTransformation view;
        definition->GetCamera().ComputeViewTransform(view, true);
        view.ToMatrix4d(modelView);
        projection = definition->GetProjection().m;
        viewport[0] = 0;
        viewport[1] = 0;
        viewport[2] = kWidth;
        viewport[3] = kHeight;
    }
    // Window coordinates (x, y) of a model point.
    std::array<double, 2> Project(const CPoint3d& point)
    {
        double modelView[16];
        const double* projection = nullptr;
        GLint viewport[4];
        Matrices(modelView, projection, viewport);
        GLdouble x = 0.0;
        GLdouble y = 0.0;
        GLdouble z = 0.0;
        gluProject(point.x, point.y, point.z, modelView, projection, viewport, &x, &y, &z);
        return {x, y};
    }
    // Depth 0 gives the point on the near plane and 1 the one on the far plane; two calls for one
    // pixel therefore span its eye ray.
    CPoint3d Unproject(double x, double y, double depth)
    {
        double modelView[16];
        const double* projection = nullptr;
        GLint viewport[4];
        Matrices(modelView, projection, viewport);
        GLdouble px = 0.0;
        GLdouble py = 0.0;
        GLdouble pz = 0.0;
        gluUnProject(x, y, depth, modelView, projection, viewport, &px, &py, &pz);
        return CPoint3d(px, py, pz);
    }
    // The model's faces as triangles, each with the index of its face.
    struct Triangle
    {
        CPoint3d a;
        CPoint3d b;
        CPoint3d c;
        int face;
    };
    // Splits each outer loop into a fan from its first corner: four corners give (0, 1, 2) and (0,
    // 2, 3). This holds for convex faces without holes, which boxes have. Only faces directly in
    // the root component are taken, and the index is their place in its list, so it may have gaps.
    std::vector<Triangle> Triangles() const
    {
        std::vector<Triangle> triangles;
        const orlend::model::CComponent& root = *m_model->GetRootComponent();
        std::vector<CPoint3d> corners;
        for (int32_t i = 0; i < root.GetCount(); ++i)
        {
            auto* face = dynamic_cast<orlend::model::CFace*>(root.GetAt(i));
            if (face == nullptr)
            {
                continue;
            }
            const orlend::model::CLoop* loop = face->GetOuterLoop();
            corners.resize(static_cast<size_t>(loop->GetEdgeUseCount()));
            loop->GetVertexPositions(corners.data());
            for (size_t k = 1; k + 1 < corners.size(); ++k)
            {
                triangles.push_back({corners[0], corners[k], corners[k + 1], i});
            }
        }
        return triangles;
    }
    // The nearest hit beyond the minimum parameter: its parameter and face, -1 for none.
    static std::pair<double, int> Cast(const std::vector<Triangle>& triangles,
                                       const CPoint3d& origin, const CVector3d& direction,
                                       double minimum)
    {
        // Larger than any real hit, so the first one always replaces it; the face stays -1 when
        // nothing is hit.
        std::pair<double, int> nearest{1e300, -1};
        for (const Triangle& t : triangles)
        {
            const double at = HitTriangle(origin, direction, t.a, t.b, t.c);
            // Strictly beyond the minimum, which drops misses, hits behind the origin and the
            // surface the ray starts on.
            if (at > minimum && at < nearest.first)
            {
                nearest = {at, t.face};
            }
        }
        return nearest;
    }
    // Whether the sun is hidden from the point by any face of the model.
    bool InShadow(const CPoint3d& point, const CVector3d& sun) const
    {
        // The face through the point itself lies below this.
        return Cast(Triangles(), point, sun, 1e-6).second >= 0;
    }

    // A frame with face shadows against two references of the same view: the model lit
    // by the sun (no shadows) and in the shadow's light only. Each pixel must show the
    // first where the ray cast says lit and the second where it says dark.
    void ExpectFaceShadowsMatchRayCast()
    {
        // The sun shading and light values set below stay changed, so whatever a caller checks
        // afterwards must not depend on them.
        orlend::appearance::CShadowInfo* info = Info();
        info->SetDisplayOnAllFaces(true);
        Frame();
        const std::vector<Pixel> shadowed = ReadColour();
        // Now the same view without shadows, shaded by the sun: what every pixel would look like
        // if nothing stood in the way.
        info->SetDisplayShadows(false);
        info->SetUseSunForAllShading(true);
        Frame();
        const std::vector<Pixel> lit = ReadColour();
        // With the sun's direct light at 0 only the dark share is left, which is how a face in
        // shadow must look.
        info->SetLight(0);
        Frame();
        const std::vector<Pixel> dark = ReadColour();

        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized case ends in a slash and a number; that part is cut, and
        // "-sg" keeps the two runs from overwriting each other's pictures.
        const std::string prefix = name.substr(0, name.find('/')) + (GetParam() ? "-sg" : "");
        Save(shadowed, prefix + "-shadowed");
        Save(lit, prefix + "-lit");
        Save(dark, prefix + "-dark");
        const CVector3d sun(info->GetSunDirection());
        // Per pixel the face the eye ray meets first (-1 none) and whether the sun reaches
        // that point: 0 background, 1 lit, 2 dark.
        const std::vector<Triangle> triangles = Triangles();
        std::vector<int> face(kWidth * kHeight, -1);
        std::vector<int> cast(kWidth * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                // The half moves from the pixel's corner to its centre, where GL samples it.
                const CPoint3d from = Unproject(x + 0.5, y + 0.5, 0.0);
                // Not normalized: it reaches from the near to the far plane, so a hit at 0.5 lies
                // halfway between them and from + along * at is the point itself.
                const CVector3d along = Unproject(x + 0.5, y + 0.5, 1.0) - from;
                const auto [at, hit] = Cast(triangles, from, along, 0.0);
                if (hit < 0)
                {
                    continue;
                }
                face[y * kWidth + x] = hit;
                const CPoint3d point = from + along * at;
                // The small minimum keeps the face on which the point lies from shading itself
                // through rounding.
                cast[y * kWidth + x] = Cast(triangles, point, sun, 1e-6).second >= 0 ? 2 : 1;
            }
        }
        int litChecked = 0;
        int darkChecked = 0;
        int wrong = 0;
        // The outermost pixels are left out so that the 3 by 3 neighbourhood below stays inside
        // the arrays.
        for (int y = 1; y + 1 < kHeight; ++y)
        {
            for (int x = 1; x + 1 < kWidth; ++x)
            {
                const int i = y * kWidth + x;
                bool boundary = cast[i] == 0;
                for (int dy = -1; dy <= 1 && !boundary; ++dy)
                {
                    for (int dx = -1; dx <= 1 && !boundary; ++dx)
                    {
                        const int j = (y + dy) * kWidth + x + dx;
                        // One neighbour with another face or another light is enough: the pixel
                        // may lie on an outline, where the centre ray and the rasterizer can
                        // disagree.
                        boundary = cast[j] != cast[i] || face[j] != face[i];
                    }
                }
                // Faces the sun does not reach look alike in both references: they say
                // nothing about the stencil.
                if (boundary || Difference(lit[i], dark[i]) < 12)
                {
                    continue;
                }
                // The limit of 12 means that at least one channel differs by 4 or more, so a pixel
                // equal to the wrong reference fails the tolerance of 3 below.
                const bool expectDark = cast[i] == 2;
                (expectDark ? darkChecked : litChecked)++;
                if (!Near(shadowed[i], expectDark ? dark[i] : lit[i], 3))
                {
                    ++wrong;
                }
            }
        }
        // The expected answer as a picture, for comparing with the drawn ones: white for
        // background, yellowish for lit, dark grey for shadow.
        std::vector<Pixel> castPicture(cast.size());
        for (size_t i = 0; i < cast.size(); ++i)
        {
            castPicture[i] = cast[i] == 0   ? Pixel{255, 255, 255, 255}
                             : cast[i] == 1 ? Pixel{200, 200, 120, 255}
                                            : Pixel{60, 60, 60, 255};
        }
        Save(castPicture, prefix + "-cast");
        EXPECT_EQ(wrong, 0);
        // Without these two counts the case would pass when the camera saw no shadow, or nothing
        // but shadow.
        EXPECT_GT(litChecked, 200);
        EXPECT_GT(darkChecked, 200);
    }

    // Declared first, so it is in place before SetUp touches preferences and is destroyed after
    // the other members.
    tarvio::testing::ScopedTempHome m_home;
    // Released by hand in TearDown, as the model is not held by a smart pointer.
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<TestView> m_view;
    std::vector<Box> m_boxes;
};

// A convex polygon's signed distance test in window space: inside when every edge has the
// point on its left (the polygon counter-clockwise).
struct WindowPolygon
{
    std::vector<std::array<double, 2>> corners;

    // The smallest distance to an edge line, negative outside.
    double Inside(double x, double y) const
    {
        // With no usable edge this value is returned, which callers would read as far inside.
        double smallest = 1e300;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            const double ex = b[0] - a[0];
            const double ey = b[1] - a[1];
            const double length = std::hypot(ex, ey);
            // Two corners that fall on the same spot have no direction, and dividing by the length
            // would fail.
            if (length < 1e-9)
            {
                continue;
            }
            // The cross product over the edge's length is the distance to its line, positive on
            // the left. For the edge (0, 0) to (2, 0) and the point (1, 1) it is (2 * 1 - 0 * 1) /
            // 2 = 1. Past a corner it can be less than the true distance, so a margin taken with
            // it leaves out slightly more there.
            smallest = std::min(smallest, (ex * (y - a[1]) - ey * (x - a[0])) / length);
        }
        return smallest;
    }
};

// The convex hull (counter-clockwise) of window points.
WindowPolygon Hull(std::vector<std::array<double, 2>> points)
{
    // Sorted by x, then y, so one pass to the right builds the lower chain and one back to the
    // left the upper. The input must not be empty, because size() - 1 is unsigned.
    std::sort(points.begin(), points.end());
    const auto cross = [](const std::array<double, 2>& o, const std::array<double, 2>& a,
                          const std::array<double, 2>& b)
    { return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]); };
    std::vector<std::array<double, 2>> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Drops the last point while it makes no left turn. Zero counts too, which removes
        // duplicates and points in the middle of an edge.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
        {
            --k;
        }
        hull[k++] = points[i];
    }
    // The bound t protects the finished lower chain: only points added on the way back may be
    // dropped.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
        {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The way back ends on the starting point, so it is there twice. The unit square leaves 5
    // entries, and the last one is cut to give 4 corners.
    hull.resize(k - 1);
    return WindowPolygon{hull};
}

struct SunRow
{
    int month;
    int hour;
};

class GroundShadowTest : public ViewShadowsTest
{
};

// Works out where the shadow must fall and checks the pixels on both sides of its outline, so a
// shadow that is too large fails as well as one too small.
TEST_P(GroundShadowTest, ABoxOnTheGroundDarkensItsAnalyticShadowPolygon)
{
    const double h = 4.0;
    AddBox({CPoint3d(-2, -2, 0), CPoint3d(2, 2, h)});
    orlend::appearance::CShadowInfo* info = Info();
    info->SetDisplayOnGroundPlane(true);
    Look(CPoint3d(5, 26, 30), CPoint3d(0, 3, 0), CVector3d(0, 0, 1));
    // The ground itself is not drawn, so the shadow falls on the background colour and is computed
    // from it.
    const CColor shadowColour = orlend::render::ComputeGroundShadowColor(20, kBackground);
    const Pixel shade{shadowColour.GetRed(), shadowColour.GetGreen(), shadowColour.GetBlue(), 255};
    const Pixel background{kBackground.GetRed(), kBackground.GetGreen(), kBackground.GetBlue(),
                           255};
    // Morning, noon, afternoon and a low winter sun: elevations from 25 to 50 degrees.
    for (const SunRow& row : {SunRow{6, 8}, SunRow{3, 12}, SunRow{6, 16}, SunRow{12, 13}})
    {
        info->SetShadowTime(At(row.month, 21, row.hour, 0));
        const CVector3d sun(info->GetSunDirection());
        // The sweep below divides by sun.z, so a sun at or under the horizon must end the case
        // first.
        ASSERT_GT(sun.z, 0.1) << row.hour;
        Frame();
        const std::vector<Pixel> pixels = ReadColour();
        Save(pixels, "ground-" + std::to_string(row.hour) + (GetParam() ? "-sg" : ""));

        // The footprint swept away from the sun by h / tan e.
        const CVector3d sweep(-sun.x * h / sun.z, -sun.y * h / sun.z, 0.0);
        std::vector<std::array<double, 2>> shadow;
        std::vector<std::array<double, 2>> box;
        for (int i = 0; i < 8; ++i)
        {
            // The bits of i choose the corner: bit 0 picks x, bit 1 y and bit 2 z, so i = 5 is (2,
            // -2, 4) and the first four lie on the ground.
            const CPoint3d corner(i & 1 ? 2 : -2, i & 2 ? 2 : -2, i & 4 ? h : 0.0);
            box.push_back(Project(corner));
            if (i < 4)
            {
                shadow.push_back(Project(corner));
                // Where the top corner above this one lands. Together with the footprint these
                // points span the whole shadow, and their hull is its outline, as a perspective
                // view keeps straight lines straight.
                shadow.push_back(Project(corner + sweep));
            }
        }
        const WindowPolygon expected = Hull(shadow);
        const WindowPolygon solid = Hull(box);
        int dark = 0;
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const double inside = expected.Inside(x + 0.5, y + 0.5);
                // The box itself and its profile lines (3 pixels wide) are not the shadow's.
                if (solid.Inside(x + 0.5, y + 0.5) > -3.0 || std::fabs(inside) < 1.0)
                {
                    continue;
                }
                const Pixel& p = pixels[y * kWidth + x];
                const bool wantDark = inside > 0.0;
                // Counts the pixels that should be dark, so the check after the loop shows that
                // enough of the shadow is in view to be worth judging.
                dark += wantDark ? 1 : 0;
                if (!Near(p, wantDark ? shade : background, 2))
                {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "sun at " << row.hour << " h";
        EXPECT_GT(dark, 100) << "sun at " << row.hour << " h";
    }
}

INSTANTIATE_TEST_SUITE_P(SceneGraph, GroundShadowTest, ::testing::Values(false, true));

class FaceShadowTest : public ViewShadowsTest
{
};

// The box floats 3 above the slab, so its shadow lies apart from it on the slab's top; the camera
// outside sees both.
TEST_P(FaceShadowTest, ABoxOverASlabShadesWhatTheRayCastSays)
{
    AddBox({CPoint3d(-10, -10, -0.5), CPoint3d(10, 10, 0)});
    AddBox({CPoint3d(-3, -3, 3), CPoint3d(3, 3, 5)});
    Info()->SetShadowTime(At(6, 21, 10, 0));
    Look(CPoint3d(14, -24, 22), CPoint3d(0, 0, 1), CVector3d(0, 0, 1));
    ExpectFaceShadowsMatchRayCast();
}

// The eye starts at height 6.5, inside the upper box, and moves against the sun until it is 3
// lower, at 3.5. Going back towards the sun therefore meets the box, whose underside is at 6.
// Volumes counted from such an eye need a correction, and the shadows must come out the same.
TEST_P(FaceShadowTest, TheCameraInsideAShadowVolumeSeesTheSameShadows)
{
    AddBox({CPoint3d(-10, -10, -0.5), CPoint3d(10, 10, 0)});
    AddBox({CPoint3d(-4, -4, 6), CPoint3d(4, 4, 7)});
    orlend::appearance::CShadowInfo* info = Info();
    info->SetShadowTime(At(6, 21, 12, 0));
    const CVector3d sun(info->GetSunDirection());
    // Under the box's middle, moved down along the sun: inside its shadow volume.
    const CPoint3d eye = CPoint3d(0, 0, 6.5) - sun * (3.0 / sun.z);
    Look(eye, CPoint3d(eye.x + 6, eye.y + 8, 0), CVector3d(0, 0, 1));
    // Checks the set-up with the same ray cast before anything is drawn; with the eye outside the
    // volume the case would prove nothing new.
    ASSERT_TRUE(InShadow(eye, sun));
    ExpectFaceShadowsMatchRayCast();
    // Shows that the frame really took the path for an eye inside a volume, not just that the
    // picture was right.
    EXPECT_TRUE(m_view->GetShadowMaster()->GetZpassPlusHandle().m_useZpassPlus);
}

// Both receivers are on, so only the sun's height can keep the shadows from being drawn.
TEST_P(FaceShadowTest, ASunBelowTheHorizonDrawsOneUnlitFrame)
{
    AddBox({CPoint3d(-10, -10, -0.5), CPoint3d(10, 10, 0)});
    AddBox({CPoint3d(-2, -2, 3), CPoint3d(2, 2, 5)});
    orlend::appearance::CShadowInfo* info = Info();
    info->SetDisplayOnAllFaces(true);
    info->SetDisplayOnGroundPlane(true);
    info->SetShadowTime(At(6, 21, 23, 30));
    ASSERT_LT(info->GetSunDirection().z, 0.0);
    Look(CPoint3d(14, -24, 22), CPoint3d(0, 0, 1), CVector3d(0, 0, 1));
    Frame();
    const std::vector<Pixel> pixels = ReadColour();
    const std::vector<uint8_t> stencil = ReadStencil();
    // No volume touched the stencil.
    int touched = 0;
    for (uint8_t value : stencil)
    {
        // A pixel that no volume reached reads 127; any other value counts as touched.
        touched += value != 127 ? 1 : 0;
    }
    EXPECT_EQ(touched, 0);
    // Without the sun every face shows the same ambient colour, whatever its direction:
    // the slab's top and the box's front side.
    const auto top = Project(CPoint3d(6, -6, 0));
    const auto side = Project(CPoint3d(0, -2, 4));
    // Cutting off the fraction gives the pixel that contains the point: 57.8 lies in pixel 57.
    const Pixel& a = pixels[int(top[1]) * kWidth + int(top[0])];
    const Pixel& b = pixels[int(side[1]) * kWidth + int(side[0])];
    EXPECT_TRUE(Near(a, b, 1)) << a[0] << " " << b[0];
    // Two points on the empty background would also match each other, so this makes sure the model
    // was hit.
    EXPECT_FALSE(Near(a, Pixel{250, 250, 250, 255}, 10));
}

// The sun is a direction of the model: a flat face it lights looks the same from every camera.
TEST_P(FaceShadowTest, TheSunLightsAFaceAlikeFromEveryCamera)
{
    AddBox({CPoint3d(-10, -10, -0.5), CPoint3d(10, 10, 0)});
    orlend::appearance::CShadowInfo* info = Info();
    info->SetShadowTime(At(6, 21, 10, 0));
    info->SetDisplayShadows(false);
    // Shadows are off, so the sun's direction alone decides the shade that is compared.
    info->SetUseSunForAllShading(true);
    std::vector<Pixel> seen;
    // The last eye is moved aside by 0.1: looking exactly straight down, the view direction would
    // be parallel to the up vector and leave the camera without a defined roll.
    for (const CPoint3d& eye : {CPoint3d(14, -24, 22), CPoint3d(-24, 14, 22), CPoint3d(0.1, 0, 30)})
    {
        Look(eye, CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
        Frame();
        const std::vector<Pixel> pixels = ReadColour();
        const auto centre = Project(CPoint3d(0, 0, 0));
        // The slab's middle is the target of every view, so this reads the centre of the window
        // each time.
        seen.push_back(pixels[int(centre[1]) * kWidth + int(centre[0])]);
    }
    EXPECT_TRUE(Near(seen[0], seen[1], 1)) << seen[0][0] << " " << seen[1][0];
    EXPECT_TRUE(Near(seen[0], seen[2], 1)) << seen[0][0] << " " << seen[2][0];
}

// The running numbers are process-wide: one instance only, the only one taking snapshots.
class SnapshotTest : public ViewShadowsTest
{
};

TEST_P(SnapshotTest, SnapshotsAreNumberedPicturesInTheProfileFolder)
{
    AddBox({CPoint3d(-10, -10, -0.5), CPoint3d(10, 10, 0)});
    AddBox({CPoint3d(-4, -4, 6), CPoint3d(4, 4, 7)});
    orlend::appearance::CShadowInfo* info = Info();
    info->SetDisplayOnAllFaces(true);
    info->SetShadowTime(At(6, 21, 12, 0));
    const CVector3d sun(info->GetSunDirection());
    // The eye is again inside the upper box's shadow volume, which is what makes the second kind
    // of picture appear.
    const CPoint3d eye = CPoint3d(0, 0, 6.5) - sun * (3.0 / sun.z);
    Look(eye, CPoint3d(eye.x + 6, eye.y + 8, 0), CVector3d(0, 0, 1));
    namespace fs = std::filesystem;
    const fs::path home(m_home.Home());
    for (int number = 1; number <= 2; ++number)
    {
        orlend::shadows::ShadowDebug::SetStencilSnapshot(true);
        Frame();
        // A frame uses up the request, so the flag has to be set again for each snapshot.
        EXPECT_FALSE(orlend::shadows::ShadowDebug::GetStencilSnapshot());
        const std::string n = std::to_string(number);
        EXPECT_TRUE(fs::exists(home / ("Stencil" + n + ".bmp"))) << n;
        EXPECT_TRUE(fs::exists(home / ("StencilZP+" + n + ".bmp"))) << n;
    }
    // A frame without the flag writes nothing; without z-pass-plus only the stencil picture.
    Frame();
    orlend::shadows::ShadowDebug::SetZpassPlusMode(0);
    orlend::shadows::ShadowDebug::SetStencilSnapshot(true);
    Frame();
    EXPECT_TRUE(fs::exists(home / "Stencil3.bmp"));
    // The third picture gets number 3, which also shows that the frame drawn without the flag did
    // not use up a number.
    EXPECT_FALSE(fs::exists(home / "StencilZP+3.bmp"));
    EXPECT_FALSE(fs::exists(home / "Stencil4.bmp"));
}

// Runs each face case twice, first with the scene graph off, then on.
INSTANTIATE_TEST_SUITE_P(SceneGraph, FaceShadowTest, ::testing::Values(false, true));
INSTANTIATE_TEST_SUITE_P(SceneGraphOff, SnapshotTest, ::testing::Values(false));

} // namespace

} // namespace render_shadow_tests
