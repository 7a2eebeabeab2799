#include "foundation/orlend_ustring.h"
#include "lunatra/Lunatra.h"
#include "lunatra/detail/CEulaDlg.h"
#include "lunatra/detail/RootRegistry.h"

#include <cstdio>
#include <wx/app.h>

namespace orlend::application
{

namespace
{

const char16_t kSection[] = u"Common";
const char16_t kAcceptedValue[] = u"AcceptedEULA";

} // namespace

bool PromptToAcceptEulaOnFirstLaunch(const char* utf8PagePath)
{
    utils::orlend_ustring root;
    if (!root.Format("Software\\Tarvio\\Tarvio 20%d\\", 16))
    {
        return false;
    }
    SetRegistryRoot(root);

    if (ReadRootBool(kSection, kAcceptedValue, false))
    {
        return true;
    }

    // The dialog needs the host's window system; without it the agreement cannot be shown,
    // so it counts as not accepted.
    if (wxTheApp == nullptr || !wxTheApp->IsGUI())
    {
        std::fprintf(stderr, "lunatra: the licence agreement cannot be shown without a window "
                             "system\n");
        return false;
    }
    CEulaDlg dialog(utf8PagePath);
    if (dialog.ShowModal() != wxID_OK)
    {
        return false;
    }
    // The user accepted: a failed store only means that the question comes again at the
    // next launch.
    if (!WriteRootBool(kSection, kAcceptedValue, true))
    {
        std::fprintf(stderr, "lunatra: the acceptance of the licence agreement cannot be "
                             "stored\n");
    }
    return true;
}

} // namespace orlend::application
