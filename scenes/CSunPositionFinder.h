#pragma once

// Finds the moment of a day at which the sun's centre crosses the horizon, by bisection on
// the sine of its altitude. Times are time values as in SunPosition.h.

#include <cstdint>

namespace orlend::scenes
{

class CSunPositionFinder
{
public:
    // A function of one double.
    class CEvaluator
    {
    public:
        virtual ~CEvaluator() = default;
        virtual double Evaluate(double x) const = 0;
    };

    // The sine of the sun's altitude at midnight plus t days.
    class CSunPositionEvaluator : public CEvaluator
    {
    public:
        CSunPositionEvaluator(double longitude, double latitude, int64_t midnight)
            : m_longitude(longitude), m_latitude(latitude), m_midnight(midnight)
        {
        }
        double Evaluate(double t) const override;

    private:
        double m_longitude;
        double m_latitude;
        int64_t m_midnight;
    };

    // Bisection of [low, high] down to tolerance, starting from x. False, x untouched, when
    // the function has the same strict sign at both ends.
    static bool FindRoot(const CEvaluator& evaluator, double low, double high, double tolerance,
                         double& x);
    // Searches [start, end] of the local day of time (zoneHours ahead of universal time);
    // on success time becomes the crossing, on failure it is untouched.
    static bool FindSunAltitudeTime(int64_t& time, double longitude, double latitude, double start,
                                    double end, double zoneHours);
};

} // namespace orlend::scenes
