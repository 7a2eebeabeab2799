/*
 * Holds one value as a type code and a union: numbers, colours and times sit in the union itself,
 * while strings, arrays and geometry sit in counted payloads that copies share. The setters give
 * up the old payload through Clear before the union is reused, and m_type alone decides which
 * union member may be read. The Get methods and ToString convert where they can and return false
 * otherwise; most As methods wrap them and throw CConversionError instead. Nothing here edits a
 * payload in place: Transform builds new ones, so other holders of the old payload keep their
 * value.
 */
#include "kernel/CTypedValue.h"

#include "foundation/ColorMath.h"
#include "foundation/Truncation.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/Tolerance.h"

#include <cfloat>
#include <cstdio>
#include <ctime>
#include <utility>

namespace orlend::utils
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{
// Several codes store their number in real64. The range test takes in each code from tvDouble12 to
// tvDouble16.
bool IsDoubleCode(int32_t code)
{
    return code == tvDouble || (code >= tvDouble12 && code <= tvDouble16);
}

// Names the codes under which the union holds a payload pointer. Reference counting depends on
// this test: a payload code left out would leak, and a plain number let in would be used as an
// address.
bool IsSharedCode(int32_t code)
{
    return code == tvString || code == tvArray || (code >= tvPoint && code <= tvTransformation);
}

CTypedValue::Doubles* NewDoubles(double x, double y, double z)
{
    // The payload is born with a count of 1, and that reference passes to the value in SetShared.
    return new CTypedValue::Doubles(std::vector<double>{x, y, z});
}

CTypedValue::Doubles* NewMatrix(const CTransformation& transformation)
{
    std::vector<double> values(16);
    transformation.ToMatrix4d(values.data());
    return new CTypedValue::Doubles(std::move(values));
}

// The standard ctime text: "Www Mmm dd hh:mm:ss yyyy\n" in local time.
bool CtimeText(int64_t seconds, orlend_ustring& text)
{
    // Fixed tables keep the names English whatever locale the process has set.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t time = static_cast<time_t>(seconds);
    struct tm fields = {};
    // localtime_r gives null when the year cannot be represented; the range tests protect the two
    // table lookups below.
    if (localtime_r(&time, &fields) == nullptr || fields.tm_wday < 0 || fields.tm_wday > 6 ||
        fields.tm_mon < 0 || fields.tm_mon > 11)
    {
        return false;
    }
    char buffer[64];
    // The day is padded to width 3, which gives two spaces before a single digit. In UTC, 0
    // seconds gives "Thu Jan  1 00:00:00 1970" and a newline.
    std::snprintf(buffer, sizeof(buffer), "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[fields.tm_wday],
                  kMonths[fields.tm_mon], fields.tm_mday, fields.tm_hour, fields.tm_min,
                  fields.tm_sec, 1900 + fields.tm_year);
    text = orlend_ustring(buffer);
    return true;
}

// One byte of a colour from an array element.
bool ColorByte(const CTypedValue& element, uint8_t& byte)
{
    int32_t integer = 0;
    double real = 0;
    switch (element.GetType())
    {
    case tvByte:
        byte = element.AsByte();
        return true;
    case tvInt16:
    case tvInt32:
        element.GetInt(integer);
        // Whole numbers are clamped, not wrapped: -5 gives 0 and 300 gives 255.
        byte = static_cast<uint8_t>(integer < 0 ? 0 : (integer > 255 ? 255 : integer));
        return true;
    case tvFloat:
    case tvDouble:
    case tvDouble12 + 0:
    case tvDouble12 + 1:
    case tvDouble12 + 2:
    case tvDouble12 + 3:
    case tvDouble16:
        element.GetDouble(real);
        // A NaN is no colour component rather than an undefined byte.
        if (real != real)
        {
            return false;
        }
        byte = UnitToByte(real);
        return true;
    // Other kinds, such as bool, string or a nested array, are no component, and one of them makes
    // GetColor refuse the whole array.
    default:
        return false;
    }
}
} // namespace

// The copy takes the same payload pointer and then counts itself as a further holder, so copying a
// long array costs no more than copying a number.
CTypedValue::CTypedValue(const CTypedValue& other) : m_type(other.m_type), m_value(other.m_value)
{
    if (HasShared())
    {
        m_value.shared->AddRef();
    }
}

CTypedValue::CTypedValue(CTypedValue&& other) noexcept
    : m_type(other.m_type), m_value(other.m_value)
{
    // The reference moves along with the pointer, so no count changes. The source must become
    // empty, or both values would release the same reference.
    other.m_type = tvEmpty;
    other.m_value.time = 0;
}

CTypedValue& CTypedValue::operator=(const CTypedValue& other)
{
    if (this != &other)
    {
        // The other's payload gains its reference before this one's is let go, so assigning
        // a value that shares our payload cannot free it in between.
        if (other.HasShared())
        {
            other.m_value.shared->AddRef();
        }
        Clear();
        m_type = other.m_type;
        m_value = other.m_value;
    }
    return *this;
}

CTypedValue& CTypedValue::operator=(CTypedValue&& other) noexcept
{
    if (this != &other)
    {
        // Lets go of this value's payload before the members are overwritten; afterwards its
        // pointer would be lost and its count never lowered.
        Clear();
        m_type = other.m_type;
        m_value = other.m_value;
        other.m_type = tvEmpty;
        other.m_value.time = 0;
    }
    return *this;
}

// Each setter used by these constructors starts with Clear, which reads the code and perhaps the
// union, so the members must already describe an empty value when the body runs.
CTypedValue::CTypedValue(const CColor& color)
{
    SetColor(color);
}
CTypedValue::CTypedValue(const orlend_ustring& text)
{
    SetString(text);
}
CTypedValue::CTypedValue(const char16_t* text)
{
    SetString(text);
}
CTypedValue::CTypedValue(const char* utf8)
{
    SetString(utf8);
}
CTypedValue::CTypedValue(const CPoint3d& point)
{
    SetPoint(point);
}
CTypedValue::CTypedValue(const CVector3d& vector)
{
    SetVector(vector);
}
CTypedValue::CTypedValue(const CUnitVector3d& vector)
{
    SetUnitVector(vector);
}
CTypedValue::CTypedValue(const CTransformation& transformation)
{
    SetTransformation(transformation);
}
CTypedValue::CTypedValue(const std::vector<CTypedValue>& items)
{
    MakeArray(items);
}

// A payload code alone is not enough, since SetTypeWithoutPayload leaves such a code with a null
// pointer. The code is tested first because the pointer member means something only under a
// payload code.
bool CTypedValue::HasShared() const
{
    return IsSharedCode(m_type) && m_value.shared != nullptr;
}

bool CTypedValue::IsDoubleKind() const
{
    return IsDoubleCode(m_type);
}

void CTypedValue::Clear()
{
    if (HasShared())
    {
        m_value.shared->Release();
    }
    // With the code back at tvEmpty, a second Clear finds no payload and releases nothing.
    m_type = tvEmpty;
    m_value.time = 0;
}

// Takes over the caller's reference and adds none, so the payload must arrive with one to give
// away. The setters build the payload in the argument, before Clear runs, so a text that lives in
// this value's old payload is copied while it still exists.
void CTypedValue::SetShared(int32_t code, CRefCountBase* payload)
{
    Clear();
    m_type = code;
    m_value.shared = payload;
}

void CTypedValue::InitInt(int32_t value)
{
    Clear();
    m_type = tvInt32;
    m_value.int32 = value;
}

void CTypedValue::InitDouble(double value)
{
    SetDoubleOfType(tvDouble, value);
}

void CTypedValue::InitBool(bool value)
{
    Clear();
    m_type = tvBool;
    m_value.boolean = value;
}

void CTypedValue::SetColor(const CColor& color)
{
    Clear();
    m_type = tvColor;
    m_value.color = color.GetPacked();
}

void CTypedValue::SetTime(int64_t seconds)
{
    Clear();
    m_type = tvTime;
    m_value.time = seconds;
}

void CTypedValue::SetString(const orlend_ustring& text)
{
    SetShared(tvString, new CRefCountedString(text));
}
void CTypedValue::SetString(const char16_t* text)
{
    // A null pointer gives a payload with empty text, which is not the same as a string code
    // without payload: ToString returns empty text for the first and "NULL" for the second.
    SetShared(tvString, new CRefCountedString(text));
}
void CTypedValue::SetString(const char* utf8)
{
    SetShared(tvString, new CRefCountedString(utf8));
}

void CTypedValue::SetPoint(const CPoint3d& point)
{
    SetShared(tvPoint, NewDoubles(point.x, point.y, point.z));
}
void CTypedValue::SetVector(const CVector3d& vector)
{
    SetShared(tvVector, NewDoubles(vector.x, vector.y, vector.z));
}
void CTypedValue::SetUnitVector(const CUnitVector3d& vector)
{
    SetShared(tvUnitVector, NewDoubles(vector.x, vector.y, vector.z));
}
void CTypedValue::SetTransformation(const CTransformation& transformation)
{
    SetShared(tvTransformation, NewMatrix(transformation));
}

void CTypedValue::MakeArray(const std::vector<CTypedValue>& items)
{
    // Copied before the old value goes: the items may share this value's payload.
    auto* payload = new Array(items);
    SetShared(tvArray, payload);
}

void CTypedValue::SetByte(uint8_t value)
{
    Clear();
    m_type = tvByte;
    m_value.byte = value;
}

void CTypedValue::SetInt16(int16_t value)
{
    Clear();
    m_type = tvInt16;
    m_value.int16 = value;
}

void CTypedValue::SetFloat(float value)
{
    Clear();
    m_type = tvFloat;
    m_value.real32 = value;
}

void CTypedValue::SetDoubleOfType(int32_t code, double value)
{
    Clear();
    // A code that is not of the double kind becomes tvDouble, so real64 is never stored under a
    // code that reads another member.
    m_type = IsDoubleCode(code) ? code : tvDouble;
    m_value.real64 = value;
}

void CTypedValue::SetTypeWithoutPayload(int32_t code)
{
    Clear();
    m_type = code;
    // A payload code gets a null pointer, which HasShared reports as no payload; the geometry
    // getters and PeekArray then fail instead of following it. Other codes keep the zero that
    // Clear left.
    if (IsSharedCode(code))
    {
        m_value.shared = nullptr;
    }
}

bool CTypedValue::GetBool(bool& value) const
{
    value = false;
    switch (m_type)
    {
    case tvByte:
        value = m_value.byte != 0;
        return true;
    case tvInt16:
        value = m_value.int16 != 0;
        return true;
    case tvInt32:
        value = m_value.int32 != 0;
        return true;
    case tvFloat:
        value = m_value.real32 != 0.0f; // NaN is non-zero
        return true;
    case tvBool:
        value = m_value.boolean;
        return true;
    // A string is true whatever it says, even "false", an empty text or a missing payload.
    case tvString:
        value = true;
        return true;
    default:
        if (IsDoubleKind())
        {
            value = m_value.real64 != 0.0;
            return true;
        }
        return false;
    }
}

bool CTypedValue::GetInt(int32_t& value) const
{
    value = 0;
    switch (m_type)
    {
    case tvByte:
        value = m_value.byte;
        return true;
    case tvInt16:
        value = m_value.int16;
        return true;
    case tvInt32:
        value = m_value.int32;
        return true;
    case tvFloat:
        value = TruncateTo32(m_value.real32);
        return true;
    case tvBool:
        value = m_value.boolean ? 1 : 0;
        return true;
    case tvColor:
        // The packed colour is passed on as a bit pattern, so a set top bit gives a negative
        // number: 0xFF000000 becomes -16777216. GetColor turns an int32 back the same way.
        value = static_cast<int32_t>(m_value.color);
        return true;
    default:
        if (IsDoubleKind())
        {
            value = TruncateTo32(m_value.real64);
            return true;
        }
        return false;
    }
}

bool CTypedValue::GetInt16(int16_t& value) const
{
    value = 0;
    int32_t wide = 0;
    // GetInt would accept a colour, but cutting a packed colour to 16 bits would drop some of its
    // components, so it is refused first.
    if (m_type == tvColor || !GetInt(wide))
    {
        return false;
    }
    // Keeps the low 16 bits without a range test: 70000 gives 4464 and 40000 gives -25536.
    value = static_cast<int16_t>(static_cast<uint16_t>(wide));
    return true;
}

bool CTypedValue::GetDouble(double& value) const
{
    value = 0;
    switch (m_type)
    {
    case tvByte:
        value = m_value.byte;
        return true;
    case tvInt16:
        value = m_value.int16;
        return true;
    case tvInt32:
        value = m_value.int32;
        return true;
    case tvFloat:
        value = m_value.real32;
        return true;
    case tvBool:
        value = m_value.boolean ? 1.0 : 0.0;
        return true;
    // Colours are refused here although GetInt accepts them; times, strings and payload kinds are
    // refused as well.
    default:
        if (IsDoubleKind())
        {
            value = m_value.real64;
            return true;
        }
        return false;
    }
}

bool CTypedValue::GetFloat(float& value) const
{
    value = 0;
    double wide = 0;
    if (!GetDouble(wide))
    {
        return false;
    }
    // The negated test also catches NaN, for which both comparisons are false. Infinities and
    // exactly plus or minus FLT_MAX are refused too, since the limits are strict. A value already
    // stored as a float skips the test, so its NaN or infinity is returned.
    if (IsDoubleKind() && !(wide > -static_cast<double>(FLT_MAX) && wide < FLT_MAX))
    {
        return false;
    }
    // Integers may lose their low digits here: 16777217 becomes 16777216.
    value = m_type == tvFloat ? m_value.real32 : static_cast<float>(wide);
    return true;
}

// Unlike the numeric getters, this one does not reset its output first: a refused array or an
// unsupported kind leaves color as it was.
bool CTypedValue::GetColor(CColor& color) const
{
    switch (m_type)
    {
    case tvInt32:
        color.SetPacked(static_cast<uint32_t>(m_value.int32));
        return true;
    case tvColor:
        color.SetPacked(m_value.color);
        return true;
    case tvString:
        return HasShared() &&
               color.SetFromString(static_cast<CRefCountedString*>(m_value.shared)->m_text);
    case tvArray:
    {
        const Array* array = PeekArray();
        if (array == nullptr || (array->m_items.size() != 3 && array->m_items.size() != 4))
        {
            return false;
        }
        // The fourth byte starts at 255, so an array of three gets that alpha. The int32 elements
        // 300, -5 and 128 give 255, 0, 128, 255.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < array->m_items.size(); ++i)
        {
            if (!ColorByte(array->m_items[i], bytes[i]))
            {
                return false;
            }
        }
        color = CColor(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    default:
        return false;
    }
}

bool CTypedValue::GetTime(int64_t& seconds) const
{
    seconds = 0;
    // Only a time reads as a time; integers are not taken as seconds.
    if (m_type != tvTime)
    {
        return false;
    }
    seconds = m_value.time;
    return true;
}

const CTypedValue::Doubles* CTypedValue::DoublesOf(int32_t code) const
{
    // The code must match exactly, so a stored vector is not handed out as a point even though
    // both hold three doubles.
    if (m_type != code || !HasShared())
    {
        return nullptr;
    }
    const auto* doubles = static_cast<const Doubles*>(m_value.shared);
    // The getters index the vector without tests of their own and rely on this length check: 16
    // numbers for a matrix, 3 for the rest.
    const size_t wanted = code == tvTransformation ? 16 : 3;
    return doubles->m_items.size() == wanted ? doubles : nullptr;
}

bool CTypedValue::GetPoint(CPoint3d& point) const
{
    const Doubles* doubles = DoublesOf(tvPoint);
    if (doubles == nullptr)
    {
        return false;
    }
    point = CPoint3d(doubles->m_items[0], doubles->m_items[1], doubles->m_items[2]);
    return true;
}

bool CTypedValue::GetVector(CVector3d& vector) const
{
    const Doubles* doubles = DoublesOf(tvVector);
    if (doubles == nullptr)
    {
        return false;
    }
    vector = CVector3d(doubles->m_items[0], doubles->m_items[1], doubles->m_items[2]);
    return true;
}

bool CTypedValue::GetUnitVector(CUnitVector3d& vector) const
{
    const Doubles* doubles = DoublesOf(tvUnitVector);
    if (doubles == nullptr)
    {
        return false;
    }
    vector.SetFromVector(CVector3d(doubles->m_items[0], doubles->m_items[1], doubles->m_items[2]));
    return true;
}

bool CTypedValue::GetTransformation(CTransformation& transformation) const
{
    const Doubles* doubles = DoublesOf(tvTransformation);
    if (doubles == nullptr)
    {
        return false;
    }
    transformation.SetFromMatrix4d(doubles->m_items.data());
    return true;
}

bool CTypedValue::ToString(orlend_ustring& text) const
{
    // Cleared before the kind is known, so the unsupported kinds fail with an empty text.
    text.clear();
    switch (m_type)
    {
    case tvByte:
        return text.Format("%d", static_cast<int>(m_value.byte));
    case tvInt16:
        return text.Format("%d", static_cast<int>(m_value.int16));
    case tvInt32:
        return text.Format("%d", m_value.int32);
    case tvFloat:
        // %g keeps six significant digits, so the text may not read back as the same number:
        // 0.1234567 gives 0.123457 and 1234567 gives 1.23457e+06.
        return text.Format("%g", static_cast<double>(m_value.real32));
    case tvBool:
        text = orlend_ustring(m_value.boolean ? "true" : "false");
        return true;
    case tvTime:
        return CtimeText(m_value.time, text);
    case tvString:
        text = HasShared() ? static_cast<CRefCountedString*>(m_value.shared)->m_text
                           : orlend_ustring("NULL");
        return true;
    default:
        if (IsDoubleKind())
        {
            return text.Format("%g", m_value.real64);
        }
        return false;
    }
}

uint8_t CTypedValue::AsByte() const
{
    int32_t wide = 0;
    if (m_type == tvColor || !GetInt(wide))
    {
        throw CConversionError(tvByte);
    }
    // Keeps the low 8 bits: 300 gives 44 and -1 gives 255. ColorByte clamps int16 and int32
    // elements itself for that reason and calls this only for bytes.
    return static_cast<uint8_t>(wide);
}

int16_t CTypedValue::AsInt16() const
{
    int16_t value = 0;
    if (!GetInt16(value))
    {
        // The error is built from the code that was asked for, not the one the value holds; the
        // other As methods do the same.
        throw CConversionError(tvInt16);
    }
    return value;
}

int32_t CTypedValue::AsInt() const
{
    int32_t value = 0;
    // Colours pass here, while AsByte and AsInt16 throw for them.
    if (!GetInt(value))
    {
        throw CConversionError(tvInt32);
    }
    return value;
}

float CTypedValue::AsFloat() const
{
    float value = 0;
    if (!GetFloat(value))
    {
        // A double outside the float range ends here as an error instead of becoming an infinity.
        throw CConversionError(tvFloat);
    }
    return value;
}

double CTypedValue::AsDouble() const
{
    double value = 0;
    if (!GetDouble(value))
    {
        throw CConversionError(tvDouble);
    }
    return value;
}

bool CTypedValue::AsBool() const
{
    bool value = false;
    if (!GetBool(value))
    {
        throw CConversionError(tvBool);
    }
    return value;
}

CColor CTypedValue::AsColor() const
{
    CColor color;
    if (!GetColor(color))
    {
        throw CConversionError(tvColor);
    }
    return color;
}

orlend_ustring CTypedValue::AsString() const
{
    orlend_ustring text;
    if (!ToString(text))
    {
        throw CConversionError(tvString);
    }
    return text;
}

CTypedValue::Array* CTypedValue::AsArray() const
{
    if (m_type != tvArray || !HasShared())
    {
        throw CConversionError(tvArray);
    }
    // The caller receives a reference of its own and must call Release on the result. The array is
    // still the shared one, so a change made through it shows in each value that holds this
    // payload.
    m_value.shared->AddRef();
    return static_cast<Array*>(m_value.shared);
}

const CTypedValue::Array* CTypedValue::PeekArray() const
{
    // Lends the pointer without counting it: it holds only as long as some value keeps the
    // payload, so it must not be released or kept past a change of this value.
    return m_type == tvArray && HasShared() ? static_cast<const Array*>(m_value.shared) : nullptr;
}

const CRefCountBase* CTypedValue::GetPayload() const
{
    // Also lent without a reference. Two values that return the same non-null pointer share one
    // payload.
    return HasShared() ? m_value.shared : nullptr;
}

bool CTypedValue::IsValid() const
{
    if (m_type < 0 || m_type > tvTransformation)
    {
        return false;
    }
    // Only numbers held directly are examined. Array elements, the doubles inside geometry and a
    // missing payload are not looked at, so those kinds pass on their code alone.
    if (m_type == tvFloat)
    {
        return geometry::IsValidDouble(m_value.real32);
    }
    if (IsDoubleKind())
    {
        return geometry::IsValidDouble(m_value.real64);
    }
    return true;
}

bool CTypedValue::ContainsGeometry() const
{
    // Decided by the code alone, so a geometry kind without a payload counts too.
    if (m_type >= tvPoint && m_type <= tvTransformation)
    {
        return true;
    }
    if (const Array* array = PeekArray())
    {
        for (const CTypedValue& item : array->m_items)
        {
            // Nested arrays are searched to any depth, and the search stops at the first find.
            if (item.ContainsGeometry())
            {
                return true;
            }
        }
    }
    return false;
}

// Returns true when something was transformed. Geometry is read out, transformed and stored as a
// new payload, which separates this value from others that shared the old one. Numbers, strings
// and other kinds stay as they are and give false.
bool CTypedValue::Transform(const CTransformation& transformation)
{
    switch (m_type)
    {
    case tvPoint:
    {
        CPoint3d point;
        if (!GetPoint(point))
        {
            return false;
        }
        SetPoint(transformation.TransformPoint(point));
        return true;
    }
    case tvVector:
    {
        CVector3d vector;
        if (!GetVector(vector))
        {
            return false;
        }
        SetVector(transformation.TransformVector(vector));
        return true;
    }
    case tvUnitVector:
    {
        CUnitVector3d vector;
        if (!GetUnitVector(vector))
        {
            return false;
        }
        SetUnitVector(transformation.TransformUnitVector(vector));
        return true;
    }
    case tvTransformation:
    {
        CTransformation stored;
        if (!GetTransformation(stored))
        {
            return false;
        }
        // The stored transformation is the right-hand factor; matrix products do not commute, so
        // swapping the two would give another result.
        SetTransformation(transformation * stored);
        return true;
    }
    case tvArray:
    {
        const Array* shared = PeekArray();
        if (shared == nullptr)
        {
            return false;
        }
        // A private copy, so values sharing the old payload keep their elements.
        auto* copy = new Array(shared->m_items);
        bool any = false;
        for (CTypedValue& item : copy->m_items)
        {
            // The call stands before the || so that it runs for each item; the other way round,
            // the items after the first success would be skipped. An array of the number 5 and a
            // point returns true with 5 unchanged.
            any = item.Transform(transformation) || any;
        }
        // The copy takes the place of the old payload even when no item was transformed. This must
        // come after the copying, as it may delete the array that shared points to.
        SetShared(tvArray, copy);
        return any;
    }
    default:
        return false;
    }
}

} // namespace orlend::utils
