#pragma once

// The one picture holder of the model file. The authority is the encoded file (the bytes of
// a JPEG, PNG, BMP, TIFF, GIF, Targa or PSD file), kept exactly as read and written back
// unchanged; the decoded pixels are made from the bytes on first use and kept. A picture is
// in one of four states: empty, encoded only, encoded and decoded, or decode failed (encoded
// only, marked, until its content is replaced).
//
// Reference counted: every holder that keeps the pointer takes one reference; the last
// Release deletes the picture. New, read and copied pictures start at 0.
//
// Queries that need pixels decode first and answer as if there were no picture when the
// bytes do not decode. Failures are false or null results; archive errors are thrown by the
// archive.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "imageutils/ImageFileType.h"
#include "kernel/CObject.h"

#include <cstdint>
#include <memory>

namespace orlend::imageutils
{
class CompressedImage;
class ImageRep;
} // namespace orlend::imageutils

namespace orlend::bmputils
{
class CWinBmp;
}

// The four-byte bitmap copy of a picture that the Windows drawing layer takes.
using CWinBmp = orlend::bmputils::CWinBmp;

class CDib : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CDib)

public:
    using CompressedImage = orlend::imageutils::CompressedImage;
    using ImageRep = orlend::imageutils::ImageRep;
    using ImageFileType = orlend::imageutils::ImageFileType;
    using orlend_ustring = orlend::utils::orlend_ustring;

    CDib();
    // Deep copies of the encoded bytes, the decoded picture and the counts; count 0.
    CDib(const CDib& other);
    CDib& operator=(const CDib&) = delete;
    ~CDib() override;

    // The stored form: by the class version of the file when reading, by the save format
    // when writing.
    void Serialize(orlend::mfc::CArchive& archive) override;
    virtual int32_t GetEntityType() const;

    // --- lifetime and sharing ---
    // Frees this picture's forms and copies the other's (not its bitmap copy).
    void CopyFrom(const CDib& other);
    // Frees the encoded bytes, the decoded picture and the bitmap copy; zeroes the counts.
    void Clear();
    int32_t AddRef();
    // At 0 the picture deletes itself; answers the count left.
    int32_t Release();
    int32_t GetRefCount() const { return m_refCount; }

    // --- filling: each replaces the content (and forgets an earlier failed decode) and
    // answers whether encoded bytes are held afterwards ---
    bool LoadFile(const orlend_ustring& path);
    // Takes ownership of the picture and encodes it (4 bytes per pixel as PNG, else JPEG 70).
    bool SetImageRep(ImageRep* image);
    bool SetFromImage(const ImageRep& image, ImageFileType type, int32_t quality);
    // With take the array (from array new) becomes the picture's, else it is copied.
    bool SetEncodedBytes(int32_t length, uint8_t* bytes, bool take);
    bool SetCompressedImage(const CompressedImage* image);
    // Rows without padding of 32 (RGBA), 24 (RGB) or 8 (one byte) bits per pixel, stored
    // blue, green, red (alpha); scaled by the factor when it is not 1.
    bool CreateFromPixels(int32_t width, int32_t height, int32_t bitsPerPixel,
                          const uint8_t* pixels, double scale);
    // Encodes the decoded picture when there are no encoded bytes.
    void EnsureEncoded();

    // --- queries ---
    ImageRep* GetImageRep();
    ImageRep* PeekImageRep() const { return m_image.get(); }
    bool IsDecodeFailed() const { return m_decodeFailed; }
    bool HasImageData() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetBitsPerPixel() const;
    int32_t GetEncodedLength() const;
    ImageFileType GetFileType() const;
    int32_t GetJpegQuality() const;
    const CompressedImage* GetCompressedImage() const { return m_encoded.get(); }
    uint8_t* GetPixels();
    // Made once from the decoded picture by the installed bitmap hook; null without one.
    CWinBmp* GetWinBmp();
    orlend::utils::CColor GetAverageColor();
    bool HasOpaquePixels();
    bool HasTransparentPixels();
    bool HasPartialTransparency();
    bool IsOpaque();
    double GetOpaqueFraction();
    double GetTransparentFraction();
    // Compares the encoded bytes (and their type, quality and header size), not the pixels.
    bool IsEqual(const CDib* other) const;
    // Whether the encoded bytes have a storable type and, once their header is read, a size.
    bool IsConsistent() const;

    // --- changing the decoded picture (false without one) ---
    bool Resize(int32_t width, int32_t height, bool reencode);
    bool ConvertGreyToAlpha();
    bool ConvertAlphaToGrey();
    void DropImageRep();

    // --- output ---
    bool CanWriteFile(const orlend_ustring& path);
    // The encoded bytes unchanged when the path's extension names their type or none,
    // else the decoded picture saved by the extension.
    bool WriteFile(const orlend_ustring& path);
    bool WriteResizedFile(const orlend_ustring& path, int32_t width, int32_t height);
    // The pixels of a resized copy, rows without padding; null on failure.
    std::unique_ptr<uint8_t[]> GetResizedPixels(int32_t width, int32_t height);
    // A new picture (count 0) of a resized copy; null on failure.
    CDib* CreateResizedCopy(int32_t width, int32_t height);
    // The pixels with every alpha 255 when any pixel is not opaque; null without a picture.
    std::unique_ptr<uint8_t[]> GetOpaquePixels();

    // How many times any picture has decoded its bytes since the process started.
    static int64_t GetDecodeCount();

private:
    // Clear, and forget an earlier failed decode: the content is replaced.
    void Replace();
    void ComputeCounts();
    bool Decode();
    // Encodes the decoded picture into a new record: PNG for 4 bytes per pixel, else JPEG 70.
    void EncodeImage();
    void ReadStored(orlend::mfc::CArchive& archive);
    void WriteStored(orlend::mfc::CArchive& archive);

    std::unique_ptr<CompressedImage> m_encoded;
    int32_t m_refCount = 0;
    std::unique_ptr<ImageRep> m_image;
    bool m_decodeFailed = false;
    CWinBmp* m_winBmp = nullptr;
    int32_t m_opaqueCount = 0;
    int32_t m_transparentCount = 0;
    uint32_t m_partialCount = 0;
};

// Reads an object reference of class CDib; the caller holds the result (count 0).
void ArchiveReadDib(orlend::mfc::CArchive& archive, CDib*& dib);
