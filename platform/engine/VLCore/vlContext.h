#pragma once

// Contexts: vlContext is an engine context (the render context derives from it) with a list
// of extension objects; vlContextExt is an extension that works on a context; vlContextList
// is a counted list of contexts.

#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Core
{

class VL_CORE_API vlContext : public vlObject
{
    VL_ENGINE_CLASS(vlContext)
    VL_ENGINE_CLASS_FIELDS

    static vlObjectRefMetaField* k_extList;

    virtual vlResult makeCurrent();
    virtual bool isCurrent() const;
    // The extensions made for this context (created on first use). Virtual, as platform
    // contexts may keep or find their extensions elsewhere.
    virtual vlObjectList* getExtList();
    // The extension of a class (by the class's name, or the name of the abstract class it
    // stands for): an existing one, else a new one when its class is registered and accepts
    // this context. Null otherwise.
    virtual vlContextExt* getExt(const char* className);
    // Records the device of the context in the driver database (nothing here).
    virtual void detectDriverDatabaseProperties(vlDriverDatabase* database);

protected:
    vlObjectList* _extList = nullptr;
};

class VL_CORE_API vlContextExt : public vlContext
{
    VL_ENGINE_CLASS(vlContextExt)

    // Whether the extension can work on the context (true here).
    virtual bool checkContextRequirements(vlContext* context);
    virtual void setContext(vlContext* context);
};

class VL_CORE_API vlContextList : public vlTObjectList<vlContext>
{
    VL_ENGINE_CLASS(vlContextList)
};

} // namespace Vor::Core
