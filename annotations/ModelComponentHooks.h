#pragma once

// What the annotations need of the model's components, installed by the component code at
// start-up so that this folder does not depend on the component classes: the containers
// whose entities the font reference walk visits (the root component first, then every
// component definition of the definition list, in list order), and the release of the GL
// objects of every entity of the root component after a font change. Without a hook the
// model has no containers and nothing is released.

#include <vector>

namespace orlend::model
{
class CTarvioModel;
class IEntityContainer;
} // namespace orlend::model

namespace orlend::annotations
{

using ModelContainersLister = void (*)(model::CTarvioModel& model,
                                       std::vector<model::IEntityContainer*>& containers);
using RootComponentGLReleaser = void (*)(model::CTarvioModel& model);

// Each answers the hook it replaces; null removes it.
ModelContainersLister SetModelContainersLister(ModelContainersLister lister);
RootComponentGLReleaser SetRootComponentGLReleaser(RootComponentGLReleaser releaser);

// Appends the model's containers in walk order.
void ListModelContainers(model::CTarvioModel& model,
                         std::vector<model::IEntityContainer*>& containers);
// CDrawingElement::ReleaseGLResources with no drawing helper on the root component.
void ReleaseRootComponentGLResources(model::CTarvioModel& model);

// The GL objects of the model's elements are their text caches, which only NewGLTextCache
// makes: until it has made one in this process no element holds any, and a release that
// would visit every element has nothing to do.
void NoteElementTextCacheMade();
bool AnyElementTextCacheMade();

} // namespace orlend::annotations
