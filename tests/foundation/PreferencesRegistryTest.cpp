/*
 * Checks the preferences store against the registry beneath it. Set calls go in through the store,
 * Get calls may be answered from its cache, and Read calls or the raw helpers show what the
 * registry itself holds. The StoredData table plants raw bytes and reads each value as four types,
 * while the other tests walk through one scenario each, such as deletion, a failed write or
 * write-through turned off. Two tests fork a child that writes preferences and ends, after which
 * the parent reads them back. The fixture resets the store before and after each test, so the
 * order of tests does not matter.
 */
#include "foundation/PreferencesRegistry.h"

#include "foundation/RegistryAccess.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/foundation/PreferencesStoreFixture.h"
#include "tests/foundation/TableTest.h"
#include "tests/support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlend::prefs;
using orlend::utils::orlend_ustring;

namespace foundation_tests
{

namespace
{

// Rows print as their names (the operator lives in the enclosing namespace).
using foundation_tests::operator<<;

using Bytes = std::vector<uint8_t>;
using tarvio::testing::Utf16Bytes;

const orlend_ustring kSection = u"Preferences";

// Any failure of stat counts as absence. It shows whether a hive file reached the disk, which the
// registry calls alone would not tell.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Passing true adds the two-byte terminator, so an empty text still gives two zero bytes rather
// than none.
Bytes Ascii(const char* text)
{
    return Utf16Bytes(orlend_ustring(text), true);
}

// Stores raw data, as another program or an older version may have left it.
void StoreRaw(const orlend_ustring& path, const orlend_ustring& name, DWORD type, const Bytes& data)
{
    HKEY key = CreateRegistryKey(HKEY_CURRENT_USER, path);
    // A fatal assertion leaves only this helper; the calling test carries on and then fails on its
    // own expectations.
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(
        RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

// What a value holds in the registry: its type and bytes.
bool QueryRaw(const orlend_ustring& path, const orlend_ustring& name, DWORD& type, Bytes& data)
{
    // A missing key gives false and leaves type and data as the caller passed them.
    HKEY key = OpenRegistryKey(HKEY_CURRENT_USER, path);
    if (key == nullptr)
    {
        return false;
    }
    DWORD size = 0;
    // The first query has no buffer and only learns the size, so that data can be sized before the
    // second query fills it.
    bool found =
        RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    data.assign(size, 0);
    found = found && RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size) ==
                         ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

// One raw value and what each of the four reads must make of it. The defaults are chosen to stand
// out: an asInt of -99 means the default was used, while 0 means the data was really read as zero.
struct StoredDataCase
{
    const char* name;
    DWORD type;
    Bytes data;
    int32_t asInt;         // ReadInt with default -99
    bool asBool;           // ReadBool with default true
    orlend_ustring asText; // ReadString with default "default"
    double asDouble;       // ReadDouble with default -1.5
};

class StoredData : public PreferencesStoreTest, public testing::WithParamInterface<StoredDataCase>
{
};

// Reads of whatever the registry holds, whatever its type: the store's primitives, which
// are also what a later run sees.
TEST_P(StoredData, ReadsAsTheStoreSays)
{
    const StoredDataCase& row = GetParam();
    // The value is written behind the store's back, so nothing about it can be cached.
    StoreRaw(JoinRegistryPath(Root(), kSection), u"Value", row.type, row.data);
    EXPECT_EQ(Store().ReadInt(kSection, u"Value", -99), row.asInt);
    EXPECT_EQ(Store().ReadBool(kSection, u"Value", true), row.asBool);
    EXPECT_EQ(Store().ReadString(kSection, u"Value", u"default"), row.asText);
    EXPECT_DOUBLE_EQ(Store().ReadDouble(kSection, u"Value", -1.5), row.asDouble);
}

// Numbers are little-endian, so {0x34, 0x12} reads as 0x1234. The same bytes read as text are
// UTF-16 units up to the first zero unit: {5, 0, 0, 0} is the single character U+0005, and the
// lone byte of OneByte makes no whole unit, hence an empty text. The double is parsed from that
// text, so a DWORD gives the default -1.5. EmptyText holds just two zero bytes, which fit the
// integer and give 0 and false instead of the defaults.
const StoredDataCase kStoredDataCases[] = {
    {"Dword", REG_DWORD, {5, 0, 0, 0}, 5, true, u"\u0005", -1.5},
    {"DwordZero", REG_DWORD, {0, 0, 0, 0}, 0, false, u"", -1.5},
    {"NegativeDword", REG_DWORD, {0xff, 0xff, 0xff, 0xff}, -1, true, u"\uffff\uffff", -1.5},
    // Shorter data is completed with zero bytes, never with what the buffer held.
    {"TwoBytes", REG_BINARY, {0x34, 0x12}, 0x1234, true, u"\u1234", -1.5},
    {"OneByte", REG_BINARY, {7}, 7, true, u"", -1.5},
    {"NoBytes", REG_BINARY, {}, 0, false, u"", -1.5},
    // More than four bytes do not fit the integer: the default.
    {"SixBytes", REG_BINARY, {1, 0, 0, 0, 0, 0}, -99, true, u"\u0001", -1.5},
    {"SixDecimals", REG_SZ, Ascii("0.333333"), -99, true, u"0.333333", 0.333333},
    {"FullPrecision", REG_SZ, Ascii("0.33333333333333331"), -99, true, u"0.33333333333333331",
     1.0 / 3.0},
    {"LeadingNumber", REG_SZ, Ascii(" -2.5e1 units"), -99, true, u" -2.5e1 units", -25.0},
    {"CommaIsNoDecimalPoint", REG_SZ, Ascii("2,5"), -99, true, u"2,5", 2.0},
    {"NoNumber", REG_SZ, Ascii("abc"), -99, true, u"abc", -1.5},
    {"EmptyText", REG_SZ, Ascii(""), 0, false, u"", -1.5},
    {"TextWithoutTerminator", REG_SZ, Utf16Bytes(u"abcd", false), -99, true, u"abcd", -1.5},
    {"TextEndsAtItsFirstZero", REG_SZ, Utf16Bytes(std::u16string(u"7\0x", 3), true), -99, true,
     u"7", 7.0},
};

INSTANTIATE_TEST_SUITE_P(, StoredData, testing::ValuesIn(kStoredDataCases), RowName());

TEST_F(PreferencesStoreTest, WithoutARootEveryGetGivesItsDefaultAndCreatesNothing)
{
    // These reads must come before the first Set, because the behaviour under test depends on the
    // root key not existing yet.
    EXPECT_EQ(Store().GetInt(kSection, u"MaxUndo", 42), 42);
    EXPECT_EQ(Store().GetString(kSection, u"Home", u"x"), u"x");
    EXPECT_DOUBLE_EQ(Store().GetDouble(u"LODPreferences", u"MaxDrawTime", 0.5), 0.5);
    EXPECT_TRUE(Store().GetBool(u"Tools", u"CameraContextMenu", true));
    EXPECT_EQ(Store().GetBinary(kSection, u"Blob", {1}), Bytes{1});
    EXPECT_FALSE(PreferencesRootKeyExists());
    EXPECT_FALSE(Store().SectionExists(kSection));
    // The hive file is checked as well as the keys, so a read that wrote an empty hive would also
    // fail here.
    EXPECT_FALSE(FileExists(m_home.UserHive()));

    // The first Set makes the root and the section together, which also changes what later reads
    // do.
    EXPECT_TRUE(Store().SetInt(u"Tools", u"FovDisplayMode", 1));
    EXPECT_TRUE(PreferencesRootKeyExists());
    EXPECT_TRUE(Store().SectionExists(u"Tools"));
    EXPECT_TRUE(Store().KeyExists(u"Tools", u"FovDisplayMode"));
    // Once the root exists, a read creates its missing section.
    EXPECT_EQ(Store().GetInt(u"PrintOptions", u"pixelWidthDivisor", 600), 600);
    EXPECT_TRUE(Store().SectionExists(u"PrintOptions"));
}

TEST_F(PreferencesStoreTest, ADoubleReadsBackExactlyInThisRunAndTheNext)
{
    const double third = 1.0 / 3.0;
    ASSERT_TRUE(Store().SetDouble(kSection, u"LastUpdateCheck", third));
    // EXPECT_EQ is deliberate: EXPECT_DOUBLE_EQ tolerates a few units in the last place and would
    // hide a lost digit. Seventeen significant digits are enough to bring back any double exactly.
    EXPECT_EQ(Store().GetDouble(kSection, u"LastUpdateCheck", 0.0), third);
    EXPECT_EQ(Store().ReadString(kSection, u"LastUpdateCheck", u""), u"0.33333333333333331");
    // A later run has no cache: it reads the registry, which keeps every digit.
    EXPECT_EQ(Store().ReadDouble(kSection, u"LastUpdateCheck", 0.0), third);
}

TEST_F(PreferencesStoreTest, ACachedValueOfAnotherKindIsSkipped)
{
    ASSERT_TRUE(Store().SetInt(u"GLConfig_Display", u"HW_OK", 5));
    // The cached int is no bool: the registry answers, where the int went through.
    EXPECT_TRUE(Store().GetBool(u"GLConfig_Display", u"HW_OK", false));
    // Read as text, the stored DWORD 5 is the character U+0005, as in the Dword row of the table,
    // and not the digit "5".
    EXPECT_EQ(Store().GetString(u"GLConfig_Display", u"HW_OK", u"none"), u"\u0005");
}

TEST_F(PreferencesStoreTest, CacheKeysKeepCaseWhileRegistryNamesIgnoreIt)
{
    ASSERT_TRUE(Store().SetInt(u"Preferences", u"MaxUndo", 5));
    // This spelling misses the cache, and the registry, which ignores case, supplies the 5.
    EXPECT_EQ(Store().GetInt(u"preferences", u"MAXUNDO", 0), 5);
    // With write-through off the registry never hears of it, so only the exact spelling
    // finds the cached value.
    Reset();
    // This has to follow Reset, which turns write-through back on. The 5 written earlier is still
    // in the registry, so 5 and 6 now tell the two sources apart.
    SetPreferencesWriteThrough(false);
    ASSERT_TRUE(Store().SetInt(u"Preferences", u"MaxUndo", 6));
    EXPECT_EQ(Store().GetInt(u"Preferences", u"MaxUndo", 0), 6);
    EXPECT_EQ(Store().GetInt(u"preferences", u"MaxUndo", 0), 5);
}

TEST_F(PreferencesStoreTest, DeletionsActOnTheRegistryOnly)
{
    ASSERT_TRUE(Store().SetInt(kSection, u"MaxUndo", 5));
    EXPECT_TRUE(Store().DeleteKey(kSection, u"MaxUndo"));
    EXPECT_FALSE(Store().KeyExists(kSection, u"MaxUndo"));
    // Nothing is left to delete, so the second attempt reports false.
    EXPECT_FALSE(Store().DeleteKey(kSection, u"MaxUndo"));
    // The cache still holds the 5, although the registry value is gone.
    EXPECT_EQ(Store().GetInt(kSection, u"MaxUndo", 0), 5);

    ASSERT_TRUE(Store().SetInt(u"GLConfig_Display", u"PixelFormat", 7));
    ASSERT_TRUE(Store().SetInt(u"GLConfig_Display\\Deeper", u"Depth", 24));
    // Deleting a section takes its nested sections along, here the one named Deeper.
    EXPECT_TRUE(Store().DeleteSection(u"GLConfig_Display"));
    EXPECT_FALSE(Store().SectionExists(u"GLConfig_Display"));
    EXPECT_FALSE(Store().SectionExists(u"GLConfig_Display\\Deeper"));
    EXPECT_FALSE(Store().DeleteSection(u"GLConfig_Display"));
    EXPECT_TRUE(Store().SectionExists(kSection));
}

// A deletion the hive cannot store is a failure: the section and the value are still there.
TEST_F(PreferencesStoreTest, ADeletionThatCannotBeStoredReportsFalse)
{
    ASSERT_TRUE(Store().SetInt(u"GLConfig_Display", u"PixelFormat", 7));
    // The finished temporary file vanishes before it replaces the hive, so the write fails.
    TarvioRegistrySetWriteHook([](const char* temporaryPath, const char*)
                               { static_cast<void>(unlink(temporaryPath)); });
    // Both results are kept in variables so that the hook is removed before anything is checked;
    // it would otherwise go on breaking later hive writes.
    const bool keyDeleted = Store().DeleteKey(u"GLConfig_Display", u"PixelFormat");
    const bool sectionDeleted = Store().DeleteSection(u"GLConfig_Display");
    TarvioRegistrySetWriteHook(nullptr);
    EXPECT_FALSE(keyDeleted);
    EXPECT_FALSE(sectionDeleted);
    // Makes the checks below go back to the hive file instead of relying on what this process
    // remembers of it.
    TarvioRegistryForget();
    EXPECT_TRUE(Store().KeyExists(u"GLConfig_Display", u"PixelFormat"));
    EXPECT_TRUE(Store().SectionExists(u"GLConfig_Display"));
}

TEST_F(PreferencesStoreTest, AnEmptySectionIsTheRootItself)
{
    ASSERT_TRUE(Store().SetInt(u"", u"Direct", 3));
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, Root(), u"", u"Direct", 0), 3);
    // The same value reached with the path split differently: the last part of the root is passed
    // as the section, which shows that Direct lies in the root key itself.
    EXPECT_EQ(
        ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\Tarvio", u"Tarvio 2016", u"Direct", 0), 3);
}

TEST_F(PreferencesStoreTest, TextsAreStoredWithTheirTerminator)
{
    ASSERT_TRUE(Store().SetString(u"Application", u"CID", u""));
    ASSERT_TRUE(Store().SetString(u"Application", u"Name", u"Z\u00fcrich"));
    DWORD type = 0;
    Bytes data;
    ASSERT_TRUE(QueryRaw(JoinRegistryPath(Root(), u"Application"), u"CID", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // An empty text is stored as its terminator alone, two bytes. That keeps it distinct from a
    // missing value, so the read below gives the empty text and not "default".
    EXPECT_EQ(data, (Bytes{0, 0}));
    EXPECT_EQ(Store().ReadString(u"Application", u"CID", u"default"), u"");
    ASSERT_TRUE(QueryRaw(JoinRegistryPath(Root(), u"Application"), u"Name", type, data));
    EXPECT_EQ(data, Utf16Bytes(u"Z\u00fcrich", true));
}

TEST_F(PreferencesStoreTest, BytesBypassTheCache)
{
    const Bytes bytes{0, 1, 2, 0xff};
    ASSERT_TRUE(Store().SetBinary(u"Workspace", u"State", bytes));
    // The default is empty, so equality can only come from stored data.
    EXPECT_EQ(Store().GetBinary(u"Workspace", u"State", {}), bytes);
    DWORD type = 0;
    Bytes data;
    ASSERT_TRUE(QueryRaw(JoinRegistryPath(Root(), u"Workspace"), u"State", type, data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(data, bytes);
}

TEST_F(PreferencesStoreTest, AFailedWriteKeepsTheValueForThisRun)
{
    // An ordinary file stands where the registry folder should be, so no hive can be created below
    // it and the write fails.
    const std::string blocker = m_home.Root() + "/not-a-folder";
    tarvio::testing::ScopedTempHome::WriteFile(blocker, "x");
    m_home.SetRegistryFolder(blocker);
    EXPECT_FALSE(Store().SetInt(kSection, u"MaxUndo", 12));
    EXPECT_EQ(Store().GetInt(kSection, u"MaxUndo", 0), 12);
    // KeyExists asks the registry, so it sees the failed write that the cached 12 hides from
    // GetInt.
    EXPECT_FALSE(Store().KeyExists(kSection, u"MaxUndo"));
}

TEST_F(PreferencesStoreTest, RootKeyCanBeReplaced)
{
    EXPECT_EQ(GetPreferencesRootKey(), u"Software\\Tarvio\\Tarvio 2016");
    SetPreferencesRootKey(u"Software\\Elsewhere");
    ASSERT_TRUE(Store().SetBool(u"Common", u"Flag", true));
    EXPECT_TRUE(
        ReadRegistryBool(HKEY_CURRENT_USER, u"Software\\Elsewhere", u"Common", u"Flag", false));
}

// Without write-through the registry is written once, when the store is destroyed at exit.
TEST_F(PreferencesStoreTest, WithoutWriteThroughTheCacheIsFlushedAtExit)
{
    // The flush happens when a process exits, so it needs a process of its own that can end while
    // the test goes on.
    const pid_t child = fork();
    if (child == 0)
    {
        // The child starts with a copy of the parent's memory; Reset gives it a store of its own
        // before write-through is turned off.
        Reset();
        SetPreferencesWriteThrough(false);
        GetPreferences()->SetInt(kSection, u"MaxUndo", 77);
        GetPreferences()->SetDouble(u"LODPreferences", u"MaxDrawTime", 0.25);
        GetPreferences()->SetString(u"Application", u"CID", u"abc");
        GetPreferences()->SetBool(u"Tools", u"CameraContextMenu", false);
        // Taken before exiting, while all four values should be in the cache only. The exit status
        // carries the answer, since a failed expectation in the child would not reach the parent's
        // results.
        const bool untouched = !PreferencesRootKeyExists();
        std::exit(untouched ? 0 : 1); // runs the exit handlers, which flush
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The child changed the hive file, so the parent must drop its own view of the registry before
    // reading.
    TarvioRegistryForget();
    EXPECT_EQ(Store().GetInt(kSection, u"MaxUndo", 0), 77);
    EXPECT_DOUBLE_EQ(Store().GetDouble(u"LODPreferences", u"MaxDrawTime", 0), 0.25);
    EXPECT_EQ(Store().GetString(u"Application", u"CID", u""), u"abc");
    EXPECT_FALSE(Store().GetBool(u"Tools", u"CameraContextMenu", true));
}

TEST_F(PreferencesStoreTest, AValueSetByOneProcessIsReadByTheNext)
{
    const pid_t child = fork();
    if (child == 0)
    {
        Reset();
        const bool stored = GetPreferences()->SetDouble(kSection, u"LastUpdateCheck", 0.1) &&
                            GetPreferences()->SetString(kSection, u"BrowserHome", u"/srv/home");
        // _exit skips the exit handlers, so no flush at exit can help: the values must already
        // have been written by the Set calls.
        _exit(stored ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The parent never set these values, so they come from the registry; 0.1 must survive exactly.
    EXPECT_EQ(Store().GetDouble(kSection, u"LastUpdateCheck", 0.0), 0.1);
    EXPECT_EQ(Store().GetString(kSection, u"BrowserHome", u""), u"/srv/home");
}

TEST_F(PreferencesStoreTest, TheMachineHiveGivesTheInstallLocation)
{
    tarvio::testing::ScopedTempHome::WriteFile(m_home.MachineHive(),
                                               "TARVIO REGISTRY 1\n"
                                               "[Software\\Tarvio\\Tarvio 2016\\InstallLocation]\n"
                                               "@=sz:\"/opt/tarvio\"\n");
    // InstallLocation is a subkey here, and the empty value name selects its default value, which
    // the hive file writes as "@".
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Tarvio\\Tarvio 2016",
                                 u"InstallLocation", u"", u"none"),
              u"/opt/tarvio");
    // Writes to the machine hive are refused and reported as false.
    EXPECT_FALSE(WriteRegistryDword(HKEY_LOCAL_MACHINE, u"Software", u"X", u"Y", 1));
    // A missing subkey cannot be made in the read-only hive: the default.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, u"Software", u"Missing", u"Y", 4), 4);
}

} // namespace

} // namespace foundation_tests
