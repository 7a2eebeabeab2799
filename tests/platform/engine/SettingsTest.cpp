// Engine settings: defaults, stored overrides, the driver database and the lookup helper.

#include "platform/engine/VLCore/vlDriverDatabase.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/engine/VLCore/vlWin32Registry.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"
#include "tests/platform/engine/EngineTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Vor::Core;
using Vor::Utils::vlGetRegistryValue;

namespace
{

// A private temporary folder (TMPDIR points into the build tree for the tests).
class TempFolder
{
public:
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of the
    // string and leaves the final name in it. If no folder can be made, the path stays empty,
    // which callers can test.
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/engineXXXXXX";
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    // rmdir removes only an empty folder, so the files go first. A file made other than through
    // write() would keep the folder in place.
    ~TempFolder()
    {
        for (const std::string& file : files_)
            std::remove(file.c_str());
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    // Binary mode keeps line ends such as \r\n as given. The temporary stream closes at the end of
    // its statement, so the contents are written out before the path is returned.
    std::string write(const char* name, const std::string& contents)
    {
        std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << contents;
        files_.push_back(file);
        return file;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    // Full paths of the files made by write(), kept for the destructor.
    std::vector<std::string> files_;
};

using Settings = EngineTest;

TEST_F(Settings, MissingSettingAnswersTheDefault)
{
    vlRegistry* registry = ArkCore->getRegistry();
    // Starts as the opposite of the default, so the check below shows that the call wrote to it.
    bool flag = true;
    EXPECT_FALSE(registry->getValue(4, "useDisplayList", flag, false, false));
    EXPECT_FALSE(flag);
    // With the last argument false, asking for a missing setting must not create it.
    EXPECT_FALSE(registry->hasValue(4, "useDisplayList"));
    int number = 0;
    // The helper returns the value and also writes it to number; without a registry it answers the
    // default, here 3.
    EXPECT_EQ(vlGetRegistryValue(registry, 4, "shadingMode", number, 1), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(vlGetRegistryValue(nullptr, 4, "shadingMode", number, 3), 3);
}

TEST_F(Settings, CreateFlagStoresTheDefault)
{
    vlRegistry* registry = ArkCore->getRegistry();
    bool flag = true;
    // The last argument asks for a missing setting to be stored, so the default false becomes a
    // real entry.
    registry->getValue(4, "useDisplayList", flag, false, true);
    EXPECT_TRUE(registry->hasValue(4, "useDisplayList"));
    EXPECT_TRUE(registry->getValue(4, "useDisplayList", flag, true, false));
    EXPECT_FALSE(flag) << "the stored default wins over a later default";
}

TEST_F(Settings, StoredValuesOverrideDefaults)
{
    vlRegistry* registry = ArkCore->getRegistry();
    registry->setValue(4, "showFrameRate", true);
    registry->setValue(4, "cullMode", 1);
    // Uses the same name in another section with another value; if sections were mixed, the lookup
    // below would give 7 instead of 1.
    registry->setValue(3, "cullMode", 7);
    registry->setValue(4, "label", "text");
    bool show = false;
    int mode = 0;
    // Without a registry argument the helper finds what was set through ArkCore.
    EXPECT_TRUE(vlGetRegistryValue(4, "showFrameRate", show, false));
    EXPECT_EQ(vlGetRegistryValue(4, "cullMode", mode, 0), 1) << "sections are apart";
    // A text where a number is wanted: the default, and no crash.
    EXPECT_EQ(vlGetRegistryValue(4, "label", mode, 9), 9);
    // Counts showFrameRate, cullMode and label; the cullMode of section 3 is not included.
    EXPECT_EQ(registry->getValueCount(4), 3u);
}

TEST_F(Settings, DriverDatabaseFileFillsTheSection)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // Mixes a comment line, both kinds of line end, spaces around the equals sign and an empty
    // line, all of which the reader must accept.
    const std::string file = folder.write("drivers.txt", "# recommended settings\r\n"
                                                         "ignoreDriverDatabase = false\r\n"
                                                         "shadingMode=0\n"
                                                         "\n"
                                                         "maxAnisotropy=2.5\n"
                                                         "vendor=Mesa\n");
    vlDriverDatabase* database = ArkCore->getDriverDatabase();
    // Points the default at a file that does not exist, so an empty name has nothing to read.
    vlDriverDatabase::setDefaultDatabasePath((folder.path() + "/missing.dat").c_str());
    EXPECT_FALSE(database->load("")) << "a missing default database fails the load";
    vlDriverDatabase::setDefaultDatabasePath(file.c_str());
    EXPECT_TRUE(database->load("")) << "an empty name reads the default database";
    // Null brings back the built-in path. Without it, later tests would inherit a path into a
    // folder deleted at the end of this one.
    vlDriverDatabase::setDefaultDatabasePath(nullptr);
    EXPECT_NE(vlDriverDatabase::getDefaultDatabasePath().find("/vldriver.dat"), std::string::npos);
    ASSERT_TRUE(database->load(file.c_str()));
    vlRegistry* registry = ArkCore->getRegistry();
    // Stored before the internal settings are applied, whose last argument false means that
    // existing entries stay.
    registry->setValue(4, "operatingSystem", "kept");
    database->applySettings(registry, 4);
    database->applyInternalSettings(registry, 4, false);
    // These start values and the defaults passed below differ from the file, so a lookup that
    // missed would show up as a wrong value.
    int shading = 1;
    bool ignore = true;
    float anisotropy = 0;
    std::string vendor;
    std::string system;
    EXPECT_TRUE(registry->getValue(4, "shadingMode", shading, 1));
    EXPECT_EQ(shading, 0);
    EXPECT_TRUE(registry->getValue(4, "ignoreDriverDatabase", ignore, true));
    EXPECT_FALSE(ignore);
    EXPECT_TRUE(registry->getValue(4, "maxAnisotropy", anisotropy, 1.0f));
    EXPECT_FLOAT_EQ(anisotropy, 2.5f);
    EXPECT_TRUE(registry->getValue(4, "vendor", vendor, ""));
    EXPECT_EQ(vendor, "Mesa");
    registry->getValue(4, "operatingSystem", system, "");
    EXPECT_EQ(system, "kept") << "internal settings do not overwrite unless asked";
}

TEST_F(Settings, DamagedDatabaseFailsAndKeepsThePreviousSettings)
{
    TempFolder folder;
    const std::string good = folder.write("good.txt", "shadingMode=0\n");
    // The first line is valid and the second is not, so a reader that applied lines as it went
    // would leave shadingMode at 1.
    const std::string bad = folder.write("bad.txt", "shadingMode=1\nno equals sign here\n");
    vlDriverDatabase* database = ArkCore->getDriverDatabase();
    ASSERT_TRUE(database->load(good.c_str()));
    EXPECT_FALSE(database->load(bad.c_str()));
    EXPECT_FALSE(database->load((folder.path() + "/missing.txt").c_str()));
    database->applySettings(ArkCore->getRegistry(), 4);
    int shading = 5;
    ArkCore->getRegistry()->getValue(4, "shadingMode", shading, 5);
    // The result tells three outcomes apart: 0 is the good file kept, 1 would be the damaged file
    // half applied, and 5 would mean no settings at all.
    EXPECT_EQ(shading, 0);
}

TEST_F(Settings, DriverPropertiesAndOperatingSystem)
{
    std::string name;
    std::string version;
    vlDriverDatabase::detectOperatingSystem(name, version);
    // Ties the test to Linux; on another system the detected name would differ.
    EXPECT_EQ(name, "linux");
    vlDriverDatabase* database = ArkCore->getDriverDatabase();
    database->setProperty(2, "Mesa");
    database->setSubProperty(9, "VL_GFX_CAPABILITY_MAX_LIGHTS", "8");
    EXPECT_STREQ(database->getProperty(2), "Mesa");
    // A property that was never set answers null, not an empty string.
    EXPECT_EQ(database->getProperty(3), nullptr);
    EXPECT_STREQ(database->getSubProperty(9, "VL_GFX_CAPABILITY_MAX_LIGHTS"), "8");
    EXPECT_EQ(database->getSubPropertyCount(9), 1u);
}

// Runs without the engine fixture, since the reader is installed and used through static calls
// alone.
TEST(Win32Registry, ValuesComeFromTheInstalledReader)
{
    std::string value;
    vlWin32Registry::setReader(nullptr);
    EXPECT_FALSE(
        vlWin32Registry::getStringValue(vlWin32Registry::kLocalMachine, "Key", "V", value));
    vlWin32Registry::setReader(
        [](unsigned root, const char* key, const char* name, std::string& out)
        {
            // Answers for a single combination of root, key and name, so the later call with
            // another root has to fail.
            if (root != vlWin32Registry::kLocalMachine || std::string(key) != "Drivers" ||
                std::string(name) != "Version")
                return false;
            out = "1.2";
            return true;
        });
    EXPECT_TRUE(vlWin32Registry::getStringValue(vlWin32Registry::kLocalMachine, "Drivers",
                                                "Version", value));
    EXPECT_EQ(value, "1.2");
    EXPECT_FALSE(vlWin32Registry::getStringValue(vlWin32Registry::kCurrentUser, "Drivers",
                                                 "Version", value));
    // The reader is static and would otherwise stay installed for later tests.
    vlWin32Registry::setReader(nullptr);
}

} // namespace
