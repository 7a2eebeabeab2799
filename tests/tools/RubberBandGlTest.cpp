// The zoom window's rubber band on a GL window of the test display: drawn with XOR into the
// front buffer, it changes the pixels of its outline, and drawing it again gives back every
// pixel that was there, however often its corner moved in between.

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CClientDC.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/RubberBand.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tools_tests
{
namespace
{

using namespace orlend::render;
using Pixels = std::vector<unsigned char>;

constexpr int kSide = 96;

const char* GlText(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

class RubberBandGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetStore();
        TARVIO_REQUIRE_DISPLAY(m_window.isOpen(), "needs an X display with GLX");
        m_window.raise();
        bool invalid = true;
        const int format = GLConfigUtils::GetActivePixelFormat(m_window.dc(), invalid);
        ASSERT_GT(format, 0);
        int error = -1;
        m_context = CGLWinBaseGLContext::CreateForWindow(
            std::make_unique<CClientDC>(m_window.window()), format, m_window.width(),
            m_window.height(), error);
        ASSERT_NE(m_context, nullptr) << GetGLContextErrorText(error);
        ASSERT_TRUE(m_context->MakeCurrent());
        glViewport(0, 0, kSide, kSide);
        m_view = std::make_unique<CMorrelView>();
        m_view->GetViewDefinition()->SetViewport(0, 0, kSide, kSide);
        // The view deletes the helper when another replaces it.
        m_view->SetDrawingHelper(new tarvio::graphics::DrawingHelperGL(
            m_context.get(), GlText(GL_VERSION), GlText(GL_VENDOR), GlText(GL_RENDERER),
            GlText(GL_EXTENSIONS)));
    }
    void TearDown() override
    {
        if (m_view)
        {
            m_view->SetDrawingHelper(nullptr);
        }
        m_view.reset();
        m_context.reset();
        wglMakeCurrent(nullptr, nullptr);
        GLConfigUtils::ResetPixelFormatRequest();
        GLConfigUtils::GetActivePixelFormatRequest() = {};
        ResetStore();
    }
    static void ResetStore()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }
    // Coloured stripes in the front buffer, so that a wrong erase shows as a wrong colour.
    static void PaintPattern()
    {
        glDrawBuffer(GL_FRONT);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSide, 0, kSide, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        for (int i = 0; i < kSide; i += 8)
        {
            glColor3ub(static_cast<GLubyte>(i * 2), static_cast<GLubyte>(255 - i), 90);
            glVertex2i(i, 0);
            glVertex2i(i + 4, 0);
            glVertex2i(i + 4, kSide);
            glVertex2i(i, kSide);
        }
        glEnd();
        glFinish();
        glDrawBuffer(GL_BACK);
    }
    static Pixels Front()
    {
        glFinish();
        Pixels pixels(static_cast<size_t>(kSide) * kSide * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_FRONT);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glReadBuffer(GL_BACK);
        return pixels;
    }
    // Whether any pixel of GL row `row` between the columns differs.
    static bool RowChanged(const Pixels& a, const Pixels& b, int row, int x0, int x1)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const size_t at = (static_cast<size_t>(row) * kSide + x) * 4;
            if (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2])
            {
                return true;
            }
        }
        return false;
    }
    static int Differences(const Pixels& a, const Pixels& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size(); i += 4)
        {
            count += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
        }
        return count;
    }

    tarvio::testing::ScopedTempHome m_home;
    GlTestWindow m_window{kSide, kSide};
    std::unique_ptr<CGLWinBaseGLContext> m_context;
    std::unique_ptr<CMorrelView> m_view;
};

struct BandRow
{
    const char* name;
    int x1;
    int y1;
    int x2;
    int y2;
    uint16_t dashes;
    std::vector<std::pair<int, int>> moves;
};

void PrintTo(const BandRow& row, std::ostream* out)
{
    *out << row.name;
}

class RubberBandRowTest : public RubberBandGlTest, public ::testing::WithParamInterface<BandRow>
{
};

TEST_P(RubberBandRowTest, DrawnTwiceRestoresEveryPixel)
{
    const BandRow& row = GetParam();
    const int left = std::min(row.x1, row.x2) + 2;
    const int right = std::max(row.x1, row.x2) - 2;
    // The top edge lies on the band's first row, y counted down from the window's top.
    const int top = kSide - row.y1;
    // The screen is shared with the tests that run beside this one: a window of theirs that
    // comes up over this one for a moment spoils a read, so the whole sequence is tried
    // again a few times; a band that does not erase itself fails every time.
    int emptyBand = -1;
    int shownPixels = 0;
    bool topEdgeShown = false;
    bool farPixelsKept = false;
    int leftOver = -1;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        m_window.raise();
        PaintPattern();
        const Pixels before = Front();
        RubberBand band(m_view.get(), row.x1, row.y1, row.x1, row.y1, row.dashes);
        emptyBand = Differences(before, Front());
        for (const auto& [x, y] : row.moves)
        {
            band.SetSecondCorner(x, y);
        }
        band.SetSecondCorner(row.x2, row.y2);
        const Pixels shown = Front();
        shownPixels = Differences(before, shown);
        topEdgeShown = RowChanged(before, shown, top, left, right) ||
                       RowChanged(before, shown, top - 1, left, right);
        farPixelsKept = !RowChanged(before, shown, kSide / 2, 0, 2);
        band.Redraw();
        leftOver = Differences(before, Front());
        if (emptyBand == 0 && shownPixels > 0 && topEdgeShown && farPixelsKept && leftOver == 0)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(emptyBand, 0) << "a band of no size draws nothing";
    EXPECT_GT(shownPixels, 0);
    EXPECT_TRUE(topEdgeShown);
    EXPECT_TRUE(farPixelsKept);
    EXPECT_EQ(leftOver, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

const BandRow kBandRows[] = {
    {"Solid", 10, 12, 70, 60, 0, {}},
    {"DraggedThroughSeveralCorners", 20, 20, 80, 75, 0, {{30, 30}, {5, 90}, {60, 40}}},
    {"DashedDraggedLeft", 80, 15, 20, 70, 0xF0F0, {{50, 50}}},
};

INSTANTIATE_TEST_SUITE_P(Bands, RubberBandRowTest, ::testing::ValuesIn(kBandRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RubberBandGlTest, TheDrawingStateComesBack)
{
    {
        RubberBand band(m_view.get(), 10, 10, 50, 50, 0);
        band.Redraw();
    }
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(buffer, GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

} // namespace
} // namespace tools_tests
