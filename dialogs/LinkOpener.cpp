#include "dialogs/LinkOpener.h"

#include "foundation/SupportFiles.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <wx/utils.h>

using orlend::utils::orlend_ustring;

namespace
{

bool DesktopOpener(const std::string& target)
{
    if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
        target.rfind("mailto:", 0) == 0)
    {
        return wxLaunchDefaultBrowser(wxString::FromUTF8(target));
    }
    return wxLaunchDefaultApplication(wxString::FromUTF8(target));
}

LinkOpener& Opener()
{
    static LinkOpener opener = DesktopOpener;
    return opener;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(prefix[i]))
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

// A regular file inside the program's folder, by its canonical path; empty otherwise.
std::string SupportFilePath(const std::string& path)
{
    const std::string folder = Canonical(orlend::utils::GetProgramFolder().ToUtf8());
    const std::string file = Canonical(path);
    struct stat status;
    if (folder.empty() || file.empty() || stat(file.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
    {
        return std::string();
    }
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return file.rfind(prefix, 0) == 0 ? file : std::string();
}

bool HasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7F)
        {
            return true;
        }
    }
    return false;
}

} // namespace

LinkOpener SetLinkOpener(LinkOpener opener)
{
    LinkOpener previous = Opener();
    Opener() = opener ? std::move(opener) : LinkOpener(DesktopOpener);
    return previous;
}

std::string MakeMailLink(const orlend_ustring& address)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string link = "mailto:";
    for (unsigned char c : address.ToUtf8())
    {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '@' ||
            c == '+')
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

std::string CheckExternalLink(const orlend_ustring& target)
{
    const std::string text = target.ToUtf8();
    if (text.empty() || HasControlCharacters(text))
    {
        return std::string();
    }
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://"))
    {
        // Nothing after the scheme can turn the address into anything but a web address.
        return text.find_first_of(" \"'<>\\^`{|}") == std::string::npos ? text : std::string();
    }
    if (StartsWithNoCase(text, "mailto:"))
    {
        return MakeMailLink(target.Mid(7));
    }
    if (StartsWithNoCase(text, "file://"))
    {
        return SupportFilePath(text.substr(7));
    }
    if (text.find("://") != std::string::npos || text.find(':') != std::string::npos)
    {
        return std::string();
    }
    // A plain path: a support file, given from the program's folder or absolutely.
    const std::string path =
        text.front() == '/' ? text : orlend::utils::GetProgramFolder().ToUtf8() + "/" + text;
    return SupportFilePath(path);
}

bool OpenExternalLink(const orlend_ustring& target)
{
    const std::string checked = CheckExternalLink(target);
    if (checked.empty())
    {
        std::string shown = target.ToUtf8();
        for (char& c : shown)
        {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            {
                c = '?';
            }
        }
        std::fprintf(stderr,
                     "Refused to open the link \"%s\": only web and mail addresses and "
                     "the program's support files open.\n",
                     shown.c_str());
        return false;
    }
    return Opener()(checked);
}
