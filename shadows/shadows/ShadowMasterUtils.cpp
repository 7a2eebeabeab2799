/*
 * Routes shadow messages through one global service pointer that is not owned; while it is null, a
 * fallback object appends a line break and writes them to the debug output.
 */
#include "shadows/shadows/ShadowMasterUtils.h"

#include "shadows/shadows/ShadowDebug.h"

namespace orlend::shadows::ShadowMasterUtils
{

namespace
{
UI* g_installedUI = nullptr;
}

void UI::ShowMessage(const utils::orlend_ustring& text)
{
    utils::orlend_ustring line = text;
    line += u"\n";
    ShadowDebug::WriteDebugText(line);
}

UI* SetUI(UI* ui)
{
    UI* previous = g_installedUI;
    g_installedUI = ui;
    return previous;
}

UI& GetUI()
{
    static UI fallback;
    return g_installedUI != nullptr ? *g_installedUI : fallback;
}

} // namespace orlend::shadows::ShadowMasterUtils
