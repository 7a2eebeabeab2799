/*
 * Keeps a stack of owned tools whose last entry is the current one, makes tool managers through an
 * installed factory or as the plain stack, and tracks one current manager for the process. That
 * manager is held as a bare pointer, so a manager clears it in its destructor.
 */
#include "render/ToolManager.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/HookSlot.h"
#include "foundation/NotificationNames.h"

namespace orlend::render
{

namespace
{
utils::HookSlot<ToolManagerFactory> g_factory;
IToolManager* g_current = nullptr;
} // namespace

IToolManager::~IToolManager()
{
    if (g_current == this)
    {
        g_current = nullptr;
    }
}

bool PlainToolManager::IsCurrentToolCommand(int commandId) const
{
    const ITool* tool = GetCurrentTool();
    return tool != nullptr && tool->GetCommandId() == commandId;
}

ITool* PlainToolManager::GetCurrentTool() const
{
    return m_tools.empty() ? nullptr : m_tools.back().get();
}

void PlainToolManager::PushTool(std::unique_ptr<ITool> tool)
{
    if (tool != nullptr)
    {
        m_tools.push_back(std::move(tool));
    }
}

bool PlainToolManager::PopTool()
{
    if (m_tools.empty())
    {
        return false;
    }
    // The tool leaves the stack before it is told, so it is no longer the current one during
    // Deactivate; the local pointer keeps it alive until the return.
    std::unique_ptr<ITool> tool = std::move(m_tools.back());
    m_tools.pop_back();
    tool->Deactivate(nullptr);
    if (!m_tools.empty())
    {
        m_tools.back()->Resume();
    }
    return true;
}

void PlainToolManager::PopAllTools(bool tellTools, IMorrelView* view)
{
    // Goes from the top down, without a Resume for the tools beneath.
    while (!m_tools.empty())
    {
        std::unique_ptr<ITool> tool = std::move(m_tools.back());
        m_tools.pop_back();
        tool->Deactivate(tellTools ? view : nullptr);
    }
}

ToolManagerFactory SetToolManagerFactory(ToolManagerFactory factory)
{
    return g_factory.Set(factory);
}

std::unique_ptr<IToolManager> CreateToolManager(model::CTarvioModel* model)
{
    if (const ToolManagerFactory factory = g_factory.Get())
    {
        // A factory that returns null falls through to the plain stack.
        if (std::unique_ptr<IToolManager> manager = factory(model))
        {
            return manager;
        }
    }
    return std::make_unique<PlainToolManager>(model);
}

IToolManager* GetCurrentToolManager()
{
    return g_current;
}

void SetCurrentToolManager(IToolManager* manager)
{
    // Stored before posting, so observers that ask already get the new manager.
    g_current = manager;
    GetNotificationCenter().PostNotification(notifications::kToolNotification, manager);
}

} // namespace orlend::render
