#pragma once

// Helpers of the tests that compare whole pictures of a model: boxes built from the unit
// cube's topology, and the comparison of two RGBA pictures within a tolerance per channel
// with a one-pixel band along sharp changes left out (lines and silhouettes rasterise on
// either side of a tie differently by two drawing paths).

#include "tests/kernel/TopologyBuilders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace scenegraph_tests
{

using kerneltest::AddBox;

// Two RGBA pictures of width x height pixels.
class PictureComparison
{
public:
    PictureComparison(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                      int height)
        : m_a(a), m_b(b), m_width(width), m_height(height)
    {
        MarkBand();
    }

    // The largest channel difference of the pixel.
    int DifferenceAt(size_t pixel) const
    {
        int largest = 0;
        for (size_t c = 0; c < 4; ++c)
        {
            largest =
                std::max(largest, std::abs(int(m_a[pixel * 4 + c]) - int(m_b[pixel * 4 + c])));
        }
        return largest;
    }
    bool InBand(size_t pixel) const { return m_band[pixel]; }
    // Pixels outside the band, and those of them that differ by more than the tolerance.
    int Compared() const
    {
        return static_cast<int>(std::count(m_band.begin(), m_band.end(), false));
    }
    int Beyond(int tolerance) const
    {
        int beyond = 0;
        for (size_t i = 0; i < m_band.size(); ++i)
        {
            beyond += !m_band[i] && DifferenceAt(i) > tolerance ? 1 : 0;
        }
        return beyond;
    }

private:
    // A step this large between neighbours is a silhouette, a texel edge or a stipple.
    static constexpr int kSharp = 24;

    void MarkBand()
    {
        m_band.assign(static_cast<size_t>(m_width) * m_height, false);
        const int neighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int y = 0; y < m_height; ++y)
        {
            for (int x = 0; x < m_width; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * m_width + x) * 4;
                for (const auto& n : neighbours)
                {
                    const int nx = x + n[0];
                    const int ny = y + n[1];
                    if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                    {
                        continue;
                    }
                    const size_t other = (static_cast<size_t>(ny) * m_width + nx) * 4;
                    for (const std::vector<uint8_t>* picture : {&m_a, &m_b})
                    {
                        int step = 0;
                        for (size_t c = 0; c < 3; ++c)
                        {
                            step = std::max(step, std::abs(int((*picture)[at + c]) -
                                                           int((*picture)[other + c])));
                        }
                        if (step > kSharp)
                        {
                            m_band[static_cast<size_t>(y) * m_width + x] = true;
                        }
                    }
                }
            }
        }
    }

    const std::vector<uint8_t>& m_a;
    const std::vector<uint8_t>& m_b;
    int m_width;
    int m_height;
    std::vector<bool> m_band;
};

} // namespace scenegraph_tests
