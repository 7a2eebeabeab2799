// How an edge draws itself into a model view and answers the pick helper: which edges each
// display mode shows, soft and hidden edges, profiles, highlight colours, and the hand-drawn
// line effects (extended ends, depth-cued widths, jitter and line-end marks).

#include "kernel/EdgeDrawing.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/NPREdgeSettings.h"
#include "components/CSectionClipPlanes.h"
#include "foundation/SystemQueries.h"
#include "geometry/CLineInterval.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "geometry/Tolerance.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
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

constexpr int kStyleSolid = 0;
constexpr int kStyleDotted = 1;
constexpr int kStyleDashed = 2;
constexpr uint16_t kDottedStipple = 0x3333;
constexpr uint16_t kDashedStipple = 0x0F0F;
// |cos| above which an edge counts as seen end-on, and below which two edges make a corner.
constexpr double kEndOnCosine = 0.707;

bool HasEdgeDetail(render::IModelView* view)
{
    return (view->GetDetailFlags() & render::detail_flags::kEdgeEffects) != 0;
}

bool IsPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

bool IsFinite(const CVector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The per-axis model size of a number of pixels at a point, as absolute values.
CVector3d AbsolutePixelSize(render::IModelView* view, double pixels, const CPoint3d& at)
{
    CVector3d size;
    view->PixelsToModelPerAxis(size, pixels, at);
    return {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
}

CVector3d Scaled(const CVector3d& v, const CVector3d& byAxis)
{
    return {v.x * byAxis.x, v.y * byAxis.y, v.z * byAxis.z};
}

// A depth-cue row: the width and the depth it applies below.
struct WidthBound
{
    int width;
    double below;
};

const std::vector<WidthBound>& DepthCueRow(int maxWidth)
{
    static const std::vector<WidthBound> rows[] = {
        {{3, 0.25}, {2, 0.5}},
        {{4, 0.15}, {3, 0.35}, {2, 0.5}},
        {{5, 0.15}, {4, 0.25}, {3, 0.35}, {2, 0.5}},
        {{6, 0.1}, {5, 0.2}, {4, 0.3}, {3, 0.4}, {2, 0.5}},
        {{7, 0.1}, {6, 0.17}, {5, 0.25}, {4, 0.32}, {3, 0.4}, {2, 0.5}},
        {{8, 0.1}, {7, 0.2}, {6, 0.25}, {5, 0.3}, {4, 0.35}, {3, 0.4}, {2, 0.5}},
        {{9, 0.1}, {8, 0.15}, {7, 0.2}, {6, 0.25}, {5, 0.3}, {4, 0.35}, {3, 0.4}, {2, 0.5}},
        {{10, 0.05},
         {9, 0.1},
         {8, 0.15},
         {7, 0.2},
         {6, 0.25},
         {5, 0.3},
         {4, 0.4},
         {3, 0.5},
         {2, 0.6}},
    };
    if (maxWidth >= 10)
    {
        return rows[7];
    }
    return rows[std::max(maxWidth, 3) - 3];
}

// The positions along the edge's curve, or the edge's two ends without one.
std::vector<CPoint3d> CurvePoints(const CEdge& edge)
{
    std::vector<CPoint3d> points;
    std::vector<CEdge*> edges;
    if (edge.GetCurve() == nullptr || edge.GetCurveEdges(edges) == 0)
    {
        return {edge.GetStartPosition(), edge.GetEndPosition()};
    }
    // Walk the chain from the end of the first edge that the second does not share.
    const CVertex* at = edges.front()->GetStartVertex();
    if (edges.size() > 1 && edges[1]->HasVertex(at))
    {
        at = edges.front()->GetEndVertex();
    }
    if (at == nullptr)
    {
        return {edge.GetStartPosition(), edge.GetEndPosition()};
    }
    points.push_back(at->GetPosition());
    for (const CEdge* e : edges)
    {
        at = e->GetOtherVertex(at);
        if (at == nullptr)
        {
            break;
        }
        points.push_back(at->GetPosition());
    }
    return points;
}

// The extension vector at one end: the pixel size of the extension at the point, taken per
// axis along the edge's direction, when another edge at the vertex makes a corner there.
bool CornerExtension(const CEdge& edge, const CVertex* vertex, const CVector3d& direction,
                     double pixels, const CPoint3d& at, render::IModelView* view,
                     CVector3d& extension)
{
    if (vertex == nullptr || vertex->GetEdgeCount() < 2)
    {
        return false;
    }
    for (int32_t i = 0; i < vertex->GetEdgeCount(); ++i)
    {
        const CEdge* other = vertex->GetEdgeAt(i);
        if (other == &edge || other == nullptr ||
            (edge.GetCurve() != nullptr && other->GetCurve() == edge.GetCurve()))
        {
            continue;
        }
        CVector3d d2 = other->GetEndPosition() - other->GetStartPosition();
        if (!d2.Normalize() || std::fabs(d2.Dot(direction)) >= kEndOnCosine)
        {
            continue;
        }
        extension = Scaled(AbsolutePixelSize(view, pixels, at), direction);
        return true;
    }
    return false;
}

} // namespace

double GetScreenLength(const CPoint3d& start, const CPoint3d& end, render::IModelView* view)
{
    CPoint3d s1;
    CPoint3d s2;
    double length = -1.0;
    if (view->ModelToScreen(start, s1) && view->ModelToScreen(end, s2))
    {
        const double scale = view->GetPixelSizeScale();
        if (IsPositiveFinite(scale))
        {
            length = std::hypot(s2.x - s1.x, s2.y - s1.y) / scale;
        }
    }
    else
    {
        const CPoint3d mid = start + (end - start) * 0.5;
        const double pixel = view->PixelsToModel(1.0, mid);
        if (IsPositiveFinite(pixel))
        {
            length = start.Distance(end) / pixel;
        }
    }
    return std::isfinite(length) ? length : -1.0;
}

int DepthCueWidth(int maxWidth, double depth)
{
    if (maxWidth < 2 || !std::isfinite(depth))
    {
        return 1;
    }
    for (const WidthBound& bound : DepthCueRow(maxWidth))
    {
        if (depth < bound.below)
        {
            return bound.width;
        }
    }
    return 1;
}

bool CEdge::IsShownInView(render::IModelView* view)
{
    if (!CDrawingElement::IsShownInView(view) || m_start == nullptr || m_end == nullptr)
    {
        return false;
    }
    if (IsSelected())
    {
        return true;
    }
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    if (options == nullptr)
    {
        return true;
    }
    const int32_t renderMode = options->GetRenderMode();
    return renderMode == appearance::kRenderWireframe ||
           renderMode == appearance::kRenderHiddenLine || options->GetEdgeDisplayMode() != 0 ||
           options->GetDrawSilhouettes();
}

bool CEdge::IsDrawable(render::IModelView* view)
{
    return view != nullptr && !view->IsSuppressedByEditContext(this) && !IsLayerHidden(view) &&
           m_start != nullptr && m_end != nullptr;
}

void CEdge::Draw(render::IModelView* view)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    int mode = 1;
    if (options->HasEdgeEffect(appearance::kAllEdgeEffects) && HasEdgeDetail(view))
    {
        mode = 3;
    }
    if (options->GetEdgeType() == appearance::kEdgeTypeStrokes)
    {
        mode = 2;
    }
    DrawSegment(view, mode);
}

void CEdge::DrawSegment(render::IModelView* view, int mode)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr || (options->GetEdgeDisplayMode() == 2 && HasEdgeUses()) ||
        !IsShownInView(view))
    {
        return;
    }
    DrawSegmentInView(view, GetStartPosition(), GetEndPosition(), mode);
}

void CEdge::DrawSegmentInView(render::IModelView* view, CPoint3d p1, CPoint3d p2, int mode)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    const CSectionClipPlanes* clip = view->GetClipSet();
    if (clip != nullptr && !clip->IsEmpty() && clip->SegmentOnPlaneMask(p1, p2) != 0)
    {
        return; // the section cut shows it
    }
    const bool soft = IsSoft(options);
    if ((mode & 1) != 0)
    {
        if ((!soft && options->GetEdgeDisplayMode() != 0) || options->GetDrawHidden())
        {
            view->DrawLine(p1, p2);
        }
        if (mode == 1)
        {
            return;
        }
    }

    double width = 1.0;
    int style = HasHiddenFlag() || ViewPathHasFlagBit0(view) ? kStyleDotted : kStyleSolid;
    const bool highlighted = IsSelected();
    const int purpose = view->GetDrawPurpose();
    if (HasEdgeDetail(view))
    {
        if (options->GetExtendLines() && options->GetEdgeType() != appearance::kEdgeTypeStrokes)
        {
            ExtendEnds(p1, p2, view);
        }
        const bool profilesOnly =
            options->GetDrawSilhouettes() && options->GetEdgeDisplayMode() == 0;
        const bool silhouettes =
            (options->GetDrawSilhouettes() && purpose != render::kDrawEntityIds) || profilesOnly;
        enum
        {
            kUnknown,
            kProfile,
            kNotProfile
        } profile = kUnknown;
        if (silhouettes && (options->GetSilhouetteWidth() != 1 || profilesOnly))
        {
            profile = IsProfile(view) ? kProfile : kNotProfile;
        }
        bool drawAsProfile = profile == kProfile;
        if (!drawAsProfile)
        {
            if (profilesOnly && !highlighted)
            {
                return;
            }
            if (soft)
            {
                if (profile == kUnknown)
                {
                    profile = IsProfile(view) ? kProfile : kNotProfile;
                }
                if (profile != kProfile)
                {
                    if (!highlighted && !options->GetDrawHidden())
                    {
                        return;
                    }
                    style = kStyleDashed;
                }
                drawAsProfile = profile == kProfile;
            }
        }
        if (drawAsProfile)
        {
            if (render::IDrawingHelper* helper = view->GetDrawingHelper())
            {
                helper->SetLineStipple(0);
            }
            if (purpose != render::kDrawEntityIds && silhouettes)
            {
                width = options->GetSilhouetteWidth();
            }
        }
    }
    else if (soft && highlighted)
    {
        style = kStyleDashed;
    }

    const bool inHighlightedPath =
        appearance::GetUseNewComponentHighlight() && ViewPathHasFlagBit6(view);
    const bool highlight = highlighted || inHighlightedPath;
    const bool locked = highlight && (IsLocked() || ViewPathHasFlagBit5(view));
    if (view->IsFullDetail() && !highlight && style == kStyleSolid &&
        options->GetEdgeType() != appearance::kEdgeTypeStrokes)
    {
        DrawEffectSegment(p1, p2, width, view);
    }
    else
    {
        DrawStyledSegment(p1, p2, width, view, style, highlight, locked, inHighlightedPath);
    }
}

void CEdge::DrawStyledSegment(const CPoint3d& p1, const CPoint3d& p2, double width,
                              render::IModelView* view, int style, bool highlight, bool locked,
                              bool inHighlightedPath)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    const int purpose = view->GetDrawPurpose();
    if (highlight && purpose != render::kDrawEntityIds)
    {
        view->SetColor(locked ? options->GetLockedColor() : options->GetHighlightColor());
        if (inHighlightedPath)
        {
            width = 1.0;
        }
        else if ((options->GetDrawSilhouettes() && options->GetSilhouetteWidth() > 2) ||
                 options->GetJitterEdges())
        {
            width = options->GetSilhouetteWidth();
        }
        else
        {
            width = 2.0;
        }
    }
    const bool styleEdges = view->IsEdgeModeWithDetail();
    NPREdgeSettings* strokes = styleEdges ? view->GetNPREdgeSettings() : nullptr;
    // A stroke pass under way keeps the settings' state open: it is not ended here.
    const bool strokePass = strokes != nullptr && strokes->IsActive();
    if (styleEdges && purpose == render::kDrawItemBuffer && style == kStyleSolid)
    {
        if (strokes != nullptr)
        {
            strokes->Begin();
        }
        view->DrawPolylineDepthCued(CurvePoints(*this), width != 1.0);
        if (strokes != nullptr && !strokePass)
        {
            strokes->End();
        }
        return;
    }
    // Inside a stroke pass the screen-space state has no room for plain lines.
    if (styleEdges && ((purpose == render::kDrawEntityIds && style != kStyleSolid) ||
                       (purpose == render::kDrawItemBuffer && strokePass)))
    {
        return;
    }
    if (render::IDrawingHelper* helper = view->GetDrawingHelper())
    {
        helper->SetLineStipple(style == kStyleDotted   ? kDottedStipple
                               : style == kStyleDashed ? kDashedStipple
                                                       : 0);
    }
    view->SetLineWidth(width);
    view->DrawLine(p1, p2);
}

void CEdge::DrawEffectSegment(const CPoint3d& p1, const CPoint3d& p2, double width,
                              render::IModelView* view)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    double w = 1.0;
    const scenes::CCamera* camera = view->GetCamera();
    if (options->GetDrawDepthQue() && options->GetDepthQueWidth() >= 2 && camera != nullptr)
    {
        CPoint3d mid = p1 + (p2 - p1) * 0.5;
        if (view->HasTransform())
        {
            mid = view->GetTransform() * mid;
        }
        const double range = camera->GetFarClip() - camera->GetNearClip();
        if (IsPositiveFinite(range))
        {
            const double t = (camera->GetEye().Distance(mid) - camera->GetNearClip()) / range;
            w = DepthCueWidth(options->GetDepthQueWidth(), t);
        }
    }
    w = std::max(w, width);
    const bool jitter = options->GetJitterEdges();
    auto drawPart = [&](const CPoint3d& a, const CPoint3d& b, double partWidth)
    {
        if (jitter)
        {
            DrawJitteredSegment(a, b, partWidth, view);
        }
        else
        {
            DrawStyledSegment(a, b, partWidth, view, kStyleSolid, false, false, false);
        }
    };
    drawPart(p1, p2, w);

    if (!options->GetDrawLineEnds())
    {
        return;
    }
    w += 2.0;
    if (GetCurve() != nullptr && GetCurve()->IsClosed(false))
    {
        return;
    }
    CVector3d direction = p2 - p1;
    double length = 0.0;
    if (!direction.NormalizeAndGetLength(length))
    {
        return;
    }
    auto mark = [&](const CPoint3d& at, const CVector3d& along)
    {
        CVector3d v = Scaled(along, AbsolutePixelSize(view, options->GetLineEndWidth(), at));
        const double markLength = v.Length();
        if (!std::isfinite(markLength))
        {
            return;
        }
        if (markLength > length / 3.0)
        {
            v *= length / 3.0 / markLength;
        }
        drawPart(at, at + v, w);
    };
    if (GetCurve() == nullptr || IsFirstInCurve())
    {
        mark(p1, direction);
    }
    if (GetCurve() == nullptr || IsLastInCurve())
    {
        mark(p2, direction * -1.0);
    }
}

void CEdge::DrawJitteredSegment(const CPoint3d& p1, const CPoint3d& p2, double w,
                                render::IModelView* view)
{
    auto plain = [&] { DrawStyledSegment(p1, p2, w, view, kStyleSolid, false, false, false); };
    const double length = GetScreenLength(p1, p2, view);
    if (length < 0.0)
    {
        plain(); // not measurable on screen: drawn without jitter
        return;
    }
    if (length < 1.0)
    {
        return;
    }
    const int n = static_cast<int>(length / 10.0);
    if (n == 0)
    {
        if (utils::RandomInRange(0.0, length) > 2.0)
        {
            plain();
        }
        return;
    }
    const int k = std::min(n, 2);
    CVector3d amplitude1;
    CVector3d amplitude2;
    view->PixelsToModelPerAxis(amplitude1, k, p1);
    view->PixelsToModelPerAxis(amplitude2, k, p2);
    if (!IsFinite(amplitude1) || !IsFinite(amplitude2))
    {
        plain();
        return;
    }
    const int strokes = k + (utils::RandomInRange(0.0, length) > 10.0 ? 1 : 0);
    view->SetLightingEnabled(false);
    utils::CColor color;
    GetVisibleColor(color, view);
    auto moved = [](const CPoint3d& p, const CVector3d& amplitude)
    {
        const double rx = utils::RandomIntInRange(-1, 1);
        const double ry = utils::RandomIntInRange(-1, 1);
        const double rz = utils::RandomIntInRange(-1, 1);
        return CPoint3d(p.x + rx * amplitude.x, p.y + ry * amplitude.y, p.z + rz * amplitude.z);
    };
    for (int i = 0; i < strokes; ++i)
    {
        const CPoint3d a = moved(p1, amplitude1);
        const CPoint3d b = moved(p2, amplitude2);
        view->DrawStyledLine(a, b, color, w, 0);
    }
}

void CEdge::ExtendEnds(CPoint3d& p1, CPoint3d& p2, render::IModelView* view)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    CVector3d d = p2 - p1;
    if (view->HasTransform())
    {
        d = view->GetTransform() * d;
    }
    if (!d.Normalize())
    {
        return;
    }
    if (const scenes::CCamera* camera = view->GetCamera();
        camera != nullptr && std::fabs(d.Dot(camera->GetDirection())) > kEndOnCosine)
    {
        return; // seen nearly end-on
    }
    const double pixels = options->GetLineExtension();
    const double length = p1.Distance(p2);
    if (!(length >= view->PixelsToModel(1.0, p1) * 2.0 * pixels))
    {
        return;
    }
    CVector3d direction = p2 - p1;
    direction.Normalize();
    CVector3d atStart;
    CVector3d atEnd;
    const bool extendStart = (GetCurve() == nullptr || IsFirstInCurve()) &&
                             CornerExtension(*this, m_start, direction, pixels, p1, view, atStart);
    const bool extendEnd = (GetCurve() == nullptr || IsLastInCurve()) &&
                           CornerExtension(*this, m_end, direction, pixels, p2, view, atEnd);
    if ((extendStart && !(atStart.Length() <= length / 2.0)) ||
        (extendEnd && !(atEnd.Length() <= length / 2.0)))
    {
        return;
    }
    if (extendStart)
    {
        p1 = p1 - atStart;
    }
    if (extendEnd)
    {
        p2 = p2 + atEnd;
    }
}

bool CEdge::IsProfile(render::IModelView* view, render::IDrawingBase* base)
{
    if (GetUseCount() < 2)
    {
        return true;
    }
    if (base == nullptr)
    {
        base = view;
    }
    const scenes::CCamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    CVector3d direction = base->GetNormal();
    if (camera != nullptr && camera->IsPerspective())
    {
        direction = GetMidpoint() - base->GetOrigin();
    }
    return FacesOneSide(direction);
}

bool CEdge::FacesOneSide(const CVector3d& direction) const
{
    const CEdgeUse* first = m_firstUse;
    if (first == nullptr || first->GetPartner() == nullptr || first->GetPartner() == first)
    {
        return true;
    }
    const double edgeOn = direction.LengthSquared() * geometry::kLengthToleranceSquared;
    bool markA = false;
    bool markB = false;
    const CEdgeUse* use = first;
    do
    {
        if (const CFace* face = use->GetFace())
        {
            const double s = direction.Dot(face->GetNormal());
            if (s * s >= edgeOn)
            {
                (use->IsReversed() == (s < 0.0) ? markA : markB) = true;
                if (markA && markB)
                {
                    return false;
                }
            }
        }
        use = use->GetPartner();
    } while (use != nullptr && use != first);
    return true;
}

void CEdge::GetVisibleColor(utils::CColor& color, render::IModelView* view)
{
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    const int32_t colorMode = options != nullptr ? options->GetEdgeColorMode() : 0;
    if (colorMode == 1)
    {
        color = options->GetForegroundColor();
    }
    else if (colorMode == 2)
    {
        color = view->GetAxisAlignedColor(GetStartPosition(), GetEndPosition());
    }
    else
    {
        GetDrawColor(color, view);
    }
}

int32_t CEdge::Pick(shadows::IPickHelper* helper)
{
    render::IModelView* view = helper->GetView();
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    if (!helper->GetEdgeFlagOverride() && options != nullptr && !IsSelected() &&
        !options->GetDrawHidden() && IsSoft(options) && !IsProfile(view, helper) &&
        !(helper->HasTransform() && helper->GetPickMode() == shadows::kPickWindow))
    {
        return 0;
    }
    if (!helper->IsVisible(this))
    {
        return 0;
    }
    return helper->PickSegment(this, GetStartPosition(), GetEndPosition());
}

bool CEdge::IntersectRay(const geometry::CLineInterval& ray, double, CPoint3d& hit, CInstancePath*,
                         bool visibleOnly)
{
    if (visibleOnly && IsHidden(nullptr))
    {
        return false;
    }
    const geometry::CLine3d& line = ray.GetLine();
    CPoint3d point;
    geometry::ClosestPointOnSegmentToLine(GetStartPosition(), GetEndPosition(), line.GetPoint(),
                                          line.GetDirection(), point);
    if (!point.IsOnLine(line))
    {
        return false;
    }
    const double t = line.ParameterOf(point);
    if (t < -geometry::kLengthTolerance)
    {
        return false;
    }
    if (!ray.IsEndInfinite() && t - ray.GetEnd() >= geometry::kLengthTolerance)
    {
        return false;
    }
    hit = point;
    return true;
}

bool CEdge::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance, double& farDistance)
{
    const geometry::CLine3d& ray = helper->GetPickRay();
    CPoint3d onRay;
    CPoint3d onEdge;
    if (!ray.ClosestPoints(GetLine(), onRay, onEdge))
    {
        return false;
    }
    nearDistance = ray.GetPoint().Distance(onRay);
    farDistance = nearDistance;
    return true;
}

} // namespace orlend::model
