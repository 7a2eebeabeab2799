#pragma once

// Whether the camera may stand inside a sun shadow of the model, so that the depth-pass
// stencil count must first be seeded (z-pass-plus), and the projection that seeds it: it
// looks from the near-plane window back along the light, carrying every point along the
// light onto the near plane. A light nearly parallel to the near plane can be tweaked to keep
// that projection well conditioned.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CVector3d.h"

#include <array>
#include <vector>

namespace orlend::shadows
{

// The view's clip range: positive distances of the near and far planes from the eye, and the
// window on the near plane.
struct ZpassPlusClipRange
{
    double nearDistance = 1.0;
    double farDistance = 100.0;
    double left = -1.0;
    double right = 1.0;
    double bottom = -1.0;
    double top = 1.0;
};

// A matrix as GL loads it: column by column, applied to column vectors.
using GLMatrix = std::array<double, 16>;

GLMatrix IdentityGLMatrix();

// Clips polygons by planes (a, b, c, d); a point is inside where a x + b y + c z + d >= 0.
class ConvexClipper
{
public:
    using Plane = std::array<double, 4>;
    using Point = std::array<double, 4>; // x, y, z and w (w is carried, not used)

    ConvexClipper() = default;
    explicit ConvexClipper(std::vector<Plane> planes) : m_planes(std::move(planes)) {}
    // The six planes of the normalised device cube.
    static ConvexClipper DeviceCube();

    void AddPlane(const Plane& plane) { m_planes.push_back(plane); }
    // Bit i set when the point is outside plane i; values gets every plane's value.
    unsigned GetOutcode(const Point& point, std::vector<double>* values = nullptr) const;
    // The polygon's part inside plane i.
    void ClipToPlane(int plane, const std::vector<Point>& polygon,
                     std::vector<Point>& output) const;
    // 0 nothing inside (nothing appended), 1 all inside (copied), 2 clipped (the part inside
    // appended).
    int Clip(const std::vector<Point>& polygon, std::vector<Point>& output) const;

private:
    double Value(int plane, const Point& point) const;

    std::vector<Plane> m_planes;
};

// The light direction in eye space tweaked away from the near plane: true when |z| was below
// 0.01, which then becomes 0.01 with its sign (+ for 0), renormalised.
bool TweakLightDirection(geometry::CVector3d& direction);

// No shadow of the box can reach the near plane.
bool IsZpassPlusUnneeded(const geometry::CBoundingBox3d& box,
                         const geometry::CTransformation& viewTransform,
                         const ZpassPlusClipRange& clipRange, const geometry::CVector3d& eyeLight);
// The seeding projection for the eye-space light; reaching depth behind the near plane.
GLMatrix ZpassPlusProjection(const geometry::CVector3d& eyeLight,
                             const ZpassPlusClipRange& clipRange, double depth);
// The box's images through the seeding projection and the camera overlap (or the eye is in
// the box).
bool IsCameraInShadow(const geometry::CBoundingBox3d& box,
                      const geometry::CTransformation& viewTransform,
                      const ZpassPlusClipRange& clipRange, const GLMatrix& cameraProjection,
                      const GLMatrix& zpassPlusProjection);

class ZpassPlusSetup
{
public:
    // True when the camera may be inside a shadow; the projection (and a tweaked direction)
    // are then kept here.
    bool Compute(const geometry::CBoundingBox3d& box,
                 const geometry::CTransformation& viewTransform,
                 const ZpassPlusClipRange& clipRange, const GLMatrix& cameraProjection,
                 const geometry::CVector3d& lightDirection, bool tweak);

    const geometry::CVector3d& GetLightDirection() const { return m_lightDirection; }
    bool IsTweaked() const { return m_tweaked; }
    const GLMatrix& GetProjection() const { return m_projection; }

private:
    geometry::CVector3d m_lightDirection{0.0, 0.0, 1.0};
    bool m_tweaked = false;
    GLMatrix m_projection = IdentityGLMatrix();
};

} // namespace orlend::shadows
