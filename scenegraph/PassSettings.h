#pragma once

// The per-frame settings that the scene shares with its render-pass delegates and shaders,
// with the view's window of the frame that the picture overlay reads. The scene fills them at the
// start of every traversal; the passes and shaders only read them, except the overlay mode
// (switched by the highlight pass) and the box (grown by the face shaders).

#include "platform/engine/VLMath/vlVec3f.h"
#include "render/ViewFrustumInfo.h"

#include <cstdint>

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::model
{
class CTarvioModel;
} // namespace orlend::model

namespace tarvio::graphics
{

class PassSettings
{
public:
    // Draw modes of the face shaders.
    static constexpr int32_t kFacesOnly = 0;
    static constexpr int32_t kHighlightOnly = 1;
    static constexpr int32_t kFacesAndHighlight = 2;

    PassSettings() = default;
    PassSettings(const PassSettings&) = delete;
    PassSettings& operator=(const PassSettings&) = delete;

    orlend::model::CTarvioModel* model = nullptr;
    orlend::appearance::CRenderingOptions* options = nullptr;
    int32_t frameCounter = 0;
    int32_t frameFlags = -1;
    float levelOfDetailSize = 0.0f;
    int32_t overlayMode = kFacesAndHighlight;

    // The visible bounds of the frame; true (with both corners) once grown.
    bool GetBox(Vor::Math::vlVec3f& minimum, Vor::Math::vlVec3f& maximum) const
    {
        minimum = m_boxMin;
        maximum = m_boxMax;
        return m_boxMin[0] <= m_boxMax[0];
    }
    void SetBox(const Vor::Math::vlVec3f& minimum, const Vor::Math::vlVec3f& maximum)
    {
        m_boxMin = minimum;
        m_boxMax = maximum;
    }
    void ResetBox()
    {
        m_boxMin.set(1.0f, 0.0f, 0.0f);
        m_boxMax.set(-1.0f, 0.0f, 0.0f);
    }

    ViewFrustumInfo frustum;

private:
    Vor::Math::vlVec3f m_boxMin{1.0f, 0.0f, 0.0f};
    Vor::Math::vlVec3f m_boxMax{-1.0f, 0.0f, 0.0f};
};

} // namespace tarvio::graphics
