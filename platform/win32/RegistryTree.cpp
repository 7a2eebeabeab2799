/*
 * Holds a hive as a tree of keys and values and converts it to and from a line-based text. Keys
 * and values are stored under their folded names, which makes lookups ignore case, while the name
 * field keeps the first spelling. SerializeRegistry walks the tree depth first and writes a line
 * for each key, followed by its values; ParseRegistry rebuilds the tree from such lines and skips
 * the bad ones. Both sides must agree on the escapes, the value forms and the relative key lines,
 * which depend on the order of the key lines before them.
 */
#include "platform/win32/detail/RegistryTree.h"

#include "platform/win32/Utf8Decoder.h"
#include "platform/win32/WideText.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <wctype.h>

namespace tarvio::win32
{

namespace
{

constexpr char kHeader[] = "TARVIO REGISTRY 1";
constexpr uint32_t kTypeSz = 1;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;

bool IsSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Case folding follows the Unicode upper-case mapping of single units, as the Windows
// registry compares names; the "C.UTF-8" locale object carries that table without touching
// the process locale. Without it only ASCII letters fold.
char16_t FoldUnit(char16_t unit)
{
    // ASCII is folded by hand, so it works without the locale: a (0x61) less 0x20 is A (0x41).
    if (unit < 0x80)
    {
        return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 0x20) : unit;
    }
    // Half of a surrogate pair has no upper case of its own, so characters beyond the Basic
    // Multilingual Plane compare exactly.
    if (IsSurrogate(unit))
    {
        return unit;
    }
    static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8Locale == locale_t(0))
    {
        return unit;
    }
    const wint_t upper = towupper_l(static_cast<wint_t>(unit), utf8Locale);
    // A mapping that leaves the Basic Multilingual Plane keeps the unit as it is.
    return upper <= 0xFFFF && !IsSurrogate(upper) ? static_cast<char16_t>(upper) : unit;
}

// Appends the text as UTF-8 with control characters, percent signs, quotes and square brackets as
// %XX. A line break therefore cannot split an entry and a quote cannot end it early: a[b] becomes
// a%5Bb%5D and 50% becomes 50%25.
void AppendEscaped(std::string& out, const std::u16string& text)
{
    char buffer[8];
    // The units between escapes go out through the layer's UTF-8 converter in one piece. A
    // run never splits a pair and never holds a lone surrogate: the converter would write
    // one as a three-byte sequence, which the reader below (strict UTF-8) refuses, so lone
    // surrogates are escaped instead.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // A proper pair stays in the run; this skips its second half, which would look like a
            // lone surrogate in the next round.
            ++i;
            continue;
        }
        if (IsSurrogate(unit))
        {
            std::snprintf(buffer, sizeof buffer, "%%u%04X", static_cast<unsigned>(unit));
        }
        else if (unit < 0x20 || unit == 0x7F || unit == u'%' || unit == u'"' || unit == u'[' ||
                 unit == u']')
        {
            std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned>(unit));
        }
        else
        {
            continue;
        }
        // Writes the plain units since the last escape, then the escape; the next run starts
        // behind the escaped unit.
        out += WideToUtf8(text.data() + run, i - run);
        out += buffer;
        run = i + 1;
    }
    out += WideToUtf8(text.data() + run, text.size() - run);
}

// Writes a fixed number of digits, highest first: 300 with 8 digits starts at shift 28 and gives
// 0000012c.
void AppendHex(std::string& out, uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    {
        out += kDigits[(value >> shift) & 0xF];
    }
}

// Picks the most readable form that still gives back the same type and bytes. A value whose bytes
// do not fit its type falls to the hex form with the type number: type 4 with the two bytes 01 00
// becomes hex(4):01,00.
void AppendValue(std::string& out, const RegistryValue& value)
{
    if (value.name.empty())
    {
        out += '@';
    }
    else
    {
        out += '"';
        AppendEscaped(out, value.name);
        out += '"';
    }
    out += '=';
    const std::vector<uint8_t>& data = value.data;
    if (value.type == kTypeDword && data.size() == 4)
    {
        out += "dword:";
        // The bytes are stored lowest first, so 2c 01 00 00 is written as 0000012c. The top byte
        // is widened to unsigned before its shift, which could otherwise reach the sign bit of an
        // int.
        AppendHex(out, data[0] | (data[1] << 8) | (data[2] << 16) | (uint32_t(data[3]) << 24), 8);
    }
    else if (value.type == kTypeSz && data.size() >= 2 && data.size() % 2 == 0 &&
             data[data.size() - 2] == 0 && data[data.size() - 1] == 0)
    {
        std::u16string text;
        // Stops before the last two bytes: the terminating zero is left out here and put back by
        // ParseValueLine. A text stored without one takes the hex form instead, so the difference
        // is not lost. A zero inside the text is written as %00.
        for (size_t i = 0; i + 2 < data.size(); i += 2)
        {
            text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        }
        out += "sz:\"";
        AppendEscaped(out, text);
        out += '"';
    }
    else
    {
        if (value.type == kTypeBinary)
        {
            out += "hex:";
        }
        else
        {
            char buffer[24];
            std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
            out += buffer;
        }
        for (size_t i = 0; i < data.size(); ++i)
        {
            if (i > 0)
            {
                out += ',';
            }
            AppendHex(out, data[i], 2);
        }
    }
    out += '\n';
}

// Key lines name the whole path while it is at most this long; deeper keys are written
// relative to their parent's level, so the file grows with its content, not with the square
// of its depth.
constexpr size_t kMaxWrittenPath = 256;

void AppendKeyValues(std::string& out, const RegistryKey& key)
{
    for (const auto& entry : key.values)
    {
        AppendValue(out, entry.second);
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads a hexadecimal number of exactly count digits at text[pos].
bool ReadHex(const std::string& text, size_t pos, int count, uint32_t& value)
{
    // Needs a count of at most 8 so that the number fits 32 bits; the callers here keep to that.
    if (pos + count > text.size())
    {
        return false;
    }
    value = 0;
    for (int i = 0; i < count; ++i)
    {
        const int digit = HexDigit(text[pos + i]);
        if (digit < 0)
        {
            return false;
        }
        value = value * 16 + digit;
    }
    return true;
}

// Decodes escaped text from text[begin, end) into UTF-16.
bool Unescape(const std::string& text, size_t begin, size_t end, std::u16string& out)
{
    out.clear();
    size_t pos = begin;
    while (pos < end)
    {
        if (text[pos] == '%')
        {
            uint32_t unit = 0;
            if (pos + 1 < end && text[pos + 1] == 'u')
            {
                // The escape must end within the given range, not just within the line, or it
                // could swallow the closing quote or bracket.
                if (pos + 6 > end || !ReadHex(text, pos + 2, 4, unit))
                {
                    return false;
                }
                pos += 6;
            }
            else
            {
                if (pos + 3 > end || !ReadHex(text, pos + 1, 2, unit))
                {
                    return false;
                }
                pos += 3;
            }
            out += static_cast<char16_t>(unit);
            continue;
        }
        // Text between escapes is well-formed UTF-8; lone surrogates are always escaped.
        size_t run = text.find('%', pos);
        // The search runs over the whole line, so a percent sign behind the range counts as none.
        if (run == std::string::npos || run > end)
        {
            run = end;
        }
        if (!AppendUtf8AsUtf16(std::string_view(text).substr(pos, run - pos), Utf8Policy::kStrict,
                               out))
        {
            return false;
        }
        pos = run;
    }
    return true;
}

// Reads a quoted text starting at text[pos] (the opening quote); pos ends after the close.
bool ReadQuoted(const std::string& line, size_t& pos, std::u16string& out)
{
    if (pos >= line.size() || line[pos] != '"')
    {
        return false;
    }
    // The next quote is the closing one, since a quote inside the text is written as %22.
    const size_t close = line.find('"', pos + 1);
    if (close == std::string::npos || !Unescape(line, pos + 1, close, out))
    {
        return false;
    }
    pos = close + 1;
    return true;
}

// Reads pairs of digits separated by commas up to the end of the line. Nothing at all is an empty
// value; 0a,ff gives 10 and 255; 0a, is refused because a comma must be followed by another byte.
bool ReadByteList(const std::string& line, size_t pos, std::vector<uint8_t>& data)
{
    data.clear();
    if (pos == line.size())
    {
        return true;
    }
    while (true)
    {
        uint32_t byte = 0;
        if (!ReadHex(line, pos, 2, byte))
        {
            return false;
        }
        data.push_back(static_cast<uint8_t>(byte));
        pos += 2;
        if (pos == line.size())
        {
            return true;
        }
        if (line[pos] != ',')
        {
            return false;
        }
        ++pos;
    }
}

// Reads a key line into chain, the keys from the root down to the key the line names. A
// relative line is refused unless relativeAllowed (the chain is that of the line before).
bool ParseKeyLine(const std::string& line, std::vector<RegistryKey*>& chain, bool relativeAllowed)
{
    // The line starts with an opening bracket, so passing this test also means it has at least two
    // characters and line[1] can be read.
    if (line.back() != ']')
    {
        return false;
    }
    size_t begin = 1;
    const size_t end = line.size() - 1;
    // "[\<level>\<name>]": the child of the key at that level of the line before.
    size_t level = 0;
    size_t digits = 2;
    // Takes at most four digits, which keeps level small however long the digits in a damaged file
    // run on.
    while (digits < end && digits < 6 && line[digits] >= '0' && line[digits] <= '9')
    {
        level = level * 10 + static_cast<size_t>(line[digits] - '0');
        ++digits;
    }
    if (line[1] == '\\' && digits > 2 && digits < end && line[digits] == '\\')
    {
        std::u16string name;
        if (!relativeAllowed || level >= chain.size() || level + 1 > kMaxRegistryDepth ||
            !Unescape(line, digits + 1, end, name) || name.empty() ||
            name.find(u'\\') != std::u16string::npos)
        {
            return false;
        }
        // The chain is cut back to the named parent, where index 0 is the root. With the chain
        // root, A, B, the line [\1\C] leaves root, A and adds C as a child of A.
        chain.resize(level + 1);
        chain.push_back(&chain.back()->FindOrCreate({name}));
        return true;
    }
    std::vector<std::u16string> path;
    // Empty names are dropped, so [] gives an empty path and names the root.
    while (begin <= end)
    {
        size_t separator = line.find('\\', begin);
        if (separator == std::string::npos || separator > end)
        {
            separator = end;
        }
        std::u16string name;
        // An escaped separator would make a name that no key path can reach.
        if (!Unescape(line, begin, separator, name) || name.find(u'\\') != std::u16string::npos)
        {
            return false;
        }
        if (!name.empty())
        {
            path.push_back(std::move(name));
        }
        begin = separator + 1;
    }
    if (path.size() > kMaxRegistryDepth)
    {
        return false;
    }
    // The tree is touched only now that the whole line has been accepted, so a refused line leaves
    // no keys behind.
    chain.resize(1);
    for (const std::u16string& name : path)
    {
        // Goes one name at a time to record each key on the way, which later relative lines may
        // name as their parent. A key that is already there is used again, so repeated key lines
        // add to the same key.
        chain.push_back(&chain.back()->FindOrCreate({name}));
    }
    return true;
}

bool ParseValueLine(const std::string& line, RegistryKey* current)
{
    // There is no current key before the first key line or after a refused one. Refusing the
    // values too keeps them from landing in a key they do not belong to.
    if (current == nullptr)
    {
        return false;
    }
    std::u16string name;
    size_t pos = 0;
    if (line[0] == '@')
    {
        pos = 1;
    }
    else if (!ReadQuoted(line, pos, name))
    {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
    {
        return false;
    }
    ++pos;
    const std::string_view rest(line.data() + pos, line.size() - pos);
    std::vector<uint8_t> data;
    uint32_t type = 0;
    if (rest.starts_with("dword:"))
    {
        uint32_t value = 0;
        // The 14 characters are the 6 of the prefix and exactly 8 digits.
        if (rest.size() != 14 || !ReadHex(line, pos + 6, 8, value))
        {
            return false;
        }
        type = kTypeDword;
        // Lowest byte first, the reverse of AppendValue: 0000012c gives 2c 01 00 00.
        data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    }
    else if (rest.starts_with("sz:"))
    {
        pos += 3;
        std::u16string text;
        // Text behind the closing quote makes the line bad.
        if (!ReadQuoted(line, pos, text) || pos != line.size())
        {
            return false;
        }
        type = kTypeSz;
        for (char16_t unit : text)
        {
            data.push_back(static_cast<uint8_t>(unit));
            data.push_back(static_cast<uint8_t>(unit >> 8));
        }
        data.push_back(0);
        data.push_back(0);
    }
    else if (rest.starts_with("hex:"))
    {
        type = kTypeBinary;
        if (!ReadByteList(line, pos + 4, data))
        {
            return false;
        }
    }
    else if (rest.starts_with("hex("))
    {
        const size_t close = line.find("):", pos + 4);
        // Between the brackets stand one to eight digits of the type; the byte list starts two
        // characters on, behind the closing bracket and the colon.
        if (close == std::string::npos || close == pos + 4 || close - (pos + 4) > 8 ||
            !ReadHex(line, pos + 4, static_cast<int>(close - (pos + 4)), type) ||
            !ReadByteList(line, close + 2, data))
        {
            return false;
        }
    }
    else
    {
        return false;
    }
    // Reached once the whole line is read, so a bad line changes nothing. If a name comes twice,
    // the later type and data win.
    current->SetValue(name, type, std::move(data));
    return true;
}

} // namespace

// Gives the key used in the children and values maps. Units are folded one for one, so the length
// stays the same; what is stored and what is looked up must both pass through here.
std::u16string FoldRegistryName(const std::u16string& name)
{
    std::u16string folded(name);
    for (char16_t& unit : folded)
    {
        unit = FoldUnit(unit);
    }
    return folded;
}

// An empty path gives this key; otherwise the first missing name gives null.
RegistryKey* RegistryKey::Find(const std::vector<std::u16string>& path)
{
    RegistryKey* key = this;
    for (const std::u16string& step : path)
    {
        key = key->FindChild(step);
        if (key == nullptr)
        {
            return nullptr;
        }
    }
    return key;
}

RegistryKey& RegistryKey::FindOrCreate(const std::vector<std::u16string>& path, bool* created)
{
    RegistryKey* key = this;
    bool made = false;
    for (const std::u16string& step : path)
    {
        // The index operator adds an empty pointer for a missing child, which is filled at once
        // below.
        std::unique_ptr<RegistryKey>& child = key->children[FoldRegistryName(step)];
        made = child == nullptr;
        if (made)
        {
            child = std::make_unique<RegistryKey>();
            child->name = step;
        }
        key = child.get();
    }
    // Tells about the last name of the path, which is enough: if a key above it was missing, the
    // last one had to be made too. An empty path gives this key and false.
    if (created != nullptr)
    {
        *created = made;
    }
    return *key;
}

RegistryKey* RegistryKey::FindChild(const std::u16string& childName)
{
    const auto found = children.find(FoldRegistryName(childName));
    return found == children.end() ? nullptr : found->second.get();
}

RegistryValue* RegistryKey::FindValue(const std::u16string& valueName)
{
    const auto found = values.find(FoldRegistryName(valueName));
    return found == values.end() ? nullptr : &found->second;
}

void RegistryKey::SetValue(const std::u16string& valueName, uint32_t type,
                           std::vector<uint8_t> data)
{
    RegistryValue& value = values[FoldRegistryName(valueName)];
    // An existing value keeps the spelling of its first name, as keys do.
    if (value.name.empty())
    {
        value.name = valueName;
    }
    value.type = type;
    value.data = std::move(data);
}

bool RegistryKey::RemoveValue(const std::u16string& valueName)
{
    return values.erase(FoldRegistryName(valueName)) > 0;
}

// The child goes with everything below it, as each key owns its children.
bool RegistryKey::RemoveChild(const std::u16string& childName)
{
    return children.erase(FoldRegistryName(childName)) > 0;
}

// The key itself and its name remain, so pointers to it stay valid while those to keys below it do
// not.
void RegistryKey::Clear()
{
    children.clear();
    values.clear();
}

std::vector<std::u16string> SplitRegistryPath(const std::u16string& path)
{
    std::vector<std::u16string> names;
    size_t begin = 0;
    while (begin <= path.size())
    {
        size_t separator = path.find(u'\\', begin);
        if (separator == std::u16string::npos)
        {
            separator = path.size();
        }
        if (separator > begin)
        {
            names.push_back(path.substr(begin, separator - begin));
        }
        begin = separator + 1;
    }
    return names;
}

std::string SerializeRegistry(const RegistryKey& root)
{
    std::string out = kHeader;
    out += '\n';
    // The root's values need a key line of their own, since the parser refuses values that come
    // before one.
    if (!root.values.empty())
    {
        out += "[]\n";
        AppendKeyValues(out, root);
    }
    // Depth first without recursion: each level keeps the next child to write and the
    // length of its escaped path (npos once that is too long to be written whole).
    struct Level
    {
        const RegistryKey* key;
        std::map<std::u16string, std::unique_ptr<RegistryKey>>::const_iterator next;
        size_t pathLength;
    };
    std::vector<Level> levels{{&root, root.children.begin(), 0}};
    std::string path;
    std::string name;
    while (!levels.empty())
    {
        // This reference is good only until the push_back at the end of the loop, which may move
        // the levels; the iterator is therefore advanced before that.
        Level& parent = levels.back();
        if (parent.next == parent.key->children.end())
        {
            levels.pop_back();
            continue;
        }
        const RegistryKey& child = *parent.next->second;
        ++parent.next;
        name.clear();
        AppendEscaped(name, child.name);
        size_t childLength = std::string::npos;
        // The npos test comes first because adding to npos would wrap around to a small number. A
        // parent path of 250 bytes with a name of 5 makes 256 and is written whole; a name of 6
        // makes the line relative.
        if (parent.pathLength != std::string::npos &&
            parent.pathLength + 1 + name.size() <= kMaxWrittenPath)
        {
            // path still starts with the parent's path, as the walk has stayed below that parent;
            // cutting it back removes what an earlier sibling added. After A\B\C, a second child D
            // of A cuts to A and gives A\D.
            path.resize(parent.pathLength);
            if (!path.empty())
            {
                path += '\\';
            }
            path += name;
            childLength = path.size();
            out += '[';
            out += path;
        }
        else
        {
            out += "[\\";
            // The parent's depth, with the root as 0. It is the parent's index in the chain the
            // parser holds at this line, because the line before belongs to the parent or to a key
            // below it.
            out += std::to_string(levels.size() - 1);
            out += '\\';
            out += name;
        }
        out += "]\n";
        AppendKeyValues(out, child);
        levels.push_back({&child, child.children.begin(), childLength});
    }
    return out;
}

// Gives false only for a wrong first line, with the tree left empty. Other bad lines still give
// true, so the caller must look at damagedLines to learn that entries were skipped.
bool ParseRegistry(const std::string& text, RegistryKey& root, std::string& error,
                   size_t* damagedLines)
{
    root.Clear();
    error.clear();
    if (damagedLines != nullptr)
    {
        *damagedLines = 0;
    }
    RegistryKey* current = nullptr;
    std::vector<RegistryKey*> chain{&root};
    // False after a key line that was skipped, until a key line with its whole path.
    bool chainKnown = true;
    size_t lineStart = 0;
    int lineNumber = 0;
    bool sawHeader = false;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        // The last line may lack its line break.
        if (lineEnd == std::string::npos)
        {
            lineEnd = text.size();
        }
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        // Accepts files saved with Windows line ends.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        bool good = true;
        if (!sawHeader)
        {
            good = line == kHeader;
            sawHeader = true;
        }
        else if (line.empty() || line[0] == ';')
        {
            // Blank lines and lines that start with a semicolon are passed over and not kept, so
            // the next write of the hive drops them.
            continue;
        }
        else if (line[0] == '[')
        {
            good = ParseKeyLine(line, chain, chainKnown);
            // After a refused key line the chain no longer fits the file's order, and a relative
            // line could attach its key to the wrong parent. Relative lines are thus refused as
            // well until a whole path sets the chain again.
            chainKnown = good;
            current = good ? chain.back() : nullptr;
        }
        else if (line[0] == '"' || line[0] == '@')
        {
            good = ParseValueLine(line, current);
        }
        else
        {
            good = false;
        }
        if (!good && lineNumber == 1)
        {
            error = std::string("the first line is not \"") + kHeader + "\"";
            root.Clear();
            return false;
        }
        if (!good)
        {
            // The first fault is the one described; the count covers them all.
            if (error.empty())
            {
                error = "line " + std::to_string(lineNumber) + " is not a registry entry";
            }
            if (damagedLines != nullptr)
            {
                ++*damagedLines;
            }
        }
    }
    // An empty file (made by hand, say) is an empty hive.
    return true;
}

} // namespace tarvio::win32
