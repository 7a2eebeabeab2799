// The radial dimension on screen: where its text goes and how its leader, arrowheads and
// text are drawn.

#include "annotations/CDimensionRadial.h"
#include "annotations/DimensionDrawing.h"
#include "annotations/TextPlacement.h"
#include "components/CSectionClipPlanes.h"
#include "geometry/CTransformation.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// Picks the anchor code, justification and point of the text, and answers whether the text stands
// beyond the leader point on a shoulder line. The answer is false only for a diameter whose text
// sits in its own line; the other paths give true, even where the text stays at the leader point
// and the shoulder has no length.
bool CDimensionRadial::PlaceText(render::IModelView* view, const Geometry& geometry,
                                 const geometry::CPlane3d& plane, CPoint3d& textPoint,
                                 int32_t& code, int32_t& justification)
{
    textPoint = geometry.leader;
    const double position = GetLeaderPosition();
    if (IsDiameter() && position >= 0.0 && position <= 1.0)
    {
        code = kAnchorCentre;
        justification = 1;
        return false;
    }
    CPoint3d leader;
    CPoint3d arcPoint;
    // The side is judged on the screen, so it changes as the view turns. With the leader point at
    // x 300 and the arc point at 250, dx is 50 and the text is anchored at its middle left, so
    // that it runs away from the arc point.
    view->ModelToScreen(geometry.leader, leader);
    view->ModelToScreen(geometry.arcPoint, arcPoint);
    const double dx = leader.x - arcPoint.x;
    code = dx >= 0.0 ? kAnchorMiddleLeft : kAnchorMiddleRight;
    justification = dx >= 0.0 ? 0 : 2;
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (definition == nullptr)
    {
        return true;
    }
    // The view's right axis is taken back into model space, because the leader point and the plane
    // it is combined with are in model space.
    CVector3d across =
        CUnitVector3d(view->GetInverseTransform().TransformVector(definition->GetRightAxis()));
    if (dx < 0.0)
    {
        across = -across;
    }
    CVector3d normal = plane.GetNormal();
    if (plane.Evaluate(definition->GetCamera().GetEye()) < 0.0)
    {
        normal = -normal;
    }
    // When the right axis runs along the plane normal the product is zero and gives no direction
    // in the plane, so the text stays at the leader point.
    const CVector3d k = normal.Cross(across);
    if (!k.IsNonZero())
    {
        return true;
    }
    // This second product leaves the part of the direction that lies in the plane: normal (0, 0,
    // 1) and across (0.6, 0, 0.8) give k (0, 0.6, 0) and then (1, 0, 0) after scaling. The
    // shoulder is one font height long.
    across = CUnitVector3d(k.Cross(normal));
    textPoint = geometry.leader + across * GetFontHeight(view, geometry.leader);
    return true;
}

void CDimensionRadial::GetTextPlacement(render::IModelView* view, CPoint3d& point, int32_t& code,
                                        int32_t& justification)
{
    geometry::CPlane3d plane;
    GetPlane(plane);
    PlaceText(view, GetGeometry(), plane, point, code, justification);
}

void CDimensionRadial::DrawGeometry(render::ITextDrawingHelper* drawer, render::IModelView* view,
                                    bool notDimmed)
{
    const Geometry g = GetGeometry();
    const model::CSectionClipPlanes* clip = view->GetClipSet();
    // Clipping hides the dimension as a whole. Only the measured points decide, both ends for a
    // diameter; the leader point and the text are not tested.
    if (clip != nullptr && !clip->IsEmpty() &&
        (!clip->IsPointKept(g.arcPoint) || (IsDiameter() && !clip->IsPointKept(g.opposite))))
    {
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    bool noPlaceholder = false;
    const utils::orlend_ustring text = GetDisplayText(view, noPlaceholder);
    // GetDisplayText has to run first, since it sets the flag that chooses this colour.
    const utils::CColor flag = GetFlagColor(noPlaceholder);
    geometry::CPlane3d plane;
    GetPlane(plane);
    CPoint3d textPoint;
    int32_t code = kAnchorCentre;
    int32_t justification = 1;
    const bool shoulder = PlaceText(view, g, plane, textPoint, code, justification);
    CTvFont* font = GetFont();
    if (IsDiameter())
    {
        if (view->GetDrawMode() == 3)
        {
            DrawSegment(helper, g.arcPoint, g.opposite);
        }
        else
        {
            DrawLineAroundText(helper, view, g.arcPoint, g.opposite, textPoint, font, text, code,
                               IsTextAligned());
        }
        DrawArrow(view, plane, g.arcPoint, g.opposite - g.arcPoint);
        DrawArrow(view, plane, g.opposite, g.arcPoint - g.opposite);
        if (shoulder)
        {
            DrawSegment(helper, g.leader, g.arcPoint);
            DrawSegment(helper, g.leader, textPoint);
        }
    }
    else
    {
        DrawSegment(helper, g.leader, g.arcPoint);
        DrawArrow(view, plane, g.arcPoint, g.leader - g.arcPoint);
        if (shoulder)
        {
            DrawSegment(helper, g.leader, textPoint);
        }
    }
    const bool aligned = IsTextAligned();
    if (aligned)
    {
        // Aligned text is drawn at the default point within this transformation, which carries the
        // text point and the plane normal. The pop below depends on the same condition, so the two
        // stay paired.
        view->PushTransform(geometry::CTransformation(textPoint, CUnitVector3d(plane.GetNormal())),
                            true);
    }
    DrawDimensionText(drawer, font, aligned ? CPoint3d() : textPoint, text, code, justification,
                      flag.GetPacked() != 0 ? &flag : nullptr, !notDimmed, notDimmed, !aligned,
                      plane, GetUprightText(), GetTextCache());
    if (aligned)
    {
        view->PopTransform(true);
    }
}

} // namespace orlend::annotations
