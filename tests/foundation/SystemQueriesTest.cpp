/*
 * Checks the answers about the Windows version, the display and the runtime's random numbers. The
 * table of versions fills an OSVERSIONINFOEXW by hand, so its rows do not depend on the machine.
 * The display tests put a fake behind a hook and take it away again, because the headless tests
 * expect the defaults that apply without one. The random tests depend on the seed and on the order
 * of their calls.
 */
#include "foundation/SystemQueries.h"

#include "platform/win32/CrtRandom.h"
#include "platform/win32/DisplayHook.h"
#include "platform/win32/VersionInfo.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace orlend::utils;

namespace foundation_tests
{

struct VersionRow
{
    const char* name;
    DWORD platform;
    DWORD major;
    DWORD minor;
    const char16_t* servicePack;
    int code;
    const char16_t* text;
};

const VersionRow kVersionRows[] = {
    {"Win32s", VER_PLATFORM_WIN32s, 3, 10, u"", 0, u"Microsoft Win32s "},
    {"Windows95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, u" A", 1, u"Microsoft Windows 95 "},
    {"Windows95Osr2", VER_PLATFORM_WIN32_WINDOWS, 4, 0, u" C", 1, u"Microsoft Windows 95 OSR2 "},
    {"Windows98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, u"", 2, u"Microsoft Windows 98 "},
    {"Windows98Se", VER_PLATFORM_WIN32_WINDOWS, 4, 10, u" A ", 2, u"Microsoft Windows 98 SE "},
    {"WindowsMe", VER_PLATFORM_WIN32_WINDOWS, 4, 90, u"", 3, u"Microsoft Windows Me "},
    {"Other9x", VER_PLATFORM_WIN32_WINDOWS, 4, 95, u"", 0, u""},
    {"NT4", VER_PLATFORM_WIN32_NT, 4, 0, u"Service Pack 6", 4,
     u"Windows NT version 4.0 Service Pack 6 (Build 1234)"},
    {"NT351", VER_PLATFORM_WIN32_NT, 3, 51, u"", 4, u"Windows NT version 3.51  (Build 1234)"},
    {"Windows2000", VER_PLATFORM_WIN32_NT, 5, 0, u"Service Pack 4", 5,
     u"Windows 2000 Service Pack 4 (Build 1234)"},
    {"WindowsXP", VER_PLATFORM_WIN32_NT, 5, 1, u"", 6, u"Windows XP  (Build 1234)"},
    {"Server2003", VER_PLATFORM_WIN32_NT, 5, 2, u"Service Pack 2", 0,
     u"Service Pack 2 (Build 1234)"},
    {"Vista", VER_PLATFORM_WIN32_NT, 6, 0, u"", 7, u"Windows Vista  (Build 1234)"},
    {"Windows7", VER_PLATFORM_WIN32_NT, 6, 1, u"", 8, u"Windows 7  (Build 1234)"},
    {"Windows8", VER_PLATFORM_WIN32_NT, 6, 2, u"", 9, u"Windows 8  (Build 1234)"},
    {"Windows81", VER_PLATFORM_WIN32_NT, 6, 3, u"", 10, u"Windows 8.1  (Build 1234)"},
    {"Windows10", VER_PLATFORM_WIN32_NT, 10, 0, u"", 11, u"Windows 10  (Build 1234)"},
    {"UnlistedNT", VER_PLATFORM_WIN32_NT, 6, 4, u"", 0, u" (Build 1234)"},
};

class WindowsVersion : public testing::TestWithParam<VersionRow>
{
};

TEST_P(WindowsVersion, CodeAndText)
{
    const VersionRow& row = GetParam();
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = row.platform;
    info.dwMajorVersion = row.major;
    info.dwMinorVersion = row.minor;
    info.dwBuildNumber = 1234;
    // copy_n brings no terminating zero here; the zeroed structure supplies it.
    std::copy_n(row.servicePack, std::char_traits<char16_t>::length(row.servicePack),
                info.szCSDVersion);
    // Old content shows that the text is cleared, which matters for the Other9x row with its empty
    // result.
    orlend_ustring text = u"stale";
    EXPECT_EQ(GetWindowsVersionTextOf(info, text), row.code);
    EXPECT_EQ(text, orlend_ustring(row.text));
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsVersion, testing::ValuesIn(kVersionRows), RowName());

TEST(WindowsVersion, SuffixKeepsToItsBuffer)
{
    OSVERSIONINFOEXW info{};
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.dwMajorVersion = 6;
    info.dwMinorVersion = 1;
    // 127 units leave the last of the 128 zero, so the field is still terminated. The suffix is
    // cut to 63 units, and the build number no longer fits.
    std::fill_n(info.szCSDVersion, 127, u'x');
    orlend_ustring text;
    EXPECT_EQ(GetWindowsVersionTextOf(info, text), 8);
    EXPECT_EQ(text, orlend_ustring(u"Windows 7 ") + orlend_ustring(63, u'x'));
}

TEST(WindowsVersion, RunningSystemIsTheNewestKnown)
{
    orlend_ustring text;
    EXPECT_EQ(GetWindowsVersionText(text), kWindows10);
    EXPECT_EQ(GetWindowsVersionCode(), kWindows10);
    EXPECT_EQ(text.find(u"Windows 10 "), 0u);
    EXPECT_EQ(GetWindowsVersionNumber(), u"10.0");
    EXPECT_FALSE(IsWow64());
}

// The two resolutions differ by one, so the average and its rounding down show in the result. They
// are public so that a test can change them while the fake is installed.
class FakeDisplay final : public IDisplayHook
{
public:
    void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const override
    {
        horizontal = m_horizontal;
        vertical = m_vertical;
    }
    // Wider than the primary screen, so a query that took the wrong size would be noticed.
    void GetVirtualScreenSize(int& width, int& height) const override
    {
        width = 3840;
        height = 1200;
    }
    void GetPrimaryScreenSize(int& width, int& height) const override
    {
        width = 1920;
        height = 1200;
    }
    int GetMonitorCount() const override { return 2; }
    DWORD GetSystemColor(int index) const override
    {
        // The red byte is the lowest in this format: 0x00332211 is red 0x11, green 0x22 and blue
        // 0x33.
        return index == COLOR_WINDOW ? 0x00332211u : 0x00665544u;
    }

    int m_horizontal = 96;
    int m_vertical = 97;
};

// Installs a fake display for one test and restores the headless answers after it.
class DisplayQueries : public testing::Test
{
protected:
    void SetUp() override { SetDisplayHook(&m_display); }
    // gtest calls this before it destroys the fixture, so the hook is cleared while m_display
    // still exists.
    void TearDown() override { SetDisplayHook(nullptr); }

    FakeDisplay m_display;
};

TEST_F(DisplayQueries, AskTheInstalledHook)
{
    EXPECT_EQ(GetScreenDpi(), 96); // (96 + 97) / 2
    // Changed after the hook was installed: the next query has to ask again and not answer from a
    // remembered value.
    m_display.m_horizontal = 144;
    m_display.m_vertical = 144;
    EXPECT_EQ(GetScreenDpi(), 144);

    int width = 0;
    int height = 0;
    GetDesktopSize(width, height);
    EXPECT_EQ(width, 3840);
    EXPECT_EQ(height, 1200);
    EXPECT_EQ(GetMonitorCount(), 2);
    EXPECT_EQ(GetWindowColor(), CColor(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(GetWindowTextColor(), CColor(0x44, 0x55, 0x66, 255));
}

TEST(DisplayQueriesHeadless, AnswerTheDefaults)
{
    EXPECT_EQ(GetScreenDpi(), 96);
    EXPECT_EQ(ScaleByDpi(16), 16);
    EXPECT_EQ(GetMonitorCount(), 1);
    EXPECT_EQ(GetWindowColor(), CColor(255, 255, 255, 255));
    EXPECT_EQ(GetWindowTextColor(), CColor(0, 0, 0, 255));
}

TEST(DisplayQueriesHeadless, ScaleRoundsHalvesUp)
{
    // Halves go towards positive infinity; std::round would go away from zero and give -5 for
    // -4.5.
    EXPECT_EQ(ScaleByDpiRatio(16, 120 / 96.0), 20);
    EXPECT_EQ(ScaleByDpiRatio(16, 144 / 96.0), 24);
    EXPECT_EQ(ScaleByDpiRatio(16, 96 / 96.0), 16);
    EXPECT_EQ(ScaleByDpiRatio(3, 1.5), 5);   // 4.5 goes up
    EXPECT_EQ(ScaleByDpiRatio(-3, 1.5), -4); // -4.5 goes up too
}

TEST(RandomRanges, FollowTheRuntimeSequence)
{
    CrtSrand(1);
    // Each call takes one number of the sequence, here 41, 18467 and 6334, so the three checks
    // cannot change places.
    EXPECT_DOUBLE_EQ(RandomInRange(0, 1), 41 / 32767.0);
    EXPECT_DOUBLE_EQ(RandomInRange(10, 20), 10 + 18467 / 32767.0 * 10);
    EXPECT_EQ(RandomIntInRange(0, 10), 1); // 6334 / 32767 * 10 = 1.93

    CrtSrand(7);
    for (int i = 0; i < 2000; ++i)
    {
        // The share is the number / 32767 and the result is cut down, so 10 needs the full share;
        // 32766 still gives 9.
        int value = RandomIntInRange(0, 10);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 9);
    }
    // The seed whose first number is 32767: only then does the high bound come out.
    CrtSrand(4028364353u);
    EXPECT_EQ(RandomIntInRange(0, 10), 10);
    // The check before used up the number 32767, so the seed is set again. The share is exactly 1,
    // which allows the exact comparison.
    CrtSrand(4028364353u);
    EXPECT_EQ(RandomInRange(2, 4), 4);
}

} // namespace foundation_tests
