#pragma once

// A face's loops as flat polygon records (positions with the face's normal), and their
// clipping by a plane, for the shadow and section code.
//
// This form records the face's own loops; the loops of openings cut by glued instances are
// not added.

#include "geometry/CPlane3d.h"
#include "geometry/CPolygonLoops3d.h"

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CFace;

// Fills the records with the face's loops in loop order (the outer loop first); false for a
// face without loops. withoutOpenings leaves the openings out.
bool BuildFaceLoopRecords(const CFace* face, render::IModelView* view, bool withoutOpenings,
                          geometry::CPolygonLoops3d& loops);

// Replaces each loop by its part on the plane's positive side (vertices within
// kLengthTolerance of the plane count as on it) and sets clipped when something was cut
// away; false when nothing is left.
bool ClipLoopsByPlane(geometry::CPolygonLoops3d& loops, const geometry::CPlane3d& plane,
                      bool& clipped);

} // namespace orlend::model
