/*
 * Lets the user pick a font, either through the window system's chooser or through a dialog that
 * can also take the text size as a length in the current unit settings. The two entry functions at
 * the end turn face, points and style into a LOGFONTW, run it through a replaceable chooser and
 * convert it back only when the choice was accepted. The dialog edits that LOGFONTW in place: its
 * lists are selected from it when the window is made and written back to it when the entries pass
 * the transfer. The height and the choice between points and height stay in the dialog and are
 * read after it closes.
 */
#include "dialogs/CTvFontDialog.h"

#include "dialogs/ComboBoxFill.h"
#include "dialogs/LogFont.h"
#include "dialogs/MessageBox.h"
#include "foundation/HookSlot.h"
#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "model/CUnitsOptions.h"
#include "platform/win32/DisplayHook.h"

#include <algorithm>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <wx/button.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using orlend::utils::orlend_ustring;

namespace
{

// Must stay ascending: SelectInitialFont finds the place for an unlisted size by scanning for the
// first entry that is not smaller.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Uses the vertical resolution only, since it converts font heights. The result is always
// positive, which PointsOf needs because it divides by it.
int ScreenPixelsPerInch()
{
    int horizontal = 96;
    int vertical = 96;
    GetDisplayHook().GetLogicalPixelsPerInch(horizontal, vertical);
    return vertical > 0 ? vertical : 96;
}

// Points of a font height (a negative height is the character height in pixels).
int PointsOf(const gdi::LOGFONTW& font, int pixelsPerInch)
{
    // A height of -16 at 96 pixels per inch gives 16 * 72 / 96 = 12 points; a positive height
    // would come out as negative points.
    return -gdi::MulDiv(font.lfHeight, 72, pixelsPerInch);
}

class WxFontChooser : public IFontChooser
{
public:
    bool ChooseSystemFont(wxWindow* owner, DWORD /*flags*/, gdi::LOGFONTW& font) override
    {
        wxFontData data;
        data.SetInitialFont(FontFromLogFont(font));
        data.EnableEffects(false);
        wxFontDialog dialog(owner, data);
        if (dialog.ShowModal() != wxID_OK)
        {
            return false;
        }
        const wxFont chosen = dialog.GetFontData().GetChosenFont();
        if (!chosen.IsOk())
        {
            // As on cancel, the caller's font is still untouched here, because it is assigned only
            // once a valid choice exists.
            return false;
        }
        font = LogFontFromFont(chosen, ScreenPixelsPerInch());
        return true;
    }

    int RunFontDialog(CTvFontDialog& dialog) override { return dialog.DoModal(); }
};

orlend::utils::HookSlot<IFontChooser*> g_chooser;

// Weights above 400 count as bold, the same limit SelectInitialFont uses, so the 700 and 400
// written by MakeLogFont and WriteChosenFont read back as bold and not bold.
void WriteBack(const gdi::LOGFONTW& font, int pixelsPerInch, wxString& face, bool& bold,
               bool& italic, int& points)
{
    face = GetFaceName(font);
    bold = font.lfWeight > 400;
    italic = font.lfItalic != 0;
    points = PointsOf(font, pixelsPerInch);
}

} // namespace

IFontChooser* SetFontChooser(IFontChooser* chooser)
{
    return g_chooser.Set(chooser);
}

// Falls back to the window system's chooser while none is installed. That one is a function
// static, made on first use, so the returned reference stays valid between calls.
IFontChooser& GetFontChooser()
{
    static WxFontChooser windowSystem;
    IFontChooser* chooser = g_chooser.Get();
    return chooser != nullptr ? *chooser : windowSystem;
}

// Asks fontconfig for the families whose format is TrueType. If any fontconfig object cannot be
// made, the list comes back empty.
wxArrayString GetTrueTypeFaces()
{
    wxArrayString faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType")))
    {
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects))
        {
            for (int i = 0; i < set->nfont; ++i)
            {
                FcChar8* family = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
                    family != nullptr)
                {
                    // The family string belongs to the font set, so it is copied before the set is
                    // destroyed. Several entries can share a first family name, hence the check
                    // for duplicates.
                    const wxString name = wxString::FromUTF8(reinterpret_cast<char*>(family));
                    if (faces.Index(name) == wxNOT_FOUND)
                    {
                        faces.Add(name);
                    }
                }
            }
            FcFontSetDestroy(set);
        }
    }
    // Either object may exist without the other when a creation failed, so each is released on its
    // own.
    if (objects != nullptr)
    {
        FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr)
    {
        FcPatternDestroy(pattern);
    }
    faces.Sort();
    return faces;
}

// Returns the family fontconfig would really use for a name, such as an alias, and the name itself
// when it is empty or nothing matches.
wxString ResolveFaceName(const wxString& face)
{
    if (face.empty())
    {
        return face;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
    {
        return face;
    }
    wxString resolved = face;
    const wxScopedCharBuffer utf8 = face.utf8_str();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.data()));
    // FcFontMatch expects both substitutions to have been applied to the pattern; the first brings
    // in the configured aliases.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result))
    {
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
        {
            resolved = wxString::FromUTF8(reinterpret_cast<char*>(family));
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return resolved;
}

// The inverse of PointsOf: 12 points at 96 pixels per inch become a height of -16, the sign
// marking a character height. Fields not set here stay zero from the memset.
gdi::LOGFONTW MakeLogFont(const wxString& face, int points, int pixelsPerInch, bool bold,
                          bool italic)
{
    gdi::LOGFONTW font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = -gdi::MulDiv(points, pixelsPerInch, 72);
    font.lfWidth = 0;
    font.lfWeight = bold ? 700 : 400;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = NONANTIALIASED_QUALITY;
    CopyFaceName(font, face);
    return font;
}

// Makes no window yet; the parent is kept for CreateDialogWindow. The font is not owned and must
// outlive the dialog, which writes to it. Type 1 never uses a height, whatever the caller passes.
CTvFontDialog::CTvFontDialog(gdi::LOGFONTW* font, int type, bool useHeight, double height,
                             wxWindow* parent)
    : m_font(font), m_type(type), m_useHeight(type == 1 ? false : useHeight), m_height(height)
{
    m_flags = CF_NOVERTFONTS | CF_NOSCRIPTSEL | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT |
              CF_ENABLEHOOK | CF_SCREENFONTS;
    if (type == 2)
    {
        m_flags |= CF_TTONLY;
    }
    m_parentForCreate = parent;
}

// Builds the window on the first call and just returns true on later ones. A null font is refused
// because SelectInitialFont dereferences it.
bool CTvFontDialog::CreateDialogWindow()
{
    if (m_windowMade)
    {
        return true;
    }
    if (m_font == nullptr ||
        !wxDialog::Create(m_parentForCreate, wxID_ANY, Localized("Font"), wxDefaultPosition,
                          wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
    {
        return false;
    }
    m_windowMade = true;
    // Dialog units depend on the window's font, so they can be converted only after
    // wxDialog::Create has succeeded.
    SetClientSize(ConvertDialogToPixels(wxSize(313, 182)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };

    new wxStaticText(this, 1088, Localized("&Font:"), at(8, 15), size(74, 8));
    m_faces = new wxListBox(this, kFaceListId, at(7, 24), size(121, 76), 0, nullptr,
                            wxLB_SINGLE | wxLB_SORT);
    new wxStaticText(this, 1089, Localized("Font st&yle:"), at(132, 14), size(49, 9));
    m_styles = new wxListBox(this, kStyleListId, at(132, 24), size(52, 74));
    new wxStaticText(this, 1090, Localized("&Size:"), at(189, 1), size(63, 9));
    // wxRB_GROUP starts a group that the Height button joins, so selecting one clears the other.
    m_points = new wxRadioButton(this, kPointsId, Localized("Points"), at(187, 12), size(33, 10),
                                 wxRB_GROUP);
    m_sizes = new wxListBox(this, kSizeListId, at(187, 24), size(35, 76));
    m_heightRadio =
        new wxRadioButton(this, kHeightId, Localized("Height"), at(225, 13), size(40, 10));
    m_heightField = new wxTextCtrl(this, kHeightFieldId, wxString(), at(225, 24), size(36, 14));
    auto* ok = new wxButton(this, wxID_OK, Localized("OK"), at(266, 7), size(45, 14));
    new wxButton(this, wxID_CANCEL, Localized("Cancel"), at(266, 26), size(45, 14));
    new wxStaticBox(this, 1073, Localized("Sample"), at(7, 100), size(140, 72));
    ok->SetDefault();

    FillFaces();
    // The order is an encoding: the index is 2 for bold plus 1 for italic. SelectInitialFont and
    // WriteChosenFont both rely on it, and the list is unsorted to keep it.
    for (const char* style : {"Regular", "Italic", "Bold", "Bold Italic"})
    {
        m_styles->Append(Localized(style));
    }
    for (int points : kSizes)
    {
        m_sizes->Append(wxString::Format("%d", points));
    }
    // Needs all three lists filled, as it searches them and selects by index.
    SelectInitialFont();

    m_points->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnPointsClicked(); });
    m_heightRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnHeightClicked(); });
    Bind(wxEVT_INIT_DIALOG, &CTvFontDialog::OnInitDialogEvent, this);
    return true;
}

void CTvFontDialog::FillFaces()
{
    wxArrayString faces =
        (m_flags & CF_TTONLY) != 0 ? GetTrueTypeFaces() : wxFontEnumerator::GetFacenames();
    faces.Sort();
    for (const wxString& face : faces)
    {
        // Faces whose names start with "@" are vertical fonts.
        if (!face.StartsWith("@"))
        {
            m_faces->Append(face);
        }
    }
}

// Looks for the face by its own name, then by the name fontconfig resolves it to, and finally
// takes the first entry. An empty face goes straight to the first entry.
void CTvFontDialog::SelectInitialFont()
{
    const wxString face = GetFaceName(*m_font);
    int index = face.empty() ? wxNOT_FOUND : m_faces->FindString(face);
    if (index == wxNOT_FOUND && !face.empty())
    {
        index = m_faces->FindString(ResolveFaceName(face));
    }
    if (index == wxNOT_FOUND && m_faces->GetCount() > 0)
    {
        index = 0;
    }
    if (index != wxNOT_FOUND)
    {
        m_faces->SetSelection(index);
    }
    // Weight 700 with italic set gives 2 + 1 = 3, "Bold Italic".
    m_styles->SetSelection((m_font->lfWeight > 400 ? 2 : 0) + (m_font->lfItalic != 0 ? 1 : 0));

    // Only a negative height is converted; zero or positive heights start at 12 points.
    const int points = m_font->lfHeight < 0 ? PointsOf(*m_font, ScreenPixelsPerInch()) : 12;
    const wxString text = wxString::Format("%d", points);
    int sizeIndex = m_sizes->FindString(text);
    if (sizeIndex == wxNOT_FOUND && points > 0)
    {
        // An unlisted size is inserted in order: 13 stops at 14 and lands at position 5, and 80
        // goes to the end.
        unsigned position = 0;
        while (position < m_sizes->GetCount() && wxAtoi(m_sizes->GetString(position)) < points)
        {
            ++position;
        }
        sizeIndex = m_sizes->Insert(text, position);
    }
    if (sizeIndex != wxNOT_FOUND)
    {
        m_sizes->SetSelection(sizeIndex);
    }
}

void CTvFontDialog::OnInitDialogEvent(wxInitDialogEvent& /*event*/)
{
    // The event is not skipped, so wx's default handling does not run; OnInitDialog does the data
    // transfer itself.
    OnInitDialog();
}

bool CTvFontDialog::OnInitDialog()
{
    // Must come first: it empties the height field, which UpdateSizeControls then fills with the
    // formatted height.
    TransferDataToWindow();
    UpdateSizeControls();
    return true;
}

// Returns 0 when the window cannot be made. That differs from wxID_OK, so ChooseFontWithHeight
// treats it like a cancel.
int CTvFontDialog::DoModal()
{
    m_flags |= CF_ENABLEHOOK | CF_ENABLETEMPLATE;
    if (!CreateDialogWindow())
    {
        return 0;
    }
    return ShowModal();
}

// Brings the controls in line with m_useHeight and m_height. Only type 3 lets the user switch
// between points and height; for the other types both buttons are disabled.
void CTvFontDialog::UpdateSizeControls()
{
    if (!m_windowMade)
    {
        return;
    }
    m_heightField->Enable(m_useHeight && m_type != 1);
    m_sizes->Enable(!m_useHeight);
    const orlend::utils::UnitsSettings settings = orlend::model::GetUnitsSettings();
    m_heightField->ChangeValue(ToWxString(settings.FormatLength(m_height)));
    if (m_type == 3)
    {
        m_points->Enable(true);
        m_heightRadio->Enable(true);
        m_heightRadio->SetValue(m_useHeight);
        m_points->SetValue(!m_useHeight);
    }
    else
    {
        m_points->Enable(false);
        m_heightRadio->Enable(false);
        m_points->SetValue(true);
    }
}

void CTvFontDialog::OnPointsClicked()
{
    m_useHeight = false;
    UpdateSizeControls();
}

void CTvFontDialog::OnHeightClicked()
{
    m_useHeight = true;
    UpdateSizeControls();
}

bool CTvFontDialog::TransferDataToWindow()
{
    if (m_windowMade)
    {
        m_heightField->ChangeValue(wxString());
    }
    return true;
}

// wx calls this when OK is pressed, and false keeps the dialog open. The font is written only
// after the length has been accepted, so a rejected entry leaves it unchanged. An empty field
// keeps the previous height.
bool CTvFontDialog::TransferDataFromWindow()
{
    if (!m_windowMade)
    {
        return false;
    }
    const wxString text = m_heightField->GetValue();
    if (!text.empty())
    {
        const orlend::utils::UnitsSettings settings = orlend::model::GetUnitsSettings();
        double value = 0.0;
        // The negated comparison also rejects a NaN. Zero passes, and so does a tiny negative such
        // as -0.0005.
        if (!settings.ParseLength(FromWxString(text), value) || !(value > -0.001))
        {
            ShowMessage(Localized("Invalid length entered."), this);
            return false;
        }
        m_height = value;
    }
    WriteChosenFont();
    return true;
}

// A list without a selection leaves its part of the font as it was.
void CTvFontDialog::WriteChosenFont()
{
    const int face = m_faces->GetSelection();
    if (face != wxNOT_FOUND)
    {
        CopyFaceName(*m_font, m_faces->GetString(face));
    }
    const int style = m_styles->GetSelection();
    if (style != wxNOT_FOUND)
    {
        // Undoes the index encoding: 3 gives weight 700 and italic, 1 gives weight 400 and italic.
        m_font->lfWeight = style >= 2 ? 700 : 400;
        m_font->lfItalic = (style % 2) != 0 ? 1 : 0;
    }
    const int size = m_sizes->GetSelection();
    if (size != wxNOT_FOUND)
    {
        const int points = wxAtoi(m_sizes->GetString(size));
        if (points > 0)
        {
            m_font->lfHeight = -gdi::MulDiv(points, ScreenPixelsPerInch(), 72);
            m_font->lfWidth = 0;
        }
    }
}

// The in-out arguments supply the initial choice and change only when the function returns true.
// One resolution value serves both conversions, so points and pixels stay consistent.
bool ChooseFontPoints(wxWindow* owner, bool trueTypeOnly, wxString& face, bool& bold, bool& italic,
                      int& points)
{
    const int pixelsPerInch = ScreenPixelsPerInch();
    gdi::LOGFONTW font = MakeLogFont(face, points, pixelsPerInch, bold, italic);
    const DWORD flags = trueTypeOnly ? 0x1850049 : 0x1810049;
    if (!GetFontChooser().ChooseSystemFont(owner, flags, font))
    {
        return false;
    }
    WriteBack(font, pixelsPerInch, face, bold, italic, points);
    return true;
}

bool ChooseFontWithHeight(wxWindow* parent, int type, wxString& face, bool& bold, bool& italic,
                          int& points, bool& useHeight, double& height)
{
    const int pixelsPerInch = ScreenPixelsPerInch();
    gdi::LOGFONTW font = MakeLogFont(face, points, pixelsPerInch, bold, italic);
    // The dialog holds a pointer to the local font, so the font must be declared before it and is
    // read back below in the same scope.
    CTvFontDialog dialog(&font, type, type == 1 ? false : useHeight, height, parent);
    dialog.SetFlags(type == 2 ? 0x1850059 : 0x1810059);
    const int result = GetFontChooser().RunFontDialog(dialog);
    if (result != wxID_OK)
    {
        return false;
    }
    WriteBack(font, pixelsPerInch, face, bold, italic, points);
    // Height mode and height are not part of the LOGFONTW, so they are fetched from the dialog
    // itself.
    useHeight = dialog.GetUseHeight();
    height = dialog.GetHeight();
    return true;
}
