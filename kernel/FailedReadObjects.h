#pragma once

// While a failed read frees what it made (the archive's cleanup after an exception inside
// ReadObject), owners that free their parts may ask whether a part is one of those objects:
// the archive frees it itself, so a use the owner counted of it needs no giving back, while
// a part read before the failed read, or made outside it, outlives it.

namespace orlend::mfc
{

class CObject;

// Whether the object is one the failed read being freed on the calling thread made (freed
// already or not); false outside that cleanup.
bool IsMadeByFailedRead(const CObject* object);

} // namespace orlend::mfc
