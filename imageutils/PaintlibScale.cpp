/*
 * Resizes an image in two passes, first along the rows and then down the columns, skipping a pass
 * whose size does not change. ImageRep::Resize checks the image and hands it to
 * PaintlibScale::Scale, which runs the passes through a temporary image and gives the result back
 * to the caller's. CalcContributions works out the weights of a pass beforehand, so the passes
 * themselves need integer sums alone. Because a normalised set of weights adds up to 256, a flat
 * colour keeps its value.
 */
#include "imageutils/PaintlibScale.h"

#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>

namespace orlend::imageutils
{

double BilinearFilter::Filter(double x) const
{
    double distance = std::fabs(x);
    return distance < m_width ? m_width - distance : 0.0;
}

// Places a destination sample on the source axis, collects the source samples the filter reaches
// there and turns its values into integer weights. Reducing 4 samples to 2 gives scale 0.5,
// filterWidth 1.28 and a window of 5. Destination 0 has its centre at 0.5 and reaches sources 0 to
// 2, whose raw weights are 49, 49 and 0; brought to a sum of 256 they become 128, 128 and 0, the
// mean of the first two samples.
ScaleContributions PaintlibScale::CalcContributions(int destinationSize, int sourceSize,
                                                    double scale) const
{
    ScaleContributions table;
    double width = m_filter.GetWidth();
    double filterWidth = width;
    double filterScale = 1.0;
    if (scale < 1.0)
    {
        // Reduction: the filter widens so that every source sample contributes.
        filterWidth = width / scale;
        // Brings a distance in source samples back to the filter's own units, so that the widened
        // range spans the whole tent.
        filterScale = scale;
    }
    table.m_windowSize = 2 * static_cast<int>(std::ceil(filterWidth)) + 1;
    table.m_entries.resize(destinationSize > 0 ? destinationSize : 0);
    for (int i = 0; i < destinationSize; ++i)
    {
        ScaleContributions::Entry& entry = table.m_entries[i];
        entry.weights.assign(table.m_windowSize, 0);
        // Lines up pixel centres rather than corners; without the two halves the picture would
        // shift, by half a source pixel at scale 0.5.
        double centre = (i + 0.5) / scale - 0.5;
        int left = static_cast<int>(std::floor(centre - filterWidth));
        if (left < 1)
        {
            left = 0;
        }
        int right = static_cast<int>(std::ceil(centre + filterWidth));
        if (right > sourceSize - 1)
        {
            right = sourceSize - 1;
        }
        // Rounding outwards at both ends can reach one sample more than the weights hold: width
        // 0.64 around centre 4.5 gives 3 to 6, four samples for a window of 3. The left sample
        // dropped here lies at least filterWidth from the centre, where the filter is 0, so
        // nothing is lost.
        if (right - left + 1 > table.m_windowSize)
        {
            if (left < sourceSize)
            {
                ++left;
            }
            else
            {
                --right;
            }
        }
        entry.left = left;
        entry.right = right;
        int sum = 0;
        for (int j = left; j <= right; ++j)
        {
            int weight =
                static_cast<int>(m_filter.Filter(filterScale * (centre - j)) * filterScale * 256.0);
            entry.weights[j - left] = weight;
            sum += weight;
        }
        if (sum <= 0 && right >= left)
        {
            // Past a reduction of about 1/164 every fixed-point weight truncates to 0, which
            // would make the output black: derive the weights from the filter values instead.
            double total = 0.0;
            for (int j = left; j <= right; ++j)
            {
                total += m_filter.Filter(filterScale * (centre - j));
            }
            if (total > 0.0)
            {
                for (int j = left; j <= right; ++j)
                {
                    // The sum is still 0 here, as the filter gives no negative values, so it ends
                    // up as the total of the new weights, now parts of 65536 rather than 256.
                    entry.weights[j - left] = static_cast<int>(
                        m_filter.Filter(filterScale * (centre - j)) / total * 256.0 * 256.0);
                    sum += entry.weights[j - left];
                }
            }
        }
        if (sum > 0 && right >= left)
        {
            // Normalise to exactly 256: the last weight takes what truncation left over.
            int others = 0;
            for (int j = left; j < right; ++j)
            {
                int& weight = entry.weights[j - left];
                // Three raw weights of 10 become 85, 85 and, by the line after the loop, 86.
                // Rounding down keeps the others at or below 256, so the last weight cannot turn
                // negative.
                weight = weight * 256 / sum;
                others += weight;
            }
            entry.weights[right - left] = 256 - others;
        }
    }
    return table;
}

namespace
{

// The horizontal pass for pixels of Bytes bytes. The integer sums are those of the
// accumulator classes; the loops are written out so that they inline.
template <int Bytes>
void ScaleRowsOf(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                 ptrdiff_t destinationStride, int rowCount, const ScaleContributions& table)
{
    int width = table.GetCount();
    // Zero weights at either end of an entry add nothing: skip them once for all rows.
    std::vector<int> first(width);
    std::vector<int> last(width);
    for (int x = 0; x < width; ++x)
    {
        const int32_t* weights = table.GetWeights(x);
        int left = table.GetLeft(x);
        int right = table.GetRight(x);
        // At least one position is kept, even if its weight is 0. Weights are counted from the
        // entry's own left end, hence the offset by GetLeft.
        while (left < right && weights[left - table.GetLeft(x)] == 0)
        {
            ++left;
        }
        while (right > left && weights[right - table.GetLeft(x)] == 0)
        {
            --right;
        }
        first[x] = left;
        last[x] = right;
    }
    for (int y = 0; y < rowCount; ++y)
    {
        const uint8_t* sourceRow = source + sourceStride * y;
        uint8_t* out = destination + destinationStride * y;
        for (int x = 0; x < width; ++x, out += Bytes)
        {
            int32_t sums[Bytes] = {};
            const int32_t* weights = table.GetWeights(x);
            int base = table.GetLeft(x);
            int left = first[x];
            int right = last[x];
            const uint8_t* pixel = sourceRow + static_cast<ptrdiff_t>(left) * Bytes;
            for (int j = left; j <= right; ++j, pixel += Bytes)
            {
                int32_t weight = weights[j - base];
                for (int k = 0; k < Bytes; ++k)
                {
                    sums[k] += weight * pixel[k];
                }
            }
            for (int k = 0; k < Bytes; ++k)
            {
                // Adding 128 rounds to the nearest level. Weights that are not negative and add up
                // to 256 keep the largest sum at 255 * 256 + 128 = 65408, which gives 255, so the
                // cast cannot wrap.
                out[k] = static_cast<uint8_t>((sums[k] + 128) / 256);
            }
        }
    }
}

// The vertical pass: each destination row is the weighted sum of whole source rows, so the
// source is read row by row. Integer sums do not depend on the order of the additions.
void ScaleColumnsOf(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                    ptrdiff_t destinationStride, size_t rowBytes, const ScaleContributions& table)
{
    // One sum per byte of a row, not per pixel: a byte is mixed with those straight above and
    // below it, so the pixel layout does not matter.
    std::vector<int32_t> sums(rowBytes);
    for (int y = 0; y < table.GetCount(); ++y)
    {
        std::fill(sums.begin(), sums.end(), 0);
        const int32_t* weights = table.GetWeights(y);
        int left = table.GetLeft(y);
        for (int j = left; j <= table.GetRight(y); ++j)
        {
            int32_t weight = weights[j - left];
            if (weight == 0)
            {
                continue;
            }
            const uint8_t* row = source + sourceStride * j;
            int32_t* sum = sums.data();
            for (size_t i = 0; i < rowBytes; ++i)
            {
                sum[i] += weight * row[i];
            }
        }
        uint8_t* out = destination + destinationStride * y;
        for (size_t i = 0; i < rowBytes; ++i)
        {
            out[i] = static_cast<uint8_t>((sums[i] + 128) / 256);
        }
    }
}

} // namespace

void PaintlibScale::ScaleRows(const ImageRep& source, int sourceWidth, int sourceHeight,
                              ImageRep& destination, int destinationWidth, int rowCount) const
{
    const uint8_t* from = source.GetPixels();
    uint8_t* to = destination.GetPixels();
    ptrdiff_t sourceStride = source.GetRowStride();
    ptrdiff_t destinationStride = destination.GetRowStride();
    if (destinationWidth == sourceWidth)
    {
        // With equal strides the rows go over as one block, padding included. It is sourceHeight
        // rows long, whatever rowCount says, so the destination needs room for that many.
        if (sourceStride == destinationStride)
        {
            std::memcpy(to, from, static_cast<size_t>(sourceHeight) * sourceStride);
            return;
        }
        size_t rowBytes = static_cast<size_t>(destination.GetBytesPerPixel()) * destinationWidth;
        for (int y = 0; y < rowCount; ++y)
        {
            std::memcpy(to + destinationStride * y, from + sourceStride * y, rowBytes);
        }
        return;
    }
    ScaleContributions table =
        CalcContributions(destinationWidth, sourceWidth,
                          static_cast<double>(static_cast<unsigned>(destinationWidth)) /
                              static_cast<double>(static_cast<unsigned>(sourceWidth)));
    // Anything but RGBA is taken as three bytes a pixel; Resize lets no type but RGB and RGBA
    // through, while Scale itself does not check.
    if (source.GetPixelType() == ImageRep::kPixelRGBA)
    {
        ScaleRowsOf<4>(from, sourceStride, to, destinationStride, rowCount, table);
    }
    else
    {
        ScaleRowsOf<3>(from, sourceStride, to, destinationStride, rowCount, table);
    }
}

// Expects a source that already has the destination width, since columns are not resampled here.
// In Scale this holds because ScaleRows has run before, or because the width does not change.
void PaintlibScale::ScaleColumns(const ImageRep& source, int /*sourceWidth*/, int sourceHeight,
                                 ImageRep& destination, int destinationWidth,
                                 int destinationHeight) const
{
    const uint8_t* from = source.GetPixels();
    uint8_t* to = destination.GetPixels();
    ptrdiff_t sourceStride = source.GetRowStride();
    ptrdiff_t destinationStride = destination.GetRowStride();
    size_t rowBytes = static_cast<size_t>(source.GetBytesPerPixel()) * destinationWidth;
    if (destinationHeight == sourceHeight)
    {
        for (int y = 0; y < sourceHeight; ++y)
        {
            std::memcpy(to + destinationStride * y, from + sourceStride * y, rowBytes);
        }
        return;
    }
    ScaleContributions table =
        CalcContributions(destinationHeight, sourceHeight,
                          static_cast<double>(static_cast<unsigned>(destinationHeight)) /
                              static_cast<double>(static_cast<unsigned>(sourceHeight)));
    ScaleColumnsOf(from, sourceStride, to, destinationStride, rowBytes, table);
}

// If the temporary cannot be made, or memory runs out along the way, the image's pixels are freed,
// so a caller that gets false cannot count on the old picture.
bool PaintlibScale::Scale(ImageRep& image, int newWidth, int newHeight)
{
    int width = image.GetWidth();
    int height = image.GetHeight();
    if (newWidth == width && newHeight == height)
    {
        return true;
    }
    try
    {
        ImageRep::PixelType type = image.GetPixelType();
        ImageRep temporary;
        if (newWidth == width)
        {
            if (!temporary.Create(newWidth, newHeight, type))
            {
                image.FreePixels();
                return false;
            }
            ScaleColumns(image, width, height, temporary, newWidth, newHeight);
        }
        else
        {
            if (!temporary.Create(newWidth, height, type))
            {
                image.FreePixels();
                return false;
            }
            ScaleRows(image, width, height, temporary, newWidth, height);
            if (newHeight != height)
            {
                // The temporary holds the result of the rows pass, at the new width and old
                // height, so the image can be made anew at its final size and take the second pass
                // directly.
                if (!image.Create(newWidth, newHeight, type))
                {
                    return false;
                }
                ScaleColumns(temporary, newWidth, height, image, newWidth, newHeight);
                return true;
            }
        }
        if (typeid(image) != typeid(ImageRep))
        {
            // A subclass manages its own memory: give it the pixels through its interface.
            return image.CreateFrom(temporary.GetWidth(), temporary.GetHeight(), type, 0,
                                    temporary.GetPixels());
        }
        // The temporary has exactly the result's rows: its block becomes the image's.
        image.FreePixels();
        std::swap(image.m_pixels, temporary.m_pixels);
        std::swap(image.m_width, temporary.m_width);
        std::swap(image.m_height, temporary.m_height);
        std::swap(image.m_bytesPerPixel, temporary.m_bytesPerPixel);
        std::swap(image.m_rowStride, temporary.m_rowStride);
        image.m_pixelType = type;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        image.FreePixels();
        return false;
    }
}

// The order of the checks matters: an unsupported pixel type fails even at its present size, while
// an image already at the wanted size succeeds before IsValid is asked.
bool ImageRep::Resize(int width, int height)
{
    if (GetPixelType() != kPixelRGB && GetPixelType() != kPixelRGBA)
    {
        return false;
    }
    if (width == GetWidth() && height == GetHeight())
    {
        return true;
    }
    if (!IsValid())
    {
        return false;
    }
    PaintlibScale scaler;
    return scaler.Scale(*this, width, height) && IsValid();
}

} // namespace orlend::imageutils
