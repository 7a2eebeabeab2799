#pragma once

// The thin layer over the image library (FreeImage) through which image files are read and
// written. Library bitmaps are opaque handles here; whoever holds a handle last releases it
// with UnloadBitmap. Three- and four-byte pixels of library bitmaps are blue, green, red
// (alpha), like ImageRep's, but their rows are bottom-up and padded to a multiple of 4 bytes.
//
// Only the formats of the ImageFileType table are ever handed to a decoder, and the image size
// in a file's header is checked before any pixel is decoded: its pixels against
// kMaxDecodePixels and the bytes its bits per pixel make against kMaxDecodeBytes (16-bit and
// floating-point images take up to 16 bytes a pixel), besides the 64-bit size check of ImageRep.

#include "foundation/orlend_ustring.h"
#include "imageutils/ImageColor.h"
#include "imageutils/ImageFileType.h"

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// Largest number of pixels a file may declare before it is decoded (a 16384 x 8192 image).
inline constexpr uint64_t kMaxDecodePixels = uint64_t(1) << 27;
// Largest decoded size a file may declare: as many pixels of 4 bytes.
inline constexpr uint64_t kMaxDecodeBytes = kMaxDecodePixels * 4;

void InitImageLibrary();
void ShutdownImageLibrary();

// Decodes an image file of one of the table's types into a 24- or 32-bit bitmap (or null);
// type receives the file's type.
FIBITMAP* LoadImageFile(const orlend::utils::orlend_ustring& path, ImageFileType& type);
FIBITMAP* LoadImageMemory(size_t length, const uint8_t* bytes, ImageFileType& type);
// The same checks and readers, the bitmap as the reader gives it: grey and palette PNG, TIFF
// and JPEG pictures of up to 8 bits as 8-bit palette bitmaps, 16-bit pictures as 16-bit
// images, every other picture at 24 or 32 bits.
FIBITMAP* LoadImageMemoryNative(size_t length, const uint8_t* bytes, ImageFileType& type);
// The bitmap as a standard bitmap of 24 or 32 bits: the given one, or a new one.
FIBITMAP* NormaliseLoadedBitmap(FIBITMAP* bitmap);
// The image size that the header of the bytes declares; false when it cannot be read.
[[nodiscard]] bool ReadImageHeaderSize(const uint8_t* bytes, size_t length, ImageFileType type,
                                       int& width, int& height);
// The same with the bits per pixel of the decoded image the header announces.
[[nodiscard]] bool ReadImageHeaderSize(const uint8_t* bytes, size_t length, ImageFileType type,
                                       int& width, int& height, unsigned& bitsPerPixel);
// Whether an image of the size and bits per pixel may be decoded (both caps above).
bool DecodeSizeAcceptable(int width, int height, unsigned bitsPerPixel);

// A new bitmap with a copy of top-down rows of pixels; null on failure.
FIBITMAP* MakeBitmapFromPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                               int stride);
// Writes the bitmap in the format that the path's extension names (never guessed from the
// image), at 96 dots per inch; JPEG and BMP get 24 bits. The file is replaced only once
// written completely.
bool SaveBitmapFile(FIBITMAP* bitmap, const orlend::utils::orlend_ustring& path, int flags);
// Encodes the bitmap (taken over and released) as the type into a new byte array (array new,
// owned by the caller); false with null and 0 when nothing could be made.
bool EncodeBitmapToMemory(FIBITMAP* bitmap, ImageFileType type, int flags, uint8_t*& bytes,
                          int32_t& length);

int GetBitmapBytesPerPixel(FIBITMAP* bitmap);
int GetBitmapWidth(FIBITMAP* bitmap);
int GetBitmapHeight(FIBITMAP* bitmap);
int GetBitmapPitch(FIBITMAP* bitmap);
uint8_t* GetBitmapBits(FIBITMAP* bitmap);
void UnloadBitmap(FIBITMAP* bitmap);
int FlipBitmapVertical(FIBITMAP* bitmap);
void SwapBitmapRedAndBlue(FIBITMAP* bitmap);
// A new bitmap of the size (box filter when boxFlag is 1, else bilinear), or null.
FIBITMAP* RescaleBitmap(FIBITMAP* bitmap, int width, int height, int boxFlag);
bool GetBitmapBackgroundColor(FIBITMAP* bitmap, CColor& color);
bool GetImageFileBackgroundColor(const orlend::utils::orlend_ustring& path, CColor& color);

// Save flags for a JPEG quality (percent) and a PNG compression setting.
int JpegQualityFlags(int quality);
int PngCompressionFlags(int setting);

} // namespace orlend::imageutils
