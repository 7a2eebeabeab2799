#pragma once

// Fresh memory from the system costs a page fault at the first touch of each page, which on
// virtual machines costs some 30 to 40 times what one call making a long run of pages present
// costs per page. Large tables and buffers that are filled at once or in order have their pages
// made present ahead of the filling.

#include <cstddef>

namespace orlend::mfc
{

// Makes every page that holds part of the bytes present and writable without changing what
// they hold; pages already present cost little. Ignored where the system cannot.
void MakePagesPresent(const void* data, size_t bytes);

} // namespace orlend::mfc
