// The shell's services inside a started application and on frames of their own: the menu
// service's menus of the menu bar (the Extensions menu made once, before Help), the shadow
// messages, the status-bar service on the viewer's status bar (read back pixel by pixel from
// its drawing), and the viewer's tray manager on a new installation.

#include "imageutils/CWinBmp.h"
#include "render/StatusBar.h"
#include "shadows/shadows/ShadowMasterUtils.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/TarvioMenuHelper.h"
#include "viewer/CDockingTray.h"
#include "viewer/CMainFrame.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerDockingTrayManager.h"
#include "viewer/CViewerStatusBar.h"
#include "viewer/ResourceImages.h"
#include "viewer/ViewerServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace
{

using orlend::render::CTarvioMenu;
using orlend::viewer::CTarvioMenuWin;
using viewertest::PumpFor;
using viewertest::ViewerAppHarness;

// The wx menu a menu object of the service stands for; null for none.
wxMenu* MenuOf(CTarvioMenu* menu)
{
    // A null object, or one that is not the shell's, records a failure here and returns null. A
    // shell menu standing for no wx menu returns null without a failure, so callers that expect
    // null still prove that an object was handed out. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    auto* shellMenu = dynamic_cast<CTarvioMenuWin*>(menu);
    EXPECT_NE(shellMenu, nullptr);
    return shellMenu != nullptr ? shellMenu->GetMenu() : nullptr;
}

// A frame with the menus File, View and Help.
class MenuFrame
{
public:
    // The frame owns the bar once it is set, and the bar owns the appended menus, so nothing but
    // the frame has to be released. The menus stand at positions 0, 1 and 2.
    MenuFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "menus");
        auto* bar = new wxMenuBar();
        for (const char* text : {"&File", "&View", "&Help"})
        {
            bar->Append(new wxMenu(), text);
        }
        frame->SetMenuBar(bar);
    }
    // A wx frame is released with Destroy, not delete. Tests declare the MenuFrame before their
    // menu objects, so those go first, while the wx menus they stand for still exist.
    ~MenuFrame() { frame->Destroy(); }
    wxMenuBar* Bar() const { return frame->GetMenuBar(); }

    wxFrame* frame = nullptr;
};

class MenuServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
};

TEST_F(MenuServiceTest, TheExtensionsMenuIsMadeOnceBeforeHelpAndFoundAfterwards)
{
    MenuFrame menus;
    // Each result is deleted by its own unique_ptr, so two calls have to return two objects, even
    // though both stand for the same wx menu. On the bar File, View, Help the first call inserts
    // at position 2 and moves Help to 3; the second finds that menu and leaves the count at 4.
    std::unique_ptr<CTarvioMenu> first(ViewerMenuHelperUI::GetMenuBarMenuOf(menus.frame, 9));
    std::unique_ptr<CTarvioMenu> second(ViewerMenuHelperUI::GetMenuBarMenuOf(menus.frame, 9));
    // This has to hold before the labels at positions 2 and 3 are read, hence ASSERT.
    ASSERT_EQ(menus.Bar()->GetMenuCount(), 4u);
    EXPECT_EQ(menus.Bar()->GetMenuLabel(2), "E&xtensions");
    EXPECT_EQ(menus.Bar()->GetMenuLabel(3), "&Help");
    EXPECT_EQ(MenuOf(first.get()), menus.Bar()->GetMenu(2));
    EXPECT_EQ(MenuOf(second.get()), menus.Bar()->GetMenu(2));
}

TEST_F(MenuServiceTest, AnExtensionsMenuOfAnotherCaseIsFound)
{
    MenuFrame menus;
    auto* own = new wxMenu();
    // The menu sits at position 1, not before Help, so it can only be found by its label. If the
    // search minded case, a fifth menu would appear.
    menus.Bar()->Insert(1, own, "e&XTENSIONS");
    std::unique_ptr<CTarvioMenu> found(ViewerMenuHelperUI::GetMenuBarMenuOf(menus.frame, 0));
    EXPECT_EQ(menus.Bar()->GetMenuCount(), 4u);
    EXPECT_EQ(MenuOf(found.get()), own);
}

struct WhichRow
{
    std::string name;
    // The menu number given to the service. Numbers from 1 count menus from the left, so 1 is
    // position 0, while 8 is the last menu whatever the length of the bar.
    int which;
    // The position the menu comes from on a bar of File, View, Help; -1 for no menu.
    int position;
};

// GoogleTest prints a parameter through this operator when a row fails. It has to stand in the
// namespace of the type to be found.
std::ostream& operator<<(std::ostream& out, const WhichRow& row)
{
    return out << row.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one of MenuServiceTest.
class WhichTable : public MenuServiceTest, public ::testing::WithParamInterface<WhichRow>
{
};

TEST_P(WhichTable, NamesItsMenuOfTheMenuBar)
{
    MenuFrame menus;
    const WhichRow& row = GetParam();
    // The service returns an object even where there is no such menu, so callers need not test for
    // null before using it. The numbers in this table add nothing to the bar, unlike 0 and 9,
    // which stand for the Extensions menu.
    std::unique_ptr<CTarvioMenu> menu(ViewerMenuHelperUI::GetMenuBarMenuOf(menus.frame, row.which));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menus.Bar()->GetMenuCount(), 3u);
    // The bar is asked only for a real position, since -1 would turn into a huge unsigned index.
    // Number 8 has position 2 and so expects Help; number 4 has -1 and expects null.
    wxMenu* expected = row.position >= 0 ? menus.Bar()->GetMenu(row.position) : nullptr;
    EXPECT_EQ(MenuOf(menu.get()), expected);
    // A menu object on no menu adds nothing anywhere.
    menu->AddSeparator();
}

INSTANTIATE_TEST_SUITE_P(
    MenuBar, WhichTable,
    ::testing::Values(WhichRow{"OneIsTheFirst", 1, 0}, WhichRow{"TwoIsTheSecond", 2, 1},
                      WhichRow{"ThreeIsTheThirdHere", 3, 2},
                      WhichRow{"FourIsPastTheLastMenu", 4, -1},
                      WhichRow{"SevenIsPastTheLastMenu", 7, -1}, WhichRow{"EightIsTheLast", 8, 2}),
    [](const ::testing::TestParamInfo<WhichRow>& param) { return param.param.name; });

TEST_F(MenuServiceTest, WithoutAFrameOrAMenuBarTheMenuIsOnNoMenu)
{
    // Number 9 would make the Extensions menu if there were a bar to put it on. With no frame, and
    // below with a frame that has no bar, the result is still an object, standing for no menu.
    std::unique_ptr<CTarvioMenu> none(ViewerMenuHelperUI::GetMenuBarMenuOf(nullptr, 9));
    EXPECT_EQ(MenuOf(none.get()), nullptr);
    auto* bare = new wxFrame(nullptr, wxID_ANY, "bare");
    std::unique_ptr<CTarvioMenu> noBar(ViewerMenuHelperUI::GetMenuBarMenuOf(bare, 1));
    EXPECT_EQ(MenuOf(noBar.get()), nullptr);
    bare->Destroy();
}

// A menu of the right interface but not of the shell's class, for testing how the service turns
// down other implementations. The using-declaration keeps the base's other AddItem overloads
// visible, which the override would hide.
class ForeignMenu : public CTarvioMenu
{
public:
    using CTarvioMenu::AddItem;
    void AddItem(const orlend::utils::orlend_ustring&, orlend::render::CCommand*, unsigned int,
                 int) override
    {
    }
    void InsertItem(const orlend::utils::orlend_ustring&, orlend::render::CCommand*, unsigned int,
                    unsigned int, int) override
    {
    }
    void AddSeparator() override {}
    CTarvioMenu* AddSubMenu(const orlend::utils::orlend_ustring&) override { return nullptr; }
    CTarvioMenu* InsertSubMenu(const orlend::utils::orlend_ustring&, unsigned int) override
    {
        return nullptr;
    }
};

TEST_F(MenuServiceTest, OnlyTheShellsMenusPopUp)
{
    // The service is used directly, without being installed, so this test needs no running
    // application.
    ViewerMenuHelperUI service;
    ForeignMenu foreign;
    EXPECT_FALSE(service.ShowPopupMenu(&foreign, 10, 10, nullptr));
    EXPECT_FALSE(service.ShowPopupMenu(nullptr, 10, 10, nullptr));
}

// --- Inside the application

class AppServicesTest : public ::testing::Test
{
protected:
    void SetUp() override { VIEWER_REQUIRE_WX(); }
    // Starts the application without arguments and lets events run before the test looks at its
    // windows. The result is null if the main frame is not a CMainFrame; failures here do not end
    // the test, so callers assert the result themselves.
    CMainFrame* Start()
    {
        EXPECT_TRUE(harness.Start({}));
        auto* frame = dynamic_cast<CMainFrame*>(harness.App().GetMainFrame());
        EXPECT_NE(frame, nullptr);
        PumpFor(100);
        return frame;
    }

    // GoogleTest builds a new fixture for each test, so each has its own harness. It stays
    // unstarted until Start is called.
    ViewerAppHarness harness;
};

TEST_F(AppServicesTest, StartUpInstallsTheMenuAndShadowServices)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_NE(dynamic_cast<ViewerMenuHelperUI*>(orlend::render::TarvioMenuHelper::GetUI()),
              nullptr);
    // The cast goes through the address because a failed cast of a reference would throw instead
    // of giving null.
    EXPECT_NE(dynamic_cast<ShadowUIWin*>(&orlend::shadows::ShadowMasterUtils::GetUI()), nullptr);
    // The shadow code's message is a message box.
    orlend::shadows::ShadowMasterUtils::GetUI().ShowMessage(u"Shadows failed");
    EXPECT_EQ(harness.messages.texts, (std::vector<std::string>{"Shadows failed"}));
    // The menu bar's fourth menu is Window; the Extensions menu goes before Help.
    std::unique_ptr<CTarvioMenu> window(orlend::render::TarvioMenuHelper::GetMenuBarMenu(4));
    // Menu number 4 counts from one, so it is position 3 on the bar.
    EXPECT_EQ(MenuOf(window.get()), harness.App().GetMainFrame()->GetMenuBar()->GetMenu(3));
    std::unique_ptr<CTarvioMenu> extensions(orlend::render::TarvioMenuHelper::GetMenuBarMenu(0));
    wxMenuBar* bar = harness.App().GetMainFrame()->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    EXPECT_EQ(bar->GetMenuLabel(4), "E&xtensions");
    EXPECT_EQ(bar->GetMenuLabel(5), "&Help");

    harness.Stop();
    // This passes both when no service is left and when one of another class is installed. The
    // shadow service below is returned by reference, so there another implementation has to have
    // taken its place.
    EXPECT_EQ(dynamic_cast<ViewerMenuHelperUI*>(orlend::render::TarvioMenuHelper::GetUI()),
              nullptr);
    EXPECT_EQ(dynamic_cast<ShadowUIWin*>(&orlend::shadows::ShadowMasterUtils::GetUI()), nullptr);
}

// Draws the status bar into a bitmap and reads one pixel of the pane, so the result does not
// depend on what is visible on the screen.
wxColour PaneColour(CStatusBarEx& bar, int pane)
{
    const wxSize size = bar.GetClientSize();
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        // The inner scope ends the DC before the bitmap is converted; a bitmap should not be read
        // while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        bar.PaintTo(dc, size);
    }
    const wxImage image = bitmap.ConvertToImage();
    // The bitmap covers the client area from its origin, so pane rectangles serve as pixel
    // positions unchanged. A pane with left 100 and width 80 has its right edge at 179 and is read
    // at x 175.
    const wxRect rect = bar.GetItemRect(pane);
    // The pane's middle, right of any text.
    const int x = rect.GetRight() - 4;
    const int y = rect.GetTop() + rect.GetHeight() / 2;
    return viewertest::ColourAt(image, x, y);
}

TEST_F(AppServicesTest, TheValueBoxIsWhiteWhileAToolEditsIt)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto* bar = dynamic_cast<CViewerStatusBar*>(frame->GetStatusBarEx());
    ASSERT_NE(bar, nullptr);
    // Pane 0 holds the status text, pane 1 the value's label and pane 2 the value box.
    ASSERT_EQ(bar->GetCount(), 3);
    EXPECT_EQ(bar->GetItemID(1), 1301u);
    EXPECT_EQ(bar->GetItemID(2), 1302u);
    EXPECT_EQ(bar->GetPaneStyle(1), SBPS_NOBORDERS);
    EXPECT_GE(bar->GetSize().GetHeight(), CViewerStatusBar::kMinHeight);

    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The colour is rebuilt from its three channels to leave out any alpha, which the colour read
    // from the 24-bit bitmap does not have.
    const std::string faceText =
        viewertest::Describe(wxColour(face.Red(), face.Green(), face.Blue()));
    EXPECT_EQ(viewertest::Describe(PaneColour(*bar, 2)), faceText);

    orlend::render::StatusBar::SetValueEditing(true);
    EXPECT_TRUE(orlend::render::StatusBar::IsValueEditing());
    EXPECT_EQ(viewertest::Describe(PaneColour(*bar, 2)), viewertest::Describe(*wxWHITE));
    // Only the value box changes.
    EXPECT_EQ(viewertest::Describe(PaneColour(*bar, 1)), faceText);

    orlend::render::StatusBar::SetValueEditing(false);
    EXPECT_FALSE(orlend::render::StatusBar::IsValueEditing());
    EXPECT_EQ(viewertest::Describe(PaneColour(*bar, 2)), faceText);

    orlend::render::StatusBar::SetStatusText(u"Select a point");
    orlend::render::StatusBar::SetValueLabel(u"Distance");
    orlend::render::StatusBar::SetValueText(u"12 m", true);
    EXPECT_EQ(bar->GetPaneText(0), "Select a point");
    EXPECT_EQ(bar->GetPaneText(1), "Distance");
    EXPECT_EQ(bar->GetPaneText(2), "12 m");
    // Clearing empties the status text and the value; the label in pane 1 is not checked.
    orlend::render::StatusBar::ClearStatus();
    EXPECT_EQ(bar->GetPaneText(0), "");
    EXPECT_EQ(bar->GetPaneText(2), "");
}

TEST_F(AppServicesTest, WithoutTheMainFrameTheStatusBarServiceDoesNothing)
{
    AppStatusBarUI& service = GetAppStatusBarUI();
    // The harness is not started here. The assertion makes sure that no main frame is left from
    // elsewhere, since the service would then have a bar to write to.
    ASSERT_EQ(GetViewerMainFrame(), nullptr);
    // The request is not remembered: with no status bar, the editing state still reads false
    // afterwards.
    service.SetValueEditing(true);
    EXPECT_FALSE(service.IsValueEditing());
    service.SetStatusText(u"nowhere");
    service.SetValueLabel(u"nowhere");
    service.SetValueText(u"nowhere", false);
    service.ClearStatus();
    EXPECT_EQ(AppStatusBarUI::GetMainStatusBar(), nullptr);
}

TEST_F(AppServicesTest, ANewInstallationHasTheDefaultTrayWithShadowsThenDisplaySettings)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto* trays = dynamic_cast<CViewerDockingTrayManager*>(frame->GetTrayManager());
    ASSERT_NE(trays, nullptr);
    // The count is asserted before tray 0 is used, and likewise the entry count before the entries
    // are read.
    ASSERT_EQ(trays->GetTrayCount(), 1);
    EXPECT_EQ(trays->GetTrayName(0), "Default Tray");
    CDockingTray* tray = trays->GetTray(0);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->GetId(), CDockingTrayManager::kDefaultTrayId);
    ASSERT_EQ(tray->GetEntryCount(), 2);
    EXPECT_EQ(tray->GetEntryAt(0)->panelId, IDockingTrayManager::kShadowSettingsPanel);
    EXPECT_EQ(tray->GetEntryAt(1)->panelId, IDockingTrayManager::kDisplaySettingsPanel);
    EXPECT_EQ(tray->GetEntryAt(0)->content->GetTitle(), "Shadows");
    EXPECT_EQ(tray->GetEntryAt(1)->content->GetTitle(), "Display Settings");
    EXPECT_GE(tray->GetSize().GetWidth(), tray->GetTrayDialog().GetMinimumSize().GetWidth());
    EXPECT_EQ(trays->GetMaxTrays(), 3);
    // The manager makes kinds 0 and 1 only.
    EXPECT_EQ(std::unique_ptr<CPanelContent>(trays->CreatePanelContent(2)), nullptr);
}

// --- Resource images (the test program's store holds PNG 101, a 16 x 16 picture, and BIN 102,
// bytes that are no image)

struct ResourceRow
{
    std::string name;
    int id;
    const char16_t* type;
    // Expected of both ways to load: the result of LoadImageFromResource and the validity of its
    // image, and whether CreateBitmapFromResource returns an object.
    bool loads;
};

std::ostream& operator<<(std::ostream& out, const ResourceRow& row)
{
    return out << row.name;
}

class ResourceTable : public ::testing::TestWithParam<ResourceRow>
{
};

// The same resource is loaded into an existing image and into a new one, and the two ways have to
// agree. On failure the existing image stays invalid and the other call returns null.
TEST_P(ResourceTable, LoadsOnlyImagesThatAreThere)
{
    const ResourceRow& row = GetParam();
    orlend::bmputils::CWinBmp image;
    EXPECT_EQ(LoadImageFromResource(&image, row.id, row.type), row.loads);
    EXPECT_EQ(image.IsValid(), row.loads);
    std::unique_ptr<orlend::bmputils::CWinBmp> made(CreateBitmapFromResource(row.id, row.type));
    EXPECT_EQ(made != nullptr, row.loads);
    if (row.loads)
    {
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetWidth(), 16);
        EXPECT_EQ(made->GetHeight(), 16);
        EXPECT_EQ(made->GetBytesPerPixel(), 4);
    }
}

// The failing rows differ in one respect each: an unknown id with a known type, a known id under
// another type, and a resource that exists but cannot be decoded.
INSTANTIATE_TEST_SUITE_P(Resources, ResourceTable,
                         ::testing::Values(ResourceRow{"AnImage", 101, u"PNG", true},
                                           ResourceRow{"TheTypeIgnoresCase", 101, u"png", true},
                                           ResourceRow{"AMissingId", 999, u"PNG", false},
                                           ResourceRow{"AnotherType", 101, u"JPG", false},
                                           ResourceRow{"BytesThatAreNoImage", 102, u"BIN", false}),
                         [](const ::testing::TestParamInfo<ResourceRow>& param)
                         { return param.param.name; });

TEST(ResourceImages, ANullImageIsRefused)
{
    // The id and type are those of a row that loads, so only the null image can be the reason for
    // the refusal.
    EXPECT_FALSE(LoadImageFromResource(nullptr, 101, u"PNG"));
}

} // namespace
