/*
 * Fits the camera to the visible geometry, or measures that geometry's extents in camera space, by
 * sending shown elements through the pick tests and measuring the points they report. ZoomExtents
 * repeats Gather followed by FitPerspective or FitParallel; Gather rebuilds the frustum planes
 * from the current camera, so each pass measures against the camera the one before left.
 * ComputeExtents walks once with m_projecting set, which switches TestPoint from the plane maxima
 * to the caller's 2D box. BeginWalk and EndWalk bracket both walks and need the same argument.
 */
#include "shadows/picking/CViewExtentsFinder.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CGeomFilterVolume.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint2d.h"
#include "model/CLayerManager.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/IEntityContainer.h"
#include "render/api/IMorrelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace orlend::shadows
{

using geometry::CLine3d;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

bool IsDimensionOrText(int32_t type)
{
    return type == model::etDimension || type == model::etDimensionLinear ||
           type == model::etDimensionRadial || type == model::etText;
}

// A plane through the point with the unit normal.
CPlane3d PlaneThrough(const CPoint3d& point, CVector3d normal)
{
    // Evaluate gives a true distance only for a unit normal, and the fitting code moves planes by
    // those distances.
    normal.Normalize();
    return CPlane3d(point, normal);
}

// The plane through the eye and two corner points, its normal turned away from the inside
// point.
CPlane3d SidePlane(const CPoint3d& eye, const CPoint3d& a, const CPoint3d& b,
                   const CPoint3d& inside)
{
    // The sign of the cross product depends on the order of the two corners, so the inside point
    // decides which way is out and callers may pass the corners in either order.
    CPlane3d plane = PlaneThrough(eye, (a - eye).Cross(b - eye));
    if (plane.Evaluate(inside) > 0.0)
    {
        plane.Reverse();
    }
    return plane;
}

model::CComponent* RootOf(render::IMorrelView* view)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    return model != nullptr ? model->FindRootComponent() : nullptr;
}

model::CLayer* DefaultLayerOf(model::CComponent* root)
{
    auto* layers =
        root != nullptr ? dynamic_cast<model::CLayerManager*>(root->GetLayerManager()) : nullptr;
    return layers != nullptr ? layers->GetDefaultLayer() : nullptr;
}

// The iterator given, or one over the root component that the holder deletes.
model::IEntityIterator* IteratorFor(model::IEntityIterator* given, render::IMorrelView* view,
                                    std::unique_ptr<model::IEntityIterator>& owned)
{
    if (given != nullptr)
    {
        return given;
    }
    model::CComponent* root = RootOf(view);
    if (root != nullptr)
    {
        owned.reset(root->CreateEntityIterator());
    }
    // The caller's holder keeps a created iterator alive for its whole loop. Without a root
    // component this is null, and both walks then visit no element.
    return owned.get();
}

} // namespace

CViewExtentsFinder::CViewExtentsFinder(render::IMorrelView* view)
{
    // Gives the planes a defined value until SetupFrustumPlanes computes the real ones.
    for (CPlane3d& plane : m_planes)
    {
        plane = CPlane3d(0.0, 0.0, 1.0, 0.0);
    }
    AttachView(view);
    SetPickMode(kPickSelectAll);
}

CViewExtentsFinder::~CViewExtentsFinder() = default;

int CViewExtentsFinder::TestSegment(const CPoint3d& start, const CPoint3d& end)
{
    // What the active section planes cut away is not drawn, so only the kept piece of a
    // segment is measured (faces clip their own loops before they test their corners).
    CPoint3d a = start;
    CPoint3d b = end;
    const model::CSectionClipPlanes* clips = GetClipSet();
    // The clip works on the copies a and b, since the caller's points are const. A segment that is
    // cut away entirely answers 2 and adds no point.
    if (clips != nullptr && !clips->ClipSegmentOrKeepShort(a, b))
    {
        return 2;
    }
    // The point answers are dropped: a kept segment counts as hit even if projection rejects both
    // of its ends.
    TestPoint(a);
    TestPoint(b);
    return 1;
}

int CViewExtentsFinder::TestPoint(const CPoint3d& point)
{
    const CPoint3d model = HasTransform() ? GetTransform() * point : point;
    if (!m_projecting)
    {
        for (int i = 0; i < 6; ++i)
        {
            // Normals point outwards, so the distance is negative inside the frustum and the
            // largest value belongs to the point nearest to that side or farthest beyond it. The
            // point is kept too, because the fit needs its position.
            const double distance = m_planes[i].Evaluate(model);
            if (distance > m_maxima[i])
            {
                m_maxima[i] = distance;
                m_extremes[i] = model;
            }
        }
        m_box.Add(model);
        ++m_count;
        return 1;
    }
    CPoint3d camera = m_viewTransform * model;
    const double n = m_projectionDistance;
    if (n != 0.0)
    {
        // The camera looks along negative z. With n = 1, a point at x = 2, z = -4 lands at x = 2 *
        // (-1 / -4) = 0.5, while one at z = -0.5 is refused.
        if (camera.z > -n)
        {
            return 0; // between the near plane and the eye, or behind the eye
        }
        if (std::fabs(camera.z) >= 1e-10)
        {
            camera.x *= -n / camera.z;
            camera.y *= -n / camera.z;
        }
        camera.z = -n;
    }
    // Both modes share this method, but only the projecting one writes to the caller's box; it
    // leaves m_count and m_box alone.
    if (m_output != nullptr)
    {
        m_output->Add(geometry::CPoint2d(camera.x, camera.y));
    }
    return 1;
}

void CViewExtentsFinder::SetupFrustumPlanes()
{
    render::IMorrelView* view = GetMorrelView();
    if (view == nullptr)
    {
        return;
    }
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    const CPoint3d eye = camera.GetEye();
    const CVector3d direction(camera.GetDirection());
    const double width = definition.GetViewportWidth();
    const double height = definition.GetViewportHeight();
    // Near-plane points of the viewport corners (screen y grows downwards).
    const CPoint3d lowerLeft = definition.ScreenCoordsToNearPlane(0.0, height);
    const CPoint3d upperLeft = definition.ScreenCoordsToNearPlane(0.0, 0.0);
    const CPoint3d lowerRight = definition.ScreenCoordsToNearPlane(width, height);
    const CPoint3d upperRight = definition.ScreenCoordsToNearPlane(width, 0.0);
    const double nearDistance = definition.GetNearDistance();
    const double farDistance = definition.GetFarDistance();
    // Halfway between near and far on the view axis, a point that is inside all four side planes:
    // with 1 and 99 it lies 50 ahead of the eye.
    const CPoint3d inside = eye + direction * ((nearDistance + farDistance) / 2.0);
    if (camera.IsPerspective())
    {
        // In perspective the side planes all meet in the eye, so each needs just two viewport
        // corners more.
        m_planes[kLeft] = SidePlane(eye, lowerLeft, upperLeft, inside);
        m_planes[kRight] = SidePlane(eye, lowerRight, upperRight, inside);
        m_planes[kBottom] = SidePlane(eye, lowerLeft, lowerRight, inside);
        m_planes[kTop] = SidePlane(eye, upperLeft, upperRight, inside);
    }
    else
    {
        const CVector3d right(definition.GetRightAxis());
        const CVector3d up(definition.GetUpAxis());
        // Parallel sides do not pass through the eye. Two opposite corners are enough, since the
        // lower left one lies on the left and bottom planes and the upper right one on the other
        // two.
        m_planes[kLeft] = PlaneThrough(lowerLeft, right * -1.0);
        m_planes[kBottom] = PlaneThrough(lowerLeft, up * -1.0);
        m_planes[kRight] = PlaneThrough(upperRight, right);
        m_planes[kTop] = PlaneThrough(upperRight, up);
    }
    // The near normal points back to the eye and the far normal away from it, which keeps both
    // facing outwards.
    m_planes[kNear] = PlaneThrough(eye + direction * nearDistance, direction * -1.0);
    m_planes[kFar] = PlaneThrough(eye + direction * farDistance, direction);
}

void CViewExtentsFinder::BeginWalk(bool editContext)
{
    render::IMorrelView* view = GetMorrelView();
    model::CTarvioModel* model = view->GetModel();
    model::CComponent* root = RootOf(view);
    if (editContext)
    {
        view->BeginEditContext(model);
    }
    view->PushLayer(DefaultLayerOf(root));
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    auto* plane = root != nullptr ? dynamic_cast<model::CSectionPlane*>(root->GetActiveSectionPlane(
                                        options == nullptr || options->GetDisplaySectionCuts()))
                                  : nullptr;
    // Remembered so that EndWalk removes a clip plane only when this walk added one.
    m_clipPlaneAdded = plane != nullptr;
    if (plane != nullptr)
    {
        AddClipPlane(plane);
    }
}

void CViewExtentsFinder::EndWalk(bool editContext)
{
    render::IMorrelView* view = GetMorrelView();
    if (m_clipPlaneAdded)
    {
        RemoveClipPlane();
        m_clipPlaneAdded = false;
    }
    if (editContext)
    {
        view->EndEditContext();
    }
    view->PopLayer();
}

void CViewExtentsFinder::Gather(int& passes, model::IEntityIterator* entities)
{
    render::IMorrelView* view = GetMorrelView();
    m_count = 0;
    m_box = geometry::CBoundingBox3d();
    if (view == nullptr)
    {
        passes = 0;
        return;
    }
    SetupFrustumPlanes();
    view->PushGeometryFilter(std::make_unique<geometry::CGeomFilterInsideVolume>(m_planes));
    // Starting at minus infinity lets the first measured point set all six maxima and extremes, so
    // none from an earlier pass survives.
    std::fill(std::begin(m_maxima), std::end(m_maxima), -kInfinity);
    // The extra corners go through TestPoint like reported points. They raise m_count, so a
    // caller's box alone is enough to fit the camera without any visible element.
    if (!m_extraBox.IsEmpty())
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            TestPoint(m_extraBox.GetCorner(corner));
        }
    }
    BeginWalk(true);
    bool annotated = false;
    model::CEntity* entity = nullptr;
    while (entities != nullptr && entities->Next(entity))
    {
        auto* element = dynamic_cast<model::CDrawingElement*>(entity);
        if (element == nullptr)
        {
            continue;
        }
        // The type is noted before the visibility test, so a hidden dimension or text among the
        // iterated elements also keeps further passes going.
        annotated = annotated || IsDimensionOrText(element->GetEntityType());
        if (element->IsShownInView(view))
        {
            element->Pick(this);
        }
    }
    EndWalk(true);
    view->PopGeometryFilter();
    if (!annotated)
    {
        passes = 0;
    }
}

void CViewExtentsFinder::Fallback()
{
    render::IMorrelView* view = GetMorrelView();
    model::CTarvioModel* model = view->GetModel();
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    CPoint3d target(0.0, 0.0, 0.0);
    if (model != nullptr && options != nullptr && options->GetDisplayMorrelAxes() &&
        !model->GetAxes().HasHiddenFlag())
    {
        target = model->GetAxes().GetOrigin();
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    // Already looking at the target within 0.001: the camera is left as it is and no redraw is
    // asked for.
    if (target.Distance(camera.GetTarget()) <= 0.001)
    {
        return;
    }
    // Eye and target move by the same offset, which is what keeps direction and distance.
    const CVector3d offset = target - camera.GetTarget();
    const CPoint3d eye = camera.GetEye() + offset;
    const CVector3d up(camera.GetUp());
    definition.SetCameraEyeTargetUp(eye, target, up);
    view->Invalidate(false);
}

void CViewExtentsFinder::FitPerspective(bool& stop)
{
    scenes::CViewDefinition& definition = *GetMorrelView()->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    const CVector3d direction(camera.GetDirection());
    for (int side = kLeft; side <= kTop; ++side)
    {
        // Each side plane moves along its normal until it touches its extreme point. A maximum of
        // -3 pulls the plane 3 units inwards, and a positive one pushes it out. This spoils
        // m_planes for measuring until Gather sets them up again.
        m_planes[side].Offset(m_maxima[side]);
    }
    CLine3d leftRight;
    CLine3d bottomTop;
    // Left and right meet in one line, bottom and top in another; an eye on such a line sees
    // exactly that pair of extremes at its borders. Without both lines there is no fit and the
    // camera stays unchanged.
    if (!leftRight.SetToPlaneIntersection(m_planes[kLeft], m_planes[kRight]) ||
        !bottomTop.SetToPlaneIntersection(m_planes[kBottom], m_planes[kTop]))
    {
        stop = true;
        return;
    }
    CPoint3d onLeftRight;
    CPoint3d onBottomTop;
    if (!leftRight.ClosestPoints(bottomTop, onLeftRight, onBottomTop))
    {
        stop = true;
        return;
    }
    CPoint3d eye;
    int first = kLeft;
    // Of the two candidates the one farther back along the view direction wins, because from the
    // nearer one the other pair would no longer fit.
    if ((onBottomTop - onLeftRight).Dot(direction) >= 0.0)
    {
        eye = onLeftRight;
    }
    else
    {
        eye = onBottomTop;
        first = kBottom;
    }
    // Relies on the order of the Plane enum: kRight follows kLeft and kTop follows kBottom.
    const CPoint3d& a = m_extremes[first];
    const CPoint3d& b = m_extremes[first + 1];
    const CPoint3d extreme = a.Distance(eye) < b.Distance(eye) ? a : b;
    // An extreme at most one unit ahead is too close. At depth 0.5, the step back makes it
    // 1.55263.
    if ((extreme - eye).Dot(direction) <= 1.0)
    {
        eye = eye - direction * kStepBack;
    }
    const CLine3d centre(eye, camera.GetDirection());
    CPoint3d target = centre.ProjectPoint(m_box.GetCenter());
    // A target at or behind the eye would turn the camera around, so the old target distance is
    // used instead.
    if ((target - eye).Dot(direction) <= 0.0)
    {
        target = eye + direction * camera.GetTargetDistance();
    }
    const CPoint3d projected = centre.ProjectPoint(extreme);
    const double ahead = (projected - eye).Dot(direction);
    // The margin comes from moving back along the centre line: an extreme 95 ahead ends up 95 /
    // 0.95 = 100 ahead. The target, chosen before, stays in front because the eye only retreats.
    if (ahead > 0.0)
    {
        eye = projected - direction * (ahead / kMargin);
    }
    definition.SetCameraEyeTargetUp(eye, target, CVector3d(camera.GetUp()));
}

void CViewExtentsFinder::FitParallel(bool& stop)
{
    scenes::CViewDefinition& definition = *GetMorrelView()->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    const CVector3d direction(camera.GetDirection());
    const CVector3d right(definition.GetRightAxis());
    const CVector3d up(definition.GetUpAxis());
    const double w = std::fabs((m_extremes[kRight] - m_extremes[kLeft]).Dot(right));
    double h = std::fabs((m_extremes[kTop] - m_extremes[kBottom]).Dot(up));
    const int viewportWidth = definition.GetViewportWidth();
    const int viewportHeight = definition.GetViewportHeight();
    if (w > 1e-6 && viewportWidth > 0)
    {
        const double aspect = static_cast<double>(viewportHeight) / viewportWidth;
        // The height must also make room for the width. In an 800 by 400 viewport the aspect is
        // 0.5, so w = 10 and h = 2 give 0.2 and h grows to 5; the margin then makes it about 5.26.
        if (h / w < aspect)
        {
            h = w * aspect;
        }
    }
    h /= kMargin;
    const auto middle = [](const CPoint3d& p, const CPoint3d& q)
    { return CPoint3d((p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2); };
    // The two middle planes cross in a line along the view direction that runs through the centre
    // of the measured extent, and eye and target are both placed on it.
    const CPlane3d across = PlaneThrough(middle(m_extremes[kLeft], m_extremes[kRight]), right);
    const CPlane3d upright = PlaneThrough(middle(m_extremes[kBottom], m_extremes[kTop]), up);
    CLine3d axis;
    if (!axis.SetToPlaneIntersection(across, upright))
    {
        stop = true;
        return;
    }
    const CPoint3d target = axis.ProjectPoint(middle(m_extremes[kNear], m_extremes[kFar]));
    const CPoint3d nearest = axis.ProjectPoint(m_extremes[kNear]);
    double t = std::tan(camera.GetFieldOfView() * kDegreesToRadians / 2.0);
    // A field of view near zero would send the eye extremely far away. With t = h / 2 the quotient
    // below becomes 1, so the near distance plus 1 decides.
    if (std::fabs(t) < 0.001)
    {
        t = h / 2.0;
    }
    // Measured back from the nearest extreme, so that point stays at least one unit beyond the
    // near distance. For h = 10 and 90 degrees, t is 1 and the quotient 5.
    const double distance = std::max(definition.GetNearDistance() + 1.0, (h / 2.0) / t);
    definition.SetCameraEyeTargetUp(nearest - direction * distance, target,
                                    CVector3d(camera.GetUp()));
    definition.SetOrthoHeight(h);
}

int CViewExtentsFinder::ZoomExtents(model::IEntityIterator* entities)
{
    render::IMorrelView* view = GetMorrelView();
    if (view == nullptr)
    {
        return 0;
    }
    std::unique_ptr<model::IEntityIterator> owned;
    model::IEntityIterator* iterator = IteratorFor(entities, view, owned);
    // Three repeats after the first pass make four at most: the counter runs 3, 2, 1, 0 and the
    // loop ends once it is 0 after a fit. Gather sets it to 0 when no annotation is met, which
    // leaves a single pass.
    int passes = 3;
    int run = 0;
    while (true)
    {
        if (iterator != nullptr)
        {
            iterator->Reset();
        }
        Gather(passes, iterator);
        ++run;
        // With no measured point the extremes hold nothing usable, so fitting is skipped.
        if (m_count == 0)
        {
            Fallback();
            break;
        }
        bool stop = false;
        if (view->GetViewDefinition()->GetCamera().IsPerspective())
        {
            FitPerspective(stop);
        }
        else
        {
            FitParallel(stop);
        }
        if (stop)
        {
            break;
        }
        view->Invalidate(false);
        if (passes <= 0)
        {
            break;
        }
        --passes;
    }
    return run;
}

bool CViewExtentsFinder::ComputeExtents(geometry::CBoundingBox2d& extents,
                                        model::IEntityIterator* entities)
{
    render::IMorrelView* view = GetMorrelView();
    extents = geometry::CBoundingBox2d();
    if (view == nullptr)
    {
        return false;
    }
    std::unique_ptr<model::IEntityIterator> owned;
    model::IEntityIterator* iterator = IteratorFor(entities, view, owned);
    // Points at the caller's box only for the length of the walk and is cleared below, so no
    // pointer to it outlives the call.
    m_output = &extents;
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    definition.GetCamera().ComputeViewTransform(m_viewTransform);
    // Zero tells TestPoint to take x and y as they are, with no near-plane test, as a parallel
    // view needs.
    m_projectionDistance =
        definition.GetCamera().IsPerspective() ? definition.GetNearDistance() : 0.0;
    BeginWalk(false);
    m_projecting = true;
    const int drawMode = view->GetDrawMode();
    view->SetDrawMode(0);
    bool found = false;
    model::CEntity* entity = nullptr;
    if (iterator != nullptr)
    {
        iterator->Reset();
    }
    while (iterator != nullptr && iterator->Next(entity))
    {
        auto* element = dynamic_cast<model::CDrawingElement*>(entity);
        if (element != nullptr && element->IsShownInView(view))
        {
            // Set before the pick, so true does not promise points: an element wholly behind the
            // eye leaves the extents empty.
            found = true;
            element->Pick(this);
        }
    }
    // The draw mode and the projecting flag go back, so a later Gather on this finder measures
    // against the planes again.
    view->SetDrawMode(drawMode);
    m_projecting = false;
    EndWalk(false);
    m_output = nullptr;
    return found;
}

} // namespace orlend::shadows
