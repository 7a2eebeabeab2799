// The name map of the shadow settings: the 23 option names in the order the map is built.

#include "appearance/CShadowInfo.h"
#include "appearance/OptionAccessors.h"

namespace orlend::appearance
{

namespace
{
using Map = OptionNameMap<CShadowInfo>;
using S = CShadowInfo;

// Separate from the map of the rendering options: the unnamed namespace keeps this function local
// to its source file, and the map type is built on CShadowInfo.
Map& NameMap()
{
    static Map map;
    return map;
}
} // namespace

// Runs its list once for all CShadowInfo objects; later calls stop at the test for entries.
void CShadowInfo::BuildOptionMap()
{
    Map& m = NameMap();
    if (!m.IsEmpty())
    {
        return;
    }
    m.Add<bool>("DaylightSavings", &S::GetDaylightSavings, &S::SetDaylightSavings);
    // Serialize neither writes nor reads a display switch for the shadows as a whole, so this
    // option is reachable by name but is not part of the stored settings.
    m.Add<bool>("DisplayShadows", &S::GetDisplayShadowsValue, &S::SetDisplayShadows);
    m.Add<bool>("DisplayOnAllFaces", &S::GetDisplayOnAllFaces, &S::SetDisplayOnAllFaces);
    m.Add<bool>("DisplayOnGroundPlane", &S::GetDisplayOnGroundPlane, &S::SetDisplayOnGroundPlane);
    m.Add<bool>("EdgesCastShadows", &S::GetEdgesCastShadows, &S::SetEdgesCastShadows);
    m.Add<bool>("UseSunForAllShading", &S::GetUseSunForAllShading, &S::SetUseSunForAllShading);
    m.Add<bool>("DisplayNorth", &S::GetDisplayNorth, &S::SetDisplayNorth);
    m.Add<int32_t>("Light", &S::GetLight, &S::SetLight);
    m.Add<int32_t>("Dark", &S::GetDark, &S::SetDark);
    m.Add<double>("Longitude", &S::GetLongitude, &S::SetLongitude);
    m.Add<double>("Latitude", &S::GetLatitude, &S::SetLatitude);
    m.Add<double>("TZOffset", &S::GetTZOffset, &S::SetTZOffset);
    m.Add<double>("NorthAngle", &S::GetNorthAngle, &S::SetNorthAngle);
    m.Add<utils::orlend_ustring>("City", &S::GetCity, &S::SetCity);
    m.Add<utils::orlend_ustring>("Country", &S::GetCountry, &S::SetCountry);
    m.Add<CLocalTime>("ShadowTime", &S::GetShadowTime, &S::SetShadowTime);
    m.Add<int32_t>("ShadowTime_time_t", &S::GetShadowTimeT, &S::SetShadowTimeT);
    // The six entries from here on have no setter. Serialize does not store the sun's direction,
    // rise and set either, but updates them after reading the time and place.
    m.Add<CLocalTime>("SunRise", &S::GetSunRise, nullptr);
    m.Add<int32_t>("SunRise_time_t", &S::GetSunRiseT, nullptr);
    m.Add<CLocalTime>("SunSet", &S::GetSunSet, nullptr);
    m.Add<int32_t>("SunSet_time_t", &S::GetSunSetT, nullptr);
    m.Add<geometry::CUnitVector3d>("SunDirection", &S::GetSunDirection, nullptr);
    m.Add<int32_t>("DayOfYear", &S::GetDayOfYear, nullptr);
}

size_t CShadowInfo::GetOptionCount()
{
    BuildOptionMap();
    return NameMap().GetCount();
}

// Builds the map before the lookup, so reading by name works as the very first call.
utils::CTypedValue CShadowInfo::GetOptionValue(const char* name) const
{
    BuildOptionMap();
    return NameMap().GetValue(*this, name);
}

bool CShadowInfo::SetOptionValue(const char* name, const utils::CTypedValue& value)
{
    BuildOptionMap();
    return NameMap().SetValue(*this, name, value);
}

} // namespace orlend::appearance
