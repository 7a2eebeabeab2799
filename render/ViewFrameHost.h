#pragma once

// What replacing the application's view needs of the main frame and of its views: the
// frame creates a new application view on the active document, makes views active, takes
// them off the document and arranges its panes; a view creates, places, shows and destroys
// its window and runs its first update. The shell's frame implements both on its windows;
// tests answer them with fakes.
//
// Interface thread only.

#include "platform/win32/WinTypes.h"

namespace orlend::render
{

class IModelView;

// Window styles and the pane identifier of the frame's main pane.
inline constexpr DWORD kViewStyleChild = 0x40000000;
inline constexpr DWORD kViewStyleVisible = 0x10000000;
inline constexpr DWORD kViewStyleBorder = 0x00800000;
inline constexpr UINT kFirstPaneId = 0xE900;

class IFrameView
{
public:
    virtual ~IFrameView() = default;

    // The model view it shows.
    virtual IModelView& GetModelView() = 0;
    // Creates the view's window as a child of the frame with that style and pane identifier,
    // the active document in its creation context; false when the window was not made.
    virtual bool CreateViewWindow(DWORD style, UINT paneId) = 0;
    // Moves the window over the rectangle of the other view's window, without activating it
    // and without changing the z-order.
    virtual void PlaceOver(IFrameView& other) = 0;
    // The first update of the view, which sets up its OpenGL.
    virtual void OnInitialUpdate() = 0;
    // Whether the view's OpenGL is set up: context, render surface and drawing helper.
    virtual bool HasOpenGL() const = 0;
    // The error code of the last OpenGL set-up.
    virtual int GetOpenGLError() const = 0;
    virtual void ShowViewWindow(bool show) = 0;
    // Destroys the window (which terminates the view's OpenGL); the frame then lets the view
    // go, so the pointer is not used afterwards. Also for a view whose window was not made.
    virtual void DestroyViewWindow() = 0;
    // Asks for a redraw.
    virtual void Redraw() = 0;
    // The device context of the view's window; null without one.
    virtual HDC GetDeviceContext() = 0;
};

class IViewFrameHost
{
public:
    virtual ~IViewFrameHost() = default;

    // The frame's active view; null without one.
    virtual IFrameView* GetActiveView() = 0;
    // A new application view on the active document, without a window yet; owned by the
    // frame. Null when none can be made.
    virtual IFrameView* CreateNewView() = 0;
    virtual void SetActiveView(IFrameView* view) = 0;
    // Takes the view off the active document's list of views.
    virtual void RemoveViewFromDocument(IFrameView* view) = 0;
    // Arranges the frame's panes again.
    virtual void RecalcLayout() = 0;
    // Tells the tool manager the view its tools work in (null: none).
    virtual void SetToolManagerView(IFrameView* view) = 0;
};

// The program's hook called after every view replacement; null for none.
using ViewChangedHook = void (*)(IFrameView* view);
// Installs the hook and returns the one before.
ViewChangedHook SetViewChangedHook(ViewChangedHook hook);
ViewChangedHook GetViewChangedHook();

} // namespace orlend::render
