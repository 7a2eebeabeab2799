// The face driver of the polygon tessellator and the callbacks that draw its triangles.

#include "kernel/FaceTesselator.h"

#include "geometry/CPolygonLoops3d.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "operations/OpeningLoops.h"
#include "render/api/IDrawingHelper.h"

#include <memory>
#include <utility>

namespace orlend::model
{

using geometry::CPoint3d;
using geometry::CVector3d;

// The object is its own callback: the loops go in here, and the triangles come back through the
// Begin, Normal, Vertex and End of a subclass. A null face or a refused BeginPolygon returns false
// before any contour is sent.
bool CFaceTesselator::Tesselate(render::IModelView* view, bool withOpenings, bool withNormals)
{
    geometry::CPolygonTesselator tesselator;
    if (m_face == nullptr || !tesselator.BeginPolygon(this, withNormals))
    {
        return false;
    }
    // Inner loops run against the outer one, so the odd rule makes them holes.
    tesselator.SetOddWinding();
    const CVector3d normal = m_face->GetNormal();
    tesselator.SetNormal(normal.x, normal.y, normal.z);
    for (int32_t i = 0; i < m_face->GetLoopCount(); ++i)
    {
        const CLoop* loop = m_face->GetLoopAt(i);
        const CEdgeUse* first = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
        // A null loop or one without edge uses is passed over ahead of BeginContour, so it leaves
        // no empty contour in the polygon.
        if (first == nullptr)
        {
            continue;
        }
        tesselator.BeginContour();
        const CEdgeUse* use = first;
        // The uses form a ring, so the test follows the step: use equals first at the start, and a
        // test up front would send nothing. A null next ends a chain that does not close.
        do
        {
            const CVertex* vertex = use->GetStartVertex();
            if (vertex != nullptr)
            {
                if (withNormals)
                {
                    tesselator.AddVertex(vertex->GetPosition(), m_face->GetVertexNormal(use));
                }
                else
                {
                    tesselator.AddVertex(vertex->GetPosition());
                }
            }
            use = use->GetNext();
        } while (use != nullptr && use != first);
        tesselator.EndContour();
    }
    if (withOpenings)
    {
        // The openings join the same polygon as the loops, before EndPolygon, so the odd rule set
        // above cuts them out as it does the inner loops.
        for (const OpeningContour& opening : GetOpeningContours(m_face, view))
        {
            tesselator.BeginContour();
            for (size_t k = 0; k < opening.points.size(); ++k)
            {
                if (withNormals)
                {
                    tesselator.AddVertex(opening.points[k], opening.normals[k]);
                }
                else
                {
                    tesselator.AddVertex(opening.points[k]);
                }
            }
            tesselator.EndContour();
        }
    }
    return tesselator.EndPolygon();
}

// Begin takes no primitive type because the triangles arrive as separate ones, three vertices
// each. The helper's immediate form of the call is what sets this class apart from GLCallback.
void ComplexFaceTesselator::Begin()
{
    m_helper->BeginImmediate(render::gl::kTriangles);
}

void ComplexFaceTesselator::Vertex(const CPoint3d& position)
{
    m_helper->Vertex(position);
}

void ComplexFaceTesselator::Normal(const CVector3d& normal)
{
    m_helper->Normal(normal);
}

void ComplexFaceTesselator::End()
{
    m_helper->End();
}

void GLCallback::Begin()
{
    m_helper->Begin(render::gl::kTriangles);
}

void GLCallback::Vertex(const CPoint3d& position)
{
    m_helper->Vertex(position);
}

void GLCallback::Normal(const CVector3d& normal)
{
    m_helper->Normal(normal);
}

void GLCallback::End()
{
    m_helper->End();
}

std::vector<OpeningContour> GetOpeningContours(const CFace* face, render::IModelView* view)
{
    std::vector<OpeningContour> contours;
    // The enumerator wants a face it may change, hence the cast. It is owned here and freed on
    // return; a null one gives an empty list.
    std::unique_ptr<CEnumOpeningLoopFace> openings(
        NewOpeningLoopFaceEnumerator(const_cast<CFace*>(face), view));
    const COpeningLoop* opening = nullptr;
    std::vector<double> values;
    while (openings != nullptr && openings->Next(opening))
    {
        opening->GetPoints(values, true);
        // A point takes six numbers, position then normal, so 24 values make 4 points. The vector
        // is shared by all openings and count covers everything in it, so GetPoints has to leave
        // just the current opening's points there.
        const size_t count = values.size() / 6;
        OpeningContour contour;
        for (size_t k = 0; k < count; ++k)
        {
            // With 4 points and reversed set, k = 0 reads point 3 from values[18] and k = 3 reads
            // point 0 from values[0]. A normal moves with its point and keeps its direction.
            const double* p = &values[(opening->reversed ? count - 1 - k : k) * 6];
            contour.points.emplace_back(p[0], p[1], p[2]);
            contour.normals.emplace_back(p[3], p[4], p[5]);
        }
        contours.push_back(std::move(contour));
    }
    return contours;
}

// Counts below 3 also end up as a polygon, so a caller has to turn them away first, as
// DrawPolygonLoops does.
int SimplePrimitiveFor(int cornerCount)
{
    return cornerCount == 3   ? render::gl::kTriangles
           : cornerCount == 4 ? render::gl::kQuads
                              : render::gl::kPolygon;
}

void DrawPolygonLoops(render::IDrawingHelper& helper, const geometry::CPolygonLoops3d& loops,
                      const CVector3d& planeNormal, bool perVertexNormals, bool singleSimpleLoop,
                      bool reverse)
{
    if (loops.LoopCount() == 0)
    {
        return;
    }
    // Reversing has two halves that must agree: the plane normal is negated here and the corners
    // are walked backwards below.
    const CVector3d normal = reverse ? planeNormal * -1.0 : planeNormal;
    if (!singleSimpleLoop)
    {
        // The normal handed on is already negated, so the callee sends it as it comes and uses
        // reverse for the vertex order alone.
        DrawPolygonLoopsTessellated(helper, loops, normal, perVertexNormals, reverse);
        return;
    }
    // The flag is the caller's promise: from here on only loop 0 is read, and further loops would
    // not be drawn.
    const int count = loops.LoopVertexCount(0);
    if (count < 3)
    {
        return;
    }
    if (!perVertexNormals)
    {
        helper.Normal(normal);
    }
    helper.Begin(SimplePrimitiveFor(count));
    for (int k = 0; k < count; ++k)
    {
        const int index = reverse ? count - 1 - k : k;
        if (perVertexNormals)
        {
            helper.Normal(loops.VertexNormal(0, index));
        }
        helper.Vertex(loops.VertexPosition(0, index));
    }
    helper.End();
}

void DrawPolygonLoopsTessellated(render::IDrawingHelper& helper,
                                 const geometry::CPolygonLoops3d& loops, const CVector3d& normal,
                                 bool perVertexNormals, bool reverse)
{
    GLCallback callback(&helper);
    geometry::CPolygonTesselator tesselator;
    if (!tesselator.BeginPolygon(&callback, perVertexNormals))
    {
        return;
    }
    // The flat normal goes out ahead of the contours, so it is in place when the triangles reach
    // the helper; otherwise the callback passes on a normal per vertex.
    if (!perVertexNormals)
    {
        helper.Normal(normal);
    }
    tesselator.SetNormal(normal.x, normal.y, normal.z);
    for (int loop = 0; loop < loops.LoopCount(); ++loop)
    {
        const int count = loops.LoopVertexCount(loop);
        tesselator.BeginContour();
        for (int k = 0; k < count; ++k)
        {
            // Each loop is turned round, not just the outer one, so holes still run against their
            // outline.
            const int index = reverse ? count - 1 - k : k;
            if (perVertexNormals)
            {
                tesselator.AddVertex(loops.VertexPosition(loop, index),
                                     loops.VertexNormal(loop, index));
            }
            else
            {
                tesselator.AddVertex(loops.VertexPosition(loop, index));
            }
        }
        tesselator.EndContour();
    }
    tesselator.EndPolygon();
}

} // namespace orlend::model
