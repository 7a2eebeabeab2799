/*
 * Holds the setters of the units description that can announce a change; each stores its value
 * first, so an observer that reads the object back sees the new one.
 */
#include "xml/UnitsInfo.h"

#include "foundation/CNotificationCenter.h"

namespace orlend::utils
{

// The destructor is pure virtual but still needs this body, because the destructor of every
// derived class calls it.
UnitsInfo::~UnitsInfo() = default;

void UnitsInfo::SetFormat(int32_t format, bool notify)
{
    m_format = format;
    // The old value is not compared, so setting the same format again also posts.
    if (notify)
    {
        GetNotificationCenter().PostNotification(kFormatChanged, this);
    }
}

void UnitsInfo::SetUnit(int32_t unit, bool notify)
{
    m_unit = unit;
    if (notify)
    {
        GetNotificationCenter().PostNotification(kUnitsChanged, this);
    }
}

void UnitsInfo::SetPrecision(int32_t precision, bool notify)
{
    m_precision = precision;
    if (notify)
    {
        GetNotificationCenter().PostNotification(kPrecisionChanged, this);
    }
}

} // namespace orlend::utils
