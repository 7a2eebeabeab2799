/*
 * Checks the Win32 system queries against fixed answers: the runtime's random sequence, the
 * version records, the WOW64 question and the display's metrics and colours. The tests call the
 * functions directly, without a fixture. The random generator keeps its state per thread, so its
 * tests seed it or start a new thread before comparing numbers.
 */
#include "platform/win32/CrtRandom.h"
#include "platform/win32/DisplayHook.h"
#include "platform/win32/LastError.h"
#include "platform/win32/VersionInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(CrtRandom, ReproducesTheWindowsSequence)
{
    // The well-known first numbers of the Windows runtime from its default seed 1.
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
    {
        EXPECT_EQ(CrtRand(), value);
    }
    // Seed 0 cancels the multiplier in the first step, which leaves the added constant alone.
    CrtSrand(0);
    EXPECT_EQ(CrtRand(), 38); // 2531011 >> 16
}

TEST(CrtRandom, EachThreadStartsFromSeedOne)
{
    // Moves this thread's generator off its default, so a 41 from the new thread cannot come from
    // shared state.
    CrtSrand(12345);
    CrtRand();
    int first = -1;
    std::thread([&first] { first = CrtRand(); }).join();
    EXPECT_EQ(first, 41);
}

TEST(VersionInfo, AnswersWindows10ForBothRecords)
{
    OSVERSIONINFOEXW extended{};
    // The size tells the call which of the two records it was given, so it is set first.
    extended.dwOSVersionInfoSize = sizeof(extended);
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended)));
    EXPECT_EQ(extended.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(extended.dwMajorVersion, 10u);
    EXPECT_EQ(extended.dwMinorVersion, 0u);
    EXPECT_GT(extended.dwBuildNumber, 10000u);
    EXPECT_EQ(extended.szCSDVersion[0], u'\0');
    EXPECT_EQ(extended.wProductType, VER_NT_WORKSTATION);

    OSVERSIONINFOW plain{};
    plain.dwOSVersionInfoSize = sizeof(plain);
    ASSERT_TRUE(GetVersionExW(&plain));
    EXPECT_EQ(plain.dwMajorVersion, 10u);

    plain.dwOSVersionInfoSize = 3;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&plain));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetVersionExW(nullptr));
}

TEST(VersionInfo, NeverWow64)
{
    // Starts as TRUE so that the FALSE below must have been written by the call.
    BOOL wow64 = TRUE;
    EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_FALSE(wow64);
    EXPECT_FALSE(IsWow64Process(GetCurrentProcess(), nullptr));
}

TEST(DisplayHook, HeadlessAnswers)
{
    const IDisplayHook& display = GetDisplayHook();
    int x = 0;
    int y = 0;
    display.GetLogicalPixelsPerInch(x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    EXPECT_EQ(display.GetMonitorCount(), 1);
    EXPECT_EQ(display.GetSystemColor(COLOR_WINDOW), 0x00FFFFFFu);
    EXPECT_EQ(display.GetSystemColor(COLOR_WINDOWTEXT), 0u);
    EXPECT_EQ(display.GetSystemColor(COLOR_BTNFACE), 0x00C0C0C0u);
    // The Windows colour indexes run from 0 to 30; one step outside at either end gives 0.
    EXPECT_EQ(display.GetSystemColor(-1), 0u);
    EXPECT_EQ(display.GetSystemColor(31), 0u);
}

} // namespace
