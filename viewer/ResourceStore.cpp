/*
 * Keeps one process-wide list of entries that registration appends to and lookup searches, both
 * under the same mutex. The pointer a lookup hands out stays usable after the lock is released
 * because the bytes are static data.
 */
#include "viewer/ResourceStore.h"

#include <mutex>
#include <vector>

namespace orlend::bmputils
{

namespace
{

struct Stores
{
    std::mutex lock;
    std::vector<ResourceStoreEntry> entries;
};

Stores& GetStores()
{
    // Built on first use, so a store can register during another file's static initialisation.
    static Stores stores;
    return stores;
}

} // namespace

void RegisterResourceStore(const ResourceStoreEntry* entries, size_t count)
{
    Stores& stores = GetStores();
    std::lock_guard guard(stores.lock);
    // Appending keeps registration order, which the forward search relies on to let the earlier
    // store win.
    stores.entries.insert(stores.entries.end(), entries, entries + count);
}

bool FindResourceBytes(const utils::orlend_ustring& type, int id, const uint8_t*& bytes,
                       size_t& size)
{
    Stores& stores = GetStores();
    std::lock_guard guard(stores.lock);
    for (const ResourceStoreEntry& entry : stores.entries)
    {
        if (entry.id == id && utils::orlend_ustring(entry.type).CompareNoCase(type) == 0)
        {
            bytes = entry.bytes;
            size = entry.size;
            return true;
        }
    }
    return false;
}

} // namespace orlend::bmputils
