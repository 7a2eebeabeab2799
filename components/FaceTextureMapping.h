#pragma once

// Whether two faces carry the same texture mapping, as the coplanar-edge cleanup asks. It
// rests on two queries: whether a face has a texture-coordinate attribute, and the texture
// coordinates a side's projection gives a point. They read the faces' own texture
// coordinates; a test may install others (a null query restores the face's own).

#include "geometry/CPoint3d.h"

#include <vector>

namespace orlend::model
{

class CFace;

// Texture sides: 1 front, 0 back.
struct FaceTextureQueries
{
    bool (*hasTextureCoords)(const CFace* face) = nullptr;
    // The homogeneous (x, y, z) of the point under the side's texture projection.
    geometry::CPoint3d (*project)(const CFace* face, int side,
                                  const geometry::CPoint3d& point) = nullptr;
};
void SetFaceTextureQueries(const FaceTextureQueries& queries);

// Neither face has texture coordinates: true; only one has: false; else the mappings match
// at the vertices of the first face's outer loop on the front and then the back side.
bool FacesShareTextureMapping(const CFace* face, const CFace* other);
// u = x / z and v = y / z under both faces' projections of the side differ by less than
// 0.01 at every point (true without points).
bool TextureMappingsMatchAt(const std::vector<geometry::CPoint3d>& points, const CFace* face,
                            int side, const CFace* other);

} // namespace orlend::model
