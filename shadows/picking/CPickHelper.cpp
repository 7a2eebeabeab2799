/*
 * Finds the entities under a point or in a rectangle of a view and puts them in order. A set-up
 * method stores the ray and rectangle and pushes a geometry filter on the view; PickComponent then
 * has the component pick itself against this helper, which tests geometry and gathers hits through
 * AddHit. For a point pick, SortHits orders the hits by depth and ClassifyHits cuts off the hidden
 * ones and chooses the preferred face, edge and other entity. Transforms, filters and clip planes
 * live in the view, while local copies of ray, corners and depth range are kept in step here.
 */
#include "shadows/picking/CPickHelper.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CDrawingElement.h"
#include "components/CImage.h"
#include "components/CInstancePath.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLineInterval.h"
#include "geometry/CTransformation.h"
#include "geometry/IGeomFilter.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CMorrelCS.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/api/IMorrelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orlend::shadows
{

using geometry::CLine3d;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

namespace
{

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kInfiniteParameter = 1e30;

const CTransformation& Identity()
{
    // A static object, because GetTransform and GetInverseTransform hand out references to it that
    // must outlive the call.
    static const CTransformation identity;
    return identity;
}

bool IsFinite(double parameter)
{
    // A parameter of 1e30 or more either way stands for an endless line. NaN fails both
    // comparisons and so counts as not finite too.
    return parameter > -kInfiniteParameter && parameter < kInfiniteParameter;
}

int32_t TypeOf(const model::CEntity* entity)
{
    return entity != nullptr ? entity->GetEntityType() : model::etEntity;
}

// Edges, guide points and guide lines can lie in a face's plane.
bool IsPlanarCandidate(const model::CEntity* entity)
{
    const int32_t type = TypeOf(entity);
    return type == model::etEdge || type == model::etConstructionPoint ||
           type == model::etConstructionLine;
}

// The point of the segment nearest the line, and (through distance) how far it lies from it.
CPoint3d SegmentPointNearestLine(const CPoint3d& a, const CPoint3d& b, const CLine3d& line)
{
    const CVector3d along = b - a;
    const double length = along.Length();
    if (!(length > 0.0))
    {
        return a;
    }
    const CVector3d unit = along * (1.0 / length);
    double s = 0.0;
    double t = 0.0;
    if (!geometry::ClosestParametersOfLines(a, unit, line.GetPoint(),
                                            CVector3d(line.GetDirection()), s, t))
    {
        // Parallel: the end nearer the line's point.
        return a.Distance(line.GetPoint()) <= b.Distance(line.GetPoint()) ? a : b;
    }
    // The unit direction makes s a length, so it can be held to the segment: for a segment of
    // length 10 and a nearest point at 14, s becomes 10 and the end is returned. Clamping is
    // enough because the distance to a line only grows as one moves away from the nearest point.
    s = std::clamp(s, 0.0, length);
    return a + unit * s;
}

double DistanceFromLine(const CPoint3d& point, const CLine3d& line)
{
    return point.Distance(line.ProjectPoint(point));
}

} // namespace

// --- PickHit

CTransformation PickHit::GetTransformation(const render::IModelView* view) const
{
    CTransformation transformation;
    if (path.size() < 2)
    {
        return transformation;
    }
    model::CInstancePath instances;
    // The last entry of the path is the picked entity itself and is left out: a path of two
    // instances and a face pushes the two instances. A path of one entry has returned the identity
    // above.
    for (size_t index = 0; index + 1 < path.size(); ++index)
    {
        instances.Push(path[index]);
    }
    instances.GetDrawTransformation(transformation, view);
    return transformation;
}

// --- Construction and set-up

CPickHelper::CPickHelper() = default;

CPickHelper::CPickHelper(render::IMorrelView* view, int x, int y, int aperture)
{
    SetupPointPick(view, x, y, aperture);
}

CPickHelper::~CPickHelper()
{
    m_hits.clear();
    // The filters pushed for the pick sit on the view and would otherwise stay there after the
    // helper is gone. The view is held by plain pointer, so it has to outlive the helper.
    if (m_view != nullptr)
    {
        m_view->ClearGeometryFilters();
    }
}

void CPickHelper::AttachView(render::IMorrelView* view)
{
    m_view = view;
    m_pickMode = kPickUnset;
    if (m_view != nullptr && m_view->GetGeometryFilter() != nullptr)
    {
        m_view->ClearGeometryFilters();
    }
    // Reset works out near and far from the ray still in place. Both set-up methods call
    // SetWorldPickRay afterwards, which works them out again for the new ray.
    Reset();
}

geometry::CLine3d CPickHelper::RayThrough(int x, int y) const
{
    CLine3d ray;
    if (m_view == nullptr)
    {
        // Without a view the ray already set stays, so a ray given to SetWorldPickRay survives a
        // set-up that has no view.
        return m_worldRay;
    }
    if (!m_view->ScreenPointToRay(x, y, ray) || !ray.IsValid())
    {
        // A view without a projection (an empty viewport) has no ray through the point.
        return CLine3d();
    }
    return ray;
}

void CPickHelper::SetWorldPickRay(const CLine3d& ray)
{
    m_worldRay = ray;
    m_currentRay = HasTransform() ? GetInverseTransform() * ray : ray;
    ComputeNearAndFar();
}

void CPickHelper::SetupPointPick(render::IMorrelView* view, int x, int y, int aperture)
{
    AttachView(view);
    m_x = x;
    m_y = y;
    SetWorldPickRay(RayThrough(x, y));
    // Needs m_x, m_y and the world ray in place, since it centres the rectangle on the point and,
    // without a view, puts the corners at the ray's point. It also sets the point mode that
    // AttachView has just unset.
    SetAperture(aperture);
    if (m_view != nullptr)
    {
        if (m_view->GetGeometryFilter() != nullptr)
        {
            m_view->ClearGeometryFilters();
        }
        // Takes m_aperture and not the argument, because SetAperture may have put the default in
        // its place.
        m_view->PushCrossingPolygonFilter(x, y, m_aperture);
    }
    m_rectangle = false;
}

void CPickHelper::SetupRectanglePick(render::IMorrelView* view, int x1, int y1, int x2, int y2,
                                     int mode)
{
    AttachView(view);
    m_pickMode = mode;
    // Integer halving truncates towards zero.
    m_x = (x1 + x2) / 2;
    m_y = (y1 + y2) / 2;
    SetWorldPickRay(RayThrough(m_x, m_y));
    m_aperture = 0;
    m_xMin = std::min(x1, x2);
    m_xMax = std::max(x1, x2);
    m_yMin = std::min(y1, y2);
    m_yMax = std::max(y1, y2);
    // A rectangle without width or height is widened to one pixel so that its corners do not fall
    // together: x1 and x2 both 40 give 39.5 to 40.5.
    if (x1 == x2)
    {
        m_xMin = x1 - 0.5;
        m_xMax = x1 + 0.5;
    }
    if (y1 == y2)
    {
        m_yMin = y1 - 0.5;
        m_yMax = y1 + 0.5;
    }
    ComputeApertureCorners();
    if (m_view != nullptr)
    {
        // Window mode alone asks for geometry inside the rectangle; each other mode given here,
        // kPickSelectAll included, gets the crossing filter.
        if (mode == kPickWindow)
        {
            m_view->PushInsideRectFilter(m_xMin, m_xMax, m_yMin, m_yMax);
        }
        else
        {
            m_view->PushCrossingRectFilter(m_xMin, m_xMax, m_yMin, m_yMax);
        }
    }
    m_rectangle = true;
}

void CPickHelper::SetAperture(int aperture)
{
    m_pickMode = kPickPoint;
    m_aperture = aperture < 1 ? kDefaultAperture : aperture;
    const double half = m_aperture / 2.0;
    // The rectangle is centred on the point: aperture 5 at x 100 gives 97.5 to 102.5.
    m_xMin = m_x - half;
    m_xMax = m_x + half;
    m_yMin = m_y - half;
    m_yMax = m_y + half;
    ComputeApertureCorners();
}

void CPickHelper::GetApertureRectangle(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    xMin = m_xMin;
    xMax = m_xMax;
    yMin = m_yMin;
    yMax = m_yMax;
}

void CPickHelper::ComputeApertureCorners()
{
    if (m_view == nullptr)
    {
        for (CPoint3d& corner : m_worldCorners)
        {
            corner = m_worldRay.GetPoint();
        }
    }
    else
    {
        const scenes::CViewDefinition* definition = m_view->GetViewDefinition();
        // The corners go row by row, not round the rectangle: both at the greater y first, then
        // both at the smaller y, and xMin before xMax in each row. Code that joins them into an
        // outline has to swap two of them.
        m_worldCorners[0] = definition->ScreenCoordsToNearPlane(m_xMin, m_yMax);
        m_worldCorners[1] = definition->ScreenCoordsToNearPlane(m_xMax, m_yMax);
        m_worldCorners[2] = definition->ScreenCoordsToNearPlane(m_xMin, m_yMin);
        m_worldCorners[3] = definition->ScreenCoordsToNearPlane(m_xMax, m_yMin);
    }
    UpdateCurrentFromTransform();
}

// Refreshes the local copies of ray and corners. It has to run after each change of the world ray,
// the world corners or the view's transform, because the tests and depth ranges work in the
// coordinates of the instance being walked.
void CPickHelper::UpdateCurrentFromTransform()
{
    if (!HasTransform())
    {
        m_currentRay = m_worldRay;
        std::copy(std::begin(m_worldCorners), std::end(m_worldCorners), m_currentCorners);
        return;
    }
    const CTransformation& inverse = GetInverseTransform();
    m_currentRay = inverse * m_worldRay;
    for (int i = 0; i < 4; ++i)
    {
        m_currentCorners[i] = inverse * m_worldCorners[i];
    }
}

void CPickHelper::ComputeNearAndFar()
{
    if (m_view == nullptr)
    {
        m_near = 0.0;
        m_far = 0.0;
        return;
    }
    const scenes::CViewDefinition* definition = m_view->GetViewDefinition();
    const double n = definition->GetNearDistance();
    const double f = definition->GetFarDistance();
    const double c =
        CVector3d(m_worldRay.GetDirection()).Dot(CVector3d(definition->GetCamera().GetDirection()));
    // A ray square to the view direction has no depth along it; the plain distances stand.
    const double divisor = std::fabs(c) > 1e-12 ? c : 1.0;
    // Near and far are given along the view direction, while a slanted ray travels further to
    // reach the same depth. With a near distance of 10 and a ray at 60 degrees to the view
    // direction, the cosine is 0.5 and the ray meets the near plane at 20.
    m_near = n / divisor;
    m_far = f / divisor;
}

// Clears the results of a pick but leaves its set-up alone: ray, rectangle, mode, filters and the
// instance path stay as they are. That lets PickComponent start with it and still use what the
// set-up methods stored. The infinite edge depth and distance mean that no edge has been chosen
// yet.
void CPickHelper::Reset()
{
    m_hits.clear();
    m_acceptedCount = 0;
    m_visibleCount = 0;
    m_occludingFace = nullptr;
    m_occludingPlane = CPlane3d();
    m_preferredEdge = nullptr;
    m_preferredFace = nullptr;
    m_preferredImage = nullptr;
    m_preferredOther = nullptr;
    m_preferredEdgeIndex = -1;
    m_preferredFaceIndex = -1;
    m_preferredOtherIndex = -1;
    m_preferredEdgeFarDepth = kInfinity;
    m_preferredEdgeDistance = kInfinity;
    m_hitKind = kHitInterior;
    ComputeNearAndFar();
}

// --- The drawing base, forwarded to the view's

void CPickHelper::PushTransform(const CTransformation& transform, bool)
{
    if (m_view != nullptr)
    {
        m_view->PushTransform(transform, false);
    }
    // The view has to take the transform first, since the local ray is worked out from the view's
    // combined inverse.
    UpdateCurrentFromTransform();
    m_savedNearFar.push_back(m_near);
    m_savedNearFar.push_back(m_far);
    // The outermost saved distances are those along the world ray; their points, carried
    // into the new coordinates, give the distances in its local units.
    const CTransformation& inverse = GetInverseTransform();
    // Starting from the world distances each time avoids carrying one level's result into the
    // next. Under a transform that doubles sizes, a near point 10 along the world ray lies 5 along
    // the local one.
    const CPoint3d nearPoint = inverse * m_worldRay.PointAt(m_savedNearFar[0]);
    const CPoint3d farPoint = inverse * m_worldRay.PointAt(m_savedNearFar[1]);
    m_near = m_currentRay.ParameterOf(nearPoint);
    m_far = m_currentRay.ParameterOf(farPoint);
}

void CPickHelper::PopTransform(bool)
{
    if (m_view != nullptr)
    {
        m_view->PopTransform(false);
    }
    UpdateCurrentFromTransform();
    // Near was pushed before far, so far comes off first. The size test makes a pop without a
    // matching push leave the distances as they are.
    if (m_savedNearFar.size() >= 2)
    {
        m_far = m_savedNearFar.back();
        m_savedNearFar.pop_back();
        m_near = m_savedNearFar.back();
        m_savedNearFar.pop_back();
    }
}

bool CPickHelper::HasTransform() const
{
    return m_view != nullptr && m_view->HasTransform();
}

const CTransformation& CPickHelper::GetTransform() const
{
    // Without a view the drawing base answers with neutral values: the identity here, the origin
    // and the z axis further down, and null for the filter and the clip set.
    return m_view != nullptr ? m_view->GetTransform() : Identity();
}

const CTransformation& CPickHelper::GetInverseTransform() const
{
    return m_view != nullptr ? m_view->GetInverseTransform() : Identity();
}

CPoint3d CPickHelper::GetOrigin() const
{
    return m_view != nullptr ? m_view->GetOrigin() : CPoint3d(0.0, 0.0, 0.0);
}

CVector3d CPickHelper::GetNormal() const
{
    return m_view != nullptr ? m_view->GetNormal() : CVector3d(0.0, 0.0, 1.0);
}

void CPickHelper::ResetOriginAndNormal(const CPoint3d& origin, const CVector3d& normal)
{
    if (m_view != nullptr)
    {
        m_view->ResetOriginAndNormal(origin, normal);
    }
}

geometry::IGeomFilter* CPickHelper::GetGeometryFilter() const
{
    return m_view != nullptr ? m_view->GetGeometryFilter() : nullptr;
}

void CPickHelper::ClearGeometryFilters()
{
    if (m_view != nullptr)
    {
        m_view->ClearGeometryFilters();
    }
}

void CPickHelper::PushGeometryFilter(std::unique_ptr<geometry::IGeomFilter> filter)
{
    // The filter passes to the view. Without a view it is destroyed when this method returns, as
    // the parameter owns it.
    if (m_view != nullptr)
    {
        m_view->PushGeometryFilter(std::move(filter));
    }
}

void CPickHelper::PopGeometryFilter()
{
    if (m_view != nullptr)
    {
        m_view->PopGeometryFilter();
    }
}

void CPickHelper::AddClipPlane(model::CSectionPlane* plane)
{
    if (m_view != nullptr)
    {
        m_view->AddClipPlane(plane);
    }
}

void CPickHelper::RemoveClipPlane()
{
    if (m_view != nullptr)
    {
        m_view->RemoveClipPlane();
    }
}

void CPickHelper::SetClippingSuspended(bool suspended)
{
    if (m_view != nullptr)
    {
        m_view->SetClippingSuspended(suspended);
    }
}

model::CSectionClipPlanes* CPickHelper::GetClipSet() const
{
    return m_view != nullptr ? m_view->GetClipSet() : nullptr;
}

render::IModelView* CPickHelper::GetView() const
{
    return m_view;
}

// --- Tests

int CPickHelper::TestPoint(const CPoint3d& point)
{
    // The answers shared by the point and segment tests are 0 for a miss or no filter, 1 for a hit
    // and 2 for geometry that the section planes cut away. The cut is asked about first, so a
    // point under the cursor but cut away answers 2, not 1.
    const geometry::IGeomFilter* filter = GetGeometryFilter();
    if (filter == nullptr)
    {
        return 0;
    }
    const model::CSectionClipPlanes* clips = GetClipSet();
    if (clips != nullptr && !clips->IsEmpty() && !clips->IsPointKept(point))
    {
        return 2;
    }
    return filter->TestPoint(point) ? 1 : 0;
}

int CPickHelper::TestSegment(const CPoint3d& start, const CPoint3d& end)
{
    const geometry::IGeomFilter* filter = GetGeometryFilter();
    if (filter == nullptr)
    {
        return 0;
    }
    // Clipping shortens these copies, so the filter sees just the part that the section planes
    // keep. A segment that crosses the aperture only in its cut part therefore answers 0; 2 means
    // that nothing of it was kept.
    CPoint3d a = start;
    CPoint3d b = end;
    const model::CSectionClipPlanes* clips = GetClipSet();
    if (clips != nullptr && !clips->ClipSegmentOrKeepShort(a, b))
    {
        return 2;
    }
    return filter->TestSegment(a, b) ? 1 : 0;
}

bool CPickHelper::TestBox(const geometry::CBoundingBox3d& box)
{
    const geometry::IGeomFilter* filter = GetGeometryFilter();
    // The filter has to be given this flag; its value is not used here.
    bool whollyInside = false;
    return filter != nullptr && filter->TestBox(box, whollyInside);
}

int CPickHelper::TestLine(const geometry::CLineInterval& interval)
{
    const CLine3d& line = interval.GetLine();
    const CVector3d direction(line.GetDirection());
    const double start = interval.GetStart();
    const double end = interval.GetEnd();
    const CPoint3d startPoint = line.PointAt(start);
    const CPoint3d endPoint = line.PointAt(end);
    const int mode = GetPickMode();
    if (mode == kPickWindow || mode == kPickSelectAll)
    {
        // A window never takes a line with an infinite end.
        return IsFinite(start) && IsFinite(end) && TestPoint(startPoint) == 1 &&
                       TestPoint(endPoint) == 1
                   ? 1
                   : 0;
    }
    // The local ray is used because the interval is in the coordinates of the instance being
    // walked, as the filter's test points are.
    const CLine3d& ray = m_currentRay;
    double onRay = 0.0;
    double onLine = 0.0;
    if (!geometry::ClosestParametersOfLines(ray.GetPoint(), CVector3d(ray.GetDirection()),
                                            line.GetPoint(), direction, onRay, onLine))
    {
        // A line parallel to the ray has no single closest point and counts as missed.
        return 0;
    }
    const CPoint3d closest = line.PointAt(onLine);
    if ((closest - ray.GetPoint()).Dot(CVector3d(ray.GetDirection())) < 0.0)
    {
        return 0; // behind the eye
    }
    // With two finite ends this is an ordinary segment. Otherwise the line has an endless side,
    // and it is hit when its finite end passes the filter or when the point closest to the ray
    // does, provided that point lies on the line's own part.
    if (IsFinite(start) && IsFinite(end))
    {
        return TestSegment(startPoint, endPoint);
    }
    if (IsFinite(start))
    {
        if (TestPoint(startPoint) == 1)
        {
            return 1;
        }
        // The closest point was found on the whole line, so it may lie before the start: for a
        // line running towards +x from 0, a closest point at x = -3 gives -3 here and is refused.
        if ((closest - startPoint).Dot(direction) < 0.0)
        {
            return 0;
        }
        return TestPoint(closest);
    }
    // Reached when the start is endless. If the end is endless as well, it lies so far along that
    // the check below cannot refuse the closest point, which then decides alone.
    if (TestPoint(endPoint) == 1)
    {
        return 1;
    }
    if ((closest - endPoint).Dot(direction) > 0.0)
    {
        return 0;
    }
    return TestPoint(closest);
}

bool CPickHelper::IsShownInView(const model::CDrawingElement* element)
{
    return element != nullptr &&
           const_cast<model::CDrawingElement*>(element)->IsShownInView(m_view);
}

bool CPickHelper::IsVisible(const model::CDrawingElement* element)
{
    return IsShownInView(element);
}

int CPickHelper::PickSegment(model::CEntity* element, const CPoint3d& start, const CPoint3d& end)
{
    const int result = TestSegment(start, end);
    // Only 1 records a hit. The result goes back unchanged, so the caller can still tell a miss
    // from a cut-away segment; it stays 1 even when AddHit drops the hit for its depth.
    if (result != 0 && result != 2)
    {
        AddHit(element, false, false);
    }
    return result;
}

void CPickHelper::PopInstance()
{
    if (!m_instances.empty())
    {
        m_instances.pop_back();
    }
}

double CPickHelper::DistanceToVolumePlane(const CPoint3d& point, int plane) const
{
    const geometry::IGeomFilter* filter = GetGeometryFilter();
    const CPlane3d* volumePlane = filter != nullptr ? filter->GetPlane(plane) : nullptr;
    // With no filter, or no plane of that number, the answer is 0.001, so the caller still gets a
    // distance above zero.
    return volumePlane != nullptr ? volumePlane->DistanceTo(point) : 0.001;
}

void CPickHelper::GetApertureCorners(CPoint3d corners[4]) const
{
    std::copy(std::begin(m_currentCorners), std::end(m_currentCorners), corners);
}

// --- Hits

void CPickHelper::AddHit(model::CEntity* entity, bool ignoreDepthRange, bool useCurrentHitKind)
{
    auto hit = std::make_unique<PickHit>();
    // Depths are worked out for point picks only, as the other modes neither sort nor hide. In a
    // point pick an entity that is no drawing element, or that gives no depth range, is dropped
    // without a report.
    if (m_pickMode == kPickPoint)
    {
        auto* element = dynamic_cast<model::CDrawingElement*>(entity);
        double first = 0.0;
        double second = 0.0;
        if (element == nullptr || !element->GetDepthRange(this, first, second))
        {
            return;
        }
        double lower = std::min(first, second);
        double upper = std::max(first, second);
        if (lower < 0.0)
        {
            // Both ends move to the near distance, so a range from -5 to 40 is stored as depth 0
            // at both ends and passes the range test below instead of being dropped.
            lower = upper = m_near; // behind the eye
        }
        if (!ignoreDepthRange && (lower < m_near || upper > m_far))
        {
            return;
        }
        const double span = m_far - m_near;
        // Depth is stored as a share of the way from near to far: with near 10 and far 110, a
        // range of 35 to 60 becomes 0.25 to 0.5. Range, near and far are all in local units, so
        // hits inside differently scaled instances can be compared with each other.
        hit->nearDepth = span != 0.0 ? (lower - m_near) / span : 0.0;
        hit->farDepth = span != 0.0 ? (upper - m_near) / span : 0.0;
    }
    // Inside an instance an ordinary pick reports the outermost instance alone, though the depths
    // are those of the entity met within it. Nearest mode keeps the full path down to the entity,
    // because FindNearestHit needs its geometry and the transformation of each instance above it.
    if (!m_nearestMode && !m_instances.empty())
    {
        hit->path.push_back(m_instances.front());
    }
    else
    {
        hit->path = m_instances;
        hit->path.push_back(entity);
    }
    hit->hitKind = useCurrentHitKind ? m_hitKind : kHitOrdinary;
    // Faces and edges record their own hit and the component walking them records it
    // again: one report of the same path in a row is one hit.
    if (!m_hits.empty() && m_hits.back()->path == hit->path)
    {
        // The first report stands with its depths and hit kind. Only the last stored hit is
        // compared, so the same path can occur again later in the list.
        return;
    }
    m_hits.push_back(std::move(hit));
}

int CPickHelper::PickComponent(model::CComponent* component, const HitFilter& filter)
{
    if (m_view == nullptr || component == nullptr)
    {
        return 0;
    }
    Reset();
    model::CTarvioModel* model = m_view->GetModel();
    const bool isRoot = model != nullptr && component == model->FindRootComponent();
    m_view->BeginModelDrawing(isRoot);
    if (!isRoot && model != nullptr)
    {
        // A component other than the root is picked under the model's section cuts, pushed through
        // this helper as the drawing base. They are popped before EndModelDrawing so that the two
        // pairs of calls stay nested.
        model->PushSectionCuts(*this, false);
    }
    component->Pick(this);
    if (!isRoot && model != nullptr)
    {
        model->PopSectionCuts(*this, false);
    }
    m_view->EndModelDrawing();

    const appearance::CRenderingOptions* options = m_view->GetRenderingOptions();
    if (m_pickMode == kPickPoint && model != nullptr && options != nullptr &&
        options->GetDisplayMorrelAxes() && !model->GetAxes().HasHiddenFlag())
    {
        model::CMorrelCS& axes = model->GetAxes();
        // Bit 0 of the answer of Pick means that the element was hit; PickEntities reads it the
        // same way.
        if ((axes.Pick(this) & 1) != 0)
        {
            // The depth range is ignored for the axes, so they are recorded even where they reach
            // past the near or far distance.
            AddHit(&axes, true, false);
        }
    }
    if (m_pickMode != kPickPoint)
    {
        // Outside point mode the hits keep the order in which they were met, all of them count as
        // visible, and the caller's filter is not asked.
        m_acceptedCount = m_visibleCount = static_cast<int>(m_hits.size());
        return m_visibleCount;
    }
    if (!m_hits.empty())
    {
        SortHits(filter);
    }
    return m_visibleCount;
}

bool CPickHelper::FacesHide() const
{
    const appearance::CRenderingOptions* options =
        m_view != nullptr ? m_view->GetRenderingOptions() : nullptr;
    // A face hides what lies behind it only if it is drawn and cannot be seen through: no
    // wireframe, no model transparency and no back edges. Without rendering options nothing hides.
    return options != nullptr && options->GetRenderMode() != appearance::kRenderWireframe &&
           !options->GetModelTransparency() && !options->GetDrawBackEdges();
}

bool CPickHelper::SkipsOcclusion() const
{
    const appearance::CRenderingOptions* options =
        m_view != nullptr ? m_view->GetRenderingOptions() : nullptr;
    return options != nullptr && options->GetDrawBackEdges() && options->DrawsEdgesWithFaces();
}

void CPickHelper::SortHits(const HitFilter& filter)
{
    m_acceptedCount = 0;
    const bool facesHide = FacesHide();
    double recordedNear = kInfinity;
    double recordedFar = kInfinity;
    m_occludingFace = nullptr;
    // The list is rebuilt so that the accepted hits stand sorted at the front, m_acceptedCount of
    // them, and the refused ones follow in the order they were met. FindInsertPosition and
    // ClassifyHits rely on that split.
    std::vector<std::unique_ptr<PickHit>> all = std::move(m_hits);
    std::vector<std::unique_ptr<PickHit>> rest;
    m_hits.clear();
    m_hits.reserve(all.size());
    for (std::unique_ptr<PickHit>& hit : all)
    {
        const model::CEntity* entity = hit->GetEntity();
        // Looks for the nearest hiding face, before the filter is asked, so a face the caller
        // refuses still hides what is behind it. A face takes over only when it lies wholly in
        // front of the recorded one: after 0.30 to 0.50, a face at 0.20 to 0.25 replaces it, but
        // one at 0.20 to 0.60 does not.
        if (facesHide && TypeOf(entity) == model::etFace &&
            hit->nearDepth <= recordedFar - kDepthTolerance &&
            hit->farDepth <= recordedNear - kDepthTolerance)
        {
            m_occludingFace = hit->GetEntity();
            recordedNear = hit->nearDepth;
            recordedFar = hit->farDepth;
            m_occludingPlane = static_cast<const model::CFace*>(entity)->GetPlane();
            if (hit->GetPathLength() > 1)
            {
                // The plane is carried into world coordinates because it is compared with the eye
                // and with points near the world ray.
                m_occludingPlane = hit->GetTransformation(m_view) * m_occludingPlane;
            }
        }
        if (!filter || filter(*hit))
        {
            const int position = FindInsertPosition(*hit);
            m_hits.insert(m_hits.begin() + position, std::move(hit));
            ++m_acceptedCount;
        }
        else
        {
            rest.push_back(std::move(hit));
        }
    }
    for (std::unique_ptr<PickHit>& hit : rest)
    {
        m_hits.push_back(std::move(hit));
    }
    if (m_occludingFace != nullptr)
    {
        const CPoint3d eye = m_view != nullptr ? m_view->GetViewDefinition()->GetCamera().GetEye()
                                               : m_worldRay.GetPoint();
        // Turns the plane so that the eye is on its positive side; IsBehindNearestFace then takes
        // negative values as hidden.
        if (m_occludingPlane.Evaluate(eye) < 0.0)
        {
            m_occludingPlane.Reverse();
        }
    }
    ClassifyHits(m_occludingFace != nullptr ? recordedFar : kInfinity);
}

int CPickHelper::FindInsertPosition(const PickHit& hit) const
{
    const int count = m_acceptedCount;
    // The two ends are tried first, which settles hits that arrive already in depth order without
    // a search. The refused hits are not in the list yet, so the accepted ones are all it holds.
    if (count == 0 || HitLess(hit, *m_hits[0]))
    {
        return 0;
    }
    if (HitLess(*m_hits[static_cast<size_t>(count - 1)], hit))
    {
        return count;
    }
    int low = 0;
    int high = count;
    while (low < high)
    {
        // Narrows down to the first entry that the hit goes before. With depths 0.1, 0.2 and 0.4
        // and a hit at 0.3, middle 1 moves low to 2, middle 2 moves high to 2, and the hit goes in
        // at 2.
        const int middle = (low + high) / 2;
        if (HitLess(hit, *m_hits[static_cast<size_t>(middle)]))
        {
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return low;
}

bool CPickHelper::IsOnFacePlane(const PickHit& faceHit, const PickHit& other) const
{
    const auto* face = dynamic_cast<const model::CFace*>(faceHit.GetEntity());
    const model::CEntity* entity = other.GetEntity();
    if (face == nullptr || entity == nullptr)
    {
        return false;
    }
    CPlane3d plane = face->GetPlane();
    if (faceHit.GetPathLength() > 1)
    {
        // Face and candidate can sit in different instances, so each is carried by its own path
        // into world coordinates before they are compared.
        plane = faceHit.GetTransformation(m_view) * plane;
    }
    const CTransformation mapping =
        other.GetPathLength() > 1 ? other.GetTransformation(m_view) : CTransformation();
    switch (entity->GetEntityType())
    {
    case model::etEdge:
    {
        const auto* edge = static_cast<const model::CEdge*>(entity);
        return plane.DistanceTo(mapping * edge->GetStartPosition()) < kDepthTolerance &&
               plane.DistanceTo(mapping * edge->GetEndPosition()) < kDepthTolerance;
    }
    case model::etConstructionPoint:
    {
        const auto* point = static_cast<const model::CConstructionPoint*>(entity);
        return plane.DistanceTo(mapping * point->GetPosition()) < kDepthTolerance;
    }
    case model::etConstructionLine:
    {
        const auto* guide = static_cast<const model::CConstructionLine*>(entity);
        const CLine3d line = mapping * guide->GetLine();
        // A guide line lies in the plane when one of its points does and its direction is square
        // to the plane's normal; it may have no ends to test as an edge has.
        return plane.DistanceTo(line.GetPoint()) < 0.001 &&
               std::fabs(CVector3d(line.GetDirection()).Dot(plane.GetNormal())) < kDepthTolerance;
    }
    default:
        return false;
    }
}

bool CPickHelper::HitLess(const PickHit& a, const PickHit& b) const
{
    const model::CEntity* first = a.GetEntity();
    const model::CEntity* second = b.GetEntity();
    // An edge or guide in the plane of a face goes before that face whatever their depths, so
    // picking on the outline of a face finds the edge first. The mirrored test below keeps the
    // answer the same when the two are passed the other way round.
    if (TypeOf(second) == model::etFace && IsPlanarCandidate(first) && IsOnFacePlane(b, a))
    {
        return true;
    }
    if (TypeOf(first) == model::etFace && IsPlanarCandidate(second) && IsOnFacePlane(a, b))
    {
        return false;
    }
    if (std::fabs(a.nearDepth - b.nearDepth) < kDepthTolerance)
    {
        // Near depths within the tolerance count as equal and the far depths decide: 0.2 to 0.3
        // goes before 0.2 to 0.5. If those agree as well, an edge goes first.
        if (std::fabs(a.farDepth - b.farDepth) < kDepthTolerance)
        {
            return TypeOf(first) == model::etEdge;
        }
        return a.farDepth < b.farDepth;
    }
    return a.nearDepth < b.nearDepth;
}

bool CPickHelper::IsBehindNearestFace(const PickHit& hit) const
{
    const auto* provider = dynamic_cast<const model::ILineProvider*>(hit.GetEntity());
    if (provider == nullptr)
    {
        // An entity that provides no line cannot be measured against the plane, so the depth
        // comparison in ClassifyHits decides for it alone.
        return true;
    }
    CLine3d line = provider->GetLine();
    if (hit.GetPathLength() > 1)
    {
        line = hit.GetTransformation(m_view) * line;
    }
    double onLine = 0.0;
    double onRay = 0.0;
    // Stands when the line is parallel to the ray and has no single closest point.
    CPoint3d nearest = line.GetPoint();
    if (geometry::ClosestParametersOfLines(line.GetPoint(), CVector3d(line.GetDirection()),
                                           m_worldRay.GetPoint(),
                                           CVector3d(m_worldRay.GetDirection()), onLine, onRay))
    {
        nearest = line.PointAt(onLine);
    }
    // The plane faces the eye, so a value of -0.001 or less lies behind it. An edge in the plane
    // itself, such as the face's own border, gives about 0 and stays visible.
    return m_occludingPlane.Evaluate(nearest) <= -0.001;
}

void CPickHelper::ClassifyHits(double occluderFarDepth)
{
    m_visibleCount = m_acceptedCount;
    const bool skipOcclusion = SkipsOcclusion();
    for (int index = 0; index < m_acceptedCount; ++index)
    {
        PickHit& hit = *m_hits[static_cast<size_t>(index)];
        model::CEntity* entity = hit.GetEntity();
        // The first hidden hit ends the visible part, and the hits after it count as hidden
        // without being looked at. If the hiding face ends at depth 0.30 and the hit at index 3
        // begins at 0.45 behind its plane, three hits are visible. The preferred entities are
        // therefore chosen among visible hits only.
        if (m_occludingFace != nullptr && !skipOcclusion &&
            hit.nearDepth - occluderFarDepth >= kDepthTolerance && IsBehindNearestFace(hit))
        {
            m_visibleCount = index;
            return;
        }
        const int32_t type = TypeOf(entity);
        if (type == model::etFace)
        {
            model::CEntity* image = nullptr;
            if (hit.GetPathLength() >= 2)
            {
                // The entry before the last is what holds the face; if that is an image, the face
                // belongs to a picture and gets its own precedence below.
                model::CEntity* parent = hit.path[hit.path.size() - 2];
                if (TypeOf(parent) == model::etImage)
                {
                    image = parent;
                }
            }
            if (m_preferredFace == nullptr)
            {
                m_preferredFace = entity;
                m_preferredImage = image;
                m_preferredFaceIndex = index;
                continue;
            }
            const auto inFront = [](const model::CEntity* candidate)
            {
                const auto* picture = dynamic_cast<const model::CImage*>(candidate);
                return picture != nullptr && picture->IsDrawnInFront();
            };
            // The first face met stays preferred except in two cases. The face of an image drawn
            // in front replaces a plain face or an image not drawn in front, and a plain face
            // replaces an image not drawn in front.
            const bool replaces =
                (image != nullptr && inFront(image) &&
                 (m_preferredImage == nullptr || !inFront(m_preferredImage))) ||
                (image == nullptr && m_preferredImage != nullptr && !inFront(m_preferredImage));
            if (replaces)
            {
                // The chosen face moves to the earlier place, so m_preferredFaceIndex stays right
                // without being changed. Only two face hits trade places, which leaves the edge
                // and other indices valid, but the list is no longer strictly in depth order.
                std::swap(m_hits[static_cast<size_t>(m_preferredFaceIndex)],
                          m_hits[static_cast<size_t>(index)]);
                m_preferredFace = entity;
                m_preferredImage = image;
            }
        }
        else if (type == model::etEdge)
        {
            const auto* edge = static_cast<const model::CEdge*>(entity);
            const CTransformation mapping =
                hit.GetPathLength() > 1 ? hit.GetTransformation(m_view) : CTransformation();
            const CPoint3d nearest = SegmentPointNearestLine(
                mapping * edge->GetStartPosition(), mapping * edge->GetEndPosition(), m_worldRay);
            const double distance = DistanceFromLine(nearest, m_worldRay);
            if (m_preferredEdge == nullptr)
            {
                m_preferredEdge = entity;
                m_preferredEdgeIndex = index;
                m_preferredEdgeFarDepth = hit.farDepth;
                m_preferredEdgeDistance = distance;
                continue;
            }
            // A later edge wins if it begins before the preferred one ends in depth and passes
            // nearer to the ray. With a preferred edge at 0.20 to 0.40 and 2.0 from the ray, an
            // edge beginning at 0.30 and 0.5 away replaces it; one beginning at 0.45 does not,
            // however near it passes.
            if (m_preferredEdgeFarDepth - hit.nearDepth >= kDepthTolerance &&
                m_preferredEdgeDistance - distance >= 0.001)
            {
                std::swap(m_hits[static_cast<size_t>(m_preferredEdgeIndex)],
                          m_hits[static_cast<size_t>(index)]);
                m_preferredEdge = entity;
                // The swap exchanges pointers only, so the reference still names the new edge's
                // hit.
                m_preferredEdgeFarDepth = hit.farDepth;
                m_preferredEdgeDistance = distance;
            }
        }
        else if (m_preferredOther == nullptr)
        {
            // The hits come in sorted order, so the first one that is neither face nor edge is
            // kept and later ones are passed over.
            m_preferredOther = entity;
            m_preferredOtherIndex = index;
        }
    }
}

bool CPickHelper::FindNearestHit(CPoint3d& point)
{
    if (m_view == nullptr)
    {
        return false;
    }
    model::CTarvioModel* model = m_view->GetModel();
    model::CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    if (root == nullptr)
    {
        return false;
    }
    const bool wasNearest = m_nearestMode;
    // Nearest mode makes AddHit keep full paths, without which an entity inside an instance could
    // not be placed in the world. The earlier value is put back right after the pick.
    m_nearestMode = true;
    // An empty filter accepts each hit. The call starts with Reset, so the hits and preferred
    // entities of an earlier pick are replaced.
    PickComponent(root, {});
    m_nearestMode = wasNearest;

    double best = kInfinity;
    const double n = m_view->GetViewDefinition()->GetNearDistance();
    const CPoint3d origin = m_worldRay.GetPoint();
    const CVector3d direction(m_worldRay.GetDirection());
    bool found = false;
    for (int index = 0; index < m_visibleCount; ++index)
    {
        const PickHit& hit = *m_hits[static_cast<size_t>(index)];
        const model::CEntity* entity = hit.GetEntity();
        const CTransformation mapping = hit.GetTransformation(m_view);
        switch (TypeOf(entity))
        {
        case model::etFace:
        {
            const CPlane3d plane = mapping * static_cast<const model::CFace*>(entity)->GetPlane();
            CPoint3d on;
            // A face seen edge-on has no single crossing with the ray and gives no point.
            if (!plane.IntersectLine(m_worldRay, on, kDepthTolerance))
            {
                break;
            }
            const double distance = on.Distance(origin);
            if (distance < best)
            {
                best = distance;
                point = on;
                found = true;
            }
            break;
        }
        case model::etEdge:
        {
            const auto* edge = static_cast<const model::CEdge*>(entity);
            const CPoint3d a = mapping * edge->GetStartPosition();
            const CPoint3d b = mapping * edge->GetEndPosition();
            CPoint3d on = SegmentPointNearestLine(a, b, m_worldRay);
            const double distance = (on - origin).Dot(direction);
            // The distance is measured along the ray, so a point behind the eye comes out
            // negative; an edge counts only beyond the near distance. The caller's point is
            // written only when a candidate wins and keeps its value when nothing is found.
            if (distance > n && distance < best)
            {
                best = distance;
                point = on;
                found = true;
            }
            break;
        }
        case model::etConstructionPoint:
        {
            const CPoint3d on =
                mapping * static_cast<const model::CConstructionPoint*>(entity)->GetPosition();
            const double distance = on.Distance(origin);
            if (distance < best)
            {
                best = distance;
                point = on;
                found = true;
            }
            break;
        }
        default:
            break;
        }
    }
    return found;
}

void CPickHelper::PickEntities(model::CSelectionSet& set, int operation,
                               model::CComponent* component, const EntityFilter& filter,
                               bool setFlag)
{
    if (m_view == nullptr || component == nullptr)
    {
        return;
    }
    model::CTarvioModel* model = m_view->GetModel();
    m_view->BeginModelDrawing(false);
    if (model != nullptr)
    {
        model->PushSectionCuts(*this, true);
    }
    model::CDrawingElement* active = component->GetActiveSectionPlane();
    // Elements are gathered first and put into the set only after the cuts are popped and the
    // drawing has ended, so the set does not change during the walk.
    std::vector<model::CDrawingElement*> hits;
    component->GetEntitySet().ForEach(
        [&](model::CDrawingElement* element)
        {
            if ((filter && !filter(element)) || !element->IsShownInView(m_view))
            {
                return;
            }
            // The active plane does not cut itself away while it is picked.
            model::CSectionClipPlanes* clips = GetClipSet();
            // RemoveClipPlane names no plane, so the active plane is lifted only when it is the
            // last entry of the clip set. It is added again straight after its own pick, and the
            // elements that follow are cut by it as before.
            const bool lift = element == active && clips != nullptr && !clips->IsEmpty() &&
                              clips->GetEntry(clips->GetCount() - 1).sectionPlane == element;
            if (lift)
            {
                RemoveClipPlane();
            }
            const int32_t bits = element->Pick(this);
            if (lift)
            {
                AddClipPlane(static_cast<model::CSectionPlane*>(element));
            }
            if ((bits & 1) != 0)
            {
                hits.push_back(element);
            }
        });
    if (model != nullptr)
    {
        model->PopSectionCuts(*this, true);
    }
    m_view->EndModelDrawing();
    for (model::CDrawingElement* element : hits)
    {
        set.Modify(element, operation, setFlag);
    }
}

} // namespace orlend::shadows
