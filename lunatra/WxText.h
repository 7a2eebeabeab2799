#pragma once

// The program's text type and wx's strings, for every window of the shell (the licence
// dialog, the dialogs and the viewer): both sides hold Unicode, so the conversions go
// through UTF-8 and lose nothing. Localized gives the user-language text of an English
// message as wx shows it. Header-only and stateless, so each library that includes it may
// have its own copy.

#include "foundation/LocalizedString.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <wx/string.h>

inline wxString ToWxString(const orlend::utils::orlend_ustring& text)
{
    return wxString::FromUTF8(text.ToUtf8());
}

inline orlend::utils::orlend_ustring FromWxString(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return orlend::utils::orlend_ustring(utf8.data(), static_cast<int32_t>(utf8.length()));
}

// The text of the current language for the English message (GetLocalizedString).
inline wxString Localized(const char* text)
{
    return ToWxString(orlend::utils::GetLocalizedString(text));
}
