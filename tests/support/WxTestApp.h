#pragma once

// The wx application of a GUI test executable: linking the wxtestapp object library starts
// wx once before the first test (with the display hook given wx's answers) and ends it after
// the last. Tests that need it check WxTestAppRunning() with TARVIO_REQUIRE_DISPLAY, so they
// skip by hand without a display and fail under the test script.

namespace tarvio::test
{

// Whether wx started on a usable display.
bool WxTestAppRunning();

} // namespace tarvio::test
