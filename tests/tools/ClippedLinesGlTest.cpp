// The clipped segments and rays on Mesa's software renderer (an off-screen context, no
// display): GL itself draws each line with depth clamping on, which keeps what lies beyond
// the near and far planes, and the view's clipped drawing (depth clamping off) must light
// the same pixels within one pixel.

#include "geometry/CLine3d.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/offscreen/OffScreenGLContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tools_tests
{
namespace
{

using orlend::geometry::CLine3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CUnitVector3d;

constexpr int kSize = 128;

// Column-major: a 90 degree square frustum from 1 to 100, the eye 10 units in front of the
// model looking down -z.
constexpr double kPerspective[16] = {
    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0 / 99.0, -1, 0, 0, -200.0 / 99.0, 0};
constexpr double kEyeAtTen[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};

struct GlLineCase
{
    const char* name;
    CPoint3d a;
    CPoint3d b; // the second end, or the ray's direction
    bool ray;
};

void PrintTo(const GlLineCase& row, std::ostream* out)
{
    *out << row.name;
}

using Mask = std::vector<bool>;

class ClippedLinesGlTest : public ::testing::TestWithParam<GlLineCase>
{
protected:
    void SetUp() override
    {
        m_context.reset(static_cast<orlend::shadows::CGLContext*>(
            orlend::shadows::CreateOffScreenGLContext(true, kSize, kSize, 24, 8, 8, 24)));
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(m_context->MakeCurrent());
        m_view = std::make_unique<orlend::render::CMorrelView>();
        m_view->SetViewportSize(0, 0, kSize, kSize);
        m_view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(m_context.get()));
        ASSERT_NE(m_view->GetDrawingHelper(), nullptr);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_LINE_SMOOTH);
        glLineWidth(1.0F);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(kPerspective);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(kEyeAtTen);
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

    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static Mask ReadMask()
    {
        glFinish();
        std::vector<unsigned char> pixels(static_cast<size_t>(kSize * kSize * 4));
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Mask mask(static_cast<size_t>(kSize * kSize));
        for (size_t i = 0; i < mask.size(); ++i)
        {
            mask[i] = pixels[i * 4] > 127;
        }
        return mask;
    }
    // The lit pixels of one mask with no lit pixel of the other within one pixel.
    static std::string Unmatched(const Mask& from, const Mask& in)
    {
        std::ostringstream out;
        int count = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (!from[static_cast<size_t>(y * kSize + x)])
                {
                    continue;
                }
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                {
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                    {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < kSize && ny < kSize &&
                               in[static_cast<size_t>(ny * kSize + nx)];
                    }
                }
                if (!near && count++ < 5)
                {
                    out << "(" << x << ", " << y << ") ";
                }
            }
        }
        return out.str();
    }
    static int LitCount(const Mask& mask)
    {
        int count = 0;
        for (bool lit : mask)
        {
            count += lit ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<orlend::shadows::CGLContext> m_context;
    std::unique_ptr<orlend::render::CMorrelView> m_view;
};

TEST_P(ClippedLinesGlTest, LightsWhatDepthClampingLights)
{
    const GlLineCase& row = GetParam();

    // GL's own line, its depth clamped instead of clipped; a ray ends at its point at
    // infinity.
    Clear();
    glEnable(GL_DEPTH_CLAMP);
    glColor3d(1, 1, 1);
    glBegin(GL_LINES);
    glVertex4d(row.a.x, row.a.y, row.a.z, 1.0);
    glVertex4d(row.b.x, row.b.y, row.b.z, row.ray ? 0.0 : 1.0);
    glEnd();
    glDisable(GL_DEPTH_CLAMP);
    const Mask reference = ReadMask();
    ASSERT_GT(LitCount(reference), 10) << "the case draws something";

    Clear();
    const orlend::utils::CColor white(255, 255, 255, 255);
    if (row.ray)
    {
        m_view->DrawRay(CLine3d(row.a, CUnitVector3d(row.b.x, row.b.y, row.b.z)), 0, false, white,
                        1.0);
    }
    else
    {
        m_view->SetColor(white);
        m_view->DrawEdgeWithEnds(row.a, row.b, false, false);
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Mask drawn = ReadMask();

    EXPECT_EQ(Unmatched(reference, drawn), "") << "lit by GL only";
    EXPECT_EQ(Unmatched(drawn, reference), "") << "lit by the view only";

    // The matrices are as they were (GL keeps them in single precision).
    double modelView[16];
    double projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(modelView[i]), static_cast<float>(kEyeAtTen[i])) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(projection[i]), static_cast<float>(kPerspective[i]))
            << i;
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

const GlLineCase kGlLineCases[] = {
    {"InsideTheDepthRange", {-3, -2, 0}, {4, 3, -20}, false},
    {"BehindTheFarPlane", {-30, -10, -190}, {40, 20, -250}, false},
    {"FromNearTheEyeToBeyondTheFarPlane", {0.2, 0.1, 9.5}, {30, -40, -300}, false},
    {"AcrossTheSides", {-100, -3, -10}, {100, 5, -10}, false},
    {"RayToTheHorizon", {3, -2, 0}, {0.3, 0, -1}, true},
    {"RayAcrossTheView", {-2, 1, 0}, {1, -0.2, -0.5}, true},
};

INSTANTIATE_TEST_SUITE_P(Lines, ClippedLinesGlTest, ::testing::ValuesIn(kGlLineCases),
                         [](const ::testing::TestParamInfo<GlLineCase>& row)
                         { return row.param.name; });

} // namespace
} // namespace tools_tests
