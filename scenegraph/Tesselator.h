#pragma once

// Tesselator: turns one model face into the single-precision vertex list that the scene-graph
// builders make engine geometry from. A face with one convex outer loop, no holes and nothing
// glued to it is handed over as one convex polygon without tessellating it; any other face
// goes through the face tesselator of the model and the polygon tessellator beneath it, and
// arrives as independent triangles. Positions are in the model units of the face's component;
// each vertex carries its normal (the face normal, or the averaged vertex normal of a face
// that draws smooth-shaded).
//
// The object lives on the caller's stack for one or more faces and holds no resources; the
// output record belongs to the caller. One interface thread, as the rest of the scene.

#include "kernel/FaceTesselator.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{
class CFace;
}

namespace tarvio::graphics
{

// Position x, y, z then normal x, y, z, each narrowed from double on arrival.
struct TesselatedVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
};

struct TesselatedFace
{
    // 2: a triangle list, every three vertices one triangle counter-clockwise about the
    // face normal. 3: one convex polygon, the outer loop in loop order, each vertex once.
    static constexpr int32_t kTriangles = 2;
    static constexpr int32_t kConvexPolygon = 3;

    std::vector<TesselatedVertex> vertices;
    // Set by the caller before tessellating; unchanged when the face yields nothing.
    int32_t primitive = 0;
};

class Tesselator : public orlend::model::CFaceTesselator
{
public:
    Tesselator();
    ~Tesselator() override;
    Tesselator(const Tesselator&) = delete;
    Tesselator& operator=(const Tesselator&) = delete;

    // Appends the face's vertices to the output and sets its primitive kind. A tessellation
    // error keeps what was delivered before it. A null face appends nothing.
    void TesselateFace(const orlend::model::CFace* face, TesselatedFace* output);

    // No relationship starts at the face (nothing glued, so no opening), it has no loop
    // besides its outer loop, and the outer loop is flagged convex.
    static bool IsSimpleFace(const orlend::model::CFace* face);

    // The callbacks of the polygon tessellator: a primitive starts (always independent
    // triangles), the next vertex, the normal of the vertex that follows.
    void BeginTriangles();
    void AddVertex(const orlend::geometry::CPoint3d& position);
    void SetVertexNormal(double x, double y, double z);
    // The face arrives as one convex polygon.
    virtual void BeginPolygon();

    // The callback interface of the polygon tessellator, forwarded to the operations above;
    // edge flags and the end of a primitive carry nothing here.
    void Begin() override;
    void Vertex(const orlend::geometry::CPoint3d& position) override;
    void Normal(const orlend::geometry::CVector3d& normal) override;

private:
    // The outer loop as one polygon, with the averaged vertex normals of a smooth-shaded
    // face or the face normal at every vertex.
    void EmitConvexFace(const orlend::model::CFace* face);

    TesselatedFace* m_output = nullptr;
    TesselatedVertex m_vertex;
    // A vertex could not be stored while the polygon tessellator ran.
    bool m_allocationFailed = false;
};

} // namespace tarvio::graphics
