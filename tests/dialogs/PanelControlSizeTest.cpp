// The shadow and display settings panels shown on the display as a tray shows them: every
// check box and up-down has at least the size the toolkit needs for it, so GTK writes no
// warning while it lays them out, and no two controls cover each other.

#include "dialogs/DisplaySettingsDlg.h"
#include "dialogs/ShadowPS.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/dialogs/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>

namespace dialogstest
{
namespace
{

struct PanelRow
{
    const char* name;
    std::function<CPanelContent*()> make;
};

std::ostream& operator<<(std::ostream& out, const PanelRow& row)
{
    return out << row.name;
}

class PanelControlSizeTest : public ::testing::TestWithParam<PanelRow>
{
protected:
    void SetUp() override { DIALOGS_REQUIRE_WX(); }

    FreshPreferences m_prefs;
    CurrentModel m_model;
    PanelFrame m_frame;
};

TEST_P(PanelControlSizeTest, ControlsHaveTheSizeTheToolkitNeeds)
{
    // GTK writes its warnings to the standard error.
    testing::internal::CaptureStderr();
    CPanelContent* panel = GetParam().make();
    const bool created = panel->Create(m_frame.Get());
    panel->Show();
    m_frame.Get()->Show();
    PumpEvents(300);
    const std::string written = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(created);
    // Mesa's and GLib's other notes do not concern the panel; GTK's warnings do.
    EXPECT_EQ(written.find("Gtk-"), std::string::npos) << written;

    std::vector<wxWindow*> shown;
    for (wxWindow* child : panel->GetChildren())
    {
        if (!child->IsShown())
        {
            continue;
        }
        shown.push_back(child);
        if (dynamic_cast<wxCheckBox*>(child) != nullptr ||
            dynamic_cast<wxSpinButton*>(child) != nullptr)
        {
            const wxSize size = child->GetSize();
            const wxSize needed = child->GetBestSize();
            EXPECT_GE(size.GetWidth(), needed.GetWidth())
                << child->GetLabel() << " " << child->GetId();
            EXPECT_GE(size.GetHeight(), needed.GetHeight())
                << child->GetLabel() << " " << child->GetId();
        }
    }
    for (size_t i = 0; i < shown.size(); ++i)
    {
        for (size_t j = i + 1; j < shown.size(); ++j)
        {
            EXPECT_FALSE(shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                << shown[i]->GetId() << " '" << shown[i]->GetLabel() << "' and "
                << shown[j]->GetId() << " '" << shown[j]->GetLabel() << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelControlSizeTest,
    ::testing::Values(PanelRow{"Shadows",
                               [] { return static_cast<CPanelContent*>(new CShadowPS()); }},
                      PanelRow{"DisplaySettings", []
                               { return static_cast<CPanelContent*>(new CDisplaySettingsDlg()); }}),
    [](const ::testing::TestParamInfo<PanelRow>& row) { return std::string(row.param.name); });

} // namespace
} // namespace dialogstest
