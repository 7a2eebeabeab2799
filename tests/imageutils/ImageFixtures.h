#pragma once

// Builders of small image files for the loader tests: PNG files written byte by byte (so every
// colour type, depth and interlacing can be made), hand-made BMP files, and files of the other
// types written through the image library. A temporary folder per test holds them.

#include "tests/support/TestFiles.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orlend::imageutils::testing
{

using Bytes = std::vector<uint8_t>;

// The samples of pixel (x, y) in the file's order (grey; grey, alpha; red, green, blue; ...),
// each 8 or 16 bits, or a palette index.
using SampleFunction = std::function<std::vector<uint16_t>(int x, int y)>;

struct PngSpec
{
    int width = 0;
    int height = 0;
    int colorType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    Bytes palette;      // red, green, blue per entry
    Bytes transparency; // tRNS chunk contents
};

Bytes MakePng(const PngSpec& spec, const SampleFunction& samples);
// A bottom-up BI_RGB BMP of 24 or 32 bits; pixels given blue, green, red(, fourth) top-down.
Bytes MakeBmp(int width, int height, int bitsPerPixel, const Bytes& topDownPixels);
// A GIF of an 8-bit palette image, through the image library.
Bytes MakeGif(int width, int height, const Bytes& paletteRgb, const Bytes& indices);

// A temporary folder per test holds the files.
using tarvio::testing::TempFolder;

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

} // namespace orlend::imageutils::testing
