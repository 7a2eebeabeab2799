// Replays the kept corpus of the archive reader's fuzz target, whole and cut at every byte
// (long inputs, the deeply nested ones, at about 64 places): no input may crash, throw
// anything but a kernel exception, or leave objects alive.

#include "tests/kernel/fuzz/ArchiveFuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

std::vector<std::string> CorpusFiles()
{
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(source != nullptr ? source : ".") + "/tests/fixtures/kernel/archive";
    std::vector<std::string> files;
    if (DIR* directory = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(directory))
        {
            if (entry->d_name[0] != '.')
            {
                files.push_back(folder + "/" + entry->d_name);
            }
        }
        ::closedir(directory);
    }
    return files;
}

TEST(ArchiveFuzzCorpus, EveryInputAndEveryCutOfItReadsSafely)
{
    const std::vector<std::string> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "the corpus folder is missing";
    for (const std::string& path : files)
    {
        std::ifstream stream(path, std::ios::binary);
        std::stringstream contents;
        contents << stream.rdbuf();
        const std::string data = contents.str();
        const size_t stride = data.size() <= 4096 ? 1 : data.size() / 64;
        for (size_t length = 0; length <= data.size();
             length = length == data.size() ? length + 1 : std::min(length + stride, data.size()))
        {
            RunArchiveFuzzInput(reinterpret_cast<const uint8_t*>(data.data()), length);
            ASSERT_EQ(LiveFuzzObjects(), 0) << path << " cut at " << length;
        }
    }
}

} // namespace
} // namespace kerneltest
