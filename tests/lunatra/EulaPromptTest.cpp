// The licence prompt as the user meets it: the dialog on the first launch, its check box and
// buttons worked with real input events, and the acceptance in the registry afterwards.

#include "foundation/HookSlot.h"
#include "lunatra/Lunatra.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/lunatra/LunatraTestSupport.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>

namespace lunatra_tests
{

namespace
{

using orlend::application::PromptToAcceptEulaOnFirstLaunch;
using tarvio::testing::ScopedTempHome;

// Works the licence prompt with queued mouse and key steps, then compares its answer with what the
// registry holds. The base fixture gives each test a temporary home, a licence page and a registry
// read afresh; the fixtures derived from it add tables for declining, failing stores, page paths
// and page sizes. A test queues its steps on a ModalDriver and only then starts the prompt, which
// plays them while the dialog is open. Values stored beforehand are followed by
// TarvioRegistryForget, so that the prompt does not answer from memory.
constexpr int kAgreeId = 1000;
constexpr int kBrowserId = 1001;

// The number 1 as a DWORD's four bytes, lowest first, because stored values are compared as raw
// bytes.
const std::vector<uint8_t> kDwordOne = {1, 0, 0, 0};

// A missing button counts as disabled, so WaitFor can use this as its condition without a null
// check.
bool ContinueEnabled(wxDialog& dialog)
{
    wxButton* button = ControlOf<wxButton>(dialog, wxID_OK);
    return button != nullptr && button->IsEnabled();
}

bool AgreeTicked(wxDialog& dialog)
{
    wxCheckBox* box = ControlOf<wxCheckBox>(dialog, kAgreeId);
    return box != nullptr && box->IsChecked();
}

// Derived fixtures add WithParamInterface instead of TestWithParam, which would bring in a second
// testing::Test base.
class EulaPromptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TARVIO_REQUIRE_DISPLAY(StartWx(), "the licence dialog needs an X display");
        TarvioRegistryForget();
        m_page = m_home.PathTo("eula.html");
        ScopedTempHome::WriteFile(m_page, "<html><body><p>Licence text</p></body></html>");
    }

    void TearDown() override { TarvioRegistryForget(); }

    // Returns once the dialog has closed, or without a dialog if the registry already answers, so
    // every step must be queued before this call.
    bool Prompt(ModalDriver& driver)
    {
        return driver.Drive([this] { return PromptToAcceptEulaOnFirstLaunch(m_page.c_str()); });
    }

    // Ticks the box and waits until Continue can be pressed.
    static ModalDriver& Agree(ModalDriver& driver)
    {
        // The wait matters: Continue is enabled only once the dialog has handled the tick, and a
        // press sent sooner could meet a disabled button.
        return driver.Click(kAgreeId).WaitFor("Continue enabled", ContinueEnabled);
    }

    ScopedTempHome m_home;
    std::string m_page;
    // No link of a test page reaches the desktop.
    orlend::utils::ScopedHook<orlend::application::LinkOpener> m_quietLinks{
        orlend::application::SetLinkOpener, [](const std::string&) {}};
};

TEST_F(EulaPromptTest, FirstLaunchShowsTheDialogAndContinueStoresTheAcceptance)
{
    // Shows that the keys found while the dialog is open were made by the prompt itself.
    ASSERT_FALSE(KeyExists(kRootKey));
    ModalDriver driver;
    driver.WaitUntilShown()
        .Do("checking the keys made by the read",
            [](wxDialog&)
            {
                // The read before the dialog creates the root and its section.
                EXPECT_TRUE(KeyExists(kCommonKey));
                // The read makes the key but no default value, so a launch that is broken off here
                // leaves no answer behind.
                EXPECT_FALSE(ReadStoredValue(kCommonKey, kAcceptedName).has_value());
            })
        .Do("checking the dialog's start",
            [](wxDialog& dialog)
            {
                EXPECT_EQ(dialog.GetTitle(), "Tarvio License Agreement");
                EXPECT_EQ(dialog.GetName(), "CEulaDlg");
                EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
                EXPECT_FALSE(dialog.HasFlag(wxSYSTEM_MENU));
                EXPECT_FALSE(AgreeTicked(dialog));
                EXPECT_FALSE(ContinueEnabled(dialog));
                wxButton* ok = ControlOf<wxButton>(dialog, wxID_OK);
                // Inside a lambda this returns from the step only, not from the test; it keeps the
                // next line from using a null pointer.
                ASSERT_NE(ok, nullptr);
                EXPECT_EQ(ok->GetLabel(), "Continue");
                EXPECT_EQ(ControlOf<wxButton>(dialog, wxID_CANCEL)->GetLabel(), "Exit");
                EXPECT_EQ(ControlOf<wxCheckBox>(dialog, kAgreeId)->GetLabel(),
                          "I agree to the Tarvio License Agreement");
            })
        // A click on the disabled Continue does nothing: the next steps still find the
        // dialog open.
        .Click(wxID_OK)
        .Do("checking that Continue stayed disabled",
            [](wxDialog& dialog) { EXPECT_FALSE(ContinueEnabled(dialog)); });
    // Agree ticks the box and the second click unticks it, so this waits for both the box and the
    // button to go back.
    Agree(driver).Click(kAgreeId).WaitFor(
        "Continue disabled again",
        [](wxDialog& dialog) { return !AgreeTicked(dialog) && !ContinueEnabled(dialog); });
    // The third click on the box ticks it again, so Continue is pressed after a full on, off, on
    // sequence.
    Agree(driver).Click(wxID_OK);

    EXPECT_TRUE(Prompt(driver));
    EXPECT_TRUE(driver.Finished()) << driver.Failure();

    const std::optional<StoredValue> stored = ReadStoredValue(kCommonKey, kAcceptedName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored->data, kDwordOne);

    // The second launch answers from the registry without a dialog.
    TarvioRegistryForget();
    // The Cancel step is a way out: if a dialog did appear, the test would fail with a false
    // answer instead of waiting on it.
    ModalDriver second;
    second.WaitUntilShown().Click(wxID_CANCEL);
    EXPECT_TRUE(Prompt(second));
    EXPECT_FALSE(second.SawDialog());
}

// Ways of leaving the dialog without accepting, over what the registry held before.
enum class Leave
{
    ExitButton,
    EscapeKey,
};

struct DeclineRow
{
    const char* name;
    // The value stored before the prompt; none when absent.
    std::optional<StoredValue> before;
    Leave leave;
};

class EulaDeclineTest : public EulaPromptTest, public testing::WithParamInterface<DeclineRow>
{
};

// The box is ticked in every row, so Continue is enabled when the user leaves and only the way of
// leaving can make the answer false.
TEST_P(EulaDeclineTest, AnswersFalseAndLeavesTheValue)
{
    const DeclineRow& row = GetParam();
    if (row.before)
    {
        // Stored and then forgotten, so that the prompt has to read the value back from the hive.
        ASSERT_TRUE(StoreValue(kCommonKey, kAcceptedName, row.before->type, row.before->data));
        TarvioRegistryForget();
    }
    ModalDriver driver;
    driver.WaitUntilShown();
    if (row.leave == Leave::ExitButton)
    {
        // Ticked first, so that the answer cannot come from a disabled Continue.
        Agree(driver).Click(wxID_CANCEL);
    }
    else
    {
        // Escape is pressed while Continue is enabled, so it must not act as a press of that
        // button.
        Agree(driver).Key(WXK_ESCAPE);
    }

    EXPECT_FALSE(Prompt(driver));
    // For rows with a stored value this shows that the value was not taken as an acceptance: eight
    // bytes starting 1, 0, 0, 0 still bring up the dialog.
    EXPECT_TRUE(driver.SawDialog());
    EXPECT_TRUE(driver.Finished()) << driver.Failure();

    const std::optional<StoredValue> after = ReadStoredValue(kCommonKey, kAcceptedName);
    // Both present or both absent; this also makes row.before usable inside the branch below.
    ASSERT_EQ(after.has_value(), row.before.has_value());
    if (after)
    {
        // The type is compared too, so a decline that rewrote REG_BINARY as REG_DWORD would be
        // noticed.
        EXPECT_EQ(after->type, row.before->type);
        EXPECT_EQ(after->data, row.before->data);
    }
}

const DeclineRow kDeclineRows[] = {
    {"Exit", std::nullopt, Leave::ExitButton},
    {"Escape", std::nullopt, Leave::EscapeKey},
    {"ExitOverStoredZero", StoredValue{REG_DWORD, {0, 0, 0, 0}}, Leave::ExitButton},
    // Data longer than the 4-byte buffer is no acceptance, whatever its first bytes say.
    {"ExitOverEightBinaryBytes", StoredValue{REG_BINARY, {1, 0, 0, 0, 1, 0, 0, 0}},
     Leave::ExitButton},
    {"EscapeOverEightBinaryBytes", StoredValue{REG_BINARY, {1, 1, 1, 1, 1, 1, 1, 1}},
     Leave::EscapeKey},
};

INSTANTIATE_TEST_SUITE_P(Rows, EulaDeclineTest, testing::ValuesIn(kDeclineRows),
                         [](const testing::TestParamInfo<DeclineRow>& row)
                         { return std::string(row.param.name); });

// Stored acceptances of other forms that the 4-byte read takes as accepted.
TEST_F(EulaPromptTest, StoredNonZeroValuesOfUpToFourBytesCountAsAccepted)
{
    // The last row has its only set bit in the fourth byte, so looking at the first byte alone
    // would miss it; the one-byte row shows that shorter data counts as well.
    const std::vector<std::pair<DWORD, std::vector<uint8_t>>> stored = {
        {REG_DWORD, {2, 0, 0, 0}},
        {REG_BINARY, {1}},
        {REG_BINARY, {0, 0, 0, 1}},
    };
    // All rounds share one home, each overwriting the value of the round before.
    for (const auto& [type, data] : stored)
    {
        ASSERT_TRUE(StoreValue(kCommonKey, kAcceptedName, type, data));
        TarvioRegistryForget();
        ModalDriver driver;
        driver.WaitUntilShown().Click(wxID_CANCEL);
        EXPECT_TRUE(Prompt(driver)) << data.size() << " bytes";
        EXPECT_FALSE(driver.SawDialog()) << data.size() << " bytes";
    }
}

// Ways of making the store after Continue fail, set up while the dialog is open (after the
// read) and undone after the prompt.
struct FailedWriteRow
{
    const char* name;
    // Breaks the store; the returned function undoes it.
    std::function<std::function<void()>(ScopedTempHome&)> breakStore;
};

class EulaFailedWriteTest : public EulaPromptTest,
                            public testing::WithParamInterface<FailedWriteRow>
{
};

TEST_P(EulaFailedWriteTest, ContinueStillAnswersTrue)
{
    std::function<void()> undo;
    ModalDriver driver;
    driver.WaitUntilShown();
    // The store breaks after the prompt's read and before Continue, so only the write of the
    // acceptance can meet the failure.
    Agree(driver)
        .Do("breaking the store", [&](wxDialog&) { undo = GetParam().breakStore(m_home); })
        .Click(wxID_OK);

    const bool accepted = Prompt(driver);
    // Still empty if the dialog never got as far as the breaking step, and calling an empty
    // std::function would throw.
    if (undo)
    {
        // Undone before the checks, because ReadStoredValue below needs the registry in working
        // order.
        undo();
    }
    // The user's consent holds for this launch although it was not kept; with no value stored, the
    // next launch would ask again.
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
    EXPECT_FALSE(ReadStoredValue(kCommonKey, kAcceptedName).has_value());
}

const FailedWriteRow kFailedWriteRows[] = {
    {"RegistryFolderTurnedIntoFile",
     [](ScopedTempHome& home) -> std::function<void()>
     {
         const std::string folder = home.Registry();
         const std::string aside = home.PathTo("registry-aside");
         EXPECT_EQ(std::rename(folder.c_str(), aside.c_str()), 0);
         // With a plain file in the folder's place, no path below it can be opened, while the real
         // hive waits untouched under the other name.
         ScopedTempHome::WriteFile(folder, "not a folder");
         // Captured by value, since the undo runs long after these local strings are gone.
         return [folder, aside]
         {
             // The file has to go first: a folder cannot be renamed onto a plain file.
             EXPECT_EQ(std::remove(folder.c_str()), 0);
             EXPECT_EQ(std::rename(aside.c_str(), folder.c_str()), 0);
         };
     }},
    {"FileSizeLimit",
     [](ScopedTempHome& home) -> std::function<void()>
     {
         struct stat info = {};
         // Measured while the dialog is open, so the size already counts what the prompt's read
         // added.
         EXPECT_EQ(stat(home.UserHive().c_str(), &info), 0);
         // The hive with one more value no longer fits.
         auto limit =
             std::make_shared<tarvio::testing::FileSizeLimit>(static_cast<uint64_t>(info.st_size));
         // std::function needs a callable that can be copied, hence the shared_ptr; mutable lets
         // the call reset it and so end the limit.
         return [limit]() mutable { limit.reset(); };
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, EulaFailedWriteTest, testing::ValuesIn(kFailedWriteRows),
                         [](const testing::TestParamInfo<FailedWriteRow>& row)
                         { return std::string(row.param.name); });

// Page paths that a file URL written as text would get wrong.
struct PagePathRow
{
    const char* name;
    // One folder and one file name, as the test creates a single folder level.
    const char* relativePath;
};

class EulaPagePathTest : public EulaPromptTest, public testing::WithParamInterface<PagePathRow>
{
};

TEST_P(EulaPagePathTest, LoadsThePage)
{
    const std::string path = m_home.PathTo(GetParam().relativePath);
    // Cuts the path at its last slash, so "a#b%20c/eula #1 %41.html" gives the folder "a#b%20c"; a
    // folder that already exists is accepted.
    ASSERT_EQ(mkdir(path.substr(0, path.rfind('/')).c_str(), 0700) == 0 || errno == EEXIST, true);
    // The page names its charset so that the bytes C3 A4 are read as one character, which the
    // check below looks for.
    ScopedTempHome::WriteFile(
        path, "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=utf-8\"></head><body><p>Agreement \xC3\xA4 marker</p></body></html>");
    ModalDriver driver;
    driver.WaitUntilShown()
        .Do("reading the page",
            [](wxDialog& dialog)
            {
                wxHtmlWindow* view = ControlOf<wxHtmlWindow>(dialog, kBrowserId);
                ASSERT_NE(view, nullptr);
                EXPECT_NE(view->ToText().find(wxString::FromUTF8("Agreement \xC3\xA4 marker")),
                          wxString::npos)
                    << view->ToText();
            })
        .Click(wxID_CANCEL);
    // Calls the driver directly, because Prompt would open m_page instead of this path.
    EXPECT_FALSE(driver.Drive([&] { return PromptToAcceptEulaOnFirstLaunch(path.c_str()); }));
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
}

// Read as URL text, "#" would start a fragment, "%20" would become a blank and "%41" the letter A,
// so each would name another file.
const PagePathRow kPagePathRows[] = {
    {"Blanks", "licence folder/the licence.html"},
    {"NonAscii", "Lizenz\xC3\xA4\xC3\xB6/\xE8\xA8\xB1\xE8\xAB\xBE \xC3\x9F.html"},
    {"HashAndPercent", "a#b%20c/eula #1 %41.html"},
};

INSTANTIATE_TEST_SUITE_P(Rows, EulaPagePathTest, testing::ValuesIn(kPagePathRows),
                         [](const testing::TestParamInfo<PagePathRow>& row)
                         { return std::string(row.param.name); });

TEST_F(EulaPromptTest, MissingPageStillShowsAWorkingDialog)
{
    ModalDriver driver;
    driver.WaitUntilShown();
    Agree(driver).Click(wxID_OK);
    // The temporary string from PathTo lives until the prompt has returned, so its c_str() stays
    // valid while the dialog is open.
    EXPECT_TRUE(driver.Drive(
        [&] { return PromptToAcceptEulaOnFirstLaunch(m_home.PathTo("missing.html").c_str()); }));
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
    EXPECT_TRUE(ReadStoredValue(kCommonKey, kAcceptedName).has_value());
}

// Pages at and just past the 4 MB limit: the larger one is refused as a missing page is (an
// empty view, the line on standard error) and the dialog still works.
struct PageSizeRow
{
    const char* name;
    size_t bytes;
    bool shown;
};

class EulaPageSizeTest : public EulaPromptTest, public testing::WithParamInterface<PageSizeRow>
{
};

TEST_P(EulaPageSizeTest, PagesPastTheLimitAreRefused)
{
    const PageSizeRow& row = GetParam();
    std::string page = "<html><body><p>Sized page marker</p>";
    // Blanks after the marker bring the file to exactly row.bytes; the marker stays at the front,
    // so its absence from the view means the page was refused, not cut short.
    page.resize(row.bytes, ' ');
    ScopedTempHome::WriteFile(m_page, page);
    // Nothing between here and GetCapturedStderr may leave the test early, since a capture left
    // running would break the next one; the ASSERT in the step leaves only its lambda.
    testing::internal::CaptureStderr();
    ModalDriver driver;
    driver.WaitUntilShown().Do(
        "reading the page",
        [&row](wxDialog& dialog)
        {
            wxHtmlWindow* view = ControlOf<wxHtmlWindow>(dialog, kBrowserId);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->ToText().find("Sized page marker") != wxString::npos, row.shown);
        });
    Agree(driver).Click(wxID_OK);
    const bool accepted = Prompt(driver);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
    // The message with the quoted path must appear for a refused page and must be absent for a
    // shown one.
    EXPECT_EQ(errors.find("\"" + m_page + "\" cannot be read") != std::string::npos, !row.shown)
        << errors;
}

// 4 << 20 is 4194304 bytes, which is still shown; 4194305 is refused, so the limit itself is
// allowed.
const PageSizeRow kPageSizeRows[] = {
    {"AtTheLimit", size_t{4} << 20, true},
    {"OneByteOver", (size_t{4} << 20) + 1, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, EulaPageSizeTest, testing::ValuesIn(kPageSizeRows),
                         [](const testing::TestParamInfo<PageSizeRow>& row)
                         { return std::string(row.param.name); });

} // namespace

} // namespace lunatra_tests
