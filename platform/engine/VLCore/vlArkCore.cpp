/*
 * Starts and stops the engine core and answers lookups of pools and classes. The first
 * vlRefVelmora builds the default pool, then the settings registry and driver database, and
 * publishes them through ArkCore; later calls only raise the count. The last vlReleaseVelmora
 * undoes this in a fixed order, with the class records cleared before the default pool goes. If
 * engine objects are still alive at that point, the teardown is skipped and the next start picks
 * up the same core.
 */
#include "platform/engine/VLCore/vlArkCore.h"

#include "platform/engine/VLCore/detail/vlArkInternal.h"
#include "platform/engine/VLCore/vlArrayMetaFields.h"
#include "platform/engine/VLCore/vlContext.h"
#include "platform/engine/VLCore/vlDriverDatabase.h"
#include "platform/engine/VLCore/vlExternalDirEntry.h"
#include "platform/engine/VLCore/vlFile.h"
#include "platform/engine/VLCore/vlLibrary.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/engine/VLCore/vlSemaphore.h"
#include "platform/engine/VLCore/vlString.h"
#include "platform/engine/VLCore/vlTimer.h"

#include <cstdio>
#include <new>

namespace Vor::Core
{

// Can be non-null while isStarted() is false: a last release that finds live objects leaves it
// set.
vlArkCore* ArkCore = nullptr;

namespace
{

// A plain int with no lock, so starts and releases must not run at the same time on different
// threads.
int startCount = 0;
vlMemoryPool* defaultPool = nullptr;
// True only if makeDefaultPool returned a pool; the release then discounts that pool from the live
// objects and frees it.
bool defaultPoolMadeByCore = false;

} // namespace

vlMemoryPool* vlArkCore::getSystemMemoryPool()
{
    // Built in static storage and never destroyed: blocks may be freed while the process
    // exits, after ordinary statics are gone.
    alignas(vlMallocMemoryPool) static unsigned char storage[sizeof(vlMallocMemoryPool)];
    // Being a function static, the pool is built on the first call, so constructors of other
    // statics can already use it.
    static vlMallocMemoryPool* pool = new (storage) vlMallocMemoryPool();
    return pool;
}

vlMemoryPool* vlArkCore::getDefaultMemoryPool()
{
    return defaultPool != nullptr ? defaultPool : getSystemMemoryPool();
}

uint32_t vlArkCore::getClassCount()
{
    return static_cast<uint32_t>(vlArkRegistry::get().classes.size());
}

vlMetaObject* vlArkCore::getClass(uint32_t index)
{
    const auto& classes = vlArkRegistry::get().classes;
    return index < classes.size() ? classes[index] : nullptr;
}

vlMetaObject* vlArkCore::findClass(const char* name)
{
    // Needed because the lookup turns name into a std::string, which must not be built from null.
    if (name == nullptr)
        return nullptr;
    const auto& byName = vlArkRegistry::get().byName;
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

bool vlArkCore::isStarted()
{
    return startCount > 0;
}

long vlGetLiveObjectCount()
{
    return vlArkLiveObjects.load();
}

namespace
{

vlMemoryPool* makeDefaultPool()
{
    // Registered first so that the lookup by name can find this class and the fallback below has a
    // filled meta object. A pool class with another name must have been registered before the core
    // starts.
    vlMallocMemoryPool::arkRegister();
    const char* name = vlGetDefaultMemoryPoolClassName();
    vlMetaObject* meta = vlArkCore::findClass(name);
    // The type check guards the static_cast at the end: a class found by name but not derived from
    // vlMemoryPool is replaced by the fallback.
    if (meta == nullptr || !meta->isOfType(vlMemoryPool::getClassMeta()))
    {
        std::fprintf(stderr,
                     "vlRefVelmora: no memory-pool class \"%s\"; using vlMallocMemoryPool\n", name);
        meta = vlMallocMemoryPool::getClassMeta();
    }
    // The pool object itself lives in the system pool, since no default pool exists yet.
    return static_cast<vlMemoryPool*>(meta->createInstance(vlArkCore::getSystemMemoryPool()));
}

} // namespace

int vlRefVelmora(int version)
{
    // The test reads the old count: the first call sees 0 and goes on with the count at 1, a
    // second sees 1 and returns 2. The version passed by later calls is ignored.
    if (startCount++ > 0)
        return startCount;
    if (ArkCore != nullptr)
    {
        // An earlier shutdown kept the core for objects that were still alive.
        return startCount;
    }
    auto* core = new vlArkCore();
    core->_version = version;
    vlMemoryPool* pool = makeDefaultPool();
    defaultPoolMadeByCore = pool != nullptr;
    defaultPool = pool;
    core->_registry = new (vlArkCore::getSystemMemoryPool()) vlRegistry();
    core->_driverDatabase = new (vlArkCore::getSystemMemoryPool()) vlDriverDatabase();
    // Set last, so whoever sees a non-null ArkCore also finds its registry and driver database in
    // place.
    ArkCore = core;
    return startCount;
}

void vlReleaseVelmora()
{
    // Keeps the count from going below zero, which would make the next start look like a repeated
    // or uncounted one.
    if (startCount == 0)
        return;
    if (--startCount > 0)
        return;
    vlArkCore* core = ArkCore;
    const long pools = defaultPoolMadeByCore ? 1 : 0;
    // The default pool came from createInstance and is in the counter itself. With a counter of 3
    // and a pool made by the core, 2 objects are alive and the teardown is skipped; with a counter
    // of 1, it goes ahead.
    const long alive = vlArkLiveObjects.load() - pools;
    if (alive > 0)
    {
        // Those objects still need their classes and their pool: keep everything.
        std::fprintf(stderr,
                     "vlReleaseVelmora: %ld engine objects are still alive; their classes stay "
                     "registered\n",
                     alive);
        // The start count is already 0 here while ArkCore and defaultPool stay set, which is the
        // state vlRefVelmora recognises on the next start.
        return;
    }
    ArkCore = nullptr;
    if (core != nullptr)
    {
        vlObject::release(core->_registry);
        vlObject::release(core->_driverDatabase);
        delete core;
    }
    // Records made by callers (meta fields, for instance) may live in the default pool: the
    // pool goes last, as a plain object.
    vlMemoryPool* pool = defaultPool;
    // Must come before shutdown(), which releases the meta object that the pool would otherwise
    // still point at when it is destroyed.
    if (defaultPoolMadeByCore)
        vlArkRegistry::detachMeta(pool);
    vlArkRegistry::get().shutdown();
    // Cleared only after shutdown(), so code run by the class destructors still gets the same
    // default pool.
    defaultPool = nullptr;
    if (defaultPoolMadeByCore)
        vlObject::release(pool);
    defaultPoolMadeByCore = false;
}

// The order here decides the class indexes but not correctness, because registration brings in a
// missing base class first and skips classes already registered.
void vlArkRegisterForVLBFiles()
{
    vlObject::arkRegister();
    vlNamedObject::arkRegister();
    vlDataList::arkRegister();
    vlObjectList::arkRegister();
    vlNonRefCountedObjectList::arkRegister();
    vlIntList::arkRegister();
    vlUnsignedIntList::arkRegister();
    vlUnsignedShortList::arkRegister();
    vlUnsignedCharList::arkRegister();
    vlFloatList::arkRegister();
    vlStringObj::arkRegister();
    vlStringRefList::arkRegister();
    vlLibrary::arkRegister();
    vlExternalDirEntry::arkRegister();
    vlContext::arkRegister();
    vlContextExt::arkRegister();
    vlContextList::arkRegister();
    vlMallocMemoryPool::arkRegister();
    vlFile::arkRegister();
    vlTimer::arkRegister();
    vlSemaphore::arkRegister();
    vlBoolMetaField::arkRegister();
    vlCharMetaField::arkRegister();
    vlUnsignedCharMetaField::arkRegister();
    vlShortMetaField::arkRegister();
    vlUnsignedShortMetaField::arkRegister();
    vlIntMetaField::arkRegister();
    vlUnsignedIntMetaField::arkRegister();
    vlLongMetaField::arkRegister();
    vlFloatMetaField::arkRegister();
    vlDoubleMetaField::arkRegister();
    vlEnumMetaField::arkRegister();
    vlStringMetaField::arkRegister();
    vlRawRefMetaField::arkRegister();
    vlStructMetaField::arkRegister();
    vlCompoundMetaField::arkRegister();
    vlObjectRefMetaField::arkRegister();
    vlMemoryRefMetaField::arkRegister();
    vlBoolArrayMetaField::arkRegister();
    vlIntArrayMetaField::arkRegister();
    vlUnsignedIntArrayMetaField::arkRegister();
    vlUnsignedCharArrayMetaField::arkRegister();
    vlFloatArrayMetaField::arkRegister();
    vlEnumArrayMetaField::arkRegister();
    vlRawRefArrayMetaField::arkRegister();
    vlObjectRefArrayMetaField::arkRegister();
}

} // namespace Vor::Core
