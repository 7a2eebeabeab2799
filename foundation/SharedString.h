#pragma once

// A reference-counted, never-changing text that several values share instead of copying
// it: the text payload of orlend::utils::Variant and of the XML values.
//
// A record is made with count 1 and freed by the release that brings its count to 0.
// Counts are plain integers: records are used on the interface thread only.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::utils
{

struct SharedString
{
    int32_t count = 1;
    orlend_ustring text;
};

// A new record holding a copy of the text, count 1.
SharedString* CreateSharedString(const orlend_ustring& text);
// The record's text.
const orlend_ustring& SharedStringText(const SharedString* record);
// Adds one holder; returns the new count.
int32_t AddRefSharedString(SharedString* record);
// Drops one holder (when the count is above 0) and frees the record when the count is
// then 0; returns the count after the release, 0 when the record is gone or null.
int32_t ReleaseSharedString(SharedString* record);

} // namespace orlend::utils
