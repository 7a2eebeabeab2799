#pragma once

// The per-view engine scene of a model: made by the view at its first refresh with a model
// and dropped before the view lets go of that model (its nodes point at the model's
// entities). The engine state, shader factory, passes and attribute pool join it with the
// scene-graph builders.

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::render
{
class IModelView;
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

private:
    orlend::render::IModelView* m_view;
    orlend::model::CTarvioModel* m_model;
    double m_pixelSizeScale = 1.0;
    double m_lineWidthScale = 1.0;
};

} // namespace tarvio::graphics
