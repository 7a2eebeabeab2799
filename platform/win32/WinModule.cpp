/*
 * Finds the running program's own file by reading the /proc/self/exe link and hands the path back
 * as UTF-16.
 */
#include "platform/win32/WinModule.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

extern "C"
{

    DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
    {
        if (module != nullptr)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        std::vector<char> link(4096);
        ssize_t length = readlink("/proc/self/exe", link.data(), link.size());
        // readlink neither ends the text with a zero nor reports a cut, so a result that fills the
        // whole buffer counts as a failure.
        if (length <= 0 || static_cast<size_t>(length) >= link.size())
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return 0;
        }
        const std::u16string path =
            tarvio::win32::Utf8ToWide(std::string(link.data(), static_cast<size_t>(length)));
        if (buffer == nullptr || size == 0)
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        if (path.size() < size)
        {
            std::copy(path.begin(), path.end(), buffer);
            buffer[path.size()] = 0;
            // A 10-unit path gives 10 both with size 11 (whole) and with size 10 (cut to 9 units),
            // so only the last error tells the two apart.
            SetLastError(ERROR_SUCCESS);
            return static_cast<DWORD>(path.size());
        }
        std::copy_n(path.begin(), size - 1, buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
}
