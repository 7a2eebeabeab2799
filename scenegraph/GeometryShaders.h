#pragma once

// The shaders of faces, image faces, polylines and construction geometry.

#include "scenegraph/ShaderBase.h"

namespace tarvio::graphics
{

class FaceShader : public Vor::tarvio::FaceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(FaceShader)
    FaceShader(AttributePool* pool, PassSettings* settings);
    ~FaceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ImageFaceShader : public Vor::tarvio::ImageFaceShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ImageFaceShader)
    ImageFaceShader(AttributePool* pool, PassSettings* settings);
    ~ImageFaceShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ImageFace* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class PolylineShader : public Vor::tarvio::PolylineShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(PolylineShader)
    PolylineShader(AttributePool* pool, PassSettings* settings);
    ~PolylineShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::PolylineGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ConstructionLineShader : public Vor::tarvio::ConstructionLineShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ConstructionLineShader)
    ConstructionLineShader(AttributePool* pool, PassSettings* settings);
    ~ConstructionLineShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ConstructionLine* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

class ConstructionPointShader : public Vor::tarvio::ConstructionPointShader, public ShaderContext
{
public:
    TARVIO_SHADER_NAME(ConstructionPointShader)
    ConstructionPointShader(AttributePool* pool, PassSettings* settings);
    ~ConstructionPointShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ConstructionPoint* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
};

} // namespace tarvio::graphics
