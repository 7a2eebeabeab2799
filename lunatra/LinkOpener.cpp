#include "lunatra/Lunatra.h"
#include "lunatra/detail/CEulaDlg.h"
#include "lunatra/detail/LinkPolicy.h"

#include <cstdio>
#include <utility>
#include <wx/utils.h>

namespace orlend::application
{

namespace
{

LinkOpener& InstalledOpener()
{
    static LinkOpener opener;
    return opener;
}

void OpenInBrowser(const std::string& utf8Url)
{
    if (!wxLaunchDefaultBrowser(wxString::FromUTF8(utf8Url)))
    {
        std::fprintf(stderr, "lunatra: no browser could open %s\n", utf8Url.c_str());
    }
}

// The URL for a line on standard error: control characters would garble the terminal.
std::string Printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown)
    {
        const auto unit = static_cast<unsigned char>(c);
        if (unit < 0x20 || unit == 0x7F)
        {
            c = '?';
        }
    }
    return shown;
}

} // namespace

void SetLinkOpener(LinkOpener opener)
{
    InstalledOpener() = std::move(opener);
}

void OpenPageLink(const std::string& utf8Url)
{
    if (!IsOutsideLink(utf8Url))
    {
        std::fprintf(stderr,
                     "lunatra: the link \"%s\" of the licence agreement is ignored: only web and "
                     "mail addresses are opened\n",
                     Printable(utf8Url).c_str());
        return;
    }
    if (const LinkOpener& opener = InstalledOpener())
    {
        opener(utf8Url);
        return;
    }
    OpenInBrowser(utf8Url);
}

} // namespace orlend::application
