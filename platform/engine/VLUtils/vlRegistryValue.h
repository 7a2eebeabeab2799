#pragma once

// Settings lookup with defaults: the value stored in a section of the engine registry, or
// the default when there is none (or no registry). The flag asks the registry to store the
// default when the setting is missing.

#include "platform/engine/VLCore/vlCoreTypes.h"
#include "platform/engine/VLUtils/VLUtilsExport.h"

namespace Vor::Utils
{

VL_UTILS_API bool vlGetRegistryValue(Core::vlRegistry* registry, int section, const char* name,
                                     bool& value, bool defaultValue, bool flag = false);
VL_UTILS_API int vlGetRegistryValue(Core::vlRegistry* registry, int section, const char* name,
                                    int& value, int defaultValue, bool flag = false);

// The same on the started core's registry (the default when the core is not started).
VL_UTILS_API bool vlGetRegistryValue(int section, const char* name, bool& value, bool defaultValue,
                                     bool flag = false);
VL_UTILS_API int vlGetRegistryValue(int section, const char* name, int& value, int defaultValue,
                                    bool flag = false);

} // namespace Vor::Utils
