/*
 * Steps a per-thread 32-bit seed, wrapping modulo 2^32; from seed 1 the first result is 41.
 */
#include "platform/win32/CrtRandom.h"

#include <cstdint>

namespace
{

thread_local uint32_t t_seed = 1;

} // namespace

extern "C"
{

    int CrtRand()
    {
        t_seed = t_seed * 214013u + 2531011u;
        return static_cast<int>((t_seed >> 16) & 0x7fffu);
    }

    void CrtSrand(unsigned int seed)
    {
        t_seed = seed;
    }
}
