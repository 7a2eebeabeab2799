#pragma once

// The check behind the zip reader's fuzz target and its corpus replay: any bytes opened as a
// zip are extracted or refused, whole and entry by entry (to a folder and to a stream), and
// the extraction never writes anything outside its destination folder.

#include <cstddef>
#include <cstdint>

namespace xml_tests
{

// False when an invariant broke: something appeared beside the destination, or the
// destination could not be cleared afterwards.
bool CheckZipReaderInput(const uint8_t* data, size_t size);

} // namespace xml_tests
