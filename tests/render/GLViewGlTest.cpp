// The GL view on windows of the test display (Mesa's llvmpipe under Xvfb): its set-up and
// first GL state, a first frame through its drawing helper against the same frame in raw GL
// on a second window, the rubber band against a raw-GL XOR outline, and its teardown.

#include "render/CClientDC.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "render/api/IDrawingHelper.h"
#include "tests/render/GLViewGlFixture.h"

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::utils::CColor;

std::vector<unsigned char> BackBuffer(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// What the window shows, read from the X server.
std::vector<unsigned long> Shown(const GlTestWindow& window)
{
    window.raise();
    std::vector<unsigned long> pixels;
    for (int y = 0; y < window.height(); ++y)
    {
        for (int x = 0; x < window.width(); ++x)
        {
            pixels.push_back(window.pixelAt(x, y));
        }
    }
    return pixels;
}

// The outline's pixels as a polyline through the corners draws them (end points left out).
bool OnOutline(int x, int y, int left, int top, int right, int bottom)
{
    const bool leftSide = x == left && y >= top && y < bottom;
    const bool bottomSide = y == bottom && x >= left && x < right;
    const bool rightSide = x == right && y > top && y <= bottom;
    const bool topSide = y == top && x > left && x <= right;
    return leftSide || bottomSide || rightSide || topSide;
}

// The test frame: a clear and two overlapping rectangles of two triangles each, their sides
// on pixel borders (pixels of a 64-pixel window from the bottom left), so that every pixel
// centre lies half a pixel from an edge.
constexpr double kClear[4] = {0.2, 0.3, 0.4, 1.0};
struct TestRect
{
    int x0, y0, x1, y1;
    unsigned char r, g, b;
};
constexpr TestRect kRects[2] = {{6, 8, 44, 50, 255, 128, 0}, {30, 20, 60, 36, 0, 200, 90}};

// The window pixel as a coordinate of the unit square.
double Ndc(int pixel, int side)
{
    return 2.0 * pixel / side - 1.0;
}

template <typename Vertex>
void TwoTriangles(const TestRect& rect, int width, int height, Vertex vertex)
{
    const double x0 = Ndc(rect.x0, width);
    const double x1 = Ndc(rect.x1, width);
    const double y0 = Ndc(rect.y0, height);
    const double y1 = Ndc(rect.y1, height);
    vertex(x0, y0);
    vertex(x1, y0);
    vertex(x1, y1);
    vertex(x0, y0);
    vertex(x1, y1);
    vertex(x0, y1);
}

void DrawFrameThroughHelper(IDrawingHelper& helper, int width, int height)
{
    helper.SetViewport(0, 0, width, height);
    helper.SetLightingEnabled(false);
    helper.SetDepthTestEnabled(false);
    helper.SetClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
    helper.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const TestRect& rect : kRects)
    {
        helper.SetColor(CColor(rect.r, rect.g, rect.b, 255));
        helper.Begin(GL_TRIANGLES);
        TwoTriangles(rect, width, height, [&](double x, double y) { helper.Vertex3d(x, y, 0.0); });
        helper.End();
    }
}

void DrawFrameRaw(int width, int height)
{
    glViewport(0, 0, width, height);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(static_cast<float>(kClear[0]), static_cast<float>(kClear[1]),
                 static_cast<float>(kClear[2]), static_cast<float>(kClear[3]));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const TestRect& rect : kRects)
    {
        glColor4ub(rect.r, rect.g, rect.b, 255);
        glBegin(GL_TRIANGLES);
        TwoTriangles(rect, width, height, [](double x, double y) { glVertex3d(x, y, 0.0); });
        glEnd();
    }
}

// The polyline's pixels inverted in raw GL, rectangle by rectangle in window coordinates
// (y down), over the frame in the back buffer.
void XorOutlineRaw(int width, int height, int left, int top, int right, int bottom)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor3ub(255, 255, 255);
    glRecti(left, top, left + 1, bottom);
    glRecti(left, bottom, right, bottom + 1);
    glRecti(right, top + 1, right + 1, bottom + 1);
    glRecti(left + 1, top, right + 1, top + 1);
    glDisable(GL_COLOR_LOGIC_OP);
}

TEST_F(GLViewGlTest, FirstUpdateSetsUpContextSurfaceAndHelper)
{
    SetUpView();
    EXPECT_EQ(view_.GetOpenGLError(), 0);
    EXPECT_NE(view_.GetGLContext(), nullptr);
    ASSERT_NE(view_.GetRenderSurface(), nullptr);
    EXPECT_NE(view_.GetRenderSurface()->GetRenderContext(), nullptr);
    EXPECT_NE(view_.GetDrawingHelper(), nullptr);
    EXPECT_TRUE(view_.GetGLContext()->IsCurrent());
    EXPECT_FALSE(view_.WasStoredPixelFormatInvalid());
    EXPECT_TRUE(boxes_.texts.empty());

    // The model view's first GL state, as GL reports it.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LESS);

    // A second first update keeps what is there.
    IGLContext* context = view_.GetGLContext();
    view_.OnInitialUpdate();
    EXPECT_EQ(view_.GetGLContext(), context);
}

// The window host of the fixture's window, saying whether the window can be seen as told.
class ViewabilityHost : public TestWindowHost
{
public:
    ViewabilityHost(GlTestWindow& window, bool viewable)
        : TestWindowHost(window), viewable_(viewable)
    {
    }
    bool IsWindowViewable() override { return viewable_; }

private:
    bool viewable_;
};

// The warm-up of a multisampled window swaps only while the window cannot be seen: a swap of
// a window on screen would show what its back buffer holds. The back buffer is cleared to
// red first; the window (mapped all along) shows red afterwards only when the warm-up
// swapped.
struct WarmUpSwapRow
{
    const char* name;
    bool viewable;
    bool swapped;
};

const WarmUpSwapRow kWarmUpSwaps[] = {
    {"WindowOnScreen", true, false},
    {"WindowNotMapped", false, true},
};

TEST_F(GLViewGlTest, TheDrawingWarmUpSwapsOnlyAWindowThatCannotBeSeen)
{
    for (const WarmUpSwapRow& row : kWarmUpSwaps)
    {
        SCOPED_TRACE(row.name);
        // A window takes one pixel format for good: each row sets up OpenGL on its own.
        GlTestWindow window(64, 64);
        ASSERT_TRUE(window.isOpen());
        ViewabilityHost host(window, row.viewable);
        CBaseGLView view;
        view.SetWindowHost(&host);
        view.PrepareOpenGL();
        ASSERT_TRUE(view.HasOpenGL());
        if (view.GetGLContext()->GetSampleCount() <= 1)
        {
            view.OnDestroy();
            GTEST_SKIP() << "the window's pixel format is not multisampled";
        }
        ASSERT_TRUE(view.GetGLContext()->MakeCurrent());
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        const std::vector<unsigned long> before = Shown(window);
        view.WarmUpDrawing();
        const std::vector<unsigned long> after = Shown(window);
        const size_t red = static_cast<size_t>(std::count(after.begin(), after.end(), 0xFF0000ul));
        if (row.swapped)
        {
            EXPECT_EQ(red, after.size());
        }
        else
        {
            EXPECT_EQ(after, before);
            EXPECT_NE(red, after.size());
        }
        view.OnDestroy();
        view.SetWindowHost(nullptr);
    }
}

TEST_F(GLViewGlTest, FrameAndRubberBandMatchRawGL)
{
    SetUpView();
    const int width = window_.width();
    const int height = window_.height();
    const int left = 9;
    const int top = 12;
    const int right = 41;
    const int bottom = 30;

    // The test windows of one process lie on top of each other: each is raised before it
    // draws, so what the screen shows of it is what it drew last.
    window_.raise();
    view_.MakeCurrent();
    view_.GetRenderSurface()->BeginFrame();
    DrawFrameThroughHelper(*view_.GetDrawingHelper(), width, height);
    const std::vector<unsigned char> viewFrame = BackBuffer(width, height);
    view_.Present();
    glFinish();
    const std::vector<unsigned long> viewShown = Shown(window_);
    view_.DrawXorRect(left, top, right, bottom);
    const std::vector<unsigned long> viewOnce = Shown(window_);
    view_.DrawXorRect(left, top, right, bottom);
    EXPECT_EQ(Shown(window_), viewShown) << "drawn twice, the outline is gone";

    GlTestWindow other(width, height);
    ASSERT_TRUE(other.isOpen());
    other.raise();
    bool invalid = false;
    const int format = GLConfigUtils::GetActivePixelFormat(other.dc(), invalid);
    ASSERT_GT(format, 0);
    int error = -1;
    std::unique_ptr<CGLWinBaseGLContext> raw = CGLWinBaseGLContext::CreateForWindow(
        std::make_unique<CClientDC>(other.window()), format, width, height, error);
    ASSERT_NE(raw, nullptr) << GetGLContextErrorText(error);
    DrawFrameRaw(width, height);
    const std::vector<unsigned char> rawFrame = BackBuffer(width, height);
    // The screen is shared with the tests that run beside this one: a window of theirs that
    // comes up over this one for a moment spoils a read, so the raw side is shown again a few
    // times until it reads what the view showed.
    std::vector<unsigned long> rawShown;
    std::vector<unsigned long> rawOnce;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        DrawFrameRaw(width, height);
        raw->SwapBuffers();
        glFinish();
        rawShown = Shown(other);
        DrawFrameRaw(width, height);
        XorOutlineRaw(width, height, left, top, right, bottom);
        raw->SwapBuffers();
        glFinish();
        rawOnce = Shown(other);
        if (rawShown == viewShown && rawOnce == viewOnce)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    int differ = 0;
    int orange = 0;
    int green = 0;
    for (size_t i = 0; i < rawFrame.size(); i += 4)
    {
        if (std::memcmp(&viewFrame[i], &rawFrame[i], 4) != 0 && differ++ < 12)
        {
            ADD_FAILURE() << "at " << (i / 4) % width << "," << (i / 4) / width << ": "
                          << int(viewFrame[i]) << " " << int(viewFrame[i + 1]) << " "
                          << int(viewFrame[i + 2]) << " " << int(viewFrame[i + 3]) << " raw "
                          << int(rawFrame[i]) << " " << int(rawFrame[i + 1]) << " "
                          << int(rawFrame[i + 2]) << " " << int(rawFrame[i + 3]);
        }
        orange += rawFrame[i] == 255 && rawFrame[i + 1] == 128 && rawFrame[i + 2] == 0 ? 1 : 0;
        green += rawFrame[i] == 0 && rawFrame[i + 1] == 200 && rawFrame[i + 2] == 90 ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "pixels of the first frame that differ from raw GL";
    EXPECT_EQ(orange, 38 * 42 - 14 * 16);
    EXPECT_EQ(green, 30 * 16);
    EXPECT_EQ(viewShown, rawShown) << "the frames on the screen";
    EXPECT_NE(viewShown[0], 0ul) << "the clear colour is on the screen";
    EXPECT_EQ(viewOnce, rawOnce) << "the outline against raw GL's XOR outline";

    int inverted = 0;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t i = static_cast<size_t>(y) * width + x;
            const unsigned long expected = OnOutline(x, y, left, top, right, bottom)
                                               ? viewShown[i] ^ 0xFFFFFFUL
                                               : viewShown[i];
            wrong += viewOnce[i] != expected ? 1 : 0;
            inverted += viewOnce[i] != viewShown[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(inverted, 2 * (right - left) + 2 * (bottom - top));
}

TEST_F(GLViewGlTest, DestructionTerminatesOpenGLAndRecordsAcceleration)
{
    SetUpView();
    const bool accelerated = view_.GetGLContext()->IsAccelerated();
    view_.OnDestroy();
    EXPECT_FALSE(view_.HasOpenGL());
    EXPECT_EQ(view_.GetGLContext(), nullptr);
    EXPECT_EQ(view_.GetRenderSurface(), nullptr);
    EXPECT_EQ(view_.GetDrawingHelper(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(Store().KeyExists(GLConfigUtils::kSection, u"HW_OK"), accelerated);
    if (accelerated)
    {
        EXPECT_EQ(Store().GetInt(GLConfigUtils::kSection, u"HW_OK", 0), 1);
    }
}

} // namespace

} // namespace render_tests
