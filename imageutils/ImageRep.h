#pragma once

// The in-memory raster image of the program.
//
// An ImageRep owns one block of pixel memory (from malloc) described by width, height, bytes
// per pixel, row stride and pixel type. Pixels of three and four bytes are stored blue, green,
// red (then alpha, not premultiplied); one-byte pixels hold a grey level or a mask. Rows are
// top-down and follow each other in the block; a row may end in padding bytes that belong to
// no pixel (stride minus bytes per pixel times width).
//
// Operations report failure by a false result or null and never throw. An operation that
// replaces the pixels leaves the image either valid or empty, never half-built. Sizes are
// checked in 64 bits before anything is allocated: a block larger than kMaxImageBytes, or a
// row stride that does not fit 32 bits, is refused.
//
// The other operations reach sizes, type and pixels through the virtual getters, so a
// subclass over foreign memory can be handed to them.

#include "foundation/orlend_ustring.h"
#include "imageutils/ImageColor.h"
#include "imageutils/PixelRGB.h"

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace gdi
{
struct GdiObject;
}

namespace orlend::bmputils
{
class CWinBmp;
}

namespace orlend::imageutils
{

class CompressedImage;

// Largest pixel block an image may hold, in bytes (its size is reported as a 32-bit int).
inline constexpr uint64_t kMaxImageBytes = 0x7FFFFFFFu;

class ImageRep
{
public:
    enum PixelType : int32_t
    {
        kPixelRGB = 0,
        kPixelRGBA = 1,
        kPixelGray = 2,
    };

    // The base of per-pixel operations run by ApplyFilter. A filter overrides the pixel
    // kinds it handles; the others clear its result flag and leave the pixel alone.
    class Filter
    {
    public:
        virtual ~Filter() = default;
        virtual void ApplyRGB(PixelRGB& pixel);
        virtual void ApplyRGBA(PixelRGBA& pixel);
        virtual void ApplyGray(uint8_t* pixel);
        virtual bool Succeeded() const { return m_result; }

    protected:
        bool m_result = true;
    };

    ImageRep() = default;
    ImageRep(const ImageRep&) = delete;
    ImageRep& operator=(const ImageRep&) = delete;

    // --- virtual interface ---
    virtual ~ImageRep();
    virtual bool IsValid() const;
    // Save with quality 70 for "jpg"/"jpeg", 4 for "png", 0 otherwise.
    [[nodiscard]] virtual bool SaveWithDefaultQuality(const orlend::utils::orlend_ustring& path);
    // Writes the file in the format its extension names; quality is a JPEG percentage or a
    // PNG compression setting.
    [[nodiscard]] virtual bool Save(const orlend::utils::orlend_ustring& path, int quality);
    [[nodiscard]] virtual bool CopyFrom(const ImageRep& source);
    [[nodiscard]] virtual bool CopyScaled(const ImageRep& source, int width, int height);
    [[nodiscard]] virtual bool Load(const orlend::utils::orlend_ustring& path);
    [[nodiscard]] virtual bool LoadCompressed(const CompressedImage& image);
    [[nodiscard]] virtual bool LoadFromMemory(const uint8_t* bytes, int length);
    // Loads, then fits the image into the box (enlarging too) when both sides are non-zero.
    [[nodiscard]] virtual bool LoadToFit(const orlend::utils::orlend_ustring& path, int maxWidth,
                                         int maxHeight);
    [[nodiscard]] virtual bool LoadCompressedToFit(const CompressedImage& image, int maxWidth,
                                                   int maxHeight);
    // Decodes into an image of exactly the box size, the picture fitted into its top-left
    // corner and the rest zero; decodedWidth and decodedHeight receive the picture's size.
    [[nodiscard]] virtual bool DecodeIntoBox(const CompressedImage& image, int boxWidth,
                                             int boxHeight, bool wantAlpha, int& decodedWidth,
                                             int& decodedHeight);
    // Replaces the image by width x height pixels of the type, rows of width times bytes per
    // pixel plus padding bytes; the rows are copied from source (padding included) or zeroed.
    [[nodiscard]] virtual bool CreateFrom(int width, int height, PixelType type, int rowPadding,
                                          const uint8_t* source);
    // Replaces the image by zeroed width x height pixels without padding.
    [[nodiscard]] virtual bool Create(int width, int height, PixelType type);
    virtual int GetHeight() const { return m_height; }
    virtual int GetWidth() const { return m_width; }
    virtual int GetBytesPerPixel() const { return m_bytesPerPixel; }
    virtual int GetRowStride() const { return m_rowStride; }
    virtual int GetRowPadding() const { return GetRowStride() - GetBytesPerPixel() * GetWidth(); }
    virtual uint8_t* GetPixels() { return m_pixels; }
    virtual const uint8_t* GetPixels() const { return m_pixels; }
    virtual PixelType GetPixelType() const { return m_pixelType; }
    [[nodiscard]] virtual bool FlipVertical();
    [[nodiscard]] virtual bool RemoveRowPadding();
    // Releases the block and sets every size to 0; the pixel type stays.
    virtual void FreePixels();

    // --- buffer ---
    [[nodiscard]] bool CopyAsRGBA(const ImageRep& source);
    [[nodiscard]] bool ConvertToRGBA();
    // A new four-byte bitmap copy for the Windows drawing layer, or null when the copy is not
    // valid; deleted with bmputils::DeleteWinBmp.
    bmputils::CWinBmp* ToWinBmp() const;
    [[nodiscard]] bool ConvertToRGB();
    // Opaque width x height image of the packed colour (0xAABBGGRR; alpha forced to 255).
    [[nodiscard]] bool CreateSolid(int width, int height, uint32_t color);
    int GetImageSize() const;
    // Copies the whole block (padding included); false when length is too short.
    [[nodiscard]] bool CopyPixelsTo(void* destination, unsigned length) const;
    bool IsRGBA() const { return GetPixelType() == kPixelRGBA; }
    bool IsRGB() const { return GetPixelType() == kPixelRGB; }
    bool IsGray() const { return GetPixelType() == kPixelGray; }
    int VisitPixels();
    uint8_t* GetRowPointer(int row);
    const uint8_t* GetRowPointer(int row) const;
    [[nodiscard]] bool AttachRow(int row, PixelRGB* cursor);
    bool AttachRowUnchecked(int row, PixelRGB* cursor);
    [[nodiscard]] bool Resize(int width, int height);
    [[nodiscard]] bool FitInBox(int boxWidth, int boxHeight);
    [[nodiscard]] bool Scale(double factor);

    // --- filters and colour adjustment ---
    [[nodiscard]] bool ApplyFilter(Filter& filter);
    [[nodiscard]] bool ApplyBlendIntoBackground(const CColor& background);
    [[nodiscard]] bool AdjustHLS(double hueShift, double lightnessShift, double saturationShift,
                                 bool relativeHue);
    void Fade(double amount);
    static void FadeDiagonal(ImageRep& target, uint8_t amount);
    void MakeDisabledLook(const CColor& background);
    [[nodiscard]] bool MakeAlphaMask();
    [[nodiscard]] bool MakeWhiteWithDarknessAlpha();

    // --- pixel queries, sampling and compositing ---
    CColor GetPixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, const CColor& color);
    CColor Sample(double u, double v, bool bilinear, bool clamp) const;
    // Fills this image from the source through the projective quadrilateral of the corners
    // (x, y, w each): q0 top-left, q1 top-right, q2 bottom-left, q3 bottom-right.
    [[nodiscard]] bool MapQuad(const ImageRep& source, const double q0[3], const double q1[3],
                               const double q2[3], const double q3[3], bool bilinear, bool clamp);
    CColor GetAverageColor(int x0, int y0, int x1, int y1) const;
    CColor GetAverageColor() const;
    void GetAlphaStatistics(int& opaque, int& transparent, int& partial) const;
    bool IsEqual(const ImageRep* other) const;
    [[nodiscard]] bool Paste(const ImageRep* source, int x, int y, bool flipSource);
    [[nodiscard]] bool DrawImageAt(const ImageRep* source, int x, int y);
    [[nodiscard]] bool DrawImage(const ImageRep* source);
    CColor GetAverageColorAlongLine(int x0, int y0, int x1, int y1) const;
    [[nodiscard]] bool ResizeBySampling(int width, int height);
    [[nodiscard]] bool GetRGBAPixelAt(int x, int y, PixelRGBA& cursor);
    [[nodiscard]] bool GetRGBPixelAt(int x, int y, PixelRGB& cursor);

    // --- files ---
    static bool CanSaveExtension(const orlend::utils::orlend_ustring& extension);
    // Takes a copy of a library bitmap's pixels, rows turned top-down.
    [[nodiscard]] bool SetFromBitmap(FIBITMAP* bitmap);
    // Takes a copy of a GDI bitmap's pixels; a null bitmap changes nothing, a failed read
    // clears the image. True when the image is valid afterwards.
    [[nodiscard]] bool FromHBITMAP(gdi::GdiObject* bitmap);
    void NormaliseAfterLoad(bool dropEmptyAlpha);
    // The libjpeg decoder, reducing by 1/2, 1/4 or 1/8 so that the picture fits the box where
    // it can; with pad the image is box-sized when the picture fits.
    [[nodiscard]] bool DecodeJpegMemory(const CompressedImage& image, int boxWidth, int boxHeight,
                                        bool pad, bool wantAlpha, int& decodedWidth,
                                        int& decodedHeight);
    [[nodiscard]] bool DecodeJpegFile(const orlend::utils::orlend_ustring& path, int boxWidth,
                                      int boxHeight, bool pad, bool wantAlpha, int& decodedWidth,
                                      int& decodedHeight);
    // A new library bitmap of the pixels (the caller unloads it), or null.
    FIBITMAP* ToLibraryBitmap() const;
    [[nodiscard]] bool RescaleBilinear(int width, int height);
    [[nodiscard]] bool RescaleBox(int width, int height);

    // --- further operations ---
    [[nodiscard]] bool Crop(int x0, int y0, int x1, int y1);
    // A new image (owned by the caller) of the rectangle; corners in reverse order mirror it.
    ImageRep* CopySubImage(int x0, int y0, int x1, int y1) const;
    ImageRep* XorImage(const ImageRep& other) const;
    ImageRep* DifferenceImage(const ImageRep& other) const;
    [[nodiscard]] bool ConvertToGray();
    [[nodiscard]] bool CreateFromRGBA(int width, int height, const uint8_t* rgba);

protected:
    // The resampler hands its finished block over instead of copying it.
    friend class PaintlibScale;

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_rowStride = 0;
    PixelType m_pixelType = kPixelRGBA;
    uint8_t* m_pixels = nullptr;
};

// 3, 4 or 1 bytes for the three pixel types, 0 for any other value.
int PixelTypeBytes(ImageRep::PixelType type);

// The byte count of an image block, computed in 64 bits: false when a size is not positive,
// the padding is negative, the stride does not fit 32 bits or the block exceeds
// kMaxImageBytes.
[[nodiscard]] bool ComputeImageBytes(int64_t width, int64_t height, int64_t bytesPerPixel,
                                     int64_t rowPadding, size_t& bytes);

// The pixel (red, green, blue, alpha) composited over a COLORREF (0x00BBGGRR) background.
uint32_t BlendPixelOverColorref(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                uint32_t background);

} // namespace orlend::imageutils
