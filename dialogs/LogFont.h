#pragma once

// Fonts described by a Windows LOGFONT and wx fonts: a negative height is the character
// height in pixels, a positive one the cell height; faces hold at most 31 characters.

#include "platform/win32/Gdi.h"

#include <wx/font.h>
#include <wx/string.h>

// The face name cut to 31 characters at a character boundary (never half a surrogate pair).
void CopyFaceName(gdi::LOGFONTW& font, const wxString& face);
wxString GetFaceName(const gdi::LOGFONTW& font);
wxFont FontFromLogFont(const gdi::LOGFONTW& font);
// The description of a wx font, its size as a character height in pixels at the density.
gdi::LOGFONTW LogFontFromFont(const wxFont& font, int pixelsPerInch);
