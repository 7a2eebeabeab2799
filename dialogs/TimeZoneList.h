#pragma once

// The time-zone list of the shadow panel: 48 zones by their offset from universal time, in
// the order of the shadow settings' time-zone index (CShadowInfo::GetTimeZoneIndex). The
// list is one ";"-separated text that passes through the translation catalog before the
// panel fills its list; the zone without offset reads "UTC±0". The last entry, UTC+15:00,
// is no real zone's offset but stays so that the index stored in older models keeps its
// meaning.

#include <string>

inline constexpr int kTimeZoneCount = 48;

// The list text, UTF-8, each item followed by ";".
const char* TimeZoneListText();

// The offset in minutes east of universal time that a list item names ("UTC-09:30" gives
// -570, "UTC±0" gives 0); false for a text of any other form.
bool ParseTimeZoneLabel(const std::string& label, int& minutes);
