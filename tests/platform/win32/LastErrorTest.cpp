/*
 * Checks that an error code set in one thread neither shows up in another nor is overwritten by
 * it, and that the Windows types and macros have their expected widths and results.
 */
#include "platform/win32/LastError.h"

#include <gtest/gtest.h>

#include <thread>

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    DWORD seenByOtherThread = 12345;
    std::thread other(
        [&]
        {
            seenByOtherThread = GetLastError();
            SetLastError(ERROR_ACCESS_DENIED);
        });
    // Joining first makes the captured variable ready to read.
    other.join();
    EXPECT_EQ(seenByOtherThread, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(WinTypes, HaveTheWindowsWidths)
{
    static_assert(sizeof(WCHAR) == 2);
    static_assert(sizeof(DWORD) == 4);
    static_assert(sizeof(LONG) == 4);
    static_assert(sizeof(BOOL) == 4);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
}
