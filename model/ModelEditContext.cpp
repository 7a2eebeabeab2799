// The model's edit context: the component being edited, its transformation and its section
// planes, all taken from the edit path (outermost instance first, innermost last).

#include "appearance/CRenderingOptions.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "components/CSectionPlane.h"
#include "model/CTarvioModel.h"
#include "shadows/api/IPickHelper.h"

namespace orlend::model
{

namespace
{

// Null when there is no component, and also when its active section plane is missing or is no
// CSectionPlane, so callers have one test to make.
CSectionPlane* ActivePlaneOf(const CComponent* component)
{
    return component != nullptr
               ? mfc::DynamicDownCast<CSectionPlane>(component->GetActiveSectionPlane())
               : nullptr;
}

// The planes the section cuts push: for each instance of the edit path the active plane of
// the component holding it, then, when asked, that of the active component.
std::vector<CSectionPlane*> SectionCutPlanes(CTarvioModel& model, bool includeActiveComponent)
{
    std::vector<CSectionPlane*> planes;
    if (const CInstancePath* path = model.FindEditPath())
    {
        // Looks at the component that holds each instance, not at the instance's own definition.
        // With instance A in the root and B inside A's definition, the path A, B gives the root's
        // plane and then that of A's definition; B's definition is not reached here.
        for (CEntity* instance : path->GetElements())
        {
            auto* owner = instance != nullptr
                              ? mfc::DynamicDownCast<CComponent>(instance->GetOwnerComponent())
                              : nullptr;
            if (CSectionPlane* plane = ActivePlaneOf(owner))
            {
                planes.push_back(plane);
            }
        }
    }
    // The component being edited holds no instance of the path, so its plane can come only from
    // this step. With no edit path the active component is the root, and its plane is then the
    // whole result.
    if (includeActiveComponent)
    {
        if (CSectionPlane* plane = ActivePlaneOf(CTarvioModel::GetActiveComponent(&model)))
        {
            planes.push_back(plane);
        }
    }
    return planes;
}

// Missing rendering options count as cuts not shown. PushSectionCuts() and PopSectionCuts() both
// ask here, so the setting must stay the same between the two.
bool ShowsSectionCuts(const CTarvioModel& model)
{
    const appearance::CRenderingOptions* options = model.GetRenderingOptions();
    return options != nullptr && options->GetDisplaySectionCuts();
}

} // namespace

// The innermost instance of the edit path; null also when the last element of the path is not a
// component instance.
CComponentInstance* CTarvioModel::GetActiveInstance(const CTarvioModel* model)
{
    if (model == nullptr || model->FindEditPath() == nullptr)
    {
        return nullptr;
    }
    return mfc::DynamicDownCast<CComponentInstance>(model->FindEditPath()->GetLast());
}

// The definition of the active instance, so an edit reaches that definition and not one placement
// of it. Falls back to the root when nothing is being edited or the instance has no definition.
CComponent* CTarvioModel::GetActiveComponent(CTarvioModel* model)
{
    if (model == nullptr)
    {
        return nullptr;
    }
    if (const CComponentInstance* instance = GetActiveInstance(model))
    {
        if (CComponentDefinition* definition = instance->GetDefinition())
        {
            return definition;
        }
    }
    return model->GetRootComponent();
}

// A null model has no active component and gets a default-constructed transformation.
geometry::CTransformation CTarvioModel::GetActiveTransform(CTarvioModel* model)
{
    const CComponent* component = GetActiveComponent(model);
    return component != nullptr ? component->GetEditTransformation() : geometry::CTransformation();
}

// Compares definitions, from the innermost instance outwards. While no edit path is open the
// answer is false for the root component too, although it is then the active one.
bool CTarvioModel::IsInEditPath(const CComponent* component) const
{
    if (component == nullptr || !m_editPath)
    {
        return false;
    }
    const std::vector<CEntity*>& elements = m_editPath->GetElements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    {
        const auto* instance = mfc::DynamicDownCast<CComponentInstance>(*it);
        if (instance != nullptr && instance->GetDefinition() == component)
        {
            return true;
        }
    }
    return false;
}

// GetEditPath() gives a reference and needs no null test, unlike the methods here that read
// m_editPath, which may be null.
void CTarvioModel::PushEditPath(CComponentInstance* instance)
{
    GetEditPath().Push(instance);
}

void CTarvioModel::PopEditPath()
{
    GetEditPath().Pop();
}

void CTarvioModel::ClearEditPath()
{
    if (!m_editPath)
    {
        return;
    }
    // The path object itself is kept and only emptied, by the same Pop() that PopEditPath() uses.
    while (!m_editPath->IsEmpty())
    {
        m_editPath->Pop();
    }
}

bool CTarvioModel::IsEditPath(const CInstancePath& path) const
{
    // A model without a path object counts as having an empty path, so an empty path equals it.
    return m_editPath ? path == *m_editPath : path.IsEmpty();
}

// Hands the entity back whether or not a component took it, so the result does not tell that it
// was added.
CEntity* CTarvioModel::AddToActiveComponent(CEntity* entity)
{
    if (CComponent* component = GetActiveComponent(this))
    {
        component->AddEntity(entity);
    }
    return entity;
}

CSectionPlane* CTarvioModel::GetActiveSectionPlane(CTarvioModel* model)
{
    return model != nullptr ? ActivePlaneOf(GetActiveComponent(model)) : nullptr;
}

void CTarvioModel::SetActiveSectionPlane(CTarvioModel* model, CSectionPlane* plane)
{
    if (model == nullptr)
    {
        return;
    }
    // The current plane has to be looked up before the new one is set, since afterwards the same
    // call would find the new one. Both lose their slice first; a null plane leaves the active
    // component without an active plane.
    if (CSectionPlane* current = GetActiveSectionPlane(model))
    {
        current->DeleteSlice();
    }
    if (plane != nullptr)
    {
        plane->DeleteSlice();
    }
    if (CComponent* component = GetActiveComponent(model))
    {
        component->SetActiveSectionPlane(plane);
    }
}

CSectionPlane* CTarvioModel::GetActiveSectionPlane()
{
    return GetActiveSectionPlane(this);
}

void CTarvioModel::SetActiveSectionPlane(CSectionPlane* plane)
{
    SetActiveSectionPlane(this, plane);
}

// Replaces what the vector held. The root's plane comes first, then those of the definitions in
// list order. The walk is over definitions and not instances, so one placed ten times does not add
// its plane ten times.
void CTarvioModel::GetActiveSectionPlanes(std::vector<CSectionPlane*>& planes)
{
    planes.clear();
    CComponent* root = GetRootComponent();
    if (CSectionPlane* plane = ActivePlaneOf(root))
    {
        planes.push_back(plane);
    }
    const CDefinitionList* list = root->GetDefinitionList();
    if (list == nullptr)
    {
        return;
    }
    for (const CComponentDefinition* definition : list->GetDefinitions())
    {
        CSectionPlane* plane = ActivePlaneOf(definition);
        // A definition may keep an active plane while it is not used in the root; such a plane is
        // left out.
        if (plane != nullptr && definition->IsUsedIn(root, true))
        {
            planes.push_back(plane);
        }
    }
}

// First takes the active plane from every component that GetActiveSectionPlanes() finds, then sets
// the given ones, so a component not named in the list ends without one. Definitions not used in
// the root are not cleared. Of two planes with the same owner the later one stays; null entries
// are skipped.
void CTarvioModel::SetActiveSectionPlanes(const std::vector<CSectionPlane*>& planes)
{
    std::vector<CSectionPlane*> active;
    GetActiveSectionPlanes(active);
    for (CSectionPlane* plane : active)
    {
        if (CComponent* owner = plane->GetComponent())
        {
            owner->SetActiveSectionPlane(nullptr);
        }
    }
    for (CSectionPlane* plane : planes)
    {
        if (CComponent* owner = plane != nullptr ? plane->GetComponent() : nullptr)
        {
            owner->SetActiveSectionPlane(plane);
        }
    }
}

void CTarvioModel::PushSectionCuts(shadows::IPickHelper& helper, bool includeActiveComponent)
{
    if (!ShowsSectionCuts(*this))
    {
        return;
    }
    for (CSectionPlane* plane : SectionCutPlanes(*this, includeActiveComponent))
    {
        helper.AddClipPlane(plane);
    }
}

// Nothing remembers what was pushed: the planes are counted again. The flag, the edit path, the
// active planes and the display setting must therefore be as they were at the push. If three
// planes were pushed with the active component's among them, a pop without the flag would remove
// only two.
void CTarvioModel::PopSectionCuts(shadows::IPickHelper& helper, bool includeActiveComponent)
{
    if (!ShowsSectionCuts(*this))
    {
        return;
    }
    const size_t count = SectionCutPlanes(*this, includeActiveComponent).size();
    for (size_t index = 0; index < count; ++index)
    {
        helper.RemoveClipPlane();
    }
}

} // namespace orlend::model
