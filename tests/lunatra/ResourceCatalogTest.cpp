// The resource export: a translation catalog of the dialog's texts is read as data, and
// nothing handed to it is ever loaded as code.

#include "foundation/HookSlot.h"
#include "lunatra/Lunatra.h"
#include "platform/win32/RegistryTesting.h"
#include "platform/win32/WideText.h"
#include "tests/lunatra/LunatraTestSupport.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>

namespace lunatra_tests
{

namespace
{

using tarvio::testing::ScopedTempHome;
using Messages = std::vector<std::pair<std::string, std::string>>;

// Writes the lowest byte first, whatever the byte order of the machine: 28 becomes 1C 00 00 00.
void PutWord(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// A gettext message catalog (little-endian, no hash table) of the messages and a UTF-8
// header, written from the file layout.
std::string MessageCatalog(Messages messages)
{
    // The header is the entry with the empty id. Sorting puts it first, and readers of this format
    // search the ids by bisection, so the order is part of the file's form.
    messages.emplace_back("", "Content-Type: text/plain; charset=UTF-8\n");
    std::sort(messages.begin(), messages.end());
    const auto count = static_cast<uint32_t>(messages.size());
    // The seven header words take 28 bytes and each table entry takes 8, a length and an offset.
    // For kGerman there are four entries with the header: originals at 28, translations at 60,
    // strings from 92.
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * count;
    uint32_t next = translations + 8 * count;
    std::string tables;
    std::string strings;
    // The first pass writes all ids and the second all texts, so the two tables come out one
    // behind the other, as the offsets above assume.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& [id, text] : messages)
        {
            const std::string& string = pass == 0 ? id : text;
            // The length leaves out the closing zero byte, but the offset of the next string has
            // to count it.
            PutWord(tables, static_cast<uint32_t>(string.size()));
            PutWord(tables, next);
            strings += string;
            strings += '\0';
            next += static_cast<uint32_t>(string.size() + 1);
        }
    }
    std::string out;
    PutWord(out, 0x950412de);
    PutWord(out, 0);
    PutWord(out, count);
    PutWord(out, originals);
    PutWord(out, translations);
    PutWord(out, 0);
    PutWord(out, translations + 8 * count);
    return out + tables + strings;
}

// "Continue" is left out on purpose of the check below that a text without translation stays
// English.
const Messages kGerman = {
    {"Tarvio License Agreement", "Tarvio-Lizenzvertrag"},
    {"I agree to the Tarvio License Agreement", "Ich stimme dem Tarvio-Lizenzvertrag zu"},
    {"Exit", "Beenden"},
};

std::u16string Wide(const std::string& utf8)
{
    return tarvio::win32::Utf8ToWide(utf8);
}

// Shared by the plain tests and the refusal rows; it gives each test its own temporary home and
// undoes the loaded catalog.
class ResourceCatalogTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The catalog is the process's; an empty one gives the English texts back to the
        // tests that follow in this process.
        const std::string empty = m_home.PathTo("empty.mo");
        // With no messages the catalog still holds its header entry, so it is a valid file and the
        // load succeeds.
        ScopedTempHome::WriteFile(empty, MessageCatalog({}));
        EXPECT_TRUE(LoadLunatraResourceDll(Wide(empty).c_str()));
        TarvioRegistryForget();
    }

    ScopedTempHome m_home;
    // No link of a test page reaches the desktop.
    orlend::utils::ScopedHook<orlend::application::LinkOpener> m_quietLinks{
        orlend::application::SetLinkOpener, [](const std::string&) {}};
};

TEST_F(ResourceCatalogTest, CatalogTranslatesTheDialogAndStaysAfterAFailedLoad)
{
    TARVIO_REQUIRE_DISPLAY(StartWx(), "the licence dialog needs an X display");
    TarvioRegistryForget();
    // The blank and the non-ASCII letter make the path itself part of the test, since it goes
    // through the conversion to wide text and back to a file name.
    const std::string catalog = m_home.PathTo("Katalog \xC3\xA4.mo");
    ScopedTempHome::WriteFile(catalog, MessageCatalog(kGerman));
    ASSERT_TRUE(LoadLunatraResourceDll(Wide(catalog).c_str()));
    // Loaded after the good catalog: the German texts read from the dialog below show that a
    // refused file leaves the earlier one in force.
    const std::string broken = m_home.PathTo("broken.mo");
    ScopedTempHome::WriteFile(broken, "not a catalog");
    EXPECT_FALSE(LoadLunatraResourceDll(Wide(broken).c_str()));

    const std::string page = m_home.PathTo("eula.html");
    ScopedTempHome::WriteFile(page, "<html><body>Lizenz</body></html>");
    ModalDriver driver;
    driver.WaitUntilShown()
        .Do("reading the texts",
            [](wxDialog& dialog)
            {
                EXPECT_EQ(dialog.GetTitle().utf8_string(), "Tarvio-Lizenzvertrag");
                EXPECT_EQ(ControlOf<wxCheckBox>(dialog, 1000)->GetLabel().utf8_string(),
                          "Ich stimme dem Tarvio-Lizenzvertrag zu");
                EXPECT_EQ(ControlOf<wxButton>(dialog, wxID_CANCEL)->GetLabel().utf8_string(),
                          "Beenden");
                // Not in the catalog: stays English.
                EXPECT_EQ(ControlOf<wxButton>(dialog, wxID_OK)->GetLabel().utf8_string(),
                          "Continue");
            })
        .Click(wxID_CANCEL);
    // Leaving through the cancel button must make the prompt answer false. Drive returns that
    // answer once the modal loop has ended.
    EXPECT_FALSE(driver.Drive(
        [&] { return orlend::application::PromptToAcceptEulaOnFirstLaunch(page.c_str()); }));
    EXPECT_TRUE(driver.Finished()) << driver.Failure();
}

// Paths that are no catalog; each makes its file in the temporary home.
struct RefusedRow
{
    const char* name;
    // A function rather than a path, because the temporary home does not exist until the test
    // runs.
    std::function<std::string(ScopedTempHome&)> make;
};

class ResourceCatalogRefusalTest : public ResourceCatalogTest,
                                   public testing::WithParamInterface<RefusedRow>
{
};

TEST_P(ResourceCatalogRefusalTest, AnswersFalse)
{
    const std::string path = GetParam().make(m_home);
    EXPECT_FALSE(LoadLunatraResourceDll(Wide(path).c_str()));
}

std::string Written(ScopedTempHome& home, const std::string& name, const std::string& bytes)
{
    const std::string path = home.PathTo(name);
    ScopedTempHome::WriteFile(path, bytes);
    return path;
}

const RefusedRow kRefusedRows[] = {
    {"EmptyPath", [](ScopedTempHome&) { return std::string(); }},
    {"MissingFile", [](ScopedTempHome& home) { return home.PathTo("missing.mo"); }},
    {"Folder", [](ScopedTempHome& home) { return home.Home(); }},
    {"EmptyFile", [](ScopedTempHome& home) { return Written(home, "empty.bin", ""); }},
    {"Text", [](ScopedTempHome& home) { return Written(home, "text.mo", "msgid \"Exit\"\n"); }},
    {"CutShort",
     [](ScopedTempHome& home)
     {
         // The whole catalog has 272 bytes and the cut keeps 136. The header and both tables end
         // at 92 and stay intact, so the damage shows only when the string offsets are compared
         // with the file's size.
         const std::string whole = MessageCatalog(kGerman);
         return Written(home, "cut.mo", whole.substr(0, whole.size() / 2));
     }},
    {"StringPastTheEnd",
     [](ScopedTempHome& home)
     {
         // The first entry starts at byte 28 with its length, and its offset fills bytes 32 to 35.
         // Setting the lower three bytes turns 92 into 0x00FFFFFF, far behind the end of the file.
         std::string patched = MessageCatalog(kGerman);
         // The offset of the first original string.
         patched[32] = '\xFF';
         patched[33] = '\xFF';
         patched[34] = '\xFF';
         return Written(home, "patched.mo", patched);
     }},
    {"Fifo",
     [](ScopedTempHome& home)
     {
         // Nobody writes to it: a reader that waited would hang the test.
         const std::string path = home.PathTo("fifo.mo");
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, ResourceCatalogRefusalTest, testing::ValuesIn(kRefusedRows),
                         [](const testing::TestParamInfo<RefusedRow>& row)
                         { return std::string(row.param.name); });

TEST_F(ResourceCatalogTest, NullPathAnswersFalse)
{
    EXPECT_FALSE(LoadLunatraResourceDll(nullptr));
}

// Looks for two traces of a load: the library still being mapped, and the environment variable
// that stands for its code having run. The second would also show a library that was loaded and
// closed again.
TEST_F(ResourceCatalogTest, SharedLibraryIsNotLoaded)
{
    const std::string probe = LUNATRA_CODE_PROBE_PATH;
    // RTLD_NOLOAD gives a handle only for a library that is already in the process, so this asks
    // without loading. The test would prove nothing if the probe were there beforehand.
    ASSERT_EQ(dlopen(probe.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    unsetenv("LUNATRA_CODE_PROBE_RAN");

    EXPECT_FALSE(LoadLunatraResourceDll(Wide(probe).c_str()));

    EXPECT_EQ(std::getenv("LUNATRA_CODE_PROBE_RAN"), nullptr);
    void* handle = dlopen(probe.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(handle, nullptr);
    if (handle != nullptr)
    {
        // A handle obtained with RTLD_NOLOAD still counts as a reference and has to be given back.
        dlclose(handle);
    }
}

} // namespace

} // namespace lunatra_tests
