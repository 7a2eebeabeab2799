// The About box and System Preferences: the version line, the two links handed to a
// recording link opener, the preferences' OK saving through its page and Cancel not, the
// OpenGL page storing its settings, and both dialogs opened modally from the main window's
// menu commands inside a started application. Another pixel format chosen on the OpenGL page
// replaces the running view at once (or, with two monitors, waits for a restart), and the
// first start on an untrusted driver makes the view again.

#include "dialogs/CHyperlinkStatic.h"
#include "dialogs/LinkOpener.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/DisplayHook.h"
#include "render/GLConfigUtils.h"
#include "render/IGLContext.h"
#include "render/ViewFrameHost.h"
#include "render/WglCalls.h"
#include "scenes/CCamera.h"
#include "tests/dialogs/RecordingOpener.h"
#include "tests/shadows/ExportModels.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CToolManager.h"
#include "tools/CommandIds.h"
#include "viewer/CAboutDlg.h"
#include "viewer/CGraphicsCardPage.h"
#include "viewer/CMainFrame.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerDoc.h"
#include "viewer/CViewerSystemPrefs.h"
#include "viewer/CViewerView.h"
#include "webdata/DataFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace
{

using dialogstest::RecordingOpener;
using viewertest::PumpFor;
using viewertest::ViewerAppHarness;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
    void TearDown() override { orlend::webdata::ReleaseTarvioDatFile(); }
};

TEST_F(AboutTest, TheVersionLineNamesTheProgramsVersion)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.GetVersionText(), "Version: 16.1.1450 64-bit");
    ASSERT_TRUE(dialog.Create(nullptr));
    auto* line = dynamic_cast<wxStaticText*>(dialog.FindWindow(CAboutDlg::kVersionId));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLabel(), "Version: 16.1.1450 64-bit");
    EXPECT_EQ(dialog.GetTitle(), "About Tarvio Viewer");
}

// The title line is bold and as wide as its bold text: GTK wraps a label narrower than its
// text, and the cut line would show "Tarvio" alone.
TEST_F(AboutTest, TheTitleLineShowsWholeInBold)
{
    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    wxStaticText* title = nullptr;
    for (wxWindow* child : dialog.GetChildren())
    {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text != nullptr && text->GetLabel() == "Tarvio Viewer")
        {
            title = text;
        }
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    wxClientDC measure(title);
    measure.SetFont(title->GetFont());
    const wxSize needed = measure.GetTextExtent(title->GetLabel());
    EXPECT_GE(title->GetSize().GetWidth(), needed.GetWidth());
    EXPECT_GE(title->GetSize().GetHeight(), needed.GetHeight());
}

// The program's icon stands left of the title line, and the shown box draws it: where the
// icon is opaque, the screen shows the icon's own pixels.
TEST_F(AboutTest, TheProgramIconStandsLeftOfTheTitle)
{
    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    wxStaticBitmap* picture = nullptr;
    for (wxWindow* child : dialog.GetChildren())
    {
        if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child))
        {
            picture = bitmap;
        }
    }
    ASSERT_NE(picture, nullptr) << "no icon";
    EXPECT_EQ(picture->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(11, 17)));
    const wxImage icon = picture->GetBitmap().ConvertToImage();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetSize(), wxSize(32, 32));

    dialog.Show();
    PumpFor(300);
    const wxSize client = dialog.GetClientSize();
    wxBitmap shot(client.GetWidth(), client.GetHeight(), 24);
    {
        wxClientDC screen(&dialog);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, client.GetWidth(), client.GetHeight(), &screen, 0, 0);
    }
    const wxImage image = shot.ConvertToImage();
    const wxPoint at = picture->GetPosition();
    std::vector<std::string> colours;
    for (int y = 0; y < icon.GetHeight(); y += 3)
    {
        for (int x = 0; x < icon.GetWidth(); x += 3)
        {
            if (icon.IsTransparent(x, y, 254))
            {
                continue;
            }
            const wxColour drawn(image.GetRed(at.x + x, at.y + y),
                                 image.GetGreen(at.x + x, at.y + y),
                                 image.GetBlue(at.x + x, at.y + y));
            const wxColour own(icon.GetRed(x, y), icon.GetGreen(x, y), icon.GetBlue(x, y));
            EXPECT_EQ(drawn.GetAsString(wxC2S_HTML_SYNTAX), own.GetAsString(wxC2S_HTML_SYNTAX))
                << x << ", " << y;
            colours.push_back(own.GetAsString(wxC2S_HTML_SYNTAX).ToStdString());
        }
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GE(colours.size(), 3u) << "a picture, not a block of one colour";
}

TEST_F(AboutTest, TheLinksOpenTheAgreementAndTheCreditsBesideTheProgram)
{
    RecordingOpener opener;
    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    ASSERT_NE(dialog.FindWindow(CAboutDlg::kAgreementLinkId), nullptr);
    ASSERT_NE(dialog.FindWindow(CAboutDlg::kCreditsLinkId), nullptr);
    EXPECT_EQ(dialog.GetAgreementLink()->GetLinkLabel(), "Tarvio License Agreement");
    EXPECT_EQ(dialog.GetCreditsLink()->GetLinkLabel(), "Open Source Credits");
    // The shipped data file names no agreement address: the page beside the program opens.
    dialog.GetAgreementLink()->OpenLink();
    dialog.GetCreditsLink()->OpenLink();
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_TRUE(EndsWith(opener.opened[0], "/eula.html")) << opener.opened[0];
    EXPECT_TRUE(EndsWith(opener.opened[1], "/opensourcecredits.html")) << opener.opened[1];
}

TEST_F(AboutTest, TheAgreementLinkTakesTheDataFilesAddress)
{
    ASSERT_TRUE(orlend::webdata::GetTarvioDatFile()->m_data.LoadDatBytes(
        "[LINKS]\nEULA_VIEWER=https://licence.example.test/viewer\n"));
    RecordingOpener opener;
    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.GetAgreementLink()->OpenLink();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://licence.example.test/viewer"}));
}

// --- System Preferences

class RecordingPage : public CStackedPage
{
public:
    explicit RecordingPage(wxWindow* parent) : CStackedPage(310, parent) {}
    void ResetModified() override
    {
        ++saves;
        CStackedPage::ResetModified();
    }
    int saves = 0;
};

class RecordingPrefs : public CViewerSystemPrefs
{
public:
    RecordingPrefs() : CViewerSystemPrefs(nullptr) {}
    RecordingPage* page = nullptr;

protected:
    CStackedPage* CreatePage() override { return page = new RecordingPage(this); }
};

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_F(PreferencesTest, OkSavesThroughThePageAndCancelDoesNot)
{
    for (const bool ok : {true, false})
    {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto* dialog = new RecordingPrefs();
        ASSERT_TRUE(dialog->Create());
        ASSERT_NE(dialog->page, nullptr);
        EXPECT_EQ(dialog->GetOwnPage(), dialog->page);
        EXPECT_EQ(dialog->GetCurrentPage(), dialog->page);
        EXPECT_EQ(dialog->GetTitle(), "System Preferences");
        EXPECT_EQ(dialog->GetPrefsSection(), u"ViewerSystemPrefs");
        EXPECT_FALSE(dialog->CanStick());
        ok ? dialog->OnOK() : dialog->OnCancel();
        EXPECT_EQ(dialog->page->saves, ok ? 1 : 0);
        EXPECT_EQ(dialog->GetReturnCode(), ok ? wxID_OK : wxID_CANCEL);
        dialog->Destroy();
        PumpFor(20);
    }
}

// Closes the first modal dialog of the kind that shows with the button's id, when it shows;
// what it found is recorded.
class ModalCloser
{
public:
    ModalCloser(std::function<bool(wxWindow*)> isKind, int button)
        : m_isKind(std::move(isKind)), m_button(button)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(100);
    }
    ~ModalCloser() { m_timer.Stop(); }

    // The dialog found (gone once it has closed) and what is looked at before closing it.
    wxDialog* found = nullptr;
    std::function<void(wxDialog*)> inspect;

private:
    void Poll()
    {
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog != nullptr && dialog->IsModal() && m_isKind(dialog))
            {
                m_timer.Stop();
                found = dialog;
                if (inspect)
                {
                    inspect(dialog);
                }
                wxCommandEvent click(wxEVT_BUTTON, m_button);
                click.SetEventObject(dialog->FindWindow(m_button));
                dialog->GetEventHandler()->ProcessEvent(click);
                return;
            }
        }
    }

    std::function<bool(wxWindow*)> m_isKind;
    int m_button;
    wxTimer m_timer;
};

class MenuDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        ASSERT_TRUE(harness.Start({}));
        PumpFor(100);
    }
    void SendMenu(int commandId)
    {
        wxCommandEvent event(wxEVT_MENU, orlend::viewer::ToWxMenuId(commandId));
        event.SetEventObject(harness.App().GetMainFrame());
        harness.App().GetMainFrame()->GetEventHandler()->ProcessEvent(event);
    }

    ViewerAppHarness harness;
};

TEST_F(MenuDialogsTest, HelpAboutShowsTheAboutBoxModally)
{
    ModalCloser closer([](wxWindow* window) { return dynamic_cast<CAboutDlg*>(window) != nullptr; },
                       wxID_OK);
    wxString version;
    closer.inspect = [&](wxDialog* dialog)
    { version = static_cast<CAboutDlg*>(dialog)->GetVersionText(); };
    SendMenu(orlend::commands::kAboutCommand);
    ASSERT_NE(closer.found, nullptr);
    EXPECT_EQ(version, "Version: 16.1.1450 64-bit");
}

TEST_F(MenuDialogsTest, WindowPreferencesShowsTheOpenGLPageAndOkStoresItsSettings)
{
    // A value the page never writes, so a save shows.
    orlend::prefs::Preferences::SetUseFastFeedback(7);
    int columns = 0;
    for (const int button : {wxID_CANCEL, wxID_OK})
    {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        ModalCloser closer([](wxWindow* window)
                           { return dynamic_cast<CViewerSystemPrefs*>(window) != nullptr; },
                           button);
        closer.inspect = [&](wxDialog* dialog)
        {
            auto* page = dynamic_cast<CGraphicsCardPage*>(
                static_cast<CViewerSystemPrefs*>(dialog)->GetOwnPage());
            columns = page != nullptr ? page->GetList()->GetColumnCount() : -1;
        };
        SendMenu(orlend::commands::kPreferencesCommand);
        ASSERT_NE(closer.found, nullptr);
        EXPECT_EQ(columns, 5);
        const int32_t stored = orlend::prefs::Preferences::GetUseFastFeedback();
        if (button == wxID_CANCEL)
        {
            EXPECT_EQ(stored, 7);
        }
        else
        {
            // The page saved its fast-feedback wish (checked, as the junk value reads).
            EXPECT_TRUE(stored == 1 || stored == 2) << stored;
        }
    }
}

// The page's bold headings ("OpenGL", "Capabilities") are as wide as their bold texts.
TEST_F(MenuDialogsTest, ThePreferencesHeadingsShowWhole)
{
    ModalCloser closer([](wxWindow* window)
                       { return dynamic_cast<CViewerSystemPrefs*>(window) != nullptr; },
                       wxID_CANCEL);
    std::vector<std::string> cut;
    int headings = 0;
    closer.inspect = [&](wxDialog* dialog)
    {
        wxWindow* page = static_cast<CViewerSystemPrefs*>(dialog)->GetOwnPage();
        ASSERT_NE(page, nullptr);
        for (wxWindow* child : page->GetChildren())
        {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (text == nullptr || text->GetFont().GetWeight() != wxFONTWEIGHT_BOLD)
            {
                continue;
            }
            ++headings;
            wxClientDC measure(text);
            measure.SetFont(text->GetFont());
            if (text->GetSize().GetWidth() < measure.GetTextExtent(text->GetLabel()).GetWidth())
            {
                cut.push_back(text->GetLabel().ToStdString());
            }
        }
    };
    SendMenu(orlend::commands::kPreferencesCommand);
    ASSERT_NE(closer.found, nullptr);
    EXPECT_EQ(headings, 2);
    EXPECT_EQ(cut, std::vector<std::string>{});
}

// Every column of the capability list is as wide as its header and its cells, and no two
// rows read alike.
TEST_F(MenuDialogsTest, TheCapabilityColumnsFitTheirTextsAndEachRowReadsApart)
{
    ModalCloser closer([](wxWindow* window)
                       { return dynamic_cast<CViewerSystemPrefs*>(window) != nullptr; },
                       wxID_CANCEL);
    std::vector<std::string> cut;
    std::vector<std::string> rows;
    closer.inspect = [&](wxDialog* dialog)
    {
        auto* page = dynamic_cast<CGraphicsCardPage*>(
            static_cast<CViewerSystemPrefs*>(dialog)->GetOwnPage());
        ASSERT_NE(page, nullptr);
        wxListCtrl* list = page->GetList();
        for (int column = 0; column < list->GetColumnCount(); ++column)
        {
            wxListItem header;
            header.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, header);
            std::vector<wxString> texts{header.GetText()};
            for (long row = 0; row < list->GetItemCount(); ++row)
            {
                texts.push_back(list->GetItemText(row, column));
            }
            for (const wxString& text : texts)
            {
                if (list->GetColumnWidth(column) <= list->GetTextExtent(text).GetWidth())
                {
                    cut.push_back(text.ToStdString());
                }
            }
        }
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            std::string line;
            for (int column = 0; column < list->GetColumnCount(); ++column)
            {
                line += list->GetItemText(row, column).ToStdString() + "|";
            }
            rows.push_back(line);
        }
    };
    SendMenu(orlend::commands::kPreferencesCommand);
    ASSERT_NE(closer.found, nullptr);
    EXPECT_EQ(cut, std::vector<std::string>{});
    std::vector<std::string> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << ::testing::PrintToString(rows);
}

// Chooses, on the OpenGL page of the open System Preferences, a row of another pixel format
// than the loaded one, as the user's click does; the chosen number, 0 when the driver offers
// one format only.
int ChooseAnotherPixelFormat(wxDialog* dialog)
{
    auto* page =
        dynamic_cast<CGraphicsCardPage*>(static_cast<CViewerSystemPrefs*>(dialog)->GetOwnPage());
    if (page == nullptr)
    {
        return 0;
    }
    wxListCtrl* list = page->GetList();
    const int loaded = page->GetLogic().GetSelectedPixelFormat();
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        const int number = static_cast<int>(list->GetItemData(row));
        if (number == loaded)
        {
            continue;
        }
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The row clicked is the one chosen.
        EXPECT_EQ(page->GetLogic().GetSelectedPixelFormat(), number);
        EXPECT_TRUE(page->IsModified());
        return page->GetLogic().GetSelectedPixelFormat() == number ? number : 0;
    }
    return 0;
}

// The OpenGL page changes the running view: a model open, its camera moved off the saved one,
// and a tool that took its events from the view.
class ViewReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VIEWER_REQUIRE_WX();
        // As in a process of its own: the first view asks for the format it chooses.
        orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
        orlend::render::GLConfigUtils::ResetPixelFormatRequest();
        const std::string model = harness.File("triangle.tvo");
        ASSERT_TRUE(exporttest::WriteTriangleModel(model));
        ASSERT_TRUE(harness.Start({model}));
        PumpFor(100);
        view = harness.App().GetActiveView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->HasOpenGL());
        canvas = view->GetCanvas();
        orlend::scenes::CCamera camera = *view->GetCamera();
        camera.SetEyeTargetUp(orlend::geometry::CPoint3d(3.0, -7.0, 5.0),
                              orlend::geometry::CPoint3d(0.5, 0.25, 0.0),
                              orlend::geometry::CVector3d(0.0, 0.0, 1.0));
        view->SetCamera(camera, 0.0);
        eye = view->GetCamera()->GetEye();
        tools = view->GetToolManager();
        ASSERT_NE(tools, nullptr);
        tool = new orlend::render::CTool();
        ASSERT_TRUE(tools->PushTool(tool, 1, false));
        tool->SetEventView(view);
    }
    // Opens System Preferences, chooses another pixel format and presses OK; the number
    // chosen (0: the driver offers one only).
    int ChooseAnotherFormatAndOk(const std::function<void()>& beforeOk = {})
    {
        int chosen = 0;
        ModalCloser closer([](wxWindow* window)
                           { return dynamic_cast<CViewerSystemPrefs*>(window) != nullptr; },
                           wxID_OK);
        closer.inspect = [&](wxDialog* dialog)
        {
            chosen = ChooseAnotherPixelFormat(dialog);
            if (beforeOk)
            {
                beforeOk();
            }
        };
        wxCommandEvent event(wxEVT_MENU,
                             orlend::viewer::ToWxMenuId(orlend::commands::kPreferencesCommand));
        event.SetEventObject(harness.App().GetMainFrame());
        harness.App().GetMainFrame()->GetEventHandler()->ProcessEvent(event);
        EXPECT_NE(closer.found, nullptr);
        return chosen;
    }
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(harness.App().GetMainFrame()); }
    int PixelFormatOf(CViewerView* shown)
    {
        orlend::render::IGLContext* context = shown->GetGLContext();
        return context != nullptr
                   ? orlend::render::Wgl().GetPixelFormat(context->GetDeviceContext())
                   : 0;
    }

    ViewerAppHarness harness;
    CViewerView* view = nullptr;
    wxWeakRef<CViewerCanvas> canvas;
    orlend::geometry::CPoint3d eye;
    orlend::render::CToolManager* tools = nullptr;
    orlend::render::CTool* tool = nullptr;
};

TEST_F(ViewReplacementTest, AnotherPixelFormatReplacesTheViewAtOnce)
{
    const int chosen = ChooseAnotherFormatAndOk();
    if (chosen == 0)
    {
        GTEST_SKIP() << "the driver offers one pixel format only";
    }
    EXPECT_EQ(harness.messages.texts, std::vector<std::string>{});
    CViewerView* now = harness.App().GetActiveView();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, view);
    ASSERT_TRUE(now->HasOpenGL());
    EXPECT_EQ(PixelFormatOf(now), chosen);
    // The old view's canvas went with it; the new one fills the frame's middle.
    EXPECT_EQ(canvas.get(), nullptr);
    ASSERT_NE(now->GetCanvas(), nullptr);
    EXPECT_EQ(Frame()->GetViewWindow(), now->GetCanvas());
    EXPECT_TRUE(now->GetCanvas()->IsShown());
    CViewerDoc* doc = harness.App().GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetViews().GetCount(), 1u);
    EXPECT_EQ(harness.App().GetDocManager()->GetCurrentView(), now);
    // The model, its camera as the user left it, and the tools stay.
    EXPECT_EQ(now->GetModel(), &doc->GetModel());
    EXPECT_EQ(now->GetCamera()->GetEye(), eye);
    EXPECT_EQ(now->GetToolManager(), tools);
    EXPECT_EQ(tools->GetCurrentTool(), tool);
    EXPECT_EQ(tool->GetEventView(), static_cast<orlend::render::IMorrelView*>(now));
    // The new view draws.
    PumpFor(200);
    EXPECT_TRUE(now->HasOpenGL());
}

// The GL layer of the view's process, except that no context can be made.
class NoContextCalls : public orlend::render::WglCalls
{
public:
    HGLRC CreateContext(HDC) override { return nullptr; }
};

TEST_F(ViewReplacementTest, ANewViewWithoutOpenGLLeavesTheRunningOne)
{
    NoContextCalls failing;
    orlend::render::WglCalls* previous = nullptr;
    const int chosen =
        ChooseAnotherFormatAndOk([&] { previous = orlend::render::SetWglCalls(&failing); });
    orlend::render::SetWglCalls(previous);
    if (chosen == 0)
    {
        GTEST_SKIP() << "the driver offers one pixel format only";
    }
    ASSERT_EQ(harness.messages.texts.size(), 1u);
    EXPECT_EQ(harness.messages.texts[0].rfind("Tarvio was unable to initialize OpenGL!", 0), 0u)
        << harness.messages.texts[0];
    EXPECT_EQ(harness.App().GetActiveView(), view);
    EXPECT_TRUE(view->HasOpenGL());
    EXPECT_NE(canvas.get(), nullptr);
    EXPECT_EQ(Frame()->GetViewWindow(), canvas.get());
    EXPECT_EQ(harness.App().GetActiveDocument()->GetViews().GetCount(), 1u);
    EXPECT_EQ(tool->GetEventView(), static_cast<orlend::render::IMorrelView*>(view));
    EXPECT_EQ(view->GetCamera()->GetEye(), eye);
    PumpFor(100);
}

// Two monitors: the change waits for the next start, and the user is told.
class TwoMonitors : public IDisplayHook
{
public:
    explicit TwoMonitors(const IDisplayHook& base) : m_base(base) {}
    void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const override
    {
        m_base.GetLogicalPixelsPerInch(horizontal, vertical);
    }
    void GetVirtualScreenSize(int& width, int& height) const override
    {
        m_base.GetVirtualScreenSize(width, height);
    }
    void GetPrimaryScreenSize(int& width, int& height) const override
    {
        m_base.GetPrimaryScreenSize(width, height);
    }
    int GetMonitorCount() const override { return 2; }
    DWORD GetSystemColor(int index) const override { return m_base.GetSystemColor(index); }

private:
    const IDisplayHook& m_base;
};

TEST_F(ViewReplacementTest, WithTwoMonitorsTheViewStaysAndTheUserIsToldToRestart)
{
    const IDisplayHook& installed = GetDisplayHook();
    TwoMonitors two(installed);
    SetDisplayHook(&two);
    const int chosen = ChooseAnotherFormatAndOk();
    SetDisplayHook(&installed);
    if (chosen == 0)
    {
        GTEST_SKIP() << "the driver offers one pixel format only";
    }
    EXPECT_EQ(harness.messages.texts,
              (std::vector<std::string>{
                  "The OpenGL changes will not take effect until Tarvio is restarted."}));
    EXPECT_EQ(harness.App().GetActiveView(), view);
    EXPECT_NE(canvas.get(), nullptr);
    EXPECT_TRUE(view->HasOpenGL());
}

// The first start on the software renderer, which the first-run rules beside the program do
// not trust with hardware acceleration, makes the view again; a later start keeps the first.
int g_viewChanges = 0;
void CountViewChange(orlend::render::IFrameView*)
{
    ++g_viewChanges;
}

struct FirstRunRow
{
    const char* name;
    // Whether a start before this one ran the first-run rules already.
    bool ranBefore;
    int viewChanges;
};

class FirstRunTable : public ::testing::TestWithParam<FirstRunRow>
{
};

TEST_P(FirstRunTable, TheFirstStartOnTheSoftwareRendererMakesTheViewAgain)
{
    VIEWER_REQUIRE_WX();
    const FirstRunRow& row = GetParam();
    ViewerAppHarness harness;
    if (row.ranBefore)
    {
        (void)orlend::prefs::GetPreferences()->SetBool(orlend::render::GLConfigUtils::kSection,
                                                       u"FIRST_TIME", true);
    }
    // As in a process of its own: the first view asks for the format it chooses.
    orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
    orlend::render::GLConfigUtils::ResetPixelFormatRequest();
    g_viewChanges = 0;
    const orlend::render::ViewChangedHook previous =
        orlend::render::SetViewChangedHook(&CountViewChange);
    const bool started = harness.Start({});
    orlend::render::SetViewChangedHook(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(g_viewChanges, row.viewChanges);
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasOpenGL());
    auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetViewWindow(), view->GetCanvas());
    EXPECT_EQ(harness.App().GetActiveDocument()->GetViews().GetCount(), 1u);
    EXPECT_EQ(harness.messages.texts, std::vector<std::string>{});
    PumpFor(100);
}

INSTANTIATE_TEST_SUITE_P(Starts, FirstRunTable,
                         ::testing::Values(FirstRunRow{"First", false, 1},
                                           FirstRunRow{"Later", true, 0}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The GL layer of the process, recording the format each window is given.
class RecordedFormats : public orlend::render::WglCalls
{
public:
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) override
    {
        const BOOL set = WglCalls::SetPixelFormat(dc, format, descriptor);
        if (set)
        {
            formats.push_back(format);
        }
        return set;
    }
    // The windows' formats in the order they were set.
    std::vector<int> formats;
};

// The view made again chooses under the same preferences as the first one did, with no other
// view's context current, so it takes the first view's format; the acceleration setting stays.
TEST(FirstRun, TheViewMadeAgainTakesTheFirstViewsFormat)
{
    VIEWER_REQUIRE_WX();
    ViewerAppHarness harness;
    orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
    orlend::render::GLConfigUtils::ResetPixelFormatRequest();
    const bool accelerated = orlend::prefs::Preferences::GetGfxUseAccelerationOnScreen();
    // As at a start: no context is current when the first view chooses.
    (void)orlend::render::Wgl().MakeCurrent(nullptr, nullptr);
    RecordedFormats calls;
    orlend::render::WglCalls* previous = orlend::render::SetWglCalls(&calls);
    g_viewChanges = 0;
    const orlend::render::ViewChangedHook previousHook =
        orlend::render::SetViewChangedHook(&CountViewChange);
    const bool started = harness.Start({});
    orlend::render::SetViewChangedHook(previousHook);
    orlend::render::SetWglCalls(previous);
    ASSERT_TRUE(started);
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_viewChanges, 1);
    EXPECT_TRUE(view->HasOpenGL());
    ASSERT_EQ(calls.formats.size(), 2u);
    EXPECT_GT(calls.formats[0], 0);
    EXPECT_EQ(calls.formats[1], calls.formats[0]);
    EXPECT_EQ(orlend::prefs::Preferences::GetGfxUseAccelerationOnScreen(), accelerated);
    EXPECT_EQ(harness.messages.texts, std::vector<std::string>{});
    PumpFor(100);
}

} // namespace
