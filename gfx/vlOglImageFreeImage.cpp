// Image files through FreeImage: reading by extension, EXIF position and tags, metadata
// requests and saving, all through a FreeImageIO on the engine's vlFile.

#include "gfx/vlGfxSupport.h"
#include "gfx/vlImageUtils.h"
#include "gfx/vlOglImage.h"
#include "gfx/vlOglImageUtils.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/JpegExifCheck.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlRegistry.h"

#include <FreeImage.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace Vor::Gfx
{

namespace
{

// Moves pictures between vlFile objects and images, with FreeImage bitmaps as the form in between.
// platformLoad picks a reader by extension; platformLoadFreeImage identifies the type, decodes
// from memory, reduces the bitmap to 8, 24 or 32 bits, copies its pixels into pool memory and
// collects metadata before unloading it. Saving builds a bitmap from the image's pixels and writes
// it through a temporary file. The start count and its mutex are shared by the start and stop
// functions, which are meant to be called in pairs.
std::mutex gFreeImageMutex;
int gFreeImageStarts = 0;

// Swallows FreeImage's messages, so failures show up only in the return values that the callers
// test.
void ignoreMessage(FREE_IMAGE_FORMAT, const char*) {}

// FreeImage expects the contract of fread: the result is the number of whole items, not bytes. The
// handle is the vlFile given to FreeImage next to the FreeImageIO, here and in the other three
// callbacks.
unsigned DLL_CALLCONV readProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(static_cast<Core::vlFile*>(handle)->read(buffer, size, count));
}

unsigned DLL_CALLCONV writeProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(static_cast<Core::vlFile*>(handle)->write(buffer, size, count));
}

int DLL_CALLCONV seekProc(fi_handle handle, long offset, int origin)
{
    return static_cast<Core::vlFile*>(handle)->seek(offset, origin);
}

long DLL_CALLCONV tellProc(fi_handle handle)
{
    return static_cast<Core::vlFile*>(handle)->tell();
}

FreeImageIO makeIO()
{
    FreeImageIO io;
    io.read_proc = &readProc;
    io.write_proc = &writeProc;
    io.seek_proc = &seekProc;
    io.tell_proc = &tellProc;
    return io;
}

// The whole file from its start, in one read; false when it cannot be read.
bool readWholeFile(Core::vlFile* file, std::vector<uint8_t>& bytes)
{
    if (file->seek(0, 0) != 0)
        return false;
    // An empty file is refused, and so is one whose size does not fit a DWORD, because
    // FreeImage_OpenMemory takes its length in that type.
    const int64_t size = vlGfxRemainingBytes(*file);
    if (size <= 0 || uint64_t(size) > uint64_t(std::numeric_limits<DWORD>::max()))
        return false;
    bytes.resize(static_cast<size_t>(size));
    return file->read(bytes.data(), 1, bytes.size()) == bytes.size() && file->seek(0, 0) == 0;
}

// A picture through the image code's readers (its own, or libpng, libjpeg and libtiff called
// directly: the library's decoders write past their buffers on damaged data, size their
// buffers by the header alone, or refuse common forms), with the image code's size checks;
// null when the file cannot be read or decoded.
FIBITMAP* loadThroughImageCode(Core::vlFile* file, FREE_IMAGE_FORMAT expected)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes))
        return nullptr;
    orlend::imageutils::ImageFileType type = orlend::imageutils::kImageTypeUnknown;
    FIBITMAP* bitmap = orlend::imageutils::LoadImageMemoryNative(bytes.size(), bytes.data(), type);
    // The decoder reports the type it really found. If that differs from the type the caller
    // settled on, the bitmap is dropped, so a picture is never accepted under another format's
    // name.
    if (bitmap != nullptr && orlend::imageutils::FormatFromImageFileType(type) != expected)
    {
        FreeImage_Unload(bitmap);
        return nullptr;
    }
    // A JPEG's Exif and other metadata come from the library's read of its markers alone (no
    // pixels), without an Exif block that is damaged.
    if (bitmap != nullptr && expected == FIF_JPEG)
    {
        std::vector<uint8_t> repaired;
        // The swap leaves bytes holding the repaired copy. It must happen before the memory stream
        // is opened, because the stream refers to this buffer rather than owning one, and bytes
        // must outlive it.
        if (orlend::imageutils::DropDamagedJpegExif(bytes.data(), bytes.size(), repaired))
            bytes.swap(repaired);
        FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
        FIBITMAP* header = memory != nullptr
                               ? FreeImage_LoadFromMemory(FIF_JPEG, memory, FIF_LOAD_NOPIXELS)
                               : nullptr;
        // Failing to read the markers is not an error: the decoded picture is returned anyway,
        // just without metadata.
        if (header != nullptr)
        {
            FreeImage_CloneMetadata(bitmap, header);
            FreeImage_Unload(header);
        }
        if (memory != nullptr)
            FreeImage_CloseMemory(memory);
    }
    return bitmap;
}

// The file types the program's image code admits; every other decoder stays unused.
bool isAdmittedType(FREE_IMAGE_FORMAT type)
{
    // TARGA is admitted here although platformLoadFreeImage hands it to vlTgaLoader; removing it
    // would make the load fail before that branch is reached.
    switch (type)
    {
    case FIF_JPEG:
    case FIF_BMP:
    case FIF_TIFF:
    case FIF_PNG:
    case FIF_GIF:
    case FIF_TARGA:
    case FIF_PSD:
        return true;
    default:
        return false;
    }
}

// Exchanges bytes 0 and 2 of each pixel in place, leaving green and alpha alone. Other depths are
// left unchanged. Going line by line through FreeImage_GetScanLine keeps the padding at the end of
// lines out of it.
void swapRedBlue(FIBITMAP* bitmap)
{
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    if (bpp != 24 && bpp != 32)
        return;
    const unsigned step = bpp / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y)
    {
        BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < FreeImage_GetWidth(bitmap); ++x)
            std::swap(line[x * step], line[x * step + 2]);
    }
}

// Takes ownership of the converted bitmap and unloads the old one. A failed conversion keeps the
// old bitmap, so the caller still has exactly one bitmap to unload and the later depth checks
// decide whether it is usable.
void replace(FIBITMAP*& bitmap, FIBITMAP* converted)
{
    if (converted == nullptr)
        return;
    FreeImage_Unload(bitmap);
    bitmap = converted;
}

double gpsDegrees(FITAG* tag)
{
    const auto* v = static_cast<const DWORD*>(FreeImage_GetTagValue(tag));
    double seconds = 0;
    if (v[1] != 0)
        seconds += double(v[0]) / v[1] * 3600;
    if (v[3] != 0)
        seconds += double(v[2]) / v[3] * 60;
    if (v[5] != 0)
        seconds += double(v[4]) / v[5];
    return seconds / 3600;
}

// Returns a tag only if its value has exactly the given number of bytes and is not null, so
// callers can read it without further checks. The tag belongs to the bitmap and must not be used
// after it is unloaded.
FITAG* findTag(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model, const char* key, unsigned length)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(model, bitmap, key, &tag) || tag == nullptr ||
        FreeImage_GetTagLength(tag) != length || FreeImage_GetTagValue(tag) == nullptr)
        return nullptr;
    return tag;
}

// The text of a single-valued number tag, or empty for a tag the list leaves out.
std::string singleValueText(FITAG* tag)
{
    const void* value = FreeImage_GetTagValue(tag);
    const unsigned length = FreeImage_GetTagLength(tag);
    char text[64] = {};
    if (value == nullptr)
        return {};
    // Each case compares the byte length with the size of one value, which both keeps the read
    // inside the tag and leaves out arrays: a SHORT tag with three values has length 6 and yields
    // empty text.
    switch (FreeImage_GetTagType(tag))
    {
    case FIDT_SHORT:
        if (length != 2)
            return {};
        std::snprintf(text, sizeof(text), "%d", *static_cast<const uint16_t*>(value));
        break;
    case FIDT_SSHORT:
        if (length != 2)
            return {};
        std::snprintf(text, sizeof(text), "%d", *static_cast<const int16_t*>(value));
        break;
    case FIDT_LONG:
        if (length != 4)
            return {};
        std::snprintf(text, sizeof(text), "%d", int(*static_cast<const uint32_t*>(value)));
        break;
    case FIDT_SLONG:
        if (length != 4)
            return {};
        std::snprintf(text, sizeof(text), "%d", *static_cast<const int32_t*>(value));
        break;
    case FIDT_SBYTE:
        if (length != 1)
            return {};
        std::snprintf(text, sizeof(text), "%d", *static_cast<const int8_t*>(value));
        break;
    case FIDT_FLOAT:
        if (length != 4)
            return {};
        std::snprintf(text, sizeof(text), "%f", double(*static_cast<const float*>(value)));
        break;
    case FIDT_DOUBLE:
        if (length != 8)
            return {};
        // A very large double would need more than 63 characters in this notation; snprintf then
        // cuts the text to fit the buffer.
        std::snprintf(text, sizeof(text), "%f", *static_cast<const double*>(value));
        break;
    case FIDT_RATIONAL:
    {
        if (length != 8)
            return {};
        const auto* r = static_cast<const uint32_t*>(value);
        // Numerator and denominator are converted before dividing, so fractions survive: 1/250
        // becomes 0.004000.
        std::snprintf(text, sizeof(text), "%f", double(r[0]) / double(r[1]));
        break;
    }
    case FIDT_SRATIONAL:
    {
        if (length != 8)
            return {};
        const auto* r = static_cast<const int32_t*>(value);
        std::snprintf(text, sizeof(text), "%f", double(r[0]) / double(r[1]));
        break;
    }
    default:
        return {};
    }
    return text;
}

} // namespace

// Only the first start initialises the library; later ones just raise the count. The lock is held
// throughout, so a second thread cannot return before the initialisation is finished.
void vlGfxStartFreeImage()
{
    std::lock_guard<std::mutex> lock(gFreeImageMutex);
    if (gFreeImageStarts++ == 0)
    {
        FreeImage_Initialise(TRUE);
        FreeImage_SetOutputMessage(&ignoreMessage);
    }
}

void vlGfxStopFreeImage()
{
    std::lock_guard<std::mutex> lock(gFreeImageMutex);
    // The count is tested before it is lowered, so a stop without a matching start does nothing
    // and cannot push the count below zero.
    if (gFreeImageStarts > 0 && --gFreeImageStarts == 0)
        FreeImage_DeInitialise();
}

// Extensions are compared exactly, in all lower or all upper case; a mixed form such as .Tga goes
// to platformLoadFreeImage. The metadata requests are passed on only to that function, so the DDS
// and direct TGA routes leave them unfilled.
bool vlOglImage::platformLoad(Core::vlFile* file, vlImageMetaDataList* metaData)
{
    if (file == nullptr)
        return false;
    const char* name = file->getName();
    const char* ext = vlImageUtils::getExt(name);
    if (ext == nullptr)
        return platformLoadFreeImage(file, true, metaData);
    if (std::strcmp(ext, ".dds") == 0 || std::strcmp(ext, ".DDS") == 0)
    {
        setName(Core::vlStringRef(name));
        return platformLoadDds(file, 0);
    }
    // Stays false without a core or a registry, which selects vlTgaLoader directly. When the
    // setting is true, the file first goes through the type detection of platformLoadFreeImage.
    bool alternateTga = false;
    Core::vlArkCore* core = Core::ArkCore;
    if (core != nullptr && core->getRegistry() != nullptr)
        core->getRegistry()->getValue(4, "enableAlternateTGALoad", alternateTga, false);
    if (!alternateTga && (std::strcmp(ext, ".tga") == 0 || std::strcmp(ext, ".TGA") == 0))
    {
        setName(Core::vlStringRef(vlImageUtils::getFileName(name)));
        Core::vlSmartPointer<vlTgaLoader> loader(vlTgaLoader::_instantiateRef(getMemoryPool()));
        return loader != nullptr && loader->load(file, this);
    }
    return platformLoadFreeImage(file, true, metaData);
}

bool vlOglImage::platformLoadFreeImage(Core::vlFile* file, bool repackPalette,
                                       vlImageMetaDataList* metaData)
{
    if (file == nullptr || !file->open("rb"))
        return false;
    FreeImageIO io = makeIO();
    // The file's content is asked first and its name only if that gives no answer, so a JPEG named
    // .png is still read as a JPEG.
    FREE_IMAGE_FORMAT type = FreeImage_GetFileTypeFromHandle(&io, file, 16);
    if (type == FIF_UNKNOWN)
        type = FreeImage_GetFIFFromFilename(file->getName());
    // Only the admitted types are decoded, each by the image code's reader of its type.
    bool ok = type != FIF_UNKNOWN && isAdmittedType(type) && file->seek(0, 0) == 0;
    // FreeImage's TGA decoder writes past its buffers on run-length packets that run beyond
    // the picture: a TGA file never reaches it and is read by this library's own reader.
    if (ok && type == FIF_TARGA)
    {
        // Closed first, so the loader receives the file as platformLoad hands it over, not opened
        // by this class.
        file->close();
        Core::vlSmartPointer<vlTgaLoader> loader(vlTgaLoader::_instantiateRef(getMemoryPool()));
        return loader != nullptr && loader->load(file, this);
    }
    FIBITMAP* bitmap = ok ? loadThroughImageCode(file, type) : nullptr;
    if (bitmap != nullptr && (FreeImage_GetWidth(bitmap) > unsigned(kMaxSide) ||
                              FreeImage_GetHeight(bitmap) > unsigned(kMaxSide)))
    {
        FreeImage_Unload(bitmap);
        bitmap = nullptr;
    }
    // Decoding worked from a copy in memory, so the file is no longer needed, whether or not a
    // bitmap came out.
    file->close();
    if (bitmap == nullptr)
        return false;
    if (FreeImage_GetDIBSize(bitmap) == 0)
    {
        FreeImage_Unload(bitmap);
        return false;
    }
    // Grey pictures with wider samples, such as 16-bit ones, are scaled linearly to 8 bits.
    // Min-is-white pictures are inverted instead, so that zero means black in the stored samples.
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP &&
        FreeImage_GetColorType(bitmap) == FIC_MINISBLACK)
        replace(bitmap, FreeImage_ConvertToStandardType(bitmap, TRUE));
    else if (FreeImage_GetColorType(bitmap) == FIC_MINISWHITE)
        FreeImage_Invert(bitmap);
    // Brings odd depths to ones the switch below can take. One bit grows to 8, four bits to 24
    // because the palette case handles 8-bit indices only, and 48-bit RGB shrinks to 24. A 16-bit
    // RGB bitmap passes unchanged and is refused below.
    const unsigned inBits = FreeImage_GetBPP(bitmap);
    if (inBits == 1)
        replace(bitmap, FreeImage_ConvertTo8Bits(bitmap));
    else if (inBits == 4)
        replace(bitmap, FreeImage_ConvertTo24Bits(bitmap));
    else if (inBits > 32)
        replace(bitmap, FreeImage_GetColorType(bitmap) == FIC_RGB
                            ? FreeImage_ConvertTo24Bits(bitmap)
                            : FreeImage_ConvertTo32Bits(bitmap));
    // Depth, colour type and pitch are read only now, because the conversions above may have put a
    // different bitmap in place.
    const unsigned bits = FreeImage_GetBPP(bitmap);
    const FREE_IMAGE_COLOR_TYPE colorType = FreeImage_GetColorType(bitmap);
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const unsigned pitch = FreeImage_GetPitch(bitmap);
    _ps = 1;
    _pz = bits / 8;
    _px = static_cast<uint32_t>(width);
    _py = static_cast<uint32_t>(height);
    _pfmt = colorType == FIC_PALETTE
                ? VL_GFX_TEXTURE_FORMAT_X_8
                : guessPixelFormatFromNumComponents(static_cast<int>(bits / 8));
    // estimateImageSize works on an int here, while _pz is unsigned, hence the copy out and back.
    int components = static_cast<int>(_pz);
    estimateImageSize(_pfmt, width, height, _imageSize, components, _bytesPerRow);
    _pz = static_cast<uint32_t>(components);
    _bitsRed = _bitsGrn = _bitsBlu = _bitsAlpha = _bitsInt = _bitsIdx = _bitsDepth = 0;
    // FreeImage keeps colour bytes blue first on little-endian machines. These three orders need
    // red first; the test uses the order the image had before this load.
    const bool exchange = _order == VL_GFX_IMAGE_ORDER_RGBA || _order == VL_GFX_IMAGE_ORDER_ARGB ||
                          _order == VL_GFX_IMAGE_ORDER_OGL;
    bool accepted = _pfmt != VL_GFX_TEXTURE_FORMAT_INVALID;
    switch (colorType)
    {
    case FIC_MINISWHITE:
    case FIC_MINISBLACK:
        if (bits == 8)
            _bitsInt = 8;
        else if (bits == 32)
        {
            if (exchange)
                swapRedBlue(bitmap);
            _bitsRed = _bitsGrn = _bitsBlu = _bitsAlpha = 8;
        }
        else
            accepted = false;
        break;
    case FIC_RGB:
    case FIC_RGBALPHA:
        if (bits != 24 && bits != 32)
            accepted = false;
        else
        {
            if (exchange)
                swapRedBlue(bitmap);
            _bitsAlpha = bits == 32 ? 8 : 0;
            _bitsRed = _bitsGrn = _bitsBlu = 8;
        }
        break;
    case FIC_PALETTE:
    {
        const RGBQUAD* colours = FreeImage_GetPalette(bitmap);
        const BYTE* alphas =
            FreeImage_IsTransparent(bitmap) ? FreeImage_GetTransparencyTable(bitmap) : nullptr;
        const unsigned alphaCount = FreeImage_GetTransparencyCount(bitmap);
        const unsigned colourCount = FreeImage_GetColorsUsed(bitmap);
        // The table is always full size: entries past the bitmap's own colours stay black, and
        // entries past its transparency table become opaque. With 16 colours and one alpha value,
        // only entry 0 takes an alpha from the file.
        uint8_t entries[256 * 4] = {};
        for (unsigned i = 0; i < 256; ++i)
        {
            if (colours != nullptr && i < colourCount)
            {
                entries[4 * i] = colours[i].rgbRed;
                entries[4 * i + 1] = colours[i].rgbGreen;
                entries[4 * i + 2] = colours[i].rgbBlue;
            }
            entries[4 * i + 3] = (alphas != nullptr && i < alphaCount) ? alphas[i] : 255;
        }
        Core::vlSmartPointer<vlClut> clut(vlClut::_instantiateRef(getMemoryPool()));
        // The palette is attached only if the indices are 8 bits wide and the table loaded;
        // otherwise the common exit below unloads the bitmap.
        accepted = bits == 8 && clut != nullptr &&
                   clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 256, entries);
        if (accepted)
            setClut(clut.get());
        _bitsIdx = 8;
        if (accepted && repackPalette && pitch != unsigned(_bytesPerRow))
        {
            // Closes the gaps between padded lines. With a pitch of 8 and 5 bytes per row, row 1
            // moves from offset 8 to 5. Source and target can overlap, hence memmove, and going
            // upwards means a row is moved before its old place is overwritten.
            BYTE* data = FreeImage_GetBits(bitmap);
            for (int y = 0; y < height; ++y)
                std::memmove(data + size_t(y) * _bytesPerRow, data + size_t(y) * pitch,
                             size_t(_bytesPerRow));
        }
        break;
    }
    default:
        // CMYK and anything else this library has no format for.
        accepted = false;
        break;
    }
    // The copy below takes _imageSize bytes in one piece, so the estimate may not exceed what the
    // bitmap really holds.
    const size_t dibBytes = size_t(pitch) * height;
    if (!accepted || _imageSize <= 0 || size_t(_imageSize) > dibBytes)
    {
        FreeImage_Unload(bitmap);
        return false;
    }
    void* block = mallocFromThisPool(static_cast<size_t>(_imageSize));
    if (block == nullptr)
    {
        FreeImage_Unload(bitmap);
        return false;
    }
    // FreeImage stores the bottom line first, which is also this library's order, so no flip is
    // needed.
    std::memcpy(block, FreeImage_GetBits(bitmap), static_cast<size_t>(_imageSize));
    adoptImageData(block);
    // Tags and their values belong to the bitmap, so both this call and the requests below have to
    // run before FreeImage_Unload.
    parseFreeImageEXIFTags(bitmap);
    // Each request names a metadata model and a field. One that the picture lacks is skipped and
    // keeps what it held before; that does not make the load fail.
    for (uint32_t i = 0; metaData != nullptr && i < metaData->getCount(); ++i)
    {
        vlImageMetaData* entry = metaData->get(i);
        FITAG* tag = nullptr;
        if (entry != nullptr &&
            FreeImage_GetMetadata(static_cast<FREE_IMAGE_MDMODEL>(entry->getModel()), bitmap,
                                  static_cast<const char*>(entry->getFieldName()), &tag) &&
            tag != nullptr)
        {
            entry->setData(FreeImage_GetTagValue(tag), FreeImage_GetTagLength(tag));
            entry->setType(FreeImage_GetTagType(tag));
            entry->setCount(static_cast<int>(FreeImage_GetTagCount(tag)));
        }
    }
    FreeImage_Unload(bitmap);
    return true;
}

// Sets the GPS position and rebuilds the tag list from a bitmap that must still be loaded. The
// position needs all four tags: 24 bytes are three rationals, and 2 bytes are the direction letter
// with its terminator. If one is absent or has another length, both coordinates are treated as
// unknown and reset with 99999.0, which no real angle reaches.
void vlOglImage::parseFreeImageEXIFTags(void* freeImageBitmap)
{
    auto* bitmap = static_cast<FIBITMAP*>(freeImageBitmap);
    FITAG* latitude = findTag(bitmap, FIMD_EXIF_GPS, "GPSLatitude", 24);
    FITAG* latitudeRef = findTag(bitmap, FIMD_EXIF_GPS, "GPSLatitudeRef", 2);
    FITAG* longitude = findTag(bitmap, FIMD_EXIF_GPS, "GPSLongitude", 24);
    FITAG* longitudeRef = findTag(bitmap, FIMD_EXIF_GPS, "GPSLongitudeRef", 2);
    if (latitude == nullptr || latitudeRef == nullptr || longitude == nullptr ||
        longitudeRef == nullptr)
        resetExifPosition(99999.0);
    else
    {
        const char lat = *static_cast<const char*>(FreeImage_GetTagValue(latitudeRef));
        const char lon = *static_cast<const char*>(FreeImage_GetTagValue(longitudeRef));
        // South and west count as negative, so 48.51 degrees with the letter S is stored as
        // -48.51.
        _EXIFLatitude = gpsDegrees(latitude) * ((lat == 'S' || lat == 'W') ? -1 : 1);
        _EXIFLongitude = gpsDegrees(longitude) * ((lon == 'S' || lon == 'W') ? -1 : 1);
    }
    Core::vlSmartPointer<Core::vlStringRefList> list(
        Core::vlStringRefList::_instantiateRef(getMemoryPool()));
    static const FREE_IMAGE_MDMODEL models[] = {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS,
                                                FIMD_EXIF_MAKERNOTE, FIMD_EXIF_INTEROP};
    for (FREE_IMAGE_MDMODEL model : models)
    {
        FITAG* tag = nullptr;
        FIMETADATA* search = FreeImage_FindFirstMetadata(model, bitmap, &tag);
        if (search == nullptr)
            continue;
        do
        {
            const char* key = tag != nullptr ? FreeImage_GetTagKey(tag) : nullptr;
            // In a do-while loop, continue jumps to the condition, so the search still moves on to
            // the next tag.
            if (key == nullptr)
                continue;
            std::string value;
            if (FreeImage_GetTagType(tag) == FIDT_ASCII)
            {
                // FreeImage returns text from an internal buffer that a later call reuses, so it
                // is copied into value at once.
                const char* text = FreeImage_TagToString(model, tag, nullptr);
                value = text != nullptr ? text : "";
            }
            else
            {
                // Number tags without a single printable value are dropped together with their
                // key, while an empty ASCII text is kept.
                value = singleValueText(tag);
                if (value.empty())
                    continue;
            }
            // Key and value are always appended together, so the list alternates: keys at even
            // positions, their values right after.
            list->appendString(key);
            list->appendString(value.c_str());
        } while (FreeImage_FindNextMetadata(search, &tag));
        FreeImage_FindCloseMetadata(search);
    }
    // The smart pointer keeps the new list alive while the old one is released; the reference
    // added last is the image's own and remains when the smart pointer goes out of scope.
    Core::vlObject::release(_EXIFTagList);
    _EXIFTagList = list.get();
    Core::vlObject::ref(_EXIFTagList);
}

// Only 24-bit RGB and 32-bit RGBA images with data are written; everything else is refused before
// a file is touched. The flags go to FreeImage unchanged, so their meaning depends on the chosen
// format.
bool vlImage::saveToFile(Core::vlFile* file, VL_GFX_IMAGE_FILE_FORMAT format, unsigned flags)
{
    if (file == nullptr || getData() == nullptr || _px == 0 || _py == 0 || _bytesPerRow <= 0)
        return false;
    // Indexed directly by format, so the order must follow the enumeration from PNG to BMP; the
    // range test below keeps the index inside the table.
    static const FREE_IMAGE_FORMAT types[] = {FIF_PNG, FIF_JPEG, FIF_TIFF, FIF_TARGA, FIF_BMP};
    if (format < VL_GFX_IMAGE_FILE_FORMAT_PNG || format > VL_GFX_IMAGE_FILE_FORMAT_BMP)
        return false;
    if (_pfmt != VL_GFX_TEXTURE_FORMAT_RGB_888_24 && _pfmt != VL_GFX_TEXTURE_FORMAT_RGBA_8888_32)
        return false;
    const std::string target = file->getName();
    return vlGfxSaveThroughTemp(
        target.c_str(), getMemoryPool(),
        [&](Core::vlFile& temp)
        {
            // This makes a separate copy of the pixels, so exchanging red and blue for the file
            // leaves the image itself unchanged. The last argument, FALSE, says that the first row
            // is the bottom one.
            FIBITMAP* bitmap =
                FreeImage_ConvertFromRawBits(getData(), getWidth(), getHeight(), _bytesPerRow,
                                             getTotalBitsPerPixel(), 0, 0, 0, FALSE);
            if (bitmap == nullptr)
                return false;
            if (_order == VL_GFX_IMAGE_ORDER_RGBA || _order == VL_GFX_IMAGE_ORDER_ARGB ||
                _order == VL_GFX_IMAGE_ORDER_OGL)
                swapRedBlue(bitmap);
            FreeImageIO io = makeIO();
            const bool saved = FreeImage_SaveToHandle(types[format], bitmap, &io, &temp,
                                                      static_cast<int>(flags)) != FALSE;
            FreeImage_Unload(bitmap);
            return saved;
        });
}

bool vlImage::saveToFile(const char* path, VL_GFX_IMAGE_FILE_FORMAT format, unsigned flags)
{
    Core::vlSmartPointer<Core::vlFile> file(Core::vlFile::_instantiateRef(getMemoryPool()));
    if (file == nullptr || path == nullptr)
        return false;
    // The file object is only given its name here; the other overload reads the target path back
    // from it.
    file->setName(path);
    return saveToFile(file.get(), format, flags);
}

} // namespace Vor::Gfx
