#pragma once

// The table of a loading archive: for each index of the class and object index space the entry
// (an object or a class record, null for index 0 and for entries cleared after a failed read)
// and its kind. Entries are aligned, so the kind takes the low bits of the entry's word: one
// word per entry. The words are held in segments of a fixed size from a block pool, so that
// the table never moves while it grows, a large read's segments come from memory the pool made
// present ahead, and the next read reuses the segments of the one before.

#include <cstdint>
#include <vector>

namespace orlend::mfc
{

class LoadTable
{
public:
    // Kinds are below this; entries are aligned to it at least.
    static constexpr uintptr_t kKindLimit = 8;
    // Entries per segment (128 KiB of words).
    static constexpr uint32_t kSegmentEntries = uint32_t{1} << 14;

    LoadTable() = default;
    LoadTable(const LoadTable&) = delete;
    LoadTable& operator=(const LoadTable&) = delete;
    ~LoadTable() { Clear(); }

    uint32_t GetSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    // The index is below GetSize.
    void* GetEntry(uint32_t index) const
    {
        return reinterpret_cast<void*>(Word(index) & ~(kKindLimit - 1));
    }
    uint8_t GetKind(uint32_t index) const
    {
        return static_cast<uint8_t>(Word(index) & (kKindLimit - 1));
    }
    // Replaces the entry, keeping its kind.
    void SetEntry(uint32_t index, void* entry)
    {
        uintptr_t& word = m_segments[index >> kSegmentShift][index & kSegmentMask];
        word = reinterpret_cast<uintptr_t>(entry) | (word & (kKindLimit - 1));
    }
    // Replaces the entry and its kind.
    void SetEntry(uint32_t index, void* entry, uint8_t kind)
    {
        m_segments[index >> kSegmentShift][index & kSegmentMask] =
            reinterpret_cast<uintptr_t>(entry) | kind;
    }
    // The entry is aligned to kKindLimit and the kind below it.
    void Append(void* entry, uint8_t kind)
    {
        if ((m_size & kSegmentMask) == 0)
        {
            AddSegment();
        }
        m_segments[m_size >> kSegmentShift][m_size & kSegmentMask] =
            reinterpret_cast<uintptr_t>(entry) | kind;
        ++m_size;
    }
    // Gives every segment back.
    void Clear();

private:
    static constexpr uint32_t kSegmentShift = 14;
    static constexpr uint32_t kSegmentMask = kSegmentEntries - 1;
    static_assert(kSegmentEntries == uint32_t{1} << kSegmentShift);

    uintptr_t Word(uint32_t index) const
    {
        return m_segments[index >> kSegmentShift][index & kSegmentMask];
    }
    void AddSegment();

    std::vector<uintptr_t*> m_segments;
    uint32_t m_size = 0;
};

} // namespace orlend::mfc
