#pragma once

// libFuzzer takes its longest input from the seeds unless told otherwise; inputs that nest
// past a reader's depth limits need more room. Called from LLVMFuzzerInitialize, this adds
// "-max_len=<bytes>" to the arguments when the caller gave no -max_len of its own.

#include <cstring>
#include <string>
#include <vector>

namespace tarvio::testing
{

inline void DefaultFuzzMaxLength(int* argc, char*** argv, size_t bytes)
{
    for (int i = 1; i < *argc; ++i)
    {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
        {
            return;
        }
    }
    // The arguments must outlive the fuzzer's run.
    static std::string option;
    static std::vector<char*> arguments;
    option = "-max_len=" + std::to_string(bytes);
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, option.data());
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
}

} // namespace tarvio::testing
