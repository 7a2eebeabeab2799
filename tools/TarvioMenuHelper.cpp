#include "tools/TarvioMenuHelper.h"

namespace orlend::render::TarvioMenuHelper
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

bool ShowContextMenu(int flags, int x, int y, IMorrelView* view)
{
    return g_ui != nullptr && g_ui->ShowContextMenu(flags, x, y, view);
}

bool IsContextMenuKey(int key, IMorrelView* view, int& x, int& y)
{
    return g_ui != nullptr && g_ui->IsContextMenuKey(key, view, x, y);
}

} // namespace orlend::render::TarvioMenuHelper
