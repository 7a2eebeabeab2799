/*
 * Writes printf-style text to the C stdout stream, where it may stay buffered until
 * flushStandardOut; a null format prints nothing.
 */
#include "platform/engine/VLCore/vlOutput.h"

#include <cstdarg>
#include <cstdio>

namespace Vor::Core
{

void vlOutput::toStandardOut(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
}

void vlOutput::flushStandardOut()
{
    std::fflush(stdout);
}

} // namespace Vor::Core
