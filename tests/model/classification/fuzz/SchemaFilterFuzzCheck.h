#pragma once

// The check behind the schema filter reader's fuzz target and its corpus replay: any bytes
// read as a filter file either give a filter or fail with both lists empty; a filter's names
// are trimmed, hold no brace and no comment, and every query answers without crashing.

#include <cstddef>
#include <cstdint>

namespace classificationtest
{

// False when an invariant broke.
bool CheckSchemaFilterInput(const uint8_t* data, size_t size);

} // namespace classificationtest
