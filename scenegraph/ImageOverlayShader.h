#pragma once

// The shader of the picture drawn in front of the model. The overlay pass first marks the
// stencil where the model's faces are visible; this shader then draws the model's picture as
// a quad fitted into the view, only where the stencil is marked, veils it toward the
// background colour as much as the picture is transparent, and frames it.
//
// The picture lies on a canvas: the picture with margins of twice its offset (in picture
// heights) on the side the offset points away from, scaled to height 1 and centred at the
// origin. The canvas is fitted whole into the view; a view window that differs from the
// camera's unshifted window (an image shift, or the explicit extents of a tile) shows the
// matching part of it.
//
// The geometry drawn in a frame (two quads and the frame) stays alive until the next
// traversal begins: the traversal draws it only after it has run.

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "scenegraph/ShaderBase.h"

class CDib;

namespace orlend::model
{
class CBackgroundImage;
} // namespace orlend::model

namespace tarvio::graphics
{

struct ViewFrustumInfo;

// Where the picture goes, worked out for each drawing.
struct OverlayPlacement
{
    // The picture's image (the full one, else the reduced one); not owned.
    ::CDib* dib = nullptr;
    // The picture's size in pixels and its width over its height (1 for a zero height).
    float width = 0.0f;
    float height = 0.0f;
    float aspect = 1.0f;
    // The picture's offset, in picture heights.
    Vor::Math::vlVec2f offset{0.0f, 0.0f};
    // The canvas's width over its height.
    float canvasWidth = 1.0f;
    // The picture's rectangle in canvas units.
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

class ImageOverlayShader : public Vor::tarvio::ImageOverlayShader,
                           public ShaderContext,
                           public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME(ImageOverlayShader)
    ImageOverlayShader(AttributePool* pool, PassSettings* settings);
    ~ImageOverlayShader() override;
    // Always 0.
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ImageOverlay* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    // Lets the previous frame's geometry go.
    void PrepareShadersForTraversal() override;

    // Draws the model's picture when the options show it in front.
    void DrawOverlay(Vor::tarvio::ImageOverlay* node, Vor::Sg::vlCommonTraversal* traversal);

    // The picture's size as the picture answers it.
    static void GetPictureSize(const orlend::model::CBackgroundImage& picture, float& width,
                               float& height);
    // Fills the placement; false (nothing to draw) for a zero width or height.
    static bool ComputePlacement(const orlend::model::CBackgroundImage& picture,
                                 OverlayPlacement& placement);
    // The picture's rectangle: the whole canvas without an offset, else the picture's
    // corners under the offset matrix.
    static void ComputeRect(const orlend::model::CBackgroundImage& picture,
                            OverlayPlacement& placement);
    // The picture's placement on the canvas: one scale on both axes, then a translation.
    static Vor::Math::vlMatrix44f
    OverlayOffsetMatrix(const orlend::model::CBackgroundImage& picture);
    // The orthographic projection fitting the canvas into the view (the identity for a view
    // of aspect 0).
    static Vor::Math::vlMatrix44f OverlayProjection(const ViewFrustumInfo& frustum,
                                                    float canvasWidth);
    // Maps the unit square onto the picture's rectangle, (0, 0) at its top left.
    static Vor::Math::vlMatrix44f OverlayModelView(const OverlayPlacement& placement);

    // The view's matrices and the stencil-tested, depth-free state, appended to the list.
    void AppendViewAttributes(const OverlayPlacement& placement,
                              Vor::Sg::vlCommonTraversal* traversal,
                              Vor::Attrs::vlNonRefCountedAttrList* list);
    void DrawPicture(const OverlayPlacement& placement, Vor::Sg::vlCommonTraversal* traversal,
                     Vor::Attrs::vlNonRefCountedAttrList* list);
    void DrawTint(Vor::Sg::vlCommonTraversal* traversal, Vor::Attrs::vlNonRefCountedAttrList* list);
    void DrawFrame(const OverlayPlacement& placement, Vor::Sg::vlCommonTraversal* traversal,
                   Vor::Attrs::vlNonRefCountedAttrList* list);
    // The unit square as one triangle strip, with texture coordinates equal to x and y when
    // asked, drawn in the state in force.
    void DrawUnitQuad(Vor::Sg::vlCommonTraversal* traversal, bool textured);

private:
    // The geometry nodes of the three things drawn per frame: picture, tint and frame. The
    // traversal draws a node after it has run, with the attributes the node then holds, so
    // each drawn thing needs a node of its own for the frame.
    Vor::Sg::vlGeometry* GetDrawNode(int index);
    void Dispatch(Vor::Sg::vlCommonTraversal* traversal, int index,
                  Vor::Attrs::vlGeometryAttr1_5* attr);

    Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> m_nodes[3];
};

} // namespace tarvio::graphics
