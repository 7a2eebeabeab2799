#pragma once

// The translations of the agreement dialog's texts: one gettext message catalog read by
// LoadLunatraResourceDll, held for the rest of the process. Without one the texts stay
// English.

#include <wx/string.h>

namespace orlend::application
{

// The translation of one of the dialog's English texts, else the text itself.
wxString LunatraText(const char* english);

} // namespace orlend::application
