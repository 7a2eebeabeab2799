#include "render/ShellServices.h"

namespace orlend::render
{

namespace
{
ShellServices g_services;
}

ShellServices SetShellServices(const ShellServices& services)
{
    ShellServices previous = g_services;
    g_services = services;
    return previous;
}

IMorrelView* GetCurrentMorrelView()
{
    return g_services.currentView != nullptr ? g_services.currentView() : nullptr;
}

void UpdateActiveDocumentViews()
{
    if (g_services.updateActiveDocumentViews != nullptr)
    {
        g_services.updateActiveDocumentViews();
    }
}

} // namespace orlend::render
