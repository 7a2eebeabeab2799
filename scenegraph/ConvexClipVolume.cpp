/*
 * Clips polygons and tessellated faces against a set of half-spaces, each kept as four floats.
 * ClipFace tessellates into a member buffer and passes the triangles or the single polygon to
 * ClipPolygon, which settles the wholly outside and wholly inside cases from vertex outcodes and
 * runs ClipByPlane only for planes that some vertex is outside of. The passes alternate between
 * two scratch arrays owned by the volume, so one volume cannot serve two clips at the same time.
 */
#include "scenegraph/ConvexClipVolume.h"

#include "geometry/CPlane3d.h"
#include "kernel/CFace.h"

#include <cmath>

namespace tarvio::graphics
{

namespace
{

// a + t (b - a) over the six floats of the vertices.
TesselatedVertex Blend(const TesselatedVertex& a, const TesselatedVertex& b, float t)
{
    TesselatedVertex out;
    for (int i = 0; i < 3; ++i)
    {
        out.position[i] = a.position[i] + t * (b.position[i] - a.position[i]);
        out.normal[i] = a.normal[i] + t * (b.normal[i] - a.normal[i]);
    }
    return out;
}

} // namespace

ConvexClipVolume::ConvexClipVolume() = default;
ConvexClipVolume::~ConvexClipVolume() = default;

int32_t ConvexClipVolume::AddPlane(const orlend::geometry::CPlane3d& plane)
{
    return AddPlane(static_cast<float>(plane.a()), static_cast<float>(plane.b()),
                    static_cast<float>(plane.c()), static_cast<float>(plane.d()));
}

int32_t ConvexClipVolume::AddPlane(float a, float b, float c, float d)
{
    // A 33rd plane would have no outcode bit: it is refused rather than silently ignored.
    if (GetPlaneCount() >= kMaxPlanes)
    {
        return -1;
    }
    m_planes.push_back({a, b, c, d});
    return GetPlaneCount() - 1;
}

float ConvexClipVolume::Distance(int32_t plane, const float point[3]) const
{
    const std::array<float, 4>& p = m_planes[static_cast<size_t>(plane)];
    // The coefficients are used as stored, without normalising, so the result is a length only
    // when (a, b, c) has unit length; the sign holds either way.
    return p[0] * point[0] + p[1] * point[1] + p[2] * point[2] + p[3];
}

uint32_t ConvexClipVolume::Outcode(const float point[3]) const
{
    uint32_t code = 0;
    for (int32_t i = 0; i < GetPlaneCount(); ++i)
    {
        // The strict test counts a point exactly on the plane as inside. ClipByPlane tests the
        // same way, so a plane whose bit is clear for all vertices would cut nothing.
        if (Distance(i, point) < 0.0f)
        {
            code |= 1u << static_cast<uint32_t>(i);
        }
    }
    return code;
}

void ConvexClipVolume::ClipByPlane(int32_t plane, const TesselatedVertex* first,
                                   const TesselatedVertex* last,
                                   std::vector<TesselatedVertex>& target) const
{
    target.clear();
    if (first == last)
    {
        return;
    }
    // Starting from the last vertex makes the closing edge, last to first, the first one examined.
    const TesselatedVertex* previous = last - 1;
    float dp = Distance(plane, previous->position);
    for (const TesselatedVertex* current = first; current != last; ++current)
    {
        const float dc = Distance(plane, current->position);
        if ((dp < 0.0f) != (dc < 0.0f))
        {
            // One distance is negative and the other is not, so the divisor cannot be zero. With
            // dp = -1 and dc = 3, t is -1 / -4 = 0.25, a quarter of the way from previous to
            // current.
            target.push_back(Blend(*previous, *current, dp / (dp - dc)));
        }
        if (!(dc < 0.0f))
        {
            target.push_back(*current);
        }
        previous = current;
        dp = dc;
    }
}

int32_t ConvexClipVolume::ClipPolygon(const TesselatedVertex* first, const TesselatedVertex* last,
                                      std::vector<TesselatedVertex>& out)
{
    if (first == nullptr || first == last)
    {
        return kOutside;
    }
    uint32_t all = ~0u;
    uint32_t any = 0;
    for (const TesselatedVertex* vertex = first; vertex != last; ++vertex)
    {
        const uint32_t code = Outcode(vertex->position);
        all &= code;
        any |= code;
    }
    // A bit left in all means that every vertex is outside that one plane. Vertices outside
    // different planes, say codes 1 and 2, give all = 0 and need the real clip.
    if (all != 0)
    {
        return kOutside;
    }
    if (any == 0)
    {
        out.insert(out.end(), first, last);
        return kInside;
    }
    const std::vector<TesselatedVertex>* source = nullptr;
    int target = 0;
    for (int32_t i = 0; i < GetPlaneCount(); ++i)
    {
        if ((any & (1u << static_cast<uint32_t>(i))) == 0)
        {
            continue;
        }
        // A pass reads what the pass before wrote and fills the other array; ClipByPlane empties
        // its target first, so the two must differ.
        std::vector<TesselatedVertex>& result = m_scratch[target];
        if (source == nullptr)
        {
            ClipByPlane(i, first, last, result);
        }
        else
        {
            ClipByPlane(i, source->data(), source->data() + source->size(), result);
        }
        if (result.empty())
        {
            return kOutside;
        }
        source = &result;
        target = 1 - target;
    }
    // Since any is not zero here, at least one pass has run and source is set.
    out.insert(out.end(), source->begin(), source->end());
    return kClipped;
}

void ConvexClipVolume::ClipFace(const orlend::model::CFace* face, TesselatedFace* out)
{
    if (out == nullptr)
    {
        return;
    }
    out->vertices.clear();
    m_tessellated.vertices.clear();
    m_tessellated.primitive = 0;
    m_tesselator.TesselateFace(face, &m_tessellated);
    const std::vector<TesselatedVertex>& vertices = m_tessellated.vertices;
    if (m_tessellated.primitive == TesselatedFace::kTriangles)
    {
        out->primitive = TesselatedFace::kTriangles;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        {
            m_triangle.clear();
            ClipPolygon(&vertices[i], &vertices[i] + 3, m_triangle);
            // A triangle cut to four vertices 0 1 2 3 gives the triangles 0 1 2 and 0 2 3; fewer
            // than three vertices give none.
            for (size_t k = 2; k < m_triangle.size(); ++k)
            {
                out->vertices.push_back(m_triangle[0]);
                out->vertices.push_back(m_triangle[k - 1]);
                out->vertices.push_back(m_triangle[k]);
            }
        }
        return;
    }
    out->primitive = TesselatedFace::kConvexPolygon;
    ClipPolygon(vertices.data(), vertices.data() + vertices.size(), out->vertices);
}

bool ConvexClipVolume::IsSegmentOnPlane(const float p[3], const float q[3], int32_t plane) const
{
    if (plane < 0 || plane >= GetPlaneCount())
    {
        return false;
    }
    return std::fabs(Distance(plane, p)) < kLengthTolerance &&
           std::fabs(Distance(plane, q)) < kLengthTolerance;
}

} // namespace tarvio::graphics
