// How a face shows itself in a view: the side the camera sees, the material and colour of each
// side under the rendering options, the graphics state set up around the fill and undone
// after it, highlighted drawing, ray intersection and the pick tests.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CSectionClipPlanes.h"
#include "geometry/CLineInterval.h"
#include "geometry/CTransformation.h"
#include "geometry/IGeomFilter.h"
#include "geometry/SegmentTests.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceClippedPick.h"
#include "model/CLayer.h"
#include "model/CTarvioModel.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "shadows/api/IPickHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orlend::model
{

using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

// The transparency depth mode that turns depth writes off for transparent faces.
constexpr int kDepthWritesOffForTransparency = 2;

// Polygon stipples: every other pixel for hidden faces, every fourth for highlighted ones.
struct Stipple
{
    // The pattern is 32 rows of 4 bytes, one bit per pixel, the layout an OpenGL polygon stipple
    // expects.
    unsigned char bytes[128];
};

// Fills even rows with one byte and odd rows with the other. With 0xAA (10101010) and 0x55
// (01010101) the set bits shift by one column from row to row, which gives a checkerboard.
Stipple MakeStipple(unsigned char even, unsigned char odd)
{
    Stipple stipple{};
    for (int row = 0; row < 32; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            stipple.bytes[row * 4 + column] = row % 2 == 0 ? even : odd;
        }
    }
    return stipple;
}

const unsigned char* HiddenFaceStipple()
{
    // The static is built on the first call and lives until the program ends, so the returned
    // pointer stays valid after it is handed to the drawing helper.
    static const Stipple stipple = MakeStipple(0xAA, 0x55);
    return stipple.bytes;
}

const unsigned char* HighlightStipple()
{
    // 0x88 is 10001000 and 0x22 is 00100010, so one pixel in four is set and odd rows are shifted
    // by two columns, which keeps the dots from lining up in vertical stripes.
    static const Stipple stipple = MakeStipple(0x88, 0x22);
    return stipple.bytes;
}

int RenderMode(const appearance::CRenderingOptions* options)
{
    return options != nullptr ? options->GetRenderMode() : 2;
}

uint8_t ClampedAlpha(double alpha)
{
    // The negated comparison also sends NaN to 0; a plain alpha <= 0.0 would let NaN through to
    // the integer cast, whose result is then undefined.
    if (!(alpha > 0.0))
    {
        return 0;
    }
    return static_cast<uint8_t>(std::min(alpha, 255.0));
}

// The alpha of a side: base (255, or the X-ray value) lowered by a material that uses its
// alpha; clamped so that a material alpha outside 0..1 never wraps.
uint8_t SideAlpha(const appearance::CRenderingOptions& options, const CMaterial* material,
                  double xrayBase)
{
    const bool usesAlpha = material != nullptr && material->GetUseAlpha();
    // Model transparency takes precedence over material transparency. A material's alpha counts as
    // the share taken away: with a base of 127.5 and a material alpha of 0.25, the base is cut to
    // 127 and 127 * 0.75 = 95.25 gives 95.
    if (options.GetModelTransparency())
    {
        const double base = std::trunc(xrayBase);
        return ClampedAlpha(usesAlpha ? std::trunc(base * (1.0 - material->GetAlpha())) : base);
    }
    // Without model transparency the full 255 is the base, so a material alpha of 0.25 gives
    // 191.25, cut to 191. A material that does not use its alpha stays at 255.
    if (options.GetMaterialTransparency() && usesAlpha)
    {
        return ClampedAlpha(std::trunc((1.0 - material->GetAlpha()) * 255.0));
    }
    return 255;
}

} // namespace

// Adds one rule to the base class's answer: in wireframe a face is shown only while it is
// selected. A missing view or missing options do not hide it.
bool CFace::IsShownInView(render::IModelView* view)
{
    if (!CDrawingElement::IsShownInView(view))
    {
        return false;
    }
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    return options == nullptr || options->GetRenderMode() != appearance::kRenderWireframe ||
           IsSelected();
}

// Tests the bounding box and not the face's outline, so a face can pass when only its box meets
// the filter. No filter accepts the face.
bool CFace::PassesFilter(const geometry::IGeomFilter* filter)
{
    if (filter == nullptr)
    {
        return true;
    }
    geometry::CBoundingBox3d box;
    GetBoundingBox(box);
    bool whollyInside = false;
    return filter->TestBox(box, whollyInside);
}

// With perspective the answer depends on which side of the plane the eye lies; with a parallel
// camera it depends on the view direction alone. A face seen exactly edge-on gives 0 in either
// case and counts as back, and without a camera the face counts as front.
bool CFace::IsFrontFacing(render::IModelView* view) const
{
    const scenes::CCamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (camera == nullptr)
    {
        return true;
    }
    if (camera->IsPerspective())
    {
        return GetPlane().Evaluate(camera->GetEye()) > 0.0;
    }
    CVector3d direction = camera->GetDirection();
    // The normal is in model coordinates, so the camera direction is brought there through the
    // inverse transformation before the two are compared. A normal of (0,0,1) against a direction
    // of (0,0,-1) gives -1, a front face.
    if (const geometry::CTransformation* model = view->GetModelTransformation())
    {
        direction = model->Inverse() * direction;
    }
    return GetNormal().Dot(direction) < 0.0;
}

// Reports through kind where the material was found: 0 for none in monochrome, 1 for the face's
// own side, 3 for the layer, 4 for the view's default. The view must not be null; its options may
// be.
CMaterial* CFace::GetDisplayMaterial(render::IModelView* view, bool front, int& kind)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (RenderMode(options) == appearance::kRenderMonochrome)
    {
        kind = 0;
        return nullptr;
    }
    CMaterial* material = nullptr;
    if (options != nullptr && options->GetDisplayColorByLayer())
    {
        const CLayer* layer = GetLayer();
        // A face on the default layer takes the view's top layer, if there is one, so that it is
        // coloured like the layer it is shown under.
        if (CLayer::IsDefaultLayer(layer) && view->TopLayer() != nullptr)
        {
            layer = view->TopLayer();
        }
        material = layer != nullptr ? layer->GetMaterial() : nullptr;
        kind = 3;
    }
    else
    {
        material = front ? GetMaterial() : GetBackMaterial();
        kind = 1;
        // The default stands in only for a missing side material. A layer without a material
        // leaves null, and kind stays 3.
        if (material == nullptr)
        {
            material = view->GetDefaultMaterial();
            kind = 4;
        }
    }
    // The view has the last word on the material, also when none was found. The value of kind
    // still describes the choice made before this substitution.
    return view->SubstituteMaterial(material, front);
}

// Picks the colour in steps, later ones replacing earlier ones: the options' front or back colour,
// then the material's colour or the hidden-line colour. Monochrome stops at the first step. The
// returned material may be null.
CMaterial* CFace::GetSideMaterialAndColor(render::IModelView* view, bool front,
                                          utils::CColor& color, int& kind)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    CMaterial* material = GetDisplayMaterial(view, front, kind);
    if (options == nullptr)
    {
        color = material != nullptr ? material->GetColor() : utils::CColor(255, 255, 255, 255);
        return material;
    }
    color = front ? options->GetFaceFrontColor() : options->GetFaceBackColor();
    const int mode = options->GetRenderMode();
    if (mode != appearance::kRenderMonochrome)
    {
        if (mode == appearance::kRenderHiddenLine ||
            (mode == appearance::kRenderWireframe && IsSelected()))
        {
            // A hidden face is given white or black, whichever contrasts with the view's colour:
            // luminance below 0.5 gives white, 0.5 or more gives black. Other faces take the
            // background colour, so they cover what is behind them without standing out.
            if (HasHiddenFlag())
            {
                color = view->GetColor().GetLuminance() < 0.5 ? utils::CColor(255, 255, 255, 255)
                                                              : utils::CColor(0, 0, 0, 255);
            }
            else
            {
                color = options->GetBackgroundColor();
            }
        }
        else if (material != nullptr)
        {
            color = material->GetColor();
        }
    }
    // The alpha is set last because the assignments above replace the whole colour. It still
    // follows the material when the colour itself came from the background.
    color.SetAlpha(SideAlpha(*options, material, options->GetTransparencyFactor() * 255.0));
    return material;
}

// Uses a fixed base of 127 for model transparency in place of the view's factor. With a factor of
// 0.25 the call above yields 63 for an opaque material, and this replaces it by 127. Without
// options the colour is left as chosen.
void CFace::GetSideColor(utils::CColor& color, render::IModelView* view, bool front)
{
    int kind = 0;
    const CMaterial* material = GetSideMaterialAndColor(view, front, color, kind);
    if (const appearance::CRenderingOptions* options = view->GetRenderingOptions())
    {
        color.SetAlpha(SideAlpha(*options, material, 127.0));
    }
}

CMaterial* CFace::GetDisplayMaterial(render::IModelView* view)
{
    int kind = 0;
    return GetDisplayMaterial(view, IsFrontFacing(view), kind);
}

void CFace::GetVisibleColor(utils::CColor& color, render::IModelView* view)
{
    GetSideColor(color, view, IsFrontFacing(view));
}

// Looks at the texture's opacity alone, whatever the transparency switches say;
// HasTransparentMaterial is the test that obeys them. No material means not translucent.
bool CFace::HasTranslucentDisplayMaterial(render::IModelView* view, bool front)
{
    int kind = 0;
    const CMaterial* material = GetDisplayMaterial(view, front, kind);
    return material != nullptr && !material->IsTextureOpaque();
}

void CFace::DrawFillIfShown(render::IModelView* view, int side)
{
    if (!IsShownInView(view) || GetLoopCount() == 0)
    {
        return;
    }
    // A face lying in a section plane is not filled at all. The test comes before DrawFill, which
    // would otherwise classify and clip the face against that same plane.
    const CSectionClipPlanes* clip = view->GetClipSet();
    // The clip set compares planes in either orientation.
    if (clip != nullptr && clip->CoincidentPlaneMask(GetPlane()) != 0)
    {
        return;
    }
    DrawFill(view, side);
}

// Reads the model's options, not a view's, and answers false at once when hidden geometry is
// drawn. An edge counts as shared when it has more than one use, whichever faces those uses belong
// to.
bool CFace::HasSharedSoftEdge() const
{
    const CTarvioModel* model = GetModel();
    const appearance::CRenderingOptions* options =
        model != nullptr ? model->GetRenderingOptions() : nullptr;
    if (options != nullptr && options->GetDrawHidden())
    {
        return false;
    }
    for (int32_t i = 0; i < GetLoopCount(); ++i)
    {
        const CLoop* loop = GetLoopAt(i);
        const CEdgeUse* first = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
        // The walk ends at a null next use as well as on return to the first, so it copes with an
        // open chain and with a closed ring.
        for (const CEdgeUse* use = first; use != nullptr;)
        {
            const CEdge* edge = use->GetEdge();
            if (edge != nullptr && edge->IsSoft(options) && edge->GetUseCount() > 1)
            {
                return true;
            }
            use = use->GetNext();
            if (use == first)
            {
                break;
            }
        }
    }
    return false;
}

// Faces hide what is behind them only when they are filled and opaque. Wireframe, model
// transparency or drawn back edges rule that out, and so do missing options.
bool FacesOccludeInView(render::IModelView* view)
{
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    return options != nullptr && options->GetRenderMode() != appearance::kRenderWireframe &&
           !options->GetModelTransparency() && !options->GetDrawBackEdges();
}

bool CFace::HasTransparentMaterial(render::IModelView* view, bool front)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return false;
    }
    // Model transparency makes every face transparent, so the material is not even looked up.
    // Otherwise both the options' switch and the material must allow it.
    if (options->GetModelTransparency())
    {
        return true;
    }
    int kind = 0;
    const CMaterial* material = GetDisplayMaterial(view, front, kind);
    return options->GetMaterialTransparency() && material != nullptr && material->HasTransparency();
}

// Sets the graphics state for one side and returns flags for what RestoreFaceState must undo.
// Lighting and colour are not covered by the flags; Draw puts the lighting back itself. A missing
// helper or missing options set nothing and return 0.
uint32_t CFace::ApplyFaceState(render::IModelView* view, bool front, CMaterial* material,
                               utils::CColor color, int)
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (helper == nullptr || options == nullptr)
    {
        return 0;
    }
    // Drawing ids comes before all other cases: each face needs its own id colour, and lighting
    // would shade that colour into a different value.
    if (view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        view->SetLightingEnabled(false);
        utils::CColor id;
        view->NextItemId(id, this);
        view->SetItemBufferColor(id);
    }
    else if (DrawsTextured(view, material))
    {
        // The texture state sets the lighting and colours up.
    }
    else if (options->GetRenderMode() == appearance::kRenderWireframe && IsSelected())
    {
        view->SetLightingEnabled(false);
        view->SetColor(color);
    }
    else
    {
        color = view->FadeColorForEditContext(color);
        view->SetLightingEnabled(true);
        const int glFace = front ? render::gl::kFront : render::gl::kBack;
        // When the view does not take the colours for this side, the material or the plain colour
        // is applied instead, but only if this is the side the camera sees.
        if (!view->SetMaterialColors(glFace, color) && front == IsFrontFacing(view))
        {
            if (material != nullptr)
            {
                view->ApplyMaterial(material, front);
            }
            else
            {
                view->SetColor(color);
            }
        }
    }
    uint32_t flags = 0;
    if (HasHiddenFlag())
    {
        if (helper->GetPolygonStipple() == nullptr)
        {
            flags |= kStateStipple;
        }
        helper->SetPolygonStipple(HiddenFaceStipple());
    }
    // Depth writes go off only in the matching sort mode, and then for faces that may let others
    // show through. A face without a material is counted among these.
    return flags | ApplyTransparencyState(helper, material,
                                          options->GetTransparencySort() ==
                                                  kDepthWritesOffForTransparency &&
                                              (options->GetModelTransparency() ||
                                               material == nullptr || !material->IsOpaque()));
}

uint32_t CFace::ApplyTransparencyState(render::IDrawingHelper* helper, const CMaterial* material,
                                       bool depthWritesOff)
{
    uint32_t flags = 0;
    // An alpha test of "greater than 0" drops pixels whose alpha is 0, so a fully transparent face
    // leaves no mark in the depth buffer.
    if (material != nullptr && material->IsFullyTransparent())
    {
        helper->SetAlphaFunc(render::gl::kGreater, 0.0f);
        flags |= kStateAlphaTest;
    }
    if (depthWritesOff)
    {
        helper->SetDepthMask(false);
        flags |= kStateDepthWritesOff;
    }
    return flags;
}

// Takes the flags gathered by ApplyFaceState and ApplyTextureState, and the same material they
// were called with, because the texture mapping is ended on that material.
void CFace::RestoreFaceState(render::IDrawingHelper* helper, uint32_t flags, CMaterial* material)
{
    if (helper == nullptr)
    {
        return;
    }
    if ((flags & kStateDepthWritesOff) != 0)
    {
        helper->SetDepthMask(true);
    }
    if ((flags & kStateAlphaTest) != 0)
    {
        // The reference value is read first so that resetting the function to 0 leaves it
        // unchanged.
        float reference = 0.0f;
        int function = 0;
        helper->GetAlphaFunc(&function, &reference);
        helper->SetAlphaFunc(0, reference);
    }
    if ((flags & kStateStipple) != 0)
    {
        helper->SetPolygonStipple(nullptr);
    }
    if ((flags & kStateTextureMatrix) != 0)
    {
        helper->PopMatrix(render::gl::kTexture);
    }
    if ((flags & kStateTexture) != 0 && material != nullptr)
    {
        material->EndTextureMapping(*helper);
        helper->BindTexture(0);
    }
}

// Works on the camera's side only: state, texture, fill, restore, then the highlight. The state is
// set and undone even when the face is not filled, so flags and state stay matched.
void CFace::Draw(render::IModelView* view)
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    // Lighting is switched for the face and its highlight; it is left as it was found.
    const bool lighting = helper != nullptr && helper->IsLightingEnabled();
    const bool front = IsFrontFacing(view);
    utils::CColor color;
    int kind = 0;
    CMaterial* material = GetSideMaterialAndColor(view, front, color, kind);
    uint32_t flags = ApplyFaceState(view, front, material, color, kind);
    if (DrawsTextured(view, material))
    {
        material->ApplyToView(*view);
        flags |= ApplyTextureState(view, front, material);
    }
    if (IsShownInView(view) && GetLoopCount() > 0)
    {
        DrawFill(view, front ? 1 : 0);
    }
    // The state must be undone before the highlight is drawn. DrawHighlighted keeps a stipple that
    // is already set, so the pattern of a hidden face would otherwise replace the highlight's own.
    RestoreFaceState(view->GetDrawingHelper(), flags, material);
    if (IsSelected())
    {
        DrawHighlighted(view);
    }
    if (helper != nullptr && helper->IsLightingEnabled() != lighting)
    {
        view->SetLightingEnabled(lighting);
    }
}

void CFace::DrawHighlighted(render::IModelView* view)
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (helper == nullptr || options == nullptr)
    {
        return;
    }
    // The offset gives the highlight a depth of its own beside the fill in the same plane. The
    // push comes after the early return, so it is matched by the pop below.
    view->PushPolygonOffset(true, 1.0, 0.0);
    view->SetLightingEnabled(false);
    view->SetColor(options->GetHighlightColor());
    // A stipple already in force is kept for the highlight and set again afterwards; null means
    // none was set, and the highlight's own pattern is then removed.
    const unsigned char* stipple = helper->GetPolygonStipple();
    if (stipple == nullptr)
    {
        helper->SetPolygonStipple(HighlightStipple());
    }
    DrawFill(view, 1);
    helper->SetPolygonStipple(stipple);
    view->PopPolygonOffset();
}

// In the result, bit 1 means a hit. PickAtPoint returns 2 where section planes rule its point out,
// which is not a hit. The mode must lie in the range checked below; a mode outside it picks
// nothing.
int32_t CFace::Pick(shadows::IPickHelper* helper)
{
    if (helper == nullptr || !helper->IsShownInView(this))
    {
        return 0;
    }
    const int mode = helper->GetPickMode();
    if (mode < shadows::kPickPoint || mode > shadows::kPickSelectAll)
    {
        return 0;
    }
    // The box test is a cheap way to drop faces far from the pick; it is pointless when everything
    // is to be selected.
    if (mode != shadows::kPickSelectAll)
    {
        geometry::CBoundingBox3d box;
        GetBoundingBox(box);
        if (!helper->TestBox(box))
        {
            return 0;
        }
    }
    if (mode == shadows::kPickWindow || mode == shadows::kPickSelectAll)
    {
        return PickWindowInside(helper);
    }
    const int32_t atPoint = PickAtPoint(helper);
    // Only bit 1 ends the search. A result of 0 or 2 goes on to the boundary, so a face whose
    // interior point was cut away can still be picked by its edges.
    return (atPoint & 1) != 0 ? atPoint : PickBoundary(helper);
}

namespace
{

// The face lies in one of the active section planes.
bool LiesInClipPlane(const CFace& face, const shadows::IPickHelper& helper)
{
    const CSectionClipPlanes* clip = helper.GetClipSet();
    return clip != nullptr && !clip->IsEmpty() && clip->HasCoincidentPlane(face.GetPlane());
}

} // namespace

// Meets the pick ray with the plane, then checks the point against the section planes, the helper
// and the outline, in that order. A ray that does not meet the plane returns 0. The hit is
// recorded here, so a caller must not add it again.
int32_t CFace::PickAtPoint(shadows::IPickHelper* helper)
{
    CPoint3d point;
    if (!GetPlane().IntersectLine(helper->GetPickRay(), point))
    {
        return 0;
    }
    if (LiesInClipPlane(*this, *helper))
    {
        return 2;
    }
    if (const CSectionClipPlanes* clip = helper->GetClipSet();
        clip != nullptr && !clip->IsEmpty() && !clip->IsPointKept(point))
    {
        return 2;
    }
    if ((helper->TestPoint(point) & 1) == 0)
    {
        return 0;
    }
    // The size of one pixel can only tighten the tolerance, because the smaller value is taken. A
    // pixel size that is zero, negative or not finite is ignored.
    double tolerance = geometry::kLengthTolerance;
    if (render::IModelView* view = helper->GetView())
    {
        const double pixel = view->PixelsToModel(1.0, point);
        if (std::isfinite(pixel) && pixel > 0.0)
        {
            tolerance = std::min(pixel, tolerance);
        }
    }
    if ((ClassifyPoint(point, tolerance) & (kPointInside | kPointOnVertex | kPointOnEdge)) == 0)
    {
        return 0;
    }
    helper->AddHit(this, false, false);
    return 1;
}

int32_t CFace::PickBoundary(shadows::IPickHelper* helper)
{
    // kFaceNotCut means the section planes leave the face whole; any other value is the final
    // answer for a cut face.
    if (const int32_t clipped = PickClippedBoundary(*this, *helper); clipped != kFaceNotCut)
    {
        return clipped;
    }
    const CLoop* outer = GetOuterLoop();
    // The uses of all loops are gathered, holes included, so the rim of a hole picks the face too.
    std::vector<const CEdgeUse*> uses;
    for (int32_t i = 0; i < GetLoopCount(); ++i)
    {
        const CLoop* loop = GetLoopAt(i);
        const CEdgeUse* first = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
        for (const CEdgeUse* use = first; use != nullptr;)
        {
            uses.push_back(use);
            use = use->GetNext();
            if (use == first)
            {
                break;
            }
        }
    }
    if (outer == nullptr)
    {
        return 0;
    }
    // All corners are tried before any edge. The first success ends the search, so the face is
    // recorded once at most.
    for (const CEdgeUse* use : uses)
    {
        const CVertex* vertex = use->GetStartVertex();
        if (vertex != nullptr && (helper->TestPoint(vertex->GetPosition()) & 1) != 0)
        {
            helper->AddHit(this, false, false);
            return 1;
        }
    }
    for (const CEdgeUse* use : uses)
    {
        const CEdge* edge = use->GetEdge();
        if (edge != nullptr &&
            (helper->TestSegment(edge->GetStartPosition(), edge->GetEndPosition()) & 1) != 0)
        {
            helper->AddHit(this, false, false);
            return 1;
        }
    }
    return 0;
}

int32_t CFace::PickWindowInside(shadows::IPickHelper* helper)
{
    if (const int32_t clipped = PickClippedWindowInside(*this, *helper); clipped != kFaceNotCut)
    {
        return clipped;
    }
    // Only the outer loop is tested, since holes lie within it. The first corner that fails ends
    // the test and its result is passed on; a use without a vertex fails with 0.
    const CLoop* outer = GetOuterLoop();
    const CEdgeUse* first = outer != nullptr ? outer->GetFirstEdgeUse() : nullptr;
    if (first == nullptr)
    {
        return 0;
    }
    int32_t result = 0;
    const CEdgeUse* use = first;
    do
    {
        const CVertex* vertex = use->GetStartVertex();
        result = vertex != nullptr ? helper->TestPoint(vertex->GetPosition()) : 0;
        if ((result & 1) == 0)
        {
            return result;
        }
        use = use->GetNext();
    } while (use != nullptr && use != first);
    helper->AddHit(this, false, false);
    return result;
}

// Writes hit only on success; on failure the caller's point is untouched. The tolerance and the
// instance path parameters are unnamed and have no effect.
bool CFace::IntersectRay(const geometry::CLineInterval& ray, double, CPoint3d& hit, CInstancePath*,
                         bool skipHidden)
{
    if ((skipHidden && HasHiddenFlag()) || GetLoopCount() == 0)
    {
        return false;
    }
    geometry::CBoundingBox3d box;
    GetBoundingBox(box);
    // The box of a face parallel to an axis plane has no thickness, so it is grown a little lest
    // rounding make the ray miss it.
    box.Grow(geometry::kLengthTolerance);
    double t = 0.0;
    if (!ray.IntersectsBox(box) || !GetPlane().IntersectLineParameter(ray.GetLine(), t))
    {
        return false;
    }
    // The ray starts at parameter 0. A point up to one tolerance before the start or beyond the
    // end is still accepted, and an infinite end is not checked.
    if (!ray.IsStartInfinite() && t <= -geometry::kLengthTolerance)
    {
        return false;
    }
    if (!ray.IsEndInfinite() && t - ray.GetEnd() >= geometry::kLengthTolerance)
    {
        return false;
    }
    const CPoint3d point = ray.GetLine().PointAt(t);
    if ((ClassifyPoint(point, geometry::kLengthTolerance) &
         (kPointInside | kPointOnVertex | kPointOnEdge)) == 0)
    {
        return false;
    }
    hit = point;
    return true;
}

} // namespace orlend::model
