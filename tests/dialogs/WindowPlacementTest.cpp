// Window placement in the framework profile: the ten "wp.*" values, the desktop test and
// the show-command rule of LoadWindowPlacement.

#include "dialogs/WindowPlacement.h"

#include "foundation/RegistryAccess.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <wx/frame.h>

namespace dialogstest
{
namespace
{

using orlend::utils::orlend_ustring;

// Keeps the placement in memory in place of a real window; applied tells a refused placement from
// one that was set.
class RecordingPlacementWindow : public IPlacementWindow
{
public:
    void GetPlacement(WINDOWPLACEMENT& placement) const override { placement = current; }
    void SetPlacement(const WINDOWPLACEMENT& placement) override
    {
        applied = true;
        current = placement;
    }

    bool applied = false;
    WINDOWPLACEMENT current = {};
};

class WindowPlacementTest : public ::testing::Test
{
protected:
    // Writes five of the ten values; the flags and the minimised and maximised points stay
    // missing, so a read leaves them as the caller's structure has them. A failed ASSERT ends this
    // helper only, and the calling test runs on.
    void Store(int showCmd, int left, int top, int right, int bottom)
    {
        ASSERT_TRUE(WriteProfileInt(u"MainFrame", "wp.showCmd", showCmd));
        ASSERT_TRUE(WriteProfileInt(u"MainFrame", "wp.left", left));
        ASSERT_TRUE(WriteProfileInt(u"MainFrame", "wp.top", top));
        ASSERT_TRUE(WriteProfileInt(u"MainFrame", "wp.right", right));
        ASSERT_TRUE(WriteProfileInt(u"MainFrame", "wp.bottom", bottom));
    }

    FreshPreferences prefs;
    // The rows of LoadPlacementTable are chosen against this size: 1920 and 1200 are the first
    // column and row outside it.
    ScopedDesktop desktop{1920, 1200, 1};
};

TEST_F(WindowPlacementTest, InitGivesLength44AndZeros)
{
    WINDOWPLACEMENT placement;
    // Nonzero first, so the zero checked below can only come from InitWindowPlacement.
    placement.showCmd = 7;
    InitWindowPlacement(placement);
    // Three 4-byte fields, two 8-byte points and a 16-byte rectangle: 12 + 16 + 16 = 44.
    EXPECT_EQ(placement.length, 44u);
    EXPECT_EQ(placement.showCmd, 0u);
    EXPECT_EQ(placement.rcNormalPosition.right, 0);
}

TEST_F(WindowPlacementTest, WrittenPlacementReadsBackUnderTheProgramKey)
{
    WINDOWPLACEMENT written;
    InitWindowPlacement(written);
    written.showCmd = 3;
    written.flags = 2;
    // Negative values check that the sign survives the trip through the registry's unsigned DWORD.
    written.ptMinPosition = {-1, -2};
    written.ptMaxPosition = {5, 6};
    written.rcNormalPosition = {10, 20, 810, 620};
    WriteWindowPlacementProfile(written, u"MainFrame");

    // Stored as plain ints of the framework profile's section.
    EXPECT_EQ(orlend::prefs::ReadRegistryDword(HKEY_CURRENT_USER, "Software\\Tarvio\\Viewer",
                                               "MainFrame", "wp.right", 0),
              810);

    WINDOWPLACEMENT read;
    InitWindowPlacement(read);
    ReadWindowPlacementProfile(read, u"MainFrame");
    EXPECT_EQ(read.showCmd, 3u);
    EXPECT_EQ(read.flags, 2u);
    EXPECT_EQ(read.ptMinPosition.y, -2);
    EXPECT_EQ(read.ptMaxPosition.x, 5);
    EXPECT_EQ(read.rcNormalPosition.left, 10);
    EXPECT_EQ(read.rcNormalPosition.top, 20);
    EXPECT_EQ(read.rcNormalPosition.bottom, 620);
}

TEST_F(WindowPlacementTest, MissingValuesKeepTheStructuresValues)
{
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    placement.rcNormalPosition = {1, 2, 3, 4};
    // Nothing was stored in this section, so the values fall back to those the structure already
    // holds.
    ReadWindowPlacementProfile(placement, u"Nothing");
    EXPECT_EQ(placement.rcNormalPosition.right, 3);
    EXPECT_EQ(placement.length, 44u);
}

struct LoadRow
{
    std::string name;
    int storedShow;
    int left, top, right, bottom;
    bool loaded;
    // Compared only when loaded is true; the refused rows carry 0.
    unsigned appliedShow;
};

std::ostream& operator<<(std::ostream& out, const LoadRow& row)
{
    return out << row.name;
}

class LoadPlacementTable : public WindowPlacementTest, public ::testing::WithParamInterface<LoadRow>
{
};

TEST_P(LoadPlacementTable, AppliesOnlyPlacementsOnTheDesktop)
{
    const LoadRow& row = GetParam();
    Store(row.storedShow, row.left, row.top, row.right, row.bottom);
    RecordingPlacementWindow window;
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    EXPECT_EQ(LoadWindowPlacement(placement, u"MainFrame", window), row.loaded);
    // A refused placement must not reach the window either, which the return value alone would not
    // show.
    EXPECT_EQ(window.applied, row.loaded);
    if (row.loaded)
    {
        EXPECT_EQ(window.current.showCmd, row.appliedShow);
        EXPECT_EQ(window.current.rcNormalPosition.left, row.left);
        EXPECT_EQ(window.current.rcNormalPosition.bottom, row.bottom);
    }
}

// Stored commands 2 and 0 are applied as 1, while 3 stays. The partly visible row overlaps the
// desktop by 120 x 100 pixels (1800 to 1920, 1100 to 1200). Right and bottom edges are exclusive,
// so a left of 1920 or a bottom of 0 only touches the desktop and shares no pixel with it; the
// empty rectangle lies at its corner but has no area.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoadPlacementTable,
    ::testing::Values(LoadRow{"MinimisedRestoresNormally", 2, 100, 100, 900, 700, true, 1},
                      LoadRow{"MaximisedStaysMaximised", 3, 100, 100, 900, 700, true, 3},
                      LoadRow{"HiddenShowsNormally", 0, 100, 100, 900, 700, true, 1},
                      LoadRow{"PartlyOnTheDesktopLoads", 1, 1800, 1100, 2600, 1700, true, 1},
                      LoadRow{"RightOfTheDesktopIsIgnored", 1, 1920, 100, 2700, 700, false, 0},
                      LoadRow{"AboveTheDesktopIsIgnored", 3, 100, -700, 900, 0, false, 0},
                      LoadRow{"EmptyRectangleIsIgnored", 1, 0, 0, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<LoadRow>& param) { return param.param.name; });

TEST_F(WindowPlacementTest, DesktopRectIsTheVirtualScreen)
{
    const gdi::RECT rect = GetDesktopRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 1920);
    EXPECT_EQ(rect.bottom, 1200);
}

TEST(WxWindowPlacementTest, FrameOpensAtItsStoredRectangle)
{
    DIALOGS_REQUIRE_WX();
    FreshPreferences prefs;
    WINDOWPLACEMENT stored;
    InitWindowPlacement(stored);
    // Minimised on purpose: the real frame must still open in its normal state, as the table's
    // first row expects of the recording window.
    stored.showCmd = SW_SHOWMINIMIZED;
    stored.rcNormalPosition = {120, 80, 520, 380};
    WriteWindowPlacementProfile(stored, u"MainFrame");

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "placement");
    WINDOWPLACEMENT placement;
    InitWindowPlacement(placement);
    EXPECT_TRUE(LoadWindowPlacement(placement, u"MainFrame", frame));
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsIconized());
    const wxRect rect = frame->GetRect();
    EXPECT_EQ(rect.GetLeft(), 120);
    EXPECT_EQ(rect.GetTop(), 80);
    // The size follows from the stored edges: 520 - 120 = 400 and 380 - 80 = 300.
    EXPECT_EQ(rect.GetWidth(), 400);
    EXPECT_EQ(rect.GetHeight(), 300);
    // A wxWidgets frame is ended with Destroy and not delete, since events for it may still be
    // pending.
    frame->Destroy();
}

} // namespace
} // namespace dialogstest
