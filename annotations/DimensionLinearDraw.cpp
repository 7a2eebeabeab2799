// The linear dimension on screen: where its text goes and how its lines, arrowheads and
// text are drawn in its frame.

#include "annotations/CDimensionLinear.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/DimensionDrawing.h"
#include "annotations/TextPlacement.h"
#include "appearance/CRenderingOptions.h"
#include "components/CSectionClipPlanes.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

namespace
{

// The unit screen direction from the first point's pixel to the second's.
CVector3d ScreenDirection(render::IModelView* view, const CPoint3d& from, const CPoint3d& to)
{
    // Only the pixel x and y are used; the depth is dropped so that the direction lies flat on the
    // screen.
    CPoint3d a;
    CPoint3d b;
    view->ModelToScreen(from, a);
    view->ModelToScreen(to, b);
    CVector3d direction(b.x - a.x, b.y - a.y, 0.0);
    direction.Normalize();
    return direction;
}

// The clearance in pixels that the edge effects leave around the ends of lines.
double EdgeEffectClearance(const appearance::CRenderingOptions* options)
{
    // The first effect that is on decides, in this order, and clearances are not added up:
    // jittered edges give 10 pixels even when silhouettes or line extensions are on as well.
    if (options == nullptr)
    {
        return 0.0;
    }
    if (options->GetJitterEdges())
    {
        return 10.0;
    }
    if (options->GetDrawSilhouettes())
    {
        return options->GetSilhouetteWidth();
    }
    if (options->GetExtendLines())
    {
        return options->GetLineExtension();
    }
    return 0.0;
}

} // namespace

// Starts from text centred on the line, may shift aligned text above or below it, and lets a text
// side override both. Returns true only while the text still sits centred at the anchor, where the
// line has to be broken around it.
bool CDimensionLinear::PlaceText(render::IModelView* view, const CPoint3d& anchor,
                                 const CPoint3d& p2, const CPoint3d& p3, bool sameSide,
                                 CPoint3d& textPoint, int32_t& code)
{
    code = kAnchorCentre;
    textPoint = anchor;
    bool breaksLine = true;
    if (IsTextAligned())
    {
        // The direction in which the text counts as above the line; upright text may turn it
        // round.
        CVector3d y(0.0, 1.0, 0.0);
        if (GetUprightText())
        {
            const CVector3d sx = ScreenDirection(view, anchor, anchor + CVector3d(1.0, 0.0, 0.0));
            const CVector3d sy = ScreenDirection(view, anchor, anchor + CVector3d(0.0, 1.0, 0.0));
            // The first flip depends on the handedness of the projected axes, the second on which
            // way the x axis runs on screen. Both can apply, and then they cancel out.
            if (sx.Cross(sy).z > 0.0)
            {
                y = -y;
            }
            // For a nearly vertical line the x component is too small to decide, so y does: (0.05,
            // 0.99) flips and (0.05, -0.99) does not. Otherwise x decides, so (-0.8, 0.6) flips.
            if ((std::fabs(sx.x) < 0.1 && sx.y > 0.0) || (std::fabs(sx.x) >= 0.1 && sx.x < 0.0))
            {
                y = -y;
            }
        }
        // True when the offset runs against the text's up direction, for example an offset of 5
        // with y.y at -1.
        const bool below = GetOffset() * y.y < 0.0;
        int32_t side = 0; // 1 above, -1 below
        switch (GetTextPosition())
        {
        case kLinearTextAbove:
            side = 1;
            break;
        case kLinearTextBelow:
            side = -1;
            break;
        // Outside and inside depend on the offset only when both extension lines run to the same
        // side; otherwise outside means above and inside below.
        case kLinearTextOutside:
            side = sameSide && below ? -1 : 1;
            break;
        case kLinearTextInside:
            side = sameSide && below ? 1 : -1;
            break;
        default:
            break;
        }
        if (side != 0)
        {
            // Half the line width plus 2 pixels, rounded to the nearest whole pixel: a width of 1
            // gives 3 and a width of 4 gives 4.
            const double pixels = std::trunc(GetStyleLineWidth() * 0.5 + 2.0 + 0.5);
            const double shift = side * view->PixelsToModel(pixels, anchor);
            // Text above hangs on its bottom edge and text below on its top edge, so it grows away
            // from the line.
            code = side > 0 ? kAnchorBottomCentre : kAnchorTopCentre;
            textPoint = anchor + y * shift;
            breaksLine = false;
        }
    }
    // Text moved to a side drops any shift made above and goes back to the anchor itself.
    if (std::fabs(GetTextSide()) >= 0.001)
    {
        textPoint = anchor;
        breaksLine = false;
        // A negative side belongs to the end at p2, a positive one to the end at p3.
        const CPoint3d& end = GetTextSide() < 0.0 ? p2 : p3;
        const CVector3d v = ScreenDirection(view, end, anchor);
        // Text to the right of its end is held by its left edge, and text to the left by its right
        // edge, so it runs away from the dimension. Within 0.1 of vertical the y direction
        // decides.
        if (v.x > 0.1)
        {
            code = kAnchorMiddleLeft;
        }
        else if (v.x < -0.1)
        {
            code = kAnchorMiddleRight;
        }
        else
        {
            code = v.y < 0.0 ? kAnchorMiddleLeft : kAnchorMiddleRight;
        }
    }
    return breaksLine;
}

void CDimensionLinear::GetTextPlacement(render::IModelView* view, CPoint3d& point, int32_t& code,
                                        int32_t& justification)
{
    justification = 1;
    const Geometry geometry = GetGeometry();
    const CTransformation frame = GetFrame();
    // The frame is not pushed on the view here, so the two line ends are taken through it first.
    const CPoint3d p2 = frame.TransformPoint(geometry.p[2]);
    const CPoint3d p3 = frame.TransformPoint(geometry.p[3]);
    CVector3d first;
    CVector3d second;
    const bool sameSide = GetExtensionDirections(geometry, first, second);
    // Only the point and the anchor code are wanted; whether the line breaks matters only when
    // drawing.
    PlaceText(view, GetTextAnchor(view, p2, p3), p2, p3, sameSide, point, code);
}

void CDimensionLinear::DrawGeometry(render::ITextDrawingHelper* drawer, render::IModelView* view,
                                    bool notDimmed)
{
    const Geometry g = GetGeometry();
    const CTransformation frame = GetFrame();
    const model::CSectionClipPlanes* clip = view->GetClipSet();
    // One clipped end is enough to drop the whole dimension. The test comes before the frame is
    // pushed, so returning here leaves nothing to pop.
    if (clip != nullptr && !clip->IsEmpty() &&
        !(clip->IsPointKept(frame.TransformPoint(g.p[0])) &&
          clip->IsPointKept(frame.TransformPoint(g.p[1]))))
    {
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    // From here on all points are in the dimension's frame. The pop at the end is the only one, so
    // a return added in between would have to pop as well.
    view->PushTransform(frame, true);
    const CPoint3d anchor = GetTextAnchor(view, g.p[2], g.p[3]);
    const double height = GetFontHeight(view, anchor);
    // For a text height of 8 the extension lines run 2 past the dimension line and start 1 away
    // from their points, plus the clearance for edge effects.
    const double overshoot = 0.25 * height;
    const double baseClearance = 0.125 * height;
    const double pixels = EdgeEffectClearance(view->GetRenderingOptions());
    const double clearance[2] = {view->PixelsToModel(pixels, g.p[0]) + baseClearance,
                                 view->PixelsToModel(pixels, g.p[1]) + baseClearance};
    CVector3d directions[2];
    const bool sameSide = GetExtensionDirections(g, directions[0], directions[1]);

    // Lines up to points that lie off the plane, unless seen end-on in a parallel view.
    const scenes::CCamera& camera = view->GetViewDefinition()->GetCamera();
    // Brought into the dimension's frame, where the plane's normal is the z axis, for the end-on
    // test.
    const CVector3d viewDirection =
        view->GetInverseTransform().TransformVector(CVector3d(camera.GetDirection()));
    const bool endOn = !camera.IsPerspective() && viewDirection.IsParallelTo(CVector3d(0, 0, 1));
    for (int end = 0; end < 2; ++end)
    {
        const CPoint3d& foot = g.p[end];
        const CPoint3d& lifted = g.p[4 + end];
        if (std::fabs(lifted.z) >= 0.001 && !endOn)
        {
            // Pulls the far end back towards the plane: with a clearance of 1, a point at z = 5
            // gets a line ending at 4 and one at z = -5 a line ending at -4.
            const double towards = lifted.z > 0.0 ? -clearance[end] : clearance[end];
            DrawSegment(helper, foot, lifted + CVector3d(0.0, 0.0, towards));
        }
    }
    for (int end = 0; end < 2; ++end)
    {
        // Runs from near the measured point to just past the dimension line, both ends moved along
        // the extension direction.
        DrawSegment(helper, g.p[end] + directions[end] * clearance[end],
                    g.p[2 + end] + directions[end] * overshoot);
    }
    // The frame's own xy plane, in which the arrowheads lie.
    const geometry::CPlane3d plane(0.0, 0.0, 1.0, 0.0);
    // Each arrow is given the direction to the opposite end, so its body lies back along the
    // dimension line.
    CDimension::DrawArrow(view, plane, g.p[2], g.p[3] - g.p[2]);
    CDimension::DrawArrow(view, plane, g.p[3], g.p[2] - g.p[3]);

    bool noPlaceholder = false;
    // The text has to be fetched first, because it sets the flag that the flag colour depends on.
    const utils::orlend_ustring text = GetDisplayText(view, noPlaceholder);
    const utils::CColor flag = GetFlagColor(noPlaceholder);
    CPoint3d textPoint;
    int32_t code = kAnchorCentre;
    const bool breaksLine = PlaceText(view, anchor, g.p[2], g.p[3], sameSide, textPoint, code);
    // Carries the line on from the chosen end out to text that was moved to a side.
    if (std::fabs(GetTextSide()) >= 0.001)
    {
        DrawSegment(helper, GetTextSide() < 0.0 ? g.p[2] : g.p[3], textPoint);
    }
    CTvFont* font = GetFont();
    // Draw mode 3 keeps the line whole even under centred text. In the other branch PlaceText has
    // left the text point at the anchor, so the gap is cut around the anchor.
    if (view->GetDrawMode() == 3 || !breaksLine)
    {
        DrawSegment(helper, g.p[2], g.p[3]);
    }
    else
    {
        DrawLineAroundText(helper, view, g.p[2], g.p[3], anchor, font, text, code, IsTextAligned());
    }
    // A flag colour that packs to 0 means no override and is passed as null. The two dimming
    // arguments are always opposites here.
    DrawDimensionText(drawer, font, textPoint, text, code, 1,
                      flag.GetPacked() != 0 ? &flag : nullptr, !notDimmed, notDimmed,
                      !IsTextAligned(), plane, GetUprightText(), GetTextCache());
    view->PopTransform(true);
}

} // namespace orlend::annotations
