#pragma once

// What the cleanup of a failed read (ArchiveFailedRead.cpp) keeps between the nested levels
// of one unwinding, on the reading thread.

namespace orlend::mfc
{

class CArchive;

namespace detail
{
// The archive whose unwinding state the thread keeps, null when none. Every object read asks
// whether it is its own archive, so it is a plain thread-local pointer: no initialisation.
extern constinit thread_local const CArchive* t_failedReadArchive;
// Drops the state kept for the thread's archive.
void DropFailedReadState();
} // namespace detail

// Drops what the cleanup kept for the archive: its read went on (an outermost object read
// whole) or an entry changed in place.
inline void ForgetFailedReadState(const CArchive* archive)
{
    if (detail::t_failedReadArchive == archive) [[unlikely]]
    {
        detail::DropFailedReadState();
    }
}

} // namespace orlend::mfc
