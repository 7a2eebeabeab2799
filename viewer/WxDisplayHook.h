#pragma once

// Gives the display hook of the platform layer wx's answers (the screens of wxDisplay, the
// screen's pixel density, the system colours of wxSystemSettings) in place of the headless
// defaults. Called at start-up once the wx application runs, and by the GUI tests.
void InstallWxDisplayHook();
