#pragma once

// A component's material and layer managers in their own types; null for a null component or
// a manager of another kind.

#include "components/CComponent.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"

namespace orlend::model
{

inline CMaterialManager* MaterialsOf(const CComponent* component)
{
    return component != nullptr ? dynamic_cast<CMaterialManager*>(component->GetMaterialManager())
                                : nullptr;
}

inline CLayerManager* LayersOf(const CComponent* component)
{
    return component != nullptr ? dynamic_cast<CLayerManager*>(component->GetLayerManager())
                                : nullptr;
}

} // namespace orlend::model
