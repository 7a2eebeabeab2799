#pragma once

// One read of a whole model file from untrusted bytes into a new model, which is destroyed
// afterwards. Used by the libFuzzer target and by the test that replays the seeds and the
// kept corpus with every cut.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace modeltest
{

// Reads the input; returns 0. A failure other than a kernel exception escapes (and fails);
// so does a read that leaves the frame's process-wide state changed.
int RunModelFuzzInput(const uint8_t* data, size_t size);

// Runs a replay of many inputs (calls of RunModelFuzzInput) on one thread with a large stack,
// where each read then stays on its calling thread, while a model with one of everything stays
// open, as a model does in the program. Without it, each read of a replay made on a thread of
// ordinary size starts a thread with a fresh large stack, and each read that closes gives the
// chunks of the entity pools back to the system for the next read to take again in fresh
// pages: both cost many times what a small read costs. Failures of the replay's checks are
// reported from that thread, so the replay sets its traces inside the call.
void ReplayOnLargeStack(const std::function<void()>& replay);

// The seeds: a model with one of everything written in each save version, named by it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ModelFuzzSeeds();

} // namespace modeltest
