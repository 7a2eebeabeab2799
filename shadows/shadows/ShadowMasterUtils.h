#pragma once

// The shadow code's user-interface service: the application installs one at start-up to show
// a failed shadow build to the user. Without one the message goes to the debug output.

#include "foundation/orlend_ustring.h"

namespace orlend::shadows::ShadowMasterUtils
{

class UI
{
public:
    virtual ~UI() = default;
    // The default writes the text and a line break to the debug output.
    virtual void ShowMessage(const utils::orlend_ustring& text);
};

// The installed service (not owned; null restores the default); returns the previous one.
UI* SetUI(UI* ui);
// The installed service, else a default one.
UI& GetUI();

} // namespace orlend::shadows::ShadowMasterUtils
