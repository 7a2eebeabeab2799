#pragma once

// The program's resources: byte blocks keyed by (type, id), embedded in the program when it
// is built (cmake/ResourceStore.cmake generates a store from a list of files and registers
// it at start-up). Types compare ignoring case, as resource types do.

#include "foundation/orlend_ustring.h"

#include <cstddef>
#include <cstdint>

namespace orlend::bmputils
{

struct ResourceStoreEntry
{
    const char* type; // ASCII
    int id;
    const uint8_t* bytes;
    size_t size;
};

// Adds a store's entries (static data, not copied); an earlier store wins for a repeated key.
void RegisterResourceStore(const ResourceStoreEntry* entries, size_t count);

// The bytes of the entry (type, id); false when no store holds it.
[[nodiscard]] bool FindResourceBytes(const utils::orlend_ustring& type, int id,
                                     const uint8_t*& bytes, size_t& size);

} // namespace orlend::bmputils
