/*
 * The constructor records each requested setting's old value before clearing it, and Restore,
 * which the destructor also runs, writes true only where that record says the setting was on.
 */
#include "foundation/SceneGraphSuspender.h"

#include "foundation/Preferences.h"

namespace orlend::prefs
{

SceneGraphSuspender::SceneGraphSuspender(bool onScreen, bool offScreen)
{
    if (onScreen)
    {
        // Read before the write below; the other way round the remembered value would be false and
        // Restore would leave the setting off.
        m_restoreOnScreen = Preferences::GetGfxUseSceneGraphOnScreen();
        Preferences::SetGfxUseSceneGraphOnScreen(false);
    }
    if (offScreen)
    {
        m_restoreOffScreen = Preferences::GetGfxUseSceneGraphOffScreen();
        Preferences::SetGfxUseSceneGraphOffScreen(false);
    }
}

SceneGraphSuspender::~SceneGraphSuspender()
{
    Restore();
}

void SceneGraphSuspender::Restore()
{
    // Restoring once is enough; a later restore leaves settings changed since alone.
    if (m_restoreOnScreen)
    {
        Preferences::SetGfxUseSceneGraphOnScreen(true);
        m_restoreOnScreen = false;
    }
    if (m_restoreOffScreen)
    {
        Preferences::SetGfxUseSceneGraphOffScreen(true);
        m_restoreOffScreen = false;
    }
}

} // namespace orlend::prefs
