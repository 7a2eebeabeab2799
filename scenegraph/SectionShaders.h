#pragma once

// The shaders of section planes: clip planes, cuts and the plane symbols.

#include "scenegraph/ShaderBase.h"

namespace tarvio::graphics
{

class ClipPlaneShader : public Vor::tarvio::ClipPlaneShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ClipPlaneShader)
    ClipPlaneShader(AttributePool* pool, PassSettings* settings);
    ~ClipPlaneShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ClipPlane* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class SectionCutShader : public Vor::tarvio::SectionCutShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(SectionCutShader)
    SectionCutShader(AttributePool* pool, PassSettings* settings);
    ~SectionCutShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::SectionCut* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class SectionPlaneShader : public Vor::tarvio::SectionPlaneShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(SectionPlaneShader)
    SectionPlaneShader(AttributePool* pool, PassSettings* settings);
    ~SectionPlaneShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::SectionPlane* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

} // namespace tarvio::graphics
