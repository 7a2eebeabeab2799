#pragma once

// The rendering options a scene transition blends: display colours, the sky, ground and fog
// when both ends show them, and the picture opacities. Every other option switches when the
// scene is activated.

#include <memory>

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::scenes
{

class RenderingOptionsBlend
{
public:
    // Copies both option sets, with undo recording off.
    RenderingOptionsBlend(const appearance::CRenderingOptions& current,
                          const appearance::CRenderingOptions& target);
    RenderingOptionsBlend(const RenderingOptionsBlend&) = delete;
    RenderingOptionsBlend& operator=(const RenderingOptionsBlend&) = delete;
    // Deletes both copies, with undo recording off.
    ~RenderingOptionsBlend();

    // Writes the blend at t (0 the start, 1 the end) into the options.
    void Apply(double t, appearance::CRenderingOptions& options) const;

    const appearance::CRenderingOptions& GetStartOptions() const { return *m_startOptions; }
    const appearance::CRenderingOptions& GetEndOptions() const { return *m_endOptions; }

private:
    std::unique_ptr<appearance::CRenderingOptions> m_startOptions;
    std::unique_ptr<appearance::CRenderingOptions> m_endOptions;
};

} // namespace orlend::scenes
