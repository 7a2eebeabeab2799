/*
 * Fixtures are made and inspected with plain streams and POSIX calls, so a test sees the disk
 * independently of the functions it checks. FileTest owns the home; Path gives the narrow path for
 * these helpers, and WidePath gives the same path for the functions under test.
 */
#pragma once

// Small helpers of the file and folder tests: every test runs in its own temporary home
// (tests/support/ScopedTempHome.h) and makes its fixtures with these.

#include "foundation/orlend_ustring.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace foundation_tests
{

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just like an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void MakeFolder(const std::string& path)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

inline mode_t ModeOf(const std::string& path)
{
    struct stat status;
    // lstat reports a link itself, not its target; 0 stands for a missing entry.
    return lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

inline bool Exists(const std::string& path)
{
    struct stat status;
    // A link whose target is gone still counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

inline orlend::utils::orlend_ustring Wide(const std::string& utf8)
{
    return orlend::utils::orlend_ustring(utf8);
}

class FileTest : public testing::Test
{
protected:
    std::string Path(const std::string& relative) const { return m_home.PathTo(relative); }
    orlend::utils::orlend_ustring WidePath(const std::string& relative) const
    {
        return Wide(Path(relative));
    }

    tarvio::testing::ScopedTempHome m_home;
};

} // namespace foundation_tests
