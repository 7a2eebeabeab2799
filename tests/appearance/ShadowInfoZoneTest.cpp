// Shadow times of files written with class version 6 or older were universal time; they are
// moved by the zone of the machine that reads them. The test runs under several zones; the
// expected shifts are Python's time.timezone and time.daylight for each.

#include "appearance/CShadowInfo.h"
#include "kernel/CArchive.h"
#include "tests/appearance/ArchiveFields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace
{

using orlend::appearance::CLocalTime;
using orlend::appearance::CShadowInfo;

// Seconds added on reading: -(timezone / 3600) hours, plus one hour for a zone with
// daylight saving.
int64_t ExpectedShift()
{
    const char* zone = std::getenv("TZ");
    const std::map<std::string, int64_t> shifts = {
        {"UTC", 0},
        {"America/Denver", (-7 * 60 + 60) * 60},
        {"Asia/Kathmandu", 5 * 60 * 60},
    };
    const auto found = shifts.find(zone != nullptr ? zone : "UTC");
    return found != shifts.end() ? found->second : 0;
}

CShadowInfo ReadVersion(uint32_t version, int32_t time)
{
    appearancetest::Fields f;
    f.I(time).B(false).S("City").S("Country").D(-105).D(40).D(-7).D(0).D(1).D(0).B(false);
    f.B(true).B(true).B(false).I(80).I(20);
    if (version >= 6)
    {
        f.B(false);
    }
    CShadowInfo shadow;
    appearancetest::LoadedVersionScope scope("CShadowInfo", version);
    kerneltest::Load(f.Get(), [&](orlend::mfc::CArchive& archive) { shadow.Serialize(archive); });
    return shadow;
}

TEST(ShadowInfoLegacyTime, Version6AndOlderMoveByTheReadersZone)
{
    CLocalTime stored;
    stored.Set(2013, 6, 21, 20, 0, 0);
    const auto value = static_cast<int32_t>(stored.GetTime());
    EXPECT_EQ(ReadVersion(6, value).GetShadowTime().GetTime(), stored.GetTime() + ExpectedShift());
    EXPECT_EQ(ReadVersion(5, value).GetShadowTime().GetTime(), stored.GetTime() + ExpectedShift());
    EXPECT_EQ(ReadVersion(7, value).GetShadowTime().GetTime(), stored.GetTime());
}

} // namespace
