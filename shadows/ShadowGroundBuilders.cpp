#include "shadows/ShadowGroundBuilders.h"

namespace orlend::shadows
{

// The ground and z-pass-plus builders build no geometry yet, so there is nothing to draw.
void DrawGroundShadowGeometry(render::IDrawingHelper& /*drawing*/,
                              const ShadowDrawContext& /*context*/,
                              ShadowGroundSharedBuilder& /*ground*/)
{
}

void DrawZpassPlusCapGeometry(render::IDrawingHelper& /*drawing*/,
                              const ShadowDrawContext& /*context*/,
                              ShadowZpassPlusDrawHandle& /*handle*/)
{
}

} // namespace orlend::shadows
