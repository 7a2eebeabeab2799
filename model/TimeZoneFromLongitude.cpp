#include "model/TimeZoneFromLongitude.h"

namespace orlend::model
{

int TimeZoneFromLongitude(double longitude)
{
    if (longitude > -7.5 && longitude <= 7.5)
    {
        return 0;
    }
    const double hours =
        longitude > 0 ? (longitude - 7.5) / 15.0 + 1.0 : (longitude + 7.5) / 15.0 - 1.0;
    // A NaN or a longitude far outside -180..180 stays a finite whole number of hours.
    if (!(hours > -1e6 && hours < 1e6))
    {
        return 0;
    }
    const int zone = static_cast<int>(hours);
    return zone == -12 ? 12 : zone;
}

} // namespace orlend::model
