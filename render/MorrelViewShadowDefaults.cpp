// Default bodies of the view's shadow-volume operations that the opaque full-shadow stage
// calls. They are weak definitions: the view's shadow drawing defines the same operations,
// and its bodies take their place whenever it is linked in.

#include "geometry/Tolerance.h"
#include "render/CMorrelView.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/ViewRecord.h"
#include "shadows/ShadowMaster.h"

#include <array>

namespace orlend::render
{

__attribute__((weak)) void CMorrelView::DrawShadowVolumes(model::ViewRecord& context)
{
    if (m_drawingHelper != nullptr && m_shadowMaster != nullptr)
    {
        m_shadowMaster->DrawVolumes(*m_drawingHelper, context);
    }
}

__attribute__((weak)) void CMorrelView::SetLightLevels(double modelAmbient, double lightAmbient,
                                                       double lightDiffuse)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    const auto grey = [](double value)
    {
        const auto level = static_cast<float>(value);
        return std::array<float, 4>{level, level, level, 1.0f};
    };
    m_drawingHelper->SetLightAmbient(grey(lightAmbient).data());
    m_drawingHelper->SetLightDiffuse(grey(lightDiffuse).data());
    m_drawingHelper->SetAmbientLight(grey(modelAmbient).data());
}

__attribute__((weak)) bool CMorrelView::ViewsGroundFromAbove() const
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    if (camera.IsPerspective())
    {
        return camera.GetEye().z >= geometry::kLengthTolerance;
    }
    return camera.GetDirection().z < geometry::kLengthTolerance;
}

} // namespace orlend::render
