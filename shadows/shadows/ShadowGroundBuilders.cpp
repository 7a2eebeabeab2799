/*
 * Stores the occluder geometry of the three passes, derives the ground shadows' share of it and
 * draws both sets. The shared builder walks no model: for each pass it first runs its z-pass-plus
 * source and then clips what the source collected to z >= 0, so the source must be set before
 * Build. Ground drawing flattens the clipped geometry with a matrix, while cap drawing sends the
 * source's unclipped triangles through the projection in the handle. One-sided triangles and edges
 * are tested against the light at drawing time, whereas profile edges rely on flags stored
 * earlier.
 */
#include "shadows/shadows/ShadowGroundBuilders.h"

#include "appearance/ShadowStencil.h"
#include "geometry/CLineInterval.h"
#include "geometry/TriangleClipper.h"
#include "render/api/DrawingStateGuards.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CViewPage.h"
#include "shadows/shadows/ShadowVolumesBuilder.h"

#include <cmath>

namespace orlend::shadows
{

namespace
{

geometry::CPoint3d ToPoint(const ShadowVertexArrayPoint& point)
{
    return {point.x, point.y, point.z};
}

bool OnPlane(const geometry::CPlane3d& plane, const geometry::CPoint3d& point)
{
    return plane.DistanceTo(point) <= geometry::kLengthTolerance;
}

// The light meets the triangle's own front: the normal of the plane through its corners
// points against the light. Degenerate triangles never do.
bool FrontTowardLight(const ShadowVertexArrayPoint& a, const ShadowVertexArrayPoint& b,
                      const ShadowVertexArrayPoint& c, const double light[3])
{
    // Corners (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,1); light travelling along (0,0,-1)
    // gives -1, so the front is lit. Light running within the triangle's plane gives 0 and counts
    // as unlit.
    const geometry::CVector3d normal = (ToPoint(b) - ToPoint(a)).Cross(ToPoint(c) - ToPoint(a));
    if (normal.Length() <= 0.0)
    {
        return false;
    }
    return light[0] * normal.x + light[1] * normal.y + light[2] * normal.z < 0.0;
}

// The one-sided triangles whose casting side the light reaches, one at a time.
void DrawLitOneSidedTriangles(render::IDrawingHelper& drawing,
                              const ShadowVertexArrayTriangles& triangles, const double light[3])
{
    // The test uses the stored corners, not the drawn ones, so a flattening matrix on the drawing
    // does not disturb it. Testing at each draw also lets the sun move without the array being
    // collected again.
    for (int32_t i = 0; i < triangles.GetTriangleCount(); ++i)
    {
        ShadowVertexArrayPoint p[3]{};
        triangles.GetTriangle(i, p[0], p[1], p[2]);
        if (!FrontTowardLight(p[0], p[1], p[2], light))
        {
            continue;
        }
        drawing.Begin(4); // triangles
        for (const ShadowVertexArrayPoint& point : p)
        {
            drawing.Vertex3d(point.x, point.y, point.z);
        }
        drawing.End();
    }
}

void DrawSegment(render::IDrawingHelper& drawing, const geometry::CPoint3d& start,
                 const geometry::CPoint3d& end)
{
    drawing.Begin(1); // lines
    drawing.Vertex3d(start.x, start.y, start.z);
    drawing.Vertex3d(end.x, end.y, end.z);
    drawing.End();
}

double Dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

ShadowGroundBuilderData::ShadowGroundBuilderData(utils::orlend_ustring label, bool clipToGround)
    : m_label(std::move(label)), m_clipToGround(clipToGround), m_pass1Triangles(true),
      m_pass1Lines(true), m_pass2Triangles(true), m_pass2Lines(true), m_pass3Triangles(true),
      m_pass3Lines(true), m_oneSidedTriangles(true)
{
}

// A pass other than 2 or 3 yields the pass 1 array here, whereas GetPassTriangles takes unknown
// passes as pass 3.
ShadowVertexArrayTriangles& ShadowGroundBuilderData::PassTriangles(int pass)
{
    return pass == 3 ? m_pass3Triangles : pass == 2 ? m_pass2Triangles : m_pass1Triangles;
}

ShadowVertexArrayLines& ShadowGroundBuilderData::PassLines(int pass)
{
    return pass == 3 ? m_pass3Lines : pass == 2 ? m_pass2Lines : m_pass1Lines;
}

const ShadowVertexArrayTriangles& ShadowGroundBuilderData::PassTriangles(int pass) const
{
    return pass == 3 ? m_pass3Triangles : pass == 2 ? m_pass2Triangles : m_pass1Triangles;
}

const ShadowVertexArrayLines& ShadowGroundBuilderData::PassLines(int pass) const
{
    return pass == 3 ? m_pass3Lines : pass == 2 ? m_pass2Lines : m_pass1Lines;
}

// One-sided triangles and both kinds of edge record are reset with pass 1, because they are
// collected without regard to the sun.
void ShadowGroundBuilderData::ResetPass1()
{
    m_pass1Triangles.Clear();
    m_pass1Lines.Clear();
    m_oneSidedTriangles.Clear();
    m_profileEdges.clear();
    m_oneSidedEdges.clear();
}

// The edge records stay: a new sun direction only changes the casts flags of the profile edges,
// not which edges are recorded.
void ShadowGroundBuilderData::ResetPass2()
{
    m_pass2Triangles.Clear();
    m_pass2Lines.Clear();
}

void ShadowGroundBuilderData::ResetPass3()
{
    m_pass3Triangles.Clear();
    m_pass3Lines.Clear();
}

void ShadowGroundBuilderData::FinishPass1()
{
    m_pass1Triangles.FreeHash();
    m_pass1Lines.FreeHash();
    m_oneSidedTriangles.FreeHash();
}

void ShadowGroundBuilderData::FinishPass2()
{
    m_pass2Triangles.FreeHash();
    m_pass2Lines.FreeHash();
}

void ShadowGroundBuilderData::FinishPass3()
{
    m_pass3Triangles.FreeHash();
    m_pass3Lines.FreeHash();
}

void ShadowGroundBuilderData::Release()
{
    ResetPass1();
    ResetPass2();
    ResetPass3();
    m_pass1Triangles.Release();
    m_pass1Lines.Release();
    m_pass2Triangles.Release();
    m_pass2Lines.Release();
    m_pass3Triangles.Release();
    m_pass3Lines.Release();
    m_oneSidedTriangles.Release();
    m_profileEdges = {};
    m_oneSidedEdges = {};
}

// The shared builder.

void ShadowGroundSharedBuilder::Build(render::IModelView* view, const ShadowDrawContext& context,
                                      int pass, bool markDone)
{
    if (m_source == nullptr)
    {
        return;
    }
    // The source holds world coordinates, so the ground is z = 0 here whatever plane the context
    // carries at the moment.
    const geometry::CPlane3d ground(0.0, 0.0, 1.0, 0.0);
    if (pass == 1)
    {
        m_source->RunPass1(view, context, markDone);
        ClipTriangles(m_source->PassTriangles(1), ground, m_pass1Triangles);
        ClipLines(m_source->PassLines(1), ground, m_pass1Lines);
        ClipTriangles(m_source->OneSidedTriangles(), ground, m_oneSidedTriangles);
    }
    else if (pass == 2)
    {
        m_source->RunPass2(view, context, markDone);
        ClipTriangles(m_source->PassTriangles(2), ground, m_pass2Triangles);
        ClipLines(m_source->PassLines(2), ground, m_pass2Lines);
        // Edge records are taken over in pass 2 rather than pass 1, because the source's pass 2
        // sets the casts flags for the current sun and the copies carry those flags along.
        ClipProfileEdges(m_source->ProfileEdges(), ground);
        ClipOneSidedEdges(m_source->OneSidedEdges(), ground);
    }
    else if (pass == 3)
    {
        m_source->RunPass3(view, context, markDone);
        ClipTriangles(m_source->PassTriangles(3), ground, m_pass3Triangles);
        ClipLines(m_source->PassLines(3), ground, m_pass3Lines);
    }
}

// The clipper cuts only along an axis, so the normal must equal a positive unit axis exactly; for
// others, (0,0,-1) included, the target stays as it was. The cut lies at -d: the plane (0,0,1,-3)
// keeps z from 3 upwards, and the ground with d = 0 keeps z from 0.
void ShadowGroundSharedBuilder::ClipTriangles(const ShadowVertexArrayTriangles& source,
                                              const geometry::CPlane3d& plane,
                                              ShadowVertexArrayTriangles& target)
{
    geometry::AxisClipPlane axisPlane;
    axisPlane.keepAbove = true;
    if (plane.a() == 1.0 && plane.b() == 0.0 && plane.c() == 0.0)
    {
        axisPlane.axis = 0;
    }
    else if (plane.a() == 0.0 && plane.b() == 1.0 && plane.c() == 0.0)
    {
        axisPlane.axis = 1;
    }
    else if (plane.a() == 0.0 && plane.b() == 0.0 && plane.c() == 1.0)
    {
        axisPlane.axis = 2;
    }
    else
    {
        return;
    }
    // a x + d = 0 on the plane.
    axisPlane.value = -plane.d();

    std::vector<geometry::CPoint3d> points;
    std::vector<geometry::TriangleClipper::Triangle> pieces;
    for (int32_t i = 0; i < source.GetTriangleCount(); ++i)
    {
        ShadowVertexArrayPoint p[3]{};
        source.GetTriangle(i, p[0], p[1], p[2]);
        const geometry::CPoint3d a = ToPoint(p[0]);
        const geometry::CPoint3d b = ToPoint(p[1]);
        const geometry::CPoint3d c = ToPoint(p[2]);
        // A triangle lying in the plane itself is left out; one with just one or two corners there
        // still goes to the clipper.
        if (OnPlane(plane, a) && OnPlane(plane, b) && OnPlane(plane, c))
        {
            continue;
        }
        // The list must hold exactly these three corners again, because the clipper is given them
        // as indices 0, 1 and 2 and its pieces are looked up in the same list. A triangle with two
        // corners above the plane leaves a four-sided part, so one source triangle can add more
        // than one piece.
        points.assign({a, b, c});
        pieces.clear();
        geometry::TriangleClipper clipper(points);
        clipper.AddPlane(axisPlane);
        clipper.Clip({0, 1, 2}, pieces);
        for (const geometry::TriangleClipper::Triangle& piece : pieces)
        {
            target.AddTriangle(points[piece[0]], points[piece[1]], points[piece[2]]);
        }
    }
}

// Unlike the triangle clipping, this passes the plane on as it is and so needs no axis-aligned
// normal.
void ShadowGroundSharedBuilder::ClipLines(const ShadowVertexArrayLines& source,
                                          const geometry::CPlane3d& plane,
                                          ShadowVertexArrayLines& target)
{
    for (int32_t i = 0; i < source.GetLineCount(); ++i)
    {
        ShadowVertexArrayPoint p[2]{};
        source.GetLine(i, p[0], p[1]);
        const geometry::CPoint3d a = ToPoint(p[0]);
        const geometry::CPoint3d b = ToPoint(p[1]);
        if (OnPlane(plane, a) && OnPlane(plane, b))
        {
            continue;
        }
        geometry::CLineInterval interval;
        interval.InitSegment(a, b);
        // A failed clip means that nothing of the line is left on the kept side.
        if (!interval.ClipByPlane(plane))
        {
            continue;
        }
        geometry::CPoint3d start;
        geometry::CPoint3d end;
        interval.GetStartPoint(start);
        interval.GetEndPoint(end);
        target.AddLine(start, end);
    }
}

// Replaces the list instead of appending to it, so repeated pass 2 runs do not pile up records.
// Each record is taken by value because clipping moves its end points, and the source needs its
// own whole. The side vectors and the casts flag stay valid, as shortening an edge does not turn
// it.
void ShadowGroundSharedBuilder::ClipProfileEdges(const std::vector<ShadowProfileEdge>& source,
                                                 const geometry::CPlane3d& plane)
{
    m_profileEdges.clear();
    for (ShadowProfileEdge record : source)
    {
        if (model::ClipSegmentToPlane(record.start, record.end, plane))
        {
            m_profileEdges.push_back(record);
        }
    }
}

// Works like ClipProfileEdges; n1 and n2 are copied unchanged, since they do not depend on the
// edge's length.
void ShadowGroundSharedBuilder::ClipOneSidedEdges(const std::vector<ShadowOneSidedEdge>& source,
                                                  const geometry::CPlane3d& plane)
{
    m_oneSidedEdges.clear();
    for (ShadowOneSidedEdge record : source)
    {
        if (model::ClipSegmentToPlane(record.start, record.end, plane))
        {
            m_oneSidedEdges.push_back(record);
        }
    }
}

// Drawing.

void DrawGroundShadowGeometry(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                              ShadowGroundSharedBuilder& ground)
{
    // This is the effective direction kept in world coordinates, like the geometry; lightDirection
    // may have been moved into an instance's coordinates.
    const geometry::CVector3d& l = context.lightDirectionCopy;
    const double light[3] = {l.x, l.y, l.z};
    // Flattened along the sun, the way back up the light.
    const double sun[3] = {-l.x, -l.y, -l.z};
    const geometry::CPlane3d& plane = context.plane;
    const double coefficients[4] = {plane.a(), plane.b(), plane.c(), plane.d()};
    double projection[16];
    appearance::ShadowProjectionMatrix(coefficients, sun, false, projection);

    drawing.PushMatrix(render::gl::kModelView);
    // Flattening happens in the matrix, so the arrays keep their true heights and the lighting
    // tests below can still use them. The matching pop at the end must be reached, or later
    // drawing would be flattened too.
    drawing.MultMatrix(render::gl::kModelView, projection);
    ShadowVertexArrayTrianglesDrawer(&ground.PassTriangles(1)).Draw(drawing);
    DrawLitOneSidedTriangles(drawing, ground.OneSidedTriangles(), light);
    ShadowVertexArrayTrianglesDrawer(&ground.PassTriangles(2)).Draw(drawing);
    ShadowVertexArrayTrianglesDrawer(&ground.PassTriangles(3)).Draw(drawing);
    if (context.edgesCastShadows)
    {
        ShadowVertexArrayLinesDrawer(&ground.PassLines(1)).Draw(drawing);
        for (const ShadowProfileEdge& record : ground.ProfileEdges())
        {
            // The flag dates from the last pass 2, so a changed sun shows here only after that
            // pass has run again.
            if (record.casts)
            {
                DrawSegment(drawing, record.start, record.end);
            }
        }
        for (const ShadowOneSidedEdge& record : ground.OneSidedEdges())
        {
            // Both products must be strictly negative. With light (0,0,-1), n1 (0,0,1) gives -1
            // but n2 (1,0,0) gives 0, so that edge is not drawn; a vector left at its zero start
            // value keeps the edge out in the same way.
            if (Dot3(light, record.n1) < 0.0 && Dot3(light, record.n2) < 0.0)
            {
                DrawSegment(drawing, record.start, record.end);
            }
        }
        ShadowVertexArrayLinesDrawer(&ground.PassLines(2)).Draw(drawing);
        ShadowVertexArrayLinesDrawer(&ground.PassLines(3)).Draw(drawing);
    }
    drawing.PopMatrix(render::gl::kModelView);
}

void DrawZpassPlusCapGeometry(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                              ShadowZpassPlusDrawHandle& handle)
{
    // The view writes the handle every frame, and its builder may be null, so both are checked
    // before any drawing state is touched.
    if (!handle.m_useZpassPlus || handle.zpassPlus == nullptr)
    {
        return;
    }
    ShadowZpassPlusBuilder& occluders = *handle.zpassPlus;
    render::StencilStateGuard stencil(drawing);
    drawing.PushMatrix(render::gl::kProjection);
    // The handle's matrix replaces the camera's projection for the caps only; the pop below brings
    // the camera's back.
    drawing.LoadMatrix(render::gl::kProjection, handle.m_zpassPlusProjection);
    drawing.SetStencilOp(render::gl::kKeep, render::gl::kIncrWrap, render::gl::kKeep);
    drawing.SetDepthTestEnabled(false);
    ShadowVertexArrayTrianglesDrawer(&occluders.PassTriangles(1)).Draw(drawing);
    ShadowVertexArrayTrianglesDrawer(&occluders.PassTriangles(2)).Draw(drawing);
    ShadowVertexArrayTrianglesDrawer(&occluders.PassTriangles(3)).Draw(drawing);
    // The light comes from the handle, not from the context, so it belongs to the same set-up as
    // the projection loaded above.
    DrawLitOneSidedTriangles(drawing, occluders.OneSidedTriangles(), handle.m_zpassPlusLight);
    // The occluders' own line and edge records are not used here: a line covers no area, so
    // casting edges are represented by the quads of the volumes builder, which may be absent.
    if (context.edgesCastShadows && handle.volumes != nullptr)
    {
        ShadowVertexArrayQuadsDrawer(&handle.volumes->EdgeSlabCaps()).Draw(drawing);
    }
    drawing.PopMatrix(render::gl::kProjection);
    drawing.SetDepthTestEnabled(true);
}

} // namespace orlend::shadows
