#pragma once

// What the rest of the program asks of a model view: the frame, the drawing helper, the
// model and its view definition, screen/model mapping, level of detail, immediate drawing
// primitives, colours and line widths, the component-edit context, the draw-state stacks
// (inherited layer and material of enclosing instances) and the item buffer.
//
// The drawing context (transformations, geometry filters, section clip set) is the virtual
// base IDrawingBase. Stacks are pushed and popped in pairs by the caller within one call.
// Colours are CColor; an all-zero colour means none.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "render/api/IDrawingBase.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CBoundingBox3d;
class CLine3d;
class CPoint2d;
} // namespace orlend::geometry

namespace orlend::model
{
class CEntity;
class CLayer;
class CMaterial;
class CTarvioModel;
class CTvoStyle;
} // namespace orlend::model

namespace orlend
{
class NPREdgeSettings;
}

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::scenes
{
class CCamera;
class CViewDefinition;
} // namespace orlend::scenes

namespace orlend::render
{

class IDrawingHelper;
class ITextDrawingHelper;

// The entities through which drawing currently passes, outermost first (the active path).
using InstancePathList = std::vector<model::CEntity*>;

// The level-of-detail flag word: one bit per costly feature that a slow frame may leave
// out (GetDetailFlags), all nine bits at full detail. The level-of-detail helper switches
// them off and on (render/LevelOfDetail.h); the drawing code reads them.
namespace detail_flags
{
constexpr uint32_t kBase = 0x1;
constexpr uint32_t kTextures = 0x2;
constexpr uint32_t kText = 0x4;
constexpr uint32_t kFog = 0x8;
constexpr uint32_t kWatermarks = 0x10;
constexpr uint32_t kGroundShadows = 0x20;
constexpr uint32_t kFaceShadows = 0x40;
constexpr uint32_t kEdgeEffects = 0x80;
constexpr uint32_t kSortedTransparency = 0x100;
// Both kinds of shadows.
constexpr uint32_t kShadows = kGroundShadows | kFaceShadows;
constexpr uint32_t kFullDetail = 511; // all nine bits
} // namespace detail_flags

// Drawing purposes (GetDrawPurpose).
enum DrawingPurpose : int32_t
{
    kDrawNormal = 0,
    kDrawEntityIds = 1,  // ids into the picking item buffer
    kDrawItemBuffer = 2, // item-buffer drawing on the normal view
};

// Component-edit modes (TopEditMode).
enum EditDrawMode : int32_t
{
    kDrawModeActive = 0,
    kDrawModeOpenInstance = 1,
    kDrawModeOtherInstance = 2,
    kDrawModeOutside = 3,
};

class IModelView : public virtual IDrawingBase
{
public:
    ~IModelView() override = default;

    // Draws one frame of the rectangle (top, left, bottom, right).
    virtual void Refresh(int top, int left, int bottom, int right, bool onScreen) = 0;
    // Replaces the helper, deleting the previous one (nothing when it is the same).
    virtual void SetDrawingHelper(IDrawingHelper* helper) = 0;
    // Null before OpenGL exists.
    virtual IDrawingHelper* GetDrawingHelper() = 0;
    virtual model::CTarvioModel* GetModel() = 0;
    virtual void SetModel(model::CTarvioModel* model) = 0;
    virtual scenes::CViewDefinition* GetViewDefinition() = 0;
    virtual const scenes::CViewDefinition* GetViewDefinition() const = 0;
    // Off-screen views answer this size from GetViewportSize; a screen view ignores it.
    virtual void SetViewportSizeOverride(int width, int height) = 0;
    virtual void GetViewportSize(int& width, int& height) = 0;
    // Window and view coordinates; the same where the view fills its window.
    virtual geometry::CPoint2d MapPoint2d(const geometry::CPoint2d& point) = 0;
    virtual geometry::CPoint2d UnmapPoint2d(const geometry::CPoint2d& point) = 0;
    // Off-screen views answer these extents from GetFrustum; a screen view ignores them.
    virtual void SetFrustumOverride(double left, double right, double bottom, double top) = 0;
    virtual void GetFrustum(double& left, double& right, double& bottom, double& top) = 0;
    // The pick ray through a screen point.
    virtual bool ScreenPointToRay(int x, int y, geometry::CLine3d& ray) = 0;
    // Model length of that many pixels at the point, times the pixel-size scale.
    virtual double PixelsToModel(double pixels, const geometry::CPoint3d& at) = 0;
    // Returns the old scale (default 1.0).
    virtual double SetPixelSizeScale(double scale) = 0;
    virtual double GetPixelSizeScale() = 0;
    // PixelsToModel divided per axis by the scale of the current transformation.
    virtual void PixelsToModelPerAxis(geometry::CVector3d& size, double pixels,
                                      const geometry::CPoint3d& at) = 0;
    // Screen x, y and depth through the current transformation; false when the point cannot
    // be projected.
    virtual bool ModelToScreen(const geometry::CPoint3d& model, geometry::CPoint3d& screen) = 0;
    virtual bool ScreenToModel(const geometry::CPoint3d& screen, geometry::CPoint3d& model) = 0;
    // What the current drawing is for: 0 the frame, 3 the model drawn for a tool or a picker
    // (which also draws faces without smooth shading), 4 zoom extents. The component-edit
    // mode is TopEditMode.
    virtual int GetDrawMode() = 0;

    // Level of detail: the flag word (511 all nine bits, full detail; bit 0x80 edge
    // effects, bit 2 textures).
    virtual uint32_t GetDetailFlags() = 0;
    virtual void PushDetailFlags(uint32_t flags) = 0;
    // The popped word, 0 when the stack is empty.
    virtual uint32_t PopDetailFlags() = 0;
    virtual bool IsFullDetail() = 0;
    // The reduced-detail level: at the minimum detail word the frames held there (0-10),
    // else 0.
    virtual int GetMinimumDetailCount() = 0;
    virtual double GetLastDrawTime() = 0;
    virtual double GetLastFullDetailDrawTime() = 0;
    virtual double GetAverageDrawTime() = 0;
    virtual void SetTimerInterval(double seconds) = 0;
    // A transition over more than 0.1 s runs as an animation, else the camera is set at once.
    virtual void SetCamera(const scenes::CCamera& camera, double transitionSeconds) = 0;
    virtual bool IsAccelerated() = 0;
    virtual bool HasEdgeEffects() = 0;
    // EdgeType is 1 and detail bit 0x80 is on.
    virtual bool IsEdgeModeWithDetail() = 0;

    // Immediate drawing.
    virtual void DrawPoint(const geometry::CPoint3d& point, double size) = 0;
    // A polyline subdivided by screen length and shaded by depth between the camera's near
    // and far depth.
    virtual void DrawPolylineDepthCued(const std::vector<geometry::CPoint3d>& points,
                                       bool thick) = 0;
    // Lighting off, colour, stipple and width, then DrawLine.
    virtual void DrawStyledLine(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                                utils::CColor color, double width, uint16_t stipple) = 0;
    // One segment, clipped by the section clip set when it is not empty.
    virtual void DrawLine(const geometry::CPoint3d& start, const geometry::CPoint3d& end) = 0;
    // A segment with optional short marks at its ends.
    virtual void DrawEdgeWithEnds(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                                  bool startMark, bool endMark) = 0;
    // The twelve box edges: those bordering a face turned toward the eye in the first
    // colour, the others in the second.
    virtual void DrawBoxFaces(const geometry::CBoundingBox3d& box, const geometry::CPoint3d& eye,
                              utils::CColor facing, utils::CColor other, double width,
                              uint16_t stipple) = 0;
    virtual void DrawBox(const geometry::CBoundingBox3d& box, double width) = 0;
    // Lighting off, stipple, width and colour, then the line from its point along its
    // direction (and the opposite way when asked), clipped to the view.
    virtual void DrawRay(const geometry::CLine3d& ray, uint16_t stipple, bool bothWays,
                         utils::CColor color, double width) = 0;
    // Alignment 0 left, 1 centre, 2 right.
    virtual void DrawScreenText(const utils::orlend_ustring& text, int x, int y, int alignment) = 0;
    // Line width 1, no stipple, lighting off, default colour.
    virtual void ResetDrawState() = 0;
    // Width times the line-width scale, at least 1 (exactly 1 while drawing entity ids).
    virtual void SetLineWidth(double width) = 0;
    virtual double GetLineWidth() = 0;
    virtual void SetLightingEnabled(bool enabled) = 0;
    virtual void PushPolygonOffset(bool enabled, double factor, double units) = 0;
    virtual void PopPolygonOffset() = 0;

    // Colours.
    virtual void SetColorRGBA(double red, double green, double blue, double alpha) = 0;
    // Fades the colour for the edit context, remembers it and sends it to the helper; the
    // unset colour (0) sets nothing.
    virtual void SetColor(utils::CColor color) = 0;
    virtual utils::CColor GetColor() = 0;
    // Hands the view to the object, with the two values when both are not 0.
    virtual void BindDrawable(void* drawable, int first, int second) = 0;
    // Ambient and diffuse material colour of a face (gl::kFront, gl::kBack); false when the
    // view leaves the material colours to the caller.
    virtual bool SetMaterialColors(int face, utils::CColor color) = 0;
    virtual int MapValue(int value) { return value; }
    virtual bool SpareFlagQuery() { return false; }
    // Makes the view's context current and publishes its helper as the current one.
    virtual void MakeCurrent() = 0;

    // The component-edit context: pushes the entity on the active path with its edit mode
    // (0 active, 1 the open instance, 2 another instance of the edited definition, 3
    // outside the edited component).
    virtual void PushEditContext(model::CEntity* entity) = 0;
    virtual void PopEditContext() = 0;
    virtual int GetActivePathDepth() = 0;
    virtual const InstancePathList& GetActivePath() = 0;
    // The edit mode is neither 0 nor 1.
    virtual bool IsInEditContext() = 0;
    virtual utils::CColor FadeColorForEditContext(utils::CColor color) = 0;
    // True when the current edit mode (3 outside, 2 another instance) is hidden by the
    // rendering options; false for modes 0 and 1 and for instances and groups.
    virtual bool IsSuppressedByEditContext(const model::CEntity* entity) = 0;
    // The edit-mode stack (EditDrawMode values).
    virtual int TopEditMode() = 0;
    virtual void PushEditMode(int mode) = 0;
    virtual void PopEditMode() = 0;
    // Pushes mode 3 when a component of the model is open for editing, else 0; the end pops.
    virtual void BeginEditContext(model::CTarvioModel* model) = 0;
    virtual void EndEditContext() = 0;
    virtual double GetLineWidthScale() = 0;
    virtual void SetLineWidthScale(double scale) = 0;
    virtual bool GetLODEnabled() = 0;
    virtual void SetLODEnabled(bool enabled) = 0;

    // Draw-state stacks: the layer of what is drawn (entities drawn while an enclosing
    // instance pushed its layer inherit it) and the draw object (the enclosing instance's
    // material, which entities without a material draw with); null when empty.
    virtual model::CLayer* TopLayer() = 0;
    virtual void PushLayer(model::CLayer* layer) = 0;
    virtual void PopLayer() = 0;
    virtual void PushDrawObject(model::CEntity* object) = 0;
    virtual void PopDrawObject() = 0;
    virtual model::CEntity* TopDrawObject() = 0;
    // Empties the drawing base's transformation stacks.
    virtual void ResetTransformStacks() = 0;

    // Settings of the shown model.
    virtual appearance::CRenderingOptions* GetRenderingOptions() = 0;
    // The current style of the model's style manager; null without one.
    virtual model::CTvoStyle* GetStyle() = 0;
    // Rendering options' colours, the system colours when unset.
    virtual utils::CColor GetForegroundColor() = 0;
    virtual utils::CColor GetBackgroundColor() = 0;
    // 1 red, 2 green, 3 blue, 7 to 9 magenta, else foreground.
    virtual utils::CColor GetAxisColor(int axis) = 0;
    // The axis colour when the segment is parallel to a model axis, else the foreground.
    virtual utils::CColor GetAxisAlignedColor(const geometry::CPoint3d& start,
                                              const geometry::CPoint3d& end) = 0;
    virtual void ApplyFog(bool on) = 0;
    // Drops GL resources held by materials, images and text caches.
    virtual void ResetOpenGL() = 0;
    // Pixels per inch, (0, 0) without a context.
    virtual void GetResolution(int& x, int& y) = 0;
    virtual bool IsOffscreenOutput() = 0;
    virtual void SetOffscreenOutput(bool offscreen) = 0;

    // The item buffer. Screen output: the content includes edges; id output (item-buffer
    // content mode 1): faces only.
    virtual bool IsScreenOutput() = 0;
    virtual bool IsIdOutput() = 0;
    // The colour that encodes the entity's next item id.
    virtual void NextItemId(utils::CColor& color, const model::CEntity* entity) = 0;
    // The colour of an id while drawing the item buffer, else the default colour.
    virtual void SetItemBufferColor(utils::CColor color) = 0;
    // DrawingPurpose.
    virtual int GetDrawPurpose() = 0;
    // The stroke settings used around the stroke pass; null when the view has none.
    virtual NPREdgeSettings* GetNPREdgeSettings() = 0;
    // Of the current frame: 0 none, 1 model transparency, 2 material transparency.
    virtual int GetTransparencyMode() = 0;
    virtual bool IsItemBufferSuspended() = 0;
    // Clearing it also sets the drawing purpose back to 0.
    virtual void SetItemBufferSuspended(bool suspended) = 0;
    // As IsEdgeModeWithDetail, and only while drawing to the screen.
    virtual bool IsEdgeModeForScreen() = 0;
    // Draws the item buffer (made on first use); the purpose becomes 2.
    virtual bool BeginItemBufferDrawing() = 0;

    // What the face and edge drawing asks of the view beyond the operations above.
    // The view camera: eye, perspective flag and direction.
    // The view's text drawer; null when it has none (texts and dimensions then draw through
    // one of their own on the drawing helper).
    virtual ITextDrawingHelper* GetTextDrawingHelper() = 0;
    virtual const scenes::CCamera* GetCamera() const = 0;
    // The stage value (0, 1 or 2) the main draw sets while it runs.
    virtual int GetDrawStage() = 0;
    // The view's model transformation, null when it has none.
    virtual const geometry::CTransformation* GetModelTransformation() = 0;
    // Applies a material's colour and texture for the side drawn.
    virtual void ApplyMaterial(model::CMaterial* material, bool front) = 0;
    // The material to show instead of the given one for a side (the given one when the view
    // substitutes nothing).
    virtual model::CMaterial* SubstituteMaterial(model::CMaterial* material, bool front) = 0;
    virtual model::CMaterial* GetDefaultMaterial() = 0;
    // The view draws every face in its plain colour while editing.
    virtual bool IsPlainColorEditMode() = 0;
};

} // namespace orlend::render
