#include "foundation/LinkPolicy.h"

#include "foundation/SupportFiles.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace orlend::utils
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

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The scheme as the URL syntax has it: a letter, then letters, digits, "+", "-" and ".",
// ended by ":". Lower-cased; empty when the target does not start with one (paths,
// "#anchors", a leading blank).
std::string SchemeOf(std::string_view target)
{
    if (target.empty() || !IsAsciiLetter(target.front()))
    {
        return {};
    }
    std::string scheme;
    for (char c : target)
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

// Characters that would split a web address into several arguments of the opener's
// command, or that no well-formed address holds unescaped.
bool IsRefusedInAddress(unsigned char c)
{
    return c <= 0x20 || c == 0x7F ||
           std::string_view("\"'<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

// "//" and a host: "http:" alone, "http:relative" and "http:///path" name no page.
bool IsWebAddress(std::string_view afterScheme)
{
    if (afterScheme.size() < 3 || afterScheme.substr(0, 2) != "//")
    {
        return false;
    }
    const char first = afterScheme[2];
    if (first == '/' || first == '?' || first == '#')
    {
        return false;
    }
    for (char c : afterScheme)
    {
        if (IsRefusedInAddress(static_cast<unsigned char>(c)))
        {
            return false;
        }
    }
    return true;
}

std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    if (path.empty() || realpath(path.c_str(), resolved) == nullptr)
    {
        return std::string();
    }
    return resolved;
}

// A regular file inside the program's folder that no one may run, by its canonical path;
// empty otherwise. Handing an executable to the desktop's opener could start it.
std::string SupportFilePath(const std::string& path)
{
    const std::string folder = Canonical(GetProgramFolder().ToUtf8());
    const std::string file = Canonical(path);
    struct stat status;
    if (folder.empty() || file.empty() || stat(file.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode) || (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
    {
        return std::string();
    }
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return file.rfind(prefix, 0) == 0 ? file : std::string();
}

} // namespace

std::string MakeMailLink(const std::string& utf8Address)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string link = "mailto:";
    for (unsigned char c : utf8Address)
    {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                          c == '@' || c == '+';
        if (kept)
        {
            link += static_cast<char>(c);
        }
        else
        {
            link += '%';
            link += kHex[c >> 4];
            link += kHex[c & 0xF];
        }
    }
    return link;
}

std::string CheckLinkTarget(const std::string& utf8Target)
{
    if (utf8Target.empty())
    {
        return std::string();
    }
    for (unsigned char c : utf8Target)
    {
        if (IsControl(c))
        {
            return std::string();
        }
    }
    const std::string scheme = SchemeOf(utf8Target);
    const std::string_view rest =
        std::string_view(utf8Target).substr(scheme.empty() ? 0 : scheme.size() + 1);
    if (scheme == "http" || scheme == "https")
    {
        return IsWebAddress(rest) ? utf8Target : std::string();
    }
    if (scheme == "mailto")
    {
        return rest.empty() ? std::string() : MakeMailLink(std::string(rest));
    }
    if (scheme == "file")
    {
        return rest.substr(0, 2) == "//" ? SupportFilePath(std::string(rest.substr(2)))
                                         : std::string();
    }
    if (!scheme.empty() || utf8Target.find(':') != std::string::npos)
    {
        return std::string();
    }
    // A plain path: a support file, given from the program's folder or absolutely.
    const std::string path =
        utf8Target.front() == '/' ? utf8Target : GetProgramFolder().ToUtf8() + "/" + utf8Target;
    return SupportFilePath(path);
}

bool IsAddressLink(const std::string& checkedTarget)
{
    const std::string scheme = SchemeOf(checkedTarget);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

std::string PrintableLinkText(const std::string& utf8Target)
{
    std::string shown = utf8Target;
    for (char& c : shown)
    {
        if (IsControl(static_cast<unsigned char>(c)))
        {
            c = '?';
        }
    }
    return shown;
}

} // namespace orlend::utils
