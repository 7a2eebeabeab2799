/*
 * Opens a link with the desktop's browser or default application, and reports refused links on
 * standard error.
 */
#include "platform/desktop/DesktopLinks.h"

#include "foundation/LinkPolicy.h"

#include <cstdio>
#include <wx/string.h>
#include <wx/utils.h>

namespace orlend::desktop
{

// The target is only sorted by kind here, so the caller must have checked it already.
bool OpenCheckedLink(const std::string& checkedTarget)
{
    const wxString target = wxString::FromUTF8(checkedTarget);
    return utils::IsAddressLink(checkedTarget) ? wxLaunchDefaultBrowser(target)
                                               : wxLaunchDefaultApplication(target);
}

void ReportRefusedLink(const char* prefix, const std::string& utf8Target)
{
    std::fprintf(stderr,
                 "%sRefused to open the link \"%s\": only web and mail addresses and the "
                 "program's support files open.\n",
                 prefix != nullptr ? prefix : "", utils::PrintableLinkText(utf8Target).c_str());
}

} // namespace orlend::desktop
