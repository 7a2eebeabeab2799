/*
 * Holds the sun and shadow settings of a model and derives the sun direction, sunrise and sunset
 * from them. A setter stores its value, recomputes the derived values that depend on it and posts
 * a change code last, so that an observer reads finished values; several setters first drop a call
 * that changes nothing. The local shadow time passes through UniversalShadowTime to the solar
 * functions, and FindCrossing brings their answer back to local time on the shadow date. The
 * derived values are stored, not computed on reading, so code that writes a setting they depend on
 * has to run the matching update itself. SetDefaults and CopySettings do so without posting.
 */
#include "appearance/CShadowInfo.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "geometry/Tolerance.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/TimeZoneFromLongitude.h"
#include "platform/win32/WinTime.h"
#include "scenes/SunPosition.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace orlend::appearance
{

ORLEND_IMPLEMENT_SERIAL(CShadowInfo, model::CEntity, mfc::kSchemaVersionable | kShadowInfoSchema)

namespace
{
// Settings closer than this count as unchanged.
constexpr double kShadowTolerance = 0.001;
constexpr int64_t kSecondsPerDay = 86400;

// Hours from universal time in ascending order; a position here is the index used by
// TimeZoneOffsetFromIndex and GetTimeZoneIndex. Inserting an entry shifts the later indices and
// also moves zero away from 17, which GetTimeZoneIndex returns as its fallback.
constexpr double kTimeZoneOffsets[48] = {
    -12, -11,  -10, -9.5, -9,   -8.5, -8,   -7,  -6,   -5,  -4.5, -4,    -3.5, -3,    -2.5, -2,
    -1,  0,    1,   2,    3,    3.5,  4,    4.5, 5,    5.5, 5.75, 6,     6.5,  6.75,  7,    7.5,
    8,   8.75, 9,   9.5,  9.75, 10,   10.5, 11,  11.5, 12,  12.5, 12.75, 13,   13.75, 14,   15};

bool IsFinite(double value)
{
    return std::isfinite(value);
}

// The test of a valid unit vector, on a vector as it is stored.
bool IsUnitVector(const geometry::CVector3d& v)
{
    // The tolerance applies to the squared length, where an error counts about twice: a length of
    // 1.001 gives 1.002001, which is 0.002001 away from 1.
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z) &&
           std::fabs(v.LengthSquared() - 1.0) < geometry::kLengthToleranceSquared;
}
} // namespace

void PostShadowNotification(int32_t code, CShadowInfo* shadowInfo)
{
    // The change lives on this stack frame, so its address is good only until the function
    // returns; an observer that needs the data later has to copy it.
    ShadowChange change{code, shadowInfo};
    ::GetNotificationCenter().PostNotification(notifications::kShadowNotification, &change);
}

double TimeZoneOffsetFromIndex(int32_t index)
{
    // An index outside 0 to 47 gives the same 0.0 as index 17, so a caller can't tell the two
    // apart by the result.
    return index >= 0 && index < 48 ? kTimeZoneOffsets[index] : 0.0;
}

// The five defaults are asked from the preferences at each call. Changed preferences therefore
// show in the next SetDefaults or IsDefaultLocation, while a set that already took the old
// defaults keeps them.
utils::orlend_ustring CShadowInfo::GetDefaultCity()
{
    return prefs::Preferences::GetDefaultCity();
}

utils::orlend_ustring CShadowInfo::GetDefaultCountry()
{
    return prefs::Preferences::GetDefaultCountry();
}

double CShadowInfo::GetDefaultLongitude()
{
    return prefs::Preferences::GetDefaultLongitude();
}

double CShadowInfo::GetDefaultLatitude()
{
    return prefs::Preferences::GetDefaultLatitude();
}

double CShadowInfo::GetDefaultTZOffset()
{
    return prefs::Preferences::GetDefaultTimeZoneOffset();
}

CShadowInfo::CShadowInfo()
{
    m_sunRise.SetToNow();
    m_sunSet.SetToNow();
    m_shadowTime.SetToNow();
    SetDefaults();
}

// The members are listed by hand: a new setting has to be added here and in CopySettings and Swap,
// or it will not travel with the others. m_pOwnerModel is not in the list and starts as null.
CShadowInfo::CShadowInfo(const CShadowInfo& other)
    : model::CEntity(other), m_sunDirection(other.m_sunDirection), m_sunRise(other.m_sunRise),
      m_sunSet(other.m_sunSet), m_shadowTime(other.m_shadowTime),
      m_bDaylightSavings(other.m_bDaylightSavings), m_city(other.m_city),
      m_country(other.m_country), m_longitude(other.m_longitude), m_latitude(other.m_latitude),
      m_tzOffset(other.m_tzOffset), m_north(other.m_north),
      m_bDisplayShadows(other.m_bDisplayShadows), m_bDisplayNorth(other.m_bDisplayNorth),
      m_bDisplayOnAllFaces(other.m_bDisplayOnAllFaces),
      m_bDisplayOnGroundPlane(other.m_bDisplayOnGroundPlane),
      m_bEdgesCastShadows(other.m_bEdgesCastShadows), m_nLight(other.m_nLight),
      m_nDark(other.m_nDark), m_bUseSunForAllShading(other.m_bUseSunForAllShading)
{
}

CShadowInfo& CShadowInfo::operator=(const CShadowInfo& other)
{
    if (this != &other)
    {
        // The location goes first because CopySettings ends by deriving the sun values from it; in
        // the other order they would belong to the old location. The owner model of this set stays
        // as it was.
        m_country = other.m_country;
        m_city = other.m_city;
        m_longitude = other.m_longitude;
        m_latitude = other.m_latitude;
        m_tzOffset = other.m_tzOffset;
        CopySettings(other);
    }
    return *this;
}

void CShadowInfo::SetDefaults()
{
    m_city = GetDefaultCity();
    m_country = GetDefaultCountry();
    m_longitude = GetDefaultLongitude();
    m_latitude = GetDefaultLatitude();
    m_tzOffset = GetDefaultTZOffset();
    m_bDaylightSavings = false;
    m_north = geometry::CVector3d(0.0, 1.0, 0.0);
    m_bDisplayShadows = false;
    m_bDisplayNorth = false;
    m_bDisplayOnAllFaces = true;
    m_bDisplayOnGroundPlane = true;
    m_bEdgesCastShadows = false;
    m_bUseSunForAllShading = false;
    m_nLight = 80;
    m_nDark = 20;
    m_shadowTime = DefaultShadowTime();
    // Has to come last: it reads the location, zone, daylight saving, north and shadow time set
    // above.
    UpdateSunValues();
}

CLocalTime CShadowInfo::DefaultShadowTime()
{
    CLocalTime time;
    time.Set(CLocalTime::GetLocalYear(_time64(nullptr)), 6, 21, 13, 30, 0);
    return time;
}

void CShadowInfo::CopySettings(const CShadowInfo& s)
{
    m_shadowTime = s.m_shadowTime;
    m_bDaylightSavings = s.m_bDaylightSavings;
    m_sunDirection = s.m_sunDirection;
    m_sunRise = s.m_sunRise;
    m_sunSet = s.m_sunSet;
    m_north = s.m_north;
    m_bDisplayNorth = s.m_bDisplayNorth;
    m_bDisplayShadows = s.m_bDisplayShadows;
    m_bDisplayOnAllFaces = s.m_bDisplayOnAllFaces;
    m_bDisplayOnGroundPlane = s.m_bDisplayOnGroundPlane;
    m_bEdgesCastShadows = s.m_bEdgesCastShadows;
    m_nLight = s.m_nLight;
    m_nDark = s.m_nDark;
    m_bUseSunForAllShading = s.m_bUseSunForAllShading;
    // The direction, sunrise and sunset copied above belong to the location of s. This set keeps
    // its own location, so they are derived again from that.
    UpdateSunValues();
}

model::CEntity* CShadowInfo::Clone() const
{
    return new CShadowInfo(*this);
}

model::CTarvioModel* CShadowInfo::GetModel() const
{
    // The owner set through SetOwnerModel takes precedence; the base class is asked only when
    // there is none.
    if (m_pOwnerModel != nullptr)
    {
        return m_pOwnerModel;
    }
    return model::CEntity::GetModel();
}

void CShadowInfo::Swap(model::CEntity* other)
{
    auto* o = mfc::DynamicDownCast<CShadowInfo>(other);
    if (o == nullptr || o == this)
    {
        return;
    }
    model::CEntity::Swap(other);
    using std::swap;
    // The derived values move together with the settings they came from, so nothing is recomputed.
    // m_pOwnerModel is not exchanged: each set stays with its own model.
    swap(m_sunDirection, o->m_sunDirection);
    swap(m_sunRise, o->m_sunRise);
    swap(m_sunSet, o->m_sunSet);
    swap(m_shadowTime, o->m_shadowTime);
    swap(m_bDaylightSavings, o->m_bDaylightSavings);
    swap(m_city, o->m_city);
    swap(m_country, o->m_country);
    swap(m_longitude, o->m_longitude);
    swap(m_latitude, o->m_latitude);
    swap(m_tzOffset, o->m_tzOffset);
    swap(m_north, o->m_north);
    swap(m_bDisplayShadows, o->m_bDisplayShadows);
    swap(m_bDisplayNorth, o->m_bDisplayNorth);
    swap(m_bDisplayOnAllFaces, o->m_bDisplayOnAllFaces);
    swap(m_bDisplayOnGroundPlane, o->m_bDisplayOnGroundPlane);
    swap(m_bEdgesCastShadows, o->m_bEdgesCastShadows);
    swap(m_nLight, o->m_nLight);
    swap(m_nDark, o->m_nDark);
    swap(m_bUseSunForAllShading, o->m_bUseSunForAllShading);
    Post(3);
}

double CShadowInfo::GetNorthAngle() const
{
    // With x as the first argument the angle runs clockwise from the y axis: north (1, 0, 0) gives
    // 90, and (-1, 0, 0) gives -90, which becomes 270 below.
    double angle = std::atan2(m_north.x, m_north.y) * 180.0 / std::numbers::pi;
    // Snapping before the wrap makes -0.0005 read as 0 and not as 359.9995.
    if (std::fabs(angle) < kShadowTolerance)
    {
        angle = 0.0;
    }
    if (angle < 0.0)
    {
        angle += 360.0;
    }
    if (std::fabs(angle - 360.0) < kShadowTolerance)
    {
        angle = 0.0;
    }
    return angle;
}

bool CShadowInfo::IsDefaultLocation() const
{
    return m_city == GetDefaultCity() && m_country == GetDefaultCountry() &&
           std::fabs(m_longitude - GetDefaultLongitude()) < kShadowTolerance &&
           std::fabs(m_latitude - GetDefaultLatitude()) < kShadowTolerance &&
           std::fabs(m_tzOffset - GetDefaultTZOffset()) < kShadowTolerance;
}

int32_t CShadowInfo::GetTimeZoneIndex() const
{
    for (int32_t index = 0; index < 48; ++index)
    {
        // Exact comparison works for listed offsets because they are all multiples of a quarter
        // hour, which a double holds exactly. An offset such as 5.4999 finds no entry and yields
        // 17; handing that back to SetTimeZoneIndex would set the offset to 0.
        if (kTimeZoneOffsets[index] == m_tzOffset)
        {
            return index;
        }
    }
    return 17;
}

int64_t CShadowInfo::UniversalShadowTime() const
{
    // Without daylight saving, 13:30 at offset 1 becomes 12:30 universal time.
    return m_shadowTime.ToUniversal(m_tzOffset, m_bDaylightSavings).GetTime();
}

void CShadowInfo::UpdateSunDirection()
{
    m_sunDirection =
        scenes::ComputeSunDirection(m_longitude, m_latitude, UniversalShadowTime(), m_north);
}

CLocalTime CShadowInfo::FindCrossing(bool sunrise) const
{
    // Goes in as the shadow moment and, when a crossing is found, is read below as the universal
    // time of that crossing.
    int64_t time = UniversalShadowTime();
    const bool found = sunrise ? scenes::FindSunrise(m_longitude, m_latitude, m_tzOffset, time)
                               : scenes::FindSunset(m_longitude, m_latitude, m_tzOffset, time);
    CLocalTime result;
    if (!found)
    {
        // Polar day or night: the start or the end of the shadow date.
        result.Set(m_shadowTime.GetYear(), m_shadowTime.GetMonth(), m_shadowTime.GetDay(),
                   sunrise ? 0 : 23, sunrise ? 0 : 59, sunrise ? 0 : 59);
        return result;
    }
    result = CLocalTime(time).ToLocal(m_tzOffset, m_bDaylightSavings);
    // Onto the shadow date by whole days; counted between the two dates' midnights, so that
    // a crossing on the other side of a year's end moves by one day, not by a year.
    const int64_t days = (scenes::UniversalMidnight(m_shadowTime.GetTime()) -
                          scenes::UniversalMidnight(result.GetTime())) /
                         kSecondsPerDay;
    // For a shadow date of 31 December and a crossing that falls on 1 January local time, the
    // midnights differ by -86400 seconds, so days is -1 and the crossing moves back to 31 December
    // with its time of day kept.
    result.AddSeconds(days * kSecondsPerDay);
    return result;
}

void CShadowInfo::UpdateSunrise()
{
    m_sunRise = FindCrossing(true);
}

void CShadowInfo::UpdateSunset()
{
    m_sunSet = FindCrossing(false);
}

// The three updates read only settings, not each other's results, so their order is free. Nothing
// is posted; that is left to the caller.
void CShadowInfo::UpdateSunValues()
{
    UpdateSunDirection();
    UpdateSunrise();
    UpdateSunset();
}

void CShadowInfo::SetDaylightSavings(bool value)
{
    if (value == m_bDaylightSavings)
    {
        return;
    }
    // The clock time stays as it is while the universal moment it stands for changes, so all the
    // sun values have to follow.
    m_bDaylightSavings = value;
    UpdateSunValues();
    Post(0);
}

void CShadowInfo::SetDisplayShadows(bool value)
{
    if (value != m_bDisplayShadows)
    {
        m_bDisplayShadows = value;
        Post(1);
    }
}

void CShadowInfo::SetDisplayOnAllFaces(bool value)
{
    if (value != m_bDisplayOnAllFaces)
    {
        m_bDisplayOnAllFaces = value;
        Post(10);
    }
}

void CShadowInfo::SetDisplayOnGroundPlane(bool value)
{
    if (value != m_bDisplayOnGroundPlane)
    {
        m_bDisplayOnGroundPlane = value;
        Post(9);
    }
}

void CShadowInfo::SetEdgesCastShadows(bool value)
{
    if (value != m_bEdgesCastShadows)
    {
        m_bEdgesCastShadows = value;
        Post(8);
    }
}

void CShadowInfo::SetDisplayNorth(bool value)
{
    if (value != m_bDisplayNorth)
    {
        m_bDisplayNorth = value;
        Post(5);
    }
}

void CShadowInfo::SetUseSunForAllShading(bool value)
{
    m_bUseSunForAllShading = value;
    Post(7);
}

void CShadowInfo::SetLight(int32_t value)
{
    // Negative values count as huge unsigned ones, so one test refuses both ends.
    if (static_cast<uint32_t>(value) > 100 || value == m_nLight)
    {
        return;
    }
    m_nLight = value;
    Post(2);
}

void CShadowInfo::SetDark(int32_t value)
{
    // The same range test as in SetLight: -1 turns into 4294967295 and is refused, while 0 and 100
    // pass. Neither setter compares the two levels with each other, and both post the same code.
    if (static_cast<uint32_t>(value) > 100 || value == m_nDark)
    {
        return;
    }
    m_nDark = value;
    Post(2);
}

// Leaves the zone offset, city and country alone; SetLocation is the one that changes them
// together.
void CShadowInfo::SetLongitude(double value)
{
    m_longitude = value;
    UpdateSunValues();
    Post(3);
}

void CShadowInfo::SetLatitude(double value)
{
    m_latitude = value;
    UpdateSunValues();
    Post(3);
}

void CShadowInfo::SetLocation(const utils::orlend_ustring& country,
                              const utils::orlend_ustring& city, double longitude, double latitude)
{
    // The coordinates are compared exactly, without the tolerance. Returning here also preserves
    // an offset chosen through SetTZOffset, which the code below would replace.
    if (country == m_country && city == m_city && longitude == m_longitude &&
        latitude == m_latitude)
    {
        return;
    }
    m_country = country;
    m_city = city;
    m_longitude = longitude;
    m_latitude = latitude;
    // Must precede UpdateSunValues, which uses the offset to turn the shadow time into universal
    // time.
    m_tzOffset = model::TimeZoneFromLongitude(longitude);
    UpdateSunValues();
    Post(3);
}

void CShadowInfo::SetTZOffset(double value)
{
    if (std::fabs(value - m_tzOffset) < kShadowTolerance)
    {
        return;
    }
    m_tzOffset = value;
    UpdateSunrise();
    UpdateSunset();
    // The shadow time stays within the daylight of the new zone.
    if (m_sunSet.GetFractionOfDay() < m_shadowTime.GetFractionOfDay())
    {
        m_shadowTime = m_sunSet;
        m_shadowTime.SubtractSeconds(60);
    }
    if (m_sunRise.GetFractionOfDay() > m_shadowTime.GetFractionOfDay())
    {
        m_shadowTime = m_sunRise;
        m_shadowTime.AddSeconds(60);
    }
    // Waits until here because the shadow time may just have been moved, and the direction depends
    // on it.
    UpdateSunDirection();
    Post(0);
}

void CShadowInfo::SetTimeZoneIndex(int32_t index)
{
    SetTZOffset(TimeZoneOffsetFromIndex(index));
}

void CShadowInfo::SetShadowTime(CLocalTime value)
{
    if (value == m_shadowTime)
    {
        return;
    }
    // Has to be worked out before m_shadowTime is overwritten. Sunrise and sunset are kept per
    // date, so a new time on the same day needs only a new direction.
    const bool sameDay = value.GetYear() == m_shadowTime.GetYear() &&
                         value.GetMonth() == m_shadowTime.GetMonth() &&
                         value.GetDay() == m_shadowTime.GetDay();
    m_shadowTime = value;
    UpdateSunDirection();
    if (!sameDay)
    {
        UpdateSunrise();
        UpdateSunset();
    }
    Post(0);
}

void CShadowInfo::SetShadowTimeT(int32_t value)
{
    // The argument reaches no further than 2147483647 seconds; later times have to go through
    // SetShadowTime.
    SetShadowTime(CLocalTime(static_cast<int64_t>(value)));
}

void CShadowInfo::SetNorthVector(const geometry::CVector3d& north)
{
    // Turning north from 0 to 0.05 degrees changes x by about 0.00087 and is ignored; 0.06 degrees
    // changes it by about 0.00105 and is taken. The comparison is with the stored vector, so small
    // steps that add up do get through.
    if (std::fabs(north.x - m_north.x) < kShadowTolerance &&
        std::fabs(north.y - m_north.y) < kShadowTolerance &&
        std::fabs(north.z - m_north.z) < kShadowTolerance)
    {
        return;
    }
    // Stored as given, without normalising, and CheckValidity reports a north that is not of unit
    // length. Sunrise and sunset don't depend on north, so only the direction is updated.
    m_north = north;
    UpdateSunDirection();
    Post(4);
}

void CShadowInfo::SetNorthAngle(double degrees)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    // Sine for x and cosine for y match the atan2 in GetNorthAngle: 90 degrees gives (1, 0, 0),
    // and 370 reads back as 10.
    SetNorthVector(geometry::CUnitVector3d(std::sin(angle), std::cos(angle), 0.0));
}

int32_t CShadowInfo::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    // A result that is set here ends the check, and the tests below don't run.
    if (const auto ended =
            model::BeginValidityCheck(*this, GetThisClass(), "CShadowInfo", results,
                                      [&] { return CEntity::CheckValidity(mode, results); }))
    {
        return *ended;
    }
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            const utils::orlend_ustring description = GetDescription(this);
            if (mode == model::kCheckSkipSome)
            {
                return model::kValid;
            }
            // The tests form one chain, so only the first failure is reported, however many values
            // are bad.
            const char* message = nullptr;
            if (!m_sunDirection.IsValid())
            {
                message = "The sun direction for %s is not valid\n";
            }
            else if (!IsFinite(m_longitude) || !IsFinite(m_latitude) || !IsFinite(m_tzOffset))
            {
                message = "The longitude, latitude or time zone for %s is not valid\n";
            }
            else if (!IsUnitVector(m_north))
            {
                message = "The north direction for %s is not valid\n";
            }
            else if (!IsFinite(GetDefaultLongitude()) || !IsFinite(GetDefaultLatitude()) ||
                     !IsFinite(GetDefaultTZOffset()))
            {
                message = "The default longitude, latitude or time zone for %s is not valid\n";
            }
            if (message == nullptr)
            {
                return model::kValid;
            }
            model::AppendLocalizedValidityMessage(message, description.c_str());
            return RecordValidityResult(model::kMustErase, results);
        });
}

CShadowInfo* ArchiveReadShadowInfo(mfc::CArchive& archive)
{
    // The cast relies on ReadObject being told which class to expect; a null result passes through
    // as null.
    return static_cast<CShadowInfo*>(mfc::ReadObject(archive, CShadowInfo::GetThisClass()));
}

} // namespace orlend::appearance
