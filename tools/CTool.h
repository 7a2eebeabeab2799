#pragma once

// The base of every interactive tool. A tool receives the view's mouse, key and typed-value
// events through its document's tool manager, may draw into the view, and follows the model
// and the selection. Every base operation does the least a tool needs: nothing, or the
// overlay, value-box and cursor bookkeeping described with it.

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CBoundingBox3d.h"
#include "render/ToolManager.h"
#include "tools/CBaseCursors.h"

#include <string>

namespace orlend::annotations
{
class CDimension;
class CText;
} // namespace orlend::annotations

namespace orlend::model
{
class CEntity;
class CSelectionSet;
class CTarvioModel;
class CUndoManager;
} // namespace orlend::model

namespace orlend::render
{

class CToolManager;
class IMorrelView;

// Mouse flags as the view passes them.
enum ToolMouseFlags : int
{
    kToolLeftButton = 0x1,
    kToolRightButton = 0x2,
    kToolShift = 0x4,
    kToolControl = 0x8,
    kToolMiddleButton = 0x10,
    kToolAlt = 0x20,
};

// Kinds of OnEntityEvent.
enum ToolEntityEvent : int
{
    kToolEntityChanged = 1,
    kToolEntityErased = 2,
    kToolModelEvent = 5,
};

// What "BeginEditingTextNotification" carries.
struct BeginTextEditRecord
{
    geometry::CPoint3d position; // the text's anchor in the model
    IMorrelView* view = nullptr;
    utils::orlend_ustring text; // "Text" when the entity's text is empty
    void* font = nullptr;       // the entity's font (CTvFont), or null
    int isTextEntity = 0;       // 1 a text entity, 0 a dimension's text
    int value = 0;
};

class CTool : public ITool, public IObserver
{
public:
    CTool() = default;
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;
    // Stops observing every notification.
    ~CTool() override;

    // Passes every notification on to the text-edit handling.
    void OnNotification(const char* name, void* data) override;
    // Ends or cancels a running text edit; other names are ignored. Answers 0.
    virtual int OnNotification(const std::string& name, void* data);

    virtual void OnLButtonDown(int flags, int x, int y, IMorrelView* view);
    virtual void OnLButtonUp(int flags, int x, int y, IMorrelView* view);
    virtual void OnLButtonDblClk(int flags, int x, int y, IMorrelView* view);
    virtual void OnRButtonDown(int flags, int x, int y, IMorrelView* view);
    virtual void OnRButtonUp(int flags, int x, int y, IMorrelView* view);
    virtual void OnRButtonDblClk(int flags, int x, int y, IMorrelView* view);
    virtual void OnMButtonDown(int flags, int x, int y, IMorrelView* view);
    virtual void OnMButtonUp(int flags, int x, int y, IMorrelView* view);
    virtual void OnMButtonDblClk(int flags, int x, int y, IMorrelView* view);
    virtual void OnMouseMove(int flags, int x, int y, IMorrelView* view);
    // False: the view turns a middle-button drag into a temporary orbit.
    virtual bool HandlesMiddleButton();
    virtual void OnMouseEnter(IMorrelView* view);
    // Refreshes the overlay on the tool's view.
    virtual void OnMouseLeave(IMorrelView* view);
    // Handled; false lets the view handle the key.
    virtual bool OnKeyDown(int key, int repeat, int flags, IMorrelView* view);
    virtual bool OnKeyUp(int key, int repeat, int flags, IMorrelView* view);
    // Loads the wanted cursor when it changed and sets it; false without one.
    virtual bool UpdateCursor();
    // What the user typed into the value box before Enter.
    virtual void OnValueEntered(const utils::orlend_ustring& text);
    virtual void SetSharedValue(double value);
    virtual double GetSharedValue();
    // Reason 0 the Esc key, 1 the pan command finding the pan tool on top. Erases the overlay.
    virtual void OnCancel(int reason);
    // Enter with nothing typed.
    virtual void OnReturn();
    // True: a tool still on top after OnCancel(0) is popped.
    virtual bool PopsOnCancel();
    virtual void OnEntityEvent(int kind, model::CEntity* entity);
    virtual void OnOperationStart(int kind, int operationCode);
    virtual void OnOperationEnd(int kind);
    virtual void OnSelectionChanged(model::CSelectionSet* selection, int event,
                                    model::CEntity* entity);
    // Publishes the tool's value as the shared one.
    virtual void Activate();
    // Erases the overlay and leaves value editing.
    virtual void Deactivate();
    virtual bool CanSuspend();
    // Remembers and leaves value editing, erases the overlay.
    virtual void Suspend();
    // Restores value editing as it was and refreshes the overlay.
    void Resume() override;
    virtual int GetRequiredLOD();
    // A tool that modifies the model is refused while a model is current.
    virtual bool ModifiesModel();
    virtual bool IsSameKind(CTool* tool);
    virtual bool DrawsInItemBuffer();
    // Draws the tool's graphics during the view's frame.
    virtual void Draw(IMorrelView* view);
    virtual bool HasOverlay();
    // Draws the tool at once into the front buffer.
    virtual void DrawOverlayNow(IMorrelView* view);
    virtual void EraseOverlay();
    // The view draws slowly and the tool has an overlay.
    virtual bool UsesFrontBufferOverlay();
    // Redraws the overlay on the view (the tool's view when null).
    virtual void RefreshOverlay(IMorrelView* view);
    // Reserved; answers 0.
    virtual int ReservedQuery();
    // Handled; false lets the view offer its own context menu.
    virtual bool OnContextMenu(int flags, int x, int y, IMorrelView* view);
    // The box the view adds to the model's when it computes its clipping range: empty.
    virtual geometry::CBoundingBox3d GetBounds(geometry::CBoundingBox3d& box);
    virtual void BeginDimensionTextEdit(annotations::CDimension* dimension, IMorrelView* view,
                                        int value);
    virtual void BeginTextEdit(annotations::CText* text, IMorrelView* view, int value);
    // The command id printed with "%d".
    virtual utils::orlend_ustring GetName();
    // The class name without its leading "C", for the undo log ("CameraOrbitTool").
    virtual std::string GetClassName() const { return "Tool"; }

    // ITool.
    int GetCommandId() const override { return m_commandId; }
    void Deactivate(IMorrelView* view) override;
    bool GetBounds(geometry::CBoundingBox3d& box) const override;

    // What derived tools call.
    IMorrelView* GetView();
    model::CTarvioModel* GetModel();
    model::CUndoManager* GetUndoManager();
    void SetCursorId(int id);
    int GetCursorId() const { return m_cursorId; }
    static bool IsValueEditing();
    void SetValueEditing(bool editing);
    void ClearValueText();
    void ShowValueText(const utils::orlend_ustring& text);
    static void SetStatusText(const utils::orlend_ustring& text);
    static void SetValueLabel(const utils::orlend_ustring& text);
    void ShowToolTipAtScreenPoint(int x, int y, const utils::orlend_ustring& text);
    bool IsEditingText() const { return m_editingText; }

    // What the tool manager writes.
    void SetToolManager(CToolManager* manager) { m_toolManager = manager; }
    CToolManager* GetToolManager() const { return m_toolManager; }
    void SetCommandId(int id) { m_commandId = id; }
    void SetEventView(IMorrelView* view) { m_view = view; }
    IMorrelView* GetEventView() const { return m_view; }
    void SetLastMouseFlags(int flags) { m_lastMouseFlags = flags; }
    int GetLastMouseFlags() const { return m_lastMouseFlags; }

    // The required levels of detail, read when the preferences load.
    static int GetRequiredToolLOD();
    static int GetRequiredCameraLOD();
    static void LoadLODPreferences();
    // Set while a tool draws into the front buffer.
    static bool IsDrawingOverlay();

protected:
    void SetOverlayDrawn(bool drawn) { m_overlayDrawn = drawn; }

private:
    void LoadCursor();
    void EndTextEdit();

    int m_cursorId = 0;
    int m_loadedCursorId = 0;
    CursorHandle m_cursor = nullptr;
    int m_commandId = 0;
    int m_valueBoxWasEditing = 0;
    CToolManager* m_toolManager = nullptr;
    IMorrelView* m_view = nullptr;
    int m_lastMouseFlags = 0;
    bool m_overlayDrawn = false;
    annotations::CText* m_editedText = nullptr;
    annotations::CDimension* m_editedDimension = nullptr;
    bool m_editingText = false;
    // The text-edit notifications, while a text is edited.
    ObserverRegistration m_textEditObservers{this};
};

} // namespace orlend::render
