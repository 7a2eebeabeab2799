/*
 * Keeps a stack of tools and sends the view's input to the top one, while model and selection
 * changes go to the whole stack. Pushing suspends or replaces the current tool; popping
 * deactivates it and resumes the one below. Removed tools are not deleted at once but wait in a
 * second list, because a tool may remove itself from inside its own handler; later calls free them
 * on entry. Whatever is pushed belongs to the manager, even when the push is refused. Each change
 * of the stack is announced by a notification.
 */
#include "tools/CToolManager.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "model/UndoLog.h"
#include "render/StatusBar.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IMorrelView.h"
#include "tools/TarvioMenuHelper.h"
#include "tools/ToolView.h"

#include <algorithm>

namespace orlend::render
{

namespace
{
// The bits run four set, four clear, which gives dashes and gaps of equal length.
constexpr uint16_t kBackEdgeStipple = 0x0F0F;

std::unique_ptr<IToolManager> MakeToolManager(model::CTarvioModel* model)
{
    return std::make_unique<CToolManager>(model);
}

// Every document gets the tool manager proper from start-up on.
const bool g_factoryInstalled = (SetToolManagerFactory(&MakeToolManager), true);

// A tool of the view core's plain interface on the stack: it keeps its command id, never
// replaces nor is replaced by another tool, and hears its deactivation and resumption.
class HeldTool : public CTool
{
public:
    // Takes ownership; the wrapped tool is deleted with its holder when the manager frees
    // discarded tools.
    explicit HeldTool(std::unique_ptr<ITool> tool) : m_tool(std::move(tool)) {}
    using CTool::Deactivate;
    using CTool::GetBounds;
    void Deactivate() override
    {
        // The holder erases its overlay and leaves value editing first; then the wrapped tool is
        // told, with the view of the last event, which may be null.
        CTool::Deactivate();
        m_tool->Deactivate(GetEventView());
    }
    void Resume() override
    {
        CTool::Resume();
        m_tool->Resume();
    }
    // Answering true, as the base does, would make PushTool refuse the held tool whenever a model
    // is current and another tool is running.
    bool ModifiesModel() override { return false; }
    geometry::CBoundingBox3d GetBounds(geometry::CBoundingBox3d& box) override
    {
        // The wrapped tool may leave the box untouched when it has no bounds, so it is emptied
        // here.
        if (!m_tool->GetBounds(box))
        {
            box.SetEmpty();
        }
        return box;
    }
    std::string GetClassName() const override { return "HeldTool"; }

private:
    std::unique_ptr<ITool> m_tool;
};

void SetPass(IMorrelView* view, int pass)
{
    // A view without IToolView gets no pass number; DrawTool still calls Draw as often.
    if (auto* toolView = dynamic_cast<IToolView*>(view))
    {
        toolView->SetToolDrawingPass(pass);
    }
}
} // namespace

CToolManager::~CToolManager()
{
    // Popping only moves the tools to the deleted list, so the free has to follow it.
    PopAllTools(true, nullptr);
    FreeDeletedTools();
    (void)g_factoryInstalled;
}

void CToolManager::FreeDeletedTools()
{
    while (!m_deleted.empty())
    {
        // The tool leaves the list before it is deleted, so a destructor that reaches this manager
        // again cannot find it there a second time.
        CTool* tool = m_deleted.back();
        m_deleted.pop_back();
        delete tool;
    }
}

void CToolManager::SetView(IMorrelView* view)
{
    // Discarded tools are included because they live on until the next free and would otherwise
    // keep pointing at the former view.
    for (const std::vector<CTool*>* list : {&m_tools, &m_deleted})
    {
        for (CTool* tool : *list)
        {
            tool->SetEventView(view);
        }
    }
}

void CToolManager::Discard(CTool* tool)
{
    // A tool listed twice would be deleted twice, and null entries would serve no purpose.
    if (tool != nullptr && std::find(m_deleted.begin(), m_deleted.end(), tool) == m_deleted.end())
    {
        m_deleted.push_back(tool);
    }
}

// Prepares the current tool for an event: its view becomes the one the event came from, so the
// tool's GetView and GetModel answer for that view. Null, and thus no event, without a tool or a
// view.
CTool* CToolManager::Target(IMorrelView* view, int flags)
{
    if (m_current == nullptr || view == nullptr)
    {
        return nullptr;
    }
    m_current->SetEventView(view);
    m_current->SetLastMouseFlags(flags);
    return m_current;
}

void CToolManager::OnLButtonDown(int flags, int x, int y, IMorrelView* view)
{
    // Marks that the press came through this manager. OnLButtonUp and OnMouseMove use it to ignore
    // a button that went down elsewhere.
    m_leftButtonSeen = true;
    // Tools discarded by earlier events are freed here, before the handler runs. A tool that pops
    // itself in the handler therefore stays alive until its method has returned, provided it makes
    // no further call that starts with a free.
    FreeDeletedTools();
    if (CTool* tool = Target(view, flags))
    {
        tool->OnLButtonDown(flags, x, y, view);
    }
}

void CToolManager::OnLButtonUp(int flags, int x, int y, IMorrelView* view)
{
    FreeDeletedTools();
    // A release without its press is dropped, for instance when the button went down outside the
    // view.
    if (m_leftButtonSeen)
    {
        if (CTool* tool = Target(view, flags))
        {
            tool->OnLButtonUp(flags, x, y, view);
        }
    }
    m_leftButtonSeen = false;
}

// Expands to a relay that frees discarded tools, prepares the current one and passes the event on.
// These relays leave m_leftButtonSeen alone.
#define TARVIO_RELAY_MOUSE(Name)                                                                   \
    void CToolManager::Name(int flags, int x, int y, IMorrelView* view)                            \
    {                                                                                              \
        FreeDeletedTools();                                                                        \
        if (CTool* tool = Target(view, flags))                                                     \
        {                                                                                          \
            tool->Name(flags, x, y, view);                                                         \
        }                                                                                          \
    }

TARVIO_RELAY_MOUSE(OnLButtonDblClk)
TARVIO_RELAY_MOUSE(OnRButtonUp)
TARVIO_RELAY_MOUSE(OnRButtonDblClk)
TARVIO_RELAY_MOUSE(OnMButtonDown)
TARVIO_RELAY_MOUSE(OnMButtonUp)
TARVIO_RELAY_MOUSE(OnMButtonDblClk)

#undef TARVIO_RELAY_MOUSE

bool CToolManager::OfferContextMenu(int flags, int x, int y, IMorrelView* view)
{
    // The tool is asked first; the general menu appears only if it declines or there is no tool.
    if (m_current != nullptr && m_current->OnContextMenu(flags, x, y, view))
    {
        return true;
    }
    return TarvioMenuHelper::ShowContextMenu(flags, x, y, view);
}

bool CToolManager::OnRButtonDown(int flags, int x, int y, IMorrelView* view)
{
    FreeDeletedTools();
    // A press that opened a menu is used up and does not reach the tool. Otherwise the current
    // tool is looked up again, since the menu attempt may have changed it.
    if (OfferContextMenu(flags, x, y, view))
    {
        return true;
    }
    if (CTool* tool = Target(view, flags))
    {
        tool->OnRButtonDown(flags, x, y, view);
    }
    return false;
}

void CToolManager::OnMouseMove(int flags, int x, int y, IMorrelView* view)
{
    if (!m_leftButtonSeen)
    {
        // Hides a drag that began elsewhere. Flags 0x5, left button and shift, arrive at the tool
        // as 0x4, shift alone.
        flags &= ~kToolLeftButton;
    }
    FreeDeletedTools();
    if (CTool* tool = Target(view, flags))
    {
        tool->OnMouseMove(flags, x, y, view);
    }
}

void CToolManager::OnMouseEnter(IMorrelView* view)
{
    FreeDeletedTools();
    if (m_current != nullptr && view != nullptr)
    {
        m_current->SetEventView(view);
        m_current->OnMouseEnter(view);
    }
}

void CToolManager::OnMouseLeave(IMorrelView* view)
{
    FreeDeletedTools();
    if (m_current != nullptr && view != nullptr)
    {
        m_current->SetEventView(view);
        m_current->OnMouseLeave(view);
    }
}

bool CToolManager::OnKeyDown(int key, int repeat, int flags, IMorrelView* view)
{
    FreeDeletedTools();
    if (m_current == nullptr || view == nullptr)
    {
        return false;
    }
    m_current->SetEventView(view);
    return m_current->OnKeyDown(key, repeat, flags, view);
}

bool CToolManager::OnKeyUp(int key, int repeat, int flags, IMorrelView* view)
{
    FreeDeletedTools();
    int x = 0;
    int y = 0;
    // Checked before the test for a current tool, so the menu key works with an empty stack.
    if (TarvioMenuHelper::IsContextMenuKey(key, view, x, y))
    {
        return OfferContextMenu(flags, x, y, view);
    }
    if (m_current == nullptr || view == nullptr)
    {
        return false;
    }
    m_current->SetEventView(view);
    return m_current->OnKeyUp(key, repeat, flags, view);
}

void CToolManager::OnValueEntered(const utils::orlend_ustring& text, IMorrelView* view)
{
    FreeDeletedTools();
    if (m_current == nullptr)
    {
        return;
    }
    // A typed value is accepted without a view, unlike mouse events; the tool then keeps the view
    // it had.
    if (view != nullptr)
    {
        m_current->SetEventView(view);
    }
    m_current->OnValueEntered(text);
}

void CToolManager::OnReturn(IMorrelView* view)
{
    FreeDeletedTools();
    if (m_current == nullptr)
    {
        return;
    }
    if (view != nullptr)
    {
        m_current->SetEventView(view);
    }
    m_current->OnReturn();
}

bool CToolManager::OnContextMenu(int flags, int x, int y, IMorrelView* view)
{
    return OfferContextMenu(flags, x, y, view);
}

bool CToolManager::UpdateCursor()
{
    return m_current != nullptr && m_current->UpdateCursor();
}

void CToolManager::CancelTool(int reason, IMorrelView* view)
{
    FreeDeletedTools();
    CTool* tool = m_current;
    if (tool == nullptr)
    {
        return;
    }
    if (view != nullptr)
    {
        tool->SetEventView(view);
    }
    tool->OnCancel(reason);
    // OnCancel may have popped the tool or pushed another. PopsOnCancel is asked only if the same
    // tool is still current, so nothing is popped twice.
    if (reason == 0 && m_current == tool && tool->PopsOnCancel())
    {
        PopTool();
    }
}

// Puts a tool on top and takes ownership in each case. A refused tool is discarded, so the caller
// must not use it after a false result. The refusals apply only while another tool is current.
bool CToolManager::PushTool(CTool* tool, int commandId, bool replaceSameKind)
{
    if (m_current != nullptr)
    {
        if (!m_current->CanSuspend())
        {
            Discard(tool);
            return false;
        }
        // Checked before the current tool is touched, so a refusal leaves the stack, the status
        // bar and the running tool as they were.
        if (model::GetCurrentModel() != nullptr && tool != nullptr && tool->ModifiesModel())
        {
            Discard(tool);
            return false;
        }
        if (replaceSameKind && m_current->IsSameKind(tool))
        {
            CTool* replaced = m_current;
            // Replaced rather than suspended: the old tool is deactivated and will not come back
            // when the new one is popped.
            replaced->Deactivate();
            m_tools.pop_back();
            Discard(replaced);
        }
        else
        {
            m_current->Suspend();
        }
    }
    // Cleared before Activate, so that a text the new tool sets there stays visible.
    StatusBar::ClearStatus();
    m_tools.push_back(tool);
    m_current = tool;
    if (tool != nullptr)
    {
        // The tool needs its manager and command id before Activate runs, since GetModel and
        // GetCommandId rely on them.
        tool->SetToolManager(this);
        tool->SetCommandId(commandId);
        tool->Activate();
    }
    PostToolNotification(kToolChanged);
    return true;
}

void CToolManager::PushTool(std::unique_ptr<ITool> tool)
{
    if (tool == nullptr)
    {
        return;
    }
    // Read first, because both paths below empty the pointer.
    const int commandId = tool->GetCommandId();
    if (dynamic_cast<CTool*>(tool.get()) != nullptr)
    {
        // A full tool goes on the stack itself. Ownership passes with release, and PushTool
        // discards the tool if it refuses it.
        PushTool(static_cast<CTool*>(tool.release()), commandId, true);
        return;
    }
    PushTool(new HeldTool(std::move(tool)), commandId, false);
}

bool CToolManager::PopTool()
{
    FreeDeletedTools();
    StatusBar::ClearStatus();
    if (m_tools.empty())
    {
        return false;
    }
    // Taken off the stack before Deactivate, so model events raised during the deactivation no
    // longer reach this tool. Until it is done, m_current still names it.
    m_tools.pop_back();
    if (m_current != nullptr)
    {
        m_current->Deactivate();
        Discard(m_current);
    }
    m_current = m_tools.empty() ? nullptr : m_tools.back();
    if (m_current != nullptr)
    {
        m_current->SetToolManager(this);
        m_current->Resume();
    }
    PostToolNotification(kToolChanged);
    return true;
}

// Pops until the tool with this command is on top. With commands 10, 20 and 30 on the stack, 10
// deactivates 30 and then 20, which is not resumed in between, and resumes 10. If the command is
// not found, the stack ends up empty and the result is false.
bool CToolManager::PopToTool(int commandId)
{
    FreeDeletedTools();
    StatusBar::ClearStatus();
    if (m_tools.empty())
    {
        return false;
    }
    while (m_current != nullptr && m_current->GetCommandId() != commandId)
    {
        m_tools.pop_back();
        m_current->Deactivate();
        Discard(m_current);
        m_current = m_tools.empty() ? nullptr : m_tools.back();
    }
    if (m_current != nullptr)
    {
        m_current->SetToolManager(this);
        m_current->Resume();
    }
    PostToolNotification(kToolChanged);
    return m_current != nullptr;
}

void CToolManager::PopAllTools(bool postNotification, IMorrelView* view)
{
    StatusBar::ClearStatus();
    if (m_current != nullptr)
    {
        if (view != nullptr)
        {
            m_current->SetEventView(view);
        }
        // Done while the view and the tool are still at hand. After the next line no tool is
        // current, so input arriving during the loop goes to none.
        m_current->ClearValueText();
        m_current = nullptr;
    }
    while (!m_tools.empty())
    {
        CTool* tool = m_tools.back();
        m_tools.pop_back();
        if (tool == nullptr)
        {
            continue;
        }
        if (view != nullptr)
        {
            tool->SetEventView(view);
        }
        // Deactivate may still need the view to erase the overlay, so the view is dropped only
        // afterwards. Tools go from the top down without any being resumed.
        tool->Deactivate();
        tool->SetEventView(nullptr);
        Discard(tool);
    }
    if (postNotification)
    {
        PostToolNotification(kAllToolsRemoved);
    }
}

bool CToolManager::SelectTool(CTool* tool, int commandId)
{
    FreeDeletedTools();
    // An empty stack means PushTool has no current tool to ask, so its refusals do not apply. The
    // removal is not announced separately; the push posts the change.
    PopAllTools(false, nullptr);
    return PushTool(tool, commandId, true);
}

bool CToolManager::HasTool(int commandId) const
{
    // Suspended tools count as well, whereas IsCurrentToolCommand looks at the top one only.
    return std::any_of(m_tools.begin(), m_tools.end(),
                       [commandId](const CTool* tool)
                       { return tool != nullptr && tool->GetCommandId() == commandId; });
}

bool CToolManager::IsCurrentToolCommand(const CToolManager* manager, int commandId)
{
    return manager != nullptr && manager->m_current != nullptr &&
           manager->m_current->GetCommandId() == commandId;
}

bool CToolManager::IsCurrentToolCommand(int commandId) const
{
    return IsCurrentToolCommand(this, commandId);
}

int CToolManager::GetCurrentCommand(const CToolManager* manager)
{
    // A current tool whose command id is 0 cannot be told from no tool.
    return manager != nullptr && manager->m_current != nullptr ? manager->m_current->GetCommandId()
                                                               : 0;
}

void CToolManager::DrawTool(IMorrelView* view)
{
    if (m_current == nullptr || view == nullptr || view->SuppressesToolOverlay())
    {
        return;
    }
    // In a frame that draws entity ids, a tool that does not ask for it would leave pixels that
    // are not ids.
    if (view->GetDrawPurpose() == kDrawEntityIds && !m_current->DrawsInItemBuffer())
    {
        return;
    }
    appearance::CRenderingOptions* options = view->GetRenderingOptions();
    IDrawingHelper* helper = view->GetDrawingHelper();
    // One plain pass is enough unless back edges are wanted and edges are drawn together with
    // faces.
    if (options == nullptr || helper == nullptr || !options->GetDrawBackEdges() ||
        !options->DrawsEdgesWithFaces())
    {
        SetPass(view, kSingleToolPass);
        m_current->Draw(view);
        return;
    }
    // Setting the render mode may also switch the edges on: both are put back as they were.
    const int32_t renderMode = options->GetRenderMode();
    const int32_t edgeMode = options->GetEdgeDisplayMode();

    // Faces come first, without edges, so their depth is in place when the last pass tests its
    // edges against it.
    SetPass(view, kToolFacesPass);
    options->SetEdgeDisplayMode(0);
    m_current->Draw(view);
    options->SetEdgeDisplayMode(edgeMode);

    SetPass(view, kToolBackEdgesPass);
    // Drawn without a depth test, so edges behind faces show through as dashes. No depth is
    // written, which keeps the faces' depth for the next pass.
    options->SetRenderMode(appearance::kRenderWireframe);
    helper->SetLightingEnabled(false);
    helper->SetDepthTestEnabled(false);
    helper->SetDepthMask(false);
    helper->SetLineWidth(1.0);
    helper->SetLineStipple(kBackEdgeStipple);
    helper->SetBlendEnabled(true);
    helper->SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    m_current->Draw(view);

    // Still in wireframe, the edges are drawn again, solid and depth-tested: visible ones cover
    // their dashes, and hidden ones stay dashed.
    helper->SetLineStipple(0);
    helper->SetBlendEnabled(false);
    helper->SetDepthMask(true);
    helper->SetDepthTestEnabled(true);
    helper->SetLightingEnabled(true);
    SetPass(view, kToolEdgesPass);
    m_current->Draw(view);

    // The render mode goes back first, because setting it may change the edge mode, which the next
    // line then corrects.
    options->SetRenderMode(renderMode);
    options->SetEdgeDisplayMode(edgeMode);
    SetPass(view, kSingleToolPass);
}

void CToolManager::DrawOverlayNow(IMorrelView* view)
{
    if (m_current != nullptr)
    {
        m_current->DrawOverlayNow(view);
    }
}

bool CToolManager::UsesFrontBufferOverlay()
{
    return m_current != nullptr && m_current->UsesFrontBufferOverlay();
}

void CToolManager::OnOperationStart(int32_t kind, int32_t operationCode)
{
    // Suspended tools are told too. The size is read again on each turn because a handler may push
    // or pop; an iterator would not survive that.
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        if (m_tools[i] != nullptr)
        {
            m_tools[i]->OnOperationStart(kind, operationCode);
        }
    }
}

void CToolManager::OnOperationEnd(int32_t kind, int32_t, int32_t)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        if (m_tools[i] != nullptr)
        {
            m_tools[i]->OnOperationEnd(kind);
        }
    }
}

void CToolManager::OnEntityChanged(model::CEntity* entity)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        if (m_tools[i] != nullptr)
        {
            m_tools[i]->OnEntityEvent(kToolEntityChanged, entity);
        }
    }
}

void CToolManager::OnEntityErased(model::CEntity* entity)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        if (m_tools[i] != nullptr)
        {
            m_tools[i]->OnEntityEvent(kToolEntityErased, entity);
        }
    }
}

void CToolManager::OnModelEvent(model::CTarvioModel*)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        if (m_tools[i] != nullptr)
        {
            // No single entity is concerned, so handlers must expect null with this kind.
            m_tools[i]->OnEntityEvent(kToolModelEvent, nullptr);
        }
    }
}

void CToolManager::OnOpenClose(model::CTarvioModel*, model::CEntity*, int32_t)
{
    if (m_current != nullptr)
    {
        // The current tool is enough here, since suspending a tool already took it out of value
        // editing. Any text in the box is cleared as well.
        m_current->SetValueEditing(false);
    }
}

void CToolManager::OnSelectionChanged(model::CSelectionSet* selection, int event,
                                      model::CEntity* entity)
{
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        if (m_tools[i] != nullptr)
        {
            m_tools[i]->OnSelectionChanged(selection, event, entity);
        }
    }
}

void CToolManager::PostToolNotification(int code)
{
    // The record is a local, so receivers may read it only during the post.
    ToolNotificationRecord record{code, m_current};
    GetNotificationCenter().PostNotification(notifications::kToolNotification, &record);
    // Tested after the post, because a receiver may have changed the current tool. A held tool is
    // logged as "Tool(HeldTool)".
    if (model::GetCurrentModel() != nullptr && m_current != nullptr)
    {
        model::UndoLogMessage(
            utils::orlend_ustring(("Tool(" + m_current->GetClassName() + ")\n").c_str()));
    }
}

} // namespace orlend::render
