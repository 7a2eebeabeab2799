#pragma once

// Faces turned into independent triangles: the face driver that feeds a face's loops (and the
// openings cut by glued instances) to the polygon tessellator, the screen callbacks that pass
// the triangles on to a drawing helper, and the drawing of a face's loop record after section
// clipping.

#include "geometry/CPoint3d.h"
#include "geometry/CPolygonTesselator.h"
#include "geometry/CVector3d.h"

#include <vector>

namespace orlend::geometry
{
class CPolygonLoops3d;
}

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::model
{

class CFace;

// Feeds a face to the tessellator; subclasses take the triangles (Begin and Vertex).
class CFaceTesselator : public geometry::Tesselator::Callback
{
public:
    explicit CFaceTesselator(const CFace* face) : m_face(face) {}

    // The face's loops in order, each use's start position (with its vertex normal when
    // withNormals), then with withOpenings the opening loops of the face in the view (the view
    // may be null), reversed ones from their last point to their first. False when the
    // tessellator failed; triangles delivered stay delivered.
    virtual bool Tesselate(render::IModelView* view, bool withOpenings, bool withNormals);

protected:
    const CFace* m_face;
};

// Triangles of a face straight to a drawing helper.
class ComplexFaceTesselator : public CFaceTesselator
{
public:
    ComplexFaceTesselator(const CFace* face, render::IDrawingHelper* helper)
        : CFaceTesselator(face), m_helper(helper)
    {
    }

    void Begin() override;
    void Vertex(const geometry::CPoint3d& position) override;
    void Normal(const geometry::CVector3d& normal) override;
    void End() override;

private:
    render::IDrawingHelper* m_helper;
};

// Triangles of any polygon to a drawing helper.
class GLCallback : public geometry::Tesselator::Callback
{
public:
    explicit GLCallback(render::IDrawingHelper* helper) : m_helper(helper) {}

    void Begin() override;
    void Vertex(const geometry::CPoint3d& position) override;
    void Normal(const geometry::CVector3d& normal) override;
    void End() override;

private:
    render::IDrawingHelper* m_helper;
};

// A face's loop record after clipping: one triangle, quad or polygon when it is a single
// simple loop, else tessellated. normal is the record's plane normal (negated with reverse);
// with perVertexNormals each vertex's normal goes before it.
void DrawPolygonLoops(render::IDrawingHelper& helper, const geometry::CPolygonLoops3d& loops,
                      const geometry::CVector3d& normal, bool perVertexNormals,
                      bool singleSimpleLoop, bool reverse);
void DrawPolygonLoopsTessellated(render::IDrawingHelper& helper,
                                 const geometry::CPolygonLoops3d& loops,
                                 const geometry::CVector3d& normal, bool perVertexNormals,
                                 bool reverse);

// One opening that a glued instance cuts into a face, in the face's coordinates, its points
// already in the order that makes it a hole, each with the face's normal.
struct OpeningContour
{
    std::vector<geometry::CPoint3d> points;
    std::vector<geometry::CVector3d> normals;
};
std::vector<OpeningContour> GetOpeningContours(const CFace* face, render::IModelView* view);

// The primitive of a simple polygon by its corner count: triangles, quads or a polygon.
int SimplePrimitiveFor(int cornerCount);

} // namespace orlend::model
