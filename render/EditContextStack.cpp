/*
 * Decides fading and hiding from the top of the mode stack alone, so a pushed mode masks the ones
 * below it until it is popped.
 */
#include "render/EditContextStack.h"

namespace orlend::render
{

void EditContextStack::PopMode()
{
    if (!m_modes.empty())
    {
        m_modes.pop_back();
    }
}

int EditContextStack::ModeInsideInstance(bool inactiveHidden, bool ofEditedComponent,
                                         bool isOpenPath) const
{
    int mode = TopMode();
    if (inactiveHidden)
    {
        // Only the open component is shown: nothing inside an instance is faded.
        mode = kDrawModeActive;
    }
    // Tested last so that it overrides the case above: an instance of the edited component keeps
    // its own mode even while inactive parts are hidden.
    if (ofEditedComponent)
    {
        mode = isOpenPath ? kDrawModeOpenInstance : kDrawModeOtherInstance;
    }
    return mode;
}

void EditContextStack::LeavePath()
{
    if (!m_path.empty())
    {
        m_path.pop_back();
    }
}

bool EditContextStack::IsInEditContext() const
{
    const int mode = TopMode();
    return mode == kDrawModeOtherInstance || mode == kDrawModeOutside;
}

bool EditContextStack::Hides(bool inactiveHidden, bool instanceHidden) const
{
    const int mode = TopMode();
    // The two modes tested here are the only ones that can hide, each under its own setting.
    if (mode == kDrawModeOutside)
    {
        return inactiveHidden;
    }
    return mode == kDrawModeOtherInstance && instanceHidden;
}

} // namespace orlend::render
