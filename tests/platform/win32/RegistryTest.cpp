/*
 * Exercises the registry API inside one process, against hive files in a temporary home. Tests set
 * values through handles and read them back through the same API; some also compare the text of
 * the hive file, so a fault in the stored form shows even when memory is right. Dropping the
 * loaded tree between two reads forces the second one to come from the file. Tests that need a
 * prepared hive or a broken registry folder set it up before their first registry call, and
 * handles are closed by the test that opened them.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/RegistryTesting.h"
#include "platform/win32/WideText.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace registry_tests
{

namespace
{

using Bytes = std::vector<uint8_t>;
using tarvio::testing::Utf16Bytes;

// Any failure of stat counts as absent, and a folder counts as existing.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Reads a value the way callers do: the size first, then the data.
LSTATUS Query(HKEY key, const char16_t* name, DWORD& type, Bytes& data)
{
    DWORD size = 0;
    // A missing value ends here with its status, and the caller's data stays as it was.
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS)
    {
        return status;
    }
    // The filler makes bytes that the second call fails to write differ from nearly any expected
    // data. For an empty value the vector is empty and its data() may be null, so the second call
    // may be just another size query, which must succeed too.
    data.assign(size, 0xCD);
    status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    // Trimming to the size reported by the second call lets a disagreement between the two calls
    // show up as a wrong length.
    data.resize(size);
    return status;
}

// The helpers use EXPECT because a function that returns a value cannot use ASSERT: a failure is
// recorded, the test goes on, and it may be holding a null handle. The caller owns the returned
// handle and closes it.
class Registry : public testing::Test
{
protected:
    // Asks for both read and write rights, so one handle can set a value and query it again.
    HKEY Create(const char16_t* path, HKEY parent = HKEY_CURRENT_USER)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // Opens a key below the user hive, checking the status the open is expected to give
    // (a key that must be gone gives ERROR_FILE_NOT_FOUND and no handle).
    HKEY Open(const char16_t* path, LSTATUS expected = ERROR_SUCCESS)
    {
        // Starts as null so that a caller can tell from the result that a failed open gave no
        // handle.
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_SET_VALUE, &key),
                  expected)
            << "opening " << tarvio::win32::WideToUtf8(path);
        return key;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the hive of another.
    tarvio::testing::ScopedTempHome m_home;
};

// One value to store, with the type and the raw bytes that must come back.
struct ValueCase
{
    // Becomes the suffix of the test name, so it has to be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // Passed on as a zero-terminated string, so a zero inside it would cut the name short.
    std::u16string valueName;
    DWORD type;
    // Need not suit the type: the length is part of what must survive.
    Bytes data;
};

class RegistryValueRoundTrip : public Registry, public testing::WithParamInterface<ValueCase>
{
};

// Every value reads back with exactly its type and bytes, from memory and, after the tree
// is dropped, from the file.
TEST_P(RegistryValueRoundTrip, ReadsBackExactly)
{
    const ValueCase& row = GetParam();
    HKEY key = Create(u"Software\\Tarvio\\Round trip");
    ASSERT_EQ(RegSetValueExW(key, row.valueName.c_str(), 0, row.type, row.data.data(),
                             static_cast<DWORD>(row.data.size())),
              ERROR_SUCCESS);
    // The first pass reads what the set left in memory, the second what a fresh load makes of the
    // file.
    for (bool fromFile : {false, true})
    {
        if (fromFile)
        {
            // The handle stays open across the drop, so it must find its key again in the reloaded
            // tree.
            TarvioRegistryForget();
        }
        DWORD type = 0;
        Bytes data;
        ASSERT_EQ(Query(key, row.valueName.c_str(), type, data), ERROR_SUCCESS) << fromFile;
        EXPECT_EQ(type, row.type) << fromFile;
        EXPECT_EQ(data, row.data) << fromFile;
    }
    RegCloseKey(key);
}

// Numbers are little-endian: 78 56 34 12 is 0x12345678. Six bytes under REG_DWORD and three under
// REG_SZ show that a length unusual for the type is neither padded nor cut. The text with an inner
// zero is built with an explicit length of 3, since a plain literal would end at the zero. The
// last two rows put line breaks and syntax characters into value names, which must not break the
// lines of the file.
const ValueCase kValueCases[] = {
    {"Dword", u"Count", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
    {"DwordOfSixBytes", u"Wide", REG_DWORD, {1, 2, 3, 4, 5, 6}},
    {"Text", u"Home", REG_SZ, Utf16Bytes(u"C:\\Tarvio \"x\" 100% [y]", true)},
    {"TextWithoutTerminator", u"Bare", REG_SZ, Utf16Bytes(u"abc", false)},
    {"TextOfOddLength", u"Odd", REG_SZ, {'a', 0, 'b'}},
    {"EmptyText", u"Empty", REG_SZ, {0, 0}},
    {"TextWithInnerZero", u"Two", REG_SZ, Utf16Bytes(std::u16string(u"a\0b", 3), true)},
    {"NonAsciiText", u"City", REG_SZ, Utf16Bytes(u"Z\u00fcrich \u6771\u4eac \U0001F600", true)},
    {"LoneSurrogates", u"Broken", REG_SZ, Utf16Bytes(u"\xD800x\xDC00", true)},
    {"ControlCharacters", u"Lines", REG_SZ, Utf16Bytes(u"a\nb\r\tc\x7f", true)},
    {"Binary", u"Blob", REG_BINARY, {0, 1, 0x7f, 0x80, 0xff}},
    {"EmptyBinary", u"Nothing", REG_BINARY, {}},
    {"OtherType", u"Expand", REG_EXPAND_SZ, Utf16Bytes(u"%HOME%", true)},
    {"DefaultValue", u"", REG_SZ, Utf16Bytes(u"/opt/tarvio", true)},
    {"NameWithNewline", u"Tools\n", REG_DWORD, {1, 0, 0, 0}},
    {"NameWithQuotesAndBrackets", u"\"[%]\"=@", REG_DWORD, {2, 0, 0, 0}},
};

// With an empty prefix the suite keeps its plain name, so a case reads
// RegistryValueRoundTrip.ReadsBackExactly/Dword.
INSTANTIATE_TEST_SUITE_P(, RegistryValueRoundTrip, testing::ValuesIn(kValueCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(Registry, KeyNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY first = Create(u"Software\\Tarvio\\Workspace\\Trays\\Tools\n");
    // Must reach the key made above, not a second one: the value set through this handle is read
    // through the first.
    HKEY again = Create(u"SOFTWARE\\tarvio\\WORKSPACE\\trays\\TOOLS\n");
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExW(again, u"Previously_Floated", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    DWORD type = 0;
    Bytes data;
    EXPECT_EQ(Query(first, u"PREVIOUSLY_FLOATED", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, (Bytes{1, 0, 0, 0}));
    const std::string file = tarvio::testing::ScopedTempHome::ReadFile(m_home.UserHive());
    // The key line keeps the spelling of the first creation although the value was set through the
    // other one, and the newline in the name is written as %0A so the line stays whole.
    EXPECT_NE(file.find("[Software\\Tarvio\\Workspace\\Trays\\Tools%0A]\n"
                        "\"Previously_Floated\"=dword:00000001\n"),
              std::string::npos)
        << file;
    RegCloseKey(first);
    RegCloseKey(again);
}

// Texts are stored as UTF-8 with pairs as four-byte sequences; lone surrogates and the
// characters of the file's syntax are escaped.
TEST_F(Registry, TextsAreStoredAsEscapedUtf8)
{
    HKEY key = Create(u"Software\\Tarvio\\Stored");
    const Bytes data = Utf16Bytes(std::u16string(u"Z\u00fcrich \U0001F600 ") + char16_t(0xD800) +
                                      u"\"[%]\n" + char16_t(0xDC00) + u"\u6771",
                                  true);
    ASSERT_EQ(
        RegSetValueExW(key, u"Mixed", 0, REG_SZ, data.data(), static_cast<DWORD>(data.size())),
        ERROR_SUCCESS);
    const std::string file = tarvio::testing::ScopedTempHome::ReadFile(m_home.UserHive());
    // U+1F600 becomes the four bytes F0 9F 98 80, while the lone halves appear as %uD800 and
    // %uDC00. The terminating zero of the data leaves no character before the closing quote.
    EXPECT_NE(file.find("\"Mixed\"=sz:\"Z\xC3\xBCrich \xF0\x9F\x98\x80 %uD800%22%5B%25%5D%0A"
                        "%uDC00\xE6\x9D\xB1\"\n"),
              std::string::npos)
        << file;
    RegCloseKey(key);
}

TEST_F(Registry, OpenFindsExistingKeysOnlyAndCreatesNothing)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // A failed open must not even leave an empty hive behind.
    EXPECT_FALSE(FileExists(m_home.UserHive()));

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\A\\B", 0, nullptr, 0, KEY_READ,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    // The trailing backslash adds no level: the same key is found and reported as existing.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\A\\B\\", 0, nullptr, 0, KEY_READ,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    // Creating the deeper key also made the missing level above it.
    HKEY middle = Open(u"Software\\A");
    EXPECT_NE(middle, nullptr);
    RegCloseKey(middle);
}

TEST_F(Registry, QueryGivesTheSizeFirstAndRefusesSmallBuffers)
{
    HKEY key = Create(u"Software\\Q");
    const Bytes text = Utf16Bytes(u"hello", true);
    // Five letters and the terminator are 6 units of two bytes, hence 12.
    ASSERT_EQ(RegSetValueExW(key, u"T", 0, REG_SZ, text.data(), 12), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"T", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    uint8_t small[4] = {};
    size = sizeof small;
    // Too small a buffer is an error, yet the size is still set to the 12 bytes needed, so a
    // caller can allocate and try again.
    EXPECT_EQ(RegQueryValueExW(key, u"T", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, because its length cannot be known.
    EXPECT_EQ(RegQueryValueExW(key, u"T", nullptr, nullptr, small, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, DeletesValuesAndWholeSubtrees)
{
    HKEY root = Create(u"Software\\Trays");
    HKEY pane = Create(u"Software\\Trays\\Tray-0\\Pane-0");
    HKEY sibling = Create(u"Software\\Kept");
    const DWORD value = 7;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    ASSERT_EQ(RegSetValueExW(pane, u"PaneId", 0, REG_DWORD, bytes, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(root, u"Count", 0, REG_DWORD, bytes, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(sibling, u"Count", 0, REG_DWORD, bytes, 4), ERROR_SUCCESS);

    // Value names ignore case here too; the second delete, in the original spelling, shows that
    // the value is really gone.
    EXPECT_EQ(RegDeleteValueW(root, u"count"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(root, u"Count"), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"software\\trays"), ERROR_SUCCESS);
    // This level was only made on the way to the pane key, and it must go with the tree.
    EXPECT_EQ(Open(u"Software\\Trays\\Tray-0", ERROR_FILE_NOT_FOUND), nullptr);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Trays"), ERROR_FILE_NOT_FOUND);
    // A handle to a key that is gone reports so, instead of reading stale data.
    DWORD size = 4;
    DWORD read = 0;
    EXPECT_EQ(
        RegQueryValueExW(pane, u"PaneId", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size),
        ERROR_KEY_DELETED);
    // The size is not set again, so this read also relies on the failed query above leaving it
    // large enough.
    EXPECT_EQ(RegQueryValueExW(sibling, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&read),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, 7u);

    // An empty subkey empties the key itself and keeps it.
    EXPECT_EQ(RegDeleteTreeW(sibling, nullptr), ERROR_SUCCESS);
    HKEY kept = Open(u"Software\\Kept");
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(RegQueryValueExW(kept, u"Count", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    for (HKEY key : {root, pane, sibling, kept})
    {
        RegCloseKey(key);
    }
}

TEST_F(Registry, RightsOfTheHandleAreEnforced)
{
    // The key is made with a writable handle first, so the refusals below come from the rights of
    // the second handle, not from the key or its hive.
    HKEY created = Create(u"Software\\Rights");
    RegCloseKey(created);
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    const DWORD value = 1;
    EXPECT_EQ(
        RegSetValueExW(readOnly, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
        ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    // The right that counts is the parent handle's: asking only to read the child does not help.
    EXPECT_EQ(
        RegCreateKeyExW(readOnly, u"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr),
        ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
    // The variable still holds the old handle value, and nothing has been opened since that could
    // have been given the same one. Closing twice and querying after the close must both be
    // recognised.
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(readOnly, u"V", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
}

TEST_F(Registry, MachineHiveIsReadOnly)
{
    // Written directly as a file, since the API refuses changes to this hive.
    tarvio::testing::ScopedTempHome::WriteFile(m_home.MachineHive(),
                                               "TARVIO REGISTRY 1\n"
                                               "[Software\\Tarvio\\Tarvio 2016\\InstallLocation]\n"
                                               "@=sz:\"/opt/tarvio 100%25\"\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\tarvio\\tarvio 2016\\installlocation",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    Bytes data;
    // A null name means the default value, the line that starts with @; %25 in the file reads as a
    // single percent sign.
    ASSERT_EQ(Query(key, nullptr, type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, Utf16Bytes(u"/opt/tarvio 100%", true));
    const DWORD value = 1;
    EXPECT_EQ(RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_ACCESS_DENIED);
    HKEY other = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &other, nullptr),
              ERROR_ACCESS_DENIED);
    // Creating a key that already exists changes nothing, so it succeeds here when only reading is
    // asked for.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tarvio", 0, nullptr, 0, KEY_READ,
                              nullptr, &other, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software"), ERROR_ACCESS_DENIED);
    RegCloseKey(other);
    RegCloseKey(key);
    // The refused creation must leave no trace in the file.
    EXPECT_EQ(tarvio::testing::ScopedTempHome::ReadFile(m_home.MachineHive()).find("New"),
              std::string::npos);
}

// A file written by hand (not by this layer's writer) reads as its format says, so a fault
// shared by the reader and the writer still shows.
TEST_F(Registry, ReadsAHandWrittenFile)
{
    // Mixes both line endings, a comment, a blank line and hex digits in either case. The key line
    // holds two backslashes in a row, which read as one separator.
    tarvio::testing::ScopedTempHome::WriteFile(m_home.UserHive(), "TARVIO REGISTRY 1\r\n"
                                                                  "; a comment\n"
                                                                  "\n"
                                                                  "[Software\\\\Caf\xc3\xa9]\n"
                                                                  "\"N\"=dword:0000ff01\n"
                                                                  "\"T\"=sz:\"a%0Ab%22\"\n"
                                                                  "\"B\"=hex:0a,FF\n"
                                                                  "\"X\"=hex(2):41,00\n"
                                                                  "@=hex:\n");
    // Opened with a capital É while the file has the small one, so case is ignored beyond ASCII as
    // well.
    HKEY key = Open(u"Software\\CAF\u00c9");
    ASSERT_NE(key, nullptr);
    // dword:0000ff01 is stored low byte first, as 01 ff 00 00. A sz text gains its terminator on
    // reading, plain hex gives REG_BINARY, and hex(2) carries the type number of REG_EXPAND_SZ.
    const struct
    {
        const char16_t* name;
        DWORD type;
        Bytes data;
    } expected[] = {
        {u"N", REG_DWORD, {0x01, 0xff, 0, 0}},
        {u"T", REG_SZ, Utf16Bytes(u"a\nb\"", true)},
        {u"B", REG_BINARY, {0x0a, 0xff}},
        {u"X", REG_EXPAND_SZ, {0x41, 0}},
        {u"", REG_BINARY, {}},
    };
    for (const auto& value : expected)
    {
        DWORD type = 0;
        Bytes data;
        EXPECT_EQ(Query(key, value.name, type, data), ERROR_SUCCESS);
        EXPECT_EQ(type, value.type);
        EXPECT_EQ(data, value.data);
    }
    RegCloseKey(key);
}

TEST_F(Registry, AFailedWriteReportsAnErrorAndStoresNothing)
{
    // The registry folder is a plain file, so nothing can be written below it.
    const std::string blocker = m_home.Root() + "/not-a-folder";
    tarvio::testing::ScopedTempHome::WriteFile(blocker, "x");
    m_home.SetRegistryFolder(blocker);
    HKEY key = nullptr;
    // Only failure is required, not a particular code.
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    // The key must not linger in memory after the failed write, or the process would see a key
    // that was never stored.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(tarvio::testing::ScopedTempHome::ReadFile(blocker), "x");
}

} // namespace

} // namespace registry_tests
