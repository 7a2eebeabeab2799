/*
 * Supplies the default behaviour of interactive tools: input handlers that do nothing until
 * overridden, plus shared handling of the overlay, value box, cursor and in-place text editing. A
 * text edit starts by posting a record of the entity's text and ends when a notification brings
 * the new text back, which is stored inside an undo operation. An overlay goes straight into the
 * front buffer when the view draws slowly, otherwise into the next frame through an invalidate.
 * The shared value, the required levels of detail and the overlay-drawing mark are globals common
 * to all tools.
 */
#include "tools/CTool.h"

#include "annotations/CDimension.h"
#include "annotations/CText.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "render/ShellServices.h"
#include "render/StatusBar.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IMorrelView.h"
#include "tools/CToolManager.h"
#include "tools/ToolView.h"

namespace orlend::render
{

namespace
{
double g_sharedValue = 0.0;
// These two values hold until LoadLODPreferences replaces them.
int g_requiredToolLOD = 3;
int g_requiredCameraLOD = 1;
bool g_drawingOverlay = false;

constexpr int kTextEditOperation = 95;
constexpr int kDimensionEditOperation = 90;
constexpr int kCommitTextEdit = 3;

// Raises g_drawingOverlay for the length of a block and lowers it on every way out, an exception
// included. Scopes must not nest: the inner one would lower the mark while the outer one is still
// drawing.
class OverlayDrawingScope
{
public:
    OverlayDrawingScope() { g_drawingOverlay = true; }
    ~OverlayDrawingScope() { g_drawingOverlay = false; }
    OverlayDrawingScope(const OverlayDrawingScope&) = delete;
    OverlayDrawingScope& operator=(const OverlayDrawingScope&) = delete;
};
} // namespace

CTool::~CTool() = default;

void CTool::OnNotification(const char* name, void* data)
{
    // A std::string cannot be built from a null pointer, so a missing name becomes an empty one.
    // The call reaches the virtual overload, where a derived tool can step in.
    OnNotification(std::string(name != nullptr ? name : ""), data);
}

int CTool::OnNotification(const std::string& name, void* data)
{
    if (!m_editingText)
    {
        return 0;
    }
    if (name == notifications::kCancelEditingTextNotification)
    {
        EndTextEdit();
        return 0;
    }
    if (name != notifications::kEndEditingTextNotification || data == nullptr ||
        GetView() == nullptr)
    {
        return 0;
    }
    // The sender must pass an orlend_ustring: the pointer comes untyped and only null is ruled
    // out.
    const utils::orlend_ustring& edited = *static_cast<const utils::orlend_ustring*>(data);
    model::CUndoManager* undo = GetUndoManager();
    // An emptied text entity keeps its old text, whereas a dimension may be given an empty one. If
    // a dimension holds "12" and "12" comes back, no undo operation is opened. Without an undo
    // manager the text is still set, with no operation around it.
    if (m_editedText != nullptr && !edited.empty())
    {
        if (undo != nullptr)
        {
            undo->StartOperation(kTextEditOperation, u"Text");
        }
        m_editedText->SetText(edited);
        if (undo != nullptr)
        {
            undo->CommitOperation(kCommitTextEdit);
        }
    }
    else if (m_editedDimension != nullptr && edited != m_editedDimension->GetText())
    {
        if (undo != nullptr)
        {
            undo->StartOperation(kDimensionEditOperation, u"Edit Dimension");
        }
        m_editedDimension->SetText(edited);
        if (undo != nullptr)
        {
            undo->CommitOperation();
        }
    }
    EndTextEdit();
    return 0;
}

// Drops both entity pointers, so the tool holds on to neither entity after the edit, and stops the
// observers until the next Begin call.
void CTool::EndTextEdit()
{
    m_editingText = false;
    m_editedText = nullptr;
    m_editedDimension = nullptr;
    m_textEditObservers.Stop();
}

void CTool::OnLButtonDown(int, int, int, IMorrelView*) {}
void CTool::OnLButtonUp(int, int, int, IMorrelView*) {}
void CTool::OnLButtonDblClk(int, int, int, IMorrelView*) {}
void CTool::OnRButtonDown(int, int, int, IMorrelView*) {}
void CTool::OnRButtonUp(int, int, int, IMorrelView*) {}
void CTool::OnRButtonDblClk(int, int, int, IMorrelView*) {}
void CTool::OnMButtonDown(int, int, int, IMorrelView*) {}
void CTool::OnMButtonUp(int, int, int, IMorrelView*) {}
void CTool::OnMButtonDblClk(int, int, int, IMorrelView*) {}
void CTool::OnMouseMove(int, int, int, IMorrelView*) {}

bool CTool::HandlesMiddleButton()
{
    return false;
}

void CTool::OnMouseEnter(IMorrelView*) {}

void CTool::OnMouseLeave(IMorrelView*)
{
    RefreshOverlay(m_view);
}

bool CTool::OnKeyDown(int, int, int, IMorrelView*)
{
    return false;
}

bool CTool::OnKeyUp(int, int, int, IMorrelView*)
{
    return false;
}

void CTool::LoadCursor()
{
    // The handle is looked up once per id. With id 0 at the start both ids match and nothing is
    // loaded. A null result is remembered too, so a failed lookup is not repeated until the id
    // changes.
    if (m_cursorId != m_loadedCursorId)
    {
        m_cursor = m_cursorId != 0 ? ::GetCursor(m_cursorId) : nullptr;
        m_loadedCursorId = m_cursorId;
    }
}

bool CTool::UpdateCursor()
{
    LoadCursor();
    if (m_cursor == nullptr)
    {
        return false;
    }
    ::SetCursor(m_cursor);
    return true;
}

void CTool::OnValueEntered(const utils::orlend_ustring&) {}

void CTool::SetSharedValue(double value)
{
    g_sharedValue = value;
}

double CTool::GetSharedValue()
{
    return g_sharedValue;
}

void CTool::OnCancel(int)
{
    EraseOverlay();
}

void CTool::OnReturn() {}

bool CTool::PopsOnCancel()
{
    return false;
}

void CTool::OnEntityEvent(int, model::CEntity*) {}
void CTool::OnOperationStart(int, int) {}
void CTool::OnOperationEnd(int) {}
void CTool::OnSelectionChanged(model::CSelectionSet*, int, model::CEntity*) {}

void CTool::Activate()
{
    // With the base getter this stores the global back into itself. It matters for a tool that
    // overrides GetSharedValue: its own value then becomes the shared one.
    g_sharedValue = GetSharedValue();
}

void CTool::Deactivate()
{
    EraseOverlay();
    if (IsValueEditing())
    {
        SetValueEditing(false);
    }
}

void CTool::Deactivate(IMorrelView* view)
{
    if (view != nullptr)
    {
        // Must come before Deactivate, which erases the overlay on m_view. A null view keeps the
        // one from the last event.
        m_view = view;
    }
    Deactivate();
}

bool CTool::CanSuspend()
{
    return true;
}

void CTool::Suspend()
{
    // Recorded before editing is switched off below, because Resume compares the box with this
    // value.
    m_valueBoxWasEditing = IsValueEditing() ? 1 : 0;
    if (m_valueBoxWasEditing != 0)
    {
        SetValueEditing(false);
    }
    EraseOverlay();
}

void CTool::Resume()
{
    // Works in both directions: a tool suspended while editing gets editing back, and one
    // suspended without it has editing switched off if the tool above left it on.
    if ((m_valueBoxWasEditing != 0) != IsValueEditing())
    {
        SetValueEditing(m_valueBoxWasEditing != 0);
    }
    if (HasOverlay())
    {
        RefreshOverlay(m_view);
    }
}

int CTool::GetRequiredLOD()
{
    return g_requiredToolLOD;
}

bool CTool::ModifiesModel()
{
    // CToolManager::PushTool discards such a tool when another tool is current and a model exists,
    // so a tool meant to start on top of another then has to answer false.
    return true;
}

bool CTool::IsSameKind(CTool*)
{
    return false;
}

bool CTool::DrawsInItemBuffer()
{
    return false;
}

void CTool::Draw(IMorrelView*) {}

bool CTool::HasOverlay()
{
    return false;
}

void CTool::DrawOverlayNow(IMorrelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    // Raised before Draw, so that code called from it can ask IsDrawingOverlay.
    OverlayDrawingScope overlay;
    auto* toolView = dynamic_cast<IToolView*>(view);
    view->MakeCurrent();
    IDrawingHelper* helper = view->GetDrawingHelper();
    if (helper != nullptr)
    {
        // Pending drawing is completed before the front buffer is refreshed. EraseOverlay uses the
        // same two steps, so an earlier overlay is gone before the new one is drawn.
        helper->Finish();
    }
    if (toolView != nullptr)
    {
        toolView->RefreshFrontBuffer();
    }
    if (helper != nullptr)
    {
        // The overlay is tested against the model's depth but does not write its own, so it leaves
        // the depth buffer as it was. Less-or-equal lets through graphics lying exactly on a model
        // surface.
        helper->SetDepthMask(false);
        helper->SetDrawBuffer(gl::kFront);
        helper->SetDepthFunc(gl::kLessEqual);
    }
    if (toolView != nullptr)
    {
        toolView->ComputeClippingRange();
    }
    Draw(view);
    if (view->GetModel() != nullptr && toolView != nullptr)
    {
        toolView->DrawModelOverlay();
    }
    if (helper != nullptr)
    {
        // These are fixed values, not the ones found on entry: a caller that needs another depth
        // function, mask or buffer has to set it again.
        helper->Finish();
        helper->SetDepthFunc(gl::kLess);
        helper->SetDepthMask(true);
        helper->SetDrawBuffer(gl::kBack);
    }
    m_overlayDrawn = true;
}

void CTool::EraseOverlay()
{
    // Without this check every cancel, suspend and deactivate would refresh the view, even when no
    // overlay had been drawn.
    if (!m_overlayDrawn)
    {
        return;
    }
    if (UsesFrontBufferOverlay())
    {
        IMorrelView* view = GetView();
        if (view != nullptr)
        {
            if (IDrawingHelper* helper = view->GetDrawingHelper())
            {
                helper->Finish();
            }
            if (auto* toolView = dynamic_cast<IToolView*>(view))
            {
                toolView->RefreshFrontBuffer();
            }
        }
    }
    else
    {
        // With no front-buffer overlay in use, the base RefreshOverlay invalidates the view, and
        // the next frame replaces the old graphics.
        RefreshOverlay(m_view);
    }
    m_overlayDrawn = false;
}

bool CTool::UsesFrontBufferOverlay()
{
    IMorrelView* view = GetView();
    auto* toolView = dynamic_cast<IToolView*>(view);
    // HasOverlay is false in the base, so a tool that does not override it is redrawn through
    // ordinary frames even in a slow view.
    return toolView != nullptr && toolView->IsDrawingSlow() && HasOverlay();
}

void CTool::RefreshOverlay(IMorrelView* view)
{
    if (view == nullptr)
    {
        view = m_view;
    }
    if (view == nullptr)
    {
        return;
    }
    if (UsesFrontBufferOverlay())
    {
        DrawOverlayNow(view);
    }
    else
    {
        view->Invalidate(false);
    }
}

int CTool::ReservedQuery()
{
    return 0;
}

bool CTool::OnContextMenu(int, int, int, IMorrelView*)
{
    return false;
}

geometry::CBoundingBox3d CTool::GetBounds(geometry::CBoundingBox3d& box)
{
    box.SetEmpty();
    return box;
}

bool CTool::GetBounds(geometry::CBoundingBox3d& box) const
{
    // Removing const selects the virtual overload above, so a derived tool overrides that one and
    // this query follows. An empty box gives false.
    box = const_cast<CTool*>(this)->GetBounds(box);
    return !box.IsEmpty();
}

void CTool::BeginDimensionTextEdit(annotations::CDimension* dimension, IMorrelView* view, int value)
{
    if (dimension == nullptr || view == nullptr)
    {
        return;
    }
    BeginTextEditRecord record;
    int32_t horizontal = 0;
    int32_t vertical = 0;
    dimension->GetTextPlacement(view, record.position, horizontal, vertical);
    record.view = view;
    // The placeholder goes into the record only; the dimension itself stays empty unless an edited
    // text comes back.
    record.text =
        dimension->GetText().empty() ? utils::orlend_ustring(u"Text") : dimension->GetText();
    record.font = dimension->GetFont();
    record.isTextEntity = 0;
    record.value = value;
    // One pointer is set and the other cleared, which tells OnNotification what kind of entity to
    // change.
    m_editedDimension = dimension;
    m_editedText = nullptr;
    m_editingText = true;
    // The state and the observers are ready before the post, so an answer sent during it is
    // already handled. The record lives on the stack, so a receiver must not keep its address.
    m_textEditObservers.Start({notifications::kEndEditingTextNotification,
                               notifications::kCancelEditingTextNotification});
    GetNotificationCenter().PostNotification(notifications::kBeginEditingTextNotification, &record);
}

void CTool::BeginTextEdit(annotations::CText* text, IMorrelView* view, int value)
{
    if (text == nullptr || view == nullptr)
    {
        return;
    }
    BeginTextEditRecord record;
    record.position = text->GetTextPoint(view);
    record.view = view;
    record.text = text->GetText().empty() ? utils::orlend_ustring(u"Text") : text->GetText();
    record.font = text->GetFont();
    record.isTextEntity = 1;
    record.value = value;
    m_editedText = text;
    m_editedDimension = nullptr;
    m_editingText = true;
    m_textEditObservers.Start({notifications::kEndEditingTextNotification,
                               notifications::kCancelEditingTextNotification});
    GetNotificationCenter().PostNotification(notifications::kBeginEditingTextNotification, &record);
}

utils::orlend_ustring CTool::GetName()
{
    return utils::orlend_ustring(std::to_string(m_commandId).c_str());
}

IMorrelView* CTool::GetView()
{
    // Until an event has given the tool a view, the current one stands in.
    return m_view != nullptr ? m_view : GetCurrentMorrelView();
}

model::CTarvioModel* CTool::GetModel()
{
    // A view settles the answer, even when its model is null. The tool's own manager, then the
    // current manager, then the current model are asked only when there is no view.
    if (IMorrelView* view = GetView())
    {
        return view->GetModel();
    }
    IToolManager* manager = m_toolManager;
    if (manager == nullptr)
    {
        manager = GetCurrentToolManager();
    }
    if (manager != nullptr)
    {
        return manager->GetModel();
    }
    return model::GetCurrentModel();
}

model::CUndoManager* CTool::GetUndoManager()
{
    model::CTarvioModel* model = GetModel();
    return model != nullptr ? model->GetUndoManager() : nullptr;
}

void CTool::SetCursorId(int id)
{
    m_cursorId = id;
    if (m_cursorId != m_loadedCursorId)
    {
        // Unlike UpdateCursor, which leaves the cursor alone when it has no handle, this passes a
        // null handle on when the id changes to 0.
        LoadCursor();
        ::SetCursor(m_cursor);
    }
}

bool CTool::IsValueEditing()
{
    return StatusBar::IsValueEditing();
}

void CTool::SetValueEditing(bool editing)
{
    if (StatusBar::IsValueEditing() != editing)
    {
        StatusBar::SetValueEditing(editing);
    }
    // The text is cleared even if editing was already off, so leftover text never outlives this
    // call.
    if (!editing)
    {
        ClearValueText();
    }
}

void CTool::ClearValueText()
{
    if (IMorrelView* view = GetView())
    {
        view->SetTypedText(utils::orlend_ustring());
    }
    StatusBar::SetValueText(utils::orlend_ustring());
}

void CTool::ShowValueText(const utils::orlend_ustring& text)
{
    if (IMorrelView* view = GetView())
    {
        // What the user had typed is dropped from the view, since the box now shows the tool's own
        // text.
        view->SetTypedText(utils::orlend_ustring());
    }
    StatusBar::SetValueText(text);
}

void CTool::SetStatusText(const utils::orlend_ustring& text)
{
    StatusBar::SetStatusText(text);
}

void CTool::SetValueLabel(const utils::orlend_ustring& text)
{
    StatusBar::SetValueLabel(text);
}

void CTool::ShowToolTipAtScreenPoint(int x, int y, const utils::orlend_ustring& text)
{
    IMorrelView* view = GetView();
    if (view == nullptr)
    {
        return;
    }
    // The point is taken as client coordinates of the view and converted here before the tip is
    // shown.
    view->ClientToScreen(x, y);
    view->ShowTitleTip(x, y, text, 0);
}

int CTool::GetRequiredToolLOD()
{
    return g_requiredToolLOD;
}

int CTool::GetRequiredCameraLOD()
{
    return g_requiredCameraLOD;
}

void CTool::LoadLODPreferences()
{
    g_requiredToolLOD = prefs::Preferences::GetRequiredToolLOD();
    g_requiredCameraLOD = prefs::Preferences::GetRequiredCameraLOD();
}

bool CTool::IsDrawingOverlay()
{
    return g_drawingOverlay;
}

} // namespace orlend::render
