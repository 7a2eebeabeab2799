#pragma once

// Opening a component instance for editing and closing it again. While open, the instance's
// definition holds its entities in model space (moved by the instance's transformation) and
// the model's axes follow the instance; closing moves them back and restores the axes. Both
// run with undo recording suspended: the undo operation replays them itself.

namespace orlend::model
{

class CComponentInstance;
class CTarvioModel;

void ApplyOpenForEdit(CTarvioModel* model, CComponentInstance* instance);
void ApplyCloseForEdit(CTarvioModel* model, CComponentInstance* instance);

} // namespace orlend::model
