#pragma once

// The window in which the model is drawn: the GL model view (CBaseGLView) on wx's view,
// shown on a GL canvas whose X window carries the view's GLX context. It turns the canvas's
// mouse, wheel, key, character and timer events into calls on the document's tool stack
// and on the model view, and gives the model view its platform operations (invalidate,
// coordinate conversion, capture, tips, the animation timer).
//
// Mouse flags are the MK_ bits (1 left, 2 right, 4 Shift, 8 Ctrl, 0x10 middle) plus 0x20
// while Alt is down. Keys are offered to the current tool from the frame's key hook, before
// the frame's accelerators; a key the tool takes goes no further. GTK does not mark
// auto-repeated key presses, so the view counts a press of a key that is already down as a
// repeat; repeats never reach the tool. Interface thread only.

#include "render/CBaseGLView.h"
#include "tools/CToolManager.h"
#include "tools/ToolView.h"
#include "viewer/ViewCommands.h"

#include <memory>
#include <set>
#include <vector>
#include <wx/docview.h>
#include <wx/glcanvas.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class CTitleTip;
class CViewerView;

namespace orlend::model
{
class CEntity;
}

namespace orlend::scenes
{
class IAnimation;
}

namespace orlend::viewer
{
class CRenderPrintView;
}

// The view's GL canvas; it passes its events to its view.
class CViewerCanvas : public wxGLCanvas
{
public:
    CViewerCanvas(wxWindow* parent, CViewerView* view);
    CViewerView* GetView() const { return m_view; }
    void DetachView() { m_view = nullptr; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CViewerView* m_view;
};

class CViewerView : public wxView,
                    public orlend::render::CBaseGLView,
                    public orlend::render::IGLViewWindow,
                    public orlend::render::IToolView,
                    public ViewCommandTarget
{
    wxDECLARE_DYNAMIC_CLASS(CViewerView);

public:
    // The identifier of the one-shot animation timer.
    static constexpr int kAnimationTimerId = 123;
    // While a value is typed, mouse moves within this many pixels keep it.
    static constexpr int kTypedTextMoveTolerance = 50;

    CViewerView();
    ~CViewerView() override;

    // The frame that new views show in (the application's main frame); not owned.
    static void SetFrameForNewViews(wxFrame* frame);

    // wxView.
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // The GL set-up (the canvas's window must exist), then the model's camera at once.
    void OnInitialUpdate() override;
    // The frame: nothing while drawing is suspended or OpenGL is not set up.
    void OnDraw() override;
    // Swaps the frame, then tells the test control (viewer/TestControl.h).
    void Present() override;
    void SetDrawingSuspended(bool suspended) { m_drawingSuspended = suspended; }
    bool IsDrawingSuspended() const { return m_drawingSuspended; }

    // The document's tool manager; null without one.
    orlend::render::CToolManager* GetToolManager() override;
    void AttachToDocumentModel();
    void ActivateDocumentModel();
    // Gives the keyboard focus back to the view.
    virtual void ReclaimFocus();

    // IGLViewWindow.
    HWND GetWindowHandle() override;
    unsigned long GetNativeWindow() override;
    void GetClientSize(int& width, int& height) override;
    bool IsWindowViewable() override;

    // IToolView. A GLX window's front buffer is not the frame last shown (a software
    // renderer keeps a front buffer of its own that starts black), so what a tool would draw
    // there goes into the next frame instead: the model stays drawn under a rubber band.
    void SetToolDrawingPass(int) override {}
    void RefreshFrontBuffer() override {}
    bool IsDrawingSlow() override { return false; }
    void ComputeClippingRange() override { UpdateModelBounds(); }
    void DrawModelOverlay() override {}
    bool IsFrontBufferReliable() override { return false; }

    // IMorrelView's platform operations.
    void Invalidate(bool erase) override;
    void ClientToScreen(int& x, int& y) override;
    void ScreenToClient(int& x, int& y) override;
    void SetCapture() override;
    void ShowTitleTip(int x, int y, const orlend::utils::orlend_ustring& text, int kind) override;
    void SetTipText(const orlend::utils::orlend_ustring& text, int kind) override;
    void HideTitleTip(int kind) override;
    void SetTimerInterval(double seconds) override;
    void StartTimer() override;
    void StopTimer() override;
    // Plays the scenes when at least one takes part in the animation; otherwise tells the
    // user so and answers null.
    orlend::scenes::IAnimation* PlayAnimation(bool start);
    bool IsStencilOff() const { return m_stencilOff; }
    void SetStencilOff(bool off) { m_stencilOff = off; }

    // The events, in the canvas's client coordinates.
    void OnMouseEvent(wxMouseEvent& event);
    void OnMouseMove(int flags, int x, int y);
    void OnWheel(int flags, int delta, int x, int y);
    void OnSizeChanged(int width, int height);
    // The frame's key hook: the key offered to the tool; false when the tool took it.
    bool OnKeyHook(int wxKey, bool altDown);
    void OnKeyUp(int wxKey, bool altDown);
    void OnChar(int character);
    bool OnSetCursor();
    // A timer event: only the running animation timer steps the animation.
    void OnTimer(int id);
    // The view's commands (ViewCommands.h): the window's command router hands them here, and
    // menu and update events sent to the view itself reach them too. False when the id is
    // none of the view's.
    bool ProcessViewCommand(int commandId);
    bool UpdateViewCommandState(int commandId, ViewCommandUpdate& update);
    // The view as the command router's view target: its table's ids and the print commands.
    bool HasRoutedCommand(int commandId) const;
    bool RunRoutedCommand(int commandId);
    bool UpdateRoutedCommand(int commandId, ViewCommandUpdate& update);

    // ViewCommandTarget.
    orlend::render::CMorrelView* GetCommandView() override { return this; }
    orlend::render::CBaseDoc* GetCommandDocument() override;
    void MarkDocumentModified() override;
    // The slideshow of the scenes under the modal animation player, over the view's window.
    void PlayScenes() override;

    // A click on a scene tab whose item data is given: the view goes to a scene.
    int OnSceneTabClick(orlend::model::CEntity* itemData);
    void OnCaptureLost();

    // Printing (ViewerViewPrinting.cpp): 57607 prints after the print options dialog and the
    // platform's print dialog, 57608 prints at once, 57609 previews after the options dialog;
    // all run on the process-wide print runner (viewer/CViewPrintout.h).
    void FilePrint() override;
    void FilePrintPreview() override;
    // Makes the print rendering view and runs the print options dialog (not for a direct
    // print); on confirmation commits the options, else puts them back and drops the view.
    virtual bool OnPreparePrinting(bool preview);
    virtual void OnBeginPrinting();
    virtual void OnEndPrinting();
    // The print rendering view of the running print or preview; null outside one.
    orlend::viewer::CRenderPrintView* GetPrintView() const { return m_pPrintView.get(); }
    int GetPrintedPages() const { return m_printedPages; }
    bool IsPrinting() const { return m_printing; }

    CViewerCanvas* GetCanvas() const { return m_canvas; }
    CTitleTip* GetTitleTip() const { return m_titleTip; }
    CTitleTip* GetMultiLineTip() const { return m_multiLineTip; }
    int GetAnimationTimer() const { return m_animationTimer; }
    bool IsMouseTracked() const { return m_mouseTracked; }

    // The virtual-key code of a wx key code.
    static int ToVirtualKey(int wxKey);

private:
    void OnCharHookEvent(wxKeyEvent& event);
    void OnTimerEvent(wxTimerEvent& event);
    void OnCommandEvent(wxCommandEvent& event);
    void OnUpdateCommandEvent(wxUpdateUIEvent& event);
    void BindPrintCommands();
    void OnPrintCommandEvent(wxCommandEvent& event);
    static bool IsPrintCommand(int commandId);
    void RunPrintCommand(int commandId);
    // Runs a print or preview prepared by OnPreparePrinting.
    void RunPrintJob(bool preview);
    void ShowTypedText();
    // Before a frame, with the context current: the viewport and the render surface follow
    // the window's client size when it has changed since the last frame.
    void ApplyWindowSize(int width, int height);
    void PrepareTitleTip(int kind, const orlend::utils::orlend_ustring& text);
    void ReleaseCaptureWhenUp(const wxMouseEvent& event);
    void DestroyTips();
    // Takes the window, its GL and its tips down; safe to call twice.
    void Teardown();

    CTitleTip* m_titleTip = nullptr;
    CTitleTip* m_multiLineTip = nullptr;
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
    int m_animationTimer = 0;
    bool m_previewStarting = false;
    // Shared with the printouts: a preview keeps it after the command returns.
    std::shared_ptr<orlend::viewer::CRenderPrintView> m_pPrintView;
    // The print views of the previews this view opened, which may outlive the document (whose
    // model they show) and so let go of the model when the view closes.
    std::vector<std::weak_ptr<orlend::viewer::CRenderPrintView>> m_previewPrintViews;
    int m_printedPages = 1;
    bool m_printing = false;
    // The printed range of the last preparation and its kind.
    int m_printFirstPage = 1;
    int m_printLastPage = 1;
    bool m_printScenes = false;
    bool m_printDirect = false;

    CViewerCanvas* m_canvas = nullptr;
    HWND m_window = nullptr;
    wxWeakRef<wxFrame> m_hookFrame;
    wxTimer m_timer;
    double m_timerInterval = 0.0;
    bool m_mouseTracked = false;
    bool m_drawingSuspended = false;
    bool m_stencilOff = false;
    // The size the render surface last took; -1 before the first frame.
    int m_surfaceWidth = -1;
    int m_surfaceHeight = -1;
    // Keys down now (virtual-key codes), and whether the last press was a repeat.
    std::set<int> m_keysDown;
    bool m_lastKeyRepeated = false;
};
