#include "tests/xml/fuzz/ZipReaderFuzzCheck.h"

#include "xml/Unzipper.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace xml_tests
{
namespace
{

namespace fs = std::filesystem;
using orlend::utils::orlend_ustring;

// One private folder for the whole run, removed when the process ends: the input zip and the
// destination folder live in it, nothing else may.
class Workspace
{
public:
    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "tarvio-zip-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            m_root = pattern;
        }
    }
    ~Workspace()
    {
        std::error_code ignored;
        if (!m_root.empty())
        {
            fs::remove_all(m_root, ignored);
        }
    }
    bool Ready() const { return !m_root.empty(); }
    std::string Zip() const { return (m_root / "input.zip").string(); }
    std::string Destination() const { return (m_root / "dest").string(); }
    // Only the zip and the destination are in the folder.
    bool HoldsOnlyItsOwn() const
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root, error))
        {
            const std::string name = entry.path().filename().string();
            if (name != "input.zip" && name != "dest")
            {
                return false;
            }
        }
        return !error;
    }
    bool ClearDestination() const
    {
        std::error_code error;
        fs::remove_all(Destination(), error);
        return !error;
    }

private:
    fs::path m_root;
};

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

bool CheckZipReaderInput(const uint8_t* data, size_t size)
{
    static Workspace workspace;
    if (!workspace.Ready() || !WriteInput(workspace.Zip(), data, size))
    {
        // The machine, not the reader, failed: nothing to judge.
        return true;
    }
    // Small caps keep every run quick; a zip bomb meets them as it would the real ones.
    orlend::zip::UnzipLimits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 1u << 20;
    limits.maxTotalSize = 4u << 20;
    const orlend_ustring zip(workspace.Zip());
    const orlend_ustring destination(workspace.Destination());
    {
        orlend::zip::Unzipper unzipper(zip, destination);
        unzipper.SetLimits(limits);
        unzipper.SetCollectPaths(true);
        unzipper.ExtractAll();
    }
    bool sound = workspace.HoldsOnlyItsOwn();
    sound = workspace.ClearDestination() && sound;
    {
        orlend::zip::Unzipper unzipper(zip, destination);
        unzipper.SetLimits(limits);
        for (const char16_t* name : {u"a.txt", u"sub/inner.xml", u"folder/", u"top.txt"})
        {
            std::ostringstream stream;
            (void)unzipper.ExtractEntryToStream(name, stream);
            (void)unzipper.ExtractEntry(name);
        }
    }
    sound = workspace.HoldsOnlyItsOwn() && sound;
    return workspace.ClearDestination() && sound;
}

} // namespace xml_tests
