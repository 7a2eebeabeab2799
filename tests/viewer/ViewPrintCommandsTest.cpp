// The view's print commands in the running viewer on a model written by the kernel's store
// side, through a print runner that answers the print options dialog and prints to a
// PostScript file: which command shows which dialog and prints or previews, a cancelled
// dialog puts the print options back, a scene print has a page per scene; the preview shows
// page 1 under Xvfb, and its control bar shows its captions in the program's language.

#include "dialogs/ResourceLoader.h"
#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/shadows/ExportModels.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CommandIds.h"
#include "viewer/CDockingTray.h"
#include "viewer/CDockingTrayManager.h"
#include "viewer/CLangPreviewView.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPrintDlg.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/CViewPrintout.h"
#include "viewer/CViewerView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/prntbase.h>

namespace viewertest
{

namespace
{

using orlend::viewer::CLangPreviewControlBar;
using orlend::viewer::CLangPreviewView;
using orlend::viewer::CPrintDlg;

constexpr int kPrintCommand = 57607;
constexpr int kPrintDirectCommand = 57608;
constexpr int kPreviewCommand = 57609;

// Answers the dialog as told, prints into the file at 100 DPI and shows previews for real.
class FilePrintRunner : public orlend::viewer::IPrintRunner
{
public:
    bool RunPrintDialog(CPrintDlg& dialog) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(dialog);
        return confirm && dialog.TransferDataFromWindow();
    }
    bool Print(wxWindow*, wxPrintout& printout, bool prompt) override
    {
        ++prints;
        prompted = prompt;
        return orlend::viewer::PrintToPostScript(printout, path, 100);
    }
    bool Preview(wxWindow* parent, wxPrintout* preview, wxPrintout* printing) override
    {
        ++previews;
        frame = orlend::viewer::ShowPrintPreview(parent, preview, printing);
        return frame != nullptr;
    }

    bool confirm = true;
    std::function<void(CPrintDlg&)> onDialog;
    std::string path;
    int dialogs = 0;
    int prints = 0;
    int previews = 0;
    bool prompted = false;
    CLangPreviewView* frame = nullptr;
};

int CountPdfPages(const std::string& ps, const std::string& pdf)
{
    if (std::system(("ps2pdf '" + ps + "' '" + pdf + "'").c_str()) != 0)
        return -1;
    int pages = -1;
    if (FILE* pipe = popen(("pdfinfo '" + pdf + "'").c_str(), "r"))
    {
        char line[256];
        while (fgets(line, sizeof line, pipe) != nullptr)
            std::sscanf(line, "Pages: %d", &pages);
        pclose(pipe);
    }
    return pages;
}

// As PumpUntil, with idle events too: the preview renders its page at idle time.
bool PumpWithIdleUntil(const std::function<bool()>& done, int milliseconds)
{
    return PumpUntil(
        [&]
        {
            if (wxTheApp != nullptr)
                wxTheApp->ProcessIdle();
            return done();
        },
        milliseconds);
}

bool HasPostScriptTools()
{
    return std::system("command -v ps2pdf >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") ==
           0;
}

class ViewPrintCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        const std::string model = harness.File("scene.tvo");
        ASSERT_TRUE(exporttest::WriteSceneModel(model));
        ASSERT_TRUE(harness.Start({model}));
        frame = harness.App().GetMainFrame();
        view = harness.App().GetActiveView();
        ASSERT_NE(view, nullptr);
        frame->Raise();
        ASSERT_TRUE(PumpUntil([this] { return frame->IsShownOnScreen(); }));
        runner.path = harness.File("print.ps");
        orlend::viewer::SetPrintRunner(&runner);
    }
    void TearDown() override
    {
        if (runner.frame != nullptr)
            runner.frame->Destroy();
        PumpFor(50);
        orlend::viewer::SetPrintRunner(nullptr);
    }

    // Sends the command from the menu to the view, as the frame routes it.
    bool Send(int command)
    {
        wxCommandEvent event(wxEVT_MENU, orlend::viewer::ToWxMenuId(command));
        return view->ProcessEvent(event);
    }

    void AddScenes(int count)
    {
        orlend::model::CTarvioModel* model = view->GetModel();
        for (int i = 0; i < count; ++i)
        {
            auto* scene =
                new orlend::model::CViewPage(u"scene", u"", orlend::model::CViewPage::kStoreCamera);
            scene->SetModel(model);
            scene->GetCamera() = model->GetCamera();
            model->GetPageList()->InsertPage(scene, model->GetPageList()->GetCount());
        }
    }

    ViewerAppHarness harness;
    FilePrintRunner runner;
    wxFrame* frame = nullptr;
    CViewerView* view = nullptr;
};

struct CommandRow
{
    const char* name;
    int command;
    int dialogs;
    int prints;
    int previews;
    bool prompted;
};

void PrintTo(const CommandRow& row, std::ostream* out)
{
    *out << row.name;
}

class PrintCommandTable : public ViewPrintCommandsTest,
                          public ::testing::WithParamInterface<CommandRow>
{
};

// Print shows the options dialog and then the platform's print dialog; print at once shows
// neither; preview shows the options dialog and a preview. Every command is enabled, and the
// print view goes when the job is over (a preview's printouts keep their own).
TEST_P(PrintCommandTable, RunsItsDialogsAndItsJob)
{
    const CommandRow& row = GetParam();
    wxUpdateUIEvent update(orlend::viewer::ToWxMenuId(row.command));
    ASSERT_TRUE(view->ProcessEvent(update));
    EXPECT_TRUE(update.GetSetEnabled() && update.GetEnabled());

    ASSERT_TRUE(Send(row.command));
    EXPECT_EQ(runner.dialogs, row.dialogs);
    EXPECT_EQ(runner.prints, row.prints);
    EXPECT_EQ(runner.previews, row.previews);
    EXPECT_EQ(runner.prompted, row.prompted);
    EXPECT_EQ(view->GetPrintView(), nullptr);
    EXPECT_FALSE(view->IsPrinting());
    if (row.prints > 0)
    {
        EXPECT_EQ(view->GetPrintedPages(), 1);
        if (HasPostScriptTools())
        {
            EXPECT_EQ(CountPdfPages(runner.path, harness.File("print.pdf")), 1);
        }
    }
    if (row.previews > 0)
    {
        EXPECT_NE(runner.frame, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintCommandTable,
                         ::testing::Values(CommandRow{"Print", kPrintCommand, 1, 1, 0, true},
                                           CommandRow{"PrintDirect", kPrintDirectCommand, 0, 1, 0,
                                                      false},
                                           CommandRow{"Preview", kPreviewCommand, 1, 0, 1, false}),
                         [](const ::testing::TestParamInfo<CommandRow>& row)
                         { return std::string(row.param.name); });

// Cancelling the dialog prints nothing and puts back what the dialog changed.
TEST_F(ViewPrintCommandsTest, ACancelledDialogPutsThePrintOptionsBack)
{
    AddScenes(2);
    orlend::model::SetPrintFitToPage(false);
    orlend::model::SetPrintModelExtents(true);
    runner.confirm = false;
    // "Scenes" checks "Fit to page" and clears "Use model extents".
    runner.onDialog = [](CPrintDlg& dialog) { dialog.OnScenes(); };
    ASSERT_TRUE(Send(kPrintCommand));
    EXPECT_EQ(runner.dialogs, 1);
    EXPECT_EQ(runner.prints, 0);
    EXPECT_FALSE(orlend::model::GetPrintFitToPage());
    EXPECT_TRUE(orlend::model::GetPrintModelExtents());
    EXPECT_EQ(view->GetPrintView(), nullptr);
}

// "Scenes" in the dialog prints a page per scene.
TEST_F(ViewPrintCommandsTest, AScenePrintHasAPagePerScene)
{
    if (!HasPostScriptTools())
        GTEST_SKIP() << "ghostscript and poppler-utils are not installed";
    AddScenes(3);
    runner.onDialog = [](CPrintDlg& dialog) { dialog.OnScenes(); };
    ASSERT_TRUE(Send(kPrintCommand));
    ASSERT_EQ(runner.prints, 1);
    EXPECT_EQ(CountPdfPages(runner.path, harness.File("scenes.pdf")), 3);
}

// The printer and paper that Print Setup, printing and the preview share carry the print
// data of the window system's own printing: the platform's page set-up and print dialogs
// read it as theirs (data made for another kind crashed the page set-up dialog).
TEST_F(ViewPrintCommandsTest, TheSharedPrintDataIsThePlatformsKind)
{
    std::unique_ptr<wxPrintNativeDataBase> platform(
        wxPrintFactory::GetFactory()->CreatePrintNativeData());
    ASSERT_NE(platform, nullptr);
    wxPrintNativeDataBase* shared = orlend::viewer::GetApplicationPrintData().GetNativeData();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(wxString(shared->GetClassInfo()->GetClassName()).ToStdString(),
              wxString(platform->GetClassInfo()->GetClassName()).ToStdString());
    EXPECT_TRUE(orlend::viewer::GetApplicationPrintData().IsOk());
}

// The preview under Xvfb: page 1 shows in the preview window, read back from the screen,
// and it was rendered once however often the window painted.
TEST_F(ViewPrintCommandsTest, ThePreviewShowsPageOne)
{
    ASSERT_TRUE(Send(kPreviewCommand));
    ASSERT_NE(runner.frame, nullptr);
    CLangPreviewView* preview = runner.frame;
    ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }));
    EXPECT_EQ(preview->GetLangPreview()->GetCurrentPage(), 1);
    // The preview takes the main window's place and size, as a preview inside it would.
    EXPECT_EQ(preview->GetRect(), frame->GetRect());
    wxPreviewCanvas* canvas = preview->GetLangPreview()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    auto* printout =
        dynamic_cast<orlend::viewer::CViewPrintout*>(preview->GetLangPreview()->GetPrintout());
    ASSERT_NE(printout, nullptr);

    // The scene's wall is checkered red and yellow (a texture): the page shows both.
    int red = 0;
    int yellow = 0;
    const auto showsTheWall = [&]
    {
        const wxSize size = canvas->GetClientSize();
        wxBitmap shot(size.GetWidth(), size.GetHeight(), 24);
        {
            wxClientDC screen(canvas);
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
        }
        const wxImage image = shot.ConvertToImage();
        red = 0;
        yellow = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const bool strongRed = image.GetRed(x, y) > 200 && image.GetBlue(x, y) < 60;
                if (strongRed && image.GetGreen(x, y) < 60)
                    ++red;
                else if (strongRed && image.GetGreen(x, y) > 200)
                    ++yellow;
            }
        }
        return red > 20 && yellow > 20;
    };
    EXPECT_TRUE(PumpWithIdleUntil(showsTheWall, 10000))
        << red << " red and " << yellow << " yellow pixels";
    ASSERT_NE(printout->GetView(), nullptr);
    EXPECT_EQ(printout->GetView()->GetRenderCount(), 1);
    canvas->Refresh();
    PumpWithIdleUntil([] { return false; }, 200);
    EXPECT_EQ(printout->GetView()->GetRenderCount(), 1) << "a repaint rendered again";
    // The job is over for the view; the preview's printouts keep the print view.
    EXPECT_EQ(view->GetPrintView(), nullptr);
}

// The document, which holds the model, closes while the preview is still open: the
// preview's print view lets go of the model first, so that neither the preview's pages nor
// its end touch the freed model.
TEST_F(ViewPrintCommandsTest, APreviewOpenWhenItsDocumentClosesLetsGoOfTheModel)
{
    ASSERT_TRUE(Send(kPreviewCommand));
    ASSERT_NE(runner.frame, nullptr);
    CLangPreviewView* preview = runner.frame;
    ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }));
    auto* printout =
        dynamic_cast<orlend::viewer::CViewPrintout*>(preview->GetLangPreview()->GetPrintout());
    ASSERT_NE(printout, nullptr);
    ASSERT_NE(printout->GetView(), nullptr);
    EXPECT_NE(printout->GetView()->GetModel(), nullptr);

    EXPECT_TRUE(harness.App().GetDocManager()->CloseDocuments(false));
    view = nullptr;
    EXPECT_EQ(printout->GetView()->GetModel(), nullptr);
    // The preview's next pages draw nothing of the model, and then it closes.
    preview->GetLangPreview()->GetCanvas()->Refresh();
    PumpWithIdleUntil([] { return false; }, 200);
}

// The preview is app-modal; destroyed without being closed (as with its parent), it still
// enables the windows it disabled.
TEST_F(ViewPrintCommandsTest, APreviewDestroyedWithoutClosingEnablesTheMainFrameAgain)
{
    ASSERT_TRUE(Send(kPreviewCommand));
    ASSERT_NE(runner.frame, nullptr);
    CLangPreviewView* preview = runner.frame;
    ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }));
    EXPECT_FALSE(frame->IsEnabled());
    preview->Destroy();
    runner.frame = nullptr;
    EXPECT_TRUE(PumpWithIdleUntil([&] { return frame->IsEnabled(); }, 5000));
}

// Over the main window the floating panes (a toolbar and the tray here) would stay above the
// preview: they hide while it is open, and show again where they were when it is closed or
// ends without closing. The docked toolbars stay.
TEST_F(ViewPrintCommandsTest, FloatingPanesHideWhileThePreviewIsOpen)
{
    auto* mainFrame = dynamic_cast<CMainFrame*>(frame);
    ASSERT_NE(mainFrame, nullptr);
    wxAuiManager& aui = mainFrame->GetAuiManager();
    auto* trays = dynamic_cast<CDockingTrayManager*>(mainFrame->GetTrayManager());
    ASSERT_NE(trays, nullptr);
    ASSERT_GT(trays->GetTrayCount(), 0);
    wxWindow* toolbar = mainFrame->GetToolBar(orlend::commands::kViewsToolbarId);
    wxWindow* tray = trays->GetTray(0)->GetPaneWindow();
    wxWindow* docked = mainFrame->GetToolBar(orlend::commands::kStandardToolbarId);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(docked, nullptr);
    const wxPoint origin = frame->GetScreenPosition();
    aui.GetPane(toolbar).Show().Float().FloatingPosition(origin + wxPoint(300, 300));
    aui.GetPane(tray).Show().Float().FloatingPosition(origin + wxPoint(500, 200));
    aui.Update();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return aui.GetPane(toolbar).frame != nullptr && aui.GetPane(tray).frame != nullptr &&
                   aui.GetPane(toolbar).frame->IsShownOnScreen() &&
                   aui.GetPane(tray).frame->IsShownOnScreen();
        }));
    ASSERT_TRUE(docked->IsShownOnScreen());
    const wxRect toolbarPlace = aui.GetPane(toolbar).frame->GetScreenRect();
    const wxRect trayPlace = aui.GetPane(tray).frame->GetScreenRect();

    for (const bool closed : {true, false})
    {
        SCOPED_TRACE(closed ? "closed" : "destroyed");
        runner.frame = nullptr;
        ASSERT_TRUE(Send(kPreviewCommand));
        CLangPreviewView* preview = runner.frame;
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen(); }));
        EXPECT_TRUE(mainFrame->IsInPreview());
        for (wxWindow* window : {toolbar, tray})
        {
            const wxAuiPaneInfo& pane = aui.GetPane(window);
            ASSERT_TRUE(pane.IsOk());
            EXPECT_TRUE(pane.IsFloating());
            ASSERT_NE(pane.frame, nullptr);
            EXPECT_FALSE(pane.frame->IsShown()) << window->GetName();
        }
        EXPECT_TRUE(docked->IsShown());
        if (closed)
        {
            preview->Close();
        }
        else
        {
            preview->Destroy();
        }
        runner.frame = nullptr;
        PumpWithIdleUntil([] { return false; }, 200);
        EXPECT_FALSE(mainFrame->IsInPreview());
        for (wxWindow* window : {toolbar, tray})
        {
            const wxAuiPaneInfo& pane = aui.GetPane(window);
            EXPECT_TRUE(pane.IsFloating() && pane.IsShown());
            ASSERT_NE(pane.frame, nullptr);
            EXPECT_TRUE(PumpUntil([&] { return pane.frame->IsShownOnScreen(); }))
                << window->GetName();
        }
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                return aui.GetPane(toolbar).frame->GetScreenRect() == toolbarPlace &&
                       aui.GetPane(tray).frame->GetScreenRect() == trayPlace;
            }))
            << "the panes show where they were";
    }
}

// A test catalog translates the captions; the one it lacks ("Zoom &Out") stays English.
// The pages button switches between its two texts.
TEST_F(ViewPrintCommandsTest, ThePreviewBarShowsItsCaptionsInTheProgramsLanguage)
{
    const std::string po = harness.File("ViewerRc.po");
    const std::string mo = harness.File("ViewerRc.mo");
    {
        FILE* file = std::fopen(po.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgid \"&Print...\"\nmsgstr \"&Drucken...\"\n\n"
                   "msgid \"&Next Page\"\nmsgstr \"&N\xC3\xA4"
                   "chste Seite\"\n\n"
                   "msgid \"Pre&v Page\"\nmsgstr \"&Vorherige Seite\"\n\n"
                   "msgid \"Zoom &In\"\nmsgstr \"Ver&gr\xC3\xB6\xC3\x9F"
                   "ern\"\n\n"
                   "msgid \"&Close\"\nmsgstr \"&Schlie\xC3\x9F"
                   "en\"\n\n"
                   "msgid \"&Two Page\"\nmsgstr \"&Zwei Seiten\"\n\n"
                   "msgid \"&One Page\"\nmsgstr \"&Eine Seite\"\n",
                   file);
        std::fclose(file);
    }
    ASSERT_EQ(std::system(("msgfmt -o '" + mo + "' '" + po + "'").c_str()), 0);
    ResourceLoader catalog;
    ASSERT_TRUE(catalog.Load(orlend::utils::orlend_ustring(mo)));

    AddScenes(2);
    runner.onDialog = [](CPrintDlg& dialog) { dialog.OnScenes(); };
    ASSERT_TRUE(Send(kPreviewCommand));
    ASSERT_NE(runner.frame, nullptr);
    // The preview learns the page count when it renders its first page.
    EXPECT_TRUE(PumpWithIdleUntil(
        [this] { return runner.frame->GetLangPreview()->GetMaxPage() == 2; }, 10000));
    CLangPreviewControlBar* bar = runner.frame->GetLangControlBar();
    ASSERT_NE(bar, nullptr);
    // A caption is the label of a button with text, the tooltip of one with a picture only.
    const auto caption = [bar](int id) -> wxString
    {
        auto* button = dynamic_cast<wxButton*>(bar->FindWindow(id));
        if (button == nullptr)
            return "(none)";
        return button->GetLabel().empty() ? button->GetToolTipText() : button->GetLabel();
    };
    const auto stripped = [](const char* utf8) { return wxString::FromUTF8(utf8); };
    EXPECT_EQ(wxStripMenuCodes(caption(wxID_PREVIEW_PRINT)), stripped("Drucken..."));
    EXPECT_EQ(wxStripMenuCodes(caption(wxID_PREVIEW_NEXT)), stripped("N\xC3\xA4"
                                                                     "chste Seite"));
    EXPECT_EQ(wxStripMenuCodes(caption(wxID_PREVIEW_PREVIOUS)), stripped("Vorherige Seite"));
    EXPECT_EQ(wxStripMenuCodes(caption(wxID_PREVIEW_ZOOM_IN)), stripped("Vergr\xC3\xB6\xC3\x9F"
                                                                        "ern"));
    EXPECT_EQ(wxStripMenuCodes(caption(wxID_PREVIEW_ZOOM_OUT)), stripped("Zoom Out"));
    EXPECT_EQ(wxStripMenuCodes(caption(wxID_PREVIEW_CLOSE)), stripped("Schlie\xC3\x9F"
                                                                      "en"));

    wxButton* pages = bar->GetPagesButton();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetLabel(), stripped("&Zwei Seiten"));
    wxCommandEvent click(wxEVT_BUTTON, pages->GetId());
    click.SetEventObject(pages);
    pages->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(runner.frame->GetLangPreview()->GetShownPageCount(), 2);
    EXPECT_EQ(pages->GetLabel(), stripped("&Eine Seite"));
    pages->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(runner.frame->GetLangPreview()->GetShownPageCount(), 1);
    EXPECT_EQ(pages->GetLabel(), stripped("&Zwei Seiten"));
}

// A printout of two pages, each covered in black.
class BlackPages : public wxPrintout
{
public:
    bool HasPage(int page) override { return page == 1 || page == 2; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = 1;
        *maxPage = 2;
        *from = 1;
        *to = 2;
    }
    bool OnPrintPage(int) override
    {
        wxDC* dc = GetDC();
        int width = 0;
        int height = 0;
        dc->GetSize(&width, &height);
        dc->SetBrush(*wxBLACK_BRUSH);
        dc->SetPen(*wxBLACK_PEN);
        dc->DrawRectangle(0, 0, width, height);
        return true;
    }
};

// In two-page mode both pages are drawn side by side, each on its sheet.
TEST(PrintPreviewPages, TwoPagesShowBothPages)
{
    VIEWER_REQUIRE_WX();
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(0, 0), wxSize(900, 700));
    parent->Show();
    auto* preview = new orlend::viewer::CLangPrintPreview(new BlackPages(), nullptr);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new CLangPreviewView(preview, parent, "Print Preview");
    frame->Initialize();
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    wxPreviewCanvas* canvas = preview->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // The first rendering asks the printout for its pages.
    (void)preview->UpdatePageRendering();
    preview->SetTwoPages(true);
    ASSERT_EQ(preview->GetShownPageCount(), 2);
    PumpWithIdleUntil([] { return false; }, 300);
    (void)preview->UpdatePageRendering();
    const wxSize size = canvas->GetClientSize();
    wxBitmap picture(size.GetWidth(), size.GetHeight(), 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxGREEN_BRUSH);
        dc.Clear();
        ASSERT_TRUE(preview->PaintPage(canvas, dc));
    }
    const wxImage image = picture.ConvertToImage();
    // The black of each page, counted left and right of the middle of the two sheets.
    std::vector<int> black(2, 0);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const int side = x < image.GetWidth() / 2 ? 0 : 1;
            const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            black[side] += sum == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(black[0], 1000) << "page 1";
    EXPECT_GT(black[1], 1000) << "page 2";
    frame->Close(true);
    parent->Destroy();
    PumpFor(100);
}

} // namespace

} // namespace viewertest
