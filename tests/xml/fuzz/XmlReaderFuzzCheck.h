#pragma once

// The check behind the XML reader's fuzz target and its corpus replay: any bytes given to
// the reader as a document are parsed or refused, and walking whatever parsed (every element,
// its text, attributes, typed reads and objects of the registry, typed values included)
// never crashes and leaves the reader where it started.

#include <cstddef>
#include <cstdint>

namespace xml_tests
{

// False when an invariant of the walk broke.
bool CheckXmlReaderInput(const uint8_t* data, size_t size);

} // namespace xml_tests
