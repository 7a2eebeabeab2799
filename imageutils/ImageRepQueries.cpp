// Pixel queries, sampling, quadrilateral mapping, statistics and compositing of ImageRep.

#include "imageutils/ImageColorMath.h"
#include "imageutils/ImageRep.h"
#include "imageutils/LineWalker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orlend::imageutils
{

namespace
{

// Reads, samples, maps, compares and composites pixels. GetPixelColor and SetPixelColor hide byte
// order and pixel type behind a bounds check; Sample reads through the first, MapQuad writes
// samples through the second, and ResizeBySampling runs MapQuad into a temporary image. Paste
// copies raw bytes between images of one type, while DrawImageAt and DrawImage blend through
// BlendPixelOverColorref and leave opaque pixels. Colour queries answer unusable input with a
// default CColor, and the drawing methods answer it with false.
bool InImage(const ImageRep& image, int x, int y)
{
    return image.IsValid() && x >= 0 && x < image.GetWidth() && y >= 0 && y < image.GetHeight();
}

// Wraps a texture coordinate into 0..1 (its fractional part, plus 1 when negative) or clamps
// it. A coordinate that is not a number reads as 0.
double PrepareCoordinate(double u, bool clamp)
{
    // Infinity has no fractional part to wrap, so it gives 0 when wrapping. When clamping,
    // positive infinity gives 1 and negative infinity 0.
    if (!std::isfinite(u))
    {
        return clamp && u > 0.0 ? 1.0 : 0.0;
    }
    if (clamp)
    {
        return Clamp(u, 0.0, 1.0);
    }
    double whole = 0.0;
    // The fraction keeps the sign of u: 2.25 gives 0.25, and -0.25 is raised to 0.75. Exactly 1.0
    // wraps to 0, the opposite edge.
    double fraction = std::modf(u, &whole);
    return fraction < 0.0 ? fraction + 1.0 : fraction;
}

// The neighbour sample of bilinear filtering along one axis and its weight.
void Neighbour(double position, int index, int size, bool clamp, int& other, double& weight)
{
    // A pixel's centre lies at fraction 0.5, and the neighbour is the pixel on the side the
    // position leans to. Position 3.8 in pixel 3 takes pixel 4 with weight 0.3; position 3.2 takes
    // pixel 2 with weight 0.3.
    double fraction = position - index;
    if (fraction > 0.5)
    {
        weight = fraction - 0.5;
        other = index + 1;
        if (other >= size)
        {
            // Past the border, clamping repeats the edge pixel and wrapping takes the one on the
            // opposite side.
            other = clamp ? index : 0;
        }
    }
    else if (fraction < 0.5)
    {
        weight = 0.5 - fraction;
        other = index - 1;
        if (other < 0)
        {
            other = clamp ? 0 : size - 1;
        }
    }
    else
    {
        // On the centre both samples are the same pixel, so the weight makes no difference.
        weight = 0.5;
        other = index;
    }
}

} // namespace

CColor ImageRep::GetPixelColor(int x, int y) const
{
    // Positions outside the image are allowed and give the default colour, which the line average
    // relies on.
    if (!InImage(*this, x, y))
    {
        return CColor();
    }
    const uint8_t* pixel = GetRowPointer(y) + static_cast<ptrdiff_t>(x) * GetBytesPerPixel();
    if (GetPixelType() == kPixelRGB)
    {
        return CColor(pixel[2], pixel[1], pixel[0], 255);
    }
    if (GetPixelType() == kPixelRGBA)
    {
        return CColor(pixel[2], pixel[1], pixel[0], pixel[3]);
    }
    if (GetPixelType() == kPixelGray)
    {
        // Types without an alpha channel report 255, so callers can treat them as opaque.
        return CColor(pixel[0], pixel[0], pixel[0], 255);
    }
    return CColor();
}

void ImageRep::SetPixelColor(int x, int y, const CColor& color)
{
    // Writing outside the image is silently ignored.
    if (!InImage(*this, x, y))
    {
        return;
    }
    uint8_t* pixel = GetRowPointer(y) + static_cast<ptrdiff_t>(x) * GetBytesPerPixel();
    if (GetPixelType() == kPixelGray)
    {
        // The grey level of the colour's red, so that a grey read back survives.
        pixel[0] = color.GetRed();
        return;
    }
    if (GetPixelType() == kPixelRGB || GetPixelType() == kPixelRGBA)
    {
        pixel[0] = color.GetBlue();
        pixel[1] = color.GetGreen();
        pixel[2] = color.GetRed();
        if (GetPixelType() == kPixelRGBA)
        {
            pixel[3] = color.GetAlpha();
        }
    }
}

CColor ImageRep::Sample(double u, double v, bool bilinear, bool clamp) const
{
    if (!IsValid())
    {
        return CColor();
    }
    int width = GetWidth();
    int height = GetHeight();
    u = PrepareCoordinate(u, clamp);
    v = PrepareCoordinate(v, clamp);
    int x = static_cast<int>(width * u);
    int y = static_cast<int>(height * v);
    // A clamped coordinate of 1.0 gives an index one past the end, so it is pulled back to the
    // last pixel.
    if (x >= width)
    {
        x = width - 1;
    }
    if (y >= height)
    {
        y = height - 1;
    }
    if (!bilinear)
    {
        return GetPixelColor(x, y);
    }
    int x2 = x;
    int y2 = y;
    double wx = 0.0;
    double wy = 0.0;
    // The unrounded position is passed because the weight comes from its fraction. For u = 1 and
    // width 4, position 4 in pixel 3 has a neighbour beyond the edge, which clamping turns back
    // into pixel 3.
    Neighbour(width * u, x, width, clamp, x2, wx);
    Neighbour(height * v, y, height, clamp, y2, wy);
    CColor c00 = GetPixelColor(x, y);
    CColor c10 = GetPixelColor(x2, y);
    CColor c01 = GetPixelColor(x, y2);
    CColor c11 = GetPixelColor(x2, y2);
    // The four weights add up to 1: wx = 0.25 and wy = 0.5 give 0.375 for a00 and a01 and 0.125
    // for a10 and a11. The division by 255 brings the sum into the 0..1 range of UnitToByte.
    auto mix = [&](uint8_t a00, uint8_t a10, uint8_t a01, uint8_t a11)
    {
        return UnitToByte((wx * (1.0 - wy) * a10 + (1.0 - wx) * (1.0 - wy) * a00 +
                           (1.0 - wx) * wy * a01 + wx * wy * a11) /
                          255.0);
    };
    return CColor(mix(c00.GetRed(), c10.GetRed(), c01.GetRed(), c11.GetRed()),
                  mix(c00.GetGreen(), c10.GetGreen(), c01.GetGreen(), c11.GetGreen()),
                  mix(c00.GetBlue(), c10.GetBlue(), c01.GetBlue(), c11.GetBlue()),
                  mix(c00.GetAlpha(), c10.GetAlpha(), c01.GetAlpha(), c11.GetAlpha()));
}

// Fills this image from a quadrilateral of the source. Corners q0, q1, q2 and q3 belong to the
// upper left, upper right, lower left and lower right; each holds u, v and a divisor, and unequal
// divisors give perspective. The source must be a different image, since pixels are written while
// others are still being sampled.
bool ImageRep::MapQuad(const ImageRep& source, const double q0[3], const double q1[3],
                       const double q2[3], const double q3[3], bool bilinear, bool clamp)
{
    if (source.GetPixelType() != GetPixelType() || !IsValid() || !source.IsValid() ||
        q0[2] == 0.0 || q1[2] == 0.0 || q2[2] == 0.0 || q3[2] == 0.0)
    {
        return false;
    }
    int width = GetWidth();
    int height = GetHeight();
    for (int i = 0; i < height; ++i)
    {
        // Samples are taken at pixel centres: with a width of 4, column 0 has s = 0.125.
        double t = (i + 0.5) / height;
        for (int j = 0; j < width; ++j)
        {
            double s = (j + 0.5) / width;
            double p[3];
            for (int k = 0; k < 3; ++k)
            {
                p[k] = (1 - s) * (1 - t) * q0[k] + s * (1 - t) * q1[k] + (1 - s) * t * q2[k] +
                       s * t * q3[k];
            }
            // Corner divisors of opposite sign can cancel out in between; such a pixel keeps its
            // old value.
            if (p[2] != 0.0)
            {
                SetPixelColor(j, i, source.Sample(p[0] / p[2], p[1] / p[2], bilinear, clamp));
            }
        }
    }
    return true;
}

CColor ImageRep::GetAverageColor(int x0, int y0, int x1, int y1) const
{
    // Both corners belong to the area, so x1 and y1 must lie inside the image.
    if (!IsValid() || x0 < 0 || x0 > x1 || x1 >= GetWidth() || y0 < 0 || y0 > y1 ||
        y1 >= GetHeight())
    {
        return CColor();
    }
    // Computed in double, as the product of two int sides could overflow. Columns 2 to 4 count as
    // three.
    double n = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            CColor c = GetPixelColor(x, y);
            sums[0] += c.GetRed();
            sums[1] += c.GetGreen();
            sums[2] += c.GetBlue();
            sums[3] += c.GetAlpha();
        }
    }
    // The averages are cut, not rounded: 10 and 11 give 10.
    return CColor(static_cast<uint8_t>(sums[0] / n), static_cast<uint8_t>(sums[1] / n),
                  static_cast<uint8_t>(sums[2] / n), static_cast<uint8_t>(sums[3] / n));
}

CColor ImageRep::GetAverageColor() const
{
    if (!IsValid())
    {
        return CColor();
    }
    return GetAverageColor(0, 0, GetWidth() - 1, GetHeight() - 1);
}

void ImageRep::GetAlphaStatistics(int& opaque, int& transparent, int& partial) const
{
    opaque = transparent = partial = 0;
    // Without an alpha byte the whole area counts as opaque, and this is decided from the
    // dimensions alone.
    if (GetBytesPerPixel() <= 3)
    {
        opaque = GetWidth() * GetHeight();
        return;
    }
    if (GetPixelType() != kPixelRGBA || !IsValid())
    {
        return;
    }
    for (int y = 0; y < GetHeight(); ++y)
    {
        const uint8_t* pixel = GetRowPointer(y);
        for (int x = 0; x < GetWidth(); ++x, pixel += 4)
        {
            if (pixel[3] == 0)
            {
                ++transparent;
            }
            else if (pixel[3] == 255)
            {
                ++opaque;
            }
            else
            {
                ++partial;
            }
        }
    }
}

bool ImageRep::IsEqual(const ImageRep* other) const
{
    if (other == nullptr)
    {
        return false;
    }
    if (other == this)
    {
        return true;
    }
    if (GetHeight() != other->GetHeight() || GetWidth() != other->GetWidth() ||
        GetBytesPerPixel() != other->GetBytesPerPixel())
    {
        return false;
    }
    // With equal dimensions and pixel size, two images that are both not valid count as equal; one
    // valid and one not do not.
    if (!IsValid() || !other->IsValid())
    {
        return IsValid() == other->IsValid();
    }
    int width = GetWidth();
    int height = GetHeight();
    switch (GetPixelType())
    {
    case kPixelGray:
    case kPixelRGB:
    case kPixelRGBA:
    {
        // Whole pixels of each row; the padding is never compared.
        size_t rowBytes = static_cast<size_t>(width) * GetBytesPerPixel();
        for (int y = 0; y < height; ++y)
        {
            if (std::memcmp(GetRowPointer(y), other->GetRowPointer(y), rowBytes) != 0)
            {
                return false;
            }
        }
        return true;
    }
    }
    return true;
}

bool ImageRep::Paste(const ImageRep* source, int x, int y, bool flipSource)
{
    // A position right on the far edge is accepted; it copies nothing and still succeeds.
    if (x < 0 || y < 0 || x > GetWidth() || y > GetHeight() || source == nullptr ||
        source->GetPixels() == nullptr || source->GetPixelType() != GetPixelType() ||
        GetPixels() == nullptr)
    {
        return false;
    }
    // The source is cut off at the right and lower edges: 50 columns pasted at x = 80 into a width
    // of 100 copy 20.
    int rows = std::min(source->GetHeight(), GetHeight() - y);
    int columns = std::min(source->GetWidth(), GetWidth() - x);
    size_t bytes = static_cast<size_t>(columns) * GetBytesPerPixel();
    for (int r = 0; r < rows; ++r)
    {
        // A flipped source is read from its last row upwards, so clipping then drops its top rows.
        int sourceRow = flipSource ? source->GetHeight() - 1 - r : r;
        const uint8_t* from =
            source->GetPixels() + static_cast<ptrdiff_t>(sourceRow) * source->GetRowStride();
        uint8_t* to = GetRowPointer(y + r) + static_cast<ptrdiff_t>(x) * GetBytesPerPixel();
        std::memcpy(to, from, bytes);
    }
    return true;
}

bool ImageRep::DrawImageAt(const ImageRep* source, int x, int y)
{
    // Unlike Paste, this does not clip: the source must fit completely. The 64-bit sums keep a
    // large x or y from overflowing past the test.
    if (source == nullptr || !source->IsValid() || !IsValid() || GetBytesPerPixel() != 4 || x < 0 ||
        y < 0 || static_cast<int64_t>(x) + source->GetWidth() > GetWidth() ||
        static_cast<int64_t>(y) + source->GetHeight() > GetHeight())
    {
        return false;
    }
    ImageRep::PixelType type = source->GetPixelType();
    if (type != kPixelRGBA && type != kPixelRGB)
    {
        return true;
    }
    int sourceBytes = source->GetBytesPerPixel();
    for (int r = 0; r < source->GetHeight(); ++r)
    {
        const uint8_t* from = source->GetRowPointer(r);
        uint8_t* to = GetRowPointer(y + r) + static_cast<ptrdiff_t>(x) * 4;
        for (int c = 0; c < source->GetWidth(); ++c, from += sourceBytes, to += 4)
        {
            if (type == kPixelRGBA)
            {
                // Packs the stored blue, green, red order into a value with red lowest, as the
                // blend expects; the lines after the call unpack it again.
                uint32_t under = uint32_t(to[2]) | (uint32_t(to[1]) << 8) | (uint32_t(to[0]) << 16);
                uint32_t blended =
                    BlendPixelOverColorref(from[2], from[1], from[0], from[3], under);
                to[0] = static_cast<uint8_t>(blended >> 16);
                to[1] = static_cast<uint8_t>(blended >> 8);
                to[2] = static_cast<uint8_t>(blended);
            }
            else
            {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
            // The result is opaque whatever alpha the target had; that old alpha plays no part in
            // the blend.
            to[3] = 255;
        }
    }
    return true;
}

bool ImageRep::DrawImage(const ImageRep* source)
{
    if (source == nullptr || source->GetWidth() != GetWidth() || source->GetHeight() != GetHeight())
    {
        return false;
    }
    if (source->GetBytesPerPixel() != 4)
    {
        // Reading such a source as four-byte pixels would run past its rows; the opaque and
        // grey cases are those of DrawImageAt.
        return DrawImageAt(source, 0, 0);
    }
    // Tested only after the hand-over above, since DrawImageAt checks the target for itself.
    if (GetBytesPerPixel() != 4)
    {
        return false;
    }
    PixelRGBA destination;
    PixelRGBA from;
    for (int y = 0; y < GetHeight(); ++y)
    {
        // The cast only serves the call on a const source, whose pixels are just read. A failure
        // at a later row leaves the rows above it already blended.
        if (!AttachRow(y, &destination) ||
            !const_cast<ImageRep*>(source)->AttachRowUnchecked(y, &from) ||
            destination.GetCurrent() == nullptr || from.GetCurrent() == nullptr)
        {
            return false;
        }
        for (int x = 0; x < GetWidth(); ++x)
        {
            uint8_t red = 0;
            uint8_t green = 0;
            uint8_t blue = 0;
            uint8_t alpha = 0;
            from.GetRGBA(red, green, blue, alpha);
            // The colour underneath must be read before SetRGBA replaces it.
            uint32_t under = uint32_t(destination.GetRed()) |
                             (uint32_t(destination.GetGreen()) << 8) |
                             (uint32_t(destination.GetBlue()) << 16);
            uint32_t c = BlendPixelOverColorref(red, green, blue, alpha, under);
            destination.SetRGBA(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                static_cast<uint8_t>(c >> 16), 255);
            destination.Next();
            from.Next();
        }
    }
    return true;
}

CColor ImageRep::GetAverageColorAlongLine(int x0, int y0, int x1, int y1) const
{
    if (!IsValid())
    {
        return CColor();
    }
    LineWalker walker(x0, y0, x1, y1);
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    double count = 0.0;
    int x = 0;
    int y = 0;
    while (walker.Next(x, y))
    {
        // Points outside the image are counted too, with the channels of the default colour.
        CColor c = GetPixelColor(x, y);
        sums[0] += c.GetRed();
        sums[1] += c.GetGreen();
        sums[2] += c.GetBlue();
        sums[3] += c.GetAlpha();
        count += 1.0;
    }
    // A line that yields no points would otherwise divide by zero.
    if (count == 0.0)
    {
        return CColor();
    }
    return CColor(static_cast<uint8_t>(sums[0] / count), static_cast<uint8_t>(sums[1] / count),
                  static_cast<uint8_t>(sums[2] / count), static_cast<uint8_t>(sums[3] / count));
}

bool ImageRep::ResizeBySampling(int width, int height)
{
    ImageRep temporary;
    // If an image of the new size cannot be created, the current pixels are given up as well.
    if (!temporary.Create(width, height, GetPixelType()))
    {
        FreePixels();
        return false;
    }
    // These corners cover the source exactly, with equal divisors and so no perspective. Shrinking
    // a width of 4 to 2 puts the first sample at position 1.0, halfway between pixels 0 and 1,
    // which are then averaged.
    static const double q0[3] = {0.0, 0.0, 1.0};
    static const double q1[3] = {1.0, 0.0, 1.0};
    static const double q2[3] = {0.0, 1.0, 1.0};
    static const double q3[3] = {1.0, 1.0, 1.0};
    // A failed mapping keeps the image: it is replaced only by a finished result.
    if (!temporary.MapQuad(*this, q0, q1, q2, q3, true, true) || !CopyFrom(temporary))
    {
        return false;
    }
    return IsValid();
}

bool ImageRep::GetRGBAPixelAt(int x, int y, PixelRGBA& cursor)
{
    if (GetPixelType() != kPixelRGBA || !InImage(*this, x, y))
    {
        return false;
    }
    // The checks above already cover type and position, so the unchecked attach is enough. The
    // cursor points into this image's pixels and must not be used after they are replaced, for
    // example by Crop.
    AttachRowUnchecked(y, &cursor);
    return cursor.Seek(x);
}

bool ImageRep::GetRGBPixelAt(int x, int y, PixelRGB& cursor)
{
    if (GetPixelType() != kPixelRGB || !InImage(*this, x, y))
    {
        return false;
    }
    // The same lifetime rule holds here: the cursor is good only while the image keeps its pixel
    // block.
    AttachRowUnchecked(y, &cursor);
    return cursor.Seek(x);
}

} // namespace orlend::imageutils
