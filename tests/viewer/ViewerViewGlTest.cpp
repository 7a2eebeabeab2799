// The view's GL context draws on the canvas's own X window: a frame cleared through the
// view's context and presented shows on the window, read back from the X server.

#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/CViewerView.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/frame.h>

namespace
{

using viewertest::PumpFor;
using viewertest::PumpUntil;
using viewertest::ViewerAppHarness;

// The window's pixel as 0x00RRGGBB; 0xFFFFFFFF when it cannot be read.
unsigned long PixelOf(unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return 0xFFFFFFFF;
    }
    unsigned long pixel = 0xFFFFFFFF;
    if (XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap))
    {
        pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixel;
}

TEST(ViewerViewGl, AFramePresentedThroughTheViewShowsOnItsWindow)
{
    VIEWER_REQUIRE_WX();
    ViewerAppHarness harness;
    ASSERT_TRUE(harness.Start({}));
    wxFrame* frame = harness.App().GetMainFrame();
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    frame->Raise();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
    PumpFor(200);
    ASSERT_TRUE(view->HasOpenGL());

    int width = 0;
    int height = 0;
    view->GetClientSize(width, height);
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 10);
    for (const auto& [red, expected] : {std::pair{1.0f, 0xFF0000ul}, std::pair{0.0f, 0x000000ul}})
    {
        view->SetDrawingSuspended(true);
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                // Windows of tests running beside this one may open over the frame: it
                // comes to the top and the frame is drawn again before each read.
                frame->Raise();
                view->MakeCurrent();
                glViewport(0, 0, width, height);
                glClearColor(red, 0.0f, 1.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                view->Present();
                glFinish();
                return PixelOf(view->GetNativeWindow(), width / 2, height / 2) ==
                       (expected | 0x0000FF);
            },
            3000))
            << std::hex << PixelOf(view->GetNativeWindow(), width / 2, height / 2);
    }
    view->SetDrawingSuspended(false);
}

} // namespace
