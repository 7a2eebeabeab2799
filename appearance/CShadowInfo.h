#pragma once

// The sun and shadow settings of a model: the location (city, country, longitude, latitude,
// time-zone offset, daylight saving), the north direction, the shadow date and time, the
// light and dark levels and the display switches, with three values derived from them: the
// direction towards the sun and the sunrise and sunset of the shadow date, kept up to date
// by every setter that affects them. The model owns one set; scenes keep copies.
//
// Times are local clock times (CLocalTime); the sun code is asked with universal time, the
// shadow time less the zone offset. Every setter that changes something posts
// "ShadowNotification" {change code, set}, whether or not the set belongs to a model.
// Options are also reachable by text name (GetOptionValue, SetOptionValue).

#include "appearance/CLocalTime.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"

#include <cstdint>

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::appearance
{

inline constexpr uint32_t kShadowInfoSchema = 7;

// The change codes of "ShadowNotification": which setting changed.
enum ShadowChangeCode : int32_t
{
    // The shadow time, the time-zone offset or daylight saving.
    kShadowTimeChanged = 0,
    kDisplayShadowsChanged = 1,
    // Light or Dark.
    kShadowLightChanged = 2,
    kShadowLocationChanged = 3,
    kNorthAngleChanged = 4,
    kDisplayNorthChanged = 5,
    // The whole set was replaced, or the interface resynchronises.
    kShadowSettingsReplaced = 6,
    kUseSunForAllShadingChanged = 7,
    kEdgesCastShadowsChanged = 8,
    kDisplayOnGroundPlaneChanged = 9,
    kDisplayOnAllFacesChanged = 10,
};

// The data of "ShadowNotification".
struct ShadowChange
{
    int32_t code;
    class CShadowInfo* shadowInfo;
};

// Posts one "ShadowNotification".
void PostShadowNotification(int32_t code, CShadowInfo* shadowInfo);

// The offset in hours of an entry of the 48-entry time-zone list; 0 for any other index.
double TimeZoneOffsetFromIndex(int32_t index);

class CShadowInfo : public model::CEntity
{
    ORLEND_DECLARE_SERIAL(CShadowInfo)

public:
    CShadowInfo();
    // Takes every setting and the derived values as they are; no owner, nothing posted.
    CShadowInfo(const CShadowInfo& other);
    // The location, then CopySettings.
    CShadowInfo& operator=(const CShadowInfo& other);
    ~CShadowInfo() override = default;

    // Always writes class version 7; reads versions 0 to 7, moving the universal shadow time
    // of version 6 and older to local clock time with the reading machine's zone.
    void Serialize(mfc::CArchive& archive) override;
    model::CEntity* Clone() const override;
    // Exchanges every setting with another set; posts code 3 for this set only.
    void Swap(model::CEntity* other) override;
    model::CTarvioModel* GetModel() const override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etShadowInfo; }
    virtual bool GetDisplayShadows() const { return m_bDisplayShadows; }
    // The stored switch, as the name map reads it.
    bool GetDisplayShadowsValue() const { return m_bDisplayShadows; }

    // The default location, 21 June 13:30 of the current year, north along y, and the
    // display defaults; posts nothing.
    void SetDefaults();
    // Everything but the location, then the sun values are recomputed; posts nothing.
    void CopySettings(const CShadowInfo& source);
    static CLocalTime DefaultShadowTime();

    model::CTarvioModel* GetOwnerModel() const { return m_pOwnerModel; }
    void SetOwnerModel(model::CTarvioModel* model) { m_pOwnerModel = model; }

    utils::CTypedValue GetOptionValue(const char* name) const;
    bool SetOptionValue(const char* name, const utils::CTypedValue& value);
    static void BuildOptionMap();
    static size_t GetOptionCount();

    geometry::CUnitVector3d GetSunDirection() const { return m_sunDirection; }
    CLocalTime GetSunRise() const { return m_sunRise; }
    CLocalTime GetSunSet() const { return m_sunSet; }
    CLocalTime GetShadowTime() const { return m_shadowTime; }
    // The low 32 bits of the times, the form older callers take.
    int32_t GetShadowTimeT() const { return static_cast<int32_t>(m_shadowTime.GetTime()); }
    int32_t GetSunRiseT() const { return static_cast<int32_t>(m_sunRise.GetTime()); }
    int32_t GetSunSetT() const { return static_cast<int32_t>(m_sunSet.GetTime()); }
    int32_t GetDayOfYear() const { return m_shadowTime.GetDayOfYear(); }
    bool GetDaylightSavings() const { return m_bDaylightSavings; }
    utils::orlend_ustring GetCity() const { return m_city; }
    utils::orlend_ustring GetCountry() const { return m_country; }
    double GetLongitude() const { return m_longitude; }
    double GetLatitude() const { return m_latitude; }
    double GetTZOffset() const { return m_tzOffset; }
    geometry::CVector3d GetNorth() const { return m_north; }
    bool GetDisplayNorth() const { return m_bDisplayNorth; }
    bool GetDisplayOnAllFaces() const { return m_bDisplayOnAllFaces; }
    bool GetDisplayOnGroundPlane() const { return m_bDisplayOnGroundPlane; }
    bool GetEdgesCastShadows() const { return m_bEdgesCastShadows; }
    int32_t GetLight() const { return m_nLight; }
    int32_t GetDark() const { return m_nDark; }
    bool GetUseSunForAllShading() const { return m_bUseSunForAllShading; }

    // Degrees clockwise from the y axis, in [0, 360).
    double GetNorthAngle() const;
    bool IsDefaultLocation() const;
    // The index of TZOffset in the time-zone list, 17 (UTC) when it is not listed.
    int32_t GetTimeZoneIndex() const;

    // Setters with notification (codes in the .cpp).
    void SetDaylightSavings(bool value);
    void SetDisplayShadows(bool value);
    void SetDisplayOnAllFaces(bool value);
    void SetDisplayOnGroundPlane(bool value);
    void SetEdgesCastShadows(bool value);
    void SetDisplayNorth(bool value);
    // Stores and posts 7 even when unchanged.
    void SetUseSunForAllShading(bool value);
    // 0 to 100; other values are ignored.
    void SetLight(int32_t value);
    void SetDark(int32_t value);
    // Store, recompute and post 3 without comparing.
    void SetLongitude(double value);
    void SetLatitude(double value);
    // Also sets TZOffset to the whole-hour zone of the longitude.
    void SetLocation(const utils::orlend_ustring& country, const utils::orlend_ustring& city,
                     double longitude, double latitude);
    // Keeps the shadow time between sunrise and sunset of the new zone.
    void SetTZOffset(double value);
    void SetTimeZoneIndex(int32_t index);
    void SetShadowTime(CLocalTime value);
    void SetShadowTimeT(int32_t value);
    void SetNorthVector(const geometry::CVector3d& north);
    void SetNorthAngle(double degrees);

    // Plain stores without notification.
    void SetCity(utils::orlend_ustring value) { m_city = value; }
    void SetCountry(utils::orlend_ustring value) { m_country = value; }
    void SetDisplayShadowsSilently(bool value) { m_bDisplayShadows = value; }
    void SetDisplayNorthSilently(bool value) { m_bDisplayNorth = value; }
    void SetDisplayOnAllFacesSilently(bool value) { m_bDisplayOnAllFaces = value; }
    void SetDisplayOnGroundPlaneSilently(bool value) { m_bDisplayOnGroundPlane = value; }
    void SetEdgesCastShadowsSilently(bool value) { m_bEdgesCastShadows = value; }
    void SetLightSilently(int32_t value) { m_nLight = value; }
    void SetDarkSilently(int32_t value) { m_nDark = value; }
    void SetUseSunForAllShadingSilently(bool value) { m_bUseSunForAllShading = value; }

    void UpdateSunDirection();
    void UpdateSunrise();
    void UpdateSunset();

    // The program-wide default location, kept by the foundation's preferences.
    static utils::orlend_ustring GetDefaultCity();
    static utils::orlend_ustring GetDefaultCountry();
    static double GetDefaultLongitude();
    static double GetDefaultLatitude();
    static double GetDefaultTZOffset();

private:
    void Post(int32_t code) { PostShadowNotification(code, this); }
    void UpdateSunValues();
    // The shadow time as universal time for the sun code.
    int64_t UniversalShadowTime() const;
    // Sunrise (or sunset) of the shadow date in local time, or the fallback time of day
    // when the sun does not cross the horizon.
    CLocalTime FindCrossing(bool sunrise) const;

    geometry::CUnitVector3d m_sunDirection;
    CLocalTime m_sunRise;
    CLocalTime m_sunSet;
    CLocalTime m_shadowTime;
    bool m_bDaylightSavings = false;
    utils::orlend_ustring m_city;
    utils::orlend_ustring m_country;
    double m_longitude = 0.0;
    double m_latitude = 0.0;
    double m_tzOffset = 0.0;
    geometry::CVector3d m_north{0.0, 0.0, 1.0};
    bool m_bDisplayShadows = false;
    bool m_bDisplayNorth = false;
    bool m_bDisplayOnAllFaces = true;
    bool m_bDisplayOnGroundPlane = true;
    bool m_bEdgesCastShadows = false;
    int32_t m_nLight = 80;
    int32_t m_nDark = 20;
    bool m_bUseSunForAllShading = false;
    model::CTarvioModel* m_pOwnerModel = nullptr;
};

CShadowInfo* ArchiveReadShadowInfo(mfc::CArchive& archive);

} // namespace orlend::appearance
