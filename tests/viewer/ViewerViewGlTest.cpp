// The view's GL context draws on the canvas's own X window: a frame cleared through the
// view's context and presented shows on the window, read back from the X server; and after
// the camera moves close to the model from the top or the isometric view, the window shows
// the model as the view's own image export draws it.

#include "geometry/CVector3d.h"
#include "render/CBaseGLView.h"
#include "render/CMorrelView.h"
#include "tests/shadows/ExportModels.h"
#include "tests/viewer/ViewerAppHarness.h"
#include "tests/viewer/ViewerTestSupport.h"
#include "tools/CameraCommands.h"
#include "viewer/CViewerView.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/image.h>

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

// The window's pixels as 0x00RRGGBB, row by row; empty when they cannot be read.
std::vector<unsigned long> ImageOf(unsigned long window, int width, int height)
{
    std::vector<unsigned long> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return pixels;
    }
    if (XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

// The view's first frame of a model, as its window shows it, with the drawing warm-up during
// the model's read on or off.
std::vector<unsigned long> FirstFrameOf(const std::string& model, bool warmUp, int& width,
                                        int& height)
{
    using orlend::render::CBaseGLView;
    CBaseGLView::SetDrawingWarmUp(warmUp ? CBaseGLView::DrawingWarmUp::kAlways
                                         : CBaseGLView::DrawingWarmUp::kNever);
    ViewerAppHarness harness;
    std::vector<unsigned long> pixels;
    if (!harness.Start({model}))
    {
        CBaseGLView::SetDrawingWarmUp(CBaseGLView::DrawingWarmUp::kLargeFiles);
        return pixels;
    }
    wxFrame* frame = harness.App().GetMainFrame();
    CViewerView* view = harness.App().GetActiveView();
    if (view != nullptr && frame != nullptr)
    {
        frame->Raise();
        PumpUntil([frame] { return frame->IsShownOnScreen(); });
        PumpFor(300);
        frame->Raise();
        PumpFor(100);
        view->GetClientSize(width, height);
        pixels = ImageOf(view->GetNativeWindow(), width, height);
    }
    CBaseGLView::SetDrawingWarmUp(CBaseGLView::DrawingWarmUp::kLargeFiles);
    return pixels;
}

// The warm-up draws into the back buffer while the model is read and clears what it drew:
// the first frame the window shows is the same, pixel for pixel, with it and without it.
TEST(ViewerViewGl, TheDrawingWarmUpLeavesTheFirstFrameAsItWas)
{
    VIEWER_REQUIRE_WX();
    const std::string model = testing::TempDir() + "/warm-up-triangle.tvo";
    ASSERT_TRUE(exporttest::WriteTriangleModel(model));
    int width = 0;
    int height = 0;
    const std::vector<unsigned long> without = FirstFrameOf(model, false, width, height);
    int warmWidth = 0;
    int warmHeight = 0;
    const std::vector<unsigned long> with = FirstFrameOf(model, true, warmWidth, warmHeight);
    ASSERT_GT(width, 100);
    ASSERT_EQ(warmWidth, width);
    ASSERT_EQ(warmHeight, height);
    ASSERT_EQ(without.size(), static_cast<size_t>(width) * height);
    ASSERT_EQ(with.size(), without.size());
    // The frame shows the model: not one colour all over.
    EXPECT_NE(std::count(without.begin(), without.end(), without.front()),
              static_cast<std::ptrdiff_t>(without.size()));
    size_t differing = 0;
    for (size_t i = 0; i < with.size(); ++i)
    {
        differing += with[i] != without[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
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

struct ZoomRow
{
    const char* name;
    // The isometric view; else the view from the top.
    bool isometric;
};

class ViewerViewGlZoom : public testing::TestWithParam<ZoomRow>
{
};

// A zoom to the model's extents from far away brings the camera close to the model: the
// frame's clip range follows the camera, so the window shows the model where the view's image
// export of the same size and camera shows it (the export leaves out the model's axes). Both
// light the face by the headlight, whose shade follows the view: from the top as from the
// isometric view, the window's face has the export's colour.
TEST_P(ViewerViewGlZoom, AfterAZoomFromFarAwayTheWindowShowsTheModelAsTheExportDoes)
{
    VIEWER_REQUIRE_WX();
    const ZoomRow& row = GetParam();
    ViewerAppHarness harness;
    const std::string model = harness.File("triangle.tvo");
    ASSERT_TRUE(exporttest::WriteTriangleModel(model));
    ASSERT_TRUE(harness.Start({model}));
    wxFrame* frame = harness.App().GetMainFrame();
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    frame->Raise();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
    PumpFor(200);
    ASSERT_TRUE(view->HasOpenGL());
    orlend::render::CMorrelView* camera = view->GetCommandView();
    ASSERT_NE(camera, nullptr);
    // The standard views stand far off; the zoom then comes close.
    if (row.isometric)
    {
        camera->SetIsometricView();
    }
    else
    {
        camera->SetStandardView(orlend::geometry::CVector3d(0.0, 0.0, -1.0),
                                orlend::geometry::CVector3d(0.0, 1.0, 0.0));
    }
    PumpFor(1500);
    camera->ZoomExtents(nullptr, nullptr);
    PumpFor(300);

    int width = 0;
    int height = 0;
    view->GetClientSize(width, height);
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    const std::string exported = harness.File("exported.png");
    ASSERT_TRUE(camera->ExportImage(orlend::utils::orlend_ustring(exported), width, height, 0, 4,
                                    false, false));
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(exported, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(expected.GetSize(), wxSize(width, height));
    const auto exportedAt = [&](int x, int y)
    {
        return (static_cast<unsigned long>(expected.GetRed(x, y)) << 16) |
               (static_cast<unsigned long>(expected.GetGreen(x, y)) << 8) | expected.GetBlue(x, y);
    };
    // The model's face, as the export drew it, at the picture's points where it shows.
    const unsigned long background = exportedAt(0, 0);
    std::vector<std::pair<int, int>> face;
    for (int y = 4; y < height - 4; y += 16)
    {
        for (int x = 4; x < width - 4; x += 16)
        {
            if (exportedAt(x, y) != background)
            {
                face.emplace_back(x, y);
            }
        }
    }
    ASSERT_GT(face.size(), 20u) << "the export shows the model";
    size_t agreeing = 0;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            frame->Raise();
            camera->Invalidate(true);
            PumpFor(100);
            agreeing = 0;
            for (const auto& [x, y] : face)
            {
                agreeing += PixelOf(view->GetNativeWindow(), x, y) == exportedAt(x, y) ? 1 : 0;
            }
            // The model's axes and the edges' line widths may differ at a few points.
            return agreeing * 10 >= face.size() * 9;
        },
        5000))
        << agreeing << " of " << face.size() << " points agree";
}

INSTANTIATE_TEST_SUITE_P(Rows, ViewerViewGlZoom,
                         testing::Values(ZoomRow{"isometric", true}, ZoomRow{"top", false}),
                         [](const testing::TestParamInfo<ZoomRow>& row) { return row.param.name; });

} // namespace

namespace
{

// While the zoom window's rectangle is dragged, the model stays drawn around it: the window
// keeps showing the face where it showed before the press.
TEST(ViewerViewGl, TheModelStaysDrawnWhileTheZoomRectangleIsDragged)
{
    VIEWER_REQUIRE_WX();
    ViewerAppHarness harness;
    const std::string model = harness.File("triangle.tvo");
    ASSERT_TRUE(exporttest::WriteTriangleModel(model));
    ASSERT_TRUE(harness.Start({model}));
    wxFrame* frame = harness.App().GetMainFrame();
    CViewerView* view = harness.App().GetActiveView();
    ASSERT_NE(view, nullptr);
    frame->Raise();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
    PumpFor(200);
    ASSERT_TRUE(view->HasOpenGL());
    orlend::render::CMorrelView* camera = view->GetCommandView();
    ASSERT_NE(camera, nullptr);
    camera->ZoomExtents(nullptr, nullptr);
    int width = 0;
    int height = 0;
    view->GetClientSize(width, height);
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    // The points that show something other than the background before the drag.
    std::vector<std::pair<int, int>> drawn;
    std::vector<unsigned long> colours;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            frame->Raise();
            camera->Invalidate(true);
            PumpFor(100);
            drawn.clear();
            colours.clear();
            const unsigned long background = PixelOf(view->GetNativeWindow(), 1, height - 2);
            for (int y = 8; y < height - 8; y += 24)
            {
                for (int x = 8; x < width - 8; x += 24)
                {
                    const unsigned long pixel = PixelOf(view->GetNativeWindow(), x, y);
                    if (pixel != background)
                    {
                        drawn.emplace_back(x, y);
                        colours.push_back(pixel);
                    }
                }
            }
            return drawn.size() > 20;
        },
        5000));

    orlend::render::StartZoomWindowTool();
    const auto send = [&](wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type != wxEVT_LEFT_UP;
        view->OnMouseEvent(event);
    };
    send(wxEVT_LEFT_DOWN, 10, 10);
    for (int step = 1; step <= 4; ++step)
    {
        send(wxEVT_MOTION, 10 + step * 10, 10 + step * 8);
        PumpFor(50);
    }
    PumpFor(300);
    size_t kept = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        // The rectangle covers the top left corner only.
        kept += PixelOf(view->GetNativeWindow(), drawn[i].first, drawn[i].second) == colours[i];
    }
    EXPECT_GE(kept * 10, drawn.size() * 9) << kept << " of " << drawn.size() << " points kept";
    send(wxEVT_LEFT_UP, 50, 42);
    PumpFor(100);
}

} // namespace
