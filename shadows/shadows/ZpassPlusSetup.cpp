/*
 * Decides whether the box's shadow may cover the camera, and builds the matrix that slides points
 * along the light onto the near plane. ZpassPlusSetup::Compute runs the steps in a fixed order:
 * light into eye space, cheap rejection, optional tweak, projection, and last the overlap test,
 * which needs that projection. The test sends the box's corners through the light's and the
 * camera's projection, clips the faces to the device cube and compares their 2D bounds.
 */
#include "shadows/shadows/ZpassPlusSetup.h"

#include "geometry/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace orlend::shadows
{

namespace
{

using Matrix = std::array<std::array<double, 4>, 4>; // [row][column]

Matrix Identity()
{
    Matrix m{};
    for (int i = 0; i < 4; ++i)
    {
        m[i][i] = 1.0;
    }
    return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            for (int k = 0; k < 4; ++k)
            {
                product[row][column] += a[row][k] * b[k][column];
            }
        }
    }
    return product;
}

GLMatrix ToGL(const Matrix& m)
{
    GLMatrix gl{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            gl[static_cast<std::size_t>(column * 4 + row)] = m[row][column];
        }
    }
    return gl;
}

// The column vector (x, y, z, 1) through a GL matrix.
ConvexClipper::Point Apply(const GLMatrix& gl, const geometry::CPoint3d& p)
{
    ConvexClipper::Point out{};
    const double v[4] = {p.x, p.y, p.z, 1.0};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out[static_cast<std::size_t>(row)] +=
                gl[static_cast<std::size_t>(column * 4 + row)] * v[column];
        }
    }
    return out;
}

// Each face lists its corners around the edge, so neighbours differ in one bit of the index; the
// order 0, 1, 2, 3 would give a crossed polygon. This relies on corner numbers in which each bit
// picks a side along one axis.
constexpr int kBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};

// Starts inverted, so it reads as empty until the first Add, and an empty box overlaps nothing.
// Boxes that only touch count as overlapping.
struct Bounds2d
{
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    void Add(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    bool Overlaps(const Bounds2d& other) const
    {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
};

// The device-cube clipped images of the box's six faces, as one 2D bounding box.
Bounds2d ClippedImage(const ConvexClipper::Point (&corners)[8])
{
    const ConvexClipper clipper = ConvexClipper::DeviceCube();
    Bounds2d bounds;
    std::vector<ConvexClipper::Point> face(4);
    std::vector<ConvexClipper::Point> kept;
    for (const auto& indices : kBoxFaces)
    {
        for (int k = 0; k < 4; ++k)
        {
            face[static_cast<std::size_t>(k)] = corners[indices[k]];
        }
        // Clip appends to its output, so the previous face's points must go first.
        kept.clear();
        clipper.Clip(face, kept);
        for (const ConvexClipper::Point& point : kept)
        {
            bounds.Add(point[0], point[1]);
        }
    }
    return bounds;
}

} // namespace

GLMatrix IdentityGLMatrix()
{
    return ToGL(Identity());
}

ConvexClipper ConvexClipper::DeviceCube()
{
    return ConvexClipper(
        {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}});
}

// Takes w as 1, so a point from a perspective projection has to be divided by its w before it
// comes here.
double ConvexClipper::Value(int plane, const Point& point) const
{
    const Plane& p = m_planes[static_cast<std::size_t>(plane)];
    return p[0] * point[0] + p[1] * point[1] + p[2] * point[2] + p[3];
}

unsigned ConvexClipper::GetOutcode(const Point& point, std::vector<double>* values) const
{
    unsigned code = 0;
    if (values != nullptr)
    {
        values->clear();
    }
    for (int i = 0; i < static_cast<int>(m_planes.size()); ++i)
    {
        const double value = Value(i, point);
        if (values != nullptr)
        {
            values->push_back(value);
        }
        // A point exactly on the plane has value 0 and counts as inside. The bits of an unsigned
        // limit how many planes can be told apart.
        if (value < 0.0)
        {
            code |= 1U << i;
        }
    }
    return code;
}

void ConvexClipper::ClipToPlane(int plane, const std::vector<Point>& polygon,
                                std::vector<Point>& output) const
{
    output.clear();
    if (polygon.empty())
    {
        return;
    }
    Point previous = polygon.back();
    double previousValue = Value(plane, previous);
    for (const Point& current : polygon)
    {
        const double value = Value(plane, current);
        if ((previousValue < 0.0) != (value < 0.0))
        {
            // The signs differ, so the divisor cannot be 0. With values 1 and -3, t is 1 / 4 and
            // the crossing lies a quarter of the way along the edge. It goes out before the
            // current point to keep the polygon's order; an end lying exactly on the plane can
            // appear twice.
            const double t = previousValue / (previousValue - value);
            Point crossing{};
            for (std::size_t k = 0; k < 4; ++k)
            {
                crossing[k] = previous[k] + t * (current[k] - previous[k]);
            }
            output.push_back(crossing);
        }
        if (value >= 0.0)
        {
            output.push_back(current);
        }
        previous = current;
        previousValue = value;
    }
}

int ConvexClipper::Clip(const std::vector<Point>& polygon, std::vector<Point>& output) const
{
    if (polygon.empty())
    {
        return 0;
    }
    unsigned all = ~0U;
    unsigned any = 0;
    for (const Point& point : polygon)
    {
        const unsigned code = GetOutcode(point);
        all &= code;
        any |= code;
    }
    // A bit left in all means that one plane has every point outside. Points outside different
    // planes prove nothing yet and go on to the clipping.
    if (all != 0)
    {
        return 0;
    }
    if (any == 0)
    {
        output.insert(output.end(), polygon.begin(), polygon.end());
        return 1;
    }
    std::vector<Point> current = polygon;
    std::vector<Point> next;
    for (int i = 0; i < static_cast<int>(m_planes.size()); ++i)
    {
        if ((any & (1U << i)) == 0)
        {
            continue;
        }
        ClipToPlane(i, current, next);
        if (next.empty())
        {
            return 0;
        }
        current.swap(next);
    }
    output.insert(output.end(), current.begin(), current.end());
    return 2;
}

bool TweakLightDirection(geometry::CVector3d& direction)
{
    // With a limit of 0.01, (1, 0, 0) becomes (1, 0, 0.01) and, once normalised, about (0.99995,
    // 0, 0.0099995), so the final z lies slightly under the limit.
    const double limit = 10.0 * geometry::kLengthTolerance;
    if (std::fabs(direction.z) >= limit)
    {
        return false;
    }
    direction.z = direction.z < 0.0 ? -limit : limit;
    direction.Normalize();
    return true;
}

bool IsZpassPlusUnneeded(const geometry::CBoundingBox3d& box,
                         const geometry::CTransformation& viewTransform,
                         const ZpassPlusClipRange& clipRange, const geometry::CVector3d& eyeLight)
{
    const double n = clipRange.nearDistance;
    bool allBeyond = true;
    bool someAbove = false;
    for (int i = 0; i < 8; ++i)
    {
        const double z = viewTransform.TransformPoint(box.GetCorner(i)).z;
        allBeyond = allBeyond && z >= n;
        someAbove = someAbove || z > n;
    }
    if (allBeyond)
    {
        return true;
    }
    if (someAbove)
    {
        return false;
    }
    if (eyeLight.z < 0.0)
    {
        return true;
    }
    // An upper bound on the distance from the eye to the window's corners: n = 1 with a window
    // from -1 to 1 both ways gives 3, against a true distance of sqrt(3).
    const double reach = n + std::max(std::fabs(clipRange.left), std::fabs(clipRange.right)) +
                         std::max(std::fabs(clipRange.bottom), std::fabs(clipRange.top));
    const geometry::CPoint3d centre = viewTransform.TransformPoint(box.GetCenter());
    // The point of the line through the centre along the light nearest to the eye.
    const geometry::CVector3d toCentre(centre.x, centre.y, centre.z);
    // Dividing by the squared length makes the light's length irrelevant; a zero light leaves the
    // centre itself. For centre (4, 0, 4) and light (0, 0, 1), t is -4 and nearest is (4, 0, 0),
    // squared distance 16. With reach 3 and a squared diagonal of 4 the bound is 2 + 9 = 11, so
    // this box is ruled out.
    const double lengthSquared = eyeLight.Dot(eyeLight);
    const double t = lengthSquared > 0.0 ? -toCentre.Dot(eyeLight) / lengthSquared : 0.0;
    const geometry::CVector3d nearest = toCentre + eyeLight * t;
    return box.DiagonalSquared() / 2.0 + reach * reach < nearest.Dot(nearest);
}

GLMatrix ZpassPlusProjection(const geometry::CVector3d& e, const ZpassPlusClipRange& clipRange,
                             double depth)
{
    Matrix translate = Identity();
    // Moves the near plane from z = -nearDistance to z = 0, where the shear leaves points in
    // place.
    translate[2][3] = clipRange.nearDistance;

    // The shear cancels movement along e, so all points of one light ray get the same x and y. For
    // e = (0.6, 0, -0.8) the x factor is 0.75: the point (0, 0, 4) goes to x = 3, just where the
    // ray meets z = 0. The z row makes points that reach the plane by moving along e negative, for
    // either sign of e.z, which must not be 0.
    const double k = std::fabs(e.z);
    Matrix shear = Identity();
    const bool towardsEye = e.z < 0.0;
    shear[0][2] = towardsEye ? e.x / k : -e.x / k;
    shear[1][2] = towardsEye ? e.y / k : -e.y / k;
    shear[2][2] = towardsEye ? -1.0 : 1.0;

    // The depth range that fills the cube: after the shear, z = 0 maps to -1 and z = -far to 1.
    // With e.z negative it reaches back past the eye to depth, otherwise out to the far plane.
    const double far = towardsEye ? clipRange.nearDistance + depth
                                  : clipRange.farDistance - clipRange.nearDistance;
    const double width = clipRange.right - clipRange.left;
    const double height = clipRange.top - clipRange.bottom;
    Matrix ortho = Identity();
    ortho[0][0] = 2.0 / width;
    ortho[0][3] = -(clipRange.right + clipRange.left) / width;
    ortho[1][1] = 2.0 / height;
    ortho[1][3] = -(clipRange.top + clipRange.bottom) / height;
    ortho[2][2] = -2.0 / far;
    ortho[2][3] = -1.0;
    return ToGL(Multiply(ortho, Multiply(shear, translate)));
}

bool IsCameraInShadow(const geometry::CBoundingBox3d& box,
                      const geometry::CTransformation& viewTransform,
                      const ZpassPlusClipRange& /*clipRange*/, const GLMatrix& cameraProjection,
                      const GLMatrix& zpassPlusProjection)
{
    const geometry::CPoint3d eye = viewTransform.Inverse().TransformPoint(geometry::CPoint3d());
    if (box.Contains(eye))
    {
        return true;
    }
    geometry::CPoint3d eyeCorners[8];
    for (int i = 0; i < 8; ++i)
    {
        eyeCorners[i] = viewTransform.TransformPoint(box.GetCorner(i));
    }
    ConvexClipper::Point light[8];
    for (int i = 0; i < 8; ++i)
    {
        // The matrix built by ZpassPlusProjection has (0, 0, 0, 1) as its last row, so w stays 1
        // and no division is needed, unlike for the camera.
        light[i] = Apply(zpassPlusProjection, eyeCorners[i]);
    }
    const Bounds2d lightImage = ClippedImage(light);
    if (lightImage.IsEmpty())
    {
        return false;
    }
    ConvexClipper::Point camera[8];
    for (int i = 0; i < 8; ++i)
    {
        ConvexClipper::Point p = Apply(cameraProjection, eyeCorners[i]);
        if (p[3] != 0.0)
        {
            for (std::size_t k = 0; k < 3; ++k)
            {
                p[k] /= p[3];
            }
            p[3] = 1.0;
        }
        camera[i] = p;
    }
    const Bounds2d cameraImage = ClippedImage(camera);
    return !cameraImage.IsEmpty() && lightImage.Overlaps(cameraImage);
}

bool ZpassPlusSetup::Compute(const geometry::CBoundingBox3d& box,
                             const geometry::CTransformation& viewTransform,
                             const ZpassPlusClipRange& clipRange, const GLMatrix& cameraProjection,
                             const geometry::CVector3d& lightDirection, bool tweak)
{
    m_lightDirection = lightDirection;
    geometry::CVector3d e = viewTransform.TransformVector(lightDirection);
    e.Normalize();
    if (IsZpassPlusUnneeded(box, viewTransform, clipRange, e))
    {
        return false;
    }
    // Starting from 0 gives depth 0 for a box with no corner at positive z. The extra hundredth
    // keeps the farthest corner off the end of the cube: 50 becomes 50.5.
    double depth = 0.0;
    for (int i = 0; i < 8; ++i)
    {
        depth = std::max(depth, viewTransform.TransformPoint(box.GetCorner(i)).z);
    }
    depth *= 1.01;
    // The tweak comes before the check for a flat light, so a z of 0 is lifted past it instead of
    // being rejected. The changed direction goes back through the inverse so that m_lightDirection
    // agrees with the projection built from e.
    if (tweak && TweakLightDirection(e))
    {
        m_lightDirection = viewTransform.Inverse().TransformVector(e);
        m_tweaked = true;
    }
    // A light along the near plane cannot be projected onto it (the shear divides by |e.z|).
    if (std::fabs(e.z) < 1e-9)
    {
        return false;
    }
    m_projection = ZpassPlusProjection(e, clipRange, depth);
    return IsCameraInShadow(box, viewTransform, clipRange, cameraProjection, m_projection);
}

} // namespace orlend::shadows
