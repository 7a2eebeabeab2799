// Picking of text blocks, texts and dimensions: the leader and dimension lines by segment,
// the text block as a quadrilateral placed as it is drawn.

#include "annotations/CDimensionLinear.h"
#include "annotations/CDimensionRadial.h"
#include "annotations/CDimensionStyle.h"
#include "annotations/CText.h"
#include "annotations/CTvFont.h"
#include "annotations/TextPlacement.h"
#include "components/CSectionClipPlanes.h"
#include "components/PickQuad.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "render/api/IModelView.h"
#include "shadows/api/IPickHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

namespace
{

bool IsSegmentMode(int mode)
{
    // In these two modes touching one line is enough; the other modes need every point inside the
    // window.
    return mode == shadows::kPickPoint || mode == shadows::kPickCrossing;
}

bool Hits(int result)
{
    // Only the lowest bit means a hit: 1 and 3 count, while 2, which the Pick methods below return
    // for something cut away, does not.
    return (result & 1) != 0;
}

bool IsKept(const model::CSectionClipPlanes* clip, const CPoint3d& point)
{
    return clip == nullptr || clip->IsEmpty() || clip->IsPointKept(point);
}

// Runs the pick with section clipping suspended, resuming it afterwards.
template <typename Pick>
int32_t WithClippingSuspended(shadows::IPickHelper* helper, Pick&& pick)
{
    helper->SetClippingSuspended(true);
    const int32_t result = pick();
    // Clipping is switched back on whatever its state was before, so these calls must not be
    // nested: an inner one would resume clipping for the rest of the outer pick.
    helper->SetClippingSuspended(false);
    return result;
}

// Segment modes: a hit on any of the segments, else the text; other modes: every point
// inside the pick window, and then the text.
template <typename PickText>
int32_t PickLinesThenText(shadows::IPickHelper* helper,
                          const std::vector<std::pair<CPoint3d, CPoint3d>>& segments,
                          const std::vector<CPoint3d>& points, PickText&& pickText)
{
    // With no segments the first branch goes straight to the text, which is how a text with its
    // leader not shown is picked. In the window modes the first point outside ends the pick with 0
    // and the text is not tried.
    if (IsSegmentMode(helper->GetPickMode()))
    {
        for (const auto& [from, to] : segments)
        {
            if (Hits(helper->TestSegment(from, to)))
            {
                return 1;
            }
        }
        return pickText();
    }
    for (const CPoint3d& point : points)
    {
        if (!Hits(helper->TestPoint(point)))
        {
            return 0;
        }
    }
    return pickText();
}

// A dimension without a style is not drawn, so it is not picked either.
bool IsPickable(shadows::IPickHelper* helper, CDimension* dimension)
{
    return helper != nullptr && helper->IsShownInView(dimension) &&
           dimension->GetDimensionStyle() != nullptr;
}

// A dimension's lines, then its text, with section clipping suspended.
template <typename PickText>
int32_t PickDimensionLinesThenText(shadows::IPickHelper* helper,
                                   const std::vector<std::pair<CPoint3d, CPoint3d>>& segments,
                                   const std::vector<CPoint3d>& points, PickText&& pickText)
{
    // Both callers first test the measured points against the clip planes themselves, so what gets
    // this far is picked whole.
    return WithClippingSuspended(helper, [&]
                                 { return PickLinesThenText(helper, segments, points, pickText); });
}

} // namespace

// Builds the text block as a quadrilateral from its screen size and tests that. With extraPops the
// caller has pushed one transform of its own, and this method takes it off on every path,
// including the early returns, so the caller must not pop it again. The unnamed parameter is the
// justification, which plays no part in the result.
int32_t CTvFont::PickText(shadows::IPickHelper* helper, model::CDrawingElement* element,
                          const CPoint3d& anchor, const utils::orlend_ustring& text, int32_t code,
                          int32_t, bool facing, bool orient, bool extraPops) const
{
    render::IModelView* view = helper != nullptr ? helper->GetView() : nullptr;
    if (view == nullptr || element == nullptr)
    {
        if (helper != nullptr && extraPops)
        {
            helper->PopTransform(true);
        }
        return 0;
    }
    const geometry::CBoundingBox2d box = GetScreenTextBounds(view, text, anchor);
    const double widthPixels = std::max(0.0, box.x.GetMax() - box.x.GetMin());
    const double heightPixels = std::max(0.0, box.y.GetMax() - box.y.GetMin());
    CVector3d width;
    CVector3d height;
    if (!PushTextTransform(view, anchor, text, code, facing, nullptr, orient, widthPixels,
                           heightPixels, width, height, helper))
    {
        if (extraPops)
        {
            helper->PopTransform(true);
        }
        return 0;
    }
    // The corners are brought to world coordinates while the block's transform is still on the
    // stack, because the pops below discard it.
    const CTransformation block = helper->GetTransform();
    const CPoint3d origin;
    const model::QuadCorners world = {block * origin, block * (origin + width),
                                      block * (origin + width + height), block * (origin + height)};
    // These two pops undo what a successful PushTextTransform left on the helper; with extraPops a
    // third removes the caller's transform. The number must match the pushes, or later picks would
    // run in the wrong coordinates.
    helper->PopTransform(true);
    helper->PopTransform(true);
    if (extraPops)
    {
        helper->PopTransform(true);
    }
    // Read only after the pops, so that the corners end up in the coordinates in force when
    // PickQuad runs.
    const CTransformation& back = helper->GetInverseTransform();
    const model::QuadCorners corners = {back * world[0], back * world[1], back * world[2],
                                        back * world[3]};
    return model::PickQuad(*helper, *element, corners);
}

int32_t CText::Pick(shadows::IPickHelper* helper)
{
    render::IModelView* view = helper != nullptr ? helper->GetView() : nullptr;
    // A text without a leader is fixed to the screen, not to the model, so it takes no part in
    // fitting the view.
    if (view == nullptr || (view->GetDrawMode() == 4 && !HasLeader()) ||
        !helper->IsShownInView(this))
    {
        return 0;
    }
    // A text without a font of its own is picked in the font it is drawn in.
    const CTvFont* font = GetDisplayFont();
    const LeaderGeometry geometry = ComputeLeaderGeometry(view);
    // Returns 2 rather than 0, which keeps a leader cut away by the section apart from a plain
    // miss. A text whose leader is not shown is not tested here.
    if (HasLeader() && m_leaderShown && !IsKept(helper->GetClipSet(), geometry.attached))
    {
        return 2;
    }
    // Fitting the view (draw mode 4) measures a text by its leader and anchor alone: the
    // block's size on screen follows the camera being fitted, and a long text would reach far
    // past the model it points at.
    const bool fitting = view->GetDrawMode() == 4;
    std::vector<std::pair<CPoint3d, CPoint3d>> segments;
    std::vector<CPoint3d> points;
    if (HasLeader())
    {
        points = {geometry.attached, geometry.textPoint};
        if (fitting)
        {
            points.push_back(geometry.anchor);
        }
        if (m_leaderShown)
        {
            // The second segment runs on to the anchor, past the end of the drawn extension, so
            // the gap before the text can be picked too.
            segments = {{geometry.attached, geometry.textPoint},
                        {geometry.textPoint, geometry.anchor}};
        }
    }
    if (font != nullptr && !fitting)
    {
        const geometry::CBoundingBox3d box =
            font->GetTextBounds(view, m_text, geometry.anchor, geometry.code);
        // Each bit of the counter picks the high or low end of one axis: corner 5 is binary 101,
        // which gives the maximum x, the minimum y and the maximum z. A window pick therefore
        // needs the entire text box inside, not just the leader.
        for (int corner = 0; corner < 8; ++corner)
        {
            points.emplace_back((corner & 1) != 0 ? box.x.GetMax() : box.x.GetMin(),
                                (corner & 2) != 0 ? box.y.GetMax() : box.y.GetMin(),
                                (corner & 4) != 0 ? box.z.GetMax() : box.z.GetMin());
        }
    }
    return PickLinesThenText(helper, segments, points,
                             [&]
                             {
                                 // No transform was pushed for the text here, so the last argument
                                 // is false and the font pops only its own.
                                 return font == nullptr || fitting
                                            ? 0
                                            : font->PickText(helper, this, geometry.anchor, m_text,
                                                             geometry.code, geometry.justification,
                                                             true, false, false);
                             });
}

// Gives a single depth, with near and far equal, measured from the ray's start to the projection
// of the chosen point. Without a helper or a leader both are -1 and the result is false.
bool CText::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance, double& farDistance)
{
    if (helper == nullptr || !HasLeader())
    {
        nearDistance = farDistance = -1.0;
        return false;
    }
    const LeaderGeometry geometry = ComputeLeaderGeometry(helper->GetView());
    const geometry::CLine3d& ray = helper->GetPickRay();
    const model::CSectionClipPlanes* clip = helper->GetClipSet();
    const auto distanceTo = [&ray](const CPoint3d& point)
    { return (ray.ProjectPoint(point) - ray.GetPoint()).Length(); };
    const std::pair<CPoint3d, CPoint3d> segments[] = {{geometry.attached, geometry.textPoint},
                                                      {geometry.textPoint, geometry.extensionEnd}};
    // The first segment that survives clipping decides, so the extension is looked at only when
    // the leader line is cut away entirely. The ends are copies, which leaves the array as it was
    // if ClipSegment moves them. If both segments are cut away, the anchor supplies the depth.
    for (auto [from, to] : segments)
    {
        if (clip != nullptr && !clip->IsEmpty() && !clip->ClipSegment(from, to))
        {
            continue;
        }
        // The point of the segment nearest the ray.
        CPoint3d onRay;
        CPoint3d onSegment = from;
        const geometry::CLine3d line(from, to);
        // A segment of zero length is left out to avoid dividing by zero below, and then, as when
        // no closest points are found, its start is used.
        if (from != to && line.ClosestPoints(ray, onSegment, onRay))
        {
            // The closest point is found on the endless line, so it is pulled back onto the
            // segment. From (0, 0, 0) to (10, 0, 0), a closest point at x = 14 gives t = 1.4,
            // which is clamped to 1 and becomes (10, 0, 0).
            const double t = (onSegment - from).Dot(to - from) / (to - from).LengthSquared();
            onSegment = from + (to - from) * std::clamp(t, 0.0, 1.0);
        }
        nearDistance = farDistance = distanceTo(onSegment);
        return true;
    }
    nearDistance = farDistance = distanceTo(geometry.anchor);
    return true;
}

int32_t CDimensionLinear::PickText(shadows::IPickHelper* helper)
{
    render::IModelView* view = helper->GetView();
    CTvFont* font = GetFont();
    if (view == nullptr || font == nullptr)
    {
        return 0;
    }
    const Geometry g = GetGeometry();
    // The geometry is in the dimension's own frame, so the frame is pushed for the font. The final
    // true passes the duty of popping it to CTvFont::PickText, so a return added between here and
    // that call would have to pop it itself.
    helper->PushTransform(GetFrame(), true);
    CVector3d first;
    CVector3d second;
    const bool sameSide = GetExtensionDirections(g, first, second);
    const CPoint3d anchor = GetTextAnchor(view, g.p[2], g.p[3]);
    bool noPlaceholder = false;
    const utils::orlend_ustring text = GetDisplayText(view, noPlaceholder);
    CPoint3d textPoint;
    int32_t code = kAnchorCentre;
    PlaceText(view, anchor, g.p[2], g.p[3], sameSide, textPoint, code);
    return font->PickText(helper, this, textPoint, text, code, 1, !IsTextAligned(),
                          GetUprightText(), true);
}

int32_t CDimensionLinear::Pick(shadows::IPickHelper* helper)
{
    if (!IsPickable(helper, this))
    {
        return 0;
    }
    const Geometry g = GetGeometry();
    const CTransformation frame = GetFrame();
    std::vector<CPoint3d> points;
    for (const CPoint3d& point : g.p)
    {
        // The lines are tested with no frame pushed, so the points are transformed here, unlike in
        // PickText.
        points.push_back(frame * point);
    }
    const model::CSectionClipPlanes* clip = helper->GetClipSet();
    // Losing either of the first two points drops the entire dimension, including a text that lies
    // on the kept side.
    if (!IsKept(clip, points[0]) || !IsKept(clip, points[1]))
    {
        return 2;
    }
    return PickDimensionLinesThenText(
        helper, {{points[0], points[2]}, {points[2], points[3]}, {points[3], points[1]}}, points,
        [&] { return PickText(helper); });
}

int32_t CDimensionRadial::PickText(shadows::IPickHelper* helper)
{
    render::IModelView* view = helper->GetView();
    CTvFont* font = GetFont();
    if (view == nullptr || font == nullptr)
    {
        return 0;
    }
    geometry::CPlane3d plane;
    GetPlane(plane);
    CPoint3d textPoint;
    int32_t code = kAnchorCentre;
    int32_t justification = 1;
    // Placement may replace the centred code and justification set above. The points need no frame
    // here, so nothing is pushed and the last argument below is false.
    PlaceText(view, GetGeometry(), plane, textPoint, code, justification);
    bool noPlaceholder = false;
    const utils::orlend_ustring text = GetDisplayText(view, noPlaceholder);
    return font->PickText(helper, this, textPoint, text, code, justification, !IsTextAligned(),
                          GetUprightText(), false);
}

int32_t CDimensionRadial::Pick(shadows::IPickHelper* helper)
{
    if (!IsPickable(helper, this))
    {
        return 0;
    }
    const Geometry g = GetGeometry();
    const model::CSectionClipPlanes* clip = helper->GetClipSet();
    // The opposite point counts only for a diameter; a radius is judged by its arc point alone.
    if (!IsKept(clip, g.arcPoint) || (IsDiameter() && !IsKept(clip, g.opposite)))
    {
        return 2;
    }
    std::vector<std::pair<CPoint3d, CPoint3d>> segments = {{g.leader, g.arcPoint}};
    std::vector<CPoint3d> points = {g.leader, g.arcPoint};
    if (IsDiameter())
    {
        // A diameter continues the line from the arc point to the opposite side, so a window pick
        // has three points to enclose instead of two.
        segments.emplace_back(g.arcPoint, g.opposite);
        points.push_back(g.opposite);
    }
    return PickDimensionLinesThenText(helper, segments, points, [&] { return PickText(helper); });
}

} // namespace orlend::annotations
