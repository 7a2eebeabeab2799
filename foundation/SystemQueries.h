#pragma once

// Small queries of the operating system: its version, the process environment, the screens
// (through the display hook of the Win32 layer), the system window colours, and the random
// ranges over the Windows runtime's 15-bit generator.
//
// Every query is a free function without state, except the density ratio of ScaleByDpi,
// worked out on first use and kept for the life of the process.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"

struct OSVERSIONINFOEXW;

namespace orlend::utils
{

// The codes of GetWindowsVersionText.
enum WindowsVersionCode
{
    kWindowsUnknown = 0, // the query failed, Win32s, another 9x or an unlisted NT version
    kWindows95 = 1,
    kWindows98 = 2,
    kWindowsMe = 3,
    kWindowsNT4 = 4, // NT 4 or older
    kWindows2000 = 5,
    kWindowsXP = 6,
    kWindowsVista = 7,
    kWindows7 = 8,
    kWindows8 = 9,
    kWindows81 = 10,
    kWindows10 = 11,
};

// The version code of the running system, with its name and, on NT, the service-pack and
// build suffix in text.
int GetWindowsVersionText(orlend_ustring& text);
// The code and text of one version record (what GetWindowsVersionText does with the
// system's record).
int GetWindowsVersionTextOf(const OSVERSIONINFOEXW& info, orlend_ustring& text);
int GetWindowsVersionCode();
// "major.minor"; empty when the version cannot be read.
orlend_ustring GetWindowsVersionNumber();

// Whether the process runs as a 32-bit process on a 64-bit system; true also when that
// cannot be asked.
bool IsWow64();

// (horizontal + vertical logical pixels per inch) / 2, integer division.
int GetScreenDpi();
// The pixels scaled by GetScreenDpi() / 96, rounded half up; exactly the input at 96.
int ScaleByDpi(int pixels);
// The same with a given ratio (what ScaleByDpi does with its cached one).
int ScaleByDpiRatio(int pixels, double ratio);
// The rectangle covering all monitors; the primary screen on NT 4.
void GetDesktopSize(int& width, int& height);
// 1 on NT 4.
int GetMonitorCount();

// The system window and window-text colours, alpha 255.
CColor GetWindowColor();
CColor GetWindowTextColor();

// low + rand() / 32767 * (high - low), over the Windows runtime's sequence: the high bound
// itself comes out when rand gives 32767.
double RandomInRange(double low, double high);
// low + the integer part of rand() / 32767 * (high - low).
int RandomIntInRange(int low, int high);

} // namespace orlend::utils
