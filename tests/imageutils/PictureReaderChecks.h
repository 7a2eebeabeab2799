#pragma once

// Checks shared by the tests of the program's own picture readers: fixtures by name, the
// pixels the image library's decoder makes of a sound file, cuts and patches of a file.

#include "tests/imageutils/ImageFixtures.h"

#include <cstddef>
#include <string>
#include <vector>

struct FIBITMAP;

namespace orlend::imageutils::testing
{

// A file of tests/fixtures/gfx/imagefiles/.
Bytes ImageFixture(const std::string& name);

// The bytes decode through the image code to a bitmap of the sides, bits per pixel and pixels
// that the image library's own decoder (called directly, then made a 24- or 32-bit bitmap as
// the image code does) gives the same file; flags are the library's load flags.
void ExpectSameAsLibrary(const Bytes& file, int type, int flags = 0);

// Every cut of the file is decoded or refused, with the answer and the image agreeing.
void ExpectEveryCutRefusedOrDecoded(const Bytes& file);

// Bytes written over a sound file at an offset.
struct Patch
{
    const char* name;
    size_t offset;
    Bytes bytes;
};

// Each patched file is refused by the reader's decode and by the image code.
void ExpectPatchesRefused(const Bytes& good, const std::vector<Patch>& patches,
                          FIBITMAP* (*decode)(const uint8_t*, size_t));

} // namespace orlend::imageutils::testing
