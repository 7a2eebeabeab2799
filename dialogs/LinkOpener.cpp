#include "dialogs/LinkOpener.h"

#include "dialogs/MessageBox.h"
#include "foundation/HookSlot.h"
#include "foundation/LinkPolicy.h"
#include "lunatra/WxText.h"
#include "platform/desktop/DesktopLinks.h"

using orlend::utils::orlend_ustring;

namespace
{

orlend::utils::HookSlot<LinkOpener>& Opener()
{
    static orlend::utils::HookSlot<LinkOpener> slot(&orlend::desktop::OpenCheckedLink);
    return slot;
}

} // namespace

LinkOpener SetLinkOpener(LinkOpener opener)
{
    return Opener().Set(std::move(opener));
}

std::string CheckExternalLink(const orlend_ustring& target)
{
    return orlend::utils::CheckLinkTarget(target.ToUtf8());
}

bool OpenExternalLink(const orlend_ustring& target)
{
    const std::string checked = CheckExternalLink(target);
    if (checked.empty())
    {
        orlend::desktop::ReportRefusedLink("", target.ToUtf8());
        return false;
    }
    if (Opener().Get()(checked))
    {
        return true;
    }
    // No program took the link (no browser, no mail program): the user is told, with the
    // link, so that it can be opened by hand.
    ShowMessage(Localized("No program could be found to open this link:") + "\n" +
                    wxString::FromUTF8(orlend::utils::PrintableLinkText(checked)),
                nullptr);
    return false;
}
