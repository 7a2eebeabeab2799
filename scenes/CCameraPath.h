#pragma once

// Where the camera is at every fraction t from 0 to 1 of an animated move between two
// cameras: a straight path (the eye on a line, direction and up turning about fixed axes) or
// a helical one (the eye orbiting an axis, so that a turning camera also circles what it
// looks at). Both reach the end camera's eye, direction and up at t = 1.

#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"
#include "scenes/CCamera.h"

namespace orlend::scenes
{

class CCameraPath
{
public:
    CCameraPath(const CCamera& from, const CCamera& to);
    virtual ~CCameraPath() = default;

    // The camera at t; out keeps its own eye-target distance.
    void Evaluate(double t, CCamera& out) const;
    virtual geometry::CPoint3d GetEyeAt(double t) const;
    virtual geometry::CUnitVector3d GetDirectionAt(double t) const;
    virtual geometry::CUnitVector3d GetUpAt(double t) const;

protected:
    CCamera m_startCamera;
    CCamera m_endCamera;
    bool m_turnDirection = false;
    geometry::CUnitVector3d m_directionAxis{0, 0, 1};
    double m_directionAngle = 0.0;
    bool m_turnUp = false;
    geometry::CUnitVector3d m_upAxis{0, 0, 1};
    double m_upAngle = 0.0;
};

// Helix coordinates: radius, angle about the axis and height along it.
struct Cylindrical
{
    double radius = 0.0;
    double angle = 0.0;
    double height = 0.0;
};

class CCameraPathHelical : public CCameraPath
{
public:
    CCameraPathHelical(const CCamera& from, const CCamera& to);

    geometry::CPoint3d GetEyeAt(double t) const override;
    geometry::CUnitVector3d GetDirectionAt(double t) const override;

    Cylindrical ToCylindrical(const geometry::CPoint3d& point,
                              const geometry::CVector3d& direction) const;
    geometry::CPoint3d FromCylindrical(const Cylindrical& a, const Cylindrical& b, double t) const;
    // The midpoint of pA and pB, or, when the current model's centre lies in front of both
    // cameras, the midpoint of its feet on the two view lines.
    static geometry::CPoint3d
    ChooseHelixCentre(const geometry::CPoint3d& eyeA, const geometry::CUnitVector3d& dirA,
                      const geometry::CPoint3d& eyeB, const geometry::CUnitVector3d& dirB,
                      const geometry::CPoint3d& pA, const geometry::CPoint3d& pB);

    bool IsHelixActive() const { return m_helixActive; }
    bool IsTwoStageTurn() const { return m_twoStageTurn; }

private:
    bool m_helixActive = false;
    bool m_twoStageTurn = false;
    geometry::CPoint3d m_centre;
    geometry::CUnitVector3d m_axisX{0, 0, 1};
    geometry::CUnitVector3d m_axisY{0, 0, 1};
    geometry::CUnitVector3d m_axisZ{0, 0, 1};
    Cylindrical m_startCyl;
    Cylindrical m_endCyl;
    double m_firstTurnAngle = 0.0;
    double m_secondTurnAngle = 0.0;
    geometry::CUnitVector3d m_secondTurnAxis{0, 0, 1};
};

// A new path between the cameras, straight or helical; the caller owns it.
CCameraPath* CreateCameraPath(const CCamera& from, const CCamera& to);

} // namespace orlend::scenes
