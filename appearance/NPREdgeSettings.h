#pragma once

// The bracket around a stroke pass of a view: Begin saves the blend, cull-face, depth-test and
// lighting state, sets a screen-space orthographic projection over the viewport with alpha
// blending and uploads the strokes of the view's style; End restores what Begin changed. End
// without Begin does nothing.

#include <cstdint>

namespace orlend::render
{
class IModelView;
}

namespace orlend
{

class NPREdge;

class NPREdgeSettings
{
public:
    NPREdgeSettings() = default;
    virtual ~NPREdgeSettings() = default;

    void Init(render::IModelView* view);
    void Begin();
    void End();
    // End, then the view and the strokes are unbound.
    void Detach();

    bool IsActive() const { return m_active; }
    NPREdge* GetNPREdge() const { return m_edge; }

private:
    render::IModelView* m_view = nullptr;
    NPREdge* m_edge = nullptr;
    bool m_savedBlend = false;
    int32_t m_savedCullFace = 0;
    bool m_savedDepthTest = false;
    bool m_savedLighting = false;
    bool m_active = false;
};

} // namespace orlend
