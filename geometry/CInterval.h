#pragma once

#include "geometry/Tolerance.h"

namespace orlend::geometry
{

// A closed interval [min, max]. It is empty when min is above max; the canonical empty
// interval is (1e30, -1e30), so adding a value to it makes both bounds that value.
class CInterval
{
public:
    static constexpr double kEmptyMin = 1e30;
    static constexpr double kEmptyMax = -1e30;

    constexpr CInterval() = default;
    constexpr CInterval(double min, double max) : m_min(min), m_max(max) {}

    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    void SetMin(double v) { m_min = v; }
    void SetMax(double v) { m_max = v; }
    void Set(double min, double max)
    {
        m_min = min;
        m_max = max;
    }
    void SetEmpty()
    {
        m_min = kEmptyMin;
        m_max = kEmptyMax;
    }

    bool IsEmpty() const { return m_min > m_max; }
    bool IsNonEmpty() const { return !IsEmpty(); }
    bool IsValid() const { return IsValidDouble(m_min) && IsValidDouble(m_max); }
    double Length() const { return m_min < m_max ? m_max - m_min : 0.0; }
    double Center() const { return (m_min + m_max) / 2.0; }

    // The bounds themselves, or strictly inside the interval widened by the tolerance.
    // The exact test makes a single-value interval contain its value.
    bool Contains(double x) const
    {
        if (x == m_min || x == m_max)
        {
            return true;
        }
        return m_min - kLengthTolerance < x && x < m_max + kLengthTolerance;
    }
    bool ContainsHalfOpen(double x) const { return m_min <= x && x < m_max; }
    bool ContainsStrictly(double x) const
    {
        return x - m_min >= kLengthTolerance && x - m_max <= -kLengthTolerance;
    }
    // No emptiness test.
    bool ContainsInterval(const CInterval& o) const
    {
        return m_min - kLengthTolerance < o.m_min && m_max + kLengthTolerance > o.m_max;
    }
    bool ContainsIntervalStrictly(const CInterval& o) const
    {
        return o.m_min - m_min >= kLengthTolerance && o.m_max - m_max <= -kLengthTolerance;
    }
    // Touching counts.
    bool Overlaps(const CInterval& o) const
    {
        return IsNonEmpty() && o.IsNonEmpty() && o.m_min <= m_max && o.m_max >= m_min;
    }
    bool OverlapsWithTolerance(const CInterval& o, double tolerance) const
    {
        return IsNonEmpty() && o.IsNonEmpty() && o.m_min - tolerance <= m_max + tolerance &&
               m_min - tolerance <= o.m_max + tolerance;
    }

    void Add(double x)
    {
        if (x < m_min)
        {
            m_min = x;
        }
        if (x > m_max)
        {
            m_max = x;
        }
    }
    // An empty o changes nothing.
    void Union(const CInterval& o)
    {
        if (o.IsNonEmpty())
        {
            if (o.m_min < m_min)
            {
                m_min = o.m_min;
            }
            if (o.m_max > m_max)
            {
                m_max = o.m_max;
            }
        }
    }
    CInterval operator|(const CInterval& o) const
    {
        CInterval r(*this);
        r.Union(o);
        return r;
    }
    CInterval operator|(double x) const
    {
        CInterval r(*this);
        r.Add(x);
        return r;
    }
    // An empty interval stays empty.
    void Grow(double amount)
    {
        if (IsNonEmpty())
        {
            m_min -= amount;
            m_max += amount;
        }
    }

    // The overlap; empty when they do not meet, a single value when they touch.
    CInterval Intersection(const CInterval& o) const;
    // The overlap when it is at least kLengthTolerance long; out is empty otherwise.
    bool IntersectionWithTolerance(const CInterval& o, CInterval& out) const;

private:
    double m_min = kEmptyMin;
    double m_max = kEmptyMax;
};

} // namespace orlend::geometry
