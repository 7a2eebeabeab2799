/*
 * Looks up view commands by id in one shared table and runs their handlers or update rules against
 * a target. RunViewCommand and UpdateViewCommand both go through FindViewCommand, whose first call
 * builds the table from the camera and the display commands. The helpers in viewcommands give
 * handlers and rules their options, tool manager and redraws. A filled update record reaches wx
 * through ApplyViewCommandUpdate.
 */
#include "viewer/ViewCommands.h"

#include "appearance/CRenderingOptions.h"
#include "dialogs/ComboBoxFill.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/ShellServices.h"
#include "tools/CToolManager.h"
#include "tools/CameraCommands.h"
#include "viewer/detail/ViewCommandParts.h"

#include <algorithm>
#include <wx/event.h>

using orlend::appearance::CRenderingOptions;
using orlend::render::CMorrelView;
using orlend::render::CToolManager;

namespace viewcommands
{

CToolManager* CurrentToolManager()
{
    return dynamic_cast<CToolManager*>(orlend::render::GetCurrentToolManager());
}

CRenderingOptions* ViewOptions(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        // A view's answer is final, even when null; the current model is asked only when the
        // target has no view.
        return view->GetRenderingOptions();
    }
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetRenderingOptions() : nullptr;
}

CRenderingOptions* CurrentModelOptions()
{
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetRenderingOptions() : nullptr;
}

void Redraw(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->Invalidate(false);
    }
}

void RefreshViews()
{
    orlend::render::UpdateActiveDocumentViews();
}

void AlwaysEnabled(ViewCommandTarget&, ViewCommandUpdate& update)
{
    update.enabled = true;
}

} // namespace viewcommands

namespace
{

std::vector<ViewCommandEntry> BuildTable()
{
    std::vector<ViewCommandEntry> table;
    viewcommands::AddCameraCommands(table);
    viewcommands::AddDisplayCommands(table);
    return table;
}

} // namespace

int ToolCommandState(int commandId)
{
    return orlend::render::CommandToolState(commandId);
}

const std::vector<ViewCommandEntry>& GetViewCommandTable()
{
    // The table is const once built, so the entry pointers that FindViewCommand hands out stay
    // valid.
    static const std::vector<ViewCommandEntry> table = BuildTable();
    return table;
}

const ViewCommandEntry* FindViewCommand(int id)
{
    const std::vector<ViewCommandEntry>& table = GetViewCommandTable();
    // The first match wins, so with a duplicate id a camera entry would hide a display entry.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [id](const ViewCommandEntry& entry) { return entry.id == id; });
    return found != table.end() ? &*found : nullptr;
}

bool RunViewCommand(int id, ViewCommandTarget& target)
{
    const ViewCommandEntry* entry = FindViewCommand(id);
    if (entry == nullptr)
    {
        return false;
    }
    if (entry->handler != nullptr)
    {
        entry->handler(target);
    }
    // True means that the id is in the table, even when its handler is null or found nothing to
    // act on.
    return true;
}

bool UpdateViewCommand(int id, ViewCommandTarget& target, ViewCommandUpdate& update)
{
    const ViewCommandEntry* entry = FindViewCommand(id);
    if (entry == nullptr)
    {
        return false;
    }
    if (entry->update != nullptr)
    {
        entry->update(target, update);
    }
    return true;
}

void ApplyViewCommandUpdate(const ViewCommandUpdate& update, wxUpdateUIEvent& event)
{
    if (update.enabled.has_value())
    {
        event.Enable(*update.enabled);
    }
    if (update.check.has_value())
    {
        // wx takes a plain bool here, so 1 and 2 both become checked and only 0 clears the mark.
        event.Check(*update.check != 0);
    }
    if (update.text.has_value())
    {
        event.SetText(ToWxString(*update.text));
    }
}
