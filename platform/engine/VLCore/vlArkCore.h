#pragma once

// vlArkCore: the engine core itself: its memory pools, settings registry, driver database and
// class registry, and the engine start and stop.
//
// The program starts the core once (vlSetDefaultMemoryPoolClassName, then vlRefVelmora) and
// releases it at exit (vlReleaseVelmora); starts and releases are counted. While the core is
// started, ArkCore points at it. The last release calls the class destructors and forgets
// every class (their _Meta and field keys become null again), unless engine objects are
// still alive: then it says so on standard error and keeps the classes, so those objects
// stay usable.

#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Core
{

class VL_CORE_API vlArkCore
{
public:
    // The pool of the core's own records (meta objects); it exists before the start.
    static vlMemoryPool* getSystemMemoryPool();
    // The pool of objects created without one: the pool the start made, before the start the
    // system pool.
    static vlMemoryPool* getDefaultMemoryPool();
    // Where the dispatch-table pointer lies in an object.
    static uint32_t getVTablePointerOffset() { return 0; }

    // Registered classes, in the order their registration began.
    static uint32_t getClassCount();
    static vlMetaObject* getClass(uint32_t index);
    static vlMetaObject* findClass(const char* name);

    static bool isStarted();

    vlRegistry* getRegistry() const { return _registry; }
    vlDriverDatabase* getDriverDatabase() const { return _driverDatabase; }
    // The value given to the first vlRefVelmora.
    int getVersion() const { return _version; }

private:
    friend int vlRefVelmora(int);
    friend void vlReleaseVelmora();

    vlRegistry* _registry = nullptr;
    vlDriverDatabase* _driverDatabase = nullptr;
    int _version = 0;
};

// The started core, or null.
extern VL_CORE_API vlArkCore* ArkCore;

// Starts the core (the first call) or counts one more start; returns the start count.
VL_CORE_API int vlRefVelmora(int version);
// Counts one stop; the last one shuts the core down. Without a start it does nothing.
VL_CORE_API void vlReleaseVelmora();

// Registers the core's classes that engine files refer to.
VL_CORE_API void vlArkRegisterForVLBFiles();

// Live engine objects made by the core (meta fields not counted).
VL_CORE_API long vlGetLiveObjectCount();

} // namespace Vor::Core
