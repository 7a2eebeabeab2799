#pragma once

// The property the hive-file fuzz target checks: any bytes either fail to parse or give a
// tree whose text form parses again to the same text form.

#include <cstddef>
#include <cstdint>

namespace registry_tests
{

// False when the property does not hold; never crashes on any input.
bool CheckHiveText(const uint8_t* data, size_t size);

} // namespace registry_tests
