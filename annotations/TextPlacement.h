#pragma once

// Laying out screen-sized text blocks at a model point: the block's lines, keeping a block
// that lies in a plane readable, and pulling a block in front of the plane it is attached to.

#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CPlane3d;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::annotations
{

// Where the anchor point lies on a text block (x to the right, y up, origin bottom left).
enum TextAnchorCode : int32_t
{
    kAnchorBottomLeft = 0,
    kAnchorBottomCentre = 1,
    kAnchorBottomRight = 2,
    kAnchorMiddleLeft = 3,
    kAnchorCentre = 4,
    kAnchorMiddleRight = 5,
    kAnchorTopLeft = 6,
    kAnchorTopCentre = 7,
    kAnchorTopRight = 8,
    kAnchorFirstLineLeft = 9,
    kAnchorFirstLineRight = 10,
};

// Appends the lines of the text, cut at newlines and at the two characters backslash and n;
// a trailing newline gives a final empty line and an empty text one empty line. Answers the
// number of lines appended.
int32_t SplitTextLines(const utils::orlend_ustring& text,
                       std::vector<utils::orlend_ustring>& lines);

// Negates the scales so that a block drawn in the current frame at the anchor reads neither
// mirrored (y scale) nor upside down (both).
void OrientTextScales(render::IModelView* view, const geometry::CPoint3d& anchor, double& xScale,
                      double& yScale);

// Moves the block's origin towards the eye (or along the block's normal in a parallel
// view) until its deepest corner lies on the plane, no nearer the eye than a hundredth of
// the clip range past the near distance. False when the corner's line misses the plane.
bool FitTextToPlane(render::IModelView* view, const geometry::CPlane3d& plane,
                    const geometry::CVector3d& width, const geometry::CVector3d& height,
                    geometry::CPoint3d& origin);

} // namespace orlend::annotations
