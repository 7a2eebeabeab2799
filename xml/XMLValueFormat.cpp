/*
 * Converts dates, GUIDs, points, vectors, transformations, point lists and units settings to and
 * from XML. The writers open an element, add attributes and close it, or pass one formatted text
 * to IXMLOutput; the readers mirror them on IXMLInput. WriteXYZ, ReadXYZ, WriteXY and ReadXY carry
 * the coordinate types, DateTimeText and ParseXMLDateTime the two directions of the date format.
 * An element entered for reading is left again on both success and failure, so the input's
 * position stays balanced.
 */
#include "xml/XMLValueFormat.h"

#include "platform/win32/WinTime.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/UnitsInfo.h"
#include "xml/XMLValueText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace orlend
{
namespace
{

using utils::orlend_ustring;

bool WriteXYZ(IXMLOutput* output, const orlend_ustring& name, double x, double y, double z)
{
    if (!output->BeginElement(name))
    {
        return false;
    }
    output->WriteAttribute(u"x", x);
    output->WriteAttribute(u"y", y);
    output->WriteAttribute(u"z", z);
    return output->EndElement(name);
}

// True means that the element was found and entered. The results of the three attribute reads are
// not looked at, so a caller must not take true as proof that all coordinates were present.
bool ReadXYZ(IXMLInput* input, const orlend_ustring& name, double& x, double& y, double& z)
{
    if (!input->EnterElement(name))
    {
        return false;
    }
    input->ReadAttribute(u"x", &x);
    input->ReadAttribute(u"y", &y);
    input->ReadAttribute(u"z", &z);
    input->LeaveElement(name);
    return true;
}

template <typename Real>
bool WriteXY(IXMLOutput* output, const orlend_ustring& name, Real x, Real y)
{
    if (!output->BeginElement(name))
    {
        return false;
    }
    output->WriteAttribute(u"x", x);
    output->WriteAttribute(u"y", y);
    return output->EndElement(name);
}

template <typename Real>
bool ReadXY(IXMLInput* input, const orlend_ustring& name, Real* x, Real* y)
{
    if (!input->EnterElement(name))
    {
        return false;
    }
    input->ReadAttribute(u"x", x);
    input->ReadAttribute(u"y", y);
    input->LeaveElement(name);
    return true;
}

// Indexes 0 to 15 give the names m0 to m15, shared by the transformation's writer and reader.
orlend_ustring MatrixAttribute(int index)
{
    return u"m" + orlend_ustring(XmlValueText(index));
}

bool DateTimeText(const utils::DateTime& time, bool utc, orlend_ustring& text)
{
    struct tm fields = {};
    // text is assigned only after the fields were obtained, so a failure leaves it as it was.
    if ((utc ? time.GetUTCFields(&fields) : time.GetLocalFields(&fields)) == nullptr)
    {
        return false;
    }
    char buffer[64];
    // struct tm counts years from 1900 and months from 0: tm_year 124, tm_mon 0 and tm_mday 5
    // begin the text with 2024-01-05. The Z at the end is what ParseXMLDateTime later uses to tell
    // UTC from local time.
    std::snprintf(buffer, sizeof buffer,
                  utc ? "%04d-%02d-%02dT%02d:%02d:%02dZ" : "%04d-%02d-%02dT%02d:%02d:%02d",
                  fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                  fields.tm_min, fields.tm_sec);
    text = orlend_ustring(buffer);
    return true;
}

// One number of the date-time text followed by the separator (none after the last).
bool ScanField(const char*& position, char separator, int& value)
{
    long long number = 0;
    const char* end = nullptr;
    // The range only bounds the number so that it fits an int; a month of 13 passes here and is
    // left to the calendar functions.
    if (!ScanXmlSigned(position, -100000, 100000, number, end))
    {
        return false;
    }
    position = end;
    // With separator 0 whatever follows the number is accepted, which lets the seconds be followed
    // by Z.
    if (separator != 0)
    {
        if (*position != separator)
        {
            return false;
        }
        ++position;
    }
    value = int(number);
    return true;
}

} // namespace

bool WriteXMLDateTimeElement(IXMLOutput* output, const orlend_ustring& name,
                             const utils::DateTime& time, bool utc)
{
    orlend_ustring text;
    return DateTimeText(time, utc, text) && output->WriteTextElement(name, text);
}

bool WriteXMLDateTimeAttribute(IXMLOutput* output, const orlend_ustring& name,
                               const utils::DateTime& time, bool utc)
{
    orlend_ustring text;
    return DateTimeText(time, utc, text) && output->WriteTextAttribute(name, text);
}

bool ParseXMLDateTime(const orlend_ustring& text, utils::DateTime* time)
{
    if (text.empty())
    {
        return false;
    }
    std::string utf8 = text.ToUtf8();
    bool universal = utf8.back() == 'Z';
    const char* position = utf8.c_str();
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The fields must come in this order, each call moving position past its separator: for
    // 2024-01-05T08:30:07Z the first call stores 2024 and leaves position at 01.
    if (!ScanField(position, '-', year) || !ScanField(position, '-', month) ||
        !ScanField(position, 'T', day) || !ScanField(position, ':', hour) ||
        !ScanField(position, ':', minute) || !ScanField(position, 0, second))
    {
        return false;
    }
    int64_t seconds = -1;
    if (universal)
    {
        struct tm fields = {};
        // struct tm needs its own offsets, so 2024 becomes 124 and January 0. _mkgmtime64 then
        // takes the fields as UTC, whatever the machine's time zone.
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = second;
        seconds = _mkgmtime64(&fields);
    }
    else
    {
        // Text without Z is the counterpart of GetLocalFields. Unlike struct tm, this constructor
        // gets the full year, but the month still counts from 0.
        seconds = utils::DateTime(year, month - 1, day, hour, minute, second, -1).GetTime();
    }
    // -1 is the calendar functions' failure: every time they can give lies after 1970.
    if (seconds == -1)
    {
        // *time keeps its old value on this and every earlier failure.
        return false;
    }
    *time = utils::DateTime(seconds);
    return true;
}

bool ReadXMLDateTimeElement(IXMLInput* input, const orlend_ustring& name, utils::DateTime* time)
{
    orlend_ustring text;
    return input->ReadDateTimeElement(name, &text) && ParseXMLDateTime(text, time);
}

bool ReadXMLDateTimeAttribute(IXMLInput* input, const orlend_ustring& name, utils::DateTime* time)
{
    orlend_ustring text;
    return input->ReadDateTimeAttribute(name, &text) && ParseXMLDateTime(text, time);
}

bool WriteGuidElement(IXMLOutput* output, const orlend_ustring& name, const utils::GuidValue& guid)
{
    return output->WriteTextElement(name, guid.ToString());
}

bool WriteGuidAttribute(IXMLOutput* output, const orlend_ustring& name,
                        const utils::GuidValue& guid)
{
    return output->WriteTextAttribute(name, guid.ToString());
}

bool ReadGuidElement(IXMLInput* input, const orlend_ustring& name, utils::GuidValue* guid)
{
    orlend_ustring text;
    // An empty text counts as no GUID and does not reach ParseGuid.
    if (!input->ReadElement(name, &text) || text.empty())
    {
        return false;
    }
    return utils::ParseGuid(text, *guid);
}

bool ReadGuidAttribute(IXMLInput* input, const orlend_ustring& name, utils::GuidValue* guid)
{
    orlend_ustring text;
    if (!input->ReadAttribute(name, &text) || text.empty())
    {
        return false;
    }
    return utils::ParseGuid(text, *guid);
}

bool WritePoint3dElement(IXMLOutput* output, const orlend_ustring& name,
                         const geometry::CPoint3d& point)
{
    return WriteXYZ(output, name, point.x, point.y, point.z);
}

bool WriteVector3dElement(IXMLOutput* output, const orlend_ustring& name,
                          const geometry::CVector3d& vector)
{
    return WriteXYZ(output, name, vector.x, vector.y, vector.z);
}

bool WriteUnitVector3dElement(IXMLOutput* output, const orlend_ustring& name,
                              const geometry::CUnitVector3d& vector)
{
    return WriteXYZ(output, name, vector.x, vector.y, vector.z);
}

bool ReadPoint3dElement(IXMLInput* input, const orlend_ustring& name, geometry::CPoint3d* point)
{
    return ReadXYZ(input, name, point->x, point->y, point->z);
}

bool ReadVector3dElement(IXMLInput* input, const orlend_ustring& name, geometry::CVector3d* vector)
{
    return ReadXYZ(input, name, vector->x, vector->y, vector->z);
}

bool ReadUnitVector3dElement(IXMLInput* input, const orlend_ustring& name,
                             geometry::CUnitVector3d* vector)
{
    // The components are read into a plain vector and handed over together, because a half-updated
    // unit vector would not keep length 1. Starting from the current values gives each component a
    // defined value before the read.
    geometry::CVector3d components(vector->x, vector->y, vector->z);
    if (!ReadXYZ(input, name, components.x, components.y, components.z))
    {
        return false;
    }
    vector->SetFromVector(components);
    return true;
}

bool WriteTransformElement(IXMLOutput* output, const orlend_ustring& name,
                           const geometry::CTransformation& transformation)
{
    if (!output->BeginElement(name))
    {
        return false;
    }
    double values[16];
    transformation.ToMatrix4d(values);
    for (int i = 0; i < 16; ++i)
    {
        output->WriteAttribute(MatrixAttribute(i), values[i]);
    }
    return output->EndElement(name);
}

bool ReadTransformElement(IXMLInput* input, const orlend_ustring& name,
                          geometry::CTransformation* transformation)
{
    if (!input->EnterElement(name))
    {
        return false;
    }
    double values[16];
    bool ok = true;
    // Stops at the first entry that is missing, unreadable, infinite or not a number, so the rest
    // of values may stay uninitialised.
    for (int i = 0; i < 16 && ok; ++i)
    {
        ok = input->ReadAttribute(MatrixAttribute(i), &values[i]) && std::isfinite(values[i]);
    }
    input->LeaveElement(name);
    // ok is tested first, so values[15] is read only when it was filled. This last entry is the
    // bottom-right corner of a 4x4 matrix, the divisor in homogeneous coordinates, so zero is
    // refused and transformation is left unchanged.
    if (!ok || values[15] == 0.0)
    {
        return false;
    }
    transformation->SetFromMatrix4d(values);
    return true;
}

bool WritePoint2fElement(IXMLOutput* output, const orlend_ustring& name, float x, float y)
{
    return WriteXY(output, name, x, y);
}

bool WritePoint2dElement(IXMLOutput* output, const orlend_ustring& name, double x, double y)
{
    return WriteXY(output, name, x, y);
}

bool ReadPoint2fElement(IXMLInput* input, const orlend_ustring& name, float* x, float* y)
{
    return ReadXY(input, name, x, y);
}

bool ReadPoint2dElement(IXMLInput* input, const orlend_ustring& name, double* x, double* y)
{
    return ReadXY(input, name, x, y);
}

bool WritePointListElement(IXMLOutput* output, const orlend_ustring& name,
                           const XmlPointList& points)
{
    std::string text;
    for (const auto& [x, y] : points)
    {
        // Two points (a, b) and (c, d) become a,b,c,d; an empty list gives an empty text, which
        // reads back as no points.
        if (!text.empty())
        {
            text += ',';
        }
        text += XmlValueText(x);
        text += ',';
        text += XmlValueText(y);
    }
    return output->WriteElement(name, orlend_ustring(text));
}

namespace
{

// Kept apart because ScanListPair forgives a missing number but fails on one that is too large.
enum class FloatScan
{
    kRead,
    kNone,
    kOutOfRange,
};

FloatScan ScanListNumber(const char* text, float& value, const char*& end)
{
    if (ScanXmlFloat(text, value, end))
    {
        return FloatScan::kRead;
    }
    double wide = 0;
    // A text that fails as float but scans as double holds a number that a float cannot take, such
    // as 1e39 against a limit near 3.4e38.
    return ScanXmlDouble(text, wide, end) ? FloatScan::kOutOfRange : FloatScan::kNone;
}

// One piece read as "%g,%g" reads it: blanks before each number are skipped, the comma must
// follow the first number at once, and reading stops at the first item that does not fit,
// what was not read staying 0. False for a number beyond the range of a float.
bool ScanListPair(const std::string& piece, std::pair<float, float>& pair)
{
    pair = {0.0f, 0.0f};
    const char* end = nullptr;
    FloatScan scan = ScanListNumber(piece.c_str(), pair.first, end);
    if (scan != FloatScan::kRead)
    {
        pair.first = 0.0f;
        // No number at all still counts as a read pair: x,5 gives 0 and 0, as the scan never gets
        // to the second item.
        return scan != FloatScan::kOutOfRange;
    }
    // A blank before the comma ends the pair here, so "1 ,2" gives 1 and 0.
    if (*end != ',')
    {
        return true;
    }
    scan = ScanListNumber(end + 1, pair.second, end);
    if (scan != FloatScan::kRead)
    {
        pair.second = 0.0f;
    }
    return scan != FloatScan::kOutOfRange;
}

} // namespace

bool ReadPointListElement(IXMLInput* input, const orlend_ustring& name, XmlPointList* points)
{
    orlend_ustring element;
    // The result is not needed: when element stays empty the loop does not run, and the function
    // returns true without adding points.
    input->ReadElement(name, &element);
    std::string text = element.ToUtf8();
    size_t position = 0;
    while (position < text.size())
    {
        // For 1,2,3,4 the first round finds commas at 1 and 3, reads the piece 1,2 and moves
        // position to 4; the second finds one comma at 5 and takes 3,4 up to the end. For 1,2,3
        // the second round finds no comma and fails.
        size_t first = text.find(',', position);
        if (first == std::string::npos)
        {
            return false;
        }
        size_t second = text.find(',', first + 1);
        size_t end = second == std::string::npos ? text.size() : second;
        std::pair<float, float> pair;
        if (!ScanListPair(text.substr(position, end - position), pair))
        {
            return false;
        }
        // Pairs are appended to what points already holds, and those added before a failure
        // remain.
        points->push_back(pair);
        if (second == std::string::npos)
        {
            break;
        }
        position = second + 1;
    }
    return true;
}

bool WriteUnitsElement(IXMLOutput* output, const orlend_ustring& name,
                       const utils::UnitsInfo& units)
{
    if (!output->BeginElement(name))
    {
        return false;
    }
    output->WriteAttribute(u"format", int(units.GetFormat()));
    output->WriteAttribute(u"unit", int(units.GetUnit()));
    output->WriteAttribute(u"precision", int(units.GetPrecision()));
    output->WriteAttribute(u"suppressUnitDisplay", units.GetSuppressUnitDisplay());
    output->WriteAttribute(u"suppressDashesDisplay", units.GetSuppressDashesDisplay());
    output->WriteAttribute(u"forceInchDisplay", units.GetForceInchDisplay());
    output->WriteAttribute(u"showFraction", units.GetShowFraction());
    return output->EndElement(name);
}

bool ReadUnitsElement(IXMLInput* input, const orlend_ustring& name, utils::UnitsInfo* units)
{
    if (!input->EnterElement(name))
    {
        return false;
    }
    // One failure does not stop the rest: the remaining settings are still read and stored, so
    // units may be partly updated when false is returned.
    bool ok = true;
    // Each setting read is stored; a missing or unreadable one fails the read.
    auto readNumber = [&](const char16_t* attribute, auto store)
    {
        int number = 0;
        if (input->ReadAttribute(attribute, &number))
        {
            store(number);
        }
        else
        {
            ok = false;
        }
    };
    auto readFlag = [&](const char16_t* attribute, auto store)
    {
        bool flag = false;
        if (input->ReadAttribute(attribute, &flag))
        {
            store(flag);
        }
        else
        {
            ok = false;
        }
    };
    readNumber(u"format", [&](int value) { units->SetFormat(value); });
    readNumber(u"unit", [&](int value) { units->SetUnit(value); });
    readNumber(u"precision", [&](int value) { units->SetPrecision(value); });
    readFlag(u"suppressUnitDisplay", [&](bool value) { units->SetSuppressUnitDisplay(value); });
    // Older documents have no dashes switch: dashes are suppressed then.
    bool dashes = false;
    // This read bypasses ok, so an absent or unreadable switch sets true without failing the
    // element.
    units->SetSuppressDashesDisplay(input->ReadAttribute(u"suppressDashesDisplay", &dashes) ? dashes
                                                                                            : true);
    readFlag(u"forceInchDisplay", [&](bool value) { units->SetForceInchDisplay(value); });
    readFlag(u"showFraction", [&](bool value) { units->SetShowFraction(value); });
    input->LeaveElement(name);
    return ok;
}

} // namespace orlend
