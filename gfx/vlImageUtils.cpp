/*
 * Splits image file names, reads text lists into string objects, passes size and channel-order
 * requests on to vlImage, and saves files by way of a temporary one. Saving runs in one direction:
 * vlGfxSaveFile wraps its bytes in a writer, vlGfxSaveThroughTemp runs that writer on the
 * temporary file, and the commit to the target follows only after both the writing and the flush
 * succeeded.
 */
#include "gfx/vlImageUtils.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "platform/engine/VLCore/vlString.h"
#include "platform/win32/AtomicReplace.h"

#include <cctype>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImageUtils, Core::vlObject, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImageConvert, vlImageUtils,
                                &vlImageConvert::arkRegisterInitialize, nullptr, nullptr)

void vlImageConvert::arkRegisterInitialize()
{
    _Meta->setPlatformClassGetter(&vlOglImageConvert::getClassMetaSafe);
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImageLoader, vlImageUtils, nullptr, nullptr, nullptr)

} // namespace Vor::Gfx

namespace Vor::Gfx
{

// The result points into name, dot included, and lives only as long as that string: "stone.tga"
// gives ".tga", and "maps.v2/stone" gives ".v2/stone".
const char* vlImageUtils::getExt(const char* name)
{
    return name != nullptr ? std::strrchr(name, '.') : nullptr;
}

const char* vlImageUtils::getFileName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* slash = std::strrchr(name, '/');
    const char* backslash = std::strrchr(name, '\\');
    // The later separator wins, so "a/b\c.png" gives "c.png". A name ending in a separator gives
    // an empty string, not null.
    const char* last = slash > backslash ? slash : backslash;
    return last != nullptr ? last + 1 : name;
}

int vlImageUtils::parseTextFile(Core::vlFile* file, Core::vlObjectList* list)
{
    if (file == nullptr || list == nullptr)
        return 0;
    int appended = 0;
    char line[Core::vlFile::kMaxLineLength + 1];
    while (file->readLine(line))
    {
        const char* start = line;
        while (*start != '\0' && std::isspace(static_cast<unsigned char>(*start)))
            ++start;
        if (*start == '\0' || *start == '#')
            continue;
        std::string text(start);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        // Compared after trimming and as a whole: an indented END stops the parse, while "End" or
        // "END 2" is added as an ordinary item.
        if (text == "END" || text == "end")
            break;
        Core::vlSmartPointer<Core::vlStringObj> item(Core::vlStringObj::_instantiateRef());
        if (item == nullptr)
            break;
        item->setString(text.c_str());
        list->append(item.get());
        ++appended;
    }
    return appended;
}

int vlImageLoader::estimateImageSize(const vlImage* image, int format, int width, int height,
                                     int& imageSize, int& numComponents, int& bytesPerRow)
{
    return image->estimateImageSize(format, width, height, imageSize, numComponents, bytesPerRow);
}

void vlImageLoader::setImgBuffer(vlImage* image, void* data)
{
    image->_pImage.data = data;
}

void vlImageLoader::setPlatformSpecificOrder(vlImage* image)
{
    image->setPlatformSpecificOrder();
}

bool vlGfxSaveThroughTemp(const char* path, Core::vlMemoryPool* pool,
                          const std::function<bool(Core::vlFile& file)>& writer)
{
    if (path == nullptr || *path == '\0')
        return false;
    // Only a regular file is ever replaced: a device or folder of that name stays untouched.
    struct stat existing;
    // lstat judges a symbolic link itself, so a link is refused even when it leads to a regular
    // file. A path that does not exist makes lstat fail and goes on as a new file.
    if (::lstat(path, &existing) == 0 && !S_ISREG(existing.st_mode))
        return false;
    std::string temp;
    // From here on fd must reach either AbandonTempFile or CommitTempFile; the vlFile below opens
    // the same file a second time by name.
    const int fd = tarvio::win32::OpenTempBeside(path, temp);
    if (fd < 0)
        return false;
    Core::vlSmartPointer<Core::vlFile> file(Core::vlFile::_instantiateRef(pool));
    bool ok = file != nullptr && file->open(temp.c_str(), "wb") && writer(*file);
    // The flush stands left of && so that it runs even after a failed writer, and the stream is
    // closed before the file is committed or abandoned.
    if (file != nullptr)
    {
        // Closing flushes the stream: a full device shows here.
        ok = file->flush() && ok;
        file->close();
    }
    if (!ok)
    {
        tarvio::win32::AbandonTempFile(fd, temp);
        return false;
    }
    return tarvio::win32::CommitTempFile(fd, temp, path, tarvio::win32::DefaultFileMode(), false);
}

bool vlGfxSaveFile(const char* path, const void* data, size_t size)
{
    // A size of 0 skips the write and gives an empty file, so data may be null then. With one-byte
    // elements the returned count equals size only when everything was written.
    return vlGfxSaveThroughTemp(path, nullptr,
                                [&](Core::vlFile& file)
                                { return size == 0 || file.write(data, 1, size) == size; });
}

} // namespace Vor::Gfx
