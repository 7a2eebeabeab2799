/*
 * Takes encoded images from memory or disk to FreeImage bitmaps and back, and wraps operations on
 * those bitmaps. A load finds the type by content, drops a damaged Exif block, checks the size the
 * header states, decodes through the reader table, checks the decoded size and, unless native form
 * was asked for, converts to 24 or 32 bits. A save encodes in memory before a file is written.
 * Bitmaps returned by loading, building or rescaling belong to the caller, who frees them with
 * UnloadBitmap; EncodeBitmapToMemory frees the one it is given.
 */
#include "imageutils/ImageLibrary.h"

#include "foundation/FileUtils.h"
#include "imageutils/BmpReader.h"
#include "imageutils/GifReader.h"
#include "imageutils/ImageRep.h"
#include "imageutils/JpegExifCheck.h"
#include "imageutils/JpegReader.h"
#include "imageutils/PngReader.h"
#include "imageutils/PsdReader.h"
#include "imageutils/TgaReader.h"
#include "imageutils/TgaSizeCheck.h"
#include "imageutils/TiffReader.h"
#include "imageutils/detail/ImageFileIO.h"

#include <FreeImage.h>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

namespace
{

uint16_t ReadLittle16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The logical screen and the first frame of a GIF file; the larger of each side counts.
bool ReadGifSize(const uint8_t* bytes, size_t length, int& width, int& height)
{
    if (length < 13 || std::memcmp(bytes, "GIF", 3) != 0)
    {
        return false;
    }
    width = ReadLittle16(bytes + 6);
    height = ReadLittle16(bytes + 8);
    size_t position = 13;
    if (bytes[10] & 0x80)
    {
        // The low three bits give the palette size: 7 means 2 << 7 = 256 entries of 3 bytes, so
        // the first block starts at 13 + 768 = 781.
        position += 3u * (2u << (bytes[10] & 7));
    }
    while (position < length)
    {
        uint8_t block = bytes[position];
        if (block == 0x2C)
        {
            if (position + 9 > length)
            {
                return false;
            }
            // A frame may be larger than the screen: a 320 by 200 screen with a 640 by 480 frame
            // counts as 640 by 480, so the size checks see the larger picture.
            width = std::max<int>(width, ReadLittle16(bytes + position + 5));
            height = std::max<int>(height, ReadLittle16(bytes + position + 7));
            return true;
        }
        // The trailer byte ends up here too, so a GIF without a frame fails.
        if (block != 0x21 || position + 2 > length)
        {
            return false;
        }
        // An extension: its label, then sub-blocks up to an empty one.
        position += 2;
        // Each sub-block is a length byte and that many data bytes. A length that runs past the
        // end moves the position beyond the input, which ends both loops and gives false.
        while (position < length && bytes[position] != 0)
        {
            position += 1u + bytes[position];
        }
        ++position;
    }
    return false;
}

// The bytes the library gets: those of a JPEG whose Exif block is damaged lose that block (the
// library's Exif reader reads past it), pixels and all else kept.
void WithoutDamagedExif(const uint8_t*& bytes, size_t& length, ImageFileType type,
                        std::vector<uint8_t>& repaired)
{
    // After a repair, bytes points into the vector, so the caller must keep that vector alive and
    // unchanged for as long as it uses bytes.
    if (type == kImageTypeJPEG && DropDamagedJpegExif(bytes, length, repaired))
    {
        bytes = repaired.data();
        length = repaired.size();
    }
}

} // namespace

bool DecodeSizeAcceptable(int width, int height, unsigned bitsPerPixel)
{
    size_t bytes = 0;
    // The sign tests come first because a negative side would turn into a huge number in the
    // unsigned product. ComputeImageBytes is asked about four bytes per pixel and three of row
    // padding, the largest form after normalising.
    if (width <= 0 || height <= 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxDecodePixels ||
        !ComputeImageBytes(width, height, 4, 3, bytes))
    {
        return false;
    }
    // Every decoded image is made a bitmap of 24 or 32 bits afterwards, so fewer bits (or a
    // header that states none) count as 32. Rows are laid out as the library does: whole
    // bytes, padded to 4; the pixel cap keeps the product far inside 64 bits.
    const uint64_t bits = std::max(bitsPerPixel, 32u);
    // Rounds up to whole 32-bit words: 5 pixels of 48 bits are 240 bits, (240 + 31) / 32 = 8
    // words, so 32 bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    return rowBytes * static_cast<uint64_t>(height) <= kMaxDecodeBytes;
}

void InitImageLibrary()
{
    FreeImage_Initialise(FALSE);
}

void ShutdownImageLibrary()
{
    FreeImage_DeInitialise();
}

bool ReadImageHeaderSize(const uint8_t* bytes, size_t length, ImageFileType type, int& width,
                         int& height)
{
    unsigned bitsPerPixel = 0;
    return ReadImageHeaderSize(bytes, length, type, width, height, bitsPerPixel);
}

namespace
{

// The program's readers of the stored image types: the header read and the decode of each.
struct PictureReader
{
    ImageFileType type;
    bool (*readHeader)(const uint8_t*, size_t, int&, int&, unsigned&);
    // With native, the forms a reader can give at 8 bits stay so.
    FIBITMAP* (*decode)(const uint8_t*, size_t, bool native);
};

// The readers that give every picture at 24 or 32 bits.
template <FIBITMAP* (*Decode)(const uint8_t*, size_t)>
FIBITMAP* DecodeStandard(const uint8_t* bytes, size_t length, bool)
{
    return Decode(bytes, length);
}

// The JPEG, TIFF and PNG decoders take the native flag themselves; the rest go through
// DecodeStandard, which drops it. Each type that FormatFromImageFileType maps needs a row here,
// since LoadImageMemory returns null without a reader.
constexpr PictureReader kReaders[] = {
    {kImageTypeJPEG, ReadJpegHeader, DecodeJpegBitmap},
    {kImageTypeBMP, ReadBmpHeader, DecodeStandard<DecodeBmpBitmap>},
    {kImageTypeTIFF, ReadTiffHeader, DecodeTiffBitmap},
    {kImageTypePNG, ReadPngHeader, DecodePngBitmap},
    {kImageTypeGIF, ReadGifPicture, DecodeStandard<DecodeGifBitmap>},
    {kImageTypeTGA, ReadTgaHeader, DecodeStandard<DecodeTgaBitmap>},
    {kImageTypePSD, ReadPsdHeader, DecodeStandard<DecodePsdBitmap>},
};

const PictureReader* ReaderOf(ImageFileType type)
{
    for (const PictureReader& reader : kReaders)
    {
        if (reader.type == type)
        {
            return &reader;
        }
    }
    return nullptr;
}

// The header read of bytes whose Exif blocks were already checked.
bool ReadCheckedHeaderSize(const uint8_t* bytes, size_t length, ImageFileType type, int& width,
                           int& height, unsigned& bitsPerPixel)
{
    // Zeroed first so that early refusals leave no stale numbers. A false result can still come
    // with a size set, as for a GIF with a screen but no frame, so go by the return value.
    width = 0;
    height = 0;
    bitsPerPixel = 0;
    if (bytes == nullptr || length == 0 || length > kMaxImageBytes)
    {
        return false;
    }
    if (type == kImageTypeGIF)
    {
        // GIF pixels are palette indices of at most 8 bits.
        bitsPerPixel = 8;
        return ReadGifSize(bytes, length, width, height);
    }
    const PictureReader* reader = ReaderOf(type);
    return reader != nullptr && reader->readHeader(bytes, length, width, height, bitsPerPixel);
}

} // namespace

bool ReadImageHeaderSize(const uint8_t* bytes, size_t length, ImageFileType type, int& width,
                         int& height, unsigned& bitsPerPixel)
{
    std::vector<uint8_t> repaired;
    if (length <= kMaxImageBytes)
    {
        WithoutDamagedExif(bytes, length, type, repaired);
    }
    return ReadCheckedHeaderSize(bytes, length, type, width, height, bitsPerPixel);
}

// The input stays the caller's and is not unloaded here. The result is the same pointer when it is
// already a standard bitmap of 24 or 32 bits, otherwise a new bitmap, or null when conversion
// fails; the caller compares the pointers to know whether there are two to free.
FIBITMAP* NormaliseLoadedBitmap(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    FIBITMAP* standard = bitmap;
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP)
    {
        // TRUE scales the sample range linearly to 0..255 instead of cutting it off. If this
        // fails, the original goes on to the conversions below.
        FIBITMAP* converted = FreeImage_ConvertToStandardType(bitmap, TRUE);
        if (converted != nullptr)
        {
            standard = converted;
        }
    }
    unsigned bits = FreeImage_GetBPP(standard);
    if (FreeImage_GetImageType(standard) == FIT_BITMAP && bits >= 24 && bits <= 32)
    {
        return standard;
    }
    FIBITMAP* result = FreeImage_IsTransparent(standard) ? FreeImage_ConvertTo32Bits(standard)
                                                         : FreeImage_ConvertTo24Bits(standard);
    if (standard != bitmap)
    {
        FreeImage_Unload(standard);
    }
    return result;
}

namespace
{

FIBITMAP* LoadImageMemory(size_t length, const uint8_t* bytes, ImageFileType& type, bool native)
{
    type = kImageTypeUnknown;
    if (bytes == nullptr || length == 0 || length > kMaxImageBytes)
    {
        return nullptr;
    }
    // The type stays set when a later check refuses the image, so null can come with a known type.
    type = GetImageFileTypeOfBytes(bytes, length);
    // Only the program's own image types reach a decoder: content that the library would
    // recognise as anything else (texture bytes of a model file included) is refused.
    int format = FormatFromImageFileType(type);
    if (format < 0)
    {
        return nullptr;
    }
    // A TGA header can declare far more pixels than its file holds: refused before the
    // library allocates them.
    if (type == kImageTypeTGA && !TgaFileCanHoldItsPixels(bytes, length))
    {
        return nullptr;
    }
    std::vector<uint8_t> repaired;
    // Must precede both the header read and the decode, so that the two see the same bytes; the
    // vector lives past the decode.
    WithoutDamagedExif(bytes, length, type, repaired);
    int width = 0;
    int height = 0;
    unsigned bitsPerPixel = 0;
    if (!ReadCheckedHeaderSize(bytes, length, type, width, height, bitsPerPixel) ||
        !DecodeSizeAcceptable(width, height, bitsPerPixel))
    {
        return nullptr;
    }
    // Every stored type has a reader of the program's own or a format library called
    // directly: the image library's decoders of these write past their buffers on damaged data,
    // size their buffers by the header, or refuse common forms.
    const PictureReader* reader = ReaderOf(type);
    FIBITMAP* loaded = reader != nullptr ? reader->decode(bytes, length, native) : nullptr;
    if (loaded == nullptr)
    {
        return nullptr;
    }
    // Checked again on the bitmap itself, because the decoded form can differ from what the header
    // read reported: a GIF is reported at 8 bits but decoded at 24 or 32.
    if (!FreeImage_HasPixels(loaded) ||
        !DecodeSizeAcceptable(static_cast<int>(FreeImage_GetWidth(loaded)),
                              static_cast<int>(FreeImage_GetHeight(loaded)),
                              FreeImage_GetBPP(loaded)))
    {
        FreeImage_Unload(loaded);
        return nullptr;
    }
    if (native)
    {
        return loaded;
    }
    FIBITMAP* normalised = NormaliseLoadedBitmap(loaded);
    // Also true when normalising failed and gave null, so the decoded bitmap is freed in that case
    // as well.
    if (normalised != loaded)
    {
        FreeImage_Unload(loaded);
    }
    return normalised;
}

} // namespace

FIBITMAP* LoadImageMemory(size_t length, const uint8_t* bytes, ImageFileType& type)
{
    return LoadImageMemory(length, bytes, type, false);
}

FIBITMAP* LoadImageMemoryNative(size_t length, const uint8_t* bytes, ImageFileType& type)
{
    return LoadImageMemory(length, bytes, type, true);
}

FIBITMAP* LoadImageFile(const orlend_ustring& path, ImageFileType& type)
{
    type = kImageTypeUnknown;
    std::vector<uint8_t> bytes;
    if (!ReadImageFileBytes(path, kMaxImageBytes, bytes))
    {
        return nullptr;
    }
    return LoadImageMemory(bytes.size(), bytes.data(), type);
}

FIBITMAP* MakeBitmapFromPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                               int stride)
{
    size_t bytes = 0;
    // The product is taken in 64 bits, and this test comes first so that the padding passed below
    // cannot be negative: 10 pixels of 3 bytes at stride 32 leave 2.
    if (pixels == nullptr || stride < width * static_cast<int64_t>(bytesPerPixel) ||
        !ComputeImageBytes(width, height, bytesPerPixel, stride - width * bytesPerPixel, bytes))
    {
        return nullptr;
    }
    // TRUE means the first row in memory is the top one, while FreeImage keeps its rows bottom-up.
    // The pixels are copied, so the result does not depend on the caller's buffer.
    return FreeImage_ConvertFromRawBits(const_cast<BYTE*>(pixels), width, height, stride,
                                        static_cast<unsigned>(bytesPerPixel * 8), 0, 0, 0, TRUE);
}

namespace
{

// The encoded bytes of a bitmap in a library format, with the conversions and resolution of a
// saved file.
bool EncodeToBytes(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags, std::vector<uint8_t>* out,
                   uint8_t** array, int32_t* length)
{
    FIBITMAP* converted = nullptr;
    FIBITMAP* saved = bitmap;
    // JPEG has no alpha channel, and BMP files are written without one as well; the fourth byte is
    // dropped on a copy.
    if (FreeImage_GetBPP(bitmap) == 32 && (format == FIF_JPEG || format == FIF_BMP))
    {
        converted = FreeImage_ConvertTo24Bits(bitmap);
        if (converted == nullptr)
        {
            return false;
        }
        saved = converted;
    }
    // 96 dots per inch.
    FreeImage_SetDotsPerMeterX(saved, 3780);
    // Without a conversion, saved is the caller's bitmap, which then keeps the new resolution.
    FreeImage_SetDotsPerMeterY(saved, 3780);
    bool ok = false;
    FIMEMORY* stream = FreeImage_OpenMemory(nullptr, 0);
    if (stream != nullptr)
    {
        BYTE* data = nullptr;
        DWORD size = 0;
        // The acquired pointer leads into the stream's own buffer, so the bytes have to be copied
        // before the stream is closed.
        if (FreeImage_SaveToMemory(format, saved, stream, flags) &&
            FreeImage_AcquireMemory(stream, &data, &size) && size > 0 && size <= kMaxImageBytes)
        {
            // The result goes either into out or, when that is null, into a new array that the
            // caller must release with delete[].
            if (out != nullptr)
            {
                out->assign(data, data + size);
                ok = true;
            }
            else
            {
                *array = new (std::nothrow) uint8_t[size];
                if (*array != nullptr)
                {
                    std::memcpy(*array, data, size);
                    *length = static_cast<int32_t>(size);
                    ok = true;
                }
            }
        }
        FreeImage_CloseMemory(stream);
    }
    if (converted != nullptr)
    {
        FreeImage_Unload(converted);
    }
    return ok;
}

} // namespace

bool SaveBitmapFile(FIBITMAP* bitmap, const orlend_ustring& path, int flags)
{
    if (bitmap == nullptr || path.empty())
    {
        return false;
    }
    std::string name = path.ToUtf8();
    // The name alone picks the format. Encoding finishes in memory before the write, so an encoder
    // failure leaves an existing file as it was.
    FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(name.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(format))
    {
        return false;
    }
    std::vector<uint8_t> bytes;
    return EncodeToBytes(bitmap, format, flags, &bytes, nullptr, nullptr) &&
           orlend::utils::WriteWholeFile(bytes.data(), static_cast<uint32_t>(bytes.size()), path);
}

// Consumes the bitmap: whatever the result, even for a type without a format, it is unloaded and
// must not be used again. SaveBitmapFile, by contrast, leaves its bitmap to the caller.
bool EncodeBitmapToMemory(FIBITMAP* bitmap, ImageFileType type, int flags, uint8_t*& bytes,
                          int32_t& length)
{
    bytes = nullptr;
    length = 0;
    if (bitmap == nullptr)
    {
        return false;
    }
    int format = FormatFromImageFileType(type);
    bool ok = format >= 0 && EncodeToBytes(bitmap, static_cast<FREE_IMAGE_FORMAT>(format), flags,
                                           nullptr, &bytes, &length);
    FreeImage_Unload(bitmap);
    if (!ok)
    {
        bytes = nullptr;
        length = 0;
    }
    return ok;
}

int GetBitmapBytesPerPixel(FIBITMAP* bitmap)
{
    unsigned bits = FreeImage_GetBPP(bitmap);
    return bits == 1 ? 1 : static_cast<int>(bits / 8);
}

int GetBitmapWidth(FIBITMAP* bitmap)
{
    return static_cast<int>(FreeImage_GetWidth(bitmap));
}

int GetBitmapHeight(FIBITMAP* bitmap)
{
    return static_cast<int>(FreeImage_GetHeight(bitmap));
}

int GetBitmapPitch(FIBITMAP* bitmap)
{
    return static_cast<int>(FreeImage_GetPitch(bitmap));
}

uint8_t* GetBitmapBits(FIBITMAP* bitmap)
{
    return FreeImage_GetBits(bitmap);
}

void UnloadBitmap(FIBITMAP* bitmap)
{
    if (bitmap != nullptr)
    {
        FreeImage_Unload(bitmap);
    }
}

int FlipBitmapVertical(FIBITMAP* bitmap)
{
    return FreeImage_FlipVertical(bitmap);
}

void SwapBitmapRedAndBlue(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
    {
        return;
    }
    unsigned bits = FreeImage_GetBPP(bitmap);
    if (bits != 24 && bits != 32)
    {
        return;
    }
    unsigned step = bits / 8;
    unsigned width = FreeImage_GetWidth(bitmap);
    // Rows are fetched one by one because their ends may be padded. The swap works in place, so a
    // second call restores the picture.
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y)
    {
        BYTE* pixel = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x, pixel += step)
        {
            std::swap(pixel[0], pixel[2]);
        }
    }
}

FIBITMAP* RescaleBitmap(FIBITMAP* bitmap, int width, int height, int boxFlag)
{
    size_t bytes = 0;
    if (bitmap == nullptr || !ComputeImageBytes(width, height, 4, 3, bytes))
    {
        return nullptr;
    }
    return FreeImage_Rescale(bitmap, width, height, boxFlag == 1 ? FILTER_BOX : FILTER_BILINEAR);
}

bool GetBitmapBackgroundColor(FIBITMAP* bitmap, CColor& color)
{
    if (bitmap == nullptr || !FreeImage_HasBackgroundColor(bitmap))
    {
        return false;
    }
    RGBQUAD background;
    if (!FreeImage_GetBackgroundColor(bitmap, &background))
    {
        return false;
    }
    color = CColor(background.rgbRed, background.rgbGreen, background.rgbBlue, 255);
    return true;
}

bool GetImageFileBackgroundColor(const orlend_ustring& path, CColor& color)
{
    if (!orlend::utils::FileExists(path))
    {
        return false;
    }
    ImageFileType type = kImageTypeUnknown;
    FIBITMAP* bitmap = LoadImageFile(path, type);
    if (bitmap == nullptr)
    {
        return false;
    }
    bool ok = GetBitmapBackgroundColor(bitmap, color);
    FreeImage_Unload(bitmap);
    return ok;
}

int JpegQualityFlags(int quality)
{
    // The steps are 0 and below, 1 to 25, 26 to 50, 51 to 75, and above, so 10 gets the average
    // setting and 80 the best.
    if (quality <= 0)
    {
        return JPEG_QUALITYBAD;
    }
    if (quality <= 25)
    {
        return JPEG_QUALITYAVERAGE;
    }
    if (quality <= 50)
    {
        return JPEG_QUALITYNORMAL;
    }
    if (quality <= 75)
    {
        return JPEG_QUALITYGOOD;
    }
    return JPEG_QUALITYSUPERB;
}

int PngCompressionFlags(int setting)
{
    // Up to 3 favours speed, 4 to 8 takes zlib's default, and 9 or more asks for the strongest
    // compression.
    if (setting <= 3)
    {
        return PNG_Z_BEST_SPEED;
    }
    if (setting <= 8)
    {
        return PNG_Z_DEFAULT_COMPRESSION;
    }
    return PNG_Z_BEST_COMPRESSION;
}

} // namespace orlend::imageutils
