#pragma once

// Maps model points to the coordinates of a background picture as a camera sees them: the
// camera's projection halved into picture heights, then taken back through the picture's
// placement (through nothing without a picture).

#include "appearance/CBackgroundImage.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <optional>

namespace orlend::scenes
{
class CCamera;
}

namespace orlend::model
{

class PictureProjector
{
public:
    PictureProjector(const CBackgroundImage* picture, const scenes::CCamera& camera);

    geometry::CPoint3d Project(const geometry::CPoint3d& point) const;

private:
    geometry::CPoint3d m_eye;
    geometry::CVector3d m_direction;
    geometry::CVector3d m_up;
    geometry::CVector3d m_right;
    double m_f = 1.0;
    double m_g = 1.0;
    double m_aspect = 0.0;
    std::optional<PlacementTransform> m_placement;
};

} // namespace orlend::model
