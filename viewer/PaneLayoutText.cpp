/*
 * Parses a pane's layout text strictly into a PaneLayout. ParsePaneLayoutText cuts the text into
 * pieces, resolves the escapes, finds each key's Field number with FindField and converts the
 * numeric values with ReadNumber. The Field number ties everything together: it indexes the key
 * names, the record of fields already seen and the table of target members. Results gather in a
 * local layout that replaces the caller's only after the last check.
 */
#include "viewer/PaneLayoutText.h"

#include <array>
#include <limits>

namespace
{

// The fields of a layout text, in the order they are written.
enum Field
{
    // The values index kKeys, seen and the targets table in ParsePaneLayoutText, so a new field
    // has to be entered at the same place in the two tables.
    kName,
    kCaption,
    kState,
    kDirection,
    kLayer,
    kRow,
    kPosition,
    kProportion,
    kBestWidth,
    kBestHeight,
    kMinWidth,
    kMinHeight,
    kMaxWidth,
    kMaxHeight,
    kFloatX,
    kFloatY,
    kFloatWidth,
    kFloatHeight,
    kFieldCount
};

constexpr std::array<const char*, kFieldCount> kKeys = {
    "name",  "caption", "state", "dir",  "layer", "row",    "pos",    "prop",   "bestw",
    "besth", "minw",    "minh",  "maxw", "maxh",  "floatx", "floaty", "floatw", "floath"};

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

std::u16string Trimmed(const std::u16string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
    {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1]))
    {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Folds only the ASCII capitals of the key. Both strings must end together, so "MinW" finds
// kMinWidth, while "min" and "minwx" find nothing and give -1.
int FindField(const std::u16string& key)
{
    for (int field = 0; field < kFieldCount; ++field)
    {
        const char* name = kKeys[field];
        size_t i = 0;
        for (; i < key.size() && name[i] != '\0'; ++i)
        {
            char16_t unit = key[i];
            if (unit >= u'A' && unit <= u'Z')
            {
                unit = static_cast<char16_t>(unit - u'A' + u'a');
            }
            if (unit != static_cast<char16_t>(name[i]))
            {
                break;
            }
        }
        if (i == key.size() && name[i] == '\0')
        {
            return field;
        }
    }
    return -1;
}

// A whole decimal number with an optional sign, within the range of int64 before the caller
// narrows it.
bool ReadNumber(const std::u16string& text, int64_t low, int64_t high, int64_t& value)
{
    size_t pos = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative || (!text.empty() && text[0] == u'+'))
    {
        ++pos;
    }
    // Refuses an empty text and a sign without digits.
    if (pos == text.size())
    {
        return false;
    }
    int64_t magnitude = 0;
    for (; pos < text.size(); ++pos)
    {
        if (text[pos] < u'0' || text[pos] > u'9')
        {
            return false;
        }
        magnitude = magnitude * 10 + (text[pos] - u'0');
        // Tested after each digit, so the product above never starts from more than 2^33 and stays
        // far inside int64, however long the text is.
        if (magnitude > (int64_t{1} << 33))
        {
            return false; // past every int32 and uint32, and far from overflowing
        }
    }
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

} // namespace

bool ParsePaneLayoutText(const std::u16string& text, PaneLayout& layout)
{
    // Splits at ";" outside the escapes; a value keeps "\;" and "\|" as ";" and "|".
    std::array<bool, kFieldCount> seen{};
    // Filled in place of the caller's layout, so that each early return leaves that one untouched.
    PaneLayout read;
    size_t pos = 0;
    while (pos < text.size())
    {
        std::u16string part;
        for (; pos < text.size() && text[pos] != u';'; ++pos)
        {
            // Skipping the backslash appends the next character without testing it as a separator:
            // "a\;b" becomes "a;b" in one piece. A backslash before any other character is kept as
            // it is.
            if (text[pos] == u'\\' && pos + 1 < text.size() &&
                (text[pos + 1] == u';' || text[pos + 1] == u'|'))
            {
                ++pos;
            }
            part += text[pos];
        }
        ++pos; // the ";", or past the end
        if (Trimmed(part).empty())
        {
            // Only the piece after the last ";" may be empty.
            if (pos < text.size())
            {
                return false;
            }
            continue;
        }
        // The first "=" divides key from value, so "name=a=b" gives the name "a=b".
        const size_t equals = part.find(u'=');
        if (equals == std::u16string::npos)
        {
            return false;
        }
        const int field = FindField(Trimmed(part.substr(0, equals)));
        // The test for a negative field must come first, because -1 cannot index seen. A repeated
        // key refuses the whole text rather than letting the last one win.
        if (field < 0 || seen[field])
        {
            return false;
        }
        seen[field] = true;
        const std::u16string value = Trimmed(part.substr(equals + 1));
        if (field == kName || field == kCaption)
        {
            (field == kName ? read.name : read.caption) = value;
            continue;
        }
        int64_t number = 0;
        if (field == kState)
        {
            // The state uses all 32 bits unsigned, up to 4294967295, which the int32 range of the
            // other numbers would refuse. For example, 2108156 has bits 0 and 1 clear: docked and
            // shown.
            if (!ReadNumber(value, 0, std::numeric_limits<uint32_t>::max(), number))
            {
                return false;
            }
            read.state = static_cast<uint32_t>(number);
            continue;
        }
        if (!ReadNumber(value, std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max(), number))
        {
            return false;
        }
        // Indexed by Field. The first three entries are null because name, caption and state have
        // been stored above and never get here.
        int32_t* const targets[kFieldCount] = {
            nullptr,        nullptr,          nullptr,          &read.direction, &read.layer,
            &read.row,      &read.position,   &read.proportion, &read.bestWidth, &read.bestHeight,
            &read.minWidth, &read.minHeight,  &read.maxWidth,   &read.maxHeight, &read.floatX,
            &read.floatY,   &read.floatWidth, &read.floatHeight};
        *targets[field] = static_cast<int32_t>(number);
    }
    // The remaining fields are optional and keep the defaults of PaneLayout, such as -1 for the
    // sizes.
    if (!seen[kState] || !seen[kDirection] || !seen[kLayer] || !seen[kRow] || !seen[kPosition])
    {
        return false;
    }
    layout = std::move(read);
    return true;
}
