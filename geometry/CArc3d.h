#pragma once

#include "geometry/CCircle3d.h"

namespace orlend::geometry
{

// A circle with a start and an end angle (radians from the x axis towards the y axis; 0
// and 2 pi for a full circle).
class CArc3d : public CCircle3d
{
public:
    CArc3d() = default;
    CArc3d(const CPoint3d& center, const CVector3d& xAxis, const CUnitVector3d& normal,
           double startAngle, double endAngle);
    // From the start point (angle 0, its distance the radius) to the angle of endPoint.
    CArc3d(const CPoint3d& center, const CPoint3d& startPoint, const CPoint3d& endPoint,
           const CUnitVector3d& normal);
    // From p1 through p2 to p3.
    CArc3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3);
    // The whole circle.
    explicit CArc3d(const CCircle3d& circle);
    CArc3d(const CArc3d&) = default;
    CArc3d& operator=(const CArc3d&) = default;
    ~CArc3d() override = default;

    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }
    void SetAngles(double startAngle, double endAngle)
    {
        m_startAngle = startAngle;
        m_endAngle = endAngle;
    }

    CPoint3d StartPoint() const { return PointAt(m_startAngle); }
    CPoint3d EndPoint() const { return PointAt(m_endAngle); }
    bool IsDegenerate() const { return std::fabs(m_endAngle - m_startAngle) < kLengthTolerance; }
    // Both angles exactly 0; with the flag also a sweep within the tolerance of a turn.
    bool IsFullCircle(bool nearTurn) const;
    bool IsValid() const
    {
        return IsValidDouble(m_startAngle) && IsValidDouble(m_endAngle) && CCircle3d::IsValid();
    }

private:
    double m_startAngle = 0.0;
    double m_endAngle = kTwoPi;
};

} // namespace orlend::geometry
