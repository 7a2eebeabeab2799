#pragma once

// Test pictures for the block compressors: a smooth gradient with a little noise, the kind of
// content textures hold, made the same way on every run.

#include <cmath>
#include <cstdint>
#include <vector>

namespace gfxtest
{

// height rows of width pixels of pixel_bytes bytes (3 or 4), rows packed; alpha (when
// present) runs across the picture too.
inline std::vector<uint8_t> GradientWithNoise(uint32_t width, uint32_t height, uint32_t pixel_bytes,
                                              uint32_t seed = 1)
{
    std::vector<uint8_t> pixels(size_t{width} * height * pixel_bytes);
    uint32_t state = seed;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &pixels[(size_t{y} * width + x) * pixel_bytes];
            const double u = width > 1 ? double(x) / (width - 1) : 0.0;
            const double v = height > 1 ? double(y) / (height - 1) : 0.0;
            const double base[4] = {255 * u, 255 * v, 127.5 + 127.5 * std::sin(6.0 * (u + v)),
                                    255 * (1.0 - u * v)};
            for (uint32_t c = 0; c < pixel_bytes; ++c)
            {
                // A linear congruential step: noise of +-8 levels.
                state = state * 1664525u + 1013904223u;
                const int noise = static_cast<int>(state >> 28) - 8;
                const int value = static_cast<int>(base[c]) + noise;
                p[c] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    return pixels;
}

// Peak signal-to-noise ratio in decibels over the colour channels (and alpha when
// pixel_bytes is 4) of two pictures of the same layout.
inline double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = sum / static_cast<double>(a.size());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace gfxtest
