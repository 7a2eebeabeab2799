#pragma once

// The unit abbreviations of area and volume labels. They start as "Inches", "Feet",
// "Millimeters", "Centimeters" and "Meters"; the application's start-up replaces them by
// their translations (LoadUnitAbbreviations) before any area or volume text is shown.

#include "foundation/orlend_ustring.h"

namespace orlend::utils
{

extern orlend_ustring InchAbbreviation;
extern orlend_ustring FootAbbreviation;
extern orlend_ustring MillimeterAbbreviation;
extern orlend_ustring CentimeterAbbreviation;
extern orlend_ustring MeterAbbreviation;

} // namespace orlend::utils
