#pragma once

// A face's outer loop projected into its plane, for point and loop tests in two dimensions.
// The projection drops the coordinate along which the face's normal is largest.

#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CPolygon2d.h"

#include <cstdint>

namespace orlend::model
{

class CFace;
class CLoop;

class CFaceOutline2d
{
public:
    explicit CFaceOutline2d(CFace* face);
    virtual ~CFaceOutline2d() = default;

    CFace* GetFace() const { return m_face; }
    const geometry::CPolygon2d& GetOutline() const { return m_outline; }
    geometry::CPoint2d Project(const geometry::CPoint3d& point) const;
    // 8 for a point outside the outline's box, else the polygon test's code (1 inside, 2 on
    // an edge, 4 on a vertex, 8 outside).
    int32_t ClassifyPoint(const geometry::CPoint3d& point) const;
    // 2 when every vertex of the loop lies inside the outline or on it and at least one
    // strictly inside; 1 when every vertex lies outside; 0 otherwise.
    int32_t ClassifyLoop(const CLoop* loop) const;

private:
    CFace* m_face;
    int32_t m_axis = 2;
    geometry::CPolygon2d m_outline;
};

} // namespace orlend::model
