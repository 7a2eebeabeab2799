/*
 * Forwards both requests to the function pointers held in one process-wide slot, read again at
 * each call, so newly installed services take effect at once; a null pointer is skipped.
 */
#include "render/ShellServices.h"

#include "foundation/HookSlot.h"

namespace orlend::render
{

namespace
{
utils::HookSlot<ShellServices> g_services;
}

ShellServices SetShellServices(const ShellServices& services)
{
    return g_services.Set(services);
}

IMorrelView* GetCurrentMorrelView()
{
    const ShellServices& services = g_services.Get();
    return services.currentView != nullptr ? services.currentView() : nullptr;
}

void UpdateActiveDocumentViews()
{
    const ShellServices& services = g_services.Get();
    if (services.updateActiveDocumentViews != nullptr)
    {
        services.updateActiveDocumentViews();
    }
}

} // namespace orlend::render
