/*
 * Converts between LOGFONTW descriptions and wx fonts in both directions. Both conversions pass
 * the face name through CopyFaceName or GetFaceName, which deal with the fixed-length field.
 */
#include "dialogs/LogFont.h"

#include "dialogs/ComboBoxFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void CopyFaceName(gdi::LOGFONTW& font, const wxString& face)
{
    const orlend::utils::orlend_ustring text = FromWxString(face);
    size_t count = std::min<size_t>(text.size(), LF_FACESIZE - 1);
    // A cut right after a high surrogate would strand it, so it is dropped too: with 0xD83D as the
    // 31st unit of a longer name, 30 units are kept.
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00)
    {
        --count;
    }
    // Clearing the whole field also supplies the terminator, since at most LF_FACESIZE - 1 units
    // follow.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(text.data(), count, font.lfFaceName);
}

wxString GetFaceName(const gdi::LOGFONTW& font)
{
    // The field may lack its terminator when it was filled from outside.
    size_t length = 0;
    while (length < LF_FACESIZE && font.lfFaceName[length] != u'\0')
    {
        ++length;
    }
    return ToWxString(orlend::utils::orlend_ustring(font.lfFaceName, length));
}

wxFont FontFromLogFont(const gdi::LOGFONTW& font)
{
    wxFontInfo info;
    // Height 0 asks for the default size, so wx's own is kept.
    if (font.lfHeight != 0)
    {
        info = wxFontInfo(wxSize(0, std::abs(font.lfHeight)));
    }
    const wxString face = GetFaceName(font);
    if (!face.empty())
    {
        info.FaceName(face);
    }
    info.Italic(font.lfItalic != 0).Underlined(font.lfUnderline != 0);
    wxFont result(info);
    // Weight 0 means no preference and leaves wx's default weight.
    if (font.lfWeight > 0)
    {
        result.SetNumericWeight(std::clamp<int>(font.lfWeight, 1, 1000));
    }
    return result;
}

gdi::LOGFONTW LogFontFromFont(const wxFont& font, int pixelsPerInch)
{
    gdi::LOGFONTW description;
    std::memset(&description, 0, sizeof description);
    int pixels = font.GetPixelSize().GetHeight();
    if (pixels <= 0)
    {
        // Without a pixel size the points are converted, 72 to the inch: 9 points at 96 pixels per
        // inch give 12.
        pixels = gdi::MulDiv(font.GetPointSize(), pixelsPerInch, 72);
    }
    description.lfHeight = -pixels;
    description.lfWeight = font.GetNumericWeight();
    description.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    description.lfUnderline = font.GetUnderlined() ? 1 : 0;
    description.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(description, font.GetFaceName());
    return description;
}
