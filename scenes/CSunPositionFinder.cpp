#include "scenes/CSunPositionFinder.h"

#include "scenes/SunPosition.h"

#include <cmath>

namespace orlend::scenes
{

namespace
{

// One minute, in days: finer than the shadow settings show a time.
constexpr double kRootTolerance = 0.0006944444444444445;
constexpr double kEvaluatorPi = 3.141592653589793;
// A zone offset beyond a whole day names no place on Earth.
constexpr double kMaxZoneHours = 24.0;

// Whole days, hours, minutes and seconds of t days, each truncated toward zero, as seconds.
int64_t DaysToSeconds(double t)
{
    const double days = std::trunc(t);
    double rest = (t - days) * 24.0;
    const double hours = std::trunc(rest);
    rest = (rest - hours) * 60.0;
    const double minutes = std::trunc(rest);
    rest = (rest - minutes) * 60.0;
    const double seconds = std::trunc(rest);
    return static_cast<int64_t>(days) * 86400 + static_cast<int64_t>(hours) * 3600 +
           static_cast<int64_t>(minutes) * 60 + static_cast<int64_t>(seconds);
}

} // namespace

double CSunPositionFinder::CSunPositionEvaluator::Evaluate(double t) const
{
    double altitude = 0.0;
    double azimuth = 0.0;
    ComputeSolarPosition(m_longitude, m_latitude, m_midnight + DaysToSeconds(t), altitude, azimuth);
    return std::sin(altitude * kEvaluatorPi / 180.0);
}

bool CSunPositionFinder::FindRoot(const CEvaluator& evaluator, double low, double high,
                                  double tolerance, double& x)
{
    const double fa = evaluator.Evaluate(low);
    const double fb = evaluator.Evaluate(high);
    if ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0))
    {
        return false;
    }
    const bool increasing = fa < 0.0 && fb > 0.0;
    double point = x;
    do
    {
        const double v = evaluator.Evaluate(point);
        const bool below = increasing ? v <= 0.0 : v >= 0.0;
        if (below)
        {
            low = point;
        }
        else
        {
            high = point;
        }
        const double middle = (low + high) / 2.0;
        // Once the bracket is two neighbouring doubles it cannot shrink any more; a
        // tolerance finer than that would otherwise never end the loop.
        if (middle == point)
        {
            break;
        }
        point = middle;
    } while (high - low > tolerance);
    x = point;
    return true;
}

bool CSunPositionFinder::FindSunAltitudeTime(int64_t& time, double longitude, double latitude,
                                             double start, double end, double zoneHours)
{
    if (!std::isfinite(longitude) || !std::isfinite(latitude) || !std::isfinite(zoneHours) ||
        std::fabs(zoneHours) > kMaxZoneHours)
    {
        return false;
    }
    const int64_t midnight = UniversalMidnight(time);
    const CSunPositionEvaluator evaluator(longitude, latitude, midnight);
    const double low = start - zoneHours / 24.0;
    const double high = end - zoneHours / 24.0;
    double x = static_cast<double>(time - midnight) / 86400.0;
    if (x <= low || x >= high)
    {
        x = (low + high) / 2.0;
    }
    if (!FindRoot(evaluator, low, high, kRootTolerance, x))
    {
        return false;
    }
    time = midnight + DaysToSeconds(x);
    return true;
}

} // namespace orlend::scenes
