/*
 * Derives the eye and planes for a depth sort from a view's camera, and supplies the distance key
 * and the drawing loop that sort strategies share. Drawing simply follows the order GetEntities
 * returns.
 */
#include "operations/CTransSortImpl.h"

#include "components/CDrawingElement.h"
#include "geometry/CTransformation.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

namespace orlend::model
{

bool GetSortViewFrame(render::IModelView* view, SortViewFrame& frame)
{
    const scenes::CViewDefinition* definition =
        view != nullptr ? view->GetViewDefinition() : nullptr;
    if (definition == nullptr)
    {
        return false;
    }
    const scenes::CCamera& camera = definition->GetCamera();
    const geometry::CUnitVector3d unit = camera.GetDirection();
    const geometry::CVector3d direction(unit.x, unit.y, unit.z);
    frame.eye = camera.GetEye();
    frame.viewPlane = geometry::CPlane3d(frame.eye, direction);
    frame.nearPlane =
        geometry::CPlane3d(frame.eye + direction * definition->GetNearDistance(), direction);
    frame.perspective = camera.IsPerspective();
    // The camera values are moved into the component's coordinates once, so that points can be
    // measured later without transforming each of them.
    if (view->HasTransform())
    {
        const geometry::CTransformation& inverse = view->GetInverseTransform();
        frame.eye = inverse.TransformPoint(frame.eye);
        inverse.TransformPlane(frame.viewPlane);
        inverse.TransformPlane(frame.nearPlane);
    }
    return true;
}

void CTransSortImpl::Draw(render::IModelView* view)
{
    for (CDrawingElement* entity : GetEntities())
    {
        entity->Draw(view);
    }
}

double CTransSortImpl::DistanceKey(const geometry::CPoint3d& point) const
{
    // With the eye at the origin looking along z, the point (3, 0, 4) has key 5 in perspective and
    // 4 in a parallel view.
    return m_frame.perspective ? m_frame.eye.Distance(point) : m_frame.viewPlane.DistanceTo(point);
}

} // namespace orlend::model
