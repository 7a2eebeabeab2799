#pragma once

// The drawing pieces that dimensions and leader text share: plain segments and arrowheads.
// Arrowheads are built in a frame at the tip whose x axis points back along the line and
// whose z axis is the normal of the plane they lie in.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
class ITextDrawingHelper;
} // namespace orlend::render

namespace orlend::annotations
{

class CTvFont;
class IGLTextCache;

void DrawSegment(render::IDrawingHelper* helper, const geometry::CPoint3d& from,
                 const geometry::CPoint3d& to);

// One arrowhead of the type (DimensionArrowType) and size in the current frame, tip at the
// origin; the slash leans the other way when mirrored.
void DrawArrowHead(render::IDrawingHelper* helper, render::IModelView* view, double lineWidth,
                   double size, bool filled, int32_t type, bool mirrored);

// One arrowhead at the tip pointing back along the direction, lying in the plane; nothing
// for type 0, unknown types or a zero direction. The slash keeps its slant on screen.
void DrawArrow(render::IDrawingHelper* helper, render::IModelView* view,
               const geometry::CPlane3d& plane, const geometry::CPoint3d& tip,
               const geometry::CVector3d& direction, int32_t type, double size, int32_t lineWidth);

// The segment with the part inside the text's box (grown by 3 pixels) left out: nothing
// when an end lies in the box, the whole segment when it passes beside it. The points are in
// model units when the text lies in the dimension's plane, else they are worked on screen.
void DrawLineAroundText(render::IDrawingHelper* helper, render::IModelView* view,
                        const geometry::CPoint3d& from, const geometry::CPoint3d& to,
                        const geometry::CPoint3d& anchor, const CTvFont* font,
                        const utils::orlend_ustring& text, int32_t code, bool modelUnits);

// One text height in model units along the camera's right axis at the point: along it for
// anchor codes 3 and 9, against it for 5 and 10, zero for other codes or without a font.
geometry::CVector3d GetTextHeightOffset(render::IModelView* view, const CTvFont* font,
                                        const geometry::CPoint3d& point, int32_t code);

// A dimension's or a leader text's block through the text drawer: dimmed draws its outline,
// not dimmed its text; screen-facing text is pulled in front of the plane.
void DrawDimensionText(render::ITextDrawingHelper* drawer, const CTvFont* font,
                       const geometry::CPoint3d& anchor, const utils::orlend_ustring& text,
                       int32_t code, int32_t justification, const utils::CColor* color, bool dimmed,
                       bool notDimmed, bool screenFacing, const geometry::CPlane3d& plane,
                       bool upright, IGLTextCache* cache);

// Whether the plane, at the point projected onto it, is seen edge-on from the eye: the
// normal within the tolerance of perpendicular to the line of sight.
bool IsSeenEdgeOn(const geometry::CPlane3d& plane, const geometry::CPoint3d& point,
                  render::IModelView* view, double tolerance);

} // namespace orlend::annotations
