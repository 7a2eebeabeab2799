#include "lunatra/detail/LinkPolicy.h"

#include <string_view>

namespace orlend::application
{

namespace
{

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The scheme as the URL syntax has it: a letter, then letters, digits, "+", "-" and ".",
// ended by ":". Lower-cased; empty when the URL does not start with one (relative links,
// "#anchors", a leading blank).
std::string SchemeOf(std::string_view url)
{
    if (url.empty() || !IsAsciiLetter(url.front()))
    {
        return {};
    }
    std::string scheme;
    for (char c : url)
    {
        if (c == ':')
        {
            return scheme;
        }
        const bool allowed =
            IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!allowed)
        {
            return {};
        }
        scheme += AsciiLower(c);
    }
    return {};
}

// Characters that would split the URL into several arguments of the opener's command, or
// that no well-formed URL holds unescaped.
bool IsRefusedCharacter(unsigned char c)
{
    return c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`';
}

} // namespace

bool IsOutsideLink(const std::string& utf8Url)
{
    for (char c : utf8Url)
    {
        if (IsRefusedCharacter(static_cast<unsigned char>(c)))
        {
            return false;
        }
    }
    const std::string scheme = SchemeOf(utf8Url);
    if (scheme == "http" || scheme == "https")
    {
        // A web address names a host: "http:" alone or "http:relative" is no page.
        const std::string_view rest = std::string_view(utf8Url).substr(scheme.size() + 1);
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    return scheme == "mailto" && utf8Url.size() > scheme.size() + 1;
}

} // namespace orlend::application
