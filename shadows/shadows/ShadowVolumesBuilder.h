#pragma once

// Stencil shadow volumes for the sun: quads standing on the silhouette edges of the visible,
// shadow-casting faces, run along the light down to an extrusion plane below everything;
// caps made of the faces themselves where the volume must be closed; thin slabs for edges
// that cast as lines. Static geometry (pass 2) is kept until the master invalidates it;
// geometry of components that turn with the camera (pass 3) is rebuilt on every update.

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "shadows/shadows/ShadowBaseBuilder.h"
#include "shadows/shadows/ShadowVertexArrays.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{
class CComponent;
class CComponentInstance;
class CEdge;
class CFace;
class CMaterial;
} // namespace orlend::model

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::shadows
{

struct ShadowEdgeSegment
{
    geometry::CPoint3d start;
    geometry::CPoint3d end;
};

// Materials whose transparency is above this cast no shadow (0.3 at start; the shadow
// settings panel sets it).
double GetShadowTransparencyThreshold();
void SetShadowTransparencyThreshold(double threshold);

// The ways of drawing the volumes into the stencil buffer, all counting with the depth-pass
// rule.
enum StencilMethod : int32_t
{
    kStencilMethodNotChosen = 0,
    kSeparateStencil = 1,
    kCulledPasses = 2,
    kPerPrimitive = 3,
};

class ShadowVolumesBuilder : public ShadowBaseBuilder
{
public:
    ShadowVolumesBuilder();

    void Build(render::IModelView* view, const ShadowDrawContext& context, int pass,
               bool markDone) override;
    void ResetPass2() override;
    void ResetPass3() override;
    void FinishPass2() override;
    void FinishPass3() override;
    void Release() override;

    // Recomputes the static far vertices along another light direction.
    void ReprojectStatic(const geometry::CVector3d& direction);

    // Drawing; the caller sets the stencil state (the three methods set their own).
    void DrawSides(render::IDrawingHelper& drawing);
    void DrawEdgeSlabs(render::IDrawingHelper& drawing);
    void DrawVolumes(render::IDrawingHelper& drawing, const ShadowDrawContext& context);
    // kSeparateStencil: one pass with separate front and back stencil operations.
    void DrawSeparateStencil(render::IDrawingHelper& drawing, const ShadowDrawContext& context);
    // kCulledPasses: two passes with face culling.
    void DrawCulledPasses(render::IDrawingHelper& drawing, const ShadowDrawContext& context);
    // kPerPrimitive: one primitive at a time, increment or decrement chosen per primitive.
    void DrawPerPrimitive(render::IDrawingHelper& drawing, const ShadowDrawContext& context);
    // Draws with the method (a StencilMethod other than kStencilMethodNotChosen).
    void DrawWithMethod(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                        int method);

    // Extrusion, on one side array: every open quad (a, -, -, b) becomes (a, a + n, b + n, b)
    // over a doubled vertex store; returns n, the vertex count before.
    static int32_t ExtrudeQuads(ShadowVertexArrayQuads& sides);
    // The far vertices: each near vertex moved along the light to height z.
    static void ProjectFarVertices(ShadowVertexArrayQuads& sides, int32_t n, double z,
                                   const geometry::CVector3d& light);
    // Whether the triangle's front faces the eye (degenerate ones never do).
    static bool FacesEye(const ShadowDrawContext& context, const geometry::CPoint3d& a,
                         const geometry::CPoint3d& b, const geometry::CPoint3d& c);

    bool HasDynamicComponents() const { return m_dynamicComponents; }
    double GetExtrusionZ() const { return m_extrusionZ; }
    const ShadowVertexArrayQuads& StaticSides() const { return m_staticSides; }
    const ShadowVertexArrayTriangles& StaticCaps() const { return m_staticCaps; }
    const std::vector<ShadowEdgeSegment>& StaticEdgeSegments() const
    {
        return m_staticEdgeSegments;
    }
    const ShadowVertexArrayQuads& DynamicSides() const { return m_dynamicSides; }
    const ShadowVertexArrayTriangles& DynamicCaps() const { return m_dynamicCaps; }
    const std::vector<ShadowEdgeSegment>& DynamicEdgeSegments() const
    {
        return m_dynamicEdgeSegments;
    }
    const ShadowVertexArrayQuads& EdgeSlabs() const { return m_edgeSlabs; }
    const ShadowVertexArrayQuads& EdgeSlabCaps() const { return m_edgeSlabCaps; }

    // Material and edge rules of the walk.
    // Whether a face material casts; translucent tells whether light passes it.
    static bool MaterialCastsShadow(const model::CMaterial* material, bool& translucent);
    // 0 not casting, 4 casting opaque, 5 casting translucent.
    static int32_t GetFaceShadowCode(render::IModelView* view, const ShadowDrawContext& context,
                                     model::CFace* face);
    static bool EdgeCastsAsLine(model::CEdge* edge, render::IModelView* view);
    static bool IsLightProfile(model::CEdge* edge, const geometry::CVector3d& lightDirection,
                               render::IModelView* view);

    // The model length of one pixel at the segment's middle.
    static double PixelSizeAt(render::IModelView* view, const geometry::CPoint3d& start,
                              const geometry::CPoint3d& end);

private:
    void ScanDynamicComponents(render::IModelView* view);
    void WalkModel(render::IModelView* view, const ShadowDrawContext& context);
    void BuildContainer(render::IModelView* view, const ShadowDrawContext& context,
                        model::CComponent* container, bool capsForced, bool dynamic);
    void BuildInstance(render::IModelView* view, const ShadowDrawContext& context,
                       model::CComponentInstance* instance, bool capsForced, bool dynamic);
    void AddFace(render::IModelView* view, const ShadowDrawContext& context, model::CFace* face,
                 bool capsForced);
    void AddEdge(render::IModelView* view, const ShadowDrawContext& context, model::CEdge* edge);
    // A side quad from the points moved by the drawing base's transformation.
    void AddSide(render::IModelView* view, const geometry::CPoint3d& start,
                 const geometry::CPoint3d& end);
    // Slab boxes of the segments, each two pixels wide.
    void BuildEdgeSlabs(render::IModelView* view, const std::vector<ShadowEdgeSegment>& segments,
                        const ShadowDrawContext& context);
    void ExtrudeStatic(const ShadowDrawContext& context);
    void LowerStaticToEye(const ShadowDrawContext& context);
    void ExtrudeDynamic(const ShadowDrawContext& context);

protected:
    bool m_dynamicComponents = false;
    double m_extrusionZ = 0.0;
    int32_t m_staticVertexCount = 0;
    ShadowVertexArrayQuads m_staticSides;
    ShadowVertexArrayTriangles m_staticCaps;
    std::vector<ShadowEdgeSegment> m_staticEdgeSegments;
    ShadowVertexArrayQuads m_dynamicSides;
    ShadowVertexArrayTriangles m_dynamicCaps;
    std::vector<ShadowEdgeSegment> m_dynamicEdgeSegments;
    ShadowVertexArrayQuads m_edgeSlabs;
    ShadowVertexArrayQuads m_edgeSlabCaps;
};

} // namespace orlend::shadows
