#pragma once

// The resampler behind ImageRep::Resize: separable two-pass resampling (rows, then columns)
// with a narrow tent filter and 8.8 fixed-point weights (256 = 1.0). Alpha is resampled like a
// colour channel (not premultiplied). Results have no row padding.

#include "imageutils/ImageRep.h"

#include <cstdint>
#include <vector>

namespace orlend::imageutils
{

// The tent filter: width - |x| inside the width (0.64), 0 outside.
class BilinearFilter
{
public:
    BilinearFilter() = default;
    virtual ~BilinearFilter() = default;
    virtual double Filter(double x) const;
    double GetWidth() const { return m_width; }

private:
    double m_width = 0.64;
};

// The weights of one pass: for each destination position, the source positions left..right
// and their weights, which add up to exactly 256 (unless every raw weight was 0).
class ScaleContributions
{
public:
    struct Entry
    {
        std::vector<int32_t> weights;
        int32_t left = 0;
        int32_t right = 0;
    };

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetWindowSize() const { return m_windowSize; }
    const int32_t* GetWeights(int i) const { return m_entries[i].weights.data(); }
    int GetLeft(int i) const { return m_entries[i].left; }
    int GetRight(int i) const { return m_entries[i].right; }

private:
    friend class PaintlibScale;
    int m_windowSize = 0;
    std::vector<Entry> m_entries;
};

// Sums of one destination pixel of three bytes; RGBAAccumulator adds the fourth.
class RGBAccumulator
{
public:
    virtual ~RGBAccumulator() = default;
    virtual void Add(int weight, const uint8_t* pixel)
    {
        m_sums[0] += weight * pixel[0];
        m_sums[1] += weight * pixel[1];
        m_sums[2] += weight * pixel[2];
    }
    virtual void Store(uint8_t* pixel) const
    {
        pixel[0] = static_cast<uint8_t>((m_sums[0] + 128) / 256);
        pixel[1] = static_cast<uint8_t>((m_sums[1] + 128) / 256);
        pixel[2] = static_cast<uint8_t>((m_sums[2] + 128) / 256);
    }
    void Reset() { m_sums[0] = m_sums[1] = m_sums[2] = m_sums[3] = 0; }

protected:
    int32_t m_sums[4] = {0, 0, 0, 0};
};

class RGBAAccumulator : public RGBAccumulator
{
public:
    void Add(int weight, const uint8_t* pixel) override
    {
        RGBAccumulator::Add(weight, pixel);
        m_sums[3] += weight * pixel[3];
    }
    void Store(uint8_t* pixel) const override
    {
        RGBAccumulator::Store(pixel);
        pixel[3] = static_cast<uint8_t>((m_sums[3] + 128) / 256);
    }
};

class PaintlibScale
{
public:
    PaintlibScale() = default;
    virtual ~PaintlibScale() = default;

    // Resamples the image (three or four bytes per pixel) in place to the new size.
    [[nodiscard]] bool Scale(ImageRep& image, int newWidth, int newHeight);

    // The weights of one pass from sourceSize to destinationSize samples; scale is
    // destinationSize / sourceSize.
    ScaleContributions CalcContributions(int destinationSize, int sourceSize, double scale) const;

    void ScaleRows(const ImageRep& source, int sourceWidth, int sourceHeight, ImageRep& destination,
                   int destinationWidth, int rowCount) const;
    void ScaleColumns(const ImageRep& source, int sourceWidth, int sourceHeight,
                      ImageRep& destination, int destinationWidth, int destinationHeight) const;

private:
    BilinearFilter m_filter;
};

} // namespace orlend::imageutils
