#pragma once

// Triangulation of a face's loops into a shadow triangle array: a fan for a single convex
// loop, the polygon tessellator otherwise. Faces triangulated through the tessellator are
// cached once per face and copied into each instance's array transformed.

#include "geometry/CPoint3d.h"
#include "geometry/CPolygonTesselator.h"
#include "geometry/CTransformation.h"

#include <memory>
#include <unordered_map>

namespace orlend::geometry
{
class CPolygonLoops3d;
}

namespace orlend::model
{
class CFace;
}

namespace orlend::shadows
{

class ShadowVertexArrayTriangles;

// Appends the loops' triangles, every point transformed; wound backwards with flip.
void AppendTriangles(const geometry::CPolygonLoops3d& loops, ShadowVertexArrayTriangles& triangles,
                     const geometry::CTransformation& transformation, bool flip);

// Collects the tessellator's independent triangles into an array, transforming each corner.
class ShadowFaceClipperCallback : public geometry::Tesselator::Callback
{
public:
    ShadowFaceClipperCallback(const geometry::CTransformation& transformation, bool flip,
                              ShadowVertexArrayTriangles* target);

    void Begin() override;
    void Vertex(const geometry::CPoint3d& position) override;
    void End() override {}

private:
    int m_received = 0;
    geometry::CPoint3d m_first;
    geometry::CPoint3d m_second;
    geometry::CTransformation m_transformation;
    int m_flip;
    ShadowVertexArrayTriangles* m_target;
};

// Untransformed triangulations of faces, keyed by the face's full pointer.
using ShadowFaceTriangleCache =
    std::unordered_map<const model::CFace*, std::unique_ptr<ShadowVertexArrayTriangles>>;

// The cached triangulation of the loops' face, made (not indexed, identity, no flip) on first
// use. Null for loops without a face: those have nothing to be cached under.
const ShadowVertexArrayTriangles* GetCachedFaceTriangles(ShadowFaceTriangleCache& cache,
                                                         const geometry::CPolygonLoops3d& loops);

} // namespace orlend::shadows
