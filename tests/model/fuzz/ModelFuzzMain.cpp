// The libFuzzer entry of the model file reader (built with -DFUZZ=ON and clang).
// "-write_seeds=<folder>" writes the seed files there and ends.

#include "tests/model/fuzz/ModelFuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char kWriteSeeds[] = "-write_seeds=";
    for (int i = 1; i < *argc; ++i)
    {
        if (std::strncmp((*argv)[i], kWriteSeeds, sizeof(kWriteSeeds) - 1) != 0)
        {
            continue;
        }
        const std::string folder = (*argv)[i] + sizeof(kWriteSeeds) - 1;
        for (const auto& [name, bytes] : modeltest::ModelFuzzSeeds())
        {
            FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
            if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            {
                std::perror(name.c_str());
                std::exit(1);
            }
            std::fclose(file);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return modeltest::RunModelFuzzInput(data, size);
}
