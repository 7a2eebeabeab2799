#pragma once

// The check of the web text fuzz target: the bytes read as a data file, and each of its lines
// given to a cookie jar as a Set-Cookie header; false when a rule of either is broken.

#include <cstddef>
#include <cstdint>

namespace webdata_tests
{

bool CheckWebTextInput(const uint8_t* data, size_t size);

} // namespace webdata_tests
