#pragma once

// vlOutput: the engine's standard output (printf-style, buffered until flushed).

#include "platform/engine/VLCore/VLCoreExport.h"

namespace Vor::Core
{

class VL_CORE_API vlOutput
{
public:
    static void toStandardOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void flushStandardOut();
};

} // namespace Vor::Core
