#pragma once

// model_to_png at 800 x 600 beside f3d --output at the same size on the same mesh (the
// 708 x 708 grid as a model file and as a PLY), run in turns as fresh child processes on
// the cores this process may use, so both meet the same load and the same two cores when the
// benchmark runs under taskset: the medians of the wall times and of the peak memory, and
// their ratio.

#include <string>

namespace benchexport
{

// Runs each twice the given number of times; false when a run failed.
bool PrintModelToPngBesideF3d(const std::string& model, const std::string& ply,
                              const std::string& folder, int runs);

} // namespace benchexport
