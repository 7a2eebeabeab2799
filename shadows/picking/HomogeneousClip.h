#pragma once

// Homogeneous points and a clip-space segment clipper. Line ends are taken into clip space
// (projection times model-view) and clipped there before the division by w, so that a
// segment passing behind the eye is cut where it leaves the view volume instead of folding
// over.

#include <cstdint>

namespace orlend::geometry
{
class CPoint3d;
class CVector3d;
} // namespace orlend::geometry

namespace orlend::shadows
{

struct HPoint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    HPoint() = default;
    HPoint(double px, double py, double pz, double pw) : x(px), y(py), z(pz), w(pw) {}
    // A point has w = 1, a direction w = 0.
    explicit HPoint(const geometry::CPoint3d& point);
    explicit HPoint(const geometry::CVector3d& vector);

    void Set(double px, double py, double pz, double pw);
    // 0 x, 1 y, 2 z, any other index w.
    double operator[](int index) const;
    // this - other, all four components.
    HPoint Subtract(const HPoint& other) const;
    // x, y and z divided by w; w becomes 1.
    void Normalize();
    // this = a + t d, all four components.
    void SetAlong(const HPoint& a, double t, const HPoint& d);
};

class ClipWindow
{
public:
    // The answers of ClipSegment.
    static constexpr int kOutside = 0;
    static constexpr int kInside = 1;
    static constexpr int kClipped = 2;

    explicit ClipWindow(double depthLimit = 1.0) : m_depthLimit(depthLimit) {}

    // Side planes: the values w + x, w - x, w + y, w - y; depth: k w + z and k w - z. Bit i
    // is set when value i is negative (the point lies outside that boundary).
    int Outcode(bool sidePlanes, const HPoint& point, double values[4]) const;
    // Liang-Barsky against the boundaries of the outcode: kOutside, kInside, or kClipped
    // with the kept part from a to b as parameters GetT0 .. GetT1.
    int ClipSegment(bool sidePlanes, const HPoint& a, const HPoint& b);
    // z becomes w clamp(z / w, -k, k).
    void ClampDepth(HPoint& point) const;

    double GetDepthLimit() const { return m_depthLimit; }
    void SetDepthLimit(double k) { m_depthLimit = k; }
    double GetT0() const { return m_t0; }
    double GetT1() const { return m_t1; }

private:
    double m_depthLimit;
    double m_t0 = 0.0;
    double m_t1 = 1.0;
};

} // namespace orlend::shadows
