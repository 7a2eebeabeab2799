#pragma once

// One image in its encoded file form (the bytes of a JPEG, PNG, BMP, TIFF, GIF, Targa or
// Photoshop file) with its type, the JPEG quality that goes with it and, once asked for, the
// size of its decoded image. Images read from files or models keep exactly these bytes, so
// they are written back byte for byte; decoding happens only when pixels are needed.
//
// Failures are false results; an error inside leaves the record cleared.

#include "foundation/orlend_ustring.h"
#include "imageutils/ImageFileType.h"

#include <cstdint>

namespace orlend::imageutils
{

class ImageRep;

class CompressedImage
{
public:
    CompressedImage() = default;
    CompressedImage(const CompressedImage&) = delete;
    ~CompressedImage() { Clear(); }

    // Releases the bytes; keeps the quality and the (stale) size fields.
    void Clear();
    bool HasBytes() const { return m_bytes != nullptr; }
    // A deep copy.
    bool operator=(const CompressedImage& other);
    bool IsEqual(const CompressedImage* other) const;
    // With take, the array (from array new) becomes the record's; otherwise it is copied.
    [[nodiscard]] bool SetBytes(int length, uint8_t* bytes, bool take, int quality);
    [[nodiscard]] bool LoadFile(const orlend::utils::orlend_ustring& path);
    [[nodiscard]] bool Encode(const ImageRep& image, ImageFileType type, int quality);
    // Writes the bytes unchanged when the path's extension names the record's type (or no
    // type); never transcodes.
    [[nodiscard]] bool WriteToFile(const orlend::utils::orlend_ustring& path) const;
    bool MatchesExtension(const orlend::utils::orlend_ustring& extension) const;
    // Decodes once to learn width, height and bytes per pixel.
    [[nodiscard]] bool ReadHeader();
    int GetWidth();
    int GetHeight();
    int GetBytesPerPixel();

    const uint8_t* GetBytes() const { return m_bytes; }
    int GetLength() const { return m_length; }
    ImageFileType GetType() const { return m_type; }
    int GetQuality() const { return m_quality; }
    bool IsHeaderRead() const { return m_headerRead; }

private:
    uint8_t* m_bytes = nullptr;
    int32_t m_length = 0;
    ImageFileType m_type = kImageTypeUnknown;
    int32_t m_quality = 70;
    bool m_headerRead = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
};

} // namespace orlend::imageutils
