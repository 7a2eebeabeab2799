#include "foundation/HookSlot.h"
#include "foundation/LinkPolicy.h"
#include "lunatra/Lunatra.h"
#include "lunatra/detail/CEulaDlg.h"
#include "lunatra/detail/ResourceCatalog.h"
#include "platform/desktop/DesktopLinks.h"

#include <cstdio>
#include <utility>
#include <wx/msgdlg.h>
#include <wx/window.h>

namespace orlend::application
{

namespace
{

utils::HookSlot<LinkOpener>& InstalledOpener()
{
    static utils::HookSlot<LinkOpener> slot;
    return slot;
}

void OpenOnDesktop(const std::string& checked)
{
    if (!desktop::OpenCheckedLink(checked))
    {
        std::fprintf(stderr, "lunatra: no browser could open %s\n", checked.c_str());
        // The user is told too, with the link, so that it can be opened by hand; the box
        // stands over the agreement dialog that is open.
        wxMessageBox(LunatraText("No program could be found to open this link:") + "\n" +
                         wxString::FromUTF8(utils::PrintableLinkText(checked)),
                     LunatraText("Tarvio License Agreement"), wxOK | wxICON_WARNING,
                     wxGetActiveWindow());
    }
}

} // namespace

LinkOpener SetLinkOpener(LinkOpener opener)
{
    return InstalledOpener().Set(std::move(opener));
}

void OpenPageLink(const std::string& utf8Url)
{
    const std::string checked = utils::CheckLinkTarget(utf8Url);
    if (checked.empty())
    {
        desktop::ReportRefusedLink("lunatra: ", utf8Url);
        return;
    }
    if (const LinkOpener& opener = InstalledOpener().Get())
    {
        opener(checked);
        return;
    }
    OpenOnDesktop(checked);
}

} // namespace orlend::application
