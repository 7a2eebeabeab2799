// The depth probe on both off-screen contexts (no display): faces drawn with raw GL in the
// test, their depth read back independently with glReadPixels, and the probe's blocks,
// its growing from an empty corner and its rectangle read.

#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/offscreen/OffScreenGLContext.h"
#include "shadows/picking/DepthBufferProbe.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <memory>

namespace shadowstest
{
namespace
{

using orlend::shadows::DepthBufferProbe;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Run on the framebuffer-object context (true) and on the pbuffer context (false).
class DepthProbeTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_context.reset(static_cast<orlend::shadows::CGLContext*>(
            orlend::shadows::CreateOffScreenGLContext(GetParam(), kWidth, kHeight, 24, 8, 8, 24)));
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(m_context->MakeCurrent());
        m_view = std::make_unique<orlend::render::CMorrelView>();
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        m_view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(m_context.get()));
        ASSERT_NE(m_view->GetDrawingHelper(), nullptr);
        glViewport(0, 0, kWidth, kHeight);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        if (m_view != nullptr)
        {
            m_view->SetDrawingHelper(nullptr); // deletes it
            m_view.reset();
        }
        m_context.reset();
    }

    // A quad over GL pixels [x0, x1) x [y0, y1) at eye depth z, tilted by slope per pixel
    // in x when asked.
    static void Quad(double x0, double y0, double x1, double y1, double z, double slope = 0.0)
    {
        glBegin(GL_QUADS);
        glVertex3d(x0, y0, z);
        glVertex3d(x1, y0, z + slope * (x1 - x0));
        glVertex3d(x1, y1, z + slope * (x1 - x0));
        glVertex3d(x0, y1, z);
        glEnd();
        glFinish();
    }
    static float DepthAt(int x, int y)
    {
        float depth = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    std::unique_ptr<orlend::shadows::CGLContext> m_context;
    std::unique_ptr<orlend::render::CMorrelView> m_view;
};

TEST_P(DepthProbeTest, AroundAFaceTheProbeFindsItsDepth)
{
    Quad(20, 10, 180, 140, -0.3);
    const float expected = DepthAt(100, 75);
    ASSERT_LT(expected, 0.99);
    DepthBufferProbe probe;
    probe.Attach(m_view.get());
    EXPECT_EQ(probe.glX1, kWidth);
    EXPECT_EQ(probe.glY1, kHeight);
    probe.ProbeAround(100, 75);
    EXPECT_EQ(probe.count, 100 * 100);
    EXPECT_NEAR(probe.AverageDepth(), expected, 1e-6);
    EXPECT_NEAR(probe.minimum, expected, 1e-6);
    EXPECT_NEAR(probe.maximum, expected, 1e-6);
}

TEST_P(DepthProbeTest, TheMinimumIsTheNearestPixelOfASlantedFace)
{
    // Nearer towards the right: the nearest pixel of the block is its rightmost column.
    Quad(0, 0, kWidth, kHeight, -0.5, 0.004);
    DepthBufferProbe probe;
    probe.Attach(m_view.get());
    probe.ProbeAround(100, 75);
    EXPECT_EQ(probe.minimumX, 149);
    EXPECT_NEAR(probe.minimum, DepthAt(149, 50), 1e-6);
    EXPECT_NEAR(probe.maximum, DepthAt(50, 50), 1e-6);
}

TEST_P(DepthProbeTest, AProbeFromAnEmptyCornerGrowsUntilItReachesTheFace)
{
    Quad(150, 110, 190, 140, -0.3);
    const float expected = DepthAt(170, 125);
    DepthBufferProbe probe;
    probe.Attach(m_view.get());
    // The screen's lower-left corner (screen y grows downwards).
    probe.ProbeAround(0, kHeight - 1);
    ASSERT_GT(probe.count, 0);
    EXPECT_NEAR(probe.minimum, expected, 1e-6);
    EXPECT_GE(probe.minimumX, 150);
    EXPECT_LT(probe.minimumX, 190);
    EXPECT_GE(probe.minimumY, 110);
    EXPECT_LT(probe.minimumY, 140);
}

TEST_P(DepthProbeTest, AnEmptyViewCoversTheViewportAndAnswersTheMiddleDepth)
{
    DepthBufferProbe probe;
    probe.Attach(m_view.get());
    probe.ProbeAround(10, 10);
    EXPECT_EQ(probe.count, 0);
    EXPECT_DOUBLE_EQ(probe.AverageDepth(), 0.5);
    EXPECT_DOUBLE_EQ(probe.minimum, 1.0);
}

TEST_P(DepthProbeTest, BetweenTwoPointsOnlyTheirBlockIsRead)
{
    Quad(150, 110, 190, 140, -0.3);
    DepthBufferProbe probe;
    probe.Attach(m_view.get());
    const struct
    {
        const char* name;
        int x1, y1, x2, y2;
        int count;
    } rows[] = {
        {"inside the face", 160, 20, 169, 29, 100},
        {"the corners swapped", 169, 29, 160, 20, 100},
        {"half over the face", 140, 20, 159, 29, 100},
        {"beside the face", 10, 10, 50, 50, 0},
        {"past the viewport", 185, -20, 260, 20, 5 * 10},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        probe.ProbeBetween(row.x1, row.y1, row.x2, row.y2);
        EXPECT_EQ(probe.count, row.count);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, DepthProbeTest, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Framebuffer" : "Pbuffer"; });

} // namespace
} // namespace shadowstest
