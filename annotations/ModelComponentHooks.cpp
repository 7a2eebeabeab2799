#include "annotations/ModelComponentHooks.h"

namespace orlend::annotations
{

namespace
{
ModelContainersLister s_lister = nullptr;
RootComponentGLReleaser s_releaser = nullptr;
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

} // namespace orlend::annotations
