// The print rendering view on a model written by the kernel's store side: a preview page
// renders once however often it is drawn, a page too large for memory shows the failure
// message, and a print to PostScript gives the page count and the page size.

#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/api/IDrawingHelper.h"
#include "tests/shadows/ExportModels.h"
#include "tests/support/TestFiles.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/CViewPrintout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace viewertest
{

namespace
{

using orlend::viewer::CRenderPrintView;
using orlend::viewer::CViewPrintout;
using orlend::viewer::PrintPageState;

bool HasTool(const char* tool)
{
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string RunAndRead(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

// The bounding box of the pixels that are not white.
wxRect InkBox(const wxImage& image)
{
    int left = image.GetWidth();
    int right = -1;
    int top = image.GetHeight();
    int bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.GetRed(x, y) < 250 || image.GetGreen(x, y) < 250 || image.GetBlue(x, y) < 250)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return wxRect();
    return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

class PrintViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new tarvio::testing::TempFolder;
        s_path = s_folder->File("scene.tvo");
        s_written = exporttest::WriteSceneModel(s_path);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        ASSERT_TRUE(s_written);
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        ASSERT_TRUE(m_model->LoadFromFile(orlend::utils::orlend_ustring(s_path)));
        m_source = std::make_unique<orlend::render::CMorrelView>();
        m_source->SetModel(m_model);
        m_source->SetViewportSize(0, 0, 400, 300);
        m_source->SetCamera(m_model->GetCamera(), 0.0);
        m_options = std::make_unique<orlend::model::CPrintOptions>();
        m_options->Activate();
        orlend::model::SetPrintFitToPage(true);
        orlend::model::SetPrintModelExtents(false);
        orlend::model::SetPrintQuality(1);
    }
    void TearDown() override
    {
        m_options.reset();
        m_source.reset();
        orlend::model::SetCurrentModel(nullptr);
        if (m_model != nullptr)
            m_model->Release();
        m_model = nullptr;
        orlend::render::StopEngine();
    }

    static tarvio::testing::TempFolder* s_folder;
    static std::string s_path;
    static bool s_written;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_source;
    std::unique_ptr<orlend::model::CPrintOptions> m_options;
};

tarvio::testing::TempFolder* PrintViewTest::s_folder = nullptr;
std::string PrintViewTest::s_path;
bool PrintViewTest::s_written = false;

TEST_F(PrintViewTest, APreviewPageDrawnTwiceRendersOnce)
{
    CRenderPrintView view(true, m_source.get());
    ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
    PrintPageState state;
    state.preview = true;
    state.currentPage = 1;
    state.drawRect = wxRect(0, 0, 170, 220);
    state.pageWidthInches = 8.5;
    state.pageHeightInches = 11.0;
    view.SetPageState(state);
    ASSERT_EQ(view.CountPages(), 1);

    wxBitmap bitmap = MakeCanvas(170, 220, *wxBLACK);
    wxMemoryDC dc(bitmap);
    ASSERT_TRUE(dc.IsOk());
    view.SetTargetDC(&dc);
    ASSERT_TRUE(view.RenderPage());
    EXPECT_TRUE(dc.IsOk()) << "after one page";
    ASSERT_TRUE(view.RenderPage());
    EXPECT_EQ(view.GetRenderCount(), 1);
    EXPECT_EQ(view.GetImageWidth() % 4, 0);
    // 20 pixels per inch: the fitted picture is 170 pixels wide, centred top to bottom.
    EXPECT_EQ(view.GetImageWidth(), 168);
    dc.SelectObject(wxNullBitmap);
    const wxImage page = bitmap.ConvertToImage();
    const wxRect picture = view.GetLastImageRect();
    EXPECT_EQ(picture.GetLeft(), 0);
    EXPECT_NEAR(picture.GetTop(), 220 - picture.GetBottom() - 1, 1);
    // Outside the picture the page keeps what was there; inside it is drawn on white.
    EXPECT_EQ(page.GetRed(169, 1), 0);
    EXPECT_GT(page.GetRed(picture.GetLeft() + 2, picture.GetTop() + 2), 0);

    state.currentPage = 2;
    view.SetPageState(state);
    ASSERT_TRUE(view.RenderPage());
    EXPECT_EQ(view.GetRenderCount(), 2);
}

TEST_F(PrintViewTest, APreviewPageTooLargeForMemoryShowsTheFailure)
{
    CRenderPrintView view(true, m_source.get());
    ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
    // A preview page of 200000 x 200000 pixels: far beyond a gibibyte.
    PrintPageState state;
    state.preview = true;
    state.currentPage = 1;
    state.drawRect = wxRect(0, 0, 200000, 200000);
    state.pageWidthInches = 8.5;
    state.pageHeightInches = 11.0;
    view.SetPageState(state);
    ASSERT_EQ(view.CountPages(), 1);
    EXPECT_TRUE(view.RenderPage()); // preview goes on
    EXPECT_EQ(view.GetRenderCount(), 0);
    EXPECT_EQ(view.GetLastMessage(), "Unable to preview this view.");
}

TEST_F(PrintViewTest, APostScriptPrintHasItsPagesAndPageSize)
{
    if (!HasTool("ps2pdf") || !HasTool("pdfinfo") || !HasTool("pdftoppm"))
        GTEST_SKIP() << "ghostscript and poppler-utils are not installed";
    const std::string ps = s_folder->File("print.ps");
    const std::string pdf = s_folder->File("print.pdf");
    const std::string png = s_folder->File("page");
    {
        CRenderPrintView view(true, m_source.get());
        ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
        CViewPrintout printout(&view, false, 1, 999, false);
        ASSERT_TRUE(orlend::viewer::PrintToPostScript(printout, ps, 72));
        EXPECT_TRUE(printout.Succeeded());
    }
    ASSERT_EQ(std::system(("ps2pdf -sPAPERSIZE=letter '" + ps + "' '" + pdf + "'").c_str()), 0);
    const std::string info = RunAndRead("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").c_str()),
              0);
    wxImage page;
    ASSERT_TRUE(page.LoadFile(png + ".png"));
    ASSERT_EQ(page.GetWidth(), 612);
    ASSERT_EQ(page.GetHeight(), 792);
    // Something was printed.
    EXPECT_FALSE(InkBox(page).IsEmpty());
}

} // namespace

} // namespace viewertest
