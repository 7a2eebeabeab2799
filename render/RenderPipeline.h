#pragma once

// The holder of a view's render-stage pipeline: empty when the view is made, built for the
// view by the view's constructor. The stages themselves are added to the tree it builds.

namespace orlend::render
{

class IModelView;

class RenderPipelineHolder
{
public:
    RenderPipelineHolder() = default;
    RenderPipelineHolder(const RenderPipelineHolder&) = delete;
    RenderPipelineHolder& operator=(const RenderPipelineHolder&) = delete;

    void Build(IModelView* view) { m_view = view; }
    bool IsBuilt() const { return m_view != nullptr; }
    IModelView* GetView() const { return m_view; }

private:
    IModelView* m_view = nullptr;
};

} // namespace orlend::render
