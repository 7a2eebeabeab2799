// The print rendering view on a model written by the kernel's store side: a preview page
// renders once however often it is drawn, a page too large for memory shows the failure
// message, and a print to PostScript gives the page count and the page size, its picture
// centred on its sheets and matching the off-screen export of the same camera.

#include "annotations/CFontManager.h"
#include "annotations/CPointReference.h"
#include "annotations/CText.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/Preferences.h"
#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CPageList.h"
#include "scenes/CViewDefinition.h"
#include "scenes/CViewPage.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/shadows/ExportModels.h"
#include "tests/support/TestFiles.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/CViewPrintout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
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

// A letter-sized preview page of the view at the given pixels, printed anew as every zoom
// prints it.
wxImage RenderPreviewPage(CRenderPrintView& view, int width, int height)
{
    PrintPageState state;
    state.preview = true;
    state.currentPage = 1;
    state.pageWidthInches = 8.5;
    state.pageHeightInches = 11.0;
    state.drawRect = wxRect(0, 0, width, height);
    view.SetPageState(state);
    EXPECT_EQ(view.CountPages(), 1);
    view.SetNeedsRender(true);
    wxBitmap bitmap = MakeCanvas(width, height, *wxWHITE);
    {
        wxMemoryDC dc(bitmap);
        view.SetTargetDC(&dc);
        EXPECT_TRUE(view.RenderPage());
        view.SetTargetDC(nullptr);
    }
    return bitmap.ConvertToImage();
}

// The box of the pixels where `with` differs from `without` by more than 60 in a channel,
// and, when asked, the darkest channel of `with` there.
wxRect ChangedInk(const wxImage& without, const wxImage& with, int* darkest = nullptr)
{
    wxImage difference(with.GetWidth(), with.GetHeight());
    difference.SetRGB(wxRect(0, 0, with.GetWidth(), with.GetHeight()), 255, 255, 255);
    int darkestSeen = 255;
    for (int y = 0; y < with.GetHeight(); ++y)
        for (int x = 0; x < with.GetWidth(); ++x)
            if (std::abs(with.GetRed(x, y) - without.GetRed(x, y)) > 60 ||
                std::abs(with.GetGreen(x, y) - without.GetGreen(x, y)) > 60 ||
                std::abs(with.GetBlue(x, y) - without.GetBlue(x, y)) > 60)
            {
                difference.SetRGB(x, y, 0, 0, 0);
                darkestSeen = std::min({darkestSeen, int(with.GetRed(x, y)),
                                        int(with.GetGreen(x, y)), int(with.GetBlue(x, y))});
            }
    if (darkest != nullptr)
        *darkest = darkestSeen;
    return InkBox(difference);
}

// How far the ink's edges on a printed page may lie from the export's (page pixels).
constexpr double kInkTolerance = 2.5;

bool ToolsForPostScript()
{
    return HasTool("ps2pdf") && HasTool("pdfinfo") && HasTool("pdftoppm");
}

// The PostScript file as PDF and its pages rasterised at 72 DPI. Colour images stay lossless
// in the PDF: ps2pdf's default would store them as JPEG.
bool RasterisePostScript(const std::string& ps, const std::string& stem, std::string& info,
                         std::vector<wxImage>& pages)
{
    const std::string pdf = stem + ".pdf";
    const std::string convert = "ps2pdf -sPAPERSIZE=letter -dAutoFilterColorImages=false "
                                "-sColorImageFilter=FlateEncode '" +
                                ps + "' '" + pdf + "'";
    if (std::system(convert.c_str()) != 0)
        return false;
    info = RunAndRead("pdfinfo '" + pdf + "'");
    if (std::system(("pdftoppm -r 72 -png '" + pdf + "' '" + stem + "'").c_str()) != 0)
        return false;
    pages.clear();
    for (int page = 1;; ++page)
    {
        // pdftoppm numbers the files with as many digits as the last page number has.
        const std::string path = stem + "-" + std::to_string(page) + ".png";
        wxImage image;
        if (!wxFileExists(path) || !image.LoadFile(path))
            break;
        pages.push_back(image);
    }
    return !pages.empty();
}

// The mean absolute difference per channel of two pictures of one size.
void MeanError(const wxImage& a, const wxImage& b, double error[3])
{
    error[0] = error[1] = error[2] = 0.0;
    const size_t count = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (size_t i = 0; i < count * 3; ++i)
        error[i % 3] += std::abs(static_cast<int>(pa[i]) - static_cast<int>(pb[i]));
    for (int channel = 0; channel < 3; ++channel)
        error[channel] /= static_cast<double>(count);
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

    // The export of the source view's camera at the size, with the print's white background,
    // scaled to the second size as a rasteriser would.
    wxImage ExportScaled(int width, int height, int scaledWidth, int scaledHeight)
    {
        const std::string path = s_folder->File("export.png");
        wxImage image;
        if (!m_source->ExportImage(orlend::utils::orlend_ustring(path), width, height,
                                   orlend::shadows::CRenderBitmapView::kModePrint, 4, false,
                                   false) ||
            !image.LoadFile(path))
            return wxImage();
        return image.Scale(scaledWidth, scaledHeight, wxIMAGE_QUALITY_BOX_AVERAGE);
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

// The preview renders a page again at every zoom. Each render of the page at one size is the
// same picture, with its ground shadows, after any number of renders at other sizes, however
// long the renders take: a frame budget so small that every render overruns it changes
// nothing of what a page shows.
TEST_F(PrintViewTest, APageRenderedAgainAfterOtherZoomsIsTheSamePicture)
{
    orlend::appearance::CShadowInfo* shadows = m_model->GetShadowInfo();
    shadows->SetDisplayShadows(true);
    shadows->SetDisplayOnGroundPlane(true);
    const double budget = orlend::prefs::Preferences::GetMaxDrawTime();
    orlend::prefs::Preferences::SetMaxDrawTime(1e-9);
    struct Restore
    {
        double budget;
        ~Restore() { orlend::prefs::Preferences::SetMaxDrawTime(budget); }
    } restore{budget};

    CRenderPrintView view(true, m_source.get());
    ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
    // The page as the zoom makes it: 20 pixels per inch, then smaller and larger, and back;
    // every zoom starts a new preview print of the page, as the preview does.
    const auto renderAt = [&](int width, int height)
    { return RenderPreviewPage(view, width, height); };
    const wxImage first = renderAt(170, 220);
    ASSERT_FALSE(InkBox(first).IsEmpty());
    const struct
    {
        int width;
        int height;
    } kZooms[] = {{128, 165}, {85, 110}, {128, 165}, {170, 220}, {255, 330}, {340, 440}};
    for (int round = 0; round < 3; ++round)
    {
        for (const auto& zoom : kZooms)
            renderAt(zoom.width, zoom.height);
        const wxImage again = renderAt(170, 220);
        double error[3];
        MeanError(first, again, error);
        EXPECT_LT(std::max({error[0], error[1], error[2]}), 0.5)
            << "round " << round << ": mean error " << error[0] << " " << error[1] << " "
            << error[2];
    }
    EXPECT_GE(view.GetRenderCount(), 22);
}

// A text placed on the screen, sized in screen pixels, takes the same share of the page in
// the preview at any zoom and in print at any resolution: the page at twice the pixels shows
// it twice as wide.
TEST_F(PrintViewTest, AScreenTextTakesTheSameShareOfThePageAtEverySize)
{
    CRenderPrintView view(true, m_source.get());
    ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
    const auto render = [&](int width, int height)
    { return RenderPreviewPage(view, width, height); };
    const wxImage smallWithout = render(425, 550);
    const wxImage largeWithout = render(850, 1100);
    {
        const orlend::model::UndoRecordingSuspender undoOff;
        orlend::annotations::CTvFont* font =
            m_model->GetFontManager()->FindOrCreateFont(u"Sans", false, false, 24, 0, false, 0.0);
        auto* label = new orlend::annotations::CText(u"Origin corner", 0.1, 0.2);
        label->SetFont(font);
        m_model->GetRootComponent()->Add(label);
    }
    const wxRect small = ChangedInk(smallWithout, render(425, 550));
    const wxRect large = ChangedInk(largeWithout, render(850, 1100));
    ASSERT_FALSE(small.IsEmpty()) << "the text shows on the small page";
    ASSERT_FALSE(large.IsEmpty()) << "the text shows on the large page";
    EXPECT_NEAR(large.GetWidth() / 850.0, small.GetWidth() / 425.0, 0.02)
        << small.GetWidth() << " of 425 against " << large.GetWidth() << " of 850";
}

// A leader's text, sized in screen pixels, keeps its size against the model on a page that
// prints the model's extents (the defaults): the page shows the part of the view the model
// fills, magnified, and the text grows with it. Smaller, a label set at the end of its
// leader would slide behind whatever the screen shows beside it.
TEST_F(PrintViewTest, ALeaderTextKeepsItsSizeAgainstTheModelOnAPageOfTheModelExtents)
{
    using orlend::geometry::CPoint3d;
    using orlend::geometry::CVector3d;
    constexpr int kViewWidth = 400;
    constexpr int kViewHeight = 300;
    constexpr int kPageWidth = 425;
    constexpr int kPageHeight = 550;
    orlend::model::SetPrintModelExtents(true);
    // A leader up from the first box's top corner, its text over the wall behind.
    orlend::annotations::CText* label = nullptr;
    {
        const orlend::model::UndoRecordingSuspender undoOff;
        orlend::annotations::CTvFont* font =
            m_model->GetFontManager()->FindOrCreateFont(u"Sans", false, false, 16, 0, false, 0.0);
        label = new orlend::annotations::CText(
            u"", orlend::annotations::kLeaderPushpin,
            orlend::annotations::CPointReference(CPoint3d(0, 0, 3)), CVector3d(1, -1, 2.5), true);
        label->SetFont(font);
        m_model->GetRootComponent()->Add(label);
    }
    const auto renderPage = [&]
    {
        CRenderPrintView view(true, m_source.get());
        EXPECT_TRUE(view.Prepare(0, 0, kViewWidth, kViewHeight));
        return RenderPreviewPage(view, kPageWidth, kPageHeight);
    };
    // The screen's picture: the export at the view's own size, where a screen pixel is a
    // pixel of the picture.
    const wxImage screenWithout = ExportScaled(kViewWidth, kViewHeight, kViewWidth, kViewHeight);
    const wxImage pageWithout = renderPage();
    label->SetText(u"Origin");
    const wxImage screenWith = ExportScaled(kViewWidth, kViewHeight, kViewWidth, kViewHeight);
    const wxImage pageWith = renderPage();
    ASSERT_TRUE(screenWith.IsOk());
    ASSERT_TRUE(screenWithout.IsOk());
    int screenDarkest = 255;
    int pageDarkest = 255;
    const wxRect screenText = ChangedInk(screenWithout, screenWith, &screenDarkest);
    const wxRect pageText = ChangedInk(pageWithout, pageWith, &pageDarkest);
    ASSERT_FALSE(screenText.IsEmpty()) << "the text shows on the screen";
    ASSERT_FALSE(pageText.IsEmpty()) << "the text shows on the page";
    // Black text on white: its strokes reach black on the page as on the screen.
    EXPECT_LT(pageDarkest, 100);
    const wxRect screenModel = InkBox(screenWithout);
    const wxRect pageModel = InkBox(pageWithout);
    ASSERT_FALSE(screenModel.IsEmpty());
    ASSERT_FALSE(pageModel.IsEmpty());
    // The font has whole pixel sizes: a 16-pixel text grown by about 1.4 is off by at most
    // half a pixel in its height, 3 % of it.
    const double screenShare = double(screenText.GetWidth()) / screenModel.GetWidth();
    const double pageShare = double(pageText.GetWidth()) / pageModel.GetWidth();
    EXPECT_NEAR(pageShare / screenShare, 1.0, 0.05)
        << "the text is " << screenText.GetWidth() << " of the model's " << screenModel.GetWidth()
        << " on the screen, " << pageText.GetWidth() << " of " << pageModel.GetWidth()
        << " on the page";
}

// "Use model extents" with "Fit to page": the preview page shows the model as the export of
// the same camera draws it, cut to the model and a margin of 5 pixels of a view the model
// would fill, fitted to the page and centred on it.
TEST_F(PrintViewTest, AFittedPreviewOfTheModelExtentsFillsThePage)
{
    constexpr int kViewWidth = 400;
    constexpr int kViewHeight = 300;
    constexpr int kPageWidth = 170;
    constexpr int kPageHeight = 220;
    const wxImage exported = ExportScaled(kViewWidth, kViewHeight, kViewWidth, kViewHeight);
    ASSERT_TRUE(exported.IsOk());
    const wxRect ink = InkBox(exported);
    ASSERT_FALSE(ink.IsEmpty());
    // The fixture's model lies wholly inside the view, so its extents are its own.
    ASSERT_GT(ink.GetLeft(), 5);
    ASSERT_LT(ink.GetRight(), kViewWidth - 6);
    ASSERT_GT(ink.GetTop(), 5);
    ASSERT_LT(ink.GetBottom(), kViewHeight - 6);

    orlend::model::SetPrintModelExtents(true);
    CRenderPrintView view(true, m_source.get());
    ASSERT_TRUE(view.Prepare(0, 0, kViewWidth, kViewHeight));
    PrintPageState state;
    state.preview = true;
    state.currentPage = 1;
    state.drawRect = wxRect(0, 0, kPageWidth, kPageHeight);
    state.pageWidthInches = 8.5;
    state.pageHeightInches = 11.0;
    view.SetPageState(state);
    ASSERT_EQ(view.CountPages(), 1);
    wxBitmap bitmap = MakeCanvas(kPageWidth, kPageHeight, *wxWHITE);
    {
        wxMemoryDC dc(bitmap);
        ASSERT_TRUE(dc.IsOk());
        view.SetTargetDC(&dc);
        ASSERT_TRUE(view.RenderPage());
        view.SetTargetDC(nullptr);
    }
    const wxRect printed = InkBox(bitmap.ConvertToImage());
    ASSERT_FALSE(printed.IsEmpty());

    // The extents are the model's bounds and the margin each side; the page fits them.
    const double extentsWidth = ink.GetWidth() * (1.0 + 10.0 / kViewWidth);
    const double extentsHeight = ink.GetHeight() * (1.0 + 10.0 / kViewHeight);
    const double scale = std::min(kPageWidth / extentsWidth, kPageHeight / extentsHeight);
    // The page's ink against the export's scaled: a pixel for each edge's rounding, one for the
    // picture's width cut to a multiple of 4 and one for line ends sized in view pixels.
    constexpr double kTolerance = 3.0;
    EXPECT_NEAR(printed.GetWidth(), ink.GetWidth() * scale, kTolerance);
    EXPECT_NEAR(printed.GetHeight(), ink.GetHeight() * scale, kTolerance);
    EXPECT_NEAR(printed.GetLeft() + printed.GetWidth() / 2.0, kPageWidth / 2.0, kTolerance);
    EXPECT_NEAR(printed.GetTop() + printed.GetHeight() / 2.0, kPageHeight / 2.0, kTolerance);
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

// Prints scenes in preview: page k shows scene k (the export of that scene's camera), a page
// drawn twice renders once, and after every page the model's selected scene, the model's and
// the view's camera and the view's extents are as they were.
TEST_F(PrintViewTest, PrintingScenesShowsSceneKOnPageKAndPutsTheViewBack)
{
    using orlend::geometry::CPoint3d;
    using orlend::geometry::CVector3d;
    orlend::model::CPageList* scenes = m_model->GetPageList();
    const CPoint3d targets[] = {CPoint3d(0, 0, 0), CPoint3d(6, 6, 2)};
    for (const CPoint3d& target : targets)
    {
        auto* scene =
            new orlend::model::CViewPage(u"scene", u"", orlend::model::CViewPage::kStoreCamera);
        scene->SetModel(m_model);
        scene->GetCamera() =
            orlend::scenes::CCamera(target + CVector3d(-12, -20, 14), target, CVector3d(0, 0, 1));
        scene->GetCamera().SetPerspective(true);
        scene->GetCamera().SetFieldOfView(35.0);
        scenes->InsertPage(scene, scenes->GetCount());
    }
    // The scene the user had selected before printing: neither of the printed ones' first.
    scenes->SetSelectedPage(scenes->GetPage(1));

    CRenderPrintView view(true, m_source.get());
    ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
    const orlend::scenes::CCamera viewCamera = *view.GetCamera();
    const orlend::scenes::CCamera modelCamera = m_model->GetCamera();
    orlend::viewer::PrintExtents before;
    view.GetViewDefinition()->GetExtents(before.left, before.right, before.bottom, before.top);

    PrintPageState state;
    state.preview = true;
    state.printingScenes = true;
    state.drawRect = wxRect(0, 0, 170, 220);
    state.pageWidthInches = 8.5;
    state.pageHeightInches = 11.0;
    view.SetPageState(state);
    ASSERT_EQ(view.CountPages(), 1);
    ASSERT_EQ(view.GetSceneCount(), 2);

    const auto expectViewBack = [&](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(scenes->GetSelectedPage(), scenes->GetPage(1));
        EXPECT_NEAR(view.GetCamera()->GetEye().Distance(viewCamera.GetEye()), 0.0, 1e-9);
        EXPECT_NEAR(view.GetCamera()->GetTarget().Distance(viewCamera.GetTarget()), 0.0, 1e-9);
        EXPECT_NEAR(m_model->GetCamera().GetEye().Distance(modelCamera.GetEye()), 0.0, 1e-9);
        orlend::viewer::PrintExtents after;
        EXPECT_FALSE(
            view.GetViewDefinition()->GetExtents(after.left, after.right, after.bottom, after.top))
            << "explicit extents left behind";
        EXPECT_DOUBLE_EQ(after.left, before.left);
        EXPECT_DOUBLE_EQ(after.top, before.top);
    };

    for (int page = 1; page <= 2; ++page)
    {
        wxBitmap bitmap = MakeCanvas(170, 220, *wxBLACK);
        wxMemoryDC dc(bitmap);
        ASSERT_TRUE(dc.IsOk());
        view.SetTargetDC(&dc);
        state.currentPage = page;
        view.SetPageState(state);
        ASSERT_TRUE(view.RenderPage());
        expectViewBack("after the first drawing");
        ASSERT_TRUE(view.RenderPage());
        EXPECT_EQ(view.GetRenderCount(), page) << "page " << page;
        expectViewBack("after the second drawing");
        view.SetTargetDC(nullptr);
        dc.SelectObject(wxNullBitmap);

        // The page's picture is the export of its scene's camera at the picture's size.
        const wxRect picture = view.GetLastImageRect();
        ASSERT_FALSE(picture.IsEmpty());
        const orlend::scenes::CCamera sourceCamera = *m_source->GetCamera();
        auto* scene = dynamic_cast<orlend::model::CViewPage*>(scenes->GetPage(page - 1));
        ASSERT_NE(scene, nullptr);
        m_source->SetCamera(scene->GetCamera(), 0.0);
        const wxImage expected = ExportScaled(picture.GetWidth(), picture.GetHeight(),
                                              picture.GetWidth(), picture.GetHeight());
        m_source->SetCamera(sourceCamera, 0.0);
        ASSERT_TRUE(expected.IsOk());
        double error[3];
        MeanError(bitmap.ConvertToImage().GetSubImage(picture), expected, error);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LT(error[channel], 4.0) << "page " << page << " channel " << channel;
    }
}

// One sheet fitted on Letter at 100 DPI, read back at 72 DPI: the picture lies centred on
// the page and, scaled to the same size, matches the export of the same camera. 100 DPI keeps
// the lines as wide as the export's (line scale 100 / 100) and maps each printer pixel onto
// whole units of the PostScript device's 600 (at 72 its positions round to 1/25 point, and
// the rasteriser resamples the picture).
TEST_F(PrintViewTest, AFittedPrintIsCentredAndMatchesTheExport)
{
    if (!ToolsForPostScript())
        GTEST_SKIP() << "ghostscript and poppler-utils are not installed";
    constexpr int kDpi = 100;
    const std::string ps = s_folder->File("fit.ps");
    int imageWidth = 0;
    int imageHeight = 0;
    {
        CRenderPrintView view(true, m_source.get());
        ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
        CViewPrintout printout(&view, false, 1, 999, false);
        ASSERT_TRUE(orlend::viewer::PrintToPostScript(printout, ps, kDpi));
        imageWidth = view.GetImageWidth();
        imageHeight = view.GetImageHeight();
    }
    // The view is 4 : 3, so the picture takes the page's width within its margins of a
    // quarter inch: 800 pixels, a multiple of 4.
    EXPECT_EQ(imageWidth, 800);
    EXPECT_EQ(imageHeight, 600);
    std::string info;
    std::vector<wxImage> pages;
    ASSERT_TRUE(RasterisePostScript(ps, s_folder->File("fit"), info, pages));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
    ASSERT_EQ(pages.size(), 1u);
    const wxImage& page = pages[0];
    ASSERT_EQ(page.GetWidth(), 612);
    ASSERT_EQ(page.GetHeight(), 792);

    // Where the picture should lie at 72 DPI: centred on the page.
    const double scale = 72.0 / kDpi;
    const double width = imageWidth * scale;
    const double height = imageHeight * scale;
    const double left = (612.0 - width) / 2.0;
    const double top = (792.0 - height) / 2.0;
    const wxRect picture(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                         static_cast<int>(std::lround(width)),
                         static_cast<int>(std::lround(height)));
    const wxImage expected =
        ExportScaled(imageWidth, imageHeight, picture.GetWidth(), picture.GetHeight());
    ASSERT_TRUE(expected.IsOk());

    // The model's ink on the page is the export's ink moved to the centred picture. The
    // export sizes line ends in pixels of the picture and the print in pixels of the view,
    // so a line tip at the ink's edge may reach 2.5 page pixels further in the export.
    const wxRect inkExpected = InkBox(expected);
    const wxRect inkPage = InkBox(page);
    ASSERT_FALSE(inkExpected.IsEmpty());
    EXPECT_NEAR(inkPage.GetLeft(), picture.GetLeft() + inkExpected.GetLeft(), kInkTolerance);
    EXPECT_NEAR(inkPage.GetRight(), picture.GetLeft() + inkExpected.GetRight(), kInkTolerance);
    EXPECT_NEAR(inkPage.GetTop(), picture.GetTop() + inkExpected.GetTop(), kInkTolerance);
    EXPECT_NEAR(inkPage.GetBottom(), picture.GetTop() + inkExpected.GetBottom(), kInkTolerance);

    // The checker wall's squares, a few pixels each, come out of the two resamplings (the
    // rasteriser's and the export's box average) with different aliasing: mostly in green,
    // the channel where its red and yellow squares differ.
    double error[3];
    MeanError(page.GetSubImage(picture), expected, error);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_LT(error[channel], channel == 1 ? 6.0 : 4.0) << "channel " << channel;
}

// "Use model extents" with "Fit to page" (the defaults) on Letter: the model fills the page
// within its margins of a quarter inch and comes no nearer to any edge of the sheet.
TEST_F(PrintViewTest, AFittedPrintOfTheModelExtentsKeepsItsMargins)
{
    if (!ToolsForPostScript())
        GTEST_SKIP() << "ghostscript and poppler-utils are not installed";
    orlend::model::SetPrintModelExtents(true);
    const std::string ps = s_folder->File("margins.ps");
    {
        CRenderPrintView view(true, m_source.get());
        ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
        CViewPrintout printout(&view, false, 1, 999, false);
        ASSERT_TRUE(orlend::viewer::PrintToPostScript(printout, ps, 100));
    }
    std::string info;
    std::vector<wxImage> pages;
    ASSERT_TRUE(RasterisePostScript(ps, s_folder->File("margins"), info, pages));
    ASSERT_EQ(pages.size(), 1u);
    const wxRect ink = InkBox(pages[0]);
    ASSERT_FALSE(ink.IsEmpty());
    // 18 points each side at 72 DPI; the extents' own margin keeps the ink a little further.
    constexpr int kMargin = 18;
    EXPECT_GE(ink.GetLeft(), kMargin);
    EXPECT_GE(ink.GetTop(), kMargin);
    EXPECT_LE(ink.GetRight(), 612 - 1 - kMargin);
    EXPECT_LE(ink.GetBottom(), 792 - 1 - kMargin);
    // Fitted: it spans the width or the height between the margins.
    EXPECT_GT(
        std::max(ink.GetWidth() / (612.0 - 2 * kMargin), ink.GetHeight() / (792.0 - 2 * kMargin)),
        0.95)
        << ink.GetWidth() << " x " << ink.GetHeight();
}

// A print at 1.5 page widths takes two sheets across, centred on the pair: the two pages
// side by side show the export of the camera at the printed size.
TEST_F(PrintViewTest, ATiledPrintIsCentredOnItsSheets)
{
    if (!ToolsForPostScript())
        GTEST_SKIP() << "ghostscript and poppler-utils are not installed";
    constexpr int kDpi = 100;
    constexpr double kPrintedWidth = 12.75;
    const std::string ps = s_folder->File("tiled.ps");
    double printedHeight = 0.0;
    {
        CRenderPrintView view(true, m_source.get());
        ASSERT_TRUE(view.Prepare(0, 0, 400, 300));
        double extentsWidth = 0.0;
        double extentsHeight = 0.0;
        view.GetExtentsSize(extentsWidth, extentsHeight);
        ASSERT_GT(extentsWidth, 0.0);
        orlend::model::SetPrintFitToPage(false);
        orlend::model::SetPrintScaleAdjustment(1.0);
        orlend::model::SetPrintSizeInPrint(1.0f);
        orlend::model::SetPrintSizeInModel(static_cast<float>(extentsWidth / kPrintedWidth));
        printedHeight = extentsHeight * view.GetPrintScale();
        CViewPrintout printout(&view, false, 1, 999, false);
        ASSERT_TRUE(orlend::viewer::PrintToPostScript(printout, ps, kDpi));
        EXPECT_EQ(view.GetSheetGrid().across, 2);
        EXPECT_EQ(view.GetSheetGrid().down, 1);
    }
    std::string info;
    std::vector<wxImage> pages;
    ASSERT_TRUE(RasterisePostScript(ps, s_folder->File("tiled"), info, pages));
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    ASSERT_EQ(pages.size(), 2u);
    // The sheets' printable parts side by side: each page keeps a margin of a quarter inch
    // (18 points) all round.
    constexpr int kMargin = 18;
    constexpr int kPrintable = 612 - 2 * kMargin;
    wxImage joined(2 * kPrintable, 792);
    joined.Paste(pages[0].GetSubImage(wxRect(kMargin, 0, kPrintable, 792)), 0, 0);
    joined.Paste(pages[1].GetSubImage(wxRect(kMargin, 0, kPrintable, 792)), kPrintable, 0);
    for (const wxImage& sheet : pages)
    {
        const wxRect ink = InkBox(sheet);
        EXPECT_GE(ink.GetLeft(), kMargin - 1);
        EXPECT_LE(ink.GetRight(), 612 - kMargin);
    }

    const double width = kPrintedWidth * 72.0;
    const double height = printedHeight * 72.0;
    const wxRect picture(static_cast<int>(std::lround((2.0 * kPrintable - width) / 2.0)),
                         static_cast<int>(std::lround((792.0 - height) / 2.0)),
                         static_cast<int>(std::lround(width)),
                         static_cast<int>(std::lround(height)));
    const wxImage expected =
        ExportScaled(static_cast<int>(kPrintedWidth * kDpi), static_cast<int>(printedHeight * kDpi),
                     picture.GetWidth(), picture.GetHeight());
    ASSERT_TRUE(expected.IsOk());
    const wxRect inkExpected = InkBox(expected);
    const wxRect inkPage = InkBox(joined);
    ASSERT_FALSE(inkExpected.IsEmpty());
    // As above; and each sheet's picture is cut to a multiple of 4 printer pixels, so the
    // right-hand sheet's ink may lie up to 3 printer pixels (2.2 page pixels) more to the left.
    EXPECT_NEAR(inkPage.GetLeft(), picture.GetLeft() + inkExpected.GetLeft(), kInkTolerance);
    EXPECT_NEAR(inkPage.GetRight(), picture.GetLeft() + inkExpected.GetRight(),
                kInkTolerance + 2.2);
    EXPECT_NEAR(inkPage.GetTop(), picture.GetTop() + inkExpected.GetTop(), kInkTolerance);
    EXPECT_NEAR(inkPage.GetBottom(), picture.GetTop() + inkExpected.GetBottom(), kInkTolerance);

    double error[3];
    MeanError(joined.GetSubImage(picture), expected, error);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_LT(error[channel], 4.0) << "channel " << channel;
}

} // namespace

} // namespace viewertest
