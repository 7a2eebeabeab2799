/*
 * Builds a private folder tree, points the environment into it, and undoes both on destruction.
 * The constructor saves each variable's old state just before replacing it, and the destructor
 * replays that list before deleting the tree. The environment belongs to the whole process, so
 * nested instances must end in reverse order of creation.
 */
#include "tests/support/ScopedTempHome.h"

#include "tests/support/TestFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvio::testing
{
namespace
{

// Callback for nftw, which stops at the first nonzero result; returning 0 whatever happens lets
// the walk go on past an entry that cannot be removed.
int RemoveEntry(const char* path, const struct stat* /*status*/, int type, struct FTW* /*walk*/)
{
    // Give back write permission first, so read-only folders made by a test can be emptied.
    if (type == FTW_DP)
    {
        chmod(path, 0700);
        rmdir(path);
        return 0;
    }
    unlink(path);
    return 0;
}

void MakeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0)
    {
        throw std::runtime_error("cannot make " + path + ": " + strerror(errno));
    }
}

} // namespace

ScopedTempHome::ScopedTempHome()
{
    // Read before TMPDIR is redirected below, so an instance made while another lives lands inside
    // that one's tmp folder. A relative value is passed over for /tmp.
    const char* base = getenv("TMPDIR");
    std::string pattern =
        (base != nullptr && base[0] == '/' ? std::string(base) : "/tmp") + "/tarvio-test-XXXXXX";
    // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable, terminated
    // copy; pattern stays intact for the error message.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
    {
        throw std::runtime_error("mkdtemp failed for " + pattern + ": " + strerror(errno));
    }
    m_root = buffer.data();
    MakeFolder(Home());
    MakeFolder(Temp());
    MakeFolder(Registry());

    const std::pair<const char*, std::string> variables[] = {
        {"HOME", Home()},
        {"XDG_CONFIG_HOME", Home() + "/.config"},
        {"XDG_DATA_HOME", Home() + "/.local/share"},
        {"XDG_CACHE_HOME", Home() + "/.cache"},
        {"TMPDIR", Temp()},
        {"TARVIO_REGISTRY_DIR", Registry()},
    };
    for (const auto& [name, value] : variables)
    {
        const char* old = getenv(name);
        // The flag tells an unset variable from one set to empty text. The old value is copied
        // before setenv, which may invalidate the pointer from getenv.
        m_saved.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
        setenv(name, value.c_str(), 1);
    }
}

ScopedTempHome::~ScopedTempHome()
{
    for (const auto& [name, old] : m_saved)
    {
        if (old.first)
        {
            setenv(name.c_str(), old.second.c_str(), 1);
        }
        else
        {
            unsetenv(name.c_str());
        }
    }
    // FTW_PHYS: links are removed, never followed out of the tree.
    nftw(m_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void ScopedTempHome::SetRegistryFolder(const std::string& folder)
{
    // The old value was saved by the constructor; the destructor restores it.
    setenv("TARVIO_REGISTRY_DIR", folder.c_str(), 1);
}

std::string ScopedTempHome::ReadFile(const std::string& path)
{
    return ReadWholeFile(path);
}

void ScopedTempHome::WriteFile(const std::string& path, const std::string& contents)
{
    WriteWholeFile(path, contents);
}

} // namespace tarvio::testing
