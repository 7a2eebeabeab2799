#pragma once

// The per-frame record the view hands to every shadow update and draw is the sun and view
// record of the camera code: the light direction (sunlight's travel), the ground plane and
// the view line (moved into an instance's coordinates when a builder descends into it), the
// extrusion plane and the effective light direction (kept in world coordinates), the
// projection kind and the ground, face and edge shadow switches. Field by field:
//   lightDirection      the direction sunlight travels, transformed on descent
//   plane               the ground plane z = 0, transformed on descent
//   viewLine            the camera eye and view direction, transformed on descent
//   groundPlane         the extrusion plane (0, 0, 1, -z), never transformed
//   lightDirectionCopy  the effective light direction the volumes use, never transformed
//   shadowsOnGround, groundPlaneInUse (face shadows on), edgesCastShadows

#include "scenes/ViewRecord.h"

namespace orlend::shadows
{

using ShadowDrawContext = model::ViewRecord;

} // namespace orlend::shadows
