// The acceptance that the library stores survives another process writing the same hive:
// the viewer's own registry writes and the library's must never undo each other.

#include "foundation/HookSlot.h"
#include "lunatra/Lunatra.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/lunatra/LunatraTestSupport.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lunatra_tests
{

namespace
{

const std::u16string kOtherKey = kRootKey + u"\\Viewer";
const std::u16string kOtherName = u"OtherValue";
const std::vector<uint8_t> kOtherData = {7, 0, 0, 0};

// A second process that loads the hive when it starts and writes one value of its own when
// told to, then exits. It does nothing but registry calls and leaves with _exit, so nothing
// of the test program's window system is touched in it.
class HiveWriter
{
public:
    HiveWriter()
    {
        int toChild[2];
        int toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0)
        {
            return;
        }
        m_child = fork();
        if (m_child == 0)
        {
            close(toChild[1]);
            close(toParent[0]);
            RunChild(toChild[0], toParent[1]);
        }
        close(toChild[0]);
        close(toParent[1]);
        m_go = toChild[1];
        m_done = toParent[0];
        m_ready = Receive() == 'r';
    }

    ~HiveWriter()
    {
        if (m_go >= 0)
        {
            close(m_go);
        }
        if (m_done >= 0)
        {
            close(m_done);
        }
        if (m_child > 0)
        {
            int status = 0;
            waitpid(m_child, &status, 0);
        }
    }

    bool Ready() const { return m_ready; }

    // Tells the process to write; whether it wrote.
    bool Write()
    {
        const char go = 'g';
        return write(m_go, &go, 1) == 1 && Receive() == 'w';
    }

private:
    [[noreturn]] static void RunChild(int go, int done)
    {
        // The hive is read afresh and held in this process's memory from now on.
        TarvioRegistryForget();
        HKEY key = nullptr;
        const bool opened = RegCreateKeyExW(HKEY_CURRENT_USER, kOtherKey.c_str(), 0, nullptr,
                                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                            nullptr) == ERROR_SUCCESS;
        char answer = opened ? 'r' : 'f';
        ssize_t ignored = write(done, &answer, 1);
        pollfd wait = {go, POLLIN, 0};
        char command = 0;
        if (opened && poll(&wait, 1, 60000) == 1 && read(go, &command, 1) == 1)
        {
            answer = RegSetValueExW(key, kOtherName.c_str(), 0, REG_DWORD, kOtherData.data(),
                                    static_cast<DWORD>(kOtherData.size())) == ERROR_SUCCESS
                         ? 'w'
                         : 'f';
            ignored = write(done, &answer, 1);
        }
        static_cast<void>(ignored);
        _exit(0);
    }

    char Receive()
    {
        pollfd wait = {m_done, POLLIN, 0};
        char answer = 0;
        if (poll(&wait, 1, 30000) != 1 || read(m_done, &answer, 1) != 1)
        {
            return 0;
        }
        return answer;
    }

    pid_t m_child = -1;
    int m_go = -1;
    int m_done = -1;
    bool m_ready = false;
};

enum class When
{
    // Between the library's read and its write.
    WhileTheDialogIsOpen,
    // After the library's write, from a tree loaded before it.
    AfterTheAcceptance,
};

struct SecondProcessRow
{
    const char* name;
    When when;
};

class EulaSecondProcessTest : public testing::TestWithParam<SecondProcessRow>
{
protected:
    void SetUp() override
    {
        TARVIO_REQUIRE_DISPLAY(StartWx(), "the licence dialog needs an X display");
        TarvioRegistryForget();
        m_page = m_home.PathTo("eula.html");
        tarvio::testing::ScopedTempHome::WriteFile(m_page, "<html><body>Licence</body></html>");
    }

    void TearDown() override { TarvioRegistryForget(); }

    tarvio::testing::ScopedTempHome m_home;
    std::string m_page;
    // No link of a test page reaches the desktop.
    orlend::utils::ScopedHook<orlend::application::LinkOpener> m_quietLinks{
        orlend::application::SetLinkOpener, [](const std::string&) {}};
};

TEST_P(EulaSecondProcessTest, BothValuesArePresentAfterwards)
{
    const When when = GetParam().when;
    HiveWriter writer;
    ASSERT_TRUE(writer.Ready());

    ModalDriver driver;
    driver.WaitUntilShown().Click(1000).WaitFor(
        "Continue enabled",
        [](wxDialog& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); });
    if (when == When::WhileTheDialogIsOpen)
    {
        driver.Do("letting the other process write",
                  [&](wxDialog&) { EXPECT_TRUE(writer.Write()); });
    }
    driver.Click(wxID_OK);

    EXPECT_TRUE(driver.Drive(
        [&] { return orlend::application::PromptToAcceptEulaOnFirstLaunch(m_page.c_str()); }));
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
    if (when == When::AfterTheAcceptance)
    {
        EXPECT_TRUE(writer.Write());
    }

    const std::optional<StoredValue> accepted = ReadStoredValue(kCommonKey, kAcceptedName);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(accepted->data, (std::vector<uint8_t>{1, 0, 0, 0}));
    const std::optional<StoredValue> other = ReadStoredValue(kOtherKey, kOtherName);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->data, kOtherData);
}

const SecondProcessRow kSecondProcessRows[] = {
    {"WritesWhileTheDialogIsOpen", When::WhileTheDialogIsOpen},
    {"WritesAfterTheAcceptance", When::AfterTheAcceptance},
};

INSTANTIATE_TEST_SUITE_P(Rows, EulaSecondProcessTest, testing::ValuesIn(kSecondProcessRows),
                         [](const testing::TestParamInfo<SecondProcessRow>& row)
                         { return std::string(row.param.name); });

} // namespace

} // namespace lunatra_tests
