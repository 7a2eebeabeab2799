#include "imageutils/detail/ImageFileIO.h"

#include "foundation/FileUtils.h"

#include <cstdio>
#include <sys/stat.h>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

bool ReadImageFileBytes(const orlend_ustring& path, uint64_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FILE* stream = orlend::utils::OpenFileStream(path, u"rb");
    if (stream == nullptr)
    {
        return false;
    }
    // The size is taken from the open file, so the cap holds for what is actually read.
    struct stat status;
    bool ok = ::fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) &&
              status.st_size >= 0 && static_cast<uint64_t>(status.st_size) <= maxBytes;
    if (ok)
    {
        try
        {
            bytes.resize(static_cast<size_t>(status.st_size));
        }
        catch (...)
        {
            ok = false;
        }
    }
    if (ok && !bytes.empty())
    {
        // A file that shrank while it was read gives what is there.
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), stream);
        ok = std::ferror(stream) == 0;
        bytes.resize(got);
    }
    std::fclose(stream);
    if (!ok)
    {
        bytes.clear();
    }
    return ok;
}

} // namespace orlend::imageutils
