// The mappings of a view definition: model points to pixels and depth values and back, pick
// rays, depth conversions, frustum and pick planes.

#include "scenes/CViewDefinition.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orlend::scenes
{

using geometry::CBoundingBox3d;
using geometry::CLine3d;
using geometry::CTransformation;

namespace
{

// Below this the homogeneous w counts as zero: the point lies in the plane of the eye.
constexpr double kZeroW = 1e-10;
// Depth steps of a single-precision depth value spanned by GetDepthResolutionAt.
constexpr uint32_t kDepthSteps = 2047;

} // namespace

// Multiplies the point as a row vector by the combined matrix, divides by w and maps the -1 to 1
// cube to the viewport. When w is about zero the division is skipped and false is returned; screen
// is still written, but from undivided values, so callers must test the result before using it.
bool CViewDefinition::ModelToScreen(const CPoint3d& point, CPoint3d& screen) const
{
    double v[4] = {point.x, point.y, point.z, 1.0};
    GetModelViewProjection().TransformRow(v);
    bool divided = false;
    if (std::fabs(v[3]) > kZeroW)
    {
        v[0] /= v[3];
        v[1] /= v[3];
        v[2] /= v[3];
        divided = true;
    }
    screen.x = m_viewportWidth * (v[0] + 1.0) / 2.0 + m_viewportX;
    // Clip y grows upward and pixel y downward, hence the subtraction from the height. In a
    // viewport 600 high at offset 0, clip y 1 lands on pixel 0 and clip y -1 on pixel 600.
    screen.y = m_viewportHeight - (m_viewportHeight * (v[1] + 1.0) / 2.0 + m_viewportY);
    screen.z = (v[2] + 1.0) / 2.0;
    return divided;
}

// Undoes ModelToScreen step by step: pixels and depth go back to the -1 to 1 cube, then through
// the inverse matrix and the division by w. It returns false either when the matrix cannot be
// inverted, leaving point untouched, or when w is about zero, with point set from undivided
// values.
bool CViewDefinition::ScreenToModel(const CPoint3d& screen, CPoint3d& point) const
{
    const CMatrix4d& combined = GetModelViewProjection();
    // The inverse is kept between calls. The flag is cleared only after a successful inversion, so
    // a singular matrix is tried again on the next call and m_inverse keeps its former value.
    if (m_inverseStale)
    {
        CMatrix4d inverse;
        if (!combined.Invert(inverse))
        {
            return false;
        }
        m_inverse = inverse;
        m_inverseStale = false;
    }
    double v[4] = {2.0 * (screen.x - m_viewportX) / m_viewportWidth - 1.0,
                   2.0 * (m_viewportHeight - screen.y - m_viewportY) / m_viewportHeight - 1.0,
                   2.0 * screen.z - 1.0, 1.0};
    m_inverse.TransformRow(v);
    const bool divided = std::fabs(v[3]) > kZeroW;
    if (divided)
    {
        v[0] /= v[3];
        v[1] /= v[3];
        v[2] /= v[3];
    }
    point.Set(v[0], v[1], v[2]);
    return divided;
}

// Unprojects the pixel at depth 0, which is the near plane. In perspective all rays start at the
// eye and pass through that point; in orthographic views they run parallel to the camera
// direction.
CLine3d CViewDefinition::GetPickRay(int32_t px, int32_t py) const
{
    CPoint3d nearPoint;
    ScreenToModel(CPoint3d(px, py, 0.0), nearPoint);
    const CPoint3d& eye = m_camera.GetEye();
    if (m_camera.IsPerspective())
    {
        const CVector3d toNear = nearPoint - eye;
        // A near point that coincides with the eye gives no direction to normalise, so a fixed z
        // direction stands in.
        if (toNear.LengthSquared() <= std::numeric_limits<double>::min())
        {
            return CLine3d(eye, CUnitVector3d(0.0, 0.0, 1.0));
        }
        return CLine3d(eye, CUnitVector3d(toNear));
    }
    const CUnitVector3d direction = m_camera.GetDirection();
    // Steps back from the near plane by the near distance, so the ray starts in the plane of the
    // eye, as perspective rays do.
    return CLine3d(nearPoint - direction * m_nearDistance, direction);
}

// Intersects the pick ray with the plane through the point that faces the camera. When there is no
// intersection the result is the model origin, not the given point.
CViewDefinition::CPoint3d CViewDefinition::ScreenToPlaneThroughPoint(int32_t px, int32_t py,
                                                                     const CPoint3d& point) const
{
    const CPlane3d plane(point, m_camera.GetDirection());
    CPoint3d hit;
    if (!plane.IntersectLine(GetPickRay(px, py), hit))
    {
        return CPoint3d(0.0, 0.0, 0.0);
    }
    return hit;
}

// Interpolates across the near plane's extents instead of inverting the matrix: x 0 gives the left
// edge, x equal to the viewport width the right, and y 0 the top. It takes doubles so that
// GetPickPlanesAround can pass half pixels.
CViewDefinition::CPoint3d CViewDefinition::ScreenCoordsToNearPlane(double x, double y) const
{
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    GetExtentsAt(m_nearDistance, left, right, bottom, top);
    const double u = left + (right - left) * x / m_viewportWidth;
    const double v = bottom + (top - bottom) * (m_viewportHeight - y) / m_viewportHeight;
    // The back axis points from the scene towards the eye, so subtracting it moves forward to the
    // near plane.
    return m_camera.GetEye() + m_rightAxis * u + m_upAxis * v - m_backAxis * m_nearDistance;
}

CViewDefinition::CPoint3d CViewDefinition::ScreenPointToNearPlane(int32_t px, int32_t py) const
{
    return ScreenCoordsToNearPlane(px, py);
}

// Measures from the screen centre with y upward. At 0.5 model units per pixel, a pixel 10 right of
// and 20 below the centre gives (5, -10, 0).
CViewDefinition::CPoint3d CViewDefinition::ScreenToViewPlane(int32_t px, int32_t py) const
{
    return CPoint3d((px - m_screenCenterX) * m_modelUnitsPerPixel,
                    (m_screenCenterY - py) * m_modelUnitsPerPixel, 0.0);
}

CViewDefinition::CVector3d CViewDefinition::EyeToModelDirection(const CVector3d& v) const
{
    return m_rightAxis * v.x + m_upAxis * v.y + m_backAxis * v.z;
}

// The dot products undo EyeToModelDirection only while the three axes are unit length and mutually
// perpendicular.
CViewDefinition::CVector3d CViewDefinition::ModelToEyeDirection(const CVector3d& v) const
{
    return CVector3d(m_rightAxis.Dot(v), m_upAxis.Dot(v), m_backAxis.Dot(v));
}

// Depth 0 gives the near distance and depth 1 the far distance. In perspective the steps between
// are very uneven: with near 1 and far 100, depth 0.5 is 200 / 101, about 1.98.
double CViewDefinition::DepthToDistance(double depth) const
{
    const double n = m_nearDistance;
    const double f = m_farDistance;
    if (m_camera.IsPerspective())
    {
        return 2.0 * n * f / (f + n - (f - n) * (2.0 * depth - 1.0));
    }
    return n + (f - n) * depth;
}

// The inverse of DepthToDistance. It needs different near and far distances and, in perspective, a
// distance other than zero; distances nearer than the near plane give negative depths.
double CViewDefinition::DistanceToDepth(double distance) const
{
    const double n = m_nearDistance;
    const double f = m_farDistance;
    if (m_camera.IsPerspective())
    {
        return ((f + n - 2.0 * f * n / distance) / (f - n) + 1.0) / 2.0;
    }
    return (distance - n) / (f - n);
}

// Tells how much distance 2047 single-precision depth steps cover at the point, by converting the
// depth to a distance again after stepping it nearer. For a point in front of the near plane the
// result is its distance less the near distance, which is negative.
double CViewDefinition::GetDepthResolutionAt(const CPoint3d& point) const
{
    const float distance = static_cast<float>(m_camera.GetEye().Distance(point));
    const float depth = static_cast<float>(DistanceToDepth(distance));
    // Step 2047 representable floats towards the eye. At or in front of the near plane the
    // depth is 0 or negative: stepping its bit pattern would wrap into NaNs or move away
    // from zero, so the step stops at depth 0.
    float nearer = 0.0f;
    if (depth > 0.0f)
    {
        // Neighbouring positive floats have consecutive bit patterns, so subtracting from the
        // pattern steps through representable depths. A pattern of 2047 or less would pass zero
        // and is clamped to it.
        const uint32_t bits = std::bit_cast<uint32_t>(depth);
        nearer = bits > kDepthSteps ? std::bit_cast<float>(bits - kDepthSteps) : 0.0f;
    }
    return distance - static_cast<float>(DepthToDistance(nearer));
}

// Collects the coefficients that produce clip component i from (x, y, z, 1). They lie four apart
// because points are multiplied as row vectors.
void CViewDefinition::CombinedRow(int i, double row[4]) const
{
    const CMatrix4d& m = GetModelViewProjection();
    for (int j = 0; j < 4; ++j)
    {
        row[j] = m.m[4 * j + i];
    }
}

// Recomputes the cached planes from the current combined matrix, so it has to run again after the
// matrix changes; GetFrustumPlanes only copies what the last run left.
void CViewDefinition::UpdateFrustumPlanes()
{
    double r[4][4];
    for (int i = 0; i < 4; ++i)
    {
        CombinedRow(i, r[i]);
    }
    // Gribb and Hartmann's extraction: each clip-space half-space w +- x >= 0 and so on is
    // a plane in model space; negated so the normals point out of the frustum.
    const auto plane = [&](int axis, double sign)
    {
        return CPlane3d(sign * r[axis][0] - r[3][0], sign * r[axis][1] - r[3][1],
                        sign * r[axis][2] - r[3][2], sign * r[axis][3] - r[3][3]);
    };
    // The left plane is -x - w, which is zero or less where x >= -w, that is on the inner side.
    // The others follow the same pattern, in the order left, right, top, bottom, near, far.
    m_frustumPlanes[0] = plane(0, -1.0);
    m_frustumPlanes[1] = plane(0, 1.0);
    m_frustumPlanes[2] = plane(1, 1.0);
    m_frustumPlanes[3] = plane(1, -1.0);
    m_frustumPlanes[4] = plane(2, -1.0);
    m_frustumPlanes[5] = plane(2, 1.0);
}

void CViewDefinition::GetFrustumPlanes(CPlane3d& left, CPlane3d& right, CPlane3d& top,
                                       CPlane3d& bottom, CPlane3d& nearPlane,
                                       CPlane3d& farPlane) const
{
    left = m_frustumPlanes[0];
    right = m_frustumPlanes[1];
    top = m_frustumPlanes[2];
    bottom = m_frustumPlanes[3];
    nearPlane = m_frustumPlanes[4];
    farPlane = m_frustumPlanes[5];
}

// Builds the planes around a screen rectangle with normals pointing outward. The sides come in the
// order left, right, bottom, top, whereas GetFrustumPlanes has top before bottom. In perspective
// the rectangle needs both width and height, since two corner rays that coincide have no cross
// product to normalise.
void CViewDefinition::GetPickPlanes(double xmin, double xmax, double ymin, double ymax,
                                    CPlane3d planes[6]) const
{
    const CPoint3d& eye = m_camera.GetEye();
    // (xmin, ymax) is the lower left corner on screen, y growing downward.
    const CPoint3d lowerLeft = ScreenCoordsToNearPlane(xmin, ymax);
    const CPoint3d upperRight = ScreenCoordsToNearPlane(xmax, ymin);
    if (m_camera.IsPerspective())
    {
        const CVector3d k1 = lowerLeft - eye;
        const CVector3d k2 = ScreenCoordsToNearPlane(xmax, ymax) - eye;
        const CVector3d k3 = upperRight - eye;
        const CVector3d k4 = ScreenCoordsToNearPlane(xmin, ymin) - eye;
        // Each side plane contains the eye and two neighbouring corner rays. The rays run lower
        // left, lower right, upper right, upper left, and swapping the operands of a product would
        // turn its normal inward.
        planes[0] = CPlane3d(eye, CUnitVector3d(k4.Cross(k1)));
        planes[1] = CPlane3d(eye, CUnitVector3d(k2.Cross(k3)));
        planes[2] = CPlane3d(eye, CUnitVector3d(k1.Cross(k2)));
        planes[3] = CPlane3d(eye, CUnitVector3d(k3.Cross(k4)));
    }
    else
    {
        // Parallel rays need only one corner for each pair of sides: the lower left fixes left and
        // bottom, the upper right fixes right and top.
        planes[0] = CPlane3d(lowerLeft, -m_rightAxis);
        planes[1] = CPlane3d(upperRight, m_rightAxis);
        planes[2] = CPlane3d(lowerLeft, -m_upAxis);
        planes[3] = CPlane3d(upperRight, m_upAxis);
    }
    // The near limit is the plane of the eye, not the near plane, so points between the two are
    // still inside.
    planes[4] = CPlane3d(eye, m_backAxis);
    // No far limit: a plane that every point lies behind.
    planes[5].SetCoefficients(0.0, 0.0, 0.0, std::numeric_limits<double>::infinity());
}

void CViewDefinition::GetPickPlanesAround(int32_t px, int32_t py, int32_t size,
                                          CPlane3d planes[6]) const
{
    // Dividing by 2.0 keeps the half pixel of odd sizes: size 5 around 100 spans 97.5 to 102.5.
    const double half = size / 2.0;
    GetPickPlanes(px - half, px + half, py - half, py + half, planes);
}

void CViewDefinition::GetPickPlanesForCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                              CPlane3d planes[6]) const
{
    // The corners may come from a drag in any direction. Unsorted values would swap the sides and
    // turn their normals inward.
    GetPickPlanes(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2), planes);
}

// Lists the faces as minimum and maximum for x, y and z in turn, normals outward, and then moves
// each plane by the transformation. With a minimum x of 2 the first plane is -x + 2, negative for
// points inside.
void GetTransformedBoxPlanes(const CBoundingBox3d& box, const CTransformation& transformation,
                             geometry::CPlane3d planes[6])
{
    const geometry::CPoint3d lo = box.GetMin();
    const geometry::CPoint3d hi = box.GetMax();
    planes[0] = geometry::CPlane3d(-1.0, 0.0, 0.0, lo.x);
    planes[1] = geometry::CPlane3d(1.0, 0.0, 0.0, -hi.x);
    planes[2] = geometry::CPlane3d(0.0, -1.0, 0.0, lo.y);
    planes[3] = geometry::CPlane3d(0.0, 1.0, 0.0, -hi.y);
    planes[4] = geometry::CPlane3d(0.0, 0.0, -1.0, lo.z);
    planes[5] = geometry::CPlane3d(0.0, 0.0, 1.0, -hi.z);
    for (int i = 0; i < 6; ++i)
    {
        transformation.TransformPlane(planes[i]);
    }
}

} // namespace orlend::scenes
