/*
 * Slides and turns a section plane from a start plane to an end plane by blending a point and a
 * normal separately and building a new plane from the two. The constructor works out both planes,
 * a point on each and, for opposite normals, an axis to turn about; Step and Finish work from
 * these values. With a destination, that section plane is moved; without one the source is moved,
 * and Finish gives it its own plane back. BuildSectionTransitions pairs planes by parent and
 * leaves it to Create to refuse pairs that need no transition.
 */
#include "components/CSectionTransition.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CSectionPlane.h"
#include "geometry/CUnitVector3d.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>

namespace orlend::model
{

namespace
{

using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CVector3d;

CVector3d Unit(const CVector3d& v)
{
    return geometry::CUnitVector3d(v);
}

CVector3d UnitNormal(const CPlane3d& plane)
{
    return Unit(plane.GetNormal());
}

geometry::CBoundingBox3d ComponentBounds(const CSectionPlane& plane)
{
    const CComponent* component = plane.GetComponent();
    return component != nullptr ? component->GetBounds() : geometry::CBoundingBox3d();
}

CPoint3d BoundsCentre(const geometry::CBoundingBox3d& bounds)
{
    return bounds.IsEmpty() ? CPoint3d() : bounds.GetCenter();
}

// The plane moved along its normal to half the bounds' diagonal beyond their centre.
CPlane3d MovedOut(const CPlane3d& plane, const geometry::CBoundingBox3d& bounds)
{
    const CVector3d normal = UnitNormal(plane);
    // Half the diagonal is the distance from the centre to a corner, so the moved plane clears the
    // box whichever way the normal points. A 3 x 4 x 12 box has the diagonal 13, so its plane ends
    // 6.5 from the centre. An empty box gives a plane through the origin.
    const double half = bounds.IsEmpty() ? 0.0 : bounds.Diagonal() / 2.0;
    return CPlane3d(BoundsCentre(bounds).Offset(half, normal), normal);
}

// The view's own camera wins over the one in its view definition. The result is null without a
// view or when neither exists, so callers must test it.
const scenes::CCamera* ViewCamera(render::IModelView* view)
{
    if (view == nullptr)
    {
        return nullptr;
    }
    if (const scenes::CCamera* camera = view->GetCamera())
    {
        return camera;
    }
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    return definition != nullptr ? &definition->GetCamera() : nullptr;
}

} // namespace

std::unique_ptr<CSectionTransition> CSectionTransition::Create(CSectionPlane* source,
                                                               CSectionPlane* destination,
                                                               render::IModelView* view,
                                                               bool notify)
{
    // Step and Finish use the source untested when there is no destination, so two nulls must be
    // refused here.
    if ((source == nullptr && destination == nullptr) || source == destination ||
        (source != nullptr && source->GetParent() == nullptr) ||
        (destination != nullptr && destination->GetParent() == nullptr))
    {
        return nullptr;
    }
    return std::make_unique<CSectionTransition>(source, destination, view, notify);
}

CSectionTransition::CSectionTransition(CSectionPlane* source, CSectionPlane* destination,
                                       render::IModelView* view, bool notify)
    : m_source(source), m_destination(destination), m_notify(notify)
{
    if (source != nullptr && destination != nullptr)
    {
        m_startPlane = source->GetPlane();
        m_endPlane = destination->GetPlane();
        // The bounds' centre is projected so that the moving point stays near the geometry. With
        // the centre (0, 0, 5), a start plane z = 2 and an end plane x = 1, the points are (0, 0,
        // 2) and (1, 0, 5), and halfway the plane passes through (0.5, 0, 3.5).
        m_startPoint = m_startPlane.ProjectPoint(BoundsCentre(ComponentBounds(*source)));
        m_endPoint = m_endPlane.ProjectPoint(BoundsCentre(ComponentBounds(*destination)));
        const CVector3d start = UnitNormal(m_startPlane);
        const CVector3d end = UnitNormal(m_endPlane);
        // The member starts as (0, 0, 1), and NormalAt takes a non-zero axis as the sign for a
        // turn in two halves, so it must be zeroed for normals that can be blended directly.
        m_turnAxis = CVector3d();
        if (!start.IsParallelTo(end) || start.Dot(end) > 0.0)
        {
            return;
        }
        const scenes::CCamera* camera = ViewCamera(view);
        CVector3d side = camera != nullptr ? Unit(start.Cross(camera->GetUp())) : CVector3d();
        if (!side.IsNonZero())
        {
            // The normal runs along the camera's up vector: the view's horizontal direction.
            const scenes::CViewDefinition* definition =
                view != nullptr ? view->GetViewDefinition() : nullptr;
            const CVector3d horizontal =
                definition != nullptr ? CVector3d(definition->GetRightAxis()) : CVector3d(1, 0, 0);
            side = Unit(start.Cross(horizontal));
            if (!side.IsNonZero())
            {
                side = Unit(start.Cross(CVector3d(0, 1, 0)));
            }
        }
        // With side a unit vector square to start, the axis crossed with start gives minus side,
        // the normal at mid-turn. The axis is flipped when that middle normal would point against
        // the camera's direction.
        m_turnAxis = side.Cross(start);
        if (camera != nullptr && Unit(m_turnAxis.Cross(start)).Dot(camera->GetDirection()) < 0.0)
        {
            m_turnAxis = -m_turnAxis;
        }
        return;
    }
    CSectionPlane* plane = source != nullptr ? source : destination;
    const geometry::CBoundingBox3d bounds = ComponentBounds(*plane);
    // A plane without partner travels between its own position and one outside the bounds:
    // outwards for a source, inwards for a destination.
    const CPlane3d outside = MovedOut(plane->GetPlane(), bounds);
    m_startPlane = source != nullptr ? plane->GetPlane() : outside;
    m_endPlane = source != nullptr ? outside : plane->GetPlane();
    m_startPoint = m_startPlane.ProjectPoint(BoundsCentre(bounds));
    m_endPoint = m_endPlane.ProjectPoint(BoundsCentre(bounds));
    m_turnAxis = CVector3d();
}

CPoint3d CSectionTransition::PointAt(double t) const
{
    return m_startPoint + (m_endPoint - m_startPoint) * t;
}

CVector3d CSectionTransition::NormalAt(double t) const
{
    const CVector3d start = UnitNormal(m_startPlane);
    const CVector3d end = UnitNormal(m_endPlane);
    // A straight blend of opposite normals would be the zero vector at t = 0.5, so those go
    // through a middle normal instead. The blend does not turn evenly: for perpendicular normals t
    // = 0.25 gives about 18 degrees, not 22.5.
    if (!m_turnAxis.IsNonZero())
    {
        return Unit(start + (end - start) * t);
    }
    const CVector3d middle = Unit(m_turnAxis.Cross(start));
    // From (0, 0, 1) to (0, 0, -1) by way of (1, 0, 0), t = 0.25 gives (0.5, 0, 0.5) before
    // normalising, which is 45 degrees of the turn.
    if (180.0 * t <= 90.0)
    {
        return Unit(start + (middle - start) * (2.0 * t));
    }
    return Unit(middle + (end - middle) * (2.0 * (t - 0.5)));
}

void CSectionTransition::ToggleSectionCuts() const
{
    // This toggles rather than sets, so the call from the first Step must be matched by the one
    // from Finish.
    if (m_notify)
    {
        return;
    }
    if (CTarvioModel* model = GetCurrentModel())
    {
        if (appearance::CRenderingOptions* options = model->GetRenderingOptions())
        {
            options->ToggleSectionDisplay(2);
        }
    }
}

void CSectionTransition::Step(double t)
{
    UndoRecordingSuspender suspender;
    // Runs once per transition, since a repeated toggle would undo the first.
    if (m_destination == nullptr && m_activateOnFirstStep)
    {
        m_activateOnFirstStep = false;
        if (CComponent* component = m_source->GetComponent())
        {
            component->SetActiveSectionPlane(m_source);
        }
        ToggleSectionCuts();
    }
    const CPlane3d plane(PointAt(t), NormalAt(t));
    SetSectionPlanePlane(plane, m_destination != nullptr ? m_destination : m_source, m_notify);
}

void CSectionTransition::Finish()
{
    UndoRecordingSuspender suspender;
    if (m_destination != nullptr)
    {
        SetSectionPlanePlane(m_endPlane, m_destination, m_notify);
        return;
    }
    // The slide moved the source itself, so its start plane has to be restored or it would stay
    // outside the bounds.
    SetSectionPlanePlane(m_startPlane, m_source, m_notify);
    if (m_source->IsActive())
    {
        m_source->GetComponent()->SetActiveSectionPlane(nullptr);
    }
    ToggleSectionCuts();
}

void BuildSectionTransitions(SectionTransitionList& transitions,
                             std::vector<CSectionPlane*> oldPlanes,
                             std::vector<CSectionPlane*> newPlanes, render::IModelView* view,
                             bool notify)
{
    // Removes the partner it finds, so a plane is paired at most once.
    auto takePartner = [](std::vector<CSectionPlane*>& planes, const CSectionPlane* plane)
    {
        const CEntity* parent = plane != nullptr ? plane->GetParent() : nullptr;
        const auto found =
            std::find_if(planes.begin(), planes.end(),
                         [&](const CSectionPlane* candidate)
                         { return candidate != nullptr && candidate->GetParent() == parent; });
        if (found == planes.end())
        {
            return static_cast<CSectionPlane*>(nullptr);
        }
        CSectionPlane* partner = *found;
        planes.erase(found);
        return partner;
    };
    while (!oldPlanes.empty())
    {
        CSectionPlane* source = oldPlanes.back();
        oldPlanes.pop_back();
        // A plane active in both scenes is its own partner: Create refuses the pair, and since it
        // has left newPlanes it does not slide in below either.
        CSectionPlane* destination = takePartner(newPlanes, source);
        if (auto transition = CSectionTransition::Create(source, destination, view, notify))
        {
            transitions.push_back(std::move(transition));
        }
    }
    while (!newPlanes.empty())
    {
        CSectionPlane* destination = newPlanes.back();
        newPlanes.pop_back();
        // The first loop emptied oldPlanes, so the source is null here and each plane left slides
        // in.
        CSectionPlane* source = takePartner(oldPlanes, destination);
        if (auto transition = CSectionTransition::Create(source, destination, view, notify))
        {
            transitions.push_back(std::move(transition));
        }
    }
}

} // namespace orlend::model
