// The cleanup of a failed object read. A read that fails deep inside nested objects unwinds
// through every level, and each level frees what it made. What the levels share (the objects
// the archive deletes itself, and the objects it holds) is built once for the whole unwinding,
// kept for the reading thread and brought up to date as entries are cleared, so that the
// cleanup of the whole read costs time in proportion to the load table, not to the table
// times the depth. It is dropped when the unwinding ends, when an outermost object is read
// whole, and when anything was read or replaced since the level before.

#include "kernel/CArchive.h"
#include "kernel/CObject.h"
#include "kernel/FailedReadObjects.h"
#include "kernel/detail/FailedReadCleanup.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orlend::mfc
{

namespace
{
class FailedReadState
{
public:
    FailedReadState(const LoadTable& entries, const std::vector<CObject*>& deleteSet)
        : m_entries(entries), m_deleteSet(deleteSet), m_tableSize(entries.GetSize()),
          m_deleteSize(deleteSet.size()), m_registered(deleteSet.begin(), deleteSet.end())
    {
    }

    // True while the table and the deletion set are as the state saw them last: nothing was
    // read between two levels of the same unwinding.
    bool Matches() const
    {
        return m_tableSize == m_entries.GetSize() && m_deleteSize == m_deleteSet.size();
    }
    bool IsRegistered(const CObject* object) const { return m_registered.count(object) != 0; }
    // Held by the archive: an entry of the table or one of its deletion set.
    bool IsHeld(const void* object)
    {
        if (!m_heldKnown)
        {
            m_held.reserve(m_tableSize + m_deleteSize);
            for (uint32_t i = 0; i < m_tableSize; ++i)
            {
                Hold(m_entries.GetEntry(i));
            }
            for (const CObject* registered : m_deleteSet)
            {
                Hold(registered);
            }
            m_heldKnown = true;
        }
        return m_held.count(object) != 0;
    }
    // The table's entry of the object is being cleared.
    void Release(const void* object)
    {
        if (!m_heldKnown || object == nullptr)
        {
            return;
        }
        const auto found = m_held.find(object);
        if (found != m_held.end() && --found->second == 0)
        {
            m_held.erase(found);
        }
    }

private:
    void Hold(const void* object)
    {
        if (object != nullptr)
        {
            ++m_held[object];
        }
    }

    const LoadTable& m_entries;
    const std::vector<CObject*>& m_deleteSet;
    uint32_t m_tableSize;
    size_t m_deleteSize;
    std::unordered_set<const CObject*> m_registered;
    // How many times each held object is held (an object may be mapped more than once).
    std::unordered_map<const void*, uint32_t> m_held;
    bool m_heldKnown = false;
};

// The state of the unwinding in progress on this thread, and its archive.
struct FailedReadCache
{
    std::unique_ptr<FailedReadState> state;
};
thread_local FailedReadCache t_failedRead;

// The objects of a failed read that are still alive; their destructors take them out. Owners
// that free their parts ask it first: a part the archive held before the read (a back
// reference adopted by the failed object) or one of its deletion set is not theirs to free.
class AliveObjects : public CObjectDestroyWatch
{
public:
    explicit AliveObjects(FailedReadState& state) : m_state(state) {}

    void ObjectDestroyed(const CObject* object) override { m_alive.erase(object); }

    bool MayDelete(const CObject* object) override
    {
        return m_alive.count(object) != 0 || !m_state.IsHeld(object);
    }

    std::unordered_set<const CObject*> m_alive;

private:
    FailedReadState& m_state;
};
} // namespace

namespace
{
// The objects of the failed read being freed on this thread.
thread_local const std::unordered_set<const CObject*>* t_failedReadObjects = nullptr;
} // namespace

bool IsMadeByFailedRead(const CObject* object)
{
    return t_failedReadObjects != nullptr && t_failedReadObjects->count(object) != 0;
}

void CArchive::FreeFailedRead(uint32_t index)
{
    // Every entry from index on was made during the failed read. Nobody else holds the failed
    // object: it goes first, and with it whatever it owns. What is still alive after it was
    // held only by references: those go lowest index first, as an owner is entered before the
    // objects it reads. Objects of the deletion set stay the archive's.
    const uint32_t end = m_loadTable.GetSize();
    const bool skipCleared = m_nClearedFrom >= index && m_nClearedTo <= end;
    FailedReadCache& cache = t_failedRead;
    if (detail::t_failedReadArchive != this || cache.state == nullptr || !cache.state->Matches())
    {
        cache.state = std::make_unique<FailedReadState>(m_loadTable, m_deleteSet);
        detail::t_failedReadArchive = this;
    }
    FailedReadState& state = *cache.state;
    std::vector<uint32_t> made;
    AliveObjects watch(state);
    for (uint32_t i = index; i < end; ++i)
    {
        if (skipCleared && i == m_nClearedFrom && m_nClearedTo > m_nClearedFrom)
        {
            i = m_nClearedTo - 1;
            continue;
        }
        auto* object = static_cast<CObject*>(m_loadTable.GetEntry(i));
        if (m_loadTable.GetKind(i) == readObject && object != nullptr &&
            !state.IsRegistered(object))
        {
            made.push_back(i);
            watch.m_alive.insert(object);
        }
        else if (m_loadTable.GetKind(i) == copiedObject)
        {
            // The copy's holder is read inside the failed read, so it goes with it: a later
            // reference reads null, as for the objects freed.
            state.Release(object);
            m_loadTable.SetEntry(i, nullptr);
        }
    }
    const std::unordered_set<const CObject*> madeObjects = watch.m_alive;
    const auto* previousObjects = std::exchange(t_failedReadObjects, &madeObjects);
    CObjectDestroyWatch* previous = SetObjectDestroyWatch(&watch);
    for (uint32_t i : made)
    {
        auto* object = static_cast<CObject*>(m_loadTable.GetEntry(i));
        if (watch.m_alive.count(object) != 0)
        {
            DeletePartlyRead(object);
        }
    }
    SetObjectDestroyWatch(previous);
    t_failedReadObjects = previousObjects;
    for (uint32_t i : made)
    {
        state.Release(m_loadTable.GetEntry(i));
        m_loadTable.SetEntry(i, nullptr);
    }
    m_nClearedFrom = index;
    m_nClearedTo = end;
    if (m_nDepth == 0)
    {
        // The outermost level: the unwinding is over.
        ForgetFailedReadState(this);
    }
}

namespace detail
{
constinit thread_local const CArchive* t_failedReadArchive = nullptr;

void DropFailedReadState()
{
    t_failedReadArchive = nullptr;
    t_failedRead.state.reset();
}
} // namespace detail

} // namespace orlend::mfc
