/*
 * Checks that the status bar's free functions forward to whichever UI is installed through SetUI,
 * and that they can be called with none installed. A recording UI turns the text and clear calls
 * into strings, so one comparison covers their order and arguments. Each test installs its UI
 * through a ScopedHook local to that test.
 */
#include "render/StatusBar.h"

#include "foundation/HookSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_view_tests
{

namespace
{

namespace StatusBar = orlend::render::StatusBar;
using orlend::utils::orlend_ustring;

class RecordingStatusBar : public StatusBar::UI
{
public:
    void ClearStatus() override { calls.push_back("ClearStatus"); }
    void SetStatusText(const orlend_ustring& text) override
    {
        calls.push_back("SetStatusText " + text.ToUtf8());
    }
    bool IsValueEditing() override { return editing; }
    // Kept as state and not added to calls, so the expected list has no entry for it; the test
    // reads it back through IsValueEditing.
    void SetValueEditing(bool value) override { editing = value; }
    void SetValueLabel(const orlend_ustring& text) override
    {
        calls.push_back("SetValueLabel " + text.ToUtf8());
    }
    void SetValueText(const orlend_ustring& text, bool typed) override
    {
        // The suffix makes the flag visible: "12" with true records "SetValueText 12 typed", while
        // "3" with the argument left out records no suffix, which pins the default to false.
        calls.push_back("SetValueText " + text.ToUtf8() + (typed ? " typed" : ""));
    }
    bool editing = false;
    std::vector<std::string> calls;
};

} // namespace

TEST(StatusBarTest, WithoutAnInstalledUIEverythingIsQuiet)
{
    orlend::utils::ScopedHook none(StatusBar::SetUI, nullptr);
    StatusBar::ClearStatus();
    StatusBar::SetStatusText(u"Select");
    StatusBar::SetValueEditing(true);
    // The true set just before has no UI to hold it, so the answer falls back to false.
    EXPECT_FALSE(StatusBar::IsValueEditing());
    StatusBar::SetValueLabel(u"Distance");
    StatusBar::SetValueText(u"12", true);
}

TEST(StatusBarTest, TheInstalledUIReceivesEveryCall)
{
    RecordingStatusBar bar;
    // Declared after bar, so it is destroyed first and bar outlives the hook that points to it.
    orlend::utils::ScopedHook installed(StatusBar::SetUI, &bar);
    EXPECT_EQ(StatusBar::GetUI(), &bar);
    StatusBar::ClearStatus();
    StatusBar::SetStatusText(u"Select");
    StatusBar::SetValueEditing(true);
    EXPECT_TRUE(StatusBar::IsValueEditing());
    StatusBar::SetValueLabel(u"Distance");
    StatusBar::SetValueText(u"12", true);
    StatusBar::SetValueText(u"3");
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"ClearStatus", "SetStatusText Select",
                                                   "SetValueLabel Distance",
                                                   "SetValueText 12 typed", "SetValueText 3"}));
    // SetUI returns the UI it replaces, here still bar.
    EXPECT_EQ(StatusBar::SetUI(installed.Previous()), &bar);
}

TEST(StatusBarTest, TheBaseUIDoesNothing)
{
    StatusBar::UI base;
    orlend::utils::ScopedHook installed(StatusBar::SetUI, &base);
    StatusBar::SetValueEditing(true);
    EXPECT_FALSE(StatusBar::IsValueEditing());
}

} // namespace render_view_tests
