#pragma once

// The font chooser that lets the size be given either in points or as a height (a length
// in the current model's units, checked before the dialog closes). GTK's font chooser has
// no room for the height, so CTvFontDialog is a dialog of its own with the face, style and
// size lists, the "Points" and "Height" radio buttons and the height field.
//
// The dialog types: 1 all faces, the size only in points (the height field and the radios
// disabled); 2 TrueType faces only, the height field enabled while the height is used, the
// radios disabled; 3 all faces, the radios switch between points and height. Other values
// act as 3 for the height field and as 1 and 2 for the radios.
//
// The dialog and the plain system font dialog run through the process-wide font chooser
// (IFontChooser), which tests replace. Interface thread only.

#include "platform/win32/Gdi.h"

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

// Font choice flags (the Windows values).
inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_ENABLEHOOK = 0x8;
inline constexpr DWORD CF_ENABLETEMPLATE = 0x10;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_FORCEFONTEXIST = 0x10000;
inline constexpr DWORD CF_TTONLY = 0x40000;
inline constexpr DWORD CF_NOSCRIPTSEL = 0x800000;
inline constexpr DWORD CF_NOVERTFONTS = 0x1000000;

class CTvFontDialog;

class IFontChooser
{
public:
    virtual ~IFontChooser() = default;
    // The system's font dialog starting at the font, which it changes on OK; whether a
    // font was chosen.
    virtual bool ChooseSystemFont(wxWindow* owner, DWORD flags, gdi::LOGFONTW& font) = 0;
    // Runs the dialog: wxID_OK, wxID_CANCEL, or 0 when it could not run.
    virtual int RunFontDialog(CTvFontDialog& dialog) = 0;
};

// Replaces the chooser (not owned); null restores the window system's. Returns the one
// before.
IFontChooser* SetFontChooser(IFontChooser* chooser);
IFontChooser& GetFontChooser();

class CTvFontDialog : public wxDialog
{
public:
    static constexpr int kFaceListId = 1136;
    static constexpr int kStyleListId = 1137;
    static constexpr int kSizeListId = 1138;
    static constexpr int kPointsId = 2699;
    static constexpr int kHeightId = 2698;
    static constexpr int kHeightFieldId = 2697;

    // The chosen font is written back into the record on OK.
    CTvFontDialog(gdi::LOGFONTW* font, int type, bool useHeight, double height, wxWindow* parent);

    // Makes the window (once) and runs the initialisation; whether it exists.
    bool CreateDialogWindow();
    // Runs the dialog modally: wxID_OK, wxID_CANCEL, or 0 when it could not be made.
    int DoModal();

    virtual bool OnInitDialog();
    void UpdateSizeControls();
    void OnPointsClicked();
    void OnHeightClicked();

    // The exchange with the controls: towards them the height field is emptied and filled
    // anew; from them (OK) a typed height must be a length above -0.001, else "Invalid
    // length entered." is shown and the dialog stays open.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int GetType() const { return m_type; }
    bool GetUseHeight() const { return m_useHeight; }
    double GetHeight() const { return m_height; }
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }
    const gdi::LOGFONTW& GetLogFont() const { return *m_font; }

private:
    void FillFaces();
    void SelectInitialFont();
    void OnInitDialogEvent(wxInitDialogEvent& event);
    void WriteChosenFont();

    gdi::LOGFONTW* m_font;
    int m_type;
    bool m_useHeight;
    double m_height;
    DWORD m_flags;
    bool m_windowMade = false;
    wxWindow* m_parentForCreate = nullptr;
    wxListBox* m_faces = nullptr;
    wxListBox* m_styles = nullptr;
    wxListBox* m_sizes = nullptr;
    wxRadioButton* m_points = nullptr;
    wxRadioButton* m_heightRadio = nullptr;
    wxTextCtrl* m_heightField = nullptr;
};

// Every field zero, then height -MulDiv(points, pixelsPerInch, 72), weight 700 or 400,
// italic, DEFAULT_CHARSET, NONANTIALIASED_QUALITY and the face (cut to 31 characters at a
// character boundary).
gdi::LOGFONTW MakeLogFont(const wxString& face, int points, int pixelsPerInch, bool bold,
                          bool italic);

// The system font dialog at the given font; on OK the face, bold, italic and points come
// back. Whether a font was chosen.
bool ChooseFontPoints(wxWindow* owner, bool trueTypeOnly, wxString& face, bool& bold, bool& italic,
                      int& points);
// CTvFontDialog at the given font, type, height choice and height (in inches); on OK all of
// them come back. Whether a font was chosen.
bool ChooseFontWithHeight(wxWindow* parent, int type, wxString& face, bool& bold, bool& italic,
                          int& points, bool& useHeight, double& height);

// The families of the installed TrueType faces (fontconfig's "TrueType" format), sorted.
wxArrayString GetTrueTypeFaces();
// The family fontconfig gives for a face ("Arial" is Liberation Sans); the face itself
// when nothing matches.
wxString ResolveFaceName(const wxString& face);
