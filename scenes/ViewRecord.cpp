/*
 * Fills the records that describe light and view for shadow drawing. Both builders start with
 * FillLightAndView and then set their own shadow flags. A null view, camera or shadow info leaves
 * the matching fields as they were, so a record that is used again needs InitViewRecord first to
 * drop old values. TransformViewRecord carries a filled record into another coordinate frame.
 */
#include "scenes/ViewRecord.h"

#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "model/CTarvioModel.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"

#include <algorithm>

namespace orlend::model
{

namespace
{

// The parts both records take: light, edges and the view.
void FillLightAndView(ViewRecord& record, render::IModelView* view,
                      const appearance::CShadowInfo* shadowInfo)
{
    record.source = shadowInfo;
    if (shadowInfo != nullptr)
    {
        // The stored direction is the way the light travels: a sun direction of (0, 0, 1) gives
        // (0, 0, -1).
        record.lightDirection = -shadowInfo->GetSunDirection();
        record.lightDirectionCopy = geometry::CVector3d(record.lightDirection);
        record.edgesCastShadows = shadowInfo->GetEdgesCastShadows();
    }
    const scenes::CCamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (camera != nullptr)
    {
        record.viewLine = geometry::CLine3d(camera->GetEye(), camera->GetDirection());
        record.perspective = camera->IsPerspective();
    }
}

} // namespace

void InitViewRecord(ViewRecord& record)
{
    record = ViewRecord();
}

void BuildViewRecord(ViewRecord& record, render::IModelView* view,
                     const appearance::CShadowInfo* shadowInfo, bool enable)
{
    FillLightAndView(record, view, shadowInfo);
    if (shadowInfo != nullptr)
    {
        record.shadowsOnGround =
            shadowInfo->GetDisplayOnGroundPlane() || (enable && shadowInfo->GetDisplayShadows());
    }
}

void BuildShadowViewRecord(ViewRecord& record, render::IModelView* view,
                           const appearance::CShadowInfo* shadowInfo, bool enable, bool suppress,
                           bool ignoreEye)
{
    FillLightAndView(record, view, shadowInfo);
    // Assigned on every call, so a reused record cannot keep an old true; groundPlane keeps its
    // former value when this is false.
    record.groundPlaneInUse =
        shadowInfo != nullptr && shadowInfo->GetDisplayOnAllFaces() && enable && !suppress;
    if (!record.groundPlaneInUse)
    {
        return;
    }
    double lowest = 0.0;
    const CTarvioModel* model = GetCurrentModel();
    if (model != nullptr && model->GetRootComponent() != nullptr)
    {
        const geometry::CBoundingBox3d bounds = model->GetRootComponent()->GetBounds();
        if (!bounds.IsEmpty())
        {
            // Starting from 0, the value can only go down: bounds reaching down to -5 give -5,
            // while bounds that start at 3 leave 0.
            lowest = std::min(lowest, bounds.GetMin().z);
        }
    }
    if (!ignoreEye && view != nullptr && view->GetCamera() != nullptr)
    {
        lowest = std::min(lowest, view->GetCamera()->GetEye().z);
    }
    // With lowest at -5 the plane lies at z = -6 and faces up, clear of the geometry that was
    // measured.
    record.groundPlane =
        geometry::CPlane3d(geometry::CPoint3d(0, 0, lowest - 1.0), geometry::CVector3d(0, 0, 1));
}

void SetViewRecordLightDirection(ViewRecord& record, const geometry::CVector3d& direction)
{
    record.lightDirectionCopy = direction;
}

void TransformViewRecord(ViewRecord& record, const geometry::CTransformation& transformation)
{
    record.lightDirection = transformation.TransformUnitVector(record.lightDirection);
    transformation.TransformPlane(record.plane);
    record.viewLine.Transform(transformation);
}

} // namespace orlend::model
