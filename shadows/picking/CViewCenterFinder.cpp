/*
 * Finds a view centre or an orbit pivot by averaging and boxing the points that visible elements
 * report. The constructor sets up a pick over the whole viewport and stores the centre ray and the
 * eye; GatherVisiblePoints then walks the root component, and each Pick call feeds TestPoint,
 * which fills the sum, count and box. FindCenter reads the box and FindPivot the average depth, so
 * each sets its limit and walks before it reads.
 */
#include "shadows/picking/CViewCenterFinder.h"

#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "geometry/CTransformation.h"
#include "model/CTarvioModel.h"
#include "render/api/IMorrelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <limits>

namespace orlend::shadows
{

using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}

CViewCenterFinder::CViewCenterFinder(render::IMorrelView* view) : m_depthLimit(kInfinity)
{
    if (view == nullptr)
    {
        return;
    }
    // The eye and the centre ray are read here once and not refreshed later, so a finder fits only
    // the camera it was built with.
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    definition->GetViewport(x, y, width, height);
    SetupRectanglePick(view, x, y, x + width, y + height, kPickWindow);
    int32_t cx = 0;
    int32_t cy = 0;
    definition->GetViewportCenter(cx, cy);
    SetWorldPickRay(RayThrough(cx, cy));
    m_eye = definition->GetCamera().GetEye();
}

CViewCenterFinder::~CViewCenterFinder() = default;

void CViewCenterFinder::PushViewportVolume()
{
    render::IMorrelView* view = GetMorrelView();
    if (view == nullptr)
    {
        return;
    }
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    GetApertureRectangle(xMin, xMax, yMin, yMax);
    // Old filters go first, so that the viewport rectangle is not stacked on a volume left by
    // another pick.
    if (view->GetGeometryFilter() != nullptr)
    {
        view->ClearGeometryFilters();
    }
    view->PushInsideRectFilter(xMin, xMax, yMin, yMax);
}

int CViewCenterFinder::TestSegment(const CPoint3d& start, const CPoint3d& end)
{
    // A start point that fails ends the test with its own answer and the end point is not
    // measured. A start point that passes is already counted, whatever the end point gives.
    const int first = TestPoint(start);
    if (first != 1)
    {
        return first;
    }
    return TestPoint(end);
}

int CViewCenterFinder::TestPoint(const CPoint3d& point)
{
    render::IMorrelView* view = GetMorrelView();
    if (view == nullptr)
    {
        return 0;
    }
    const CPoint3d model = HasTransform() ? GetTransform() * point : point;
    CPoint3d screen;
    if (!view->GetViewDefinition()->ModelToScreen(model, screen) || screen.z < 0.0 ||
        screen.z > 1.0)
    {
        return 0;
    }
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    GetApertureRectangle(xMin, xMax, yMin, yMax);
    if (screen.x < xMin || screen.x > xMax || screen.y < yMin || screen.y > yMax)
    {
        return 0;
    }
    // Depth is measured along the centre ray, not as the straight distance to the eye. The limit
    // holds back only the sum and the count; the box takes every point on screen.
    const double depth = (model - m_eye).Dot(CVector3d(GetWorldPickRay().GetDirection()));
    if (depth < m_depthLimit)
    {
        m_depthSum += depth;
        ++m_count;
    }
    m_box.Add(model);
    return 1;
}

void CViewCenterFinder::GatherVisiblePoints()
{
    // Results are reset before the root is looked up, so a view without a model reports no points
    // instead of those of an earlier walk.
    m_depthSum = 0.0;
    m_count = 0;
    m_allHit = true;
    m_box = geometry::CBoundingBox3d();
    render::IMorrelView* view = GetMorrelView();
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    view->BeginModelDrawing(true);
    model->PushSectionCuts(*this, true);
    root->GetEntitySet().ForEach(
        [&](model::CDrawingElement* element)
        {
            if (!element->IsShownInView(view))
            {
                return;
            }
            // Only the low bit means a hit: an answer of 2 gives 2 & 1 = 0 and clears m_allHit
            // just as 0 does.
            if ((element->Pick(this) & 1) == 0)
            {
                m_allHit = false;
            }
        });
    view->EndModelDrawing();
    model->PopSectionCuts(*this, true);
    // The sum turns into the average in place, and the test avoids dividing by zero. Depths 8 and
    // 12 leave 10.
    if (m_count > 0)
    {
        m_depthSum /= m_count;
    }
}

bool CViewCenterFinder::FindCenter(CPoint3d& point)
{
    // FindPivot may have left a finite limit behind; the centre has to count points at every
    // depth.
    m_depthLimit = kInfinity;
    GatherVisiblePoints();
    if (m_count > 0)
    {
        point = m_box.GetCenter();
        return true;
    }
    render::IMorrelView* view = GetMorrelView();
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    point = root != nullptr ? root->GetBoundsCenter() : CPoint3d(0.0, 0.0, 0.0);
    return false;
}

bool CViewCenterFinder::FindPivot(CPoint3d& point, int x, int y)
{
    render::IMorrelView* view = GetMorrelView();
    if (view == nullptr)
    {
        return false;
    }
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    const double n = definition->GetNearDistance();
    const CVector3d direction(definition->GetCamera().GetDirection());
    view->ClearGeometryFilters();

    CPoint3d picked;
    bool found = false;
    {
        CPickHelper picker(view, x, y, kDefaultAperture);
        found = picker.FindNearestHit(picked);
        // Nothing under the cursor: the same helper tries again at the viewport centre.
        if (!found)
        {
            int32_t cx = 0;
            int32_t cy = 0;
            definition->GetViewportCenter(cx, cy);
            picker.SetupPointPick(view, cx, cy, kDefaultAperture);
            found = picker.FindNearestHit(picked);
        }
    }
    // The picks took the view's filters with them: the viewport volume comes back for the
    // walk.
    PushViewportVolume();
    const double c = found ? (picked - m_eye).Dot(direction) : 0.0;
    const bool beyondNear = found && c > n;
    if (beyondNear)
    {
        // A pick at depth 10 sets the limit to 20, so a background point at depth 25 does not drag
        // the pivot away from the picked object.
        m_depthLimit = 2.0 * c;
    }
    GatherVisiblePoints();
    if (m_count > 0)
    {
        point = m_eye + CVector3d(GetWorldPickRay().GetDirection()) * m_depthSum;
        return true;
    }
    // Reached when the walk counted no point below the limit.
    if (beyondNear)
    {
        point = picked;
        return true;
    }
    point = definition->GetCamera().GetTarget();
    return false;
}

} // namespace orlend::shadows
