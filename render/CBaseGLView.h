#pragma once

// The model view that carries OpenGL on a window. At the view's first update it chooses the
// window's pixel format, creates the window GL context on the window's device context,
// realises the render surface on the context's handles and installs the engine drawing
// helper on the surface's render context; the window's destruction takes all of it down
// again and records whether an accelerated context worked. A failed set-up is told to the
// user (render/MessageBoxHook.h) with its error text; a 16-bit display is warned about once.
//
// What the view needs of its window (handles, client size, the framework view's own steps)
// comes through IGLViewWindow, which the shell's view implements; tests use a plain X window
// of the test display. The application's view derives from this class. Interface thread
// only.

#include "platform/wgl/Wgl.h"
#include "render/CMorrelView.h"

#include <cstdint>

namespace orlend::render
{

class RenderSurface;

// The print job's page state as the view sees it while printing.
struct GLViewPrintInfo
{
    UINT currentPage = 1;
    // The print dialog's last page.
    UINT maxPage = 0xFFFF;
    bool continuePrinting = true;
};

// Window styles the view adds before its window is made.
inline constexpr DWORD kStyleClipSiblings = 0x04000000;
inline constexpr DWORD kStyleClipChildren = 0x02000000;

class IGLViewWindow
{
public:
    virtual ~IGLViewWindow() = default;

    // The view's window in the WGL layer, and the native (X) window it wraps.
    virtual HWND GetWindowHandle() = 0;
    virtual unsigned long GetNativeWindow() = 0;
    virtual void GetClientSize(int& width, int& height) = 0;
    // Whether the window and every window it lies in are mapped, so that what is swapped to
    // it can be seen; a window that cannot tell counts as seen.
    virtual bool IsWindowViewable() { return true; }

    // The framework view's own handling, which the GL view extends.
    // Its part of window creation; false when it fails.
    virtual bool BaseCreate() { return true; }
    virtual void BaseDestroy() {}
    // Adjusts the creation style; false refuses the window.
    virtual bool BasePreCreateWindow(DWORD& /*style*/) { return true; }
    virtual void BasePrepareDC(GLViewPrintInfo* /*info*/) {}
    virtual void BaseInitialUpdate() {}
    virtual void FilePrint() {}
    virtual void FilePrintPreview() {}
};

class CBaseGLView : public CMorrelView
{
public:
    CBaseGLView();
    // Takes down OpenGL still set up (without recording acceleration).
    ~CBaseGLView() override;

    // The window the view lives in (not owned); set before the window's creation messages.
    void SetWindowHost(IGLViewWindow* window) { m_window = window; }
    IGLViewWindow* GetWindowHost() const { return m_window; }

    // Adds the clip styles, then the framework view's adjustment.
    bool PreCreateWindow(DWORD& style);
    // While printing, printing goes on as long as the page is within the dialog's range.
    void OnPrepareDC(bool printing, GLViewPrintInfo* info);
    // Sets up OpenGL when the view has no GL context yet; tells the user when it fails.
    virtual void OnInitialUpdate();
    // The set-up of OpenGL that the next OnInitialUpdate would do, done now and without a
    // word to the user: that OnInitialUpdate reports its outcome (the colour-depth warning,
    // or the failure) as if it had set up OpenGL itself. Nothing when the view has a GL
    // context. It touches the window system, the graphics engine and the preferences only,
    // never a model or the notification centre, so it may run on the interface thread while
    // a model is read on another.
    void PrepareOpenGL();
    // After a successful PrepareOpenGL, draws the first frame's drawing states once into a
    // corner of the view's back buffer, never shown and cleared again, so that a software
    // renderer compiles their code now rather than in the first frame; the context's state is
    // left as it was. A multisampled window not yet mapped is also swapped once, which shows
    // nothing, so that the driver's resolve of the samples at a swap is compiled too. Like
    // PrepareOpenGL it touches no model. Nothing without a context or while warm-ups are off
    // (kNever).
    void WarmUpDrawing();
    // When views warm up their drawing for a model read meanwhile: for files at least
    // kWarmUpFileBytes long (a smaller file's read ends before the warm-up would), never, or
    // always (for tests that compare a first frame with and without it).
    enum class DrawingWarmUp
    {
        kLargeFiles,
        kNever,
        kAlways
    };
    static constexpr uint64_t kWarmUpFileBytes = 1u << 20;
    static void SetDrawingWarmUp(DrawingWarmUp when);
    // Whether a read of a model file of that many bytes warms up the drawing meanwhile.
    static bool WarmsUpDrawingFor(uint64_t fileBytes);
    // The application's view draws.
    virtual void OnDraw() {}

    // Inverts the outline (left, top) - (left, bottom) - (right, bottom) - (right, top) on the
    // window, each pixel once with the end points left out as a polyline does, so drawing it
    // again restores the window.
    virtual void DrawXorRect(int left, int top, int right, int bottom);
    // True on success; on failure GetOpenGLError tells why.
    virtual bool InitializeOpenGL();
    // Records a working accelerated context, then deletes the drawing helper, the render
    // surface, the scene and the GL context.
    virtual void TerminateOpenGL();

    // The message handlers.
    // -1 when the framework view's part fails, else 0.
    int OnCreate();
    // The framework view's part, then TerminateOpenGL; nothing escapes.
    void OnDestroy();
    // The GL frame covers the window: nothing is erased.
    bool OnEraseBkgnd() { return true; }
    // The print commands; false for any other command.
    bool OnCommand(UINT id);

    int GetOpenGLError() const { return m_error; }
    bool WasStoredPixelFormatInvalid() const { return m_storedFormatInvalid; }
    bool IsAcceleratedFormat() const { return m_acceleratedFormat; }
    // The model view's render surface, which this view realises on its window.
    RenderSurface* GetRenderSurface() const;
    // Context, render surface and drawing helper are all there.
    bool HasOpenGL() const;

private:
    // The model view's GL objects with the context current: the helper first (it draws
    // through the surface's context), then the scene, the surface and the GL context.
    void ReleaseOpenGL();

    IGLViewWindow* m_window = nullptr;
    int m_error = 0;
    bool m_acceleratedFormat = false;
    bool m_storedFormatInvalid = false;
    // A PrepareOpenGL whose outcome the next OnInitialUpdate reports, and that outcome.
    bool m_preparedPending = false;
    bool m_preparedSucceeded = false;
};

} // namespace orlend::render
