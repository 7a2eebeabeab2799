/*
 * Gives tests a temporary folder, a lowered file-size limit and whole-file access. The folder and
 * the limit each last as long as their object: the constructor sets them up and the destructor
 * undoes them. The limit and the signal handling apply to the whole process, not just to the
 * calling thread.
 */
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/resource.h>

namespace tarvio::testing
{

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/tarvio-test-XXXXXX";
    // Fills in the XXXXXX within pattern itself, which then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    ::nftw(
        m_path.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> TempFolder::EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
            {
                names.push_back(name);
            }
        }
        ::closedir(listing);
    }
    // readdir promises no order, so sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_savedSoft = limit.rlim_cur;
    m_savedHard = limit.rlim_max;
    // Ignored before the limit drops, so no write can meet the limit while the signal still ends
    // the process.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the untouched hard limit lets the destructor raise it again
    // without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    limit.rlim_cur = m_savedSoft;
    limit.rlim_max = m_savedHard;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // An empty file inserts nothing and sets the fail bit on bytes, but the text is still the
    // right empty one.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace tarvio::testing
