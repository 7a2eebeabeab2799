#pragma once

// The shader of the picture drawn in front of the model.

#include "scenegraph/ShaderBase.h"

namespace tarvio::graphics
{

class ImageOverlayShader : public Vor::tarvio::ImageOverlayShader,
                           public ShaderContext,
                           public FrameGeometryKeeper
{
public:
    TARVIO_SHADER_NAME(ImageOverlayShader)
    ImageOverlayShader(AttributePool* pool, PassSettings* settings);
    ~ImageOverlayShader() override;
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::ImageOverlay* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override;
    void PrepareShadersForTraversal() override;
};

} // namespace tarvio::graphics
