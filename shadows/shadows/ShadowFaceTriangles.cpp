/*
 * Turns the loops of a face into triangles, either directly as a fan or by sending each contour to
 * the tessellator, which hands corners back through the callback. Both routes read the loops in
 * their own coordinates, transform each corner before it is stored and reverse the winding on
 * request; flip is never derived from the transformation, so the caller decides it. The cached
 * route runs the same code once with the identity and no flip, which leaves one array per face
 * that can serve differently placed instances.
 */
#include "shadows/shadows/ShadowFaceTriangles.h"

#include "geometry/CPolygonLoops3d.h"
#include "shadows/shadows/ShadowVertexArrays.h"

namespace orlend::shadows
{

// The target is kept as a bare pointer and must outlive the callback.
ShadowFaceClipperCallback::ShadowFaceClipperCallback(
    const geometry::CTransformation& transformation, bool flip, ShadowVertexArrayTriangles* target)
    : m_transformation(transformation), m_flip(flip ? 1 : 0), m_target(target)
{
}

// Dropping a half-received triangle here keeps corners of an earlier primitive out of the next
// one.
void ShadowFaceClipperCallback::Begin()
{
    m_received = 0;
}

// Corners arrive in groups of three: two are held untransformed, and the third completes the
// triangle and resets the count.
void ShadowFaceClipperCallback::Vertex(const geometry::CPoint3d& position)
{
    if (m_received == 0)
    {
        m_first = position;
        m_received = 1;
        return;
    }
    if (m_received == 1)
    {
        m_second = position;
        m_received = 2;
        return;
    }
    const geometry::CPoint3d a = m_transformation.TransformPoint(m_first);
    const geometry::CPoint3d b = m_transformation.TransformPoint(m_second);
    const geometry::CPoint3d c = m_transformation.TransformPoint(position);
    if (m_flip != 0)
    {
        m_target->AddTriangle(c, b, a);
    }
    else
    {
        m_target->AddTriangle(a, b, c);
    }
    m_received = 0;
}

namespace
{

// Reads loop 0 only; n vertices give n - 2 triangles. A quad 0, 1, 2, 3 becomes (0, 1, 2) and (0,
// 2, 3), or with flip (0, 2, 1) and (0, 3, 2).
void AppendFan(const geometry::CPolygonLoops3d& loops, ShadowVertexArrayTriangles& triangles,
               const geometry::CTransformation& transformation, bool flip)
{
    const int count = loops.LoopVertexCount(0);
    if (count < 3)
    {
        return;
    }
    const geometry::CPoint3d first = transformation.TransformPoint(loops.VertexPosition(0, 0));
    geometry::CPoint3d previous = transformation.TransformPoint(loops.VertexPosition(0, 1));
    for (int i = 2; i < count; ++i)
    {
        const geometry::CPoint3d next = transformation.TransformPoint(loops.VertexPosition(0, i));
        if (flip)
        {
            triangles.AddTriangle(first, next, previous);
        }
        else
        {
            triangles.AddTriangle(first, previous, next);
        }
        previous = next;
    }
}

void AppendTessellated(const geometry::CPolygonLoops3d& loops,
                       ShadowVertexArrayTriangles& triangles,
                       const geometry::CTransformation& transformation, bool flip)
{
    ShadowFaceClipperCallback callback(transformation, flip, &triangles);
    geometry::CPolygonTesselator tesselator;
    if (!tesselator.BeginPolygon(&callback))
    {
        return;
    }
    // The normal is untransformed, which matches the vertices passed below; the transformation is
    // applied only in the callback.
    tesselator.SetNormal(loops.normal.x, loops.normal.y, loops.normal.z);
    for (int loop = 0; loop < loops.LoopCount(); ++loop)
    {
        tesselator.BeginContour();
        for (int vertex = 0; vertex < loops.LoopVertexCount(loop); ++vertex)
        {
            tesselator.AddVertex(loops.VertexPosition(loop, vertex));
        }
        tesselator.EndContour();
    }
    tesselator.EndPolygon();
}

} // namespace

void AppendTriangles(const geometry::CPolygonLoops3d& loops, ShadowVertexArrayTriangles& triangles,
                     const geometry::CTransformation& transformation, bool flip)
{
    if (loops.LoopCount() == 0)
    {
        return;
    }
    // A fan would cover holes and spill out of a concave outline, so both the flag and the loop
    // count must allow it.
    if (loops.singleLoop && loops.LoopCount() == 1)
    {
        AppendFan(loops, triangles, transformation, flip);
    }
    else
    {
        AppendTessellated(loops, triangles, transformation, flip);
    }
}

const ShadowVertexArrayTriangles* GetCachedFaceTriangles(ShadowFaceTriangleCache& cache,
                                                         const geometry::CPolygonLoops3d& loops)
{
    if (loops.face == nullptr)
    {
        return nullptr;
    }
    // A hit is returned without comparing the loops, so the cache's owner must drop the entry of a
    // face whose shape changes.
    auto found = cache.find(loops.face);
    if (found != cache.end())
    {
        return found->second.get();
    }
    auto triangles = std::make_unique<ShadowVertexArrayTriangles>(false);
    AppendTriangles(loops, *triangles, geometry::CTransformation(), false);
    // The map owns the array through a unique_ptr, so the returned pointer survives later
    // insertions and lasts until its entry is removed.
    return cache.emplace(loops.face, std::move(triangles)).first->second.get();
}

} // namespace orlend::shadows
