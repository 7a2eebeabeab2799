#include "tests/dialogs/DialogsTestSupport.h"

#include "foundation/Preferences.h"
#include "platform/win32/RegistryTesting.h"
#include "viewer/WxDisplayHook.h"

namespace dialogstest
{

void FreshPreferences::Reset()
{
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

ScopedDesktop::ScopedDesktop(int width, int height, int monitors) : m_hook(width, height, monitors)
{
    SetDisplayHook(&m_hook);
}

ScopedDesktop::~ScopedDesktop()
{
    if (tarvio::test::WxTestAppRunning())
    {
        InstallWxDisplayHook();
    }
    else
    {
        SetDisplayHook(nullptr);
    }
}

} // namespace dialogstest
