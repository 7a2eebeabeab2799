#pragma once

// A small shared library of the tests that reaches the foundation's process-wide objects
// from its own code, the way the rendering and extension libraries do. The test executable
// checks that the library and the executable see one and the same object.

#include <string>
#include <vector>

#define TARVIO_PROBE_API __attribute__((visibility("default")))

namespace orlend::render
{
class IDrawingHelper;
}

namespace probe
{

// The addresses of the objects as the library sees them.
TARVIO_PROBE_API const void* NotificationCenterInLibrary();
TARVIO_PROBE_API const void* PreferencesInLibrary();
TARVIO_PROBE_API const void* LanguageStringTableInLibrary();

// Posts a notification through the centre the library sees.
TARVIO_PROBE_API void PostFromLibrary(const char* name);

// Registers an observer of the library for a name; every delivery to it is logged.
TARVIO_PROBE_API void ObserveInLibrary(const char* name);
TARVIO_PROBE_API void StopObservingInLibrary();
TARVIO_PROBE_API std::vector<std::string> DeliveriesInLibrary();

// What the texture-size service installed by the executable answers inside the library.
TARVIO_PROBE_API int MaxTextureSizeInLibrary();

// The write-through setting of the preference store as the library sees it.
TARVIO_PROBE_API bool PreferencesWriteThroughInLibrary();

// The current drawing helper as the library sees and sets it.
TARVIO_PROBE_API orlend::render::IDrawingHelper* CurrentDrawingHelperInLibrary();
TARVIO_PROBE_API void SetCurrentDrawingHelperInLibrary(orlend::render::IDrawingHelper* helper);

} // namespace probe
