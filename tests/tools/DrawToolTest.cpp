// The current tool drawn during a frame: with back edges drawn over faces it is drawn in
// three passes with the back-edge state between them, otherwise once in pass 0; the
// rendering options come back as they were.

#include "appearance/CRenderingOptions.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/ScopedTempHome.h"
#include "tools/CToolManager.h"
#include "tools/ToolView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools_tests
{
namespace
{

using orlend::render::IMorrelView;
using tarvio::testing::RecordingDrawingHelper;

// Checks the order in which a tool manager sets passes, changes drawing state and calls its tool.
// PassView keeps the pass last set, and PassTool, called back from DrawTool, writes that pass and
// the current options into a log owned by the test. The helper's calls are drained into the same
// log, so one list shows draws and state changes in sequence.
class PassView : public orlend::render::CMorrelView, public orlend::render::IToolView
{
public:
    void SetToolDrawingPass(int pass) override
    {
        m_pass = pass;
        passes.push_back(pass);
    }
    void RefreshFrontBuffer() override {}
    bool IsDrawingSlow() override { return false; }
    void ComputeClippingRange() override {}
    void DrawModelOverlay() override {}

    // Starts at a value no expected pass uses, so the final check for 0 proves that DrawTool set
    // it.
    int m_pass = -1;
    std::vector<int> passes;
};

// Records, per draw, the pass and the helper calls made since the previous draw.
class PassTool : public orlend::render::CTool
{
public:
    explicit PassTool(std::vector<std::string>* log) : m_log(log) {}
    void Draw(IMorrelView* view) override
    {
        auto* passView = dynamic_cast<PassView*>(view);
        // The cast relies on SetUp having installed a RecordingDrawingHelper in the view.
        auto* helper = static_cast<RecordingDrawingHelper*>(view->GetDrawingHelper());
        // Drained before this draw's own line is added, so state set between two passes lands
        // between their Draw lines.
        for (const std::string& call : helper->Take())
        {
            m_log->push_back(call);
        }
        m_log->push_back("Draw(pass " + std::to_string(passView->m_pass) + ", edges " +
                         std::to_string(view->GetRenderingOptions()->GetEdgeDisplayMode()) +
                         ", render " +
                         std::to_string(view->GetRenderingOptions()->GetRenderMode()) + ")");
    }
    bool ModifiesModel() override { return false; }

private:
    // The vector is a local of the test body and TearDown frees the tool after it is gone, so only
    // Draw may write through this pointer.
    std::vector<std::string>* m_log;
};

struct DrawCase
{
    const char* name;
    bool backEdges;
    std::vector<std::string> expected;
};

void PrintTo(const DrawCase& row, std::ostream* out)
{
    *out << row.name;
}

class DrawToolTest : public ::testing::TestWithParam<DrawCase>
{
protected:
    void SetUp() override
    {
        m_model = new orlend::model::CTarvioModel();
        m_view.SetModel(m_model);
        m_helper = new RecordingDrawingHelper();
        m_view.SetDrawingHelper(m_helper);
    }
    void TearDown() override
    {
        // Popping only moves the tool to the manager's deleted list; the next call destroys it,
        // while model and view still exist.
        m_tools.PopAllTools(false, nullptr);
        m_tools.FreeDeletedTools();
        m_view.SetModel(nullptr);
        m_view.SetDrawingHelper(nullptr); // the view leaves its helper to the test
        m_model->Release();
    }

    tarvio::testing::ScopedTempHome m_home;
    orlend::model::CTarvioModel* m_model = nullptr;
    PassView m_view;
    RecordingDrawingHelper* m_helper = nullptr;
    orlend::render::CToolManager m_tools;
};

TEST_P(DrawToolTest, Passes)
{
    orlend::appearance::CRenderingOptions* options = m_view.GetRenderingOptions();
    ASSERT_NE(options, nullptr);
    options->SetRenderMode(2);
    options->SetEdgeDisplayMode(1);
    options->SetDrawBackEdges(GetParam().backEdges);
    // Must hold for both rows, so that the back-edge flag alone decides between three passes and
    // one.
    ASSERT_TRUE(options->DrawsEdgesWithFaces());

    std::vector<std::string> log;
    m_tools.PushTool(new PassTool(&log), 10501, true);
    m_helper->ClearCalls();
    m_tools.DrawTool(&m_view);
    for (const std::string& call : m_helper->Take())
    {
        log.push_back(call);
    }
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_EQ(m_view.m_pass, 0);
    EXPECT_EQ(options->GetRenderMode(), 2);
    EXPECT_EQ(options->GetEdgeDisplayMode(), 1);
}

// With back edges, pass 1 runs with edge mode 0 and render mode 2, passes 2 and 4 with edge mode 1
// and render mode 0. Stipple, blending, depth and lighting are switched back before pass 4; line
// width and blend function get no second call.
const DrawCase kDrawCases[] = {
    {"BackEdgesGiveThreePasses",
     true,
     {"Draw(pass 1, edges 0, render 2)", "SetLightingEnabled(off)", "SetDepthTestEnabled(off)",
      "SetDepthMask(off)", "SetLineWidth(1)", "SetLineStipple(0x0F0F)", "SetBlendEnabled(on)",
      "SetBlendFunc(770, 771)", "Draw(pass 2, edges 1, render 0)", "SetLineStipple(0x0000)",
      "SetBlendEnabled(off)", "SetDepthMask(on)", "SetDepthTestEnabled(on)",
      "SetLightingEnabled(on)", "Draw(pass 4, edges 1, render 0)"}},
    {"OtherwiseOnePassZero", false, {"Draw(pass 0, edges 1, render 2)"}},
};

INSTANTIATE_TEST_SUITE_P(Options, DrawToolTest, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& row)
                         { return row.param.name; });

// The empty list shows that without a tool DrawTool does not even set a pass.
TEST(DrawToolSuppressionTest, NothingIsDrawnWithoutATool)
{
    tarvio::testing::ScopedTempHome home;
    PassView view;
    orlend::render::CToolManager tools;
    tools.DrawTool(&view);
    EXPECT_TRUE(view.passes.empty());
}

} // namespace
} // namespace tools_tests
