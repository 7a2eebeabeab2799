#pragma once

// The licence-agreement library: asks the user to accept the licence agreement on the
// first launch and remembers the answer per user, in the registry.
//
// Every function is called on the host's interface thread. The prompt needs the host's
// wxWidgets application to be running (it shows a modal dialog before the host's main
// window exists); without one it can only answer from the stored acceptance.

#include "lunatra/LunatraExport.h"

#include <functional>
#include <string>

namespace orlend::application
{

// Answers true when the user accepted the agreement, now or at an earlier launch, and false
// when the user declined (Exit or Esc) or the dialog could not be shown. utf8PagePath is the
// full path of the agreement page, an HTML file, in UTF-8. On first launch the dialog shows
// the page; Continue stores the acceptance under "Common" "AcceptedEULA" of
// "Software\Tarvio\Tarvio 2016\" below HKEY_CURRENT_USER. A failed store does not change
// the answer: the dialog then shows again at the next launch.
TARVIO_LUNATRA_API bool PromptToAcceptEulaOnFirstLaunch(const char* utf8PagePath);

// Opens a link of the agreement page outside the dialog; receives the link in UTF-8, in the
// checked form of the program's one link check (foundation/LinkPolicy.h): web addresses,
// encoded mail addresses and the program's own support files only. The default opens
// addresses in the user's browser (wxLaunchDefaultBrowser) and files in their default
// program (wxLaunchDefaultApplication).
using LinkOpener = std::function<void(const std::string& utf8Url)>;

// Replaces the link opener; an empty function puts the default back. Returns the one before.
TARVIO_LUNATRA_API LinkOpener SetLinkOpener(LinkOpener opener);

} // namespace orlend::application

// Reads a translation catalog (a gettext message catalog, read as data: nothing is loaded
// as code) for the texts of the agreement dialog, whose English texts are its message ids.
// path is UTF-16 and null-terminated. Answers whether the catalog was read; on failure the
// catalog read before stays in use.
TARVIO_LUNATRA_API bool LoadLunatraResourceDll(const char16_t* path);
