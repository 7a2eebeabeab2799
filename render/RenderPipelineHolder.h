#pragma once

// The single owning pointer through which a model view holds its render pipeline: empty until
// the view's constructor builds the pipeline, which it deletes with the view.

#include <memory>

namespace tarvio::graphics
{
class RenderPipeline;
}

namespace orlend::render
{

class CMorrelView;

class RenderPipelineHolder
{
public:
    RenderPipelineHolder();
    RenderPipelineHolder(const RenderPipelineHolder&) = delete;
    RenderPipelineHolder& operator=(const RenderPipelineHolder&) = delete;
    ~RenderPipelineHolder();

    // Builds the pipeline for the view; nothing when one is held already. A failed
    // allocation propagates, leaving the holder empty.
    void Build(CMorrelView* view);
    bool IsBuilt() const { return m_pipeline != nullptr; }
    tarvio::graphics::RenderPipeline* Get() const { return m_pipeline.get(); }
    // Deletes the pipeline.
    void Reset();

private:
    std::unique_ptr<tarvio::graphics::RenderPipeline> m_pipeline;
};

} // namespace orlend::render
