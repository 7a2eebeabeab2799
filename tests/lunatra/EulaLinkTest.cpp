// Links on the agreement page: clicked with the mouse, they go to the link opener when they
// are web or mail addresses, reach nothing otherwise, and never change the dialog's page.

#include "foundation/HookSlot.h"
#include "lunatra/Lunatra.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/lunatra/LunatraTestSupport.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/html/htmlwin.h>

namespace lunatra_tests
{

namespace
{

// Opens the licence prompt once per table row, clicks one link on the page with the mouse and
// compares what the replaced link opener received with what the row expects. SetUp writes the link
// page and a second page into a temporary home. Each test queues its steps on a ModalDriver first,
// since the prompt returns only when the dialog has closed. The opener hook collects addresses in
// m_opened, which is compared after that.
constexpr int kBrowserId = 1001;

// One link per line, large, at the top of the page, so that each is on screen.
const char kLinkPage[] = R"html(<html><body>
<p><font size="+2"><a href="http://www.example.com/licence">web page</a></font></p>
<p><font size="+2"><a href="HTTPS://www.example.com/secure">secure page</a></font></p>
<p><font size="+2"><a href="mailto:licence@example.com">mail</a></font></p>
<p><font size="+2"><a href="javascript:alert(1)">script</a></font></p>
<p><font size="+2"><a href="file:///etc/hostname">local file</a></font></p>
<p><font size="+2"><a href="tarvio-run:calc">custom scheme</a></font></p>
<p><font size="+2"><a href="other.html">relative page</a></font></p>
<p>End of the links.</p>
</body></html>)html";

// href repeats an address of kLinkPage exactly, case included: the test finds the link by it and
// expects the opener to get the same text.
struct LinkRow
{
    const char* name;
    const char* href;
    bool opened;
};

class EulaLinkTest : public testing::TestWithParam<LinkRow>
{
protected:
    void SetUp() override
    {
        TARVIO_REQUIRE_DISPLAY(StartWx(), "the licence dialog needs an X display");
        // Members are built before SetUp, so the temporary home is already in place when the
        // registry held in memory is dropped.
        TarvioRegistryForget();
        m_page = m_home.PathTo("eula.html");
        tarvio::testing::ScopedTempHome::WriteFile(m_page, kLinkPage);
        // The relative link names a page that exists, so a view that followed it would
        // show another page.
        tarvio::testing::ScopedTempHome::WriteFile(m_home.PathTo("other.html"),
                                                   "<html><body>Another page</body></html>");
    }

    void TearDown() override { TarvioRegistryForget(); }

    tarvio::testing::ScopedTempHome m_home;
    std::string m_page;
    std::vector<std::string> m_opened;
    // Declared after m_opened, so it is destroyed before the vector its callback appends to.
    orlend::utils::ScopedHook<orlend::application::LinkOpener> m_recorder{
        orlend::application::SetLinkOpener,
        [this](const std::string& url) { m_opened.push_back(url); }};
};

TEST_P(EulaLinkTest, ClickReachesTheOpenerOnlyForWebAndMailAndKeepsThePage)
{
    const std::string href = GetParam().href;
    // Filled in by the first step and compared in a later one, so it has to outlive the Drive
    // call.
    wxString pageBefore;
    ModalDriver driver;
    driver.WaitUntilShown()
        .Do("noting the page", [&](wxDialog& dialog)
            { pageBefore = ControlOf<wxHtmlWindow>(dialog, kBrowserId)->GetOpenedPage(); })
        .ClickAt("the link " + href,
                 [href](wxDialog& dialog)
                 {
                     const std::optional<wxPoint> point =
                         LinkPoint(*ControlOf<wxHtmlWindow>(dialog, kBrowserId), href);
                     return point ? *point : wxDefaultPosition;
                 })
        .Do("checking the page",
            [&](wxDialog& dialog)
            {
                wxHtmlWindow* view = ControlOf<wxHtmlWindow>(dialog, kBrowserId);
                // Without this check the comparison below would also pass if no page had been
                // opened at all, with both names empty.
                EXPECT_FALSE(pageBefore.empty());
                EXPECT_EQ(view->GetOpenedPage(), pageBefore);
                EXPECT_NE(view->ToText().find("End of the links."), wxString::npos);
            })
        .Click(wxID_CANCEL);

    EXPECT_FALSE(driver.Drive(
        [&] { return orlend::application::PromptToAcceptEulaOnFirstLaunch(m_page.c_str()); }));
    // For the rows that expect no address, this tells a refused link from a click that was never
    // made.
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
    if (GetParam().opened)
    {
        // Exactly one call with the address unchanged: HTTPS stays in upper case, and a second
        // call for the same click would fail.
        EXPECT_EQ(m_opened, std::vector<std::string>{href});
    }
    else
    {
        // The message is evaluated only when the check fails, and then the vector has a first
        // element.
        EXPECT_TRUE(m_opened.empty()) << m_opened.front();
    }
}

const LinkRow kLinkRows[] = {
    {"Http", "http://www.example.com/licence", true},
    {"HttpsInUpperCase", "HTTPS://www.example.com/secure", true},
    {"Mailto", "mailto:licence@example.com", true},
    {"Javascript", "javascript:alert(1)", false},
    {"File", "file:///etc/hostname", false},
    {"CustomScheme", "tarvio-run:calc", false},
    {"RelativePage", "other.html", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, EulaLinkTest, testing::ValuesIn(kLinkRows),
                         [](const testing::TestParamInfo<LinkRow>& row)
                         { return std::string(row.param.name); });

} // namespace

} // namespace lunatra_tests
