#pragma once

// What the cleanup of a failed read (ArchiveFailedRead.cpp) keeps between the nested levels
// of one unwinding, on the reading thread.

namespace orlend::mfc
{

class CArchive;

// Drops what the cleanup kept for the archive: its read went on (an outermost object read
// whole) or an entry changed in place.
void ForgetFailedReadState(const CArchive* archive);

} // namespace orlend::mfc
