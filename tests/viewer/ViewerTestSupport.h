#pragma once

// Helpers of the shell's GUI tests: four-byte images made pixel by pixel, contexts read
// back, and a display hook with distinct system colours.

#include "imageutils/CWinBmp.h"
#include "platform/win32/DisplayHook.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/WxTestApp.h"

#include <cstdint>
#include <string>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

namespace viewertest
{

#define VIEWER_REQUIRE_WX() TARVIO_REQUIRE_DISPLAY(::tarvio::test::WxTestAppRunning(), "wx")

struct Rgba
{
    uint8_t red, green, blue, alpha;
};

// A four-byte image of the size filled with the colour.
void MakeImage(orlend::bmputils::CWinBmp& image, int width, int height, Rgba colour);
// Sets the pixel of memory row `row` (bottom-up images: row 0 is the picture's bottom).
void SetPixel(orlend::imageutils::ImageRep& image, int x, int row, Rgba colour);
Rgba GetPixel(const orlend::imageutils::ImageRep& image, int x, int row);

// A 24-bit bitmap of the size filled with the colour, to draw into.
wxBitmap MakeCanvas(int width, int height, const wxColour& fill);
wxColour ColourAt(const wxImage& image, int x, int y);
std::string Describe(const wxColour& colour);

// The colours the button tests see: every index its own value.
class DistinctColoursHook : public IDisplayHook
{
public:
    void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const override
    {
        horizontal = vertical = 96;
    }
    void GetVirtualScreenSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
    }
    void GetPrimaryScreenSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
    }
    int GetMonitorCount() const override { return 1; }
    DWORD GetSystemColor(int index) const override;
};

} // namespace viewertest
