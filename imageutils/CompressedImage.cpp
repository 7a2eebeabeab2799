/*
 * Fills a record with encoded bytes from an array, a file or the encoder, each time starting from
 * Clear so that old bytes never mix with new ones. The type is found from the content for given or
 * read bytes, and is the caller's choice when encoding. The size fields are set by Encode or, on
 * the first question about them, by ReadHeader; they count only while m_headerRead is true.
 */
#include "imageutils/CompressedImage.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "imageutils/detail/ImageFileIO.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

void CompressedImage::Clear()
{
    m_length = 0;
    delete[] m_bytes;
    m_bytes = nullptr;
    // Lowering this flag is what keeps the size fields left behind from being used.
    m_headerRead = false;
    m_type = kImageTypeUnknown;
}

bool CompressedImage::operator=(const CompressedImage& other)
{
    // Without this test, Clear would free the very bytes about to be copied.
    if (&other == this)
    {
        return true;
    }
    Clear();
    m_type = other.m_type;
    if (other.m_bytes != nullptr && other.m_length > 0)
    {
        m_bytes = new (std::nothrow) uint8_t[other.m_length];
        if (m_bytes == nullptr)
        {
            Clear();
            return false;
        }
        std::memcpy(m_bytes, other.m_bytes, other.m_length);
        m_length = other.m_length;
    }
    m_quality = other.m_quality;
    m_width = other.m_width;
    m_height = other.m_height;
    m_bytesPerPixel = other.m_bytesPerPixel;
    m_headerRead = other.m_headerRead;
    return true;
}

// An object equals itself even when empty, but two different records without bytes are not equal.
bool CompressedImage::IsEqual(const CompressedImage* other) const
{
    if (other == this)
    {
        return true;
    }
    if (other == nullptr || m_bytes == nullptr || m_length == 0 || other->m_bytes == nullptr ||
        other->m_length == 0)
    {
        return false;
    }
    // Sizes are compared only when both are already known, so a comparison never decodes an image.
    if (m_headerRead && other->m_headerRead &&
        (m_width != other->m_width || m_height != other->m_height ||
         m_bytesPerPixel != other->m_bytesPerPixel))
    {
        return false;
    }
    if (m_quality != other->m_quality || m_length != other->m_length || m_type != other->m_type)
    {
        return false;
    }
    return std::memcmp(m_bytes, other->m_bytes, m_length) == 0;
}

// The array must not be the record's own, since Clear frees that one first. With take, the array
// is released even when the length is refused, so the caller must not free it after either result.
bool CompressedImage::SetBytes(int length, uint8_t* bytes, bool take, int quality)
{
    Clear();
    if (bytes == nullptr || length <= 0)
    {
        if (take)
        {
            delete[] bytes;
        }
        return false;
    }
    if (take)
    {
        m_bytes = bytes;
    }
    else
    {
        m_bytes = new (std::nothrow) uint8_t[length];
        if (m_bytes == nullptr)
        {
            return false;
        }
        std::memcpy(m_bytes, bytes, length);
    }
    m_length = length;
    m_quality = quality;
    // An unknown type is no failure: the result only tells whether bytes are held.
    m_type = GetImageFileTypeOfBytes(m_bytes, static_cast<size_t>(m_length));
    m_headerRead = false;
    return HasBytes();
}

bool CompressedImage::LoadFile(const orlend_ustring& path)
{
    Clear();
    std::vector<uint8_t> bytes;
    if (!ReadImageFileBytes(path, kMaxImageBytes, bytes) || bytes.empty())
    {
        return false;
    }
    m_bytes = new (std::nothrow) uint8_t[bytes.size()];
    if (m_bytes == nullptr)
    {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), m_bytes);
    // The quality is left as it was, 70 in a fresh record.
    m_length = static_cast<int32_t>(bytes.size());
    m_type = GetImageFileTypeOfBytes(m_bytes, bytes.size());
    return HasBytes();
}

bool CompressedImage::Encode(const ImageRep& image, ImageFileType type, int quality)
{
    Clear();
    FIBITMAP* bitmap = image.ToLibraryBitmap();
    if (bitmap == nullptr)
    {
        return false;
    }
    // The sizes are taken from the bitmap before encoding, so a later ReadHeader has nothing to
    // decode. If encoding fails, Clear lowers the flag again.
    m_headerRead = true;
    m_width = GetBitmapWidth(bitmap);
    m_height = GetBitmapHeight(bitmap);
    m_bytesPerPixel = GetBitmapBytesPerPixel(bitmap);
    m_type = type;
    int flags = 0;
    if (type == kImageTypeJPEG)
    {
        // JPEG quality is held to 1 through 100, so 0 encodes as 1 and 150 as 100; the PNG branch
        // passes the number on unchanged.
        flags = JpegQualityFlags(std::clamp(quality, 1, 100));
    }
    else if (type == kImageTypePNG)
    {
        flags = PngCompressionFlags(quality);
    }
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    if (!EncodeBitmapToMemory(bitmap, type, flags, bytes, length))
    {
        Clear();
        return false;
    }
    m_bytes = bytes;
    m_length = length;
    return HasBytes();
}

bool CompressedImage::WriteToFile(const orlend_ustring& path) const
{
    // An extension that names no known type falls back to the record's own type and is written. A
    // JPEG record sent to a path ending in png is refused, as is a record of unknown type.
    ImageFileType target = GetImageFileTypeFromExtension(orlend::utils::GetFileExtension(path));
    if (target == kImageTypeUnknown)
    {
        target = m_type;
    }
    if (m_bytes == nullptr || m_type == kImageTypeUnknown || target != m_type)
    {
        return false;
    }
    return orlend::utils::WriteWholeFile(m_bytes, static_cast<uint32_t>(m_length), path);
}

bool CompressedImage::MatchesExtension(const orlend_ustring& extension) const
{
    return GetImageFileTypeFromExtension(extension) == m_type;
}

// Decodes the whole picture, keeps its three measures and drops the pixels. Success is remembered,
// failure is not, so each later size question about undecodable bytes tries the decoding again.
bool CompressedImage::ReadHeader()
{
    if (m_bytes == nullptr || m_length == 0)
    {
        return false;
    }
    if (m_headerRead)
    {
        return true;
    }
    ImageFileType type = kImageTypeUnknown;
    FIBITMAP* bitmap = LoadImageMemory(static_cast<size_t>(m_length), m_bytes, type);
    if (bitmap != nullptr)
    {
        m_width = GetBitmapWidth(bitmap);
        m_height = GetBitmapHeight(bitmap);
        m_bytesPerPixel = GetBitmapBytesPerPixel(bitmap);
        m_headerRead = true;
        UnloadBitmap(bitmap);
    }
    return m_headerRead;
}

// Not const, because the first call may decode; 0 stands for a size that cannot be learned.
int CompressedImage::GetWidth()
{
    return ReadHeader() ? m_width : 0;
}

int CompressedImage::GetHeight()
{
    return ReadHeader() ? m_height : 0;
}

int CompressedImage::GetBytesPerPixel()
{
    return ReadHeader() ? m_bytesPerPixel : 0;
}

} // namespace orlend::imageutils
