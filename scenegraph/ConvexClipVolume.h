#pragma once

// ConvexClipVolume: the intersection of half-spaces that the section cut clips model faces
// against, in single precision. A point is inside a plane (a, b, c, d) when a x + b y + c z + d
// is not negative. Each plane owns one bit of a 32-bit outcode, so a volume holds at most 32
// planes; a further plane is refused.
//
// Polygons are clipped one plane after another (Sutherland-Hodgman); a new vertex blends the
// positions and normals of the two vertices it lies between, the normal left as blended (not
// of unit length in general). A volume lives on its user's stack for one component and holds
// no model objects.

#include "scenegraph/Tesselator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CPlane3d;
} // namespace orlend::geometry

namespace orlend::model
{
class CFace;
} // namespace orlend::model

namespace tarvio::graphics
{

class ConvexClipVolume
{
public:
    // Results of ClipPolygon.
    static constexpr int32_t kOutside = 0;
    static constexpr int32_t kInside = 1;
    static constexpr int32_t kClipped = 2;
    // One outcode bit per plane.
    static constexpr int32_t kMaxPlanes = 32;
    // The distance within which a point counts as lying on a plane.
    static constexpr float kLengthTolerance = 0.001f;

    ConvexClipVolume();
    ~ConvexClipVolume();
    ConvexClipVolume(const ConvexClipVolume&) = delete;
    ConvexClipVolume& operator=(const ConvexClipVolume&) = delete;

    // Appends the plane narrowed to floats and answers its index; -1 (nothing appended) once
    // the volume holds kMaxPlanes planes.
    int32_t AddPlane(const orlend::geometry::CPlane3d& plane);
    int32_t AddPlane(float a, float b, float c, float d);
    int32_t GetPlaneCount() const { return static_cast<int32_t>(m_planes.size()); }
    // The signed distance of the point from the plane, in single precision.
    float Distance(int32_t plane, const float point[3]) const;

    // Clips the polygon [first, last) in loop order and appends what is inside to out:
    // kOutside (nothing appended) when nothing is inside, kInside when the polygon is wholly
    // inside (appended unchanged), kClipped otherwise.
    int32_t ClipPolygon(const TesselatedVertex* first, const TesselatedVertex* last,
                        std::vector<TesselatedVertex>& out);
    // Tessellates the face and clips it into out (emptied first): a triangle list stays a
    // triangle list (each clipped triangle fanned from its first vertex), a convex polygon
    // stays one polygon. A face that gives nothing, or lies wholly outside, leaves out empty.
    void ClipFace(const orlend::model::CFace* face, TesselatedFace* out);
    // Both points lie closer than kLengthTolerance to the plane; false for an index outside
    // the volume.
    bool IsSegmentOnPlane(const float p[3], const float q[3], int32_t plane) const;

private:
    // Bit i set when the point is outside plane i.
    uint32_t Outcode(const float point[3]) const;
    // One Sutherland-Hodgman pass of the polygon against one plane into target (emptied).
    void ClipByPlane(int32_t plane, const TesselatedVertex* first, const TesselatedVertex* last,
                     std::vector<TesselatedVertex>& target) const;

    std::vector<std::array<float, 4>> m_planes;
    // Scratch arrays kept between polygons so that a face allocates once.
    std::vector<TesselatedVertex> m_scratch[2];
    std::vector<TesselatedVertex> m_triangle;
    TesselatedFace m_tessellated;
    Tesselator m_tesselator;
};

} // namespace tarvio::graphics
