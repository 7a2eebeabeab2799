#pragma once

// The one XML form of each structured value kind, written through the typed writer and read
// through the typed reader, so every document of the program writes them alike:
//
//   GUID                    its text form, as element text or attribute value
//   3D point, vector,       element with attributes "x", "y", "z"
//   unit vector
//   transformation          element with "m0" to "m15": the 4x4 form column by column (axes
//                           in m0-m2, m4-m6, m8-m10, translation in m12-m14, m15 = 1/w)
//   2D point                element with "x", "y" (floats or doubles)
//   list of 2D float points element text "x,y,x,y,..."
//   units settings          element with "format", "unit", "precision" and the 0/1 switches
//                           "suppressUnitDisplay", "suppressDashesDisplay",
//                           "forceInchDisplay", "showFraction"
//   date and time           "2013-03-01T13:05:09Z" (UTC) or without the "Z" (local time)
//
// Numbers go through the writer's value texts (doubles with 17, floats with 9 significant
// digits) and the reader's range-checked scans. Writers return the result of their last
// writer call; readers return false for a missing element or attribute as each says, and a
// failed read leaves its value unchanged unless said otherwise.

#include "foundation/DateTime.h"
#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"

#include <utility>
#include <vector>

namespace orlend
{

class IXMLInput;
class IXMLOutput;

namespace utils
{
class UnitsInfo;
}

using XmlPointList = std::vector<std::pair<float, float>>;

// With utc the universal calendar time and "Z", else the local time; the year with at least
// four digits. False, writing nothing, for a time outside the calendar's range.
bool WriteXMLDateTimeElement(IXMLOutput* output, const utils::orlend_ustring& name,
                             const utils::DateTime& time, bool utc);
bool WriteXMLDateTimeAttribute(IXMLOutput* output, const utils::orlend_ustring& name,
                               const utils::DateTime& time, bool utc);
// "year-month-dayThour:minute:second", as universal time when the text ends in "Z", else as
// local time. True only when all six numbers read and name a time in the calendar's range;
// otherwise the time is left unchanged.
[[nodiscard]] bool ParseXMLDateTime(const utils::orlend_ustring& text, utils::DateTime* time);
// The element's text or the attribute through ParseXMLDateTime; false when it is missing.
[[nodiscard]] bool ReadXMLDateTimeElement(IXMLInput* input, const utils::orlend_ustring& name,
                                          utils::DateTime* time);
[[nodiscard]] bool ReadXMLDateTimeAttribute(IXMLInput* input, const utils::orlend_ustring& name,
                                            utils::DateTime* time);

bool WriteGuidElement(IXMLOutput* output, const utils::orlend_ustring& name,
                      const utils::GuidValue& guid);
bool WriteGuidAttribute(IXMLOutput* output, const utils::orlend_ustring& name,
                        const utils::GuidValue& guid);
// False when the text is missing or empty, else whether it parses (ParseGuid).
[[nodiscard]] bool ReadGuidElement(IXMLInput* input, const utils::orlend_ustring& name,
                                   utils::GuidValue* guid);
[[nodiscard]] bool ReadGuidAttribute(IXMLInput* input, const utils::orlend_ustring& name,
                                     utils::GuidValue* guid);

// Open the element, write the coordinates and close it; false when it did not open.
bool WritePoint3dElement(IXMLOutput* output, const utils::orlend_ustring& name,
                         const geometry::CPoint3d& point);
bool WriteVector3dElement(IXMLOutput* output, const utils::orlend_ustring& name,
                          const geometry::CVector3d& vector);
bool WriteUnitVector3dElement(IXMLOutput* output, const utils::orlend_ustring& name,
                              const geometry::CUnitVector3d& vector);
// False only when the element is missing; a coordinate whose attribute is missing or does
// not read keeps its value (a unit vector is normalised from the three afterwards).
[[nodiscard]] bool ReadPoint3dElement(IXMLInput* input, const utils::orlend_ustring& name,
                                      geometry::CPoint3d* point);
[[nodiscard]] bool ReadVector3dElement(IXMLInput* input, const utils::orlend_ustring& name,
                                       geometry::CVector3d* vector);
[[nodiscard]] bool ReadUnitVector3dElement(IXMLInput* input, const utils::orlend_ustring& name,
                                           geometry::CUnitVector3d* vector);

bool WriteTransformElement(IXMLOutput* output, const utils::orlend_ustring& name,
                           const geometry::CTransformation& transformation);
// False, with the transformation unchanged, when the element or any of the sixteen values is
// missing or does not read, a value is not finite, or "m15" is 0 (w would be infinite).
[[nodiscard]] bool ReadTransformElement(IXMLInput* input, const utils::orlend_ustring& name,
                                        geometry::CTransformation* transformation);

bool WritePoint2fElement(IXMLOutput* output, const utils::orlend_ustring& name, float x, float y);
bool WritePoint2dElement(IXMLOutput* output, const utils::orlend_ustring& name, double x, double y);
// False only when the element is missing; a missing coordinate keeps its value.
bool ReadPoint2fElement(IXMLInput* input, const utils::orlend_ustring& name, float* x, float* y);
bool ReadPoint2dElement(IXMLInput* input, const utils::orlend_ustring& name, double* x, double* y);

// One element whose text is the list; an empty list gives empty text.
bool WritePointListElement(IXMLOutput* output, const utils::orlend_ustring& name,
                           const XmlPointList& points);
// Appends the pairs (the list is not emptied). A missing element or empty text appends
// nothing and succeeds. Each piece from one position to the comma after the next is read as
// "%g,%g" reads it: blanks before a number are skipped, reading stops at the first item that
// does not read and what was not read is 0 (",5" and "x,2" give 0,0, "1 ,2" gives 1,0). An
// odd count of numbers or a number beyond the range of a float ends the read with false,
// keeping the pairs before.
[[nodiscard]] bool ReadPointListElement(IXMLInput* input, const utils::orlend_ustring& name,
                                        XmlPointList* points);

// The format, unit, precision (UnitsInfo::GetPrecision) and the four switches.
bool WriteUnitsElement(IXMLOutput* output, const utils::orlend_ustring& name,
                       const utils::UnitsInfo& units);
// Stores what it reads through the notifying setters. A missing or unreadable attribute
// leaves its setting unchanged and makes the result false, except "suppressDashesDisplay",
// whose absence sets it to true.
[[nodiscard]] bool ReadUnitsElement(IXMLInput* input, const utils::orlend_ustring& name,
                                    utils::UnitsInfo* units);

} // namespace orlend
