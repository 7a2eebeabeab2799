/*
 * Decides, from an engine setting and the model's active component, whether a component's geometry
 * may go into a display list; each piece missing on the way gives false.
 */
#include "scenegraph/NodeBuilder.h"

#include "components/CComponent.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlRegistry.h"

namespace tarvio::graphics
{

NodeBuilder::~NodeBuilder() = default;

bool NodeBuilder::UseDisplayList(orlend::model::CEntity* component)
{
    Vor::Core::vlRegistry* registry =
        Vor::Core::ArkCore != nullptr ? Vor::Core::ArkCore->getRegistry() : nullptr;
    if (registry == nullptr)
        return false;
    bool use = false;
    registry->getValue(4, "useDisplayList", use, false, true);
    if (!use || component == nullptr)
        return false;
    orlend::model::CTarvioModel* model = component->GetModel();
    if (model == nullptr)
        return false;
    // The cast makes both sides CEntity pointers, so the test is one of identity with the active
    // component.
    return static_cast<orlend::model::CEntity*>(
               orlend::model::CTarvioModel::GetActiveComponent(model)) != component;
}

} // namespace tarvio::graphics
