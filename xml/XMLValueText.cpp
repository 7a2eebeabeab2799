/*
 * Turns typed values into XML text and back in the same way under any process locale. Writing runs
 * through two helpers over std::to_chars, one for integers and one for floating values. Reading
 * goes from the typed overloads, through templates that supply each type's range, down to four
 * pointer-based scans over the C library's strto functions with a fixed "C" locale. Each scan
 * stores its outputs only after its checks have passed, and that is what leaves the caller's value
 * alone on failure.
 */
#include "xml/XMLValueText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace orlend
{
namespace
{

// The "C" locale as an object, so that scanning never depends on the process locale.
locale_t CLocale()
{
    // Created on the first call and kept for the life of the process. The initialisation of a
    // local static is thread-safe, so concurrent first scans share one object.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

template <typename Integer>
std::string IntegerText(Integer value)
{
    // The longest 64-bit text has 20 characters, so the conversion cannot run out of room.
    // to_chars writes no terminator, hence the string is built from the two pointers.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The digit count must suit the original type, not the double passed in: a float widens exactly
// and needs 9 digits to come back, so 0.1f gives "0.100000001".
std::string FloatingText(double value, int digits)
{
    // to_chars with a precision is printf's "%.*g" in the "C" locale.
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

// White space of the "C" locale, as sscanf skips it.
const char* SkipSpace(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    {
        ++text;
    }
    return text;
}

// The explicit range lets a caller accept more than the type holds. For a char, "200" passes the
// limit of 255 and the conversion keeps the byte, which is -56 where char is signed.
template <typename Integer>
bool ScanSignedInto(const std::string& text, Integer* value, long long minimum, long long maximum)
{
    long long scanned = 0;
    const char* end = nullptr;
    if (!ScanXmlSigned(text.c_str(), minimum, maximum, scanned, end))
    {
        return false;
    }
    *value = Integer(scanned);
    return true;
}

template <typename Integer>
bool ScanSignedInto(const std::string& text, Integer* value)
{
    return ScanSignedInto(text, value, std::numeric_limits<Integer>::min(),
                          std::numeric_limits<Integer>::max());
}

template <typename Integer>
bool ScanUnsignedInto(const std::string& text, Integer* value)
{
    unsigned long long scanned = 0;
    const char* end = nullptr;
    if (!ScanXmlUnsigned(text.c_str(), std::numeric_limits<Integer>::max(), scanned, end))
    {
        return false;
    }
    *value = Integer(scanned);
    return true;
}

// strtod or strtof in the "C" locale, refusing overflow.
template <typename Real, typename Convert>
bool ScanFloating(const char* text, Real& value, const char*& end, Convert convert)
{
    const char* start = SkipSpace(text);
    char* stop = nullptr;
    // The C library sets errno on a range error but does not reset it on success, so an old ERANGE
    // would otherwise be taken for this call's.
    errno = 0;
    Real scanned = convert(start, &stop);
    if (stop == start)
    {
        return false;
    }
    // Overflow comes back as infinity with ERANGE; an underflow (a tiny value rounded to a
    // subnormal or to zero) is a value all the same.
    if (errno == ERANGE && std::isinf(scanned))
    {
        return false;
    }
    // A literal "inf" gets here because it sets no ERANGE, while "1e400" has been refused as a
    // double.
    value = scanned;
    end = stop;
    return true;
}

} // namespace

std::string XmlValueText(bool value)
{
    return value ? "1" : "0";
}
std::string XmlValueText(char value)
{
    // The cast to unsigned char comes first because a negative char would otherwise be
    // sign-extended: -56 must give "200", not "4294967240".
    return IntegerText(unsigned(static_cast<unsigned char>(value)));
}
std::string XmlValueText(unsigned char value)
{
    return IntegerText(unsigned(value));
}
std::string XmlValueText(short value)
{
    return IntegerText(int(value));
}
std::string XmlValueText(unsigned short value)
{
    return IntegerText(unsigned(value));
}
std::string XmlValueText(int value)
{
    return IntegerText(value);
}
std::string XmlValueText(unsigned int value)
{
    return IntegerText(value);
}
std::string XmlValueText(int64_t value)
{
    return IntegerText(value);
}
std::string XmlValueText(uint64_t value)
{
    return IntegerText(value);
}
std::string XmlValueText(long long value)
{
    return IntegerText(value);
}
std::string XmlValueText(unsigned long long value)
{
    return IntegerText(value);
}
std::string XmlValueText(float value)
{
    return FloatingText(double(value), 9);
}
std::string XmlValueText(double value)
{
    return FloatingText(value, 17);
}

bool ScanXmlSigned(const char* text, long long minimum, long long maximum, long long& value,
                   const char*& end)
{
    const char* start = SkipSpace(text);
    char* stop = nullptr;
    errno = 0;
    long long scanned = strtoll_l(start, &stop, 10, CLocale());
    // The ERANGE test is needed beside the limits: strtoll clamps a number beyond 64 bits to the
    // end of its range, which the full long long limits would let through.
    if (stop == start || errno == ERANGE || scanned < minimum || scanned > maximum)
    {
        return false;
    }
    value = scanned;
    end = stop;
    return true;
}

bool ScanXmlUnsigned(const char* text, unsigned long long maximum, unsigned long long& value,
                     const char*& end)
{
    const char* start = SkipSpace(text);
    char* stop = nullptr;
    errno = 0;
    // strtoull would wrap a negative number; only "-0" is no negative number.
    if (*start == '-')
    {
        // "-0" gives 0 and "-5" is refused. As the scan stops at the first character that does not
        // fit, "-0.5" also reads as 0.
        long long negative = strtoll_l(start, &stop, 10, CLocale());
        if (stop == start || errno == ERANGE || negative != 0)
        {
            return false;
        }
        value = 0;
        end = stop;
        return true;
    }
    unsigned long long scanned = strtoull_l(start, &stop, 10, CLocale());
    if (stop == start || errno == ERANGE || scanned > maximum)
    {
        return false;
    }
    value = scanned;
    end = stop;
    return true;
}

bool ScanXmlDouble(const char* text, double& value, const char*& end)
{
    return ScanFloating(text, value, end,
                        [](const char* start, char** stop)
                        { return strtod_l(start, stop, CLocale()); });
}

bool ScanXmlFloat(const char* text, float& value, const char*& end)
{
    // strtof instead of strtod and a cast rounds the text only once and applies the float's own
    // range: "1e39" fails here but reads as a double.
    return ScanFloating(text, value, end,
                        [](const char* start, char** stop)
                        { return strtof_l(start, stop, CLocale()); });
}

bool ScanXmlValue(const std::string& text, bool* value)
{
    // Any non-zero int counts as true, so "2" reads as true; the word "true" holds no number and
    // fails.
    int scanned = 0;
    if (!ScanSignedInto(text, &scanned))
    {
        return false;
    }
    *value = scanned != 0;
    return true;
}
bool ScanXmlValue(const std::string& text, char* value)
{
    return ScanSignedInto(text, value, -128, 255);
}
bool ScanXmlValue(const std::string& text, unsigned char* value)
{
    return ScanUnsignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, short* value)
{
    return ScanSignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, unsigned short* value)
{
    return ScanUnsignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, int* value)
{
    return ScanSignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, unsigned int* value)
{
    return ScanUnsignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, int64_t* value)
{
    return ScanSignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, uint64_t* value)
{
    return ScanUnsignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, long long* value)
{
    return ScanSignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, unsigned long long* value)
{
    return ScanUnsignedInto(text, value);
}
bool ScanXmlValue(const std::string& text, float* value)
{
    const char* end = nullptr;
    return ScanXmlFloat(text.c_str(), *value, end);
}
bool ScanXmlValue(const std::string& text, double* value)
{
    const char* end = nullptr;
    return ScanXmlDouble(text.c_str(), *value, end);
}

} // namespace orlend
