// The registry between processes: what one writes another reads, simultaneous writers lose
// nothing, a crash in the middle of a write and a damaged file lose nothing either.

#include "platform/win32/Registry.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace registry_tests
{

namespace
{

using tarvio::testing::TempFolder;

bool SetDword(const std::u16string& keyPath, const std::u16string& name, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
    {
        return false;
    }
    const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// The value, or -1 when it cannot be read.
int64_t GetDword(const std::u16string& keyPath, const std::u16string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return -1;
    }
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? static_cast<int64_t>(value) : -1;
}

std::u16string Name(const char* prefix, int number)
{
    const std::string text = prefix + std::to_string(number);
    return std::u16string(text.begin(), text.end());
}

// Runs body in a child process and gives its exit status; the child never returns into
// the test framework.
int RunInChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class RegistryProcesses : public testing::Test
{
protected:
    tarvio::testing::ScopedTempHome m_home;
};

TEST_F(RegistryProcesses, ASecondProcessReadsWhatTheFirstWrote)
{
    ASSERT_TRUE(SetDword(u"Software\\Shared", u"FromParent", 11));
    // The child starts from the file, not from the tree it inherited.
    const int status = RunInChild(
        []
        {
            TarvioRegistryForget();
            if (GetDword(u"Software\\Shared", u"FromParent") != 11)
            {
                return 1;
            }
            return SetDword(u"Software\\Shared", u"FromChild", 22) ? 0 : 2;
        });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The parent notices that the file changed under it.
    EXPECT_EQ(GetDword(u"Software\\Shared", u"FromChild"), 22);
    EXPECT_EQ(GetDword(u"Software\\Shared", u"FromParent"), 11);
}

TEST_F(RegistryProcesses, SimultaneousWritersLoseNothing)
{
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    ASSERT_TRUE(SetDword(u"Software\\Race", u"Before", 1));
    int startPipe[2];
    ASSERT_EQ(pipe(startPipe), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            close(startPipe[1]);
            char go = 0;
            // Every writer waits for the same signal, so their writes overlap.
            if (read(startPipe[0], &go, 1) < 0)
            {
                _exit(3);
            }
            for (int i = 0; i < kValuesEach; ++i)
            {
                if (!SetDword(Name("Software\\Race\\Writer", writer), Name("Value", i), i))
                {
                    _exit(1);
                }
                if (!SetDword(u"Software\\Race", Name("W", writer * 1000 + i), i))
                {
                    _exit(2);
                }
            }
            _exit(0);
        }
        children.push_back(child);
    }
    close(startPipe[0]);
    close(startPipe[1]); // end of file wakes every writer at once
    for (pid_t child : children)
    {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    TarvioRegistryForget();
    EXPECT_EQ(GetDword(u"Software\\Race", u"Before"), 1);
    int missing = 0;
    for (int writer = 0; writer < kWriters; ++writer)
    {
        for (int i = 0; i < kValuesEach; ++i)
        {
            missing += GetDword(Name("Software\\Race\\Writer", writer), Name("Value", i)) != i;
            missing += GetDword(u"Software\\Race", Name("W", writer * 1000 + i)) != i;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(RegistryProcesses, ACrashBeforeTheRenameLeavesThePreviousStore)
{
    ASSERT_TRUE(SetDword(u"Software\\Crash", u"Kept", 1));
    const std::string before = tarvio::testing::ScopedTempHome::ReadFile(m_home.UserHive());
    const int status = RunInChild(
        []
        {
            // The process dies with the complete temporary file written but not yet renamed.
            TarvioRegistrySetWriteHook([](const char*, const char*) { _exit(9); });
            SetDword(u"Software\\Crash", u"Kept", 2);
            SetDword(u"Software\\Crash", u"Lost", 3);
            return 0;
        });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(tarvio::testing::ScopedTempHome::ReadFile(m_home.UserHive()), before);
    TarvioRegistryForget();
    EXPECT_EQ(GetDword(u"Software\\Crash", u"Kept"), 1);
    EXPECT_EQ(GetDword(u"Software\\Crash", u"Lost"), -1);
    // The store still takes writes afterwards.
    EXPECT_TRUE(SetDword(u"Software\\Crash", u"After", 4));
    TarvioRegistryForget();
    EXPECT_EQ(GetDword(u"Software\\Crash", u"After"), 4);
    EXPECT_EQ(GetDword(u"Software\\Crash", u"Kept"), 1);
}

struct DamageCase
{
    const char* name;
    std::string text;
    // The value "Software\Kept" "K" after the start: 7 when the entries that read are kept,
    // -1 when the store starts empty.
    int64_t kept;
};

class RegistryDamagedFile : public RegistryProcesses, public testing::WithParamInterface<DamageCase>
{
protected:
    // The one file set aside beside the hive, or empty.
    std::string Aside()
    {
        std::string aside;
        for (const std::string& name : TempFolder::EntriesOf(m_home.Registry()))
        {
            if (name.rfind("user.damaged-", 0) == 0)
            {
                EXPECT_TRUE(aside.empty()) << "a second file set aside: " << name;
                aside = m_home.Registry() + "/" + name;
            }
        }
        return aside;
    }
};

// A damaged file is kept aside whole, with one line on standard error; the store keeps
// every entry that reads, or starts empty when the header does not read.
TEST_P(RegistryDamagedFile, IsSetAsideAndTheEntriesThatReadAreKept)
{
    const std::string damaged = GetParam().text;
    tarvio::testing::ScopedTempHome::WriteFile(m_home.UserHive(), damaged);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetDword(u"Software\\Kept", u"K"), GetParam().kept);
    EXPECT_EQ(GetDword(u"Software\\Kept", u"Lost"), -1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;

    const std::string aside = Aside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(tarvio::testing::ScopedTempHome::ReadFile(aside), damaged);
    EXPECT_NE(message.find(aside), std::string::npos) << message;

    // What was kept is in the hive file again, which now reads without damage.
    TarvioRegistryForget();
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetDword(u"Software\\Kept", u"K"), GetParam().kept);
    EXPECT_TRUE(SetDword(u"Software\\Any", u"Value", 5));
    TarvioRegistryForget();
    EXPECT_EQ(GetDword(u"Software\\Any", u"Value"), 5);
    EXPECT_EQ(GetDword(u"Software\\Kept", u"K"), GetParam().kept);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The good lines around every damaged one.
const std::string kHead = "TARVIO REGISTRY 1\n";
const std::string kKept = "[Software\\Kept]\n\"K\"=dword:00000007\n";

const DamageCase kDamageCases[] = {
    {"NotAHiveFile", "\x89PNG\r\n\x1a\n" + kKept, -1},
    {"HeaderWithAFlippedByte", "TARVIO REGISTRX 1\n" + kKept, -1},
    {"HeaderCut", "TARVIO REGIS", -1},
    {"CutInAValue", kHead + kKept + "\"Lost\"=dword:0000", 7},
    {"ValueBeforeAnyKey", kHead + "\"Lost\"=dword:00000001\n" + kKept, 7},
    {"BadEscape", kHead + "[Soft%G1ware]\n" + kKept, 7},
    {"UnclosedText", kHead + kKept + "\"Lost\"=sz:\"abc\n", 7},
    {"BadHexByte", kHead + kKept + "\"Lost\"=hex:0g\n", 7},
    {"InvalidUtf8", kHead + "[Soft\xff]\n" + kKept, 7},
    {"UnknownType", kHead + kKept + "\"Lost\"=qword:1\n", 7},
    {"EscapedSeparatorInAKeyName", kHead + "[Soft%5Cware]\n" + kKept, 7},
    {"NulInALine",
     kHead + kKept +
         std::string("\"Lost\"=dword:0000\0"
                     "001\n",
                     22),
     7},
    // The values of a key line that does not read belong to no key: they go too, and so does
    // a relative key line below it, which would otherwise land under the wrong parent.
    {"ValuesBelowABadKey", kHead + kKept + "[Bad%G1]\n\"Lost\"=dword:00000001\n", 7},
    {"RelativeKeyBelowABadKey",
     kHead + "[Software]\n[Bad%G1]\n[\\1\\Kept]\n\"Lost\"=dword:00000001\n" + kKept, 7},
};

INSTANTIATE_TEST_SUITE_P(, RegistryDamagedFile, testing::ValuesIn(kDamageCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// What is not a regular file of a sensible size is never read: it could block the start for
// good (a pipe without a writer) or grow without end (a device). It is set aside with one
// line, and the store starts empty. Each case runs in a child that a stuck read cannot hold.
struct NotAFileCase
{
    const char* name;
    std::function<void(const std::string& path)> make;
};

class RegistryNotAFile : public RegistryProcesses, public testing::WithParamInterface<NotAFileCase>
{
};

TEST_P(RegistryNotAFile, IsSetAsideWithoutBeingRead)
{
    const std::string hive = m_home.UserHive();
    GetParam().make(hive);
    const int status = RunInChild(
        [&]
        {
            alarm(20); // a read that blocks ends the child with SIGALRM
            TarvioRegistryForget();
            if (GetDword(u"Software\\Any", u"Value") != -1)
            {
                return 1;
            }
            if (!SetDword(u"Software\\Any", u"Value", 5))
            {
                return 2;
            }
            TarvioRegistryForget();
            return GetDword(u"Software\\Any", u"Value") == 5 ? 0 : 3;
        });
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    bool setAside = false;
    for (const std::string& name : TempFolder::EntriesOf(m_home.Registry()))
    {
        setAside = setAside || name.rfind("user.damaged-", 0) == 0;
    }
    EXPECT_TRUE(setAside);
}

const NotAFileCase kNotAFileCases[] = {
    {"NamedPipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"LinkToAnEndlessDevice",
     [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
    {"Folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
    // Past the size limit: a sparse file, so the test writes nothing.
    {"LargerThanTheLimit",
     [](const std::string& path)
     {
         tarvio::testing::ScopedTempHome::WriteFile(path, "TARVIO REGISTRY 1\n");
         ASSERT_EQ(truncate(path.c_str(), 16 * 1024 * 1024 + 1), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(, RegistryNotAFile, testing::ValuesIn(kNotAFileCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace

} // namespace registry_tests
