#pragma once

// The program's 3D model view. It is no window: the platform view and the off-screen views
// derive from it and supply the window services (invalidate, capture, title tips, timers).
// It holds one model (with a reference), its camera and projection, the per-view engine
// scene, the shadow machinery, the level-of-detail state and the drawing state through
// which every piece of the program draws. IModelView and IDrawingBase are virtual bases
// shared with CDrawingBase, so a view has exactly one of each.

#include "annotations/GLTextCache.h"
#include "appearance/NPREdgeSettings.h"
#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "render/CDrawingBase.h"
#include "render/EditContextStack.h"
#include "render/FrameStatistics.h"
#include "render/ItemIdCounter.h"
#include "render/RenderPipelineHolder.h"
#include "render/SceneNavigation.h"
#include "render/TextDrawingHelper.h"
#include "render/TypedInputBuffer.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"

#include <memory>
#include <vector>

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
class CFace;
class CInstancePath;
class CSelectionSet;
class CTarvioPage;
class CWatermark;
struct ViewRecord;
} // namespace orlend::model

namespace orlend::shadows
{
class CItemBuffer;
class ShadowMaster;
} // namespace orlend::shadows

namespace tarvio::graphics
{
class Scene;
}

namespace orlend::render
{

class CMorrelViewDelegate;
class IGLContext;
class IToolManager;
class LevelOfDetailHelper;
class LODTimerCallback;
class RenderSurface;

// The direction of a signed axis number from -3 to 3: 1, 2, 3 the model's x, y and z axes,
// their negatives the opposite directions, 0 the zero vector.
geometry::CUnitVector3d SignedAxisDirection(int axis);

// The colour of ground shadows of the shadow settings' darkness (0 to 100) over the base
// colour (the ground's, else the background's): the base blended towards opaque black, or a
// plain grey when both the base and that blend would be too dark to tell apart.
utils::CColor ComputeGroundShadowColor(int32_t dark, const utils::CColor& base);

class CMorrelView : public CDrawingBase, public virtual IMorrelView
{
public:
    CMorrelView();
    CMorrelView(const CMorrelView&) = delete;
    CMorrelView& operator=(const CMorrelView&) = delete;
    // Deletes the level-of-detail timer (disarmed) first, then the level-of-detail helper;
    // clears the geometry filters and the pipeline, stops the animation and lets go of the
    // model; then deletes the delegate, shadow master, item buffer, scene, GL context and
    // render surface. The order is that of the owned members (see their declaration). The
    // drawing helper belongs to whoever installed it.
    ~CMorrelView() override;

    // --- IDrawingBase: the drawing base's stacks, and the GL model-view matrix when asked.
    void PushTransform(const geometry::CTransformation& transform, bool applyToGL) override;
    void PopTransform(bool applyToGL) override;

    // --- IModelView
    void Refresh(int top, int left, int bottom, int right, bool onScreen) override;
    void SetDrawingHelper(IDrawingHelper* helper) override;
    IDrawingHelper* GetDrawingHelper() override { return m_drawingHelper; }
    model::CTarvioModel* GetModel() override { return m_model; }
    // Drops the scene, moves the delegate's and the shadow master's listening from the old
    // model to the new one and holds a reference on the new one; the same model changes
    // nothing.
    void SetModel(model::CTarvioModel* model) override;
    scenes::CViewDefinition* GetViewDefinition() override { return &m_viewDefinition; }
    const scenes::CViewDefinition* GetViewDefinition() const override { return &m_viewDefinition; }
    void SetViewportSizeOverride(int, int) override {}
    void GetViewportSize(int& width, int& height) override;
    geometry::CPoint2d MapPoint2d(const geometry::CPoint2d& point) override;
    geometry::CPoint2d UnmapPoint2d(const geometry::CPoint2d& point) override;
    void SetFrustumOverride(double, double, double, double) override {}
    void GetFrustum(double& left, double& right, double& bottom, double& top) override;
    bool ScreenPointToRay(int x, int y, geometry::CLine3d& ray) override;
    double PixelsToModel(double pixels, const geometry::CPoint3d& at) override;
    double SetPixelSizeScale(double scale) override;
    double GetPixelSizeScale() override { return m_pixelSizeScale; }
    void PixelsToModelPerAxis(geometry::CVector3d& size, double pixels,
                              const geometry::CPoint3d& at) override;
    bool ModelToScreen(const geometry::CPoint3d& model, geometry::CPoint3d& screen) override;
    bool ScreenToModel(const geometry::CPoint3d& screen, geometry::CPoint3d& model) override;
    int GetDrawMode() override { return m_drawMode; }
    uint32_t GetDetailFlags() override;
    void PushDetailFlags(uint32_t flags) override;
    uint32_t PopDetailFlags() override;
    bool IsFullDetail() override;
    int GetMinimumDetailCount() override;
    double GetLastDrawTime() override;
    double GetLastFullDetailDrawTime() override
    {
        return m_frameStatistics.GetLastFullDetailTime();
    }
    double GetAverageDrawTime() override;
    void SetTimerInterval(double seconds) override;
    // Above 0.1 s a camera transition becomes the view's animation when one can be made;
    // otherwise the camera is set at once.
    void SetCamera(const scenes::CCamera& camera, double transitionSeconds) override;
    bool IsAccelerated() override;
    bool HasEdgeEffects() override;
    bool IsEdgeModeWithDetail() override;
    void DrawPoint(const geometry::CPoint3d& point, double size) override;
    void DrawPolylineDepthCued(const std::vector<geometry::CPoint3d>& points, bool thick) override;
    void DrawStyledLine(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                        utils::CColor color, double width, uint16_t stipple) override;
    void DrawLine(const geometry::CPoint3d& start, const geometry::CPoint3d& end) override;
    void DrawEdgeWithEnds(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                          bool startMark, bool endMark) override;
    void DrawBoxFaces(const geometry::CBoundingBox3d& box, const geometry::CPoint3d& eye,
                      utils::CColor facing, utils::CColor other, double width,
                      uint16_t stipple) override;
    void DrawBox(const geometry::CBoundingBox3d& box, double width) override;
    void DrawRay(const geometry::CLine3d& ray, uint16_t stipple, bool bothWays, utils::CColor color,
                 double width) override;
    void DrawScreenText(const utils::orlend_ustring& text, int x, int y, int alignment) override;
    void ResetDrawState() override;
    void SetLineWidth(double width) override;
    double GetLineWidth() override;
    void SetLightingEnabled(bool enabled) override;
    void PushPolygonOffset(bool enabled, double factor, double units) override;
    void PopPolygonOffset() override;
    void SetColorRGBA(double red, double green, double blue, double alpha) override;
    void SetColor(utils::CColor color) override;
    utils::CColor GetColor() override { return m_color; }
    void BindDrawable(void* drawable, int first, int second) override;
    bool SetMaterialColors(int face, utils::CColor color) override;
    void MakeCurrent() override;
    void PushEditContext(model::CEntity* entity) override;
    void PopEditContext() override;
    int GetActivePathDepth() override { return m_editContext.GetPathDepth(); }
    const InstancePathList& GetActivePath() override { return m_editContext.GetPath(); }
    bool IsInEditContext() override;
    utils::CColor FadeColorForEditContext(utils::CColor color) override;
    bool IsSuppressedByEditContext(const model::CEntity* entity) override;
    int TopEditMode() override;
    void PushEditMode(int mode) override { m_editContext.PushMode(mode); }
    void PopEditMode() override;
    void BeginEditContext(model::CTarvioModel* model) override;
    void EndEditContext() override { PopEditMode(); }
    double GetLineWidthScale() override { return m_lineWidthScale; }
    void SetLineWidthScale(double scale) override;
    bool GetLODEnabled() override { return m_lodEnabled; }
    void SetLODEnabled(bool enabled) override { m_lodEnabled = enabled; }
    model::CLayer* TopLayer() override;
    void PushLayer(model::CLayer* layer) override { m_layerStack.push_back(layer); }
    void PopLayer() override;
    void PushDrawObject(model::CEntity* object) override { m_drawObjectStack.push_back(object); }
    void PopDrawObject() override;
    model::CEntity* TopDrawObject() override;
    void ResetTransformStacks() override { ClearTransformStacks(); }
    appearance::CRenderingOptions* GetRenderingOptions() override;
    model::CTvoStyle* GetStyle() override;
    utils::CColor GetForegroundColor() override;
    // Also the view's own background-colour operation: one body answers both.
    utils::CColor GetBackgroundColor() override;
    utils::CColor GetAxisColor(int axis) override;
    utils::CColor GetAxisAlignedColor(const geometry::CPoint3d& start,
                                      const geometry::CPoint3d& end) override;
    void ApplyFog(bool on) override;
    void ResetOpenGL() override;
    void GetResolution(int& x, int& y) override;
    bool IsOffscreenOutput() override { return false; }
    void SetOffscreenOutput(bool) override {}
    bool IsScreenOutput() override { return m_outputKind != 1; }
    bool IsIdOutput() override { return m_outputKind == 1; }
    void NextItemId(utils::CColor& color, const model::CEntity* entity) override;
    void SetItemBufferColor(utils::CColor color) override;
    int GetDrawPurpose() override { return m_drawPurpose; }
    NPREdgeSettings* GetNPREdgeSettings() override { return &m_nprEdgeSettings; }
    int GetTransparencyMode() override { return m_transparencyMode; }
    bool IsItemBufferSuspended() override { return m_itemBufferSuspended; }
    void SetItemBufferSuspended(bool suspended) override;
    bool IsEdgeModeForScreen() override;
    bool BeginItemBufferDrawing() override;
    ITextDrawingHelper* GetTextDrawingHelper() override { return &m_textDrawingHelper; }
    const scenes::CCamera* GetCamera() const override { return &m_viewDefinition.GetCamera(); }
    int GetDrawStage() override { return m_drawStage; }
    const geometry::CTransformation* GetModelTransformation() override { return nullptr; }
    void ApplyMaterial(model::CMaterial* material, bool front) override;
    model::CMaterial* SubstituteMaterial(model::CMaterial* material, bool front) override;
    // The material of a face without one of its own: the drawing material that an enclosing
    // instance pushed (the top of the draw-object stack), null at the top level.
    model::CMaterial* GetDefaultMaterial() override;
    bool IsPlainColorEditMode() override { return false; }

    // --- IMorrelView
    void PushInsideRectFilter(double xMin, double xMax, double yMin, double yMax) override;
    void PushCrossingPolygonFilter(int x, int y, int size) override;
    void PushCrossingRectFilter(double xMin, double xMax, double yMin, double yMax) override;
    void PushInsideBoxFilter(const geometry::CBoundingBox3d& box,
                             const geometry::CTransformation& transform) override;
    void PushCrossingBoxFilter(const geometry::CBoundingBox3d& box,
                               const geometry::CTransformation& transform) override;
    void PushSelectAllFilter() override;
    bool ZoomAboutPoint(const geometry::CPoint2d& pixel, double factor) override;
    bool Zoom(double factor) override;
    void ZoomWindow(const geometry::CPoint2d& corner1, const geometry::CPoint2d& corner2) override;
    void ZoomExtents(const model::CEntitySet* entities,
                     const geometry::CBoundingBox3d* bounds) override;
    void SetPerspective(bool perspective) override;
    void BeginCameraChange() override;
    void EndCameraChange(int tag) override;
    void FlushCameraChange() override;
    void ResetCameraHistory() override;
    void SetDrawMode(int mode) override { m_drawMode = mode; }
    void OnCameraToolDrag(int) override {}
    void SpareIntHook(int) override {}
    void IgnoreNextDrawTime() override;
    bool SetAutopanEnabled(bool enabled) override;
    void Invalidate(bool) override {}
    void ClientToScreen(int&, int&) override {}
    void ScreenToClient(int&, int&) override {}
    void SetCapture() override {}
    bool SwitchTo3D(int x, int y) override;
    void ShowTitleTip(int, int, const utils::orlend_ustring&, int) override {}
    void SetTipText(const utils::orlend_ustring&, int) override {}
    void HideTitleTip(int) override {}
    void SetTypedText(const utils::orlend_ustring& text) override { m_typedInput.SetText(text); }
    bool NeedsFastFeedback() override;
    void ResetDrawStatistics() override;
    void SpareGraphicsHook() override {}
    // Makes the drawing helper current, stops the animation, deletes the item buffer, drops
    // the GL resources and deletes the scene.
    void ReleaseGraphics() override;
    int SpareGraphicsQuery() override { return 0; }
    bool IsGLReady() override { return m_glReady; }
    void SetGLReady(bool ready) override { m_glReady = ready; }
    void SetAnimation(scenes::IAnimation* animation) override;
    bool IsAnimating() override { return m_animation != nullptr && !m_animationPaused; }
    scenes::IAnimation* GetAnimation() override { return m_animation; }
    void PauseAnimation(bool paused) override;
    bool IsAnimationPaused() override { return m_animationPaused; }
    void StoreCamera() override;
    void ApplyProjection() override;
    void UpdateModelBounds() override;
    bool SuppressesToolOverlay() override { return false; }
    bool ExportImage(const utils::orlend_ustring& path, int width, int height, int mode,
                     int saveOption, bool thickLines, bool smooth) override;
    bool SaveViewportImage(const utils::orlend_ustring& path) override;
    void BeginModelDrawing(bool topOnly) override;
    void EndModelDrawing() override;
    int SpareModelDrawingQuery() override { return 0; }
    int SpareUserValueQuery() override { return 0; }
    void SetUserValue(int value) override { m_userValue = value; }
    int GetUserValue() override { return m_userValue; }

    // --- The view's own operations, which the platform and off-screen views replace or call.
    // GL context and state.
    // Releases the GL objects, keeps the context (owned) and sets the default GL state.
    virtual void SetGLContext(IGLContext* context);
    // Deletes the drawing helper, the engine scene, the render surface and the GL context.
    virtual void ReleaseGLObjects();
    // Whether stroke visibility tests use the fast pixel step.
    virtual bool GetFastItemBufferTest() { return m_fastItemBufferTest; }
    virtual void SetFastItemBufferTest(bool fast) { m_fastItemBufferTest = fast; }
    // Light 0, normalisation, depth test (less), modulated white texture environment,
    // smooth shading.
    virtual void InitGLState();
    // Whether the frame draws through the engine scene graph.
    virtual bool UseSceneGraph();
    // The model's sun and shadow settings; null without a model.
    virtual appearance::CShadowInfo* GetShadowInfo();

    // Camera operations.
    // Zooms to the bounds the active tool offers, else to everything.
    virtual void ZoomToToolBounds();
    // A crossing-volume filter of the whole view.
    virtual void PushViewFrustumFilter();
    virtual void ZoomSelection();
    virtual bool IsPerspective();
    // Two-point perspective: the vertical of the image plane (along x, else the matched
    // photo's), whether the image shift leaves that vertical, switching it on, whether it
    // can be, whether it is on.
    virtual void AdjustPhotoCamera(bool alongX);
    virtual bool CanAdjustPhotoCamera();
    virtual void ApplyPlanCamera();
    virtual bool CanApplyPlanCamera();
    virtual bool IsPlanCamera();

    // The frame.
    virtual void DrawSelection();
    // The selection through the instance path (innermost last), each selected element in
    // its highlight.
    virtual void DrawSelectionItems(const model::CInstancePath& path,
                                    model::CSelectionSet& selection);
    // One frame: GL state, lights, clearing, then the render pipeline or the legacy
    // sequence; presentFrame swaps the buffers at the end.
    virtual void Draw(bool presentFrame);
    // The legacy frame body, used without the scene graph and while ids are drawn.
    virtual void DrawLegacyFrame(bool shadowsByDetail, bool useStencil);
    // The outlines and axes of the open instances.
    virtual void DrawActivePath();
    // What the legacy edge-stroke and ground-shadow stages call.
    void DrawLegacyEdgeStrokes();
    void DrawLegacyGroundShadows();
    // The root component's edge strokes between the stroke settings' begin and end.
    virtual void DrawNPREdges();
    // The root component's texts and dimensions: not for ids, only in render pass 0 or 1
    // and outside the shadowed pass.
    virtual void DrawAnnotations();
    // The ground plane of the model (z = 0), fading towards the horizon.
    virtual void DrawGroundPlane();
    // North from the model axes' origin, in orange.
    virtual void DrawNorthArrow();
    // The shadow draws of the legacy frame: the ground shadows flattened onto z = 0 in the
    // shadow colour, and the model in two passes around the stencil count of the shadow
    // volumes (dark everywhere, then lit where no volume covers the pixel).
    virtual void DrawGroundShadows(bool transparent);
    virtual void DrawFaceShadowsStencil(bool transparent);
    // The sun-shadow volumes into the stencil buffer, seeded by the z-pass-plus caps when the
    // camera may stand inside a shadow; the caller sets the stencil state. The context's
    // light direction comes back tweaked when the seeding needed a tweaked light.
    virtual void DrawShadowVolumes(model::ViewRecord& context);
    // Light 0's ambient and diffuse colours and the light model's ambient colour as greys.
    void SetLightLevels(double modelAmbient, double lightAmbient, double lightDiffuse);
    // Perspective: the eye lies at least the length tolerance above z = 0; parallel: the view
    // direction's z is below the length tolerance.
    bool ViewsGroundFromAbove() const;
    // Starts or stops the autopan for a drag at the pixel; true while the pointer is at the
    // viewport's border and autopan is on.
    bool UpdateAutopan(int x, int y);
    // Set while any view draws a frame.
    static bool IsDrawingFrame();
    // Run-time flags of the frame: whether a matched photograph is shown as such (the frame
    // clears the stencil and draws the selection for it; default on), and whether tools draw
    // into the frame (default on; renderings for export switch it off).
    void SetMatchedPhotoShown(bool shown) { m_matchedPhotoShown = shown; }
    bool GetMatchedPhotoShown() const { return m_matchedPhotoShown; }
    void SetToolsInFrame(bool drawn) { m_toolsInFrame = drawn; }
    bool GetToolsInFrame() const { return m_toolsInFrame; }
    // Swaps the buffers through the render surface, else through the GL context.
    virtual void Present();
    virtual bool ShouldDrawShadowVolumes();
    // The sky (true) or the ground (false); nothing while entity ids are drawn.
    virtual void DrawSkyAndGround(bool sky);
    virtual bool DrawsGround();
    // The model's background picture: behind draws the picture before the model, inFront
    // its message after the model. Nothing while entity ids are drawn.
    virtual void DrawPhotoOverlay(bool behind, bool inFront);
    // Masks the viewport outside the camera's fixed aspect ratio.
    virtual void DrawCameraFrame();
    // The background (group 1) or foreground (group 0) watermarks.
    virtual void DrawWatermarks(int group);
    // A new item buffer for this view (owned by the caller).
    virtual shadows::CItemBuffer* CreateItemBuffer();
    // Renders the view into the image; false when it cannot.
    virtual bool RenderToImage(imageutils::ImageRep& image);
    // Stops a running animation (null), else makes a slideshow of the scenes and, with
    // start, installs and starts it; a slideshow not installed belongs to the caller.
    virtual scenes::IAnimation* PlaySlideshow(bool start);
    // The animation timer of the platform view; nothing here.
    virtual void StartTimer() {}
    virtual void StopTimer() {}
    // The process-wide current tool manager.
    virtual IToolManager* GetToolManager();
    // The GL context's stencil depth, -1 without a context.
    virtual int GetStencilBits();
    virtual bool HasStencilBuffer();
    // Zooms at the pixel by the wheel delta; false when nothing changed.
    virtual bool OnMouseWheel(int delta, const geometry::CPoint2d& pixel);
    virtual bool DisablesStencilTest() { return false; }
    virtual void SetClearColor(appearance::CRenderingOptions* options);
    virtual bool ShouldDrawShadows(bool force);
    virtual bool ShowsViewName();
    virtual void SetupLights(bool shadows);
    virtual void SpareLightingHook() {}
    virtual bool ShowsNorth();
    // 16 or 32.
    virtual int GetShadowDepthMode();
    // The watermark's visibility in the current scene.
    virtual bool IsWatermarkVisible(const model::CWatermark* watermark);
    // The name of the standard view or camera mode for the view direction; empty when none.
    virtual utils::orlend_ustring GetCameraName(const geometry::CVector3d& direction);
    // The model itself, through the scene graph or the legacy sequence.
    virtual void DrawModel();

    // Reads the back buffer as blue-green-red-alpha bytes into a four-channel image whose
    // block holds the whole read, bottom row first; false (nothing read) for any other image.
    virtual bool GrabImage(imageutils::ImageRep& image);

    // Not virtual.
    // Screen text in the colour and font size; the view name drawn after the frame, when
    // the camera has one, in the foreground colour at the top left.
    static constexpr int kScreenTextPoints = 10;
    void DrawScreenTextWithFont(const utils::orlend_ustring& text, int x, int y, int alignment,
                                utils::CColor color, int fontSize);
    void DrawCameraNameOverlay();
    // Item ids: the id pass counts from 128; kind 0 counts ids, kind 1 encodes them as
    // colours (red, green, blue the three low bytes).
    static constexpr int kFirstItemId = ItemIdCounter::kFirstId;
    static constexpr int kDefaultItemId = ItemIdCounter::kDefaultId;
    void SetItemBufferKind(int kind) { m_itemIds.SetKind(kind); }
    int GetItemBufferKind() const { return m_itemIds.GetKind(); }
    int NextItemIdValue();
    utils::CColor ItemIdColor(int id) const;
    int GetItemIdCounter() const { return m_itemIds.GetCounter(); }
    void BeginItemIdPass();
    void EndItemIdPass();
    // One drawn frame's time in seconds for the average and the fast-feedback test.
    void AddFrameTime(double seconds);
    int GetFrameCount() const { return m_frameStatistics.GetFrameCount(); }

    // Animation: one step of the running animation on the timer; nothing while paused.
    void StepAnimation();
    // Scenes of the model's page list.
    void SelectPage(model::CTarvioPage* page);
    void NextPage();
    void PreviousPage();
    model::CTarvioPage* AddPage(int after, const utils::orlend_ustring& name, uint32_t settings,
                                int option);
    int CountActivePages();
    bool HasSeveralPages();
    // Whether adding the first scene shows the scene tabs.
    void SetSceneTabsEnabled(bool enabled) { m_sceneNavigation.SetTabsShownForFirstScene(enabled); }
    // The previous and next camera of the history.
    bool CanGoPreviousCamera();
    bool CanGoNextCamera();
    void GoPreviousCamera();
    void GoNextCamera();
    // The style commands' render mode; a change redraws.
    void SetRenderMode(int mode);
    // Moves the camera sideways so that the model point under the pixel comes to the centre.
    void CenterOnScreenPoint(const geometry::CPoint2d& pixel);
    // Ignored unless both sides are above 0.
    void SetViewportSize(int x, int y, int width, int height);
    // Copies the definition and restarts the drawing base's origin and normal at its eye
    // and view direction (the off-screen views take the on-screen view's definition).
    void SetViewDefinition(const scenes::CViewDefinition& definition);
    TypedInputBuffer& GetTypedInput() { return m_typedInput; }
    CMorrelViewDelegate* GetDelegate() const { return m_delegate.get(); }
    LevelOfDetailHelper* GetLevelOfDetailHelper() const { return m_lodHelper.get(); }
    LODTimerCallback* GetLODTimer() const { return m_lodTimer.get(); }
    shadows::ShadowMaster* GetShadowMaster() const { return m_shadowMaster.get(); }
    tarvio::graphics::Scene* GetScene() const { return m_scene.get(); }
    // Makes the scene for the held model when there is none (the first refresh does).
    tarvio::graphics::Scene* EnsureScene();
    shadows::CItemBuffer* GetItemBuffer() const { return m_itemBuffer.get(); }
    IGLContext* GetGLContext() const { return m_glContext.get(); }
    // The engine render surface the view draws through, null without one. Attaching one
    // deletes the one before; the view owns it.
    RenderSurface* GetAttachedRenderSurface() const { return m_renderSurface.get(); }
    void AttachRenderSurface(RenderSurface* surface);
    const RenderPipelineHolder& GetPipeline() const { return m_pipeline; }
    // Whether frames draw the model group (on unless cleared).
    bool GetDrawModelEnabled() const { return m_drawModelEnabled; }
    void SetDrawModelEnabled(bool enabled) { m_drawModelEnabled = enabled; }
    // The detail wanted for the next frame (0 none).
    void SetRequestedDetail(int flags) { m_requestedDetail = flags; }
    int GetRequestedDetail() const { return m_requestedDetail; }
    void SetSelectionDrawState(int state) { m_selectionDrawState = state; }
    int GetSelectionDrawState() const { return m_selectionDrawState; }
    int CountAnimatedScenes();

    // Camera commands.
    // Looks along the direction with the up, at the point at the view centre from the
    // present distance; nothing when the camera already does.
    void SetStandardView(const geometry::CVector3d& direction, const geometry::CVector3d& up);
    // The diagonal view nearest the present direction (steeper in perspective).
    void SetIsometricView();
    // Looks square at the face, its outer loop centred, from the present distance.
    void AlignViewToFace(const model::CFace* face);
    // The model point under the pixel, else the pick ray's point nearest the model's centre.
    geometry::CPoint3d PointUnderCursor(int x, int y);
    // Grows the box by the ground shadow of its top when ground shadows are drawn.
    void GrowBoundsForGroundShadows(geometry::CBoundingBox3d& box);
    // The same for a sun in that direction (towards the sun); nothing below the horizon.
    static void GrowBoundsForSun(geometry::CBoundingBox3d& box, const geometry::CVector3d& sun);
    // The projection commands: parallel (from two-point perspective, else toggling),
    // perspective (plain from two-point perspective, else toggling) and two-point (back to
    // plain perspective when it is on).
    void ParallelProjectionCommand();
    void PerspectiveCommand();
    void TwoPointPerspectiveCommand();
    // The model's background picture is the photo the camera is matched to.
    bool HasMatchedPhoto();

private:
    bool IsEditFadingOn();
    // The frame's starting GL state and matrices.
    void ResetFrameState();
    // The camera's model-view matrix into GL.
    void LoadCameraMatrix();
    // The root's bounds (a fifth larger when the root is empty), else the axes' origin.
    geometry::CBoundingBox3d ComputeModelBounds();

protected:
    // Ends the running animation (stop notification, release) without installing another.
    void StopAnimation();
    void SetDrawPurpose(int purpose) { m_drawPurpose = purpose; }
    void SetOutputKind(int kind) { m_outputKind = kind; }

private:
    struct PolygonOffsetRecord
    {
        bool enabled = false;
        float factor = 0.0f;
        float units = 0.0f;
    };

    bool m_lodEnabled = true;
    int m_requestedDetail = 0;
    model::CTarvioModel* m_model = nullptr;
    scenes::CViewDefinition m_viewDefinition;
    int m_drawMode = 0;
    FrameStatistics m_frameStatistics;
    std::vector<model::CLayer*> m_layerStack;
    std::vector<model::CEntity*> m_drawObjectStack;
    EditContextStack m_editContext;
    std::vector<PolygonOffsetRecord> m_polygonOffsetStack;
    annotations::CGLTextImageCache m_textCache;
    int m_selectionDrawState = -1;
    utils::CColor m_color{0, 0, 0, 0};
    double m_lineWidthScale = 1.0;
    double m_pixelSizeScale = 1.0;
    int m_savedDrawMode = 0;
    bool m_modelDrawingTopOnly = false;
    bool m_matchedPhotoShown = true;
    bool m_toolsInFrame = true;
    bool m_autopanEnabled = true;
    scenes::IAnimation* m_autopan = nullptr;
    TypedInputBuffer m_typedInput;
    bool m_glReady = false;
    scenes::IAnimation* m_animation = nullptr;
    bool m_animationPaused = false;
    double m_timerInterval = 0.0;
    double m_horizonValue = 0.5;
    bool m_horizonFlag = true;
    bool m_drawModelEnabled = true;
    int m_drawPurpose = 0;
    ItemIdCounter m_itemIds;
    SceneNavigation m_sceneNavigation;
    NPREdgeSettings m_nprEdgeSettings;
    bool m_fastItemBufferTest = true;
    bool m_itemBufferSuspended = false;
    int m_outputKind = 0;
    int m_transparencyMode = 0;
    utils::CColor m_strokeColor{0, 0, 0, 0};
    IDrawingHelper* m_drawingHelper = nullptr;
    RenderPipelineHolder m_pipeline;
    int m_userValue = 0;
    TextDrawingHelper m_textDrawingHelper;
    int m_drawStage = 0;

    // The owned parts. Members go in the reverse of their declaration, after the
    // destructor's (empty) body, so this order is the destruction order, read upwards:
    // - the level-of-detail timer first, so that it cannot fire into a view being taken
    //   apart, then the level-of-detail helper;
    // - then the teardown, while everything above it still exists: the geometry filters and
    //   the pipeline are cleared, the animation stops (its observers hear of it) and the
    //   model goes, which drops the scene and detaches the delegate and the shadow master
    //   from the model's listeners;
    // - then the delegate and the shadow master, no longer listening; the item buffer (with
    //   its own off-screen view); the scene, when the model left one; the GL context, traced
    //   as it goes; and last the render surface.
    // Everything else (the values above) goes after all of them.
    struct GLContextDeleter
    {
        void operator()(IGLContext* context) const;
    };
    // Runs the view's own teardown (TearDown) at its place in the member order.
    struct TeardownStep
    {
        explicit TeardownStep(CMorrelView* owner) : view(owner) {}
        TeardownStep(const TeardownStep&) = delete;
        TeardownStep& operator=(const TeardownStep&) = delete;
        ~TeardownStep();
        CMorrelView* view;
    };
    void TearDown();

    std::unique_ptr<RenderSurface> m_renderSurface;
    std::unique_ptr<IGLContext, GLContextDeleter> m_glContext;
    std::unique_ptr<tarvio::graphics::Scene> m_scene;
    std::unique_ptr<shadows::CItemBuffer> m_itemBuffer;
    std::unique_ptr<shadows::ShadowMaster> m_shadowMaster;
    std::unique_ptr<CMorrelViewDelegate> m_delegate;
    TeardownStep m_teardown{this};
    std::unique_ptr<LevelOfDetailHelper> m_lodHelper;
    std::unique_ptr<LODTimerCallback> m_lodTimer;
};

} // namespace orlend::render
