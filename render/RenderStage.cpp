// The parts of the stage context and the frame's view window that need the view's types.

#include "render/RenderStage.h"

#include "render/RenderSurface.h"
#include "render/ViewFrustumInfo.h"
#include "scenes/CViewDefinition.h"

namespace tarvio::graphics
{

Vor::Gfx::vlVisualContext* StageContext::GetVisualContext() const
{
    // The fallback form has no surface, so stages must expect null from here.
    return m_renderSurface != nullptr ? m_renderSurface->GetRenderContext() : nullptr;
}

void ViewFrustumInfo::Set(const orlend::scenes::CViewDefinition& definition)
{
    const int width = definition.GetViewportWidth();
    const int height = definition.GetViewportHeight();
    // The division is done in double, since integers would truncate: 1600 x 900 gives about 1.78,
    // not 1. A height of 0 takes the definition's own aspect instead of dividing by zero.
    m_aspect = height > 0 ? static_cast<float>(static_cast<double>(width) / height)
                          : static_cast<float>(definition.GetViewportAspect());
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    if (!definition.GetExtents(left, right, bottom, top))
    {
        // Used only when the definition gives no extents of its own.
        definition.GetNearPlaneExtents(left, right, bottom, top, true);
    }
    // The window is stored as left, bottom, right, top, unlike the argument order of the calls.
    m_window[0] = static_cast<float>(left);
    m_window[1] = static_cast<float>(bottom);
    m_window[2] = static_cast<float>(right);
    m_window[3] = static_cast<float>(top);
    // This overwrites the same four locals, so m_window must be filled before it.
    definition.GetNearPlaneExtents(left, right, bottom, top, false);
    m_unshiftedWindow[0] = static_cast<float>(left);
    m_unshiftedWindow[1] = static_cast<float>(bottom);
    m_unshiftedWindow[2] = static_cast<float>(right);
    m_unshiftedWindow[3] = static_cast<float>(top);
}

} // namespace tarvio::graphics
