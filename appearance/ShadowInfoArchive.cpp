// The model-file form of the shadow settings: class version 7 always written; versions 0 to 7
// read.

#include "appearance/CShadowInfo.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "model/CVersionMap.h"
#include "platform/win32/WinTime.h"

namespace orlend::appearance
{

namespace
{
// Files of version 6 and older stored universal time; the reader's zone (and one more hour
// when that zone has daylight saving) brings it to a local clock time, as those versions
// displayed it.
int64_t LegacyZoneShiftSeconds()
{
    LONG west = 0;
    // A zone that cannot be read leaves west at 0: universal time, as stored.
    static_cast<void>(_get_timezone(&west));
    int daylight = 0;
    _get_daylight(&daylight);
    const int64_t hours = -(static_cast<int64_t>(west) / 3600);
    const int64_t minutes = hours * 60 + (daylight != 0 ? 60 : 0);
    return 60 * minutes;
}
} // namespace

void CShadowInfo::Serialize(mfc::CArchive& archive)
{
    model::CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteTime(archive, m_shadowTime.GetTime());
        mfc::ArchiveWriteBool(archive, m_bDaylightSavings);
        mfc::ArchiveWriteString(archive, m_city);
        mfc::ArchiveWriteString(archive, m_country);
        mfc::ArchiveWriteDouble(archive, m_longitude);
        mfc::ArchiveWriteDouble(archive, m_latitude);
        mfc::ArchiveWriteDouble(archive, m_tzOffset);
        mfc::ArchiveWriteVector3d(archive, m_north);
        mfc::ArchiveWriteBool(archive, m_bDisplayNorth);
        mfc::ArchiveWriteBool(archive, m_bDisplayOnAllFaces);
        mfc::ArchiveWriteBool(archive, m_bDisplayOnGroundPlane);
        mfc::ArchiveWriteBool(archive, m_bEdgesCastShadows);
        mfc::ArchiveWriteInt32(archive, m_nLight);
        mfc::ArchiveWriteInt32(archive, m_nDark);
        mfc::ArchiveWriteBool(archive, m_bUseSunForAllShading);
        return;
    }

    const uint32_t v = model::GetLoadedSchema(GetThisClass());
    int64_t time = 0;
    mfc::ArchiveReadTime(archive, time);
    m_shadowTime = CLocalTime(time);
    m_bDaylightSavings = mfc::ArchiveReadBool(archive);
    mfc::ArchiveReadString(archive, m_city);
    mfc::ArchiveReadString(archive, m_country);
    if (v >= 1)
    {
        m_longitude = mfc::ArchiveReadDouble(archive);
        m_latitude = mfc::ArchiveReadDouble(archive);
        m_tzOffset = mfc::ArchiveReadDouble(archive);
    }
    if (v >= 2)
    {
        geometry::CUnitVector3d north;
        mfc::ArchiveReadUnitVector3d(archive, north);
        m_north = north;
        m_bDisplayNorth = mfc::ArchiveReadBool(archive);
    }
    if (v == 3)
    {
        mfc::ArchiveReadBool(archive);
    }
    else if (v >= 5)
    {
        m_bDisplayOnAllFaces = mfc::ArchiveReadBool(archive);
        m_bDisplayOnGroundPlane = mfc::ArchiveReadBool(archive);
        m_bEdgesCastShadows = mfc::ArchiveReadBool(archive);
        m_nLight = mfc::ArchiveReadInt32(archive);
        m_nDark = mfc::ArchiveReadInt32(archive);
        if (v >= 6)
        {
            m_bUseSunForAllShading = mfc::ArchiveReadBool(archive);
        }
    }
    if (v <= 6)
    {
        m_shadowTime.AddSeconds(LegacyZoneShiftSeconds());
    }
    if (v != 0)
    {
        UpdateSunDirection();
    }
    UpdateSunrise();
    UpdateSunset();
}

} // namespace orlend::appearance
