#pragma once

// The image-file fixtures of the rendering-library tests (also the kept corpus of the file
// reader's fuzz target).

#include <cstdlib>
#include <string>
#include <vector>

namespace gfx_tests
{

inline std::string imageFixture(const std::string& name)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/fixtures/gfx/imagefiles/" + name;
}

} // namespace gfx_tests
