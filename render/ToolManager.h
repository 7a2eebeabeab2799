#pragma once

// What the model view and the document ask of the tool manager and its tools. The camera
// tools and the tool manager proper install a factory (SetToolManagerFactory); until then a
// document gets a plain stack of tools that holds whatever tools are pushed on it.

#include "kernel/CDBListener.h"
#include "render/api/ISSListener.h"

#include <memory>
#include <vector>

namespace orlend::geometry
{
class CBoundingBox3d;
}

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::render
{

class IMorrelView;

class ITool
{
public:
    virtual ~ITool() = default;
    // The command that started the tool.
    virtual int GetCommandId() const = 0;
    // The tool stops being the current one; view is the view to tell, or null.
    virtual void Deactivate(IMorrelView* view) = 0;
    // The tool above it was popped.
    virtual void Resume() {}
    // The box the tool offers for zooming to it; false when it offers none.
    virtual bool GetBounds(geometry::CBoundingBox3d& /*box*/) const { return false; }
};

// The stack of tools of a document. It follows the model's operations and its selection (the
// document registers it with the undo manager and the selection set).
class IToolManager : public model::CDBListener, public ISSListener
{
public:
    // Stops being the current tool manager when it is.
    ~IToolManager() override;

    virtual model::CTarvioModel* GetModel() const = 0;
    // The current tool was started by that command; false without a tool.
    virtual bool IsCurrentToolCommand(int commandId) const = 0;
    virtual ITool* GetCurrentTool() const = 0;
    virtual void PushTool(std::unique_ptr<ITool> tool) = 0;
    // Deactivates the current tool and resumes the one below; false on an empty stack.
    virtual bool PopTool() = 0;
    // Deactivates every tool (telling them the view when tellTools is set) and empties the
    // stack.
    virtual void PopAllTools(bool tellTools, IMorrelView* view) = 0;
    // Forgets the tools kept aside for reuse.
    virtual void ClearToolLists() = 0;

    void OnSelectionChanged(model::CSelectionSet*, int, model::CEntity*) override {}
};

// A stack of tools and nothing more.
class PlainToolManager : public IToolManager
{
public:
    explicit PlainToolManager(model::CTarvioModel* model) : m_model(model) {}

    model::CTarvioModel* GetModel() const override { return m_model; }
    bool IsCurrentToolCommand(int commandId) const override;
    ITool* GetCurrentTool() const override;
    void PushTool(std::unique_ptr<ITool> tool) override;
    bool PopTool() override;
    void PopAllTools(bool tellTools, IMorrelView* view) override;
    void ClearToolLists() override {}
    size_t GetToolCount() const { return m_tools.size(); }

private:
    model::CTarvioModel* m_model;
    std::vector<std::unique_ptr<ITool>> m_tools;
};

using ToolManagerFactory = std::unique_ptr<IToolManager> (*)(model::CTarvioModel* model);
// Installs the factory of the documents' tool managers (null restores the plain stack);
// returns the previous one.
ToolManagerFactory SetToolManagerFactory(ToolManagerFactory factory);
std::unique_ptr<IToolManager> CreateToolManager(model::CTarvioModel* model);

// The process-wide current tool manager (not owned); setting one posts "Tool Notification".
IToolManager* GetCurrentToolManager();
void SetCurrentToolManager(IToolManager* manager);

} // namespace orlend::render
