// vlImage's general file reader and the engine's own .vqm image files.

#include "gfx/vlGfxSupport.h"
#include "gfx/vlImage.h"
#include "gfx/vlImageUtils.h"
#include "platform/engine/VLCore/vlMemory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Vor::Gfx
{

namespace
{

// The two magics select different header layouts: this one leads to oldVqmLoad(), the next one to
// vqmLoad(). saveAsVQM() writes only the second.
constexpr uint32_t kVqmOldMagic = 0x1F295FF4;
constexpr uint32_t kVqmMagic = 0x312A57F2;
constexpr uint32_t kDdsMagic = 0x20534444; // "DDS " as a little-endian word
// Bit of the DDS header flags that says the mipmap count field is filled in.
constexpr uint32_t kDdsMipMapCountFlag = 0x20000;
// The longest name a .vqm file is written under, extension included.
constexpr size_t kMaxVqmName = 1023;

// Lets the loaders recognise a magic stored in the opposite byte order: 0x20534444 becomes
// 0x44445320.
uint32_t swapWord(uint32_t v)
{
    return __builtin_bswap32(v);
}

// The file is only named here, not opened; the functions that receive it open it themselves. The
// result may be null, which callers have to handle.
Core::vlSmartPointer<Core::vlFile> newFile(Core::vlMemoryPool* pool, const char* path)
{
    Core::vlSmartPointer<Core::vlFile> file(Core::vlFile::_instantiateRef(pool));
    if (file != nullptr)
        file->setName(path);
    return file;
}

} // namespace

// Decodes from bytes, so the result is the same on any host: 44 44 53 20 gives 0x20534444. On a
// short read the words are left untouched, though the file position may have moved.
bool vlGfxReadWords(Core::vlFile& file, uint32_t* words, size_t count)
{
    std::vector<uint8_t> bytes(count * 4);
    if (file.read(bytes.data(), 1, bytes.size()) != bytes.size())
        return false;
    for (size_t i = 0; i < count; ++i)
        words[i] = vlGfxGetLE32(&bytes[4 * i]);
    return true;
}

// Measures by seeking to the end (origin 2) and back to the old position (origin 0), so on success
// the caller can go on reading where it was. A failure gives -1, which is less than any size a
// caller compares it with.
int64_t vlGfxRemainingBytes(Core::vlFile& file)
{
    const long here = file.tell();
    if (here < 0 || file.seek(0, 2) != 0)
        return -1;
    const long end = file.tell();
    if (file.seek(here, 0) != 0 || end < here)
        return -1;
    return end - here;
}

bool vlImage::loadFile(const char* path)
{
    Core::vlSmartPointer<Core::vlFile> file = newFile(getMemoryPool(), path);
    return file != nullptr && loadFile(file.get(), nullptr);
}

bool vlImage::load(const char* path)
{
    return loadFile(path);
}

// The old pixels are dropped first, so a failed load does not leave the previous picture behind.
// The magic picks the reader: the .vqm readers take over the open file just past the magic, while
// the platform loaders get it closed.
bool vlImage::loadFile(Core::vlFile* file, vlImageMetaDataList* metaData)
{
    freeImageData();
    if (file == nullptr || !file->open("rb"))
        return false;
    setName(Core::vlStringRef(file->getName()));
    uint32_t magic = 0;
    const bool haveMagic = vlGfxReadWords(*file, &magic, 1);
    if (haveMagic && (magic == kVqmOldMagic || magic == swapWord(kVqmOldMagic)))
        return oldVqmLoad(file);
    if (haveMagic && (magic == kVqmMagic || magic == swapWord(kVqmMagic)))
        return vqmLoad(file);
    file->close();
    bool ok = false;
    if (haveMagic && (magic == kDdsMagic || magic == swapWord(kDdsMagic)))
        ok = platformLoadDds(file, 0);
    // Reached for every other kind of file and also when the DDS loader has failed, so the general
    // loader gets a second try at a DDS file.
    if (!ok)
        ok = platformLoad(file, metaData);
    if (!ok)
    {
        freeImageData();
        return false;
    }
    // A platform loader may leave the format negative. It is then derived from the component
    // count, for example RGB_888_24 for 3.
    if (_pfmt < 0)
        setPixelFormat(guessPixelFormatFromNumComponents(static_cast<int>(_pz)));
    return true;
}

// After the magic this layout has four words: size, components, width and height. An unknown
// component count is read as RGB_888_24, whereas vqmLoad() rejects it; the size test in
// vqmReadPixels() still applies.
bool vlImage::oldVqmLoad(Core::vlFile* file)
{
    uint32_t words[4] = {};
    if (!vlGfxReadWords(*file, words, 4))
    {
        file->close();
        return false;
    }
    int components = static_cast<int>(words[1]);
    VL_GFX_TEXTURE_FORMAT format = guessPixelFormatFromNumComponents(components);
    if (format == VL_GFX_TEXTURE_FORMAT_INVALID)
        format = VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    _ps = 1;
    return vqmReadPixels(file, words[0], static_cast<int>(words[2]), static_cast<int>(words[3]),
                         format);
}

bool vlImage::vqmLoad(Core::vlFile* file)
{
    // When this returns false, the file must still stand just past the magic, because the generic
    // header is read from there.
    if (platformLoadVQM(file))
        return true;
    // size, width, height, components, component size, bit counts, two zero words
    uint32_t words[8] = {};
    // Only components of one byte are accepted. The bit counts and the two last words are read but
    // not checked.
    if (!vlGfxReadWords(*file, words, 8) || words[4] != 1)
    {
        file->close();
        return false;
    }
    const VL_GFX_TEXTURE_FORMAT format =
        guessPixelFormatFromNumComponents(static_cast<int>(words[3]));
    if (format == VL_GFX_TEXTURE_FORMAT_INVALID)
    {
        file->close();
        return false;
    }
    _ps = 1;
    return vqmReadPixels(file, words[0], static_cast<int>(words[1]), static_cast<int>(words[2]),
                         format);
}

// Common end of both .vqm readers. It closes the file on every path, and it sets the sides,
// component count and format only after all pixel bytes have been read.
bool vlImage::vqmReadPixels(Core::vlFile* file, uint32_t storedSize, int width, int height,
                            VL_GFX_TEXTURE_FORMAT format)
{
    const bool sidesOk = width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
    int unpaddedSize = 0, components = 0, unpaddedRow = 0;
    estimateImageSize(format, width, height, unpaddedSize, components, unpaddedRow, false);
    int paddedSize = 0, paddedRow = 0;
    estimateImageSize(format, width, height, paddedSize, components, paddedRow);
    const int64_t remaining = vlGfxRemainingBytes(*file);
    // The stored size must match rows without or with padding: RGB at 5×2 takes 30 bytes, or 32
    // with rows rounded to 4. Comparing with the bytes left in the file before the buffer is made
    // keeps a false header from causing a huge allocation.
    if (!sidesOk || (storedSize != uint32_t(unpaddedSize) && storedSize != uint32_t(paddedSize)) ||
        remaining < int64_t{storedSize})
    {
        file->close();
        return false;
    }
    std::vector<uint8_t> stored(storedSize);
    const bool read = file->read(stored.data(), 1, storedSize) == storedSize;
    file->close();
    if (!read)
        return false;
    _px = static_cast<uint32_t>(width);
    _py = static_cast<uint32_t>(height);
    _pz = static_cast<uint32_t>(components);
    _pfmt = format;
    _order = VL_GFX_IMAGE_ORDER_OGL;
    if (!allocateImageMemory())
        return false;
    // The size tells which stride the file uses. If both sizes are equal the strides are equal
    // too, so the choice does not matter then.
    const int storedRow = storedSize == uint32_t(paddedSize) ? paddedRow : unpaddedRow;
    // Copies row by row because the stride in the file can differ from the one in memory. Only
    // pixel bytes are copied, not the padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(getData() + size_t(y) * _bytesPerRow, &stored[size_t(y) * storedRow],
                    static_cast<size_t>(unpaddedRow));
    return true;
}

bool vlImage::saveAsVQM(const char* path)
{
    if (getData() == nullptr || path == nullptr || _imageSize <= 0)
        return false;
    std::string name = path;
    const char* ext = vlImageUtils::getExt(path);
    // Only these two spellings count as the extension, so "a.png" becomes "a.png.vqm" and "a.Vqm"
    // becomes "a.Vqm.vqm".
    if (ext == nullptr || (std::strcmp(ext, ".vqm") != 0 && std::strcmp(ext, ".VQM") != 0))
        name += ".vqm";
    // A name with no room for its extension is refused rather than cut.
    if (name.size() > kMaxVqmName)
        return false;
    return vlGfxSaveThroughTemp(
        name.c_str(), getMemoryPool(),
        [this](Core::vlFile& file)
        {
            // A false return must leave nothing written, since the generic header has to stand at
            // the start of the file.
            if (platformSaveVQM(&file))
                return true;
            // One byte for each channel, red on top: 8, 8, 8 and 0 bits give 0x08080800.
            const uint32_t bits = (_bitsRed & 0xFF) << 24 | (_bitsGrn & 0xFF) << 16 |
                                  (_bitsBlu & 0xFF) << 8 | (_bitsAlpha & 0xFF);
            // After the magic, the order of the words must match the one vqmLoad() reads.
            const uint32_t words[9] = {kVqmMagic, uint32_t(_imageSize), _px, _py, _pz, _ps, bits, 0,
                                       0};
            uint8_t header[36];
            for (int i = 0; i < 9; ++i)
                vlGfxPutLE32(header + 4 * i, words[i]);
            return file.write(header, 1, sizeof(header)) == sizeof(header) &&
                   file.write(getData(), 1, size_t(_imageSize)) == size_t(_imageSize);
        });
}

// Gives 0 for a file that cannot be opened, 1 for anything that is not DDS or is too short for the
// 32 words read here, and otherwise the count from the DDS header.
int vlImage::getNumberOfLevelsInFile(Core::vlFile* file)
{
    if (file == nullptr || !file->open("rb"))
        return 0;
    uint32_t words[1 + 31] = {};
    const bool read = vlGfxReadWords(*file, words, 32);
    file->close();
    if (!read || (words[0] != kDdsMagic && words[0] != swapWord(kDdsMagic)))
        return 1;
    // A magic in the opposite byte order means that the whole header is stored that way, so every
    // word is swapped before use.
    if (words[0] != kDdsMagic)
        for (uint32_t& word : words)
            word = swapWord(word);
    // Header words after the magic: size, flags, height, width, linear size, depth, count.
    const uint32_t flags = words[2];
    const uint32_t count = words[7];
    if ((flags & kDdsMipMapCountFlag) == 0 || count == 0)
        return 1;
    // A count past the pyramid of the stated sides names levels no load can give: the file
    // has no usable level (and a huge count never turns negative).
    uint32_t side = std::max(words[3], words[4]);
    uint32_t pyramid = 0;
    // Counts the halvings of the longer side down to 1: 256×64 gives 9 levels, so a count of 9 is
    // returned and a count of 10 gives 0.
    for (; side != 0; side >>= 1)
        ++pyramid;
    return count <= pyramid ? static_cast<int>(count) : 0;
}

int vlImage::getNumberOfLevelsInFile(const char* path)
{
    Core::vlSmartPointer<Core::vlFile> file = newFile(nullptr, path);
    return getNumberOfLevelsInFile(file.get());
}

// Opens the file just to read the magic and closes it again before handing it on. A DDS file can
// give any level its loader supports, other files only level 0. Asking another file for a higher
// level fails without touching the present image.
bool vlImage::loadLevelFromFile(Core::vlFile* file, int level)
{
    if (file == nullptr)
        return false;
    if (!file->open("rb"))
        return false;
    uint32_t magic = 0;
    const bool read = vlGfxReadWords(*file, &magic, 1);
    file->close();
    if (read && (magic == kDdsMagic || magic == swapWord(kDdsMagic)))
    {
        freeImageData();
        setName(Core::vlStringRef(file->getName()));
        return platformLoadDds(file, level);
    }
    return level == 0 && loadFile(file, nullptr);
}

bool vlImage::loadLevelFromFile(const char* path, int level)
{
    Core::vlSmartPointer<Core::vlFile> file = newFile(getMemoryPool(), path);
    return loadLevelFromFile(file.get(), level);
}

} // namespace Vor::Gfx
