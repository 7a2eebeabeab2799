#pragma once

// The edge shaders: simple, back edges and fancy edges.

#include "scenegraph/ShaderBase.h"

namespace tarvio::graphics
{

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
};

class EdgeShaderBackEdges : public EdgeShaderSimple, public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME(EdgeShaderBackEdges)
    using EdgeShaderSimple::EdgeShaderSimple;
    ~EdgeShaderBackEdges() override;
    void PrepareShadersForTraversal() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::EdgeGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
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
};

} // namespace tarvio::graphics
