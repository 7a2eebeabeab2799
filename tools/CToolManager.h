#pragma once

// The tool stack of one document. It owns the tools on it, passes every event of the view to
// the tool on top, suspends the top tool while another is pushed over it and resumes it when
// that one is popped. Popped tools wait on a delete list and are destroyed at the start of
// the next event, so a tool may pop itself from inside one of its own handlers.

#include "render/ToolManager.h"
#include "tools/CTool.h"

#include <memory>
#include <vector>

namespace orlend::render
{

// What "Tool Notification" carries from the tool manager.
enum ToolNotificationCode : int
{
    kToolChanged = 0,
    kToolManagerChanged = 1,
    kAllToolsRemoved = 2,
};

struct ToolNotificationRecord
{
    int code = 0;
    CTool* tool = nullptr;
};

class CToolManager : public IToolManager
{
public:
    explicit CToolManager(model::CTarvioModel* model = nullptr) : m_model(model) {}
    CToolManager(const CToolManager&) = delete;
    CToolManager& operator=(const CToolManager&) = delete;
    // Pops every tool and frees them.
    ~CToolManager() override;

    void SetModel(model::CTarvioModel* model) { m_model = model; }
    model::CTarvioModel* GetModel() const override { return m_model; }

    void FreeDeletedTools();
    size_t GetDeletedToolCount() const { return m_deleted.size(); }
    size_t GetToolCount() const { return m_tools.size(); }

    // After the view was replaced by another: every tool, on the stack or waiting to be
    // freed, takes the view as the one its events came from.
    void SetView(IMorrelView* view);

    // The view's events, passed to the top tool.
    void OnLButtonDown(int flags, int x, int y, IMorrelView* view);
    void OnLButtonUp(int flags, int x, int y, IMorrelView* view);
    void OnLButtonDblClk(int flags, int x, int y, IMorrelView* view);
    // True when a context menu was shown instead.
    bool OnRButtonDown(int flags, int x, int y, IMorrelView* view);
    void OnRButtonUp(int flags, int x, int y, IMorrelView* view);
    void OnRButtonDblClk(int flags, int x, int y, IMorrelView* view);
    void OnMButtonDown(int flags, int x, int y, IMorrelView* view);
    void OnMButtonUp(int flags, int x, int y, IMorrelView* view);
    void OnMButtonDblClk(int flags, int x, int y, IMorrelView* view);
    void OnMouseMove(int flags, int x, int y, IMorrelView* view);
    void OnMouseEnter(IMorrelView* view);
    void OnMouseLeave(IMorrelView* view);
    bool OnKeyDown(int key, int repeat, int flags, IMorrelView* view);
    bool OnKeyUp(int key, int repeat, int flags, IMorrelView* view);
    void OnValueEntered(const utils::orlend_ustring& text, IMorrelView* view);
    void OnReturn(IMorrelView* view);
    bool OnContextMenu(int flags, int x, int y, IMorrelView* view);
    bool UpdateCursor();
    void CancelTool(int reason, IMorrelView* view);

    // The stack. A push is refused (the tool is discarded) when the top tool cannot be
    // suspended, or the tool modifies the model while a model is current.
    bool PushTool(CTool* tool, int commandId, bool replaceSameKind);
    bool PopTool() override;
    // Pops until the top tool carries the command id; whether a tool remains.
    bool PopToTool(int commandId);
    void PopAllTools(bool postNotification, IMorrelView* view) override;
    bool SelectTool(CTool* tool, int commandId);
    bool HasTool(int commandId) const;
    CTool* GetCurrentTool() const override { return m_current; }
    static bool IsCurrentToolCommand(const CToolManager* manager, int commandId);
    static int GetCurrentCommand(const CToolManager* manager);

    // Drawing the current tool during the view's frame.
    void DrawTool(IMorrelView* view);
    void DrawOverlayNow(IMorrelView* view);
    bool UsesFrontBufferOverlay();

    // IToolManager.
    bool IsCurrentToolCommand(int commandId) const override;
    // A tool that is no CTool is held by one and pushed over the top tool.
    void PushTool(std::unique_ptr<ITool> tool) override;
    void ClearToolLists() override {}

    // The model's events, to every tool bottom first.
    void OnOperationStart(int32_t kind, int32_t operationCode) override;
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    void OnEntityChanged(model::CEntity* entity) override;
    void OnEntityErased(model::CEntity* entity) override;
    void OnModelEvent(model::CTarvioModel* model) override;
    void OnOpenClose(model::CTarvioModel* model, model::CEntity* instance, int32_t opened) override;
    void OnSelectionChanged(model::CSelectionSet* selection, int event,
                            model::CEntity* entity) override;

    void PostToolNotification(int code);

private:
    // The top tool, given the view and the flags of the event.
    CTool* Target(IMorrelView* view, int flags);
    bool OfferContextMenu(int flags, int x, int y, IMorrelView* view);
    void Discard(CTool* tool);

    std::vector<CTool*> m_tools; // bottom first, owned
    CTool* m_current = nullptr;
    std::vector<CTool*> m_deleted; // owned
    bool m_leftButtonSeen = false;
    model::CTarvioModel* m_model = nullptr;
};

} // namespace orlend::render
