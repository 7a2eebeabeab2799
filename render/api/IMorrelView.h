#pragma once

// The program's 3D view on top of IModelView: selection volumes pushed as geometry filters,
// zooming and camera changes with their history, window services of the platform view, the
// running animation and level-of-detail bookkeeping. Tools, dialogs and the shell use it;
// the model kernel needs only IModelView.

#include "foundation/orlend_ustring.h"
#include "render/api/IModelView.h"

namespace orlend::model
{
class CEntitySet;
}

namespace orlend::scenes
{
class IAnimation;
}

namespace orlend::render
{

class IMorrelView : public virtual IModelView
{
public:
    ~IMorrelView() override = default;

    // Selection volumes, pushed on the geometry filters; rectangles in screen pixels.
    virtual void PushInsideRectFilter(double xMin, double xMax, double yMin, double yMax) = 0;
    // The square of that many pixels around the screen point.
    virtual void PushCrossingPolygonFilter(int x, int y, int size) = 0;
    virtual void PushCrossingRectFilter(double xMin, double xMax, double yMin, double yMax) = 0;
    virtual void PushInsideBoxFilter(const geometry::CBoundingBox3d& box,
                                     const geometry::CTransformation& transform) = 0;
    virtual void PushCrossingBoxFilter(const geometry::CBoundingBox3d& box,
                                       const geometry::CTransformation& transform) = 0;
    virtual void PushSelectAllFilter() = 0;

    // Zooming and the camera. Zoom: perspective changes the field of view by (1 + factor)
    // within 1-120 degrees (false when unchanged), parallel projection the scale.
    virtual bool ZoomAboutPoint(const geometry::CPoint2d& pixel, double factor) = 0;
    virtual bool Zoom(double factor) = 0;
    virtual void ZoomWindow(const geometry::CPoint2d& corner1,
                            const geometry::CPoint2d& corner2) = 0;
    // Fits the camera to the entities (the visible model when null), with the bounds added.
    virtual void ZoomExtents(const model::CEntitySet* entities,
                             const geometry::CBoundingBox3d* bounds) = 0;
    virtual void SetPerspective(bool perspective) = 0;
    // The camera history: a change between Begin and End is recorded with the tag.
    virtual void BeginCameraChange() = 0;
    virtual void EndCameraChange(int tag) = 0;
    virtual void FlushCameraChange() = 0;
    virtual void ResetCameraHistory() = 0;
    // The value GetDrawMode answers.
    virtual void SetDrawMode(int mode) = 0;
    // Called by the camera tools before each drag step; nothing in the views.
    virtual void OnCameraToolDrag(int value) = 0;
    virtual void SpareIntHook(int value) = 0;
    // The next measured draw time stays out of the level-of-detail history.
    virtual void IgnoreNextDrawTime() = 0;
    // Returns the previous value.
    virtual bool SetAutopanEnabled(bool enabled) = 0;

    // Window services of the platform view.
    virtual void Invalidate(bool erase) = 0;
    virtual void ClientToScreen(int& x, int& y) = 0;
    virtual void ScreenToClient(int& x, int& y) = 0;
    virtual void SetCapture() = 0;
    // Leaves an image-shifted camera for the equivalent 3D camera about the pixel (the
    // viewport centre for (-1, -1)); false when the camera was not image-shifted.
    virtual bool SwitchTo3D(int x, int y) = 0;
    virtual void SpareFourArgumentHook(int, int, int, int) {}
    // Title tips of kinds 0 to 3.
    virtual void ShowTitleTip(int x, int y, const utils::orlend_ustring& text, int kind) = 0;
    virtual void SetTipText(const utils::orlend_ustring& text, int kind) = 0;
    virtual void HideTitleTip(int kind) = 0;
    // The value box text; the caret goes to its end.
    virtual void SetTypedText(const utils::orlend_ustring& text) = 0;

    // Frames and graphics resources.
    virtual bool NeedsFastFeedback() = 0;
    virtual void ResetDrawStatistics() = 0;
    virtual void SpareGraphicsHook() = 0;
    // Stops the animation, drops the item buffer, GL resources and the engine scene.
    virtual void ReleaseGraphics() = 0;
    virtual int SpareGraphicsQuery() = 0;
    virtual bool IsGLReady() = 0;
    virtual void SetGLReady(bool ready) = 0;

    // The running animation (owned by the view; null for none).
    virtual void SetAnimation(scenes::IAnimation* animation) = 0;
    // An animation exists and is not paused.
    virtual bool IsAnimating() = 0;
    virtual scenes::IAnimation* GetAnimation() = 0;
    virtual void PauseAnimation(bool paused) = 0;
    virtual bool IsAnimationPaused() = 0;
    // Copies the view camera into the model.
    virtual void StoreCamera() = 0;
    // Model bounds, clipping, viewport and both matrices into GL and the scene.
    virtual void ApplyProjection() = 0;
    // The model bounds into the view definition, no GL.
    virtual void UpdateModelBounds() = 0;
    // While true the current tool's drawing is left out of the frame.
    virtual bool SuppressesToolOverlay() = 0;
    // Renders into an image file of that size; smooth renders twice the size and halves it.
    virtual bool ExportImage(const utils::orlend_ustring& path, int width, int height, int mode,
                             int saveOption, bool thickLines, bool smooth) = 0;
    virtual bool SaveViewportImage(const utils::orlend_ustring& path) = 0;
    // Brackets drawing the model for tools and pickers (all of the edit path unless topOnly).
    virtual void BeginModelDrawing(bool topOnly) = 0;
    virtual void EndModelDrawing() = 0;
    virtual int SpareModelDrawingQuery() = 0;
    virtual int SpareUserValueQuery() = 0;
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() = 0;
};

} // namespace orlend::render
