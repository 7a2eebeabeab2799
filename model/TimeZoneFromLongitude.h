#pragma once

// The whole-hour time zone of a longitude (degrees, east positive): 0 from just above -7.5
// to 7.5, then one hour per 15 degrees, truncated toward zero; -12 counts as 12, so both
// ends of the date line give 12.

namespace orlend::model
{

int TimeZoneFromLongitude(double longitude);

} // namespace orlend::model
