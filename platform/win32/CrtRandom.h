#pragma once

// The pseudo-random generator of the Windows C runtime: `rand` gives 0..32767 from the
// linear congruential sequence seed = seed * 214013 + 2531011 (bits 16 to 30 of the new
// seed), `srand` restarts it. Callers that scale by 32767 depend on this exact sequence,
// so it is reproduced here rather than taken from the C library, whose `rand` differs.
//
// As in the Windows runtime, every thread has its own sequence, starting from seed 1.

#include "platform/win32/Win32Export.h"

#define CRT_RAND_MAX 0x7fff

extern "C"
{
    TARVIO_WIN32_API int CrtRand();
    TARVIO_WIN32_API void CrtSrand(unsigned int seed);
}
