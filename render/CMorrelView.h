#pragma once

// The program's 3D model view. It is no window: the platform view and the off-screen views
// derive from it and supply the window services (invalidate, capture, title tips, timers).
// It implements IMorrelView (with IModelView and IDrawingBase as shared virtual bases) and
// adds the operations below that the platform and off-screen views replace or call.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "render/api/IMorrelView.h"

namespace orlend::appearance
{
class CRenderingOptions;
class CShadowInfo;
} // namespace orlend::appearance

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::model
{
class CWatermark;
}

namespace orlend::shadows
{
class CItemBuffer;
}

namespace orlend::render
{

class IGLContext;
class IToolManager;

class CMorrelView : public virtual IMorrelView
{
public:
    ~CMorrelView() override = default;

    // GL context and state.
    // Releases the GL objects, keeps the context (owned) and sets the default GL state.
    virtual void SetGLContext(IGLContext* context) = 0;
    // Deletes the drawing helper, the engine scene, the render surface and the GL context.
    virtual void ReleaseGLObjects() = 0;
    // Whether stroke visibility tests use the fast pixel step.
    virtual bool GetFastItemBufferTest() = 0;
    virtual void SetFastItemBufferTest(bool fast) = 0;
    // Light 0, normalisation, depth test (less), modulated white texture environment,
    // smooth shading.
    virtual void InitGLState() = 0;
    // Whether the frame draws through the engine scene graph.
    virtual bool UseSceneGraph() = 0;
    // The model's sun and shadow settings; null without a model.
    virtual appearance::CShadowInfo* GetShadowInfo() = 0;

    // Camera operations.
    // Zooms to the bounds the active tool offers, else to everything.
    virtual void ZoomToToolBounds() = 0;
    // A crossing-volume filter of the whole view.
    virtual void PushViewFrustumFilter() = 0;
    virtual void ZoomSelection() = 0;
    virtual bool IsPerspective() = 0;
    // Two-point perspective: the vertical of the image plane, whether the image shift
    // leaves that vertical, switching it on, whether it can be, whether it is on.
    virtual void AdjustPhotoCamera() = 0;
    virtual bool CanAdjustPhotoCamera() = 0;
    virtual void ApplyPlanCamera() = 0;
    virtual bool CanApplyPlanCamera() = 0;
    virtual bool IsPlanCamera() = 0;

    // The frame.
    virtual void DrawSelection() = 0;
    virtual void Draw() = 0;
    // Swaps the buffers through the render surface, else through the GL context.
    virtual void Present() = 0;
    virtual bool ShouldDrawShadowVolumes() = 0;
    // The sky (true) or the ground (false); nothing while entity ids are drawn.
    virtual void DrawSkyAndGround(bool sky) = 0;
    virtual bool DrawsGround() = 0;
    // The matched photograph behind and in front of the model.
    virtual void DrawPhotoOverlay(bool behind, bool inFront) = 0;
    // Masks the viewport outside the camera's fixed aspect ratio.
    virtual void DrawCameraFrame() = 0;
    virtual void DrawWatermarks(int group) = 0;
    // A new item buffer for this view (owned by the caller).
    virtual shadows::CItemBuffer* CreateItemBuffer() = 0;
    // Renders the view into the image; false when it cannot.
    virtual bool RenderToImage(imageutils::ImageRep& image) = 0;
    // Stops a running animation (null), else makes a slideshow of the scenes and, with
    // start, installs and starts it; a slideshow not installed belongs to the caller.
    virtual scenes::IAnimation* PlaySlideshow(bool start) = 0;
    // The animation timer of the platform view; nothing here.
    virtual void StartTimer() {}
    virtual void StopTimer() {}
    // The process-wide current tool manager.
    virtual IToolManager* GetToolManager() = 0;
    // The GL context's stencil depth, -1 without a context.
    virtual int GetStencilBits() = 0;
    virtual bool HasStencilBuffer() = 0;
    // Zooms at the pixel by the wheel delta; false when nothing changed.
    virtual bool OnMouseWheel(int delta, const geometry::CPoint2d& pixel) = 0;
    virtual bool DisablesStencilTest() { return false; }
    virtual void SetClearColor(appearance::CRenderingOptions* options) = 0;
    virtual bool ShouldDrawShadows(bool force) = 0;
    virtual bool ShowsViewName() = 0;
    virtual void SetupLights(bool shadows) = 0;
    virtual void SpareLightingHook() {}
    // GetBackgroundColor is the IModelView operation: one body answers both callers.
    virtual bool ShowsNorth() = 0;
    // 16 or 32.
    virtual int GetShadowDepthMode() = 0;
    // The watermark's visibility in the current scene.
    virtual bool IsWatermarkVisible(const model::CWatermark* watermark) = 0;
    // The name of the standard view or camera mode for the view direction; empty when none.
    virtual utils::orlend_ustring GetCameraName(const geometry::CVector3d& direction) = 0;
    // The model itself, through the scene graph or the legacy sequence.
    virtual void DrawModel() = 0;

    // Operations of IMorrelView whose body is the same in every view.
    void OnCameraToolDrag(int) override {}
    void SpareIntHook(int) override {}
    void Invalidate(bool) override {}
    void ClientToScreen(int&, int&) override {}
    void ScreenToClient(int&, int&) override {}
    void SetCapture() override {}
    void ShowTitleTip(int, int, const utils::orlend_ustring&, int) override {}
    void SetTipText(const utils::orlend_ustring&, int) override {}
    void HideTitleTip(int) override {}
    void SpareGraphicsHook() override {}
    int SpareGraphicsQuery() override { return 0; }
    bool SuppressesToolOverlay() override { return false; }
    int SpareModelDrawingQuery() override { return 0; }
    int SpareUserValueQuery() override { return 0; }
    void SetViewportSizeOverride(int, int) override {}
    void SetFrustumOverride(double, double, double, double) override {}
    bool IsOffscreenOutput() override { return false; }
    void SetOffscreenOutput(bool) override {}
};

} // namespace orlend::render
