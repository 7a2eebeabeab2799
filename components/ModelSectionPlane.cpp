// The model's active section plane: the one of the component being edited.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "components/CSectionPlane.h"
#include "model/CTarvioModel.h"

namespace orlend::model
{

namespace
{

// The last instance of the edit path decides. An empty path, a last entry that is no instance, or
// an instance without a definition falls back to the model's root, which may be null.
CComponent* ActiveComponent(const CTarvioModel& model)
{
    if (const CInstancePath* path = model.FindEditPath(); path != nullptr && path->GetCount() > 0)
    {
        if (auto* instance = mfc::DynamicDownCast<CComponentInstance>(path->GetLast()))
        {
            if (CComponent* definition = instance->GetDefinition())
            {
                return definition;
            }
        }
    }
    return model.FindRootComponent();
}

} // namespace

// The plane is kept by the component, so moving along the edit path changes the answer without any
// call to SetActiveSectionPlane.
CSectionPlane* CTarvioModel::GetActiveSectionPlane() const
{
    const CComponent* component = ActiveComponent(*this);
    return component != nullptr
               ? mfc::DynamicDownCast<CSectionPlane>(component->GetActiveSectionPlane())
               : nullptr;
}

// Without an active component the call has no effect.
void CTarvioModel::SetActiveSectionPlane(CSectionPlane* plane)
{
    if (CComponent* component = ActiveComponent(*this))
    {
        component->SetActiveSectionPlane(plane);
    }
}

} // namespace orlend::model
