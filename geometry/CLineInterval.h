#pragma once

#include "geometry/CLine3d.h"

namespace orlend::geometry
{

class CBoundingBox3d;
class CPlane3d;

// A line with a parameter range: a segment, a ray or an infinite line. Parameters are
// distances along the unit direction from the line's point; a start at or below -1e30 or
// an end at or above +1e30 is infinite. The default is the whole z axis.
class CLineInterval
{
public:
    static constexpr double kInfinite = 1e30;

    CLineInterval() = default;

    const CLine3d& GetLine() const { return m_line; }
    double GetStart() const { return m_start; }
    double GetEnd() const { return m_end; }
    void SetRange(double start, double end)
    {
        m_start = start;
        m_end = end;
    }
    bool IsStartInfinite() const { return m_start <= -kInfinite; }
    bool IsEndInfinite() const { return m_end >= kInfinite; }

    // From a towards b: start 0, end the distance.
    void InitSegment(const CPoint3d& a, const CPoint3d& b);
    // Start -1e30 or 0, end +1e30 or 1.
    void InitFromLine(const CLine3d& line, bool infiniteStart, bool infiniteEnd);
    // Write the end point (also for an infinite end) and return whether it is finite.
    bool GetStartPoint(CPoint3d& point) const;
    bool GetEndPoint(CPoint3d& point) const;
    void SetStartInfinite() { m_start = -kInfinite; }
    void SetEndInfinite() { m_end = kInfinite; }
    // Moves the line's point to a finite end (start first) and replaces the direction.
    void SetDirection(const CUnitVector3d& direction);
    // With exactly one end infinite: the ray from the finite end towards the other.
    bool ToRay(CLine3d& ray) const;
    bool IsDegenerate() const { return std::fabs(m_end - m_start) < kLengthTolerance; }
    // Keeps the part on the plane's positive side; false when nothing (or less than the
    // tolerance) is left.
    bool ClipByPlane(const CPlane3d& plane);
    bool IntersectsBox(const CBoundingBox3d& box) const;
    bool IsValid() const
    {
        return IsValidDouble(m_start) && IsValidDouble(m_end) && m_line.IsValid();
    }
    // Negates the direction and re-expresses the finite ends; meant for segments.
    void Reverse();
    // Projects p onto the line as the new start (or end); an interval that would run
    // backwards is turned about.
    void SetStartPoint(const CPoint3d& p);
    void SetEndPoint(const CPoint3d& p);

private:
    CLine3d m_line;
    double m_start = -kInfinite;
    double m_end = kInfinite;
};

} // namespace orlend::geometry
