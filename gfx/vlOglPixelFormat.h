#pragma once

// The choices of the OpenGL window context that depend on lists alone: the pixel-format walk
// over a window's candidate formats, the multisample format list and its pick, and the
// full-screen display-mode choice. Kept apart from the window system so they are tested on
// made-up lists.

#include "gfx/VLGfxExport.h"

#include <functional>
#include <vector>

namespace Vor::Gfx
{

// The bits of a pixel format, or of a request (a negative count: no preference).
struct vlPixelFormatBits
{
    int index = 0;
    int color = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
};

// The index of the candidate the walk keeps: the first is the best until a later one is at
// least as close for stencil, alpha, depth and colour in turn (so the last of equal ones
// wins). 0 for an empty list.
VL_GFX_API int vlChooseClosestPixelFormat(const std::vector<vlPixelFormatBits>& candidates,
                                          const vlPixelFormatBits& request);

// One multisample format: its pixel-format index and real sample count.
struct vlMultiSampleFormat
{
    int format = -1;
    int samples = 0;
};

// Asks for a format with at least n samples: its index and real sample count, or format -1.
using vlMultiSampleQuery = std::function<vlMultiSampleFormat(int samples)>;

// The multisample formats of a window, most samples first, each format once with the sample
// count it really has: requests start at 32 samples and halve until one is answered, then go
// down by one.
VL_GFX_API std::vector<vlMultiSampleFormat>
vlEnumerateMultiSampleFormats(const vlMultiSampleQuery& query);

// The entry to use for a wanted sample count (negative: 4): the exact count when listed, else
// the smallest count above it, else the largest; -1 for an empty list.
VL_GFX_API int vlPickMultiSampleFormat(const std::vector<vlMultiSampleFormat>& list,
                                       int wantedSamples);

// A viewport or scissor rectangle clamped to a destination of width W by height H, as GL
// receives it: the size is cut at the destination's far edges, the corner kept inside it,
// and a size that is not positive becomes 1.
struct vlClampedRectangle
{
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
};
VL_GFX_API vlClampedRectangle vlClampRectangle(int x, int y, int width, int height,
                                               int destinationWidth, int destinationHeight);

// One display mode: size, bits per pixel and frequency (hertz).
struct vlDisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int frequency = 0;
};

// The mode nearest the wanted one, attribute by attribute (width, height, depth, frequency):
// an exact value wins, else the smallest larger one, else the largest smaller one. The index
// of the chosen mode, -1 when no mode survives.
VL_GFX_API int vlChooseDisplayMode(const std::vector<vlDisplayMode>& modes,
                                   const vlDisplayMode& wanted);

} // namespace Vor::Gfx
