// The shadow settings: defaults, setters with their codes and refusals, the sun values they
// keep up to date, the time-zone list, copies, the name map, the file form and the validity
// check.

#include "appearance/CShadowInfo.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/SaveVersion.h"
#include "model/TimeZoneFromLongitude.h"
#include "platform/win32/WinTime.h"
#include "tests/appearance/ArchiveFields.h"
#include "tests/appearance/NotificationRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{

using appearancetest::NotificationRecorder;
using kerneltest::Bytes;
using orlend::appearance::CLocalTime;
using orlend::appearance::CShadowInfo;
using orlend::geometry::CVector3d;
using orlend::mfc::CArchive;
using orlend::utils::CTypedValue;
using Codes = std::vector<int32_t>;

// Seconds default to 0, so a test can name a minute and compare whole times for equality.
CLocalTime At(int year, int month, int day, int hour, int minute, int second = 0)
{
    CLocalTime time;
    time.Set(year, month, day, hour, minute, second);
    return time;
}

// Members are built in the order declared, so the recorder starts listening once the shadow exists
// and holds only what a test itself causes. It keeps the posted codes and their subjects in order
// of posting.
class ShadowInfoTest : public ::testing::Test
{
protected:
    CShadowInfo shadow;
    NotificationRecorder recorder{orlend::notifications::kShadowNotification};
};

TEST_F(ShadowInfoTest, Defaults)
{
    const CLocalTime time = shadow.GetShadowTime();
    // The default year comes from the clock, so the expected value is taken from it too.
    EXPECT_EQ(time.GetYear(), CLocalTime::GetLocalYear(_time64(nullptr)));
    EXPECT_EQ(time.GetMonth(), 6);
    EXPECT_EQ(time.GetDay(), 21);
    EXPECT_EQ(time.GetMinuteOfDay(), 13 * 60 + 30);
    EXPECT_EQ(shadow.GetNorth().y, 1.0);
    EXPECT_EQ(shadow.GetNorthAngle(), 0.0);
    EXPECT_TRUE(shadow.IsDefaultLocation());
    EXPECT_EQ(shadow.GetCity(), u"Denver (CO)");
    EXPECT_EQ(shadow.GetTZOffset(), -7.0);
    // The index is not the offset plus 12: -12 hours is index 0, yet -7 is index 7 and not 5, so
    // conversions have to go through the list.
    EXPECT_EQ(shadow.GetTimeZoneIndex(), 7);
    EXPECT_EQ(shadow.GetLight(), 80);
    EXPECT_EQ(shadow.GetDark(), 20);
    // Sunrise and sunset are full local times that carry the date of the shadow time, not bare
    // times of day.
    for (const CLocalTime& crossing : {shadow.GetSunRise(), shadow.GetSunSet()})
    {
        EXPECT_EQ(crossing.GetMonth(), 6);
        EXPECT_EQ(crossing.GetDay(), 21);
    }
    // Denver in June, in standard time: sunrise about 4:30, sunset about 19:30.
    EXPECT_NEAR(shadow.GetSunRise().GetMinuteOfDay(), 4 * 60 + 31, 10);
    EXPECT_NEAR(shadow.GetSunSet().GetMinuteOfDay(), 19 * 60 + 31, 10);
    // For a unit vector z is the sine of the sun's height, and 0.8 is a height of about 53
    // degrees.
    EXPECT_GT(shadow.GetSunDirection().z, 0.8) << "a high sun after noon";
    EXPECT_TRUE(recorder.codes.empty());
}

TEST_F(ShadowInfoTest, NorthAngles)
{
    // The angle runs clockwise from the y axis, so 90 degrees points north along +x.
    shadow.SetNorthAngle(90);
    EXPECT_NEAR(shadow.GetNorth().x, 1.0, 1e-12);
    EXPECT_NEAR(shadow.GetNorth().y, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(shadow.GetNorthAngle(), 90.0);
    shadow.SetNorthAngle(-90);
    // Angles are read back as 0 up to 360: -90 comes out as 270.
    EXPECT_DOUBLE_EQ(shadow.GetNorthAngle(), 270.0);
    shadow.SetNorthAngle(359.9995);
    // An angle this close to a full turn reads as 0, not as 359.9995.
    EXPECT_EQ(shadow.GetNorthAngle(), 0.0);
    // Code 4 stands for a changed north, and each of the three calls posted it, the one that reads
    // as 0 included.
    EXPECT_EQ(recorder.codes, (Codes{4, 4, 4}));
    recorder.Clear();
    // The stored north is still almost (0, 1, 0) after 359.9995 degrees, so this vector differs
    // from it by about 0.0005 in x and counts as no change.
    shadow.SetNorthVector(CVector3d(0.0005, 1.0, 0.0));
    EXPECT_TRUE(recorder.codes.empty()) << "within 0.001 of the stored north";
}

TEST_F(ShadowInfoTest, NorthTurnsTheSunWithIt)
{
    // Held by value, because the next call makes the shadow recompute its direction.
    const CVector3d before = shadow.GetSunDirection();
    shadow.SetNorthAngle(90);
    const CVector3d after = shadow.GetSunDirection();
    // North along x instead of y: the same sun, turned by -90 degrees about z.
    EXPECT_NEAR(after.x, before.y, 1e-9);
    EXPECT_NEAR(after.y, -before.x, 1e-9);
    // The turn is about the vertical axis, so the height of the sun must stay as it was.
    EXPECT_NEAR(after.z, before.z, 1e-9);
}

TEST_F(ShadowInfoTest, LightAndDarkBounds)
{
    // Values outside 0 to 100 are refused without a change or a notification. The dark value 20 is
    // the current one, so setting it is silent as well.
    shadow.SetLight(101);
    shadow.SetLight(-1);
    shadow.SetDark(20);
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_EQ(shadow.GetLight(), 80);
    // Both ends of the range are allowed, and light and dark share code 2.
    shadow.SetLight(100);
    shadow.SetDark(0);
    EXPECT_EQ(recorder.codes, (Codes{2, 2}));
    EXPECT_EQ(shadow.GetLight(), 100);
}

TEST_F(ShadowInfoTest, SwitchesPostTheirCodes)
{
    shadow.SetUseSunForAllShading(false);
    shadow.SetDisplayShadows(true);
    // A repeated value posts nothing, which is why code 1 appears once below.
    shadow.SetDisplayShadows(true);
    shadow.SetDisplayNorth(true);
    shadow.SetEdgesCastShadows(true);
    shadow.SetDisplayOnGroundPlane(false);
    shadow.SetDisplayOnAllFaces(false);
    // Daylight saving posts code 0, the same code as a new shadow time.
    shadow.SetDaylightSavings(true);
    // This turns the shadows off again, from true to false, and still leaves no code.
    shadow.SetDisplayShadowsSilently(false);
    // The city alone is also silent, whereas SetLocation posts code 3.
    shadow.SetCity(u"Elsewhere");
    EXPECT_EQ(recorder.codes, (Codes{7, 1, 5, 8, 9, 10, 0}));
    for (void* subject : recorder.subjects)
    {
        // The subject is the object that changed, so a listener can tell one set of shadow
        // settings from another.
        EXPECT_EQ(subject, &shadow);
    }
}

TEST_F(ShadowInfoTest, ShadowTimeRecomputesSunriseOnlyForAnotherDay)
{
    const CLocalTime sunrise = shadow.GetSunRise();
    const CVector3d direction = shadow.GetSunDirection();
    const CLocalTime time = shadow.GetShadowTime();
    // Same date, other hour: the sunrise must stand while the sun's direction follows the clock
    // from 13:30 to 9:00.
    shadow.SetShadowTime(At(time.GetYear(), 6, 21, 9, 0));
    EXPECT_EQ(shadow.GetSunRise(), sunrise);
    EXPECT_GT(std::fabs(shadow.GetSunDirection().z - direction.z), 0.05);
    // Another date needs new crossings. The sunrise moves from about 4:31 in June to after 6:30 in
    // December.
    shadow.SetShadowTime(At(time.GetYear(), 12, 21, 9, 0));
    EXPECT_EQ(shadow.GetSunRise().GetMonth(), 12);
    EXPECT_GT(shadow.GetSunRise().GetMinuteOfDay(), 6 * 60 + 30) << "late winter sunrise";
    // Setting the time it already has posts nothing, so the three calls leave two codes.
    shadow.SetShadowTime(At(time.GetYear(), 12, 21, 9, 0));
    EXPECT_EQ(recorder.codes, (Codes{0, 0}));

    recorder.Clear();
    // This setter takes a 32-bit time. A date in 2013 fits, so the cast loses nothing.
    shadow.SetShadowTimeT(static_cast<int32_t>(At(2013, 3, 1, 12, 0).GetTime()));
    EXPECT_EQ(shadow.GetShadowTime(), At(2013, 3, 1, 12, 0));
    EXPECT_EQ(recorder.codes, (Codes{0}));
}

TEST_F(ShadowInfoTest, ZoneChangesKeepTheTimeInDaylight)
{
    // Half a thousandth of an hour from the current zone counts as the same zone.
    shadow.SetTZOffset(-7.0005);
    EXPECT_TRUE(recorder.codes.empty());
    const int year = shadow.GetShadowTime().GetYear();
    // At -7 hours the sun sets at about 19:31, so 19:00 is still daylight and is kept as given.
    shadow.SetShadowTime(At(year, 6, 21, 19, 0));
    // Two hours further west of the zone's meridian, sunset falls before 19:00.
    shadow.SetTZOffset(-9.0);
    // The sunset is now about 17:31, and the shadow time is pulled back to one minute before it,
    // about 17:30. The copy is changed here, not the shadow's own sunset.
    CLocalTime expected = shadow.GetSunSet();
    expected.SubtractSeconds(60);
    EXPECT_EQ(shadow.GetShadowTime(), expected);
    EXPECT_LT(shadow.GetSunSet().GetMinuteOfDay(), 19 * 60);
    // And the other way: sunrise after 5:00.
    shadow.SetShadowTime(At(year, 6, 21, 5, 0));
    // At -5 hours the sun rises at about 6:31, so 5:00 is moved forward to one minute after
    // sunrise.
    shadow.SetTZOffset(-5.0);
    expected = shadow.GetSunRise();
    expected.AddSeconds(60);
    EXPECT_EQ(shadow.GetShadowTime(), expected);
    // One code for each time set and one for each zone set. Moving the time into daylight adds no
    // code of its own.
    EXPECT_EQ(recorder.codes, (Codes{0, 0, 0, 0}));
}

TEST(ShadowInfoZones, List)
{
    CShadowInfo shadow;
    shadow.SetTZOffset(14);
    EXPECT_EQ(shadow.GetTimeZoneIndex(), 46);
    shadow.SetTZOffset(5.25);
    EXPECT_EQ(shadow.GetTimeZoneIndex(), 17);
    // Setting an index stores the offset listed there, so index and offset cannot drift apart.
    shadow.SetTimeZoneIndex(26);
    EXPECT_EQ(shadow.GetTZOffset(), 5.75);
    // Valid indices run from 0 to 47. Outside them the result is 0.0, which is also a real offset,
    // so a caller that must tell the two apart has to check the index first.
    EXPECT_EQ(orlend::appearance::TimeZoneOffsetFromIndex(48), 0.0);
    EXPECT_EQ(orlend::appearance::TimeZoneOffsetFromIndex(-1), 0.0);
    EXPECT_EQ(orlend::appearance::TimeZoneOffsetFromIndex(0), -12.0);
    EXPECT_EQ(orlend::appearance::TimeZoneOffsetFromIndex(47), 15.0);

    using orlend::model::TimeZoneFromLongitude;
    // Zones are 15 degrees wide, centred on multiples of 15, and a zone owns its eastern edge but
    // not its western one: 7.5 is still zone 0, while -7.5 is already zone -1.
    EXPECT_EQ(TimeZoneFromLongitude(7.5), 0);
    EXPECT_EQ(TimeZoneFromLongitude(-7.4), 0);
    EXPECT_EQ(TimeZoneFromLongitude(7.6), 1);
    EXPECT_EQ(TimeZoneFromLongitude(-7.5), -1);
    EXPECT_EQ(TimeZoneFromLongitude(-104.99), -7);
    EXPECT_EQ(TimeZoneFromLongitude(180), 12);
    // -180 and 180 are the same meridian, so both give 12 and -12 does not occur here.
    EXPECT_EQ(TimeZoneFromLongitude(-180), 12);
    // A longitude that is not a number falls back to zone 0.
    EXPECT_EQ(TimeZoneFromLongitude(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(ShadowInfoTest, Location)
{
    // SetLocation compares first: giving back the current values posts nothing.
    shadow.SetLocation(shadow.GetCountry(), shadow.GetCity(), shadow.GetLongitude(),
                       shadow.GetLatitude());
    EXPECT_TRUE(recorder.codes.empty());
    shadow.SetLocation(u"Nepal", u"Kathmandu", 85.3, 27.7);
    // 85.3 / 15 is 5.69, which gives zone 6. A place whose clock runs on a fraction of an hour
    // needs SetTZOffset afterwards.
    EXPECT_EQ(shadow.GetTZOffset(), 6.0) << "whole hours from the longitude";
    EXPECT_FALSE(shadow.IsDefaultLocation());
    // Unlike SetLocation, the single setters post even when the value is the one already stored,
    // hence three codes.
    shadow.SetLongitude(85.3);
    shadow.SetLatitude(27.7);
    EXPECT_EQ(recorder.codes, (Codes{3, 3, 3}));
}

TEST(ShadowInfoPolar, NoSunsetGivesTheEndOfTheDay)
{
    CShadowInfo shadow;
    // On 21 June the sun does not set at 89 degrees north, so there is no crossing to compute.
    shadow.SetLatitude(89);
    EXPECT_EQ(shadow.GetSunSet().GetMinuteOfDay(), 23 * 60 + 59);
    EXPECT_EQ(shadow.GetSunSet().GetSecond(), 59);
    EXPECT_EQ(shadow.GetSunRise().GetMinuteOfDay(), 0);
    // The day is capped at 23:59:59 rather than midnight, so the sunset does not slip to the 22nd.
    EXPECT_EQ(shadow.GetSunSet().GetDay(), 21);
}

TEST(ShadowInfoCopies, CopiesAndAssignments)
{
    CShadowInfo source;
    source.SetLocation(u"Nepal", u"Kathmandu", 85.3, 27.7);
    source.SetDisplayShadows(true);
    source.SetLight(33);
    // Created after the source is set up, so it hears the copying and not the preparation.
    NotificationRecorder recorder(orlend::notifications::kShadowNotification);
    CShadowInfo copy(source);
    EXPECT_EQ(copy.GetCity(), u"Kathmandu");
    EXPECT_EQ(copy.GetSunRise(), source.GetSunRise());
    EXPECT_TRUE(copy.GetDisplayShadows());

    CShadowInfo settings;
    // CopySettings takes the display values but leaves the place alone, so the sunrise has to
    // belong to the target's own location.
    settings.CopySettings(source);
    EXPECT_EQ(settings.GetLight(), 33);
    EXPECT_TRUE(settings.IsDefaultLocation()) << "the location is not copied";
    EXPECT_NE(settings.GetSunRise(), source.GetSunRise()) << "recomputed for its own place";

    CShadowInfo assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetCity(), u"Kathmandu");
    EXPECT_EQ(assigned.GetSunRise(), source.GetSunRise());
    // The copy constructor, CopySettings and assignment are all silent.
    EXPECT_TRUE(recorder.codes.empty());

    // Clone returns a new object that the caller must delete.
    const std::unique_ptr<orlend::model::CEntity> clone(source.Clone());
    EXPECT_EQ(static_cast<CShadowInfo*>(clone.get())->GetLight(), 33);

    CShadowInfo other;
    // Both objects change, but only the one Swap is called on is posted, with the location code 3.
    other.Swap(&copy);
    EXPECT_EQ(other.GetCity(), u"Kathmandu");
    EXPECT_EQ(copy.GetCity(), u"Denver (CO)");
    EXPECT_EQ(recorder.codes, (Codes{3}));
    EXPECT_EQ(recorder.subjects[0], &other);
}

TEST_F(ShadowInfoTest, Names)
{
    EXPECT_EQ(CShadowInfo::GetOptionCount(), 23u);
    // Sunrise, day of year and sun direction are derived from other settings, so they can be read
    // by name but not set.
    EXPECT_FALSE(shadow.SetOptionValue("SunRise", CTypedValue(int32_t(5))));
    EXPECT_FALSE(shadow.SetOptionValue("DayOfYear", CTypedValue(int32_t(5))));
    EXPECT_FALSE(shadow.SetOptionValue("SunDirection", CTypedValue(shadow.GetSunDirection())));
    // The name is known, but a number is no text, so the value is refused.
    EXPECT_FALSE(shadow.SetOptionValue("City", CTypedValue(int32_t(5))));
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_TRUE(shadow.SetOptionValue("City", CTypedValue("Boulder")));
    EXPECT_EQ(shadow.GetCity(), u"Boulder");
    EXPECT_TRUE(shadow.SetOptionValue("NorthAngle", CTypedValue(90.0)));
    // A floating-point value is accepted for the whole-number light. Setting by name posts the
    // same codes as the setters, and the city stays silent here too.
    EXPECT_TRUE(shadow.SetOptionValue("Light", CTypedValue(50.0)));
    EXPECT_EQ(recorder.codes, (Codes{4, 2}));

    // Names are case-sensitive, and an unknown one gives an empty value.
    EXPECT_TRUE(shadow.GetOptionValue("sunrise").IsEmpty());
    const CTypedValue rise = shadow.GetOptionValue("SunRise");
    int64_t seconds = 0;
    ASSERT_TRUE(rise.GetTime(seconds));
    EXPECT_EQ(rise.GetType(), orlend::utils::tvTime);
    EXPECT_EQ(seconds, shadow.GetSunRise().GetTime());
    EXPECT_EQ(shadow.GetOptionValue("DayOfYear").AsInt(), shadow.GetShadowTime().GetDayOfYear());
    EXPECT_EQ(shadow.GetOptionValue("SunDirection").GetType(), orlend::utils::tvUnitVector);
    EXPECT_EQ(shadow.GetOptionValue("Country").AsString(), u"USA");

    CTypedValue time;
    // The shadow time is passed as a time value, not as a plain number.
    time.SetTime(At(2013, 1, 5, 12, 0).GetTime());
    EXPECT_TRUE(shadow.SetOptionValue("ShadowTime", time));
    EXPECT_EQ(shadow.GetShadowTime().GetMonth(), 1);
}

TEST(ShadowInfoArchive, RoundTripKeepsAllButDisplayShadows)
{
    CShadowInfo written;
    written.SetLocation(u"Nepal", u"Kathmandu", 85.3, 27.7);
    // Has to follow SetLocation, which would otherwise replace it with 6.0, the whole hours from
    // the longitude.
    written.SetTZOffset(5.75);
    written.SetDaylightSavings(true);
    written.SetNorthAngle(30);
    written.SetDisplayNorth(true);
    written.SetDisplayShadows(true);
    written.SetEdgesCastShadows(true);
    written.SetLight(61);
    written.SetDark(7);
    written.SetUseSunForAllShading(true);
    // Set last, because a change of zone can move the shadow time into daylight.
    written.SetShadowTime(At(2014, 2, 3, 10, 15));
    const Bytes bytes = kerneltest::Store([&](CArchive& archive) { written.Serialize(archive); });

    CShadowInfo read;
    kerneltest::Load(bytes, [&](CArchive& archive) { read.Serialize(archive); });
    EXPECT_EQ(read.GetShadowTime(), written.GetShadowTime());
    EXPECT_EQ(read.GetCity(), u"Kathmandu");
    EXPECT_EQ(read.GetCountry(), u"Nepal");
    EXPECT_EQ(read.GetTZOffset(), 5.75);
    EXPECT_TRUE(read.GetDaylightSavings());
    EXPECT_NEAR(read.GetNorthAngle(), 30.0, 1e-9);
    EXPECT_TRUE(read.GetDisplayNorth());
    // Written as true but read as false: the new object keeps its default.
    EXPECT_FALSE(read.GetDisplayShadows());
    EXPECT_TRUE(read.GetEdgesCastShadows());
    EXPECT_EQ(read.GetLight(), 61);
    EXPECT_EQ(read.GetDark(), 7);
    EXPECT_TRUE(read.GetUseSunForAllShading());
    EXPECT_EQ(read.GetSunRise(), written.GetSunRise());
    EXPECT_NEAR(read.GetSunDirection().z, written.GetSunDirection().z, 1e-12);
}

TEST(ShadowInfoArchive, OldVersionsKeepWhatTheyLack)
{
    using appearancetest::Fields;
    // Version 0: time, daylight flag and the two texts only; no sun direction is computed.
    Fields v0;
    v0.I(static_cast<int32_t>(At(2013, 6, 21, 12, 0).GetTime())).B(false).S("A").S("B");
    CShadowInfo shadow;
    // 44 is not the default of 80, so finding it later shows that reading left the field alone,
    // not that it was reset.
    shadow.SetLight(44);
    {
        appearancetest::LoadedVersionScope scope("CShadowInfo", 0);
        kerneltest::Load(v0.Get(), [&](CArchive& archive) { shadow.Serialize(archive); });
    }
    EXPECT_EQ(shadow.GetCity(), u"A");
    EXPECT_EQ(shadow.GetLight(), 44);
    EXPECT_EQ(shadow.GetLongitude(), -104.990);

    // Version 3: one extra bool after the north switch, then nothing.
    Fields v3;
    // In order: time, daylight flag, city, country, longitude 10, latitude 20, zone 1, the north
    // vector (0, 2, 0), the north switch and the extra bool.
    v3.I(0).B(false).S("C").S("D").D(10).D(20).D(1).D(0).D(2).D(0).B(true).B(true);
    {
        appearancetest::LoadedVersionScope scope("CShadowInfo", 3);
        kerneltest::Load(v3.Get(), [&](CArchive& archive) { shadow.Serialize(archive); });
    }
    EXPECT_EQ(shadow.GetLatitude(), 20.0);
    EXPECT_EQ(shadow.GetNorth().y, 1.0) << "read as a unit vector";
    EXPECT_TRUE(shadow.GetDisplayNorth());
    // The same object is loaded a second time, so the light set before the first load is still
    // there.
    EXPECT_EQ(shadow.GetLight(), 44);

    // A cut stream throws the end-of-file cause.
    const auto thrown = kerneltest::Catch(
        [&]
        {
            appearancetest::LoadedVersionScope scope("CShadowInfo", 7);
            // The first 20 bytes end long before the fields that version 7 expects.
            kerneltest::Load(modeltest::Prefix(v3.Get(), 20),
                             [&](CArchive& archive) { shadow.Serialize(archive); });
        });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    EXPECT_EQ(thrown.cause, 3);
}

TEST(ShadowInfoValidity, FirstFailureEndsTheCheck)
{
    // With true in force the checks below do run and report, whatever the scope's name suggests.
    orlend::model::SkipValidityChecksScope scope(true);
    // The report is shared by the whole program, and the exact comparison below needs it empty at
    // the start.
    orlend::model::ClearValidityReport();
    CShadowInfo shadow;
    EXPECT_EQ(shadow.CheckValidity(orlend::model::kCheckOnly, nullptr), 0);
    // Two faults are planted, but the report must hold a single line, since the check stops at the
    // first one.
    shadow.SetLongitude(std::numeric_limits<double>::quiet_NaN());
    shadow.SetNorthVector(CVector3d(0, 0, 0));
    orlend::model::ValidityResultMap results;
    EXPECT_EQ(shadow.CheckValidity(orlend::model::kCheckAndFix, &results), 2);
    EXPECT_EQ(results.at(&shadow), 2);
    const std::string description = CShadowInfo::GetDescription(&shadow).ToUtf8();
    EXPECT_EQ(orlend::model::GetValidityReport().ToUtf8(),
              "The sun direction for " + description + " is not valid\n");
    // The object is still broken; this mode passes it all the same.
    EXPECT_EQ(shadow.CheckValidity(orlend::model::kCheckSkipSome, nullptr), 0);
    orlend::model::ClearValidityReport();
}

} // namespace
