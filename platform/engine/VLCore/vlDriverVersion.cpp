/*
 * Formats the four version parts as dotted decimal text.
 */
#include "platform/engine/VLCore/vlDriverVersion.h"

#include <cstdio>

namespace Vor::Core
{

size_t vlDriverVersion::formatString(char* text, size_t size) const
{
    if (text == nullptr || size == 0)
        return 0;
    const int written = std::snprintf(text, size, "%u.%u.%u.%u", unsigned(parts[0]),
                                      unsigned(parts[1]), unsigned(parts[2]), unsigned(parts[3]));
    if (written < 0)
    {
        text[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

} // namespace Vor::Core
