/*
 * Puts a GL model view inside a wx document view. The canvas handlers pass wx events on to the
 * view, which converts them to Windows-style flags and key codes and hands them to the document's
 * tool manager. Keys come in two steps: the frame's hook offers the press to the tool, and if the
 * tool declines it a character event follows and edits the typed value or ends it. Painting goes
 * through OnDraw, which makes the context current and fits the surface to the window before the
 * frame is drawn. OnCreate builds canvas, GL, model link and tips in that order, and Teardown
 * takes them down with GL going before its window.
 */
#include "viewer/CViewerView.h"

#include "dialogs/CPlayAnimation.h"
#include "dialogs/CTitleTip.h"
#include "dialogs/ComboBoxFill.h"
#include "foundation/LocalizedString.h"
#include "foundation/StartupMarks.h"
#include "geometry/CPoint2d.h"
#include "render/MessageBoxHook.h"
#include "render/RenderSurface.h"
#include "render/StatusBar.h"
#include "scenes/CTarvioPage.h"
#include "tools/CommandIds.h"
#include "tools/CommandRegistry.h"
#include "viewer/CMainFrame.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/CViewerDoc.h"
#include "viewer/IDockingTrayManager.h"
#include "viewer/TestControl.h"

#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

using namespace orlend::commands;

using orlend::utils::orlend_ustring;
namespace StatusBar = orlend::render::StatusBar;

wxIMPLEMENT_DYNAMIC_CLASS(CViewerView, wxView);

namespace
{

// wx makes views through the dynamic class with no arguments, so the frame reaches them by this
// variable. It has to be set before a view's OnCreate runs, which fails while it is null.
wxFrame* g_frameForNewViews = nullptr;

// Windows' mouse-state bits.
constexpr int kLeftBit = 0x1;
constexpr int kRightBit = 0x2;
constexpr int kShiftBit = 0x4;
constexpr int kControlBit = 0x8;
constexpr int kMiddleBit = 0x10;
constexpr int kAltBit = 0x20;
// The key flag of a key pressed with Alt.
constexpr int kAltDownKeyFlag = 0x2000;

constexpr int kEnter = 13;
constexpr int kEscape = 27;

// 0x00BBGGRR.
constexpr gdi::COLORREF kRed = 0x000000FF;
constexpr gdi::COLORREF kBlack = 0x00000000;

// Builds the flag word the tools expect. The held buttons and modifiers come first, then the
// button the event is about is forced on or off, so the result does not depend on whether wx
// sampled the state before or after the change. A left release with Shift held gives 0x5 if wx
// still counts the button as down, and clearing the left bit leaves 0x4.
int MouseFlags(const wxMouseEvent& event)
{
    int flags = 0;
    flags |= event.LeftIsDown() ? kLeftBit : 0;
    flags |= event.RightIsDown() ? kRightBit : 0;
    flags |= event.MiddleIsDown() ? kMiddleBit : 0;
    flags |= event.ShiftDown() ? kShiftBit : 0;
    flags |= event.ControlDown() ? kControlBit : 0;
    // The state after the event, as a button message reports it.
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
    {
        flags |= kLeftBit;
    }
    else if (type == wxEVT_LEFT_UP)
    {
        flags &= ~kLeftBit;
    }
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK)
    {
        flags |= kRightBit;
    }
    else if (type == wxEVT_RIGHT_UP)
    {
        flags &= ~kRightBit;
    }
    else if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK)
    {
        flags |= kMiddleBit;
    }
    else if (type == wxEVT_MIDDLE_UP)
    {
        flags &= ~kMiddleBit;
    }
    if (event.AltDown())
    {
        flags |= kAltBit;
    }
    return flags;
}

// The attribute list is built once, on the first call, and shared by later canvases. EndList has
// to come last because it closes the list. The depth and stencil sizes are requested here because
// a window's pixel format is fixed when its canvas is made.
const wxGLAttributes& CanvasAttributes()
{
    static wxGLAttributes attributes = []
    {
        wxGLAttributes made;
        made.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
        return made;
    }();
    return attributes;
}

} // namespace

// --- The canvas

CViewerCanvas::CViewerCanvas(wxWindow* parent, CViewerView* view)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxWANTS_CHARS),
      m_view(view)
{
    // The GL frame covers the window: nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CViewerCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CViewerCanvas::OnSize, this);
    // Every mouse event type listed goes to one handler, which tells them apart by type. A type
    // missing from this list would never reach the view's OnMouseEvent, whatever branches that
    // method has.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOTION,
          wxEVT_MOUSEWHEEL, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
    {
        Bind(type, &CViewerCanvas::OnMouse, this);
    }
    Bind(wxEVT_KEY_UP, &CViewerCanvas::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CViewerCanvas::OnChar, this);
    Bind(wxEVT_SET_CURSOR, &CViewerCanvas::OnSetCursor, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CViewerCanvas::OnCaptureLost, this);
}

void CViewerCanvas::OnPaint(wxPaintEvent&)
{
    // wx requires a paint handler to create a wxPaintDC even when it draws nothing through it, so
    // this comes before the test for a view.
    wxPaintDC dc(this);
    if (m_view != nullptr)
    {
        m_view->OnDraw(&dc);
    }
}

void CViewerCanvas::OnSize(wxSizeEvent& event)
{
    if (m_view != nullptr)
    {
        const wxSize size = event.GetSize();
        m_view->OnSizeChanged(size.GetWidth(), size.GetHeight());
    }
    // The event is skipped so that wx's own size handling still runs after the view has taken the
    // new size.
    event.Skip();
}

void CViewerCanvas::OnMouse(wxMouseEvent& event)
{
    if (m_view != nullptr)
    {
        m_view->OnMouseEvent(event);
    }
    event.Skip();
}

void CViewerCanvas::OnKeyUp(wxKeyEvent& event)
{
    if (m_view != nullptr)
    {
        m_view->OnKeyUp(event.GetKeyCode(), event.AltDown());
    }
    event.Skip();
}

void CViewerCanvas::OnChar(wxKeyEvent& event)
{
    // Alt with a letter is the menu bar's mnemonic (Alt+F opens File): the window system
    // gets it once the view lets it pass. AltGr, which some keyboards report as Ctrl+Alt,
    // still types its character.
    if (event.AltDown() && !event.ControlDown())
    {
        // Returning here also keeps the letter out of the typed value: the view's OnChar is not
        // called for it.
        event.Skip();
        return;
    }
    if (m_view != nullptr)
    {
        const wxChar character = event.GetUnicodeKey();
        // Keys without a character report WXK_NONE, so their key code is used instead. Keypad
        // Enter is then folded into 13, so the view has a single Enter to test for.
        int code = character != WXK_NONE ? static_cast<int>(character) : event.GetKeyCode();
        if (code == WXK_NUMPAD_ENTER)
        {
            code = kEnter;
        }
        m_view->OnChar(code);
    }
}

void CViewerCanvas::OnSetCursor(wxSetCursorEvent& event)
{
    if (m_view == nullptr || !m_view->OnSetCursor())
    {
        event.Skip();
    }
}

void CViewerCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_view != nullptr)
    {
        m_view->OnCaptureLost();
    }
}

// --- The view

void CViewerView::SetFrameForNewViews(wxFrame* frame)
{
    g_frameForNewViews = frame;
}

CViewerView::CViewerView()
{
    // The timer is given the same id that StartTimer stores in m_animationTimer, which is how
    // OnTimer recognises its own event.
    m_timer.SetOwner(this, kAnimationTimerId);
    Bind(wxEVT_TIMER, &CViewerView::OnTimerEvent, this);
    // Each id in the command table gets both a run handler and an update handler, so a command
    // added to the table needs no binding of its own here. The print commands are bound separately
    // below.
    for (const ViewCommandEntry& entry : GetViewCommandTable())
    {
        Bind(wxEVT_MENU, &CViewerView::OnCommandEvent, this, entry.id);
        Bind(wxEVT_UPDATE_UI, &CViewerView::OnUpdateCommandEvent, this, entry.id);
    }
    BindPrintCommands();
}

CViewerView::~CViewerView()
{
    Teardown();
}

// Fails when the base class refuses, when no frame was set, or when GL cannot be set up; in the
// last case Teardown removes the canvas already made. The window host is set before
// CBaseGLView::OnCreate because the GL set-up gets its window through it. The tips and the key
// hook come last, when nothing further can fail.
bool CViewerView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
    {
        return false;
    }
    wxFrame* frame = g_frameForNewViews;
    if (frame == nullptr)
    {
        return false;
    }
    SetFrame(frame);
    m_canvas = new CViewerCanvas(frame, this);
    // The first view fills the frame's middle at once; a view made to replace the running
    // one takes its place only once it draws (viewer/CGraphicsCardPage.h).
    auto* mainFrame = dynamic_cast<CMainFrame*>(frame);
    if (mainFrame != nullptr && mainFrame->GetViewWindow() == nullptr)
    {
        mainFrame->SetViewWindow(m_canvas);
    }
    SetWindowHost(this);
    if (CBaseGLView::OnCreate() < 0)
    {
        Teardown();
        return false;
    }
    AttachToDocumentModel();

    m_titleTip = new CTitleTip();
    if (m_titleTip->Create(m_canvas))
    {
        m_titleTip->SetTextColor(kRed);
        m_titleTip->m_ignoreMouseMoves = true;
        m_titleTip->SetHoverTolerance(20);
        m_titleTip->SetOffset(5, 0);
    }
    m_multiLineTip = new CTitleTip();
    if (m_multiLineTip->Create(m_canvas))
    {
        m_multiLineTip->m_showDelay = 250;
        m_multiLineTip->SetHoverTolerance(2);
        m_multiLineTip->SetOffset(10, 0);
    }

    // The frame is kept in a weak reference, which turns null if the frame is destroyed first, so
    // Teardown unbinds the hook only from a frame that still exists.
    m_hookFrame = frame;
    frame->Bind(wxEVT_CHAR_HOOK, &CViewerView::OnCharHookEvent, this);
    m_canvas->Bind(wxEVT_KILL_FOCUS,
                   [this](wxFocusEvent& event)
                   {
                       // A key released while another window has the focus sends no key-up here.
                       // Without clearing the set, that key would stay listed as down and its next
                       // real press would be dropped as a repeat.
                       m_keysDown.clear();
                       event.Skip();
                   });
    return true;
}

bool CViewerView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
    {
        return false;
    }
    // With deleteWindow false the window stays up, and the destructor does the teardown later.
    if (deleteWindow)
    {
        Teardown();
    }
    return true;
}

// The order matters. The hook and the timer stop first so that no new event reaches a
// half-dismantled view, then the print views, the animation and the tips are let go while the
// canvas still exists. A second call finds the pointers null and the lists empty, and returns at
// the canvas test, so OnClose followed by the destructor is fine.
void CViewerView::Teardown()
{
    if (m_hookFrame)
    {
        m_hookFrame->Unbind(wxEVT_CHAR_HOOK, &CViewerView::OnCharHookEvent, this);
        m_hookFrame = nullptr;
    }
    m_timer.Stop();
    // With the id at zero, OnTimer ignores a timer event that was already queued when the timer
    // stopped.
    m_animationTimer = 0;
    m_pPrintView.reset();
    // A preview still open goes on without the model, which ends with the document.
    for (const auto& shown : m_previewPrintViews)
    {
        // The list holds weak pointers, so a preview that has been closed fails to lock and is
        // passed over.
        if (const auto printView = shown.lock())
        {
            printView->ReleaseModel();
        }
    }
    m_previewPrintViews.clear();
    SetAnimation(nullptr);
    DestroyTips();
    if (m_canvas == nullptr)
    {
        return;
    }
    // A window must not be destroyed while it holds the mouse capture, so it is released first.
    if (m_canvas->HasCapture())
    {
        m_canvas->ReleaseMouse();
    }
    // OpenGL goes while the window it draws on is still there.
    CBaseGLView::OnDestroy();
    if (m_window != nullptr)
    {
        wglUnwrapWindow(m_window);
        m_window = nullptr;
    }
    SetWindowHost(nullptr);
    // The canvas handlers test their view pointer, so once it is cleared any event that arrives
    // during destruction stops at the canvas.
    m_canvas->DetachView();
    m_canvas->Destroy();
    m_canvas = nullptr;
}

void CViewerView::DestroyTips()
{
    // The loop takes the addresses of the two members, so each pointer is set to null as well as
    // its tip destroyed. The tip methods rely on that null.
    for (CTitleTip** tip : {&m_titleTip, &m_multiLineTip})
    {
        if (*tip != nullptr)
        {
            (*tip)->Destroy();
            *tip = nullptr;
        }
    }
}

void CViewerView::OnDraw(wxDC*)
{
    OnDraw();
}

void CViewerView::OnDraw()
{
    if (m_drawingSuspended || !HasOpenGL())
    {
        return;
    }
    orlend::utils::NoteStartupMark("draw start");
    // The context has to be current before ApplyWindowSize, since that may change the viewport and
    // resize the surface.
    MakeCurrent();
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    ApplyWindowSize(width, height);
    Refresh(0, 0, height, width, true);
}

void CViewerView::Present()
{
    orlend::utils::NoteStartupMark("frame drawn");
    CBaseGLView::Present();
    viewertest::NoteViewSwapped();
}

// Does nothing for an empty window, for an unchanged size or while a preview is starting. The
// stored size begins at -1 by -1, so the first real frame always passes. If the window goes from
// 800 by 600 to 1000 by 600, one frame resizes the surface and later frames return at the
// comparison.
void CViewerView::ApplyWindowSize(int width, int height)
{
    if (m_previewStarting || width <= 0 || height <= 0 ||
        (width == m_surfaceWidth && height == m_surfaceHeight))
    {
        return;
    }
    // The render surface was made at the window's size when OpenGL was set up; it draws
    // into a destination of its own size, so it follows the window, or the frame keeps the
    // old size and leaves a strip of the window undrawn.
    SetViewportSize(0, 0, width, height);
    if (orlend::render::RenderSurface* surface = GetRenderSurface())
    {
        surface->Resize(width, height);
    }
    m_surfaceWidth = width;
    m_surfaceHeight = height;
}

void CViewerView::OnUpdate(wxView*, wxObject*)
{
    Invalidate(false);
}

// Only the viewport is set here. The stored surface size is left alone on purpose of the next
// frame's comparison in ApplyWindowSize, which then still sees a change and resizes the surface
// with the context current.
void CViewerView::OnSizeChanged(int width, int height)
{
    if (!m_previewStarting)
    {
        SetViewportSize(0, 0, width, height);
    }
}

void CViewerView::OnInitialUpdate()
{
    CBaseGLView::OnInitialUpdate();
    if (orlend::model::CTarvioModel* model = GetModel())
    {
        SetCamera(model->GetCamera(), 0.0);
    }
}

orlend::render::CToolManager* CViewerView::GetToolManager()
{
    auto* doc = dynamic_cast<CViewerDoc*>(GetDocument());
    if (doc == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<orlend::render::CToolManager*>(&doc->GetToolManager());
}

void CViewerView::AttachToDocumentModel()
{
    if (auto* doc = dynamic_cast<CViewerDoc*>(GetDocument()))
    {
        SetModel(&doc->GetModel());
    }
}

void CViewerView::ActivateDocumentModel()
{
    if (auto* doc = dynamic_cast<CViewerDoc*>(GetDocument()))
    {
        doc->ActivateModel();
    }
}

void CViewerView::ReclaimFocus()
{
    // The trays hear of it first: a slid-out tray slides in, and a panel's control that
    // wants its keys keeps them; otherwise the view takes the keys.
    wxWindow* focus = wxWindow::FindFocus();
    IDockingTrayManager* trays = nullptr;
    if (auto* frame = dynamic_cast<CMainFrame*>(GetFrame()))
    {
        trays = frame->GetTrayManager();
    }
    if (trays != nullptr)
    {
        trays->OnViewFocus(focus);
        if (trays->PanelKeepsFocus(focus))
        {
            return;
        }
    }
    // The focus is looked up again instead of reusing the earlier value, because the tray call in
    // between can have moved it.
    if (m_canvas != nullptr && wxWindow::FindFocus() != m_canvas)
    {
        m_canvas->SetFocus();
    }
}

// The wrapper is made on first use and kept until Teardown unwraps it. A failed attempt is not
// remembered: while the native window is 0 the member stays null, and the next call tries again.
HWND CViewerView::GetWindowHandle()
{
    if (m_window == nullptr)
    {
        const unsigned long native = GetNativeWindow();
        if (native != 0)
        {
            m_window = wglWrapXWindow(native);
        }
    }
    return m_window;
}

// Answers 0 when there is no canvas, no widget, or when GDK is not running on X11, since only an
// X11 window has an XID. Realising the widget must come before asking for its window, and the
// window must be made native before its id is read.
unsigned long CViewerView::GetNativeWindow()
{
    if (m_canvas == nullptr)
    {
        return 0;
    }
    GtkWidget* widget = m_canvas->GetHandle();
    if (widget == nullptr)
    {
        return 0;
    }
    // The canvas's X window exists once its widget is realised.
    gtk_widget_realize(widget);
    GdkWindow* window = m_canvas->GTKGetDrawingWindow();
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
    {
        return 0;
    }
    gdk_window_ensure_native(window);
    // The GL layer reaches the window over its own X connection: the server must know it.
    gdk_display_sync(gdk_window_get_display(window));
    return GDK_WINDOW_XID(window);
}

// Without a GDK window to ask, the answer is true, so a caller cannot take true as proof that a
// window exists.
bool CViewerView::IsWindowViewable()
{
    GdkWindow* window = m_canvas != nullptr ? m_canvas->GTKGetDrawingWindow() : nullptr;
    return window == nullptr || gdk_window_is_viewable(window);
}

void CViewerView::GetClientSize(int& width, int& height)
{
    width = 0;
    height = 0;
    if (m_canvas != nullptr)
    {
        m_canvas->GetClientSize(&width, &height);
    }
}

void CViewerView::Invalidate(bool erase)
{
    if (m_canvas != nullptr)
    {
        m_canvas->Refresh(erase);
    }
}

void CViewerView::ClientToScreen(int& x, int& y)
{
    if (m_canvas != nullptr)
    {
        m_canvas->ClientToScreen(&x, &y);
    }
}

void CViewerView::ScreenToClient(int& x, int& y)
{
    if (m_canvas != nullptr)
    {
        m_canvas->ScreenToClient(&x, &y);
    }
}

void CViewerView::SetCapture()
{
    // wx keeps captures on a stack that must balance: the view holds at most one, let go
    // when the last button comes up.
    if (m_canvas != nullptr && !m_canvas->HasCapture())
    {
        m_canvas->CaptureMouse();
    }
}

// Releases the capture only when the last held button comes up. With left and right both down,
// releasing left leaves flags 0x2 and the capture stays; releasing right then leaves no button bit
// and the capture goes. Callers run it after the tool has handled the release, so the tool still
// holds the capture at that moment.
void CViewerView::ReleaseCaptureWhenUp(const wxMouseEvent& event)
{
    if (m_canvas == nullptr || !m_canvas->HasCapture())
    {
        return;
    }
    const wxEventType type = event.GetEventType();
    const bool up = type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP;
    if (up && (MouseFlags(event) & (kLeftBit | kRightBit | kMiddleBit)) == 0)
    {
        m_canvas->ReleaseMouse();
    }
}

void CViewerView::OnCaptureLost()
{
    // wx has let the capture go already; nothing is left to balance.
}

// Kind 0 shows red text, kinds 1 and 2 black, and only kind 2 waits 250 before showing. The tip is
// hidden first so the new colour, delay and text are not applied to one on display. Callers must
// have checked that the tip exists.
void CViewerView::PrepareTitleTip(int kind, const orlend_ustring& text)
{
    m_titleTip->Hide(false);
    m_titleTip->SetTextColor(kind == 0 ? kRed : kBlack);
    m_titleTip->m_showDelay = kind == 2 ? 250 : 0;
    m_titleTip->SetText(ToWxString(text));
}

// Kinds 0 to 2 share the title tip and kind 3 uses the multi-line tip; other kinds are ignored. A
// multi-line tip is not shown over an active title tip.
void CViewerView::ShowTitleTip(int x, int y, const orlend_ustring& text, int kind)
{
    if (kind < 0 || kind > 3 || m_titleTip == nullptr || m_multiLineTip == nullptr)
    {
        return;
    }
    if (kind < 3)
    {
        PrepareTitleTip(kind, text);
        m_titleTip->Show(wxPoint(x, y));
    }
    else if (!m_titleTip->IsActive())
    {
        m_multiLineTip->SetText(ToWxString(text));
        m_multiLineTip->Show(wxPoint(x, y));
    }
}

void CViewerView::SetTipText(const orlend_ustring& text, int kind)
{
    if (kind < 0 || kind > 3 || m_titleTip == nullptr || m_multiLineTip == nullptr)
    {
        return;
    }
    if (kind < 3)
    {
        PrepareTitleTip(kind, text);
        m_titleTip->ShowAtCursor();
    }
    else
    {
        m_multiLineTip->SetText(ToWxString(text));
        m_multiLineTip->ShowAtCursor();
    }
}

void CViewerView::HideTitleTip(int kind)
{
    if (kind < 0 || kind > 3)
    {
        return;
    }
    CTitleTip* tip = kind < 3 ? m_titleTip : m_multiLineTip;
    if (tip != nullptr)
    {
        tip->Hide(true);
    }
}

void CViewerView::SetTimerInterval(double seconds)
{
    m_timerInterval = seconds;
    CBaseGLView::SetTimerInterval(seconds);
}

// Starts a single shot, so each animation step needs its own start. The interval has a floor of
// one millisecond: 0.25 seconds gives 250, while 0 gives 1, because the conversion to whole
// milliseconds would otherwise yield 0.
void CViewerView::StartTimer()
{
    const double interval = m_timerInterval < 0.001 ? 0.001 : m_timerInterval;
    m_timer.StartOnce(static_cast<int>(interval * 1000.0));
    m_animationTimer = kAnimationTimerId;
}

void CViewerView::StopTimer()
{
    if (m_animationTimer != 0)
    {
        m_timer.Stop();
        m_animationTimer = 0;
    }
    // The interval is cleared even if no timer was running, so the next start needs a fresh
    // SetTimerInterval or it runs at the one millisecond floor.
    m_timerInterval = 0.0;
}

void CViewerView::OnTimerEvent(wxTimerEvent& event)
{
    OnTimer(event.GetId());
}

void CViewerView::OnTimer(int id)
{
    if (id == 0 || id != m_animationTimer)
    {
        return;
    }
    // The timer is stopped before the step and not after it. Stopping clears the id and the
    // interval, which would cancel a timer that the step had just started.
    StopTimer();
    StepAnimation();
}

orlend::scenes::IAnimation* CViewerView::PlayAnimation(bool)
{
    if (CountAnimatedScenes() > 0)
    {
        return PlaySlideshow(true);
    }
    orlend::render::ShowMessageBox(
        orlend::utils::GetLocalizedString("To play an animation, you must have at least one "
                                          "scene that is included in the animation."));
    return nullptr;
}

// --- Commands

bool CViewerView::ProcessViewCommand(int commandId)
{
    return RunViewCommand(commandId, *this);
}

bool CViewerView::UpdateViewCommandState(int commandId, ViewCommandUpdate& update)
{
    return UpdateViewCommand(commandId, *this, update);
}

// Print ids are tested apart from the command table here and in the two methods below. The three
// must accept the same ids, or the router would be offered a command that is then not run.
bool CViewerView::HasRoutedCommand(int commandId) const
{
    return IsPrintCommand(commandId) || FindViewCommand(commandId) != nullptr;
}

bool CViewerView::RunRoutedCommand(int commandId)
{
    if (IsPrintCommand(commandId))
    {
        RunPrintCommand(commandId);
        return true;
    }
    return ProcessViewCommand(commandId);
}

bool CViewerView::UpdateRoutedCommand(int commandId, ViewCommandUpdate& update)
{
    if (IsPrintCommand(commandId))
    {
        update.enabled = true;
        return true;
    }
    return UpdateViewCommandState(commandId, update);
}

void CViewerView::OnCommandEvent(wxCommandEvent& event)
{
    if (!ProcessViewCommand(event.GetId()))
    {
        // Skipping lets wx go on looking for another handler when the id was not one of the
        // view's.
        event.Skip();
    }
}

void CViewerView::OnUpdateCommandEvent(wxUpdateUIEvent& event)
{
    ViewCommandUpdate update;
    if (!UpdateViewCommandState(event.GetId(), update))
    {
        event.Skip();
        return;
    }
    ApplyViewCommandUpdate(update, event);
}

orlend::render::CBaseDoc* CViewerView::GetCommandDocument()
{
    return dynamic_cast<CViewerDoc*>(GetDocument());
}

void CViewerView::MarkDocumentModified()
{
    // The mark is kept, but the viewer's document never asks to be saved.
    if (wxDocument* doc = GetDocument())
    {
        doc->Modify(true);
    }
}

void CViewerView::PlayScenes()
{
    orlend::scenes::IAnimation* slideshow = PlayAnimation(true);
    if (slideshow == nullptr)
    {
        return;
    }
    // The player lives on the stack and ShowModal returns only when it closes, so the slideshow
    // pointer is used only within this call.
    CPlayAnimation player(this, slideshow, m_canvas);
    player.ShowModal();
}

int CViewerView::OnSceneTabClick(orlend::model::CEntity* itemData)
{
    // The cast gives null both for a null item and for an entity that is not a scene, and in
    // either case the page and the focus stay as they are.
    auto* scene = dynamic_cast<orlend::model::CTarvioPage*>(itemData);
    if (scene == nullptr)
    {
        return 0;
    }
    SelectPage(scene);
    if (m_canvas != nullptr)
    {
        m_canvas->SetFocus();
    }
    return 0;
}

// --- Input

void CViewerView::OnMouseEvent(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int flags = MouseFlags(event);
    const int x = event.GetX();
    const int y = event.GetY();
    orlend::render::CToolManager* tools = GetToolManager();

    const bool move = type == wxEVT_MOTION;
    const bool buttonDownOrUp = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP ||
                                type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP ||
                                type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP;
    if (m_multiLineTip != nullptr && m_multiLineTip->IsActive() && (move || buttonDownOrUp))
    {
        m_multiLineTip->RelayEvent(event);
    }
    // A left release is not relayed to the title tip, though the multi-line tip does receive it.
    if (m_titleTip != nullptr && m_titleTip->IsActive() &&
        (move || (buttonDownOrUp && type != wxEVT_LEFT_UP)))
    {
        m_titleTip->RelayEvent(event);
    }

    if (move)
    {
        OnMouseMove(flags, x, y);
        return;
    }
    if (type == wxEVT_MOUSEWHEEL)
    {
        OnWheel(flags, event.GetWheelRotation(), x, y);
        return;
    }
    if (type == wxEVT_LEAVE_WINDOW)
    {
        // Clearing this makes the next move inside count as an entry, so OnMouseMove calls the
        // tool's OnMouseEnter again.
        m_mouseTracked = false;
        if (tools != nullptr)
        {
            tools->OnMouseLeave(this);
        }
        return;
    }
    if (type == wxEVT_ENTER_WINDOW)
    {
        // The first move inside tells the tool that the mouse came in.
        return;
    }

    StopAnimation();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN)
    {
        // A press in the view gives it the focus, whichever window had it: a slid-out tray
        // slides in.
        if (auto* frame = dynamic_cast<CMainFrame*>(GetFrame()))
        {
            if (IDockingTrayManager* trays = frame->GetTrayManager())
            {
                trays->OnViewFocus(m_canvas);
            }
        }
        if (m_canvas != nullptr && wxWindow::FindFocus() != m_canvas)
        {
            m_canvas->SetFocus();
        }
    }
    if (type == wxEVT_MIDDLE_DOWN)
    {
        if (tools == nullptr)
        {
            return;
        }
        orlend::render::CTool* tool = tools->GetCurrentTool();
        if (tool == nullptr || !tool->HandlesMiddleButton())
        {
            // The camera tools register the orbit tool's command; it pushes the tool.
            orlend::render::ExecuteCommand(kOrbitToolCommand);
        }
        // The current tool may have changed just above, so the press goes through the manager and
        // lands on the orbit tool when that was pushed.
        tools->OnMButtonDown(flags, x, y, this);
        return;
    }
    if (type == wxEVT_MIDDLE_UP)
    {
        if (tools != nullptr)
        {
            tools->OnMButtonUp(flags, x, y, this);
            // The tool sees the release before it is popped, so it can finish its drag. The pop
            // happens only if the orbit tool is current and does not claim the middle button,
            // which leaves alone a tool that handled the press itself.
            orlend::render::CTool* tool = tools->GetCurrentTool();
            if ((tool == nullptr || !tool->HandlesMiddleButton()) &&
                tools->IsCurrentToolCommand(kOrbitToolCommand))
            {
                tools->PopTool();
            }
        }
        ReleaseCaptureWhenUp(event);
        return;
    }
    if (type == wxEVT_MIDDLE_DCLICK)
    {
        CenterOnScreenPoint(orlend::geometry::CPoint2d(x, y));
        return;
    }
    if (tools == nullptr)
    {
        ReleaseCaptureWhenUp(event);
        return;
    }
    if (type == wxEVT_LEFT_DOWN)
    {
        tools->OnLButtonDown(flags, x, y, this);
    }
    else if (type == wxEVT_LEFT_UP)
    {
        tools->OnLButtonUp(flags, x, y, this);
    }
    else if (type == wxEVT_LEFT_DCLICK)
    {
        tools->OnLButtonDblClk(flags, x, y, this);
    }
    else if (type == wxEVT_RIGHT_DOWN)
    {
        tools->OnRButtonDown(flags, x, y, this);
    }
    else if (type == wxEVT_RIGHT_UP)
    {
        tools->OnRButtonUp(flags, x, y, this);
    }
    else if (type == wxEVT_RIGHT_DCLICK)
    {
        tools->OnRButtonDblClk(flags, x, y, this);
    }
    ReleaseCaptureWhenUp(event);
}

void CViewerView::OnMouseMove(int flags, int x, int y)
{
    if (x == m_lastMouseX && y == m_lastMouseY)
    {
        return;
    }
    orlend::render::TypedInputBuffer& typed = GetTypedInput();
    if (StatusBar::IsValueEditing() && !typed.GetText().empty())
    {
        // The distance is taken from the last accepted position, which is not updated while moves
        // are being ignored, so slow drift adds up. From x 100, a move to 130 is dropped, and a
        // later one to 151 is 51 away, so the typed text is cleared and the move goes through.
        if (std::abs(x - m_lastMouseX) <= kTypedTextMoveTolerance &&
            std::abs(y - m_lastMouseY) <= kTypedTextMoveTolerance)
        {
            return;
        }
        typed.Clear();
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
    orlend::render::CToolManager* tools = GetToolManager();
    if (tools != nullptr)
    {
        tools->OnMouseMove(flags, x, y, this);
    }
    if (m_mouseTracked)
    {
        return;
    }
    // The flag is set after the tool has had the move, so on entry the tool receives OnMouseMove
    // first and OnMouseEnter second. The focus is also reclaimed only on this first move, not on
    // each one.
    m_mouseTracked = true;
    if (tools != nullptr)
    {
        tools->OnMouseEnter(this);
    }
    if (m_canvas != nullptr && wxWindow::FindFocus() != m_canvas)
    {
        ReclaimFocus();
    }
}

void CViewerView::OnWheel(int, int delta, int x, int y)
{
    orlend::render::CToolManager* tools = GetToolManager();
    orlend::render::CTool* suspended = nullptr;
    if (tools != nullptr)
    {
        orlend::render::CTool* tool = tools->GetCurrentTool();
        // A tool that can be suspended is paused while the wheel changes the view. The pointer is
        // kept so that the same tool is resumed afterwards, and stays null when there is nothing
        // to resume.
        if (tool != nullptr && tool->CanSuspend())
        {
            tool->Suspend();
            suspended = tool;
        }
    }
    StopAnimation();
    // One notch towards or away, whatever the device's step.
    CBaseGLView::OnMouseWheel(delta > 0 ? 120 : -120, orlend::geometry::CPoint2d(x, y));
    if (suspended != nullptr)
    {
        suspended->Resume();
    }
}

// Maps wx codes to Windows virtual-key codes. The keypad forms share the code of the main key, so
// the left arrow gives 37 from either place, and the set of held keys treats both as one key.
// Codes not listed are returned unchanged.
int CViewerView::ToVirtualKey(int wxKey)
{
    switch (wxKey)
    {
    case WXK_BACK:
        return 8;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return 13;
    case WXK_SHIFT:
        return 16;
    case WXK_CONTROL:
        return 17;
    case WXK_ALT:
        return 18;
    case WXK_ESCAPE:
        return 27;
    case WXK_END:
    case WXK_NUMPAD_END:
        return 35;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return 36;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return 37;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return 38;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return 39;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return 40;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return 46;
    default:
        break;
    }
    // Letters come upper case and digits as themselves, as virtual keys do.
    return wxKey;
}

void CViewerView::OnCharHookEvent(wxKeyEvent& event)
{
    if (viewertest::HandleTestControlKey(*this, event))
    {
        return;
    }
    // Only keys typed into the view; the hook sees the keys of every window of the frame.
    if (m_canvas == nullptr || event.GetEventObject() != m_canvas)
    {
        event.Skip();
        return;
    }
    // A skipped hook event goes on to the accelerators and then to the character event. One that
    // is not skipped ends here, so a key taken by the tool produces no character.
    if (OnKeyHook(event.GetKeyCode(), event.AltDown()))
    {
        event.Skip();
    }
}

bool CViewerView::OnKeyHook(int wxKey, bool altDown)
{
    const int key = ToVirtualKey(wxKey);
    // The insert fails when the key is already in the set, which marks this press as a repeat. The
    // flag outlives the call because OnChar reads it to drop the character belonging to the same
    // press.
    m_lastKeyRepeated = !m_keysDown.insert(key).second;
    if (m_lastKeyRepeated)
    {
        return true;
    }
    orlend::render::CToolManager* tools = GetToolManager();
    if (tools != nullptr && tools->OnKeyDown(key, 1, altDown ? kAltDownKeyFlag : 0, this))
    {
        return false;
    }
    if (GetTypedInput().HandleKey(key))
    {
        ShowTypedText();
    }
    return true;
}

void CViewerView::OnKeyUp(int wxKey, bool altDown)
{
    const int key = ToVirtualKey(wxKey);
    // Once the key is out of the set, its next press counts as new.
    m_keysDown.erase(key);
    m_lastKeyRepeated = false;
    if (orlend::render::CToolManager* tools = GetToolManager())
    {
        tools->OnKeyUp(key, 1, altDown ? kAltDownKeyFlag : 0, this);
    }
}

void CViewerView::ShowTypedText()
{
    StatusBar::SetValueText(GetTypedInput().GetText(), true);
}

void CViewerView::OnChar(int character)
{
    if (m_lastKeyRepeated)
    {
        return;
    }
    orlend::render::TypedInputBuffer& typed = GetTypedInput();
    const bool editing = StatusBar::IsValueEditing();
    orlend::render::CToolManager* tools = GetToolManager();
    // Enter hands typed text to the tool as a value, or acts as a plain return when nothing is
    // typed or no value is being edited. The text is copied first, so it stays intact if the tool
    // touches the buffer during the call. The buffer is emptied either way.
    if (character == kEnter)
    {
        if (tools != nullptr)
        {
            if (!editing || typed.GetText().empty())
            {
                tools->OnReturn(this);
            }
            else
            {
                const orlend_ustring text = typed.GetText();
                tools->OnValueEntered(text, this);
            }
        }
        typed.Clear();
        return;
    }
    if (character == kEscape)
    {
        // Escape works in two stages: with text typed it discards only the text, and pressed again
        // with the buffer empty it cancels the tool.
        if (!editing || typed.GetText().empty())
        {
            if (tools != nullptr)
            {
                tools->CancelTool(0, this);
            }
        }
        else
        {
            typed.Clear();
            StatusBar::SetValueText(orlend_ustring(), false);
        }
        return;
    }
    // Control characters below 32 are dropped, and so are codes above 0xFFFF, which would be cut
    // short by the conversion to one char16_t. For example 0xE9 is passed on, while 0x1F600 is
    // not.
    if (!editing || character < 32 || character > 0xFFFF)
    {
        return;
    }
    typed.AddCharacter(static_cast<char16_t>(character));
    ShowTypedText();
}

bool CViewerView::OnSetCursor()
{
    orlend::render::CToolManager* tools = GetToolManager();
    // False makes the canvas skip the event, so wx applies its usual cursor.
    return tools != nullptr && tools->UpdateCursor();
}
