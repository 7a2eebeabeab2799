/*
 * Keeps one process-wide finders pointer, null until set; setting it returns the previous one, so
 * callers can restore it.
 */
#include "shadows/api/ICameraFinders.h"

namespace orlend::shadows
{

namespace
{
ICameraFinders* g_finders = nullptr;
}

ICameraFinders* SetCameraFinders(ICameraFinders* finders)
{
    ICameraFinders* previous = g_finders;
    g_finders = finders;
    return previous;
}

ICameraFinders* GetCameraFinders()
{
    return g_finders;
}

} // namespace orlend::shadows
