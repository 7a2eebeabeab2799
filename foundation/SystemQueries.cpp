/*
 * Answers questions about the Windows version, the screens, the system colours and random ranges.
 * ReadVersion fetches the version record and GetWindowsVersionTextOf turns it into a code and a
 * text; the code then decides how the desktop size and the monitor count are found. Screen and
 * colour queries go through the display hook. Pixel scaling takes its ratio from GetScreenDpi once
 * and reuses it.
 */
#include "foundation/SystemQueries.h"

#include "platform/win32/CrtRandom.h"
#include "platform/win32/DisplayHook.h"
#include "platform/win32/VersionInfo.h"

#include <cmath>

namespace orlend::utils
{

namespace
{

// The name of an NT version by major and minor number; empty (code 0) for one not listed.
int NtVersion(DWORD major, DWORD minor, const char*& name)
{
    struct Row
    {
        DWORD major;
        DWORD minor;
        int code;
        const char* name;
    };
    static const Row rows[] = {
        {5, 0, kWindows2000, "Windows 2000 "},   {5, 1, kWindowsXP, "Windows XP "},
        {6, 0, kWindowsVista, "Windows Vista "}, {6, 1, kWindows7, "Windows 7 "},
        {6, 2, kWindows8, "Windows 8 "},         {6, 3, kWindows81, "Windows 8.1 "},
        {10, 0, kWindows10, "Windows 10 "},
    };
    // Major versions up to 4 share one code whatever their minor number, so they are settled
    // before the exact table lookup.
    if (major <= 4)
    {
        name = "Windows NT ";
        return kWindowsNT4;
    }
    // Both numbers must match: 6.1 gives Windows 7, while 6.4 matches no row and ends with an
    // empty name and code 0.
    for (const Row& row : rows)
    {
        if (row.major == major && row.minor == minor)
        {
            name = row.name;
            return row.code;
        }
    }
    name = "";
    return kWindowsUnknown;
}

bool ReadVersion(OSVERSIONINFOEXW& info)
{
    info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    // The larger record is asked for first because it has more fields. If that size is refused,
    // the second call asks for the basic record, and the fresh zeroing leaves the extra fields at
    // 0.
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
    {
        return true;
    }
    info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

} // namespace

int GetWindowsVersionTextOf(const OSVERSIONINFOEXW& info, orlend_ustring& text)
{
    text.clear();
    // On Windows 95 and 98 the release letter stands at index 1 of this string, so index 0 is not
    // looked at.
    const char16_t* servicePack = info.szCSDVersion;
    switch (info.dwPlatformId)
    {
    case VER_PLATFORM_WIN32s:
        text = "Microsoft Win32s ";
        return kWindowsUnknown;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 0)
        {
            text = servicePack[1] == u'C' ? "Microsoft Windows 95 OSR2 " : "Microsoft Windows 95 ";
            return kWindows95;
        }
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 10)
        {
            text = servicePack[1] == u'A' ? "Microsoft Windows 98 SE " : "Microsoft Windows 98 ";
            return kWindows98;
        }
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 90)
        {
            text = "Microsoft Windows Me ";
            return kWindowsMe;
        }
        return kWindowsUnknown;
    case VER_PLATFORM_WIN32_NT:
        break;
    default:
        return kWindowsUnknown;
    }

    // An unlisted NT version still gets a text: the name stays empty, the code is 0 and the suffix
    // gives service pack and build.
    const char* name = "";
    int code = NtVersion(info.dwMajorVersion, info.dwMinorVersion, name);
    orlend_ustring suffix;
    if (code == kWindowsNT4)
    {
        suffix.Format("version %d.%d %s (Build %d)", int(info.dwMajorVersion),
                      int(info.dwMinorVersion), servicePack, int(info.dwBuildNumber));
    }
    else
    {
        // For 6.1 with "Service Pack 1" and build 7601 the text becomes "Windows 7 Service Pack 1
        // (Build 7601)"; the space after the name comes from the table.
        suffix.Format("%s (Build %d)", servicePack, int(info.dwBuildNumber));
    }
    // The suffix had a buffer of 64 units.
    text = orlend_ustring(name) + suffix.Left(63);
    return code;
}

int GetWindowsVersionText(orlend_ustring& text)
{
    OSVERSIONINFOEXW info;
    if (!ReadVersion(info))
    {
        text.clear();
        return kWindowsUnknown;
    }
    return GetWindowsVersionTextOf(info, text);
}

int GetWindowsVersionCode()
{
    orlend_ustring scratch;
    return GetWindowsVersionText(scratch);
}

orlend_ustring GetWindowsVersionNumber()
{
    OSVERSIONINFOEXW info;
    orlend_ustring number;
    if (ReadVersion(info))
    {
        number.Format("%d.%d", int(info.dwMajorVersion), int(info.dwMinorVersion));
    }
    return number;
}

bool IsWow64()
{
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64))
    {
        return true;
    }
    return wow64 != FALSE;
}

int GetScreenDpi()
{
    // The preset 96 is the density at which ScaleByDpi changes nothing.
    int horizontal = 96;
    int vertical = 96;
    GetDisplayHook().GetLogicalPixelsPerInch(horizontal, vertical);
    return (horizontal + vertical) / 2;
}

int ScaleByDpiRatio(int pixels, double ratio)
{
    if (ratio == 1.0)
    {
        return pixels;
    }
    // Adding 0.5 before floor sends halves upward for both signs: 10 at ratio 1.25 is 12.5 and
    // gives 13, while -10 gives -12.
    return static_cast<int>(std::floor(ratio * pixels + 0.5));
}

int ScaleByDpi(int pixels)
{
    // A change of the screen density while the program runs is not followed.
    static const double ratio = GetScreenDpi() / 96.0;
    return ScaleByDpiRatio(pixels, ratio);
}

void GetDesktopSize(int& width, int& height)
{
    const IDisplayHook& display = GetDisplayHook();
    // The version is read again on each call; an unknown version takes the virtual-screen branch.
    if (GetWindowsVersionCode() == kWindowsNT4)
    {
        display.GetPrimaryScreenSize(width, height);
    }
    else
    {
        display.GetVirtualScreenSize(width, height);
    }
}

int GetMonitorCount()
{
    if (GetWindowsVersionCode() == kWindowsNT4)
    {
        return 1;
    }
    return GetDisplayHook().GetMonitorCount();
}

CColor GetWindowColor()
{
    CColor color;
    color.SetFromCOLORREFOpaque(GetDisplayHook().GetSystemColor(COLOR_WINDOW));
    return color;
}

CColor GetWindowTextColor()
{
    CColor color;
    color.SetFromCOLORREFOpaque(GetDisplayHook().GetSystemColor(COLOR_WINDOWTEXT));
    return color;
}

double RandomInRange(double low, double high)
{
    // With low 0 and high 10, a rand of 0 gives 0 and 32767 gives 10. A high below low also works,
    // the range then running downward.
    return low + CrtRand() / 32767.0 * (high - low);
}

int RandomIntInRange(int low, int high)
{
    // The cast drops the fraction, so high comes out for the single value 32767: between 1 and 6,
    // 32766 gives 1 + 4 = 5 and 32767 gives 6. The difference high - low is taken in int and must
    // fit there.
    return low + static_cast<int>(CrtRand() / 32767.0 * (high - low));
}

} // namespace orlend::utils
