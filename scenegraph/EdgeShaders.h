#pragma once

// The edge shaders. Edges reach them as edge groups: the edges of one component that share one
// edge property, with the list of their model edges and, as the only child, a geometry node of
// one prepared line segment per edge.
//
// - EdgeShaderSimple draws the prepared segments in one colour, with an optional stipple and an
//   optional wider line: the draw-edges pass at reduced detail or without edge effects.
// - EdgeShaderFancy ignores the prepared segments and draws its own, one line list per bucket of
//   colour, stipple and width: from the lines it keeps for the group (KeptEdgeLines.h), where
//   each frame makes only the lines of the edges whose profile test can change, or, with the
//   effects that change every edge with the view, from segments made edge by edge every frame
//   (FancyEdges.h).
// - EdgeShaderBackEdges draws, in the back-edges pass, the edges behind faces, regrouped by
//   colour and drawn at alpha 0.25 (the pass's root shader has set up the dashed, blended,
//   depth-test-free state).
//
// The line lists made edge by edge are made per frame; the frame list keeps their geometry
// attributes alive until the next traversal begins. The lines of the fancy shader's tested
// edges go into line lists it reuses from frame to frame.

#include "scenegraph/FancyEdges.h"
#include "scenegraph/ShaderBase.h"

#include <vector>

namespace Vor::Attrs
{
class vlGeometryAttr;
} // namespace Vor::Attrs

namespace Vor::Math
{
class vlAABox;
} // namespace Vor::Math

namespace Vor::tarvio
{
class EdgeGroup;
class MaterialAttr;
} // namespace Vor::tarvio

namespace tarvio::graphics
{

class KeptEdgeLines;

class EdgeShaderSimple : public Vor::tarvio::EdgeShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(EdgeShaderSimple)
    EdgeShaderSimple(AttributePool* pool, PassSettings* settings);
    ~EdgeShaderSimple() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    virtual void AppendColorAttr(const Vor::tarvio::EdgeProperty& property,
                                 Vor::Sg::vlCommonTraversal* traversal,
                                 Vor::Attrs::vlNonRefCountedAttrList* list);
    virtual void AppendStippleAttrs(const Vor::tarvio::EdgeProperty& property,
                                    Vor::Sg::vlCommonTraversal* traversal,
                                    Vor::Attrs::vlNonRefCountedAttrList* list);

    // Selected groups always; others when edges are displayed, soft ones only with hidden
    // geometry drawn, and the group is shown.
    bool IsGroupDrawn(const Vor::tarvio::EdgeProperty& property,
                      Vor::Sg::vlCommonTraversal* traversal) const;
    // The highlight when selected; by material colour mode the material's colour (none when
    // the material has no colour); the foreground colour otherwise; null without options.
    Vor::Attrs::vlColorAttr* ChooseColorAttr(const Vor::tarvio::EdgeProperty& property,
                                             Vor::Sg::vlCommonTraversal* traversal) const;
};

// The material bundle a material-coloured edge group draws with: the layer's material with
// colour by layer (none without a layer), else the group's; without a material the bundle in
// force on the traversal. Null when there is none.
Vor::tarvio::MaterialAttr*
GetEdgeGroupMaterialAttr(const Vor::tarvio::EdgeProperty& property, AttributePool* pool,
                         const orlend::appearance::CRenderingOptions* options,
                         Vor::Sg::vlCommonTraversal* traversal);

class EdgeShaderBackEdges : public EdgeShaderSimple, public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME(EdgeShaderBackEdges)
    using EdgeShaderSimple::EdgeShaderSimple;
    ~EdgeShaderBackEdges() override;
    void PrepareShadersForTraversal() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;

    // The group's edges by colour: {colour, no stipple, width 1}, from start to end vertex.
    void CollectSegments(Vor::tarvio::EdgeGroup* node, Vor::Sg::vlCommonTraversal* traversal,
                         EdgeStyleSegments& segments);
    // 10 for a selected edge; else by colour mode: 0 gives -1, 2 the axis colour, others 3.
    int32_t GetEdgeColorIndex(const orlend::model::CEdge* edge, const EdgeViewState& view) const;
    void DrawSegments(Vor::tarvio::EdgeGroup* node, Vor::Sg::vlCommonTraversal* traversal,
                      const EdgeStyleSegments& segments);
};

class EdgeShaderFancy : public Vor::tarvio::EdgeShader,
                        public ShaderContext,
                        public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME(EdgeShaderFancy)
    EdgeShaderFancy(AttributePool* pool, PassSettings* settings);
    ~EdgeShaderFancy() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void PrepareShadersForTraversal() override;

    bool IsGroupDrawn(const Vor::tarvio::EdgeProperty& property,
                      Vor::Sg::vlCommonTraversal* traversal) const;
    // The styled segments of every edge of the group; nothing when the view cannot be set up.
    void CollectSegments(Vor::tarvio::EdgeGroup* node, Vor::Sg::vlCommonTraversal* traversal,
                         EdgeStyleSegments& segments);
    // Empty buckets draw nothing.
    void DrawSegments(Vor::tarvio::EdgeGroup* node, Vor::Sg::vlCommonTraversal* traversal,
                      const EdgeStyleSegments& segments);
    // The group's kept buckets in key order, each as its kept line list and then the line
    // list of this frame's tested edges; empty buckets draw nothing.
    void DrawKept(Vor::tarvio::EdgeGroup* node, Vor::Sg::vlCommonTraversal* traversal,
                  const KeptEdgeLines& kept);
    // Line lists the frame's tested edges were drawn with so far, for the tests.
    uint32_t GetFrameLineCount() const { return static_cast<uint32_t>(m_frameLinesUsed); }

private:
    // The bucket's attributes (colour, stipple, width) into the list.
    void AppendBucketAttrs(const EdgeStyleKey& key, const Vor::tarvio::EdgeProperty& property,
                           Vor::Sg::vlCommonTraversal* traversal,
                           Vor::Attrs::vlNonRefCountedAttrList* list);
    // A reusable line list of the points, dispatched in the state in force.
    void DrawFrameLines(Vor::Sg::vlCommonTraversal* traversal,
                        const std::vector<Vor::Math::vlVec3f>& points);

    // Scratch buckets of one shade call, emptied at its start.
    EdgeStyleSegments m_segments;
    // Line lists of tested edges, handed out in order during a traversal and reused by the
    // next one once the sorter has let go of them.
    struct FrameLines
    {
        Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> node;
        Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr;
        Vor::Core::vlSmartPointer<Vor::Math::vlAABox> bound;
        unsigned capacity = 0;
    };
    std::vector<FrameLines> m_frameLines;
    size_t m_frameLinesUsed = 0;
};

} // namespace tarvio::graphics
