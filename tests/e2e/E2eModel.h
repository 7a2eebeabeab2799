#pragma once

// The end-to-end test's model file, written by the model kernel's own store side: boxes on
// the ground, a textured upright face, an instance of a box definition, an active section
// plane through the tall box, and two scenes with different cameras, the second with
// shadows. Scene changes are immediate (no transition time).

#include <string>

namespace e2etest
{

// Writes the model file; false when it cannot be saved.
bool WriteTourModel(const std::string& path);

} // namespace e2etest
