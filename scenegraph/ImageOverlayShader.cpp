#include "scenegraph/ImageOverlayShader.h"

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/detail/EngineNodes.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"

namespace tarvio::graphics
{

using detail::VisitChildren;
using detail::VisitWithAttrs;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

ImageOverlayShader::ImageOverlayShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ImageOverlayShader::~ImageOverlayShader() = default;

VL_TRAVERSAL_RETURN ImageOverlayShader::shade(Vor::tarvio::ImageOverlay* node,
                                              vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

void ImageOverlayShader::PrepareShadersForTraversal()
{
    ReleaseFrameAttrs();
}

} // namespace tarvio::graphics
