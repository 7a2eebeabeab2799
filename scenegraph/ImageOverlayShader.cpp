/*
 * Draws the model's background picture as a flat overlay: the picture itself, a translucent veil
 * over it and a frame around it. shade hands over to DrawOverlay, which works out a rectangle in
 * canvas units (height 1, centred on the origin), pushes the shared view attributes and then draws
 * the three layers back to front, since depth testing is off. Each step appends its attributes to
 * the overlay node's own list, pushes them, draws, and pops back to the count it started from, so
 * pushes and pops must stay paired. The geometry is rebuilt for each draw and sent through one
 * reusable scene node per layer.
 */
#include "scenegraph/ImageOverlayShader.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/PlaneNodes.h"

#include <cmath>
#include <new>

namespace tarvio::graphics
{

using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

namespace
{

// Slots in m_nodes. Each layer needs its own, because Dispatch empties a node before refilling it,
// and a shared slot would drop the geometry of the layer drawn before.
constexpr int kPictureNode = 0;
constexpr int kTintNode = 1;
constexpr int kFrameNode = 2;

// Drops null attributes here, so that what a pool lookup fails to deliver does not reach the
// attribute stacks.
void AppendIf(Vor::Attrs::vlNonRefCountedAttrList* list, Vor::Attrs::vlAttr* attr)
{
    if (attr != nullptr)
    {
        list->append(attr);
    }
}

// Pushes only the entries from `from` on. The ones before it belong to the node or to an enclosing
// step that has already pushed them, and would otherwise go on the stack twice.
void PushFrom(vlCommonTraversal* traversal, Vor::Attrs::vlNonRefCountedAttrList* list,
              uint32_t from)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    for (uint32_t i = from; i < list->getCount(); ++i)
    {
        stacks->fastPushAttr(list->get(i));
    }
}

// Pops the list's attributes from `from` on in reverse and cuts the list back to `from`.
void PopFrom(vlCommonTraversal* traversal, Vor::Attrs::vlNonRefCountedAttrList* list, uint32_t from)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    for (uint32_t i = list->getCount(); i > from; --i)
    {
        stacks->fastPopAttr(list->get(i - 1));
    }
    list->setCount(from);
}

// The view window's side over the unshifted window's; 1 where that cannot be told.
float SideRatio(float side, float unshifted)
{
    // The quotient may be infinite or NaN here; the next line turns both into 1. For example -0.5
    // over -1 gives 0.5, while a zero unshifted side gives 1.
    const float ratio = side / unshifted;
    return unshifted != 0.0f && std::isfinite(ratio) ? ratio : 1.0f;
}

// Takes an attribute from the traversal's pool for its class. Null when there is no such pool or
// the allocated object is not a T, so callers must test the result.
template <class T>
T* Pooled(vlCommonTraversal* traversal)
{
    Vor::Sg::vlObjectPool* pool = traversal->getAttrPool(T::getClassMetaSafe());
    return pool != nullptr ? T::dynamicCast(pool->allocate()) : nullptr;
}

} // namespace

ImageOverlayShader::ImageOverlayShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ImageOverlayShader::~ImageOverlayShader() = default;

// Traversal continues whether or not anything was drawn.
VL_TRAVERSAL_RETURN ImageOverlayShader::shade(Vor::tarvio::ImageOverlay* node,
                                              vlCommonTraversal* traversal)
{
    if (enabled() && node != nullptr && traversal != nullptr)
    {
        DrawOverlay(node, traversal);
    }
    return Vor::Sg::VL_TRAVERSAL_CONTINUE;
}

// Empties the nodes but keeps them for reuse; a slot that has not been drawn yet is still null.
// The geometry is detached from the nodes before the frame's attributes are released.
void ImageOverlayShader::PrepareShadersForTraversal()
{
    for (auto& node : m_nodes)
    {
        if (!node.isNull())
        {
            node->removeAllGeometryAttrs();
        }
    }
    ReleaseFrameAttrs();
}

void ImageOverlayShader::DrawOverlay(Vor::tarvio::ImageOverlay* node, vlCommonTraversal* traversal)
{
    // 1. The model's picture, shown in front.
    PassSettings* settings = GetPassSettings();
    orlend::model::CTarvioModel* model = settings != nullptr ? settings->model : nullptr;
    const orlend::model::CBackgroundImage* picture =
        model != nullptr ? model->GetBackgroundImage() : nullptr;
    const orlend::appearance::CRenderingOptions* options =
        model != nullptr ? model->GetRenderingOptions() : nullptr;
    // The pool is tested here once for the whole draw: the steps below use it without checking
    // again, so they must not be reached without it.
    if (picture == nullptr || options == nullptr || !options->GetPictureInFrontShown() ||
        GetAttributePool() == nullptr)
    {
        return;
    }
    // 2. Where it goes.
    OverlayPlacement placement;
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    // Both exits come before the first push, so returning here leaves the stacks and the list
    // untouched.
    if (!ComputePlacement(*picture, placement) || list == nullptr)
    {
        return;
    }
    // 3.-5. The view, then picture, veil and frame.
    const uint32_t from = list->getCount();
    // Pushed once and left in force for all three layers; the last PopFrom takes it off again and
    // restores the list to the node's own entries.
    AppendViewAttributes(placement, traversal, list);
    PushFrom(traversal, list, from);
    DrawPicture(placement, traversal, list);
    DrawTint(traversal, list);
    DrawFrame(placement, traversal, list);
    PopFrom(traversal, list, from);
}

void ImageOverlayShader::GetPictureSize(const orlend::model::CBackgroundImage& picture,
                                        float& width, float& height)
{
    int32_t w = 0;
    int32_t h = 0;
    bool full = false;
    picture.GetPictureSize(w, h, full);
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}

// Fills the placement, or returns false for a picture with no width or height, which also keeps
// the aspect division from dividing by zero. A picture of 1500 by 1000 gives aspect 1.5.
// ComputeRect comes last because it reads the aspect, offset and canvas width set before it.
bool ImageOverlayShader::ComputePlacement(const orlend::model::CBackgroundImage& picture,
                                          OverlayPlacement& placement)
{
    placement.dib = picture.GetDib();
    GetPictureSize(picture, placement.width, placement.height);
    if (placement.width == 0.0f || placement.height == 0.0f)
    {
        return false;
    }
    placement.aspect = placement.width / placement.height;
    const orlend::geometry::CVector3d& offset = picture.GetPlacement();
    placement.offset.set(static_cast<float>(offset.x), static_cast<float>(offset.y));
    placement.canvasWidth = static_cast<float>(picture.GetAspectRatio());
    ComputeRect(picture, placement);
    return true;
}

void ImageOverlayShader::ComputeRect(const orlend::model::CBackgroundImage& picture,
                                     OverlayPlacement& placement)
{
    // With no offset the picture fills the whole canvas, whatever its own aspect: a canvas width
    // of 1.5 gives -0.75 to 0.75 across and -0.5 to 0.5 up.
    placement.left = -placement.canvasWidth / 2.0f;
    placement.right = placement.canvasWidth / 2.0f;
    placement.bottom = -0.5f;
    placement.top = 0.5f;
    if (placement.offset[0] == 0.0f && placement.offset[1] == 0.0f)
    {
        return;
    }
    // With an offset, the picture's own rectangle, from (0, 0) to (aspect, 1), is scaled and moved
    // instead. With aspect 1.5, scale 2 and translation (-1, -0.5) it runs from (-1, -0.5) to (2,
    // 1.5).
    const vlMatrix44f offset = OverlayOffsetMatrix(picture);
    vlVec3f low;
    vlVec3f high;
    low.transformPoint(vlVec3f(0.0f, 0.0f, 0.0f), offset);
    high.transformPoint(vlVec3f(placement.aspect, 1.0f, 0.0f), offset);
    placement.left = low[0];
    placement.bottom = low[1];
    placement.right = high[0];
    placement.top = high[1];
}

vlMatrix44f ImageOverlayShader::OverlayOffsetMatrix(const orlend::model::CBackgroundImage& picture)
{
    const orlend::model::PlacementTransform transform = picture.GetPlacementTransform();
    const auto s = static_cast<float>(transform.scale);
    vlMatrix44f matrix;
    matrix.makeScale(s, s, 1.0f);
    // Row vectors: the translation applies after the scale.
    matrix.setTranslation(static_cast<float>(transform.tx), static_cast<float>(transform.ty), 0.0f);
    return matrix;
}

// Orthographic view that fits the whole canvas into the view without distortion, then shifts or
// narrows it as the view window differs from the unshifted one. A zero or non-finite aspect yields
// the matrix as constructed.
vlMatrix44f ImageOverlayShader::OverlayProjection(const ViewFrustumInfo& frustum, float canvasWidth)
{
    vlMatrix44f projection;
    const float a = frustum.m_aspect;
    if (a == 0.0f || !std::isfinite(a))
    {
        return projection;
    }
    float across = 0.0f;
    float up = 0.0f;
    // In both branches across / up equals the view's aspect, which keeps the picture undistorted.
    // For a canvas 1.5 wide, aspect 2 gives 1 by 0.5, leaving 0.25 free at each side; aspect 1
    // gives 0.75 by 0.75, leaving 0.25 free above and below.
    if (a > canvasWidth)
    {
        across = a / 2.0f;
        up = 0.5f;
    }
    else
    {
        across = canvasWidth / 2.0f;
        up = canvasWidth / a / 2.0f;
    }
    const float* window = frustum.m_window;
    const float* unshifted = frustum.m_unshiftedWindow;
    // Each side is scaled by its own ratio, so an off-centre window, such as one part of a larger
    // image, shows the matching part of the overlay.
    const float left = -across * SideRatio(window[0], unshifted[0]);
    const float bottom = -up * SideRatio(window[1], unshifted[1]);
    const float right = across * SideRatio(window[2], unshifted[2]);
    const float top = up * SideRatio(window[3], unshifted[3]);
    projection.makeOrthographicProjection(left, right, bottom, top, -1.0f, 1.0f);
    return projection;
}

// Maps the unit square onto the placement rectangle with y flipped: (0, 0) lands on left/top and
// (1, 1) on right/bottom. DrawUnitQuad uses the same numbers as texture coordinates, so texture
// row t = 0 ends up at the top edge.
vlMatrix44f ImageOverlayShader::OverlayModelView(const OverlayPlacement& placement)
{
    vlMatrix44f matrix;
    matrix.makeScale(placement.right - placement.left, -(placement.top - placement.bottom), 1.0f);
    matrix.setTranslation(placement.left, placement.top, 0.0f);
    return matrix;
}

void ImageOverlayShader::AppendViewAttributes(const OverlayPlacement& placement,
                                              vlCommonTraversal* traversal,
                                              Vor::Attrs::vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    const ViewFrustumInfo frustum =
        GetPassSettings() != nullptr ? GetPassSettings()->frustum : ViewFrustumInfo();
    // Without a pooled attribute the matrix is simply left out, and the one already in force
    // stays.
    if (auto* projection = Pooled<Vor::Attrs::vlProjectionMatrixAttr>(traversal))
    {
        projection->setMatrix(OverlayProjection(frustum, placement.canvasWidth));
        list->append(projection);
    }
    if (auto* modelView = Pooled<Vor::Attrs::vlModelViewMatrixAttr>(traversal))
    {
        modelView->setMatrix(OverlayModelView(placement));
        list->append(modelView);
    }
    // With depth test and depth writes off, the overlay covers the model regardless of distance
    // and leaves the depth buffer as it was. The draw order alone then decides which layer is on
    // top.
    AppendIf(list, pool->GetStateAttr(kDepthState, false));
    AppendIf(list, pool->GetStateAttr(kDepthWriteState, false));
    AppendIf(list, pool->GetStateAttr(kStencilState, true));
    AppendIf(list, pool->GetStencilFunctionAttr(1));
    AppendIf(list, pool->GetStateAttr(kLightingState, false));
}

void ImageOverlayShader::DrawPicture(const OverlayPlacement& placement,
                                     vlCommonTraversal* traversal,
                                     Vor::Attrs::vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    const uint32_t from = list->getCount();
    // Replace mode with blending off shows the texture's own colours, whatever colour is current,
    // and overwrites what lies beneath. The texture matrix is off so that the quad's 0 to 1
    // coordinates are used as they are.
    AppendIf(list, pool->GetStateAttr(kTextureState, true));
    AppendIf(list, pool->GetStateAttr(kTextureMatrixState, false));
    AppendIf(list, pool->GetStateAttr(kBlendState, false));
    AppendIf(list, pool->GetTextureReplaceAttr());
    if (placement.dib != nullptr)
    {
        AppendIf(list, pool->GetPictureTextureBind(placement.dib));
    }
    PushFrom(traversal, list, from);
    DrawUnitQuad(traversal, true);
    PopFrom(traversal, list, from);
}

// Covers the same rectangle as the picture, since the model-view matrix is still the shared one.
// It needs blending on, or the veil colour would hide the picture, and texturing off, or the quad
// would be drawn with the picture again.
void ImageOverlayShader::DrawTint(vlCommonTraversal* traversal,
                                  Vor::Attrs::vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    const uint32_t from = list->getCount();
    AppendIf(list, pool->GetColorAttr(kPictureVeilColor));
    AppendIf(list, pool->GetStateAttr(kTextureState, false));
    AppendIf(list, pool->GetStateAttr(kBlendState, true));
    PushFrom(traversal, list, from);
    DrawUnitQuad(traversal, false);
    PopFrom(traversal, list, from);
}

void ImageOverlayShader::DrawFrame(const OverlayPlacement& placement, vlCommonTraversal* traversal,
                                   Vor::Attrs::vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    const uint32_t from = list->getCount();
    // The corners below are already in canvas units, so the unit-square matrix must be overridden
    // or they would be scaled and moved a second time. PopFrom brings the shared matrix back.
    AppendIf(list, Vor::Attrs::vlModelViewMatrixAttr::getIdentityAttr());
    AppendIf(list, pool->GetLineWidthAttr(2));
    AppendIf(list, pool->GetColorAttr(kTranslucentRed));
    AppendIf(list, pool->GetStateAttr(kBlendState, true));
    AppendIf(list, pool->GetStateAttr(kTextureState, false));
    Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    // Either call failing means the arrays are not there to be filled, so it is reported as an
    // allocation failure.
    if (attr->configureVertexArray(format, 5, 0, nullptr) != 5 ||
        !attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINE_STRIP, 1, 0, 0))
    {
        throw std::bad_alloc();
    }
    attr->setPrimitiveLength(0, 5);
    // Five points for four corners: a line strip does not close itself, so the first corner is
    // repeated at the end.
    const vlVec3f corners[5] = {{placement.left, placement.bottom, 0.0f},
                                {placement.right, placement.bottom, 0.0f},
                                {placement.right, placement.top, 0.0f},
                                {placement.left, placement.top, 0.0f},
                                {placement.left, placement.bottom, 0.0f}};
    for (unsigned i = 0; i < 5; ++i)
    {
        attr->setPosition(i, corners[i]);
    }
    PushFrom(traversal, list, from);
    Dispatch(traversal, kFrameNode, attr.get());
    PopFrom(traversal, list, from);
}

// Draws the square from (0, 0) to (1, 1); its place on screen comes entirely from the model-view
// matrix in force. The `textured` flag also selects the node, so the picture and the veil do not
// share one.
void ImageOverlayShader::DrawUnitQuad(vlCommonTraversal* traversal, bool textured)
{
    Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    if (textured)
    {
        format.setTextureCoordCount(1);
        format.setTextureCoordType(Vor::Gfx::VL_GFX_TEXTURE_COORD_TYPE_ST);
    }
    if (attr->configureVertexArray(format, 4, 0, nullptr) != 4 ||
        !attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_TRIANGLE_STRIP, 1, 0, 0))
    {
        throw std::bad_alloc();
    }
    attr->setPrimitiveLength(0, 4);
    // Strip order, not outline order: corners 0, 1, 2 and 1, 2, 3 form the two triangles. Going
    // round the outline instead would leave part of the square uncovered.
    static constexpr float kCorners[4][2] = {
        {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (unsigned i = 0; i < 4; ++i)
    {
        attr->setPosition(i, vlVec3f(kCorners[i][0], kCorners[i][1], 0.0f));
        if (textured)
        {
            attr->setTextureCoord(0, i, Vor::Math::vlVec2f(kCorners[i][0], kCorners[i][1]));
        }
    }
    Dispatch(traversal, textured ? kPictureNode : kTintNode, attr.get());
}

// Builds the node on first use and returns the same one afterwards. The index must be one of the
// three node constants; it is not checked.
Vor::Sg::vlGeometry* ImageOverlayShader::GetDrawNode(int index)
{
    if (m_nodes[index].isNull())
    {
        m_nodes[index] = detail::MakeNode<Vor::Sg::vlGeometry>();
    }
    return m_nodes[index].get();
}

void ImageOverlayShader::Dispatch(vlCommonTraversal* traversal, int index,
                                  Vor::Attrs::vlGeometryAttr1_5* attr)
{
    Vor::Sg::vlGeometry* node = GetDrawNode(index);
    // The node still holds the geometry of its previous draw, which would be drawn along with the
    // new one if it stayed.
    node->removeAllGeometryAttrs();
    node->addGeometryAttr(attr);
    // The bound follows the new attribute (culled by the overlay's own matrices).
    node->setBound(nullptr);
    // The callers' smart pointers end when they return, so the attribute is also registered with
    // the frame; PrepareShadersForTraversal releases it later.
    KeepForFrame(attr);
    traversal->dispatch(node);
}

} // namespace tarvio::graphics
