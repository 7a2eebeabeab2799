/*
 * Answers questions about screen size, density, monitors and system colours through one
 * process-wide pointer. GetDisplayHook reads that pointer at every call and falls back to a
 * constant built-in object while it is null, so callers can ask before anything is installed.
 * SetDisplayHook only swaps the pointer, and a reference handed out earlier still refers to the
 * previous hook.
 */
#include "platform/win32/DisplayHook.h"

#include <iterator>

namespace
{

constexpr DWORD Rgb(int red, int green, int blue)
{
    // Red sits in the lowest byte: Rgb(16, 132, 208) gives 0x00D08410.
    return DWORD(red) | (DWORD(green) << 8) | (DWORD(blue) << 16);
}

// The Windows Standard scheme, by COLOR_ index (index 25 is unused).
constexpr DWORD kStandardColors[] = {
    Rgb(192, 192, 192), Rgb(0, 128, 128),
    Rgb(0, 0, 128),     Rgb(128, 128, 128),
    Rgb(192, 192, 192), Rgb(255, 255, 255),
    Rgb(0, 0, 0),       Rgb(0, 0, 0),
    Rgb(0, 0, 0),       Rgb(255, 255, 255),
    Rgb(192, 192, 192), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 128),
    Rgb(255, 255, 255), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(128, 128, 128),
    Rgb(0, 0, 0),       Rgb(192, 192, 192),
    Rgb(255, 255, 255), Rgb(0, 0, 0),
    Rgb(192, 192, 192), Rgb(0, 0, 0),
    Rgb(255, 255, 225), 0,
    Rgb(0, 0, 128),     Rgb(16, 132, 208),
    Rgb(181, 181, 181), Rgb(0, 0, 128),
    Rgb(192, 192, 192),
};

class HeadlessDisplay final : public IDisplayHook
{
public:
    void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const override
    {
        horizontal = 96;
        vertical = 96;
    }
    void GetVirtualScreenSize(int& width, int& height) const override
    {
        // With a single monitor the virtual screen is the primary one.
        GetPrimaryScreenSize(width, height);
    }
    // The screen size the test runs give their virtual X server.
    void GetPrimaryScreenSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
    }
    int GetMonitorCount() const override { return 1; }
    DWORD GetSystemColor(int index) const override
    {
        // The table has 31 entries, so 30 is the last index that passes.
        if (index < 0 || index >= static_cast<int>(std::size(kStandardColors)))
        {
            return 0;
        }
        return kStandardColors[index];
    }
};

const HeadlessDisplay g_headless;
const IDisplayHook* g_hook = nullptr;

} // namespace

void SetDisplayHook(const IDisplayHook* hook)
{
    g_hook = hook;
}

const IDisplayHook& GetDisplayHook()
{
    return g_hook != nullptr ? *g_hook : g_headless;
}
