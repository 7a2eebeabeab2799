#pragma once

// The view window of one frame, handed by the render pipeline to the view's engine scene:
// nine 32-bit floats filled from a view definition.

namespace orlend::scenes
{
class CViewDefinition;
}

namespace tarvio::graphics
{

struct ViewFrustumInfo
{
    // The viewport's width over its height.
    float m_aspect = 1.0f;
    // The view window at the near distance as left, bottom, right, top: the explicit
    // extents when the definition has them, else from the camera with its image shift.
    float m_window[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The same window from the camera alone, without the image shift.
    float m_unshiftedWindow[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    void Set(const orlend::scenes::CViewDefinition& definition);
};

} // namespace tarvio::graphics
