#pragma once

// A switch for tests of callers' failure paths: while on, CreateCompatibleBitmap fails as
// it does when the system runs out of bitmap memory.

#include "platform/win32/Win32Export.h"

namespace gdi
{

TARVIO_WIN32_API void SetBitmapCreationFailsForTesting(bool fails);

} // namespace gdi
