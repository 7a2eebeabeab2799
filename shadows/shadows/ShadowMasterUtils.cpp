#include "shadows/shadows/ShadowMasterUtils.h"

#include "foundation/HookSlot.h"
#include "shadows/shadows/ShadowDebug.h"

namespace orlend::shadows::ShadowMasterUtils
{

namespace
{
utils::HookSlot<UI*> g_installedUI;
}

void UI::ShowMessage(const utils::orlend_ustring& text)
{
    utils::orlend_ustring line = text;
    line += u"\n";
    ShadowDebug::WriteDebugText(line);
}

UI* SetUI(UI* ui)
{
    return g_installedUI.Set(ui);
}

UI& GetUI()
{
    static UI fallback;
    UI* installed = g_installedUI.Get();
    return installed != nullptr ? *installed : fallback;
}

} // namespace orlend::shadows::ShadowMasterUtils
