/*
 * Maps image types to and from file extensions and FreeImage format codes, and finds the type of a
 * file from its bytes or its path. Bytes are matched against known signatures first; only bytes
 * that match none and pass the TGA header read go to FreeImage's detection, whose code is mapped
 * back to a type. Input that names no type comes back as the unknown value.
 */
#include "imageutils/ImageFileType.h"

#include "foundation/PathUtils.h"
#include "imageutils/TgaReader.h"

#include <FreeImage.h>
#include <cstring>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

namespace
{

struct ExtensionEntry
{
    const char16_t* extension;
    ImageFileType type;
};

// In the order in which extensions are compared.
const ExtensionEntry kExtensions[] = {
    {u"jpg", kImageTypeJPEG}, {u"jpeg", kImageTypeJPEG}, {u"bmp", kImageTypeBMP},
    {u"tif", kImageTypeTIFF}, {u"tiff", kImageTypeTIFF}, {u"png", kImageTypePNG},
    {u"gif", kImageTypeGIF},  {u"tga", kImageTypeTGA},   {u"pct", kImageTypePICT},
    {u"psd", kImageTypePSD},
};

} // namespace

ImageFileType GetImageFileTypeFromExtension(const orlend_ustring& extension)
{
    for (const ExtensionEntry& entry : kExtensions)
    {
        // The comparison ignores case, so JPG and Jpeg both give the JPEG type. The table holds no
        // dots, so an extension passed with one matches nothing.
        if (extension.CompareNoCase(orlend_ustring(entry.extension)) == 0)
        {
            return entry.type;
        }
    }
    return kImageTypeUnknown;
}

ImageFileType GetImageFileTypeFromPath(const orlend_ustring& path)
{
    return GetImageFileTypeFromExtension(orlend::utils::GetFileExtension(path));
}

orlend_ustring GetImageFileExtension(ImageFileType type)
{
    // Types with two spellings come back under one: jpeg turns into jpg and tiff into tif.
    switch (type)
    {
    case kImageTypeJPEG:
        return u"jpg";
    case kImageTypeBMP:
        return u"bmp";
    case kImageTypeTIFF:
        return u"tif";
    case kImageTypePNG:
        return u"png";
    case kImageTypeGIF:
        return u"gif";
    case kImageTypeTGA:
        return u"tga";
    case kImageTypePSD:
        return u"psd";
    default:
        return orlend_ustring();
    }
}

ImageFileType ImageFileTypeFromFormat(int format)
{
    switch (format)
    {
    case FIF_JPEG:
        return kImageTypeJPEG;
    case FIF_BMP:
        return kImageTypeBMP;
    case FIF_TIFF:
        return kImageTypeTIFF;
    case FIF_PNG:
        return kImageTypePNG;
    case FIF_GIF:
        return kImageTypeGIF;
    case FIF_TARGA:
        return kImageTypeTGA;
    case FIF_PSD:
        return kImageTypePSD;
    default:
        return kImageTypeUnknown;
    }
}

int FormatFromImageFileType(ImageFileType type)
{
    switch (type)
    {
    case kImageTypeJPEG:
        return FIF_JPEG;
    case kImageTypeBMP:
        return FIF_BMP;
    case kImageTypeTIFF:
        return FIF_TIFF;
    case kImageTypePNG:
        return FIF_PNG;
    case kImageTypeGIF:
        return FIF_GIF;
    case kImageTypeTGA:
        return FIF_TARGA;
    case kImageTypePSD:
        return FIF_PSD;
    // PICT has no code although its extension is recognised, so LoadImageMemory, which refuses
    // negative codes, never decodes it.
    default:
        return FIF_UNKNOWN;
    }
}

namespace
{

bool StartsWith(const uint8_t* bytes, size_t length, const char* signature, size_t size)
{
    // The size is passed in because signatures such as the TIFF ones contain zero bytes, where a
    // string length would stop early. The length test comes first so that memcmp stays within
    // short input.
    return length >= size && std::memcmp(bytes, signature, size) == 0;
}

// The types whose files open with a signature, by the signatures the library's own detection
// knows them by.
ImageFileType TypeBySignature(const uint8_t* bytes, size_t length)
{
    if (StartsWith(bytes, length, "BM", 2) || StartsWith(bytes, length, "BA", 2))
    {
        return kImageTypeBMP;
    }
    if (StartsWith(bytes, length, "\xFF\xD8", 2))
    {
        return kImageTypeJPEG;
    }
    if (StartsWith(bytes, length, "\x89PNG\r\n\x1A\n", 8))
    {
        return kImageTypePNG;
    }
    // II marks little-endian and MM big-endian files, so the version number, 42 or, for BigTIFF,
    // 43, appears in either byte order.
    if (StartsWith(bytes, length, "II\x2A\x00", 4) || StartsWith(bytes, length, "MM\x00\x2A", 4) ||
        StartsWith(bytes, length, "II\x2B\x00", 4) || StartsWith(bytes, length, "MM\x00\x2B", 4))
    {
        return kImageTypeTIFF;
    }
    if (StartsWith(bytes, length, "GIF8", 4))
    {
        return kImageTypeGIF;
    }
    if (StartsWith(bytes, length, "8BPS", 4))
    {
        return kImageTypePSD;
    }
    return kImageTypeUnknown;
}

} // namespace

ImageFileType GetImageFileTypeOfBytes(const uint8_t* bytes, size_t length)
{
    // Lengths above the signed 32-bit range are refused here, which keeps the cast to DWORD below
    // from losing bits.
    if (bytes == nullptr || length == 0 || length > 0x7FFFFFFFu)
    {
        return kImageTypeUnknown;
    }
    const ImageFileType bySignature = TypeBySignature(bytes, length);
    int width = 0;
    int height = 0;
    unsigned bitsPerPixel = 0;
    if (bySignature != kImageTypeUnknown ||
        !ReadTgaHeader(bytes, length, width, height, bitsPerPixel))
    {
        return bySignature;
    }
    // TGA files have no signature: the library's full detection decides, but only for bytes
    // whose header the TGA reader accepts (the detectors it runs, the camera-raw one above all,
    // are slow on bytes of no type at all).
    FIMEMORY* stream = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(length));
    if (stream == nullptr)
    {
        return kImageTypeUnknown;
    }
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
    FreeImage_CloseMemory(stream);
    return ImageFileTypeFromFormat(format);
}

int GetImageFormatOfPath(const orlend_ustring& path)
{
    std::string name = path.ToUtf8();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.c_str(), 0);
    // Content gave no answer, as with a file that cannot be opened, so the name decides; a path to
    // a missing file can thus still yield a format.
    if (format == FIF_UNKNOWN)
    {
        format = FreeImage_GetFIFFromFilename(name.c_str());
    }
    return format;
}

} // namespace orlend::imageutils
