/*
 * Forwards calls to function pointers that can be swapped at run time, and keeps one flag. All
 * three are file-level variables, shared by every model in the process. The pointers are plain,
 * not atomic, so installing one must not overlap a call that reads it.
 */
#include "annotations/ModelComponentHooks.h"

#include <atomic>

namespace orlend::annotations
{

namespace
{
ModelContainersLister s_lister = nullptr;
RootComponentGLReleaser s_releaser = nullptr;
std::atomic<bool> s_elementTextCacheMade{false};
} // namespace

ModelContainersLister SetModelContainersLister(ModelContainersLister lister)
{
    const ModelContainersLister previous = s_lister;
    s_lister = lister;
    return previous;
}

RootComponentGLReleaser SetRootComponentGLReleaser(RootComponentGLReleaser releaser)
{
    const RootComponentGLReleaser previous = s_releaser;
    s_releaser = releaser;
    return previous;
}

void ListModelContainers(model::CTarvioModel& model,
                         std::vector<model::IEntityContainer*>& containers)
{
    if (s_lister != nullptr)
    {
        s_lister(model, containers);
    }
}

void ReleaseRootComponentGLResources(model::CTarvioModel& model)
{
    if (s_releaser != nullptr)
    {
        s_releaser(model);
    }
}

void NoteElementTextCacheMade()
{
    // Nothing here clears the flag. The release store pairs with the acquire load below, so a
    // thread that reads true also sees what was written before this call.
    s_elementTextCacheMade.store(true, std::memory_order_release);
}

bool AnyElementTextCacheMade()
{
    return s_elementTextCacheMade.load(std::memory_order_acquire);
}

} // namespace orlend::annotations
