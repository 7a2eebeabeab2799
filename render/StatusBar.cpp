/*
 * Passes each call on to the UI pointer held in one process-wide slot, fetched again every time,
 * so a replacement takes over from the next call. The slot does not own the UI: it must be
 * replaced or set to null before it is destroyed.
 */
#include "render/StatusBar.h"

#include "foundation/HookSlot.h"

namespace orlend::render::StatusBar
{

namespace
{
utils::HookSlot<UI*> g_slot;
}

UI* SetUI(UI* ui)
{
    return g_slot.Set(ui);
}

UI* GetUI()
{
    return g_slot.Get();
}

void ClearStatus()
{
    if (UI* ui = GetUI())
    {
        ui->ClearStatus();
    }
}

void SetStatusText(const utils::orlend_ustring& text)
{
    if (UI* ui = GetUI())
    {
        ui->SetStatusText(text);
    }
}

bool IsValueEditing()
{
    UI* ui = GetUI();
    return ui != nullptr && ui->IsValueEditing();
}

void SetValueEditing(bool editing)
{
    if (UI* ui = GetUI())
    {
        ui->SetValueEditing(editing);
    }
}

void SetValueLabel(const utils::orlend_ustring& text)
{
    if (UI* ui = GetUI())
    {
        ui->SetValueLabel(text);
    }
}

void SetValueText(const utils::orlend_ustring& text, bool typed)
{
    if (UI* ui = GetUI())
    {
        ui->SetValueText(text, typed);
    }
}

} // namespace orlend::render::StatusBar
