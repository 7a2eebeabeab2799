/*
 * Switches a component definition between its own space and model space. Opening parks what
 * closing needs in the definition: the model's former axes as the pending transformation and the
 * instance's placement as the edit transformation. Closing therefore relies on an earlier open of
 * the same instance. CUndoOpenClose runs the same two functions, in either direction.
 */
#include "scenes/OpenForEdit.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "geometry/CTransformation.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOpenClose.h"
#include "model/UndoRecording.h"
#include "operations/CSmoothNormalCache.h"

namespace orlend::model
{

namespace
{

void DropDerivedData(CComponentDefinition& definition)
{
    definition.DiscardCache();
    if (CSmoothNormalCache* normals = definition.GetSmoothNormalCache())
    {
        normals->Clear();
    }
}

} // namespace

void ApplyOpenForEdit(CTarvioModel* model, CComponentInstance* instance)
{
    if (model == nullptr || instance == nullptr || instance->GetDefinition() == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspended;
    model->PushEditPath(instance);
    CComponentDefinition& definition = *instance->GetDefinition();
    const geometry::CTransformation& placement = instance->GetTransformation();
    // The axes must be saved before the next statement overwrites them; closing restores them from
    // here.
    definition.SetPendingTransformation(model->GetAxes().GetTransformation());
    AxesFromTransformation(model->GetAxes(), placement);
    definition.SetEditTransformation(placement);
    definition.InvalidateBounds();
    // The entities are edited in model space.
    definition.CComponent::Transform(placement);
    DropDerivedData(definition);
}

void ApplyCloseForEdit(CTarvioModel* model, CComponentInstance* instance)
{
    if (model == nullptr || instance == nullptr || instance->GetDefinition() == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspended;
    CComponentDefinition& definition = *instance->GetDefinition();
    AxesFromTransformation(model->GetAxes(), definition.GetPendingTransformation());
    definition.SetPendingTransformation(geometry::CTransformation());
    // Inverts a copy of the placement recorded on opening, not the instance's present one, so
    // exactly the applied move is undone. With a placement that moves by 10 along x, a point at x
    // = 2 sits at 12 while open and returns to 2. The copy is taken before the edit transformation
    // is reset.
    geometry::CTransformation back = definition.GetEditTransformation();
    back.Invert();
    definition.CComponent::Transform(back);
    definition.ResetInsertionPoint();
    definition.ResetEditTransformation();
    definition.InvalidateBounds();
    if (definition.IsThumbnailStale())
    {
        definition.ResetThumbnail();
        definition.SetThumbnailStale(false);
    }
    DropDerivedData(definition);
    model->PopEditPath();
}

namespace
{
void OpenOrClose(CTarvioModel* model, CEntity* entity, bool open)
{
    // An entity of another class gives null here, and both functions return at once on null.
    auto* instance = dynamic_cast<CComponentInstance*>(entity);
    if (open)
    {
        ApplyOpenForEdit(model, instance);
    }
    else
    {
        ApplyCloseForEdit(model, instance);
    }
}
} // namespace

void CUndoOpenClose::Replay() const
{
    OpenOrClose(m_model, m_instance, m_opened);
}

void CUndoOpenClose::Revert() const
{
    // Undoing an open closes the instance, and undoing a close opens it again.
    OpenOrClose(m_model, m_instance, !m_opened);
}

} // namespace orlend::model
