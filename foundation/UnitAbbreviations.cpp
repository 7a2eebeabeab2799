/*
 * Gives the label texts writable English start values, which stay in use until start-up assigns
 * translations.
 */
#include "foundation/UnitAbbreviations.h"

namespace orlend::utils
{

orlend_ustring InchAbbreviation(u"Inches");
orlend_ustring FootAbbreviation(u"Feet");
orlend_ustring MillimeterAbbreviation(u"Millimeters");
orlend_ustring CentimeterAbbreviation(u"Centimeters");
orlend_ustring MeterAbbreviation(u"Meters");

} // namespace orlend::utils
