#pragma once

// UTF-16 text of the Windows calls to and from the UTF-8 that the POSIX calls beneath them
// take. Every layer function that receives or returns wide text goes through these.
//
// Lone surrogates are written as their three-byte sequences and read back as the same
// unit, so any UTF-16 text survives the round trip. UTF-8 that is not well-formed (file
// names made by other programs) is read with the replacement policy of the decoder
// (platform/win32/Utf8Decoder.h): each maximal ill-formed part becomes U+FFFD.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <string>

namespace tarvio::win32
{

// A null pointer gives the empty text.
TARVIO_WIN32_API std::string WideToUtf8(const WCHAR* text);
TARVIO_WIN32_API std::string WideToUtf8(const WCHAR* text, size_t count);
TARVIO_WIN32_API std::u16string Utf8ToWide(const std::string& text);

// Copies text and its terminator into a caller's buffer of capacity units. Returns the
// length without the terminator, or, when it does not fit, the capacity needed with the
// terminator (the buffer is then left alone), as the Windows string queries do.
TARVIO_WIN32_API DWORD CopyToWideBuffer(const std::u16string& text, WCHAR* buffer, DWORD capacity);

} // namespace tarvio::win32
