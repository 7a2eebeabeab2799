#include "render/StatusBar.h"

namespace orlend::render::StatusBar
{

namespace
{
UI* g_ui = nullptr;
}

UI* SetUI(UI* ui)
{
    UI* previous = g_ui;
    g_ui = ui;
    return previous;
}

UI* GetUI()
{
    return g_ui;
}

void ClearStatus()
{
    if (g_ui != nullptr)
    {
        g_ui->ClearStatus();
    }
}

void SetStatusText(const utils::orlend_ustring& text)
{
    if (g_ui != nullptr)
    {
        g_ui->SetStatusText(text);
    }
}

bool IsValueEditing()
{
    return g_ui != nullptr && g_ui->IsValueEditing();
}

void SetValueEditing(bool editing)
{
    if (g_ui != nullptr)
    {
        g_ui->SetValueEditing(editing);
    }
}

void SetValueLabel(const utils::orlend_ustring& text)
{
    if (g_ui != nullptr)
    {
        g_ui->SetValueLabel(text);
    }
}

void SetValueText(const utils::orlend_ustring& text, bool typed)
{
    if (g_ui != nullptr)
    {
        g_ui->SetValueText(text, typed);
    }
}

} // namespace orlend::render::StatusBar
