// The picture projector.

#include "appearance/PictureProjector.h"

#include "scenes/CCamera.h"

#include <cmath>
#include <numbers>

namespace orlend::model
{

PictureProjector::PictureProjector(const CBackgroundImage* picture, const scenes::CCamera& camera)
    : m_eye(camera.GetEye()), m_aspect(camera.GetAspectRatio())
{
    m_direction =
        geometry::CVector3d(camera.GetTarget().x - m_eye.x, camera.GetTarget().y - m_eye.y,
                            camera.GetTarget().z - m_eye.z);
    m_direction.Normalize();
    const auto& up = camera.GetUp();
    m_up = geometry::CVector3d(up.x, up.y, up.z);
    m_right = m_direction.Cross(m_up);
    m_right.Normalize();
    // The field of view is in degrees, and dividing by 360 halves it while converting to radians:
    // 90 degrees gives 1 / tan(45 degrees) = 1.
    m_g = 1.0 / std::tan(camera.GetFieldOfView() * std::numbers::pi / 360.0);
    m_f = m_g / (m_aspect == 0.0 ? 1.0 : m_aspect);
    if (picture != nullptr)
    {
        m_placement = picture->GetPlacementTransform();
    }
}

geometry::CPoint3d PictureProjector::Project(const geometry::CPoint3d& point) const
{
    const geometry::CVector3d relative(point.x - m_eye.x, point.y - m_eye.y, point.z - m_eye.z);
    const double x = m_f * relative.Dot(m_right);
    const double y = m_g * relative.Dot(m_up);
    // Depth along the viewing direction. A point nearly level with the eye has none to divide by
    // and keeps its undivided coordinates.
    const double w = relative.Dot(m_direction);
    geometry::CPoint3d result(x, y, 0.0);
    if (std::fabs(w) > 1e-10)
    {
        // The aspect ratio cancels the one in m_f, so both axes are in picture heights from the
        // centre. With m_g = 1, a point 4 ahead and 4 up gives 4 / 8 = 0.5, the top edge.
        result = geometry::CPoint3d(m_aspect * x / (2.0 * w), y / (2.0 * w), 0.0);
    }
    if (m_placement)
    {
        m_placement->ApplyInverse(result.x, result.y, result.x, result.y);
    }
    return result;
}

} // namespace orlend::model
