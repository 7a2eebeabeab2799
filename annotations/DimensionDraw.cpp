// The drawing flow that both kinds of dimension share: whether to draw at all, the colour,
// the line width and stipple, the text cache, then the kind's own geometry.

#include "annotations/CDimension.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/CTextDrawer.h"
#include "annotations/DimensionDrawing.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "geometry/CTransformation.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::annotations
{

namespace
{

// Draw does nothing unless this bit is set in the view's detail flags.
constexpr uint32_t kTextDetailBit = 4;
// Binary 0011 repeated four times, so a stippled line alternates two bits on and two bits off.
constexpr uint16_t kDimmedStipple = 0x3333;

} // namespace

// Wraps a text drawer around the view for this one call and hands over to the overload below,
// which does all the drawing.
void CDimension::Draw(render::IModelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    TextDrawerOf drawer(view);
    Draw(view, drawer.Get());
}

// All the early returns come before the draw state is touched, so a dimension that is not drawn
// leaves the view as it was. The tests run from cheap flags to the plane and size limits of the
// style.
void CDimension::Draw(render::IModelView* view, render::ITextDrawingHelper* drawer)
{
    if (view == nullptr || drawer == nullptr || (view->GetDetailFlags() & kTextDetailBit) == 0 ||
        !IsShownInView(view) || view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        return;
    }
    // Without a style there is neither a line width nor a font to draw with.
    const CDimensionStyle* style = GetDimensionStyle();
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (style == nullptr || definition == nullptr)
    {
        return;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    // With hidden things shown, the two style limits below dim the dimension instead of dropping
    // it.
    const bool forced = options != nullptr && options->GetDrawHidden();
    const geometry::CUnitVector3d direction = definition->GetCamera().GetDirection();
    geometry::CPlane3d plane;
    GetPlane(plane);
    // The plane's normal is taken through the view's transform so that it can be compared with the
    // camera's direction.
    const geometry::CUnitVector3d normal =
        view->GetTransform().TransformUnitVector(geometry::CUnitVector3d(plane.GetNormal()));
    // Aligned text whose plane squarely faces the camera counts as screen-facing too. The result
    // only steers how the text cache is prepared.
    const bool screenFacing = !IsTextAligned() || normal.IsParallelTo(direction);
    bool dimmed = false;
    // The absolute dot product is 1 for a plane seen face-on and 0 for one seen edge-on. With an
    // out-of-plane value of 0.2 the limit is 0.8, so the dimension goes once its normal leans more
    // than about 37 degrees from the view direction.
    if (style->GetHideOutOfPlane() &&
        1.0 - style->GetOutOfPlaneValue() > std::fabs(normal.Dot(direction)))
    {
        if (!forced)
        {
            return;
        }
        dimmed = true;
    }
    if (style->GetHideWhenSmall() && GetScreenSize(view) < style->GetSmallSize())
    {
        if (!forced)
        {
            return;
        }
        dimmed = true;
    }
    view->ResetDrawState();
    utils::CColor color;
    GetDrawColor(color, view);
    view->SetColor(color);
    view->SetLightingEnabled(false);
    double lineWidth = style->GetLineWidth();
    // A hidden dimension is dimmed even when both limits pass. Dimmed lines are stippled and one
    // unit wide, whatever the style says.
    if (HasHiddenFlag() || dimmed)
    {
        drawer->SetLineStipple(kDimmedStipple);
        dimmed = true;
        lineWidth = 1.0;
    }
    view->SetLineWidth(lineWidth);
    drawer->PrepareTextCache(&m_textCache, GetFont(), !screenFacing);
    DrawGeometry(drawer, view, !dimmed);
    // The stipple was set on the drawer, so it has to be reset here or later drawing would inherit
    // it.
    if (dimmed)
    {
        drawer->SetLineStipple(0);
    }
}

// A null view passes once the base class agrees, since neither the options nor the edge-on test
// can be applied without one.
bool CDimension::IsShownInView(render::IModelView* view)
{
    if (!model::CDrawingElement::IsShownInView(view))
    {
        return false;
    }
    if (view == nullptr)
    {
        return true;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options != nullptr && !options->GetDisplayDims())
    {
        return false;
    }
    geometry::CPlane3d plane;
    GetPlane(plane);
    geometry::CPoint3d point;
    GetReferencePoint(point);
    // The tolerance of 0.001 hides the dimension only within about 0.06 degrees of edge-on.
    return !IsSeenEdgeOn(plane, point, view, 0.001);
}

// Selection wins outright. Otherwise the material's colour is taken first, the flag colour
// replaces it for an inexact dimension that is not associated, and the style's colour fills in
// last.
void CDimension::GetDrawColor(utils::CColor& color, render::IModelView* view)
{
    color = utils::CColor();
    if (GetSelectionColor(color, view))
    {
        return;
    }
    if (const model::CMaterial* material = GetDisplayMaterial(view))
    {
        color = material->GetColor();
    }
    const CDimensionStyle* style = GetDimensionStyle();
    if (style == nullptr)
    {
        return;
    }
    if (style->GetFlagInexact() && !IsAssociated())
    {
        color = style->GetFlagColor();
    }
    // A packed value of 0 counts as no colour, so a material or flag colour that packs to 0 also
    // gives way to the style's.
    if (color.GetPacked() == 0)
    {
        color = style->GetDimensionColor();
    }
}

// Arrowheads follow the text: a font height of 8 at the tip gives an arrowhead of size 6.
void CDimension::DrawArrow(render::IModelView* view, const geometry::CPlane3d& plane,
                           const geometry::CPoint3d& tip, const geometry::CVector3d& direction)
{
    annotations::DrawArrow(view->GetDrawingHelper(), view, plane, tip, direction, m_arrowType,
                           0.75 * GetFontHeight(view, tip), GetStyleLineWidth());
}

void DrawDimensionText(render::ITextDrawingHelper* drawer, const CTvFont* font,
                       const geometry::CPoint3d& anchor, const utils::orlend_ustring& text,
                       int32_t code, int32_t justification, const utils::CColor* color, bool dimmed,
                       bool notDimmed, bool screenFacing, const geometry::CPlane3d& plane,
                       bool upright, IGLTextCache* cache)
{
    if (drawer != nullptr)
    {
        drawer->DrawText(font, anchor, text, code, justification, color, dimmed, notDimmed,
                         screenFacing, &plane, upright, cache);
    }
}

} // namespace orlend::annotations
