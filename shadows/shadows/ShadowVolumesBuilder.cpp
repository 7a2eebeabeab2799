/*
 * Builds the stencil shadow volumes from what the model walk gathered and draws them with
 * operations chosen by facing. Build works by pass number: the first looks for camera-facing
 * components, the second walks and extrudes the static geometry, the third adds the dynamic
 * geometry and the edge slabs. The extrusion height set in the second pass is shared with the
 * third, which may lower it, so the second has to come first. Projection writes far vertices and
 * leaves the near ones alone, which lets the far ends be recomputed for another height or light
 * without a new walk.
 */
#include "shadows/shadows/ShadowVolumesBuilder.h"

#include "render/api/DrawingStateGuards.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"
#include "shadows/shadows/ShadowDrawContext.h"

#include <algorithm>
#include <cmath>

namespace orlend::shadows
{

namespace
{

geometry::CPoint3d ToPoint(const ShadowVertexArrayPoint& point)
{
    return {point.x, point.y, point.z};
}

// Solves for the step t that brings the point to height z, so light.z must not be zero; the light
// need not have unit length. From (0, 0, 10) along (1, 0, -2) to z = 0, t is -10 / -2 = 5 and the
// result is (5, 0, 0).
geometry::CPoint3d AlongLight(const geometry::CPoint3d& point, const geometry::CVector3d& light,
                              double z)
{
    const double t = (z - point.z) / light.z;
    return {point.x + light.x * t, point.y + light.y * t, point.z + light.z * t};
}

// Gives each quad its own Begin/End pair, because the stencil operation depends on the quad's
// facing and OpenGL does not allow that state to change inside a pair. Three corners settle the
// facing, since the quads are flat.
void DrawQuadsAlone(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                    const ShadowVertexArrayQuads& quads)
{
    for (int32_t i = 0; i < quads.GetQuadCount(); ++i)
    {
        ShadowVertexArrayPoint p[4]{};
        quads.GetQuad(i, p[0], p[1], p[2], p[3]);
        const bool front =
            ShadowVolumesBuilder::FacesEye(context, ToPoint(p[0]), ToPoint(p[1]), ToPoint(p[2]));
        drawing.SetStencilOp(render::gl::kKeep, front ? render::gl::kIncr : render::gl::kDecr,
                             render::gl::kKeep);
        drawing.Begin(7); // quads
        for (const ShadowVertexArrayPoint& point : p)
        {
            drawing.Vertex3d(point.x, point.y, point.z);
        }
        drawing.End();
    }
}

void DrawTrianglesAlone(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                        const ShadowVertexArrayTriangles& triangles)
{
    for (int32_t i = 0; i < triangles.GetTriangleCount(); ++i)
    {
        ShadowVertexArrayPoint p[3]{};
        triangles.GetTriangle(i, p[0], p[1], p[2]);
        const bool front =
            ShadowVolumesBuilder::FacesEye(context, ToPoint(p[0]), ToPoint(p[1]), ToPoint(p[2]));
        drawing.SetStencilOp(render::gl::kKeep, front ? render::gl::kIncr : render::gl::kDecr,
                             render::gl::kKeep);
        drawing.Begin(4); // triangles
        for (const ShadowVertexArrayPoint& point : p)
        {
            drawing.Vertex3d(point.x, point.y, point.z);
        }
        drawing.End();
    }
}

} // namespace

ShadowVolumesBuilder::ShadowVolumesBuilder()
    : m_staticSides(true), m_staticCaps(true), m_dynamicSides(true), m_dynamicCaps(true),
      m_edgeSlabs(true), m_edgeSlabCaps(true)
{
}

// Nothing here clears the arrays, so the matching reset has to come before a repeated pass or its
// geometry would be added twice. The static arrays outlive the third pass, which can therefore run
// again without the second.
void ShadowVolumesBuilder::Build(render::IModelView* view, const ShadowDrawContext& context,
                                 int pass, bool /*markDone*/)
{
    if (pass == 1)
    {
        ScanDynamicComponents(view);
    }
    else if (pass == 2)
    {
        WalkModel(view, context);
        ExtrudeStatic(context);
    }
    else if (pass == 3)
    {
        if (m_dynamicComponents)
        {
            WalkModel(view, context);
        }
        // Must precede the dynamic extrusion, which uses the height this step may lower; otherwise
        // static and dynamic volumes could end at different heights.
        LowerStaticToEye(context);
        ExtrudeDynamic(context);
        if (context.edgesCastShadows)
        {
            // Slab width follows the pixel size and so the camera, which is why the static
            // segments too get their slabs in this pass and not in the second.
            BuildEdgeSlabs(view, m_staticEdgeSegments, context);
            BuildEdgeSlabs(view, m_dynamicEdgeSegments, context);
        }
    }
}

void ShadowVolumesBuilder::ResetPass2()
{
    m_staticSides.Clear();
    m_staticCaps.Clear();
    m_staticEdgeSegments.clear();
}

void ShadowVolumesBuilder::ResetPass3()
{
    m_dynamicSides.Clear();
    m_dynamicCaps.Clear();
    m_dynamicEdgeSegments.clear();
    m_edgeSlabs.Clear();
    m_edgeSlabCaps.Clear();
}

void ShadowVolumesBuilder::FinishPass2()
{
    m_staticSides.FreeHash();
    m_staticCaps.FreeHash();
}

void ShadowVolumesBuilder::FinishPass3()
{
    m_dynamicSides.FreeHash();
    m_dynamicCaps.FreeHash();
    m_edgeSlabs.FreeHash();
    m_edgeSlabCaps.FreeHash();
}

void ShadowVolumesBuilder::Release()
{
    ResetPass2();
    ResetPass3();
    m_staticSides.Release();
    m_staticCaps.Release();
    m_dynamicSides.Release();
    m_dynamicCaps.Release();
    m_edgeSlabs.Release();
    m_edgeSlabCaps.Release();
    m_staticEdgeSegments = {};
    m_dynamicEdgeSegments = {};
    m_staticVertexCount = 0;
}

// Far vertices fill the second half of the store in the order of the near ones, so one offset
// links each pair: with n = 4, a quad with a = 0 and d = 1 gets b = 4 and c = 5. The far half has
// no useful positions until ProjectFarVertices has run. A second call on the same array would
// double the store again.
int32_t ShadowVolumesBuilder::ExtrudeQuads(ShadowVertexArrayQuads& sides)
{
    const int32_t n = sides.VertexCount();
    if (!sides.IsIndexed())
    {
        return n;
    }
    sides.Resize(2 * n);
    const auto offset = static_cast<uint32_t>(n);
    for (ShadowVertexArrayQuad& quad : sides.Primitives())
    {
        quad.b = quad.a + offset;
        quad.c = quad.d + offset;
    }
    return n;
}

void ShadowVolumesBuilder::ProjectFarVertices(ShadowVertexArrayQuads& sides, int32_t n, double z,
                                              const geometry::CVector3d& light)
{
    ShadowVertexArrayPoint* vertices = sides.Vertices();
    auto project = [&](const ShadowVertexArrayPoint& from, ShadowVertexArrayPoint& to)
    {
        const geometry::CPoint3d far = AlongLight(ToPoint(from), light, z);
        to = {static_cast<float>(far.x), static_cast<float>(far.y), static_cast<float>(far.z)};
    };
    if (sides.IsIndexed())
    {
        // The second test keeps the writes inside the store when n was counted before the array
        // was cleared or refilled with less.
        for (int32_t i = 0; i < n && n + i < sides.VertexCount(); ++i)
        {
            project(vertices[i], vertices[n + i]);
        }
        return;
    }
    // Without indices each quad owns four consecutive vertices, the near corners at 0 and 3 and
    // the far ones at 1 and 2.
    for (int32_t i = 0; i + 3 < sides.VertexCount(); i += 4)
    {
        project(vertices[i], vertices[i + 1]);
        project(vertices[i + 3], vertices[i + 2]);
    }
}

// Keeps the near vertex count, because the array then reports twice as many and later projections
// could not tell where the far half begins. A plane (0, 0, 1, 5) gives the height -5 / 1 = -5.
void ShadowVolumesBuilder::ExtrudeStatic(const ShadowDrawContext& context)
{
    m_staticVertexCount = ExtrudeQuads(m_staticSides);
    const geometry::CPlane3d& plane = context.groundPlane;
    // The plane is (0, 0, 1, -z).
    m_extrusionZ = plane.c() != 0.0 ? -plane.d() / plane.c() : 0.0;
    ProjectFarVertices(m_staticSides, m_staticVertexCount, m_extrusionZ, context.lightDirection);
}

// Stretches the volumes when the eye is below their far ends: with the height at -5 and the eye at
// -8, it becomes -8. The height is not raised again here, so the volumes stay long until the next
// static extrusion.
void ShadowVolumesBuilder::LowerStaticToEye(const ShadowDrawContext& context)
{
    if (context.viewLine.GetPoint().z < m_extrusionZ)
    {
        m_extrusionZ = context.viewLine.GetPoint().z;
        ProjectFarVertices(m_staticSides, m_staticVertexCount, m_extrusionZ,
                           context.lightDirection);
    }
}

void ShadowVolumesBuilder::ExtrudeDynamic(const ShadowDrawContext& context)
{
    const int32_t n = ExtrudeQuads(m_dynamicSides);
    ProjectFarVertices(m_dynamicSides, n, m_extrusionZ, context.lightDirection);
}

// Moves the far ends only. The silhouette edges stay those found for the light of the walk, so the
// volumes fit the new direction only while the same faces remain lit.
void ShadowVolumesBuilder::ReprojectStatic(const geometry::CVector3d& direction)
{
    ProjectFarVertices(m_staticSides, m_staticVertexCount, m_extrusionZ, direction);
}

// Divides the view height by the viewport's pixels: 200 over 1000 pixels gives 0.2 before the two
// scales. A missing view, definition or camera, or an empty viewport, gives 0, and a slab made
// from that has no width.
double ShadowVolumesBuilder::PixelSizeAt(render::IModelView* view, const geometry::CPoint3d& start,
                                         const geometry::CPoint3d& end)
{
    const scenes::CViewDefinition* definition =
        view != nullptr ? view->GetViewDefinition() : nullptr;
    const scenes::CCamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (definition == nullptr || camera == nullptr || definition->GetViewportHeight() <= 0)
    {
        return 0.0;
    }
    double height = 0.0;
    if (camera->IsPerspective())
    {
        const geometry::CPoint3d middle((start.x + end.x) / 2, (start.y + end.y) / 2,
                                        (start.z + end.z) / 2);
        const geometry::CVector3d direction = camera->GetDirection();
        double depth = (middle - camera->GetEye()).Dot(direction);
        // A middle point behind the eye has a negative depth; the near distance is the lower
        // limit.
        depth = std::max(depth, definition->GetNearDistance());
        height = definition->GetViewHeightAtDepth(depth);
    }
    else
    {
        height = definition->GetViewHeight();
    }
    const double imageScale = camera->HasImageShift() ? camera->GetImageShiftScale() : 1.0;
    return view->GetPixelSizeScale() * (height / definition->GetViewportHeight()) * imageScale;
}

// The offset is one pixel long and square to both light and segment. For light (0, 0, -1), a
// segment from (0, 0, 5) to (10, 0, 5) and pixel size 0.1, across is (0, -10, 0) and the offset
// (0, -0.1, 0), so a lies at y = -0.1 and b at y = 0.1.
void ShadowVolumesBuilder::BuildEdgeSlabs(render::IModelView* view,
                                          const std::vector<ShadowEdgeSegment>& segments,
                                          const ShadowDrawContext& context)
{
    const geometry::CVector3d& light = context.lightDirectionCopy;
    const geometry::CPlane3d& plane = context.groundPlane;
    const double farZ = plane.c() != 0.0 ? -plane.d() / plane.c() : 0.0;
    for (const ShadowEdgeSegment& segment : segments)
    {
        const geometry::CVector3d along = segment.end - segment.start;
        geometry::CVector3d across = light.Cross(along);
        const double length = across.Length();
        if (length <= 0.0)
        {
            continue; // parallel to the light: casts nothing
        }
        const double pixelSize = PixelSizeAt(view, segment.start, segment.end);
        const geometry::CVector3d offset = across * (pixelSize / length);
        const geometry::CPoint3d a = segment.start + offset;
        const geometry::CPoint3d b = segment.start - offset;
        const geometry::CPoint3d c = segment.end + offset;
        const geometry::CPoint3d d = segment.end - offset;
        const geometry::CPoint3d fa = AlongLight(a, light, farZ);
        const geometry::CPoint3d fb = AlongLight(b, light, farZ);
        const geometry::CPoint3d fc = AlongLight(c, light, farZ);
        const geometry::CPoint3d fd = AlongLight(d, light, farZ);
        // The near face and four walls are wound so that their normals point out of the box.
        // Facing decides how a quad counts in the stencil buffer, so the corner order matters. The
        // far end stays open.
        m_edgeSlabs.AddQuad(a, c, d, b);
        m_edgeSlabs.AddQuad(a, fa, fc, c);
        m_edgeSlabs.AddQuad(c, fc, fd, d);
        m_edgeSlabs.AddQuad(d, fd, fb, b);
        m_edgeSlabs.AddQuad(b, fb, fa, a);
        m_edgeSlabCaps.AddQuad(a, c, d, b);
    }
}

// In perspective the eye must lie in front of the triangle's plane; a parallel view compares its
// direction with the normal instead. The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) has the normal
// (0, 0, 1): an eye at z = 5 gives 5 and is faced, an eye in the plane gives 0 and is not.
bool ShadowVolumesBuilder::FacesEye(const ShadowDrawContext& context, const geometry::CPoint3d& a,
                                    const geometry::CPoint3d& b, const geometry::CPoint3d& c)
{
    geometry::CVector3d normal = (b - a).Cross(c - a);
    const double length = normal.Length();
    if (length <= 0.0)
    {
        return false;
    }
    normal = normal * (1.0 / length);
    if (context.perspective)
    {
        const double d = -(normal.x * a.x + normal.y * a.y + normal.z * a.z);
        const geometry::CPoint3d& eye = context.viewLine.GetPoint();
        return normal.x * eye.x + normal.y * eye.y + normal.z * eye.z + d > 0.0;
    }
    return context.viewLine.GetDirection().Dot(normal) < 0.0;
}

void ShadowVolumesBuilder::DrawSides(render::IDrawingHelper& drawing)
{
    ShadowVertexArrayQuadsDrawer(&m_staticSides).Draw(drawing);
    ShadowVertexArrayQuadsDrawer(&m_dynamicSides).Draw(drawing);
    ShadowVertexArrayTrianglesDrawer(&m_staticCaps).Draw(drawing);
    ShadowVertexArrayTrianglesDrawer(&m_dynamicCaps).Draw(drawing);
}

void ShadowVolumesBuilder::DrawEdgeSlabs(render::IDrawingHelper& drawing)
{
    render::PolygonOffsetGuard offsetOff(drawing);
    ShadowVertexArrayQuadsDrawer(&m_edgeSlabs).Draw(drawing);
}

void ShadowVolumesBuilder::DrawVolumes(render::IDrawingHelper& drawing,
                                       const ShadowDrawContext& context)
{
    DrawSides(drawing);
    if (context.edgesCastShadows)
    {
        DrawEdgeSlabs(drawing);
    }
}

// Both facings have to be drawn in this single pass, so culling may drop neither. Wrapping makes
// the order of primitives irrelevant: a decrement that comes first takes an 8-bit 0 to 255, and
// the matching increment brings it back to 0.
void ShadowVolumesBuilder::DrawSeparateStencil(render::IDrawingHelper& drawing,
                                               const ShadowDrawContext& context)
{
    render::StencilDepthStateGuard saved(drawing);
    render::CullFaceGuard culling(drawing);
    drawing.SetCullFace(0);
    drawing.SetStencilOpSeparate(render::gl::kFront, render::gl::kKeep, render::gl::kIncrWrap,
                                 render::gl::kKeep);
    drawing.SetStencilOpSeparate(render::gl::kBack, render::gl::kKeep, render::gl::kDecrWrap,
                                 render::gl::kKeep);
    DrawVolumes(drawing, context);
}

// Both runs must draw the same geometry, or increments would be left without their decrements.
void ShadowVolumesBuilder::DrawCulledPasses(render::IDrawingHelper& drawing,
                                            const ShadowDrawContext& context)
{
    render::StencilDepthStateGuard saved(drawing);
    render::CullFaceGuard culling(drawing);
    culling.CullBack();
    drawing.SetStencilOp(render::gl::kKeep, render::gl::kIncrWrap, render::gl::kKeep);
    DrawVolumes(drawing, context);
    culling.CullFront();
    drawing.SetStencilOp(render::gl::kKeep, render::gl::kDecrWrap, render::gl::kKeep);
    DrawVolumes(drawing, context);
}

void ShadowVolumesBuilder::DrawPerPrimitive(render::IDrawingHelper& drawing,
                                            const ShadowDrawContext& context)
{
    render::StencilDepthStateGuard saved(drawing);
    DrawQuadsAlone(drawing, context, m_staticSides);
    DrawQuadsAlone(drawing, context, m_dynamicSides);
    DrawTrianglesAlone(drawing, context, m_staticCaps);
    DrawTrianglesAlone(drawing, context, m_dynamicCaps);
    if (context.edgesCastShadows)
    {
        render::PolygonOffsetGuard offsetOff(drawing);
        DrawQuadsAlone(drawing, context, m_edgeSlabs);
    }
}

// Any other value, kStencilMethodNotChosen included, ends in the per-primitive way.
void ShadowVolumesBuilder::DrawWithMethod(render::IDrawingHelper& drawing,
                                          const ShadowDrawContext& context, int method)
{
    if (method == kSeparateStencil)
    {
        DrawSeparateStencil(drawing, context);
    }
    else if (method == kCulledPasses)
    {
        DrawCulledPasses(drawing, context);
    }
    else
    {
        DrawPerPrimitive(drawing, context);
    }
}

} // namespace orlend::shadows
