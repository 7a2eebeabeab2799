#pragma once

// vlWin32Registry: reads string values of the system registry (the display-driver
// identification asks it for the driver's key). The reading is delegated to a reader that
// the platform layer installs; without one every value is missing.

#include "platform/engine/VLCore/VLCoreExport.h"

#include <string>

namespace Vor::Core
{

class VL_CORE_API vlWin32Registry
{
public:
    // Root keys, numbered like the Windows predefined keys.
    enum RootKey : unsigned
    {
        kClassesRoot = 0x80000000u,
        kCurrentUser = 0x80000001u,
        kLocalMachine = 0x80000002u,
    };

    using Reader = bool (*)(unsigned rootKey, const char* keyPath, const char* valueName,
                            std::string& value);

    static void setReader(Reader reader);

    // The string value of a key under a root key; false when it (or the reader) is missing.
    static bool getStringValue(unsigned rootKey, const char* keyPath, const char* valueName,
                               std::string& value);
};

} // namespace Vor::Core
