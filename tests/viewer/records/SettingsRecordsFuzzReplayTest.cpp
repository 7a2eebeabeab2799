// Replays the kept corpus of the settings-record fuzz target, whole and cut at every byte.

#include "tests/viewer/records/fuzz/SettingsRecordsFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace records_tests
{
namespace
{

std::vector<std::string> CorpusFiles()
{
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(source != nullptr ? source : ".") + "/tests/fixtures/viewer/records";
    std::vector<std::string> files;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(directory))
        {
            if (entry->d_name[0] != '.')
            {
                files.push_back(folder + "/" + entry->d_name);
            }
        }
        closedir(directory);
    }
    return files;
}

TEST(SettingsRecordsFuzzCorpus, EveryInputAndEveryCutOfItKeepsTheProperty)
{
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        for (size_t length = 0; length <= text.size(); ++length)
        {
            EXPECT_TRUE(CheckSettingsRecord(reinterpret_cast<const uint8_t*>(text.data()), length))
                << file << " cut at " << length;
        }
    }
}

} // namespace
} // namespace records_tests
