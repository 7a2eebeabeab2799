#pragma once

// What the shadow renderer needs of a view and its sun: the light direction, the view line
// and projection, and the ground plane that receives shadows.

#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"

namespace orlend::appearance
{
class CShadowInfo;
}

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

struct ViewRecord
{
    const appearance::CShadowInfo* source = nullptr;
    geometry::CUnitVector3d lightDirection{0, 0, 1};
    geometry::CPlane3d plane;
    geometry::CLine3d viewLine{geometry::CPoint3d(0, 0, 0), geometry::CUnitVector3d(0, 0, 1)};
    geometry::CPlane3d groundPlane;
    geometry::CVector3d lightDirectionCopy{0, 0, 1};
    bool perspective = true;
    bool shadowsOnGround = false;
    bool groundPlaneInUse = false;
    bool edgesCastShadows = false;
};

void InitViewRecord(ViewRecord& record);
// Light towards the sun's opposite, shadows on the ground when the settings show them there
// (or when enabled and shown at all), the view's eye line and projection.
void BuildViewRecord(ViewRecord& record, render::IModelView* view,
                     const appearance::CShadowInfo* shadowInfo, bool enable);
// The same light, edges and view, with a ground plane one unit below the lowest of 0, the
// current model's bounds and (unless ignoreEye) the eye, when shadows fall on all faces,
// enable is on and suppress off.
void BuildShadowViewRecord(ViewRecord& record, render::IModelView* view,
                           const appearance::CShadowInfo* shadowInfo, bool enable, bool suppress,
                           bool ignoreEye);
void SetViewRecordLightDirection(ViewRecord& record, const geometry::CVector3d& direction);
// Moves the light direction, the plane and the view line; the ground plane and the direction
// copy stay.
void TransformViewRecord(ViewRecord& record, const geometry::CTransformation& transformation);

} // namespace orlend::model
