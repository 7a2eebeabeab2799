#pragma once

// The per-view engine scene of a model: made by the view at its first refresh with a model
// and dropped before the view lets go of that model (its nodes point at the model's
// entities). The engine state, shader factory, passes and attribute pool join it with the
// scene-graph builders.

#include "model/CTarvioModel.h"
#include "render/RenderStage.h"
#include "render/ViewFrustumInfo.h"

#include <algorithm>
#include <cstdint>

namespace orlend::render
{
class IModelView;
class RenderSurface;
void TraceViewPart(const char* part, bool created);
} // namespace orlend::render

namespace tarvio::graphics
{

class Scene
{
public:
    Scene(orlend::render::IModelView* view, orlend::model::CTarvioModel* model)
        : m_view(view), m_model(model)
    {
        orlend::render::TraceViewPart("scene", true);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() { orlend::render::TraceViewPart("scene", false); }

    orlend::model::CTarvioModel* GetModel() const { return m_model; }
    orlend::render::IModelView* GetView() const { return m_view; }
    // The view's scales reach the scene's drawing.
    void SetPixelSizeScale(double scale) { m_pixelSizeScale = scale; }
    void SetLineWidthScale(double scale) { m_lineWidthScale = scale; }
    double GetPixelSizeScale() const { return m_pixelSizeScale; }
    double GetLineWidthScale() const { return m_lineWidthScale; }
    void SetPolygonOffsetScale(double scale) { m_polygonOffsetScale = scale; }
    double GetPolygonOffsetScale() const { return m_polygonOffsetScale; }
    // The frame's detail word and the screen size (pixels) below which objects are skipped
    // (0 none).
    void SetDetail(uint32_t flags, float minimumSize)
    {
        m_detailFlags = flags;
        m_minimumSize = minimumSize;
    }
    uint32_t GetDetailFlags() const { return m_detailFlags; }
    float GetMinimumSize() const { return m_minimumSize; }
    // The view's matrices, in OpenGL's order.
    void SetProjection(const double matrix[16]) { std::copy(matrix, matrix + 16, m_projection); }
    void SetModelView(const double matrix[16]) { std::copy(matrix, matrix + 16, m_modelView); }
    const double* GetProjection() const { return m_projection; }
    const double* GetModelView() const { return m_modelView; }
    // Draws the scene through the engine traversal; false while the scene has nothing to
    // traverse (the view then draws the model itself).
    bool Draw() { return false; }
    // The frame's detail word and level-of-detail size, stored before every frame drawn
    // through the render pipeline.
    void SetFrameFlags(int flags, float size)
    {
        m_frameFlags = flags;
        m_frameSize = size;
    }
    int GetFrameFlags() const { return m_frameFlags; }
    float GetFrameSize() const { return m_frameSize; }
    // Runs the caller's stage for one frame on the surface. While the scene has no graph to
    // traverse the stage gets the context without a scene state or traversal, on the
    // scene's model and its rendering options.
    void RenderWithStage(RenderStage* stage, orlend::render::RenderSurface* surface,
                         const ViewFrustumInfo& frustum)
    {
        m_frustum = frustum;
        if (stage == nullptr)
        {
            return;
        }
        StageContext context;
        context.m_renderSurface = surface;
        context.m_fallbackModel = m_model;
        context.m_fallbackOptions = m_model != nullptr ? m_model->GetRenderingOptions() : nullptr;
        stage->Execute(context);
    }
    const ViewFrustumInfo& GetFrustumInfo() const { return m_frustum; }

private:
    orlend::render::IModelView* m_view;
    orlend::model::CTarvioModel* m_model;
    double m_pixelSizeScale = 1.0;
    double m_lineWidthScale = 1.0;
    double m_polygonOffsetScale = 1.0;
    uint32_t m_detailFlags = 511;
    float m_minimumSize = 0.0f;
    int m_frameFlags = -1;
    float m_frameSize = 0.0f;
    ViewFrustumInfo m_frustum;
    double m_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace tarvio::graphics
