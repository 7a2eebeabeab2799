#pragma once

// One read of a whole model file from untrusted bytes into a new model, which is destroyed
// afterwards. Used by the libFuzzer target and by the test that replays the seeds and the
// kept corpus with every cut.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace modeltest
{

// Reads the input; returns 0. A failure other than a kernel exception escapes (and fails);
// so does a read that leaves the frame's process-wide state changed.
int RunModelFuzzInput(const uint8_t* data, size_t size);

// The seeds: a model with one of everything written in each save version, named by it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ModelFuzzSeeds();

} // namespace modeltest
