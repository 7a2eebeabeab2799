/*
 * Checks which bars the view draws around the camera's frame, without needing a GL context. A
 * recording helper notes the drawing calls as text, and the tests pick out the vertices and
 * compare them with the expected corners. The cases cover bars above and below, bars at the sides,
 * and the situations in which nothing may be drawn.
 */
#include "appearance/CBackgroundImage.h"
#include "render/api/IDrawingHelper.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_view_tests
{

namespace
{

using tarvio::testing::RecordingDrawingHelper;

// The vertices are the recorded calls in drawing order, four to a bar. An empty list means that no
// bar may appear.
struct BarRow
{
    const char* label;
    double ratio;
    int width;
    int height;
    std::vector<std::string> vertices;
};

class CameraFrameTest : public ViewFixture, public ::testing::WithParamInterface<BarRow>
{
protected:
    // Searching backwards from position 0 matches only at the start of the call, so this is a
    // prefix test.
    std::vector<std::string> Vertices(const RecordingDrawingHelper& helper)
    {
        std::vector<std::string> vertices;
        for (const std::string& call : helper.Calls())
        {
            if (call.rfind("Vertex", 0) == 0)
            {
                vertices.push_back(call);
            }
        }
        return vertices;
    }
    // The camera is fetched as a copy, so the ratio counts only once SetCamera has handed it back.
    void Frame(double ratio, int width, int height)
    {
        m_view->GetViewDefinition()->SetViewportSize(width, height);
        orlend::scenes::CCamera camera = m_view->GetViewDefinition()->GetCamera();
        camera.SetAspectRatio(ratio);
        m_view->SetCamera(camera, 0.0);
    }
};

} // namespace

TEST_P(CameraFrameTest, BarsMaskTheViewportOutsideTheFrame)
{
    const BarRow row = GetParam();
    auto* helper = new RecordingDrawingHelper();
    m_view->SetDrawingHelper(helper);
    Frame(row.ratio, row.width, row.height);
    helper->MarkBalanced();
    m_view->DrawCameraFrame();
    EXPECT_EQ(Vertices(*helper), row.vertices) << row.label;
    EXPECT_EQ(helper->BalanceReport(), "") << row.label;
    if (!row.vertices.empty())
    {
        // Mode 7 is GL_QUADS, and 770 and 771 are source alpha and one minus source alpha. Rows
        // without bars skip this, as they need not begin a shape at all.
        EXPECT_TRUE(helper->Called("Begin(7)"));
        EXPECT_TRUE(helper->Called("SetBlendFunc(770, 771)"));
    }
}

// For ratio 0.5 the frame is 400 * 0.5 = 200 wide, so the side bars run from 0 to 100 and from 300
// to 400. A viewport with zero width or height must give no bars despite its fixed ratio.
INSTANTIATE_TEST_SUITE_P(
    Rows, CameraFrameTest,
    ::testing::Values(
        BarRow{"ratio 2 on 400 x 400: bands 100 high",
               2.0,
               400,
               400,
               {"Vertex(0, 0, -0.1)", "Vertex(400, 0, -0.1)", "Vertex(400, 100, -0.1)",
                "Vertex(0, 100, -0.1)", "Vertex(0, 300, -0.1)", "Vertex(400, 300, -0.1)",
                "Vertex(400, 400, -0.1)", "Vertex(0, 400, -0.1)"}},
        BarRow{"ratio 0.5 on 400 x 400: bands 100 wide",
               0.5,
               400,
               400,
               {"Vertex(0, 0, -0.1)", "Vertex(100, 0, -0.1)", "Vertex(100, 400, -0.1)",
                "Vertex(0, 400, -0.1)", "Vertex(300, 0, -0.1)", "Vertex(400, 0, -0.1)",
                "Vertex(400, 400, -0.1)", "Vertex(300, 400, -0.1)"}},
        BarRow{"the viewport's own shape", 1.0, 400, 400, {}},
        BarRow{"no fixed ratio", 0.0, 400, 400, {}}, BarRow{"zero width", 2.0, 0, 400, {}},
        BarRow{"zero height", 2.0, 400, 0, {}}));

// Uses the ratio and size that give two bars in the table, so their absence is due to the
// background image.
TEST_F(CameraFrameTest, AMatchedPhotoDrawsNoBars)
{
    auto* helper = new RecordingDrawingHelper();
    m_view->SetDrawingHelper(helper);
    Frame(2.0, 400, 400);
    m_model->SetBackgroundImage(new orlend::model::CBackgroundImage());
    m_view->DrawCameraFrame();
    EXPECT_TRUE(Vertices(*helper).empty());
    m_model->SetBackgroundImage(nullptr);
}

} // namespace render_view_tests
