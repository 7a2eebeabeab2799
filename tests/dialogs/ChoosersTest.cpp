// The link check, the hyperlink, the file chooser's split of the initial name, the font
// dialog's types and height check, the font functions, and the area dialog.

#include "dialogs/CAreaDlg.h"
#include "dialogs/CFileDialogEx.h"
#include "dialogs/CHyperlinkStatic.h"
#include "dialogs/CTvFontDialog.h"
#include "dialogs/LinkOpener.h"
#include "dialogs/MessageBox.h"
#include "foundation/HookSlot.h"
#include "foundation/LocalizedString.h"
#include "foundation/SupportFiles.h"
#include "foundation/UnitsSettings.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace dialogstest
{
namespace
{

using orlend::utils::orlend_ustring;

// One target and what CheckExternalLink should return for it, which is the link to open or an
// empty string.
struct CheckRow
{
    std::string name;
    std::string target;
    std::string checked; // "" refused, "<support>/..." a file beside the program
};

std::ostream& operator<<(std::ostream& out, const CheckRow& row)
{
    return out << row.name;
}

class LinkCheckTable : public ::testing::TestWithParam<CheckRow>
{
};

TEST_P(LinkCheckTable, OnlySafeTargetsPass)
{
    const CheckRow& row = GetParam();
    std::string expected = row.checked;
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // test.
    if (expected.rfind("<support>/", 0) == 0)
    {
        char resolved[PATH_MAX];
        // The expected path is built from the folder with its symbolic links resolved, because the
        // check returns the resolved path; otherwise a build folder reached through a link would
        // fail the row.
        ASSERT_NE(realpath(orlend::utils::GetProgramFolder().ToUtf8().c_str(), resolved), nullptr);
        // "<support>" has 9 characters, so the rest keeps its slash: "<support>/eula.html" becomes
        // the resolved folder followed by "/eula.html".
        expected = std::string(resolved) + expected.substr(9);
    }
    EXPECT_EQ(CheckExternalLink(orlend_ustring(row.target)), expected);
}

// Web links come back unchanged, even in the case of their scheme, but a quote or a control
// character refuses them. In a mail address "?", "=" and "&" become %3F, %3D and %26, so what
// looks like headers stays part of the address, and the letter's two UTF-8 bytes become %C3%B6. A
// file must exist inside the program folder, so eula.html has to lie beside the test program for
// its two rows to pass.
INSTANTIATE_TEST_SUITE_P(
    Rows, LinkCheckTable,
    ::testing::Values(
        CheckRow{"Http", "http://a.example/x?y=1", "http://a.example/x?y=1"},
        CheckRow{"HttpsAnyCase", "HTTPS://a.example/", "HTTPS://a.example/"},
        CheckRow{"HttpWithQuote", "http://a.example/\"x", ""},
        CheckRow{"Mail", "mailto:me@a.example", "mailto:me@a.example"},
        CheckRow{"MailWithHeaders", "mailto:me@a.example?cc=x&body=y",
                 "mailto:me@a.example%3Fcc%3Dx%26body%3Dy"},
        CheckRow{"MailWithNonAscii", "mailto:j\xC3\xB6@a.example", "mailto:j%C3%B6@a.example"},
        CheckRow{"OtherScheme", "javascript:alert(1)", ""}, CheckRow{"Ftp", "ftp://a.example/", ""},
        CheckRow{"SupportFile", "eula.html", "<support>/eula.html"},
        CheckRow{"SupportFileUrl",
                 "file://" + orlend::utils::GetProgramFolder().ToUtf8() + "/eula.html",
                 "<support>/eula.html"},
        CheckRow{"FileOutsideTheProgram", "/etc/passwd", ""},
        CheckRow{"FileUrlOutsideTheProgram", "file:///etc/passwd", ""},
        CheckRow{"PathLeavingTheProgram", "../CMakeCache.txt", ""},
        CheckRow{"ProgramFolderItself", ".", ""}, CheckRow{"Missing", "none.html", ""},
        CheckRow{"ControlCharacters", "http://a.example/\n", ""}, CheckRow{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<CheckRow>& param) { return param.param.name; });

// Holds the parent window and replaces two outside effects, opening a link and showing a message,
// with lists the tests can read.
class ChoosersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DIALOGS_REQUIRE_WX();
        frame = new wxFrame(nullptr, wxID_ANY, "choosers", wxPoint(0, 0), wxSize(400, 300));
    }
    void TearDown() override
    {
        // SetUp may have ended before the frame was made. Destroying it also deletes the controls
        // the tests create in it.
        if (frame == nullptr)
        {
            return;
        }
        frame->Destroy();
    }

    wxFrame* frame = nullptr;
    // Declared before the hooks on purpose of order: members are destroyed in reverse, so the
    // lists outlive the lambdas that write to them.
    std::vector<std::string> opened;
    std::vector<std::string> messages;
    // Stands in for the real opener, so no browser starts. Returning true tells the caller that
    // the link was opened.
    orlend::utils::ScopedHook<LinkOpener> recorder{SetLinkOpener, [this](const std::string& target)
                                                   {
                                                       opened.push_back(target);
                                                       return true;
                                                   }};
    // Keeps the text instead of showing a box that would wait for a user.
    orlend::utils::ScopedHook<MessageShower> shower{SetMessageShower,
                                                    [this](const wxString& text, wxWindow*)
                                                    { messages.push_back(text.ToStdString()); }};
};

class FontlessHyperlink : public CHyperlinkStatic
{
public:
    using CHyperlinkStatic::CHyperlinkStatic;

protected:
    // An invalid font stands for a parent without one, the case in which no underlined font can be
    // made from it.
    wxFont GetParentFont() const override { return wxNullFont; }
};

// Paints the link into a bitmap, since the frame is never shown and gets no paint events. The
// tests look for the underlined font only after this.
void PaintOnce(CHyperlinkStatic& link)
{
    wxBitmap canvas(200, 40, 24);
    wxMemoryDC dc(canvas);
    link.PaintTo(dc);
    // Takes the bitmap out of the context before either is destroyed.
    dc.SelectObject(wxNullBitmap);
}

TEST_F(ChoosersTest, HyperlinkOpensOnlyWhenItsTextIsClicked)
{
    auto* link = new CHyperlinkStatic(frame, wxID_ANY, "Licence", wxPoint(0, 0), wxSize(200, 40));
    link->SetLink("https://a.example/eula");
    PaintOnce(*link);
    ASSERT_TRUE(link->HasUnderlinedFont());

    // A point inside the text. After this click the text size is known, and the clicks below are
    // placed by it.
    link->OnLeftDownAt(wxPoint(1, 1));
    ASSERT_TRUE(link->IsMeasured());
    const wxSize text = link->GetTextSize();
    link->OnLeftDownAt(wxPoint(text.GetWidth() + 3, 1));
    link->OnLeftDownAt(wxPoint(1, text.GetHeight() + 2));
    // The right edge is exclusive: x equal to the text's width is already outside.
    link->OnLeftDownAt(wxPoint(text.GetWidth(), 1));
    // Four clicks and one link: the control is 200 x 40, but its area beside and below the text
    // does not open anything.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/eula"}));
}

TEST_F(ChoosersTest, HyperlinkWithoutAParentFontNeverOpens)
{
    auto* link = new FontlessHyperlink(frame, wxID_ANY, "Licence", wxPoint(0, 0), wxSize(200, 40));
    link->SetLink("https://a.example/eula");
    PaintOnce(*link);
    EXPECT_FALSE(link->HasUnderlinedFont());
    // The same point opens the link in the test above. Without a font there is no text size to
    // compare it with, so the click is ignored.
    link->OnLeftDownAt(wxPoint(1, 1));
    EXPECT_FALSE(link->IsMeasured());
    EXPECT_TRUE(opened.empty());
}

// An initial name and the folder and file name the dialog should make of it.
struct SplitRow
{
    std::string name;
    std::string initial;
    std::string folder;
    std::string file;
};

std::ostream& operator<<(std::ostream& out, const SplitRow& row)
{
    return out << row.name;
}

class FileSplitTable : public ::testing::TestWithParam<SplitRow>
{
};

TEST_P(FileSplitTable, InitialNameSplitsAfterTheLastSlash)
{
    const SplitRow& row = GetParam();
    // The folder and name are split while the dialog is constructed, so the test reads them
    // without running it.
    CFileDialogEx dialog(true, "tvo", wxString::FromUTF8(row.initial), OFN_FILEMUSTEXIST,
                         "Models (*.tvo)|*.tvo||");
    EXPECT_EQ(dialog.GetInitialFolder().ToStdString(), row.folder);
    EXPECT_EQ(dialog.GetInitialFileName().ToStdString(), row.file);
    // The setup handed to the chooser has to carry the same folder as the dialog itself.
    EXPECT_EQ(dialog.GetSetup().initialFolder.ToStdString(), row.folder);
}

// The slash stays with the folder, so folder and name joined give the initial text again, except
// for the long name, which is cut from 300 to 259 characters. A backslash does not separate
// anything here: a Windows path without a slash is taken whole as the name.
INSTANTIATE_TEST_SUITE_P(
    Rows, FileSplitTable,
    ::testing::Values(
        SplitRow{"FolderAndName", "/home/u/models/house.tvo", "/home/u/models/", "house.tvo"},
        SplitRow{"NameOnly", "house.tvo", "", "house.tvo"},
        SplitRow{"FolderOnly", "/home/u/models/", "/home/u/models/", ""},
        SplitRow{"RootFile", "/house.tvo", "/", "house.tvo"},
        SplitRow{"BackslashesAreNameCharacters", "C:\\models\\house.tvo", "",
                 "C:\\models\\house.tvo"},
        SplitRow{"LongNameIsCut", "/m/" + std::string(300, 'n'), "/m/", std::string(259, 'n')},
        SplitRow{"Empty", "", "", ""}),
    [](const ::testing::TestParamInfo<SplitRow>& param) { return param.param.name; });

// Answers in place of the system's file dialog and keeps a copy of the setup it was given.
class RecordingFileChooser : public IFileChooser
{
public:
    bool Choose(const FileChooserSetup& setup, wxString& path) override
    {
        seen = setup;
        // On cancel the path is left untouched, so clearing it is up to the dialog.
        if (answer)
        {
            path = "/home/u/models/chosen.tvo";
        }
        return answer;
    }
    FileChooserSetup seen;
    bool answer = true;
};

TEST(FileOpenDialogTest, RunsTheChooserWithExistingFilesOnly)
{
    RecordingFileChooser chooser;
    // The chooser is declared before the hook and so outlives it; the hook holds only its address.
    orlend::utils::ScopedHook installed(SetFileChooser, &chooser);
    CFileOpenDialog dialog("tvo", "/home/u/models/house.tvo", u"Open a model",
                           "Models (*.tvo)|*.tvo|All files (*.*)|*.*||");
    EXPECT_EQ(dialog.DoModal(), wxID_OK);
    EXPECT_EQ(dialog.GetPathName(), "/home/u/models/chosen.tvo");
    EXPECT_TRUE(chooser.seen.open);
    EXPECT_EQ(chooser.seen.flags, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    // The same flags as a number, 0x80000 + 0x1000 + 0x4, which also pins the values of the
    // constants.
    EXPECT_EQ(chooser.seen.flags, 0x81004u);
    EXPECT_EQ(chooser.seen.title, "Open a model");
    // The "||" that ends the filter given to the dialog is gone, while the single bars between the
    // entries stay.
    EXPECT_EQ(chooser.seen.filter, "Models (*.tvo)|*.tvo|All files (*.*)|*.*");
    EXPECT_EQ(chooser.seen.fileName, "house.tvo");
    chooser.answer = false;
    EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
    // The same dialog object is run twice, so this shows that cancelling drops the path chosen
    // before.
    EXPECT_TRUE(dialog.GetPathName().empty());
}

TEST(MakeLogFontTest, HeightWeightAndFace)
{
    const gdi::LOGFONTW twelve = MakeLogFont("Arial", 12, 96, false, false);
    // 12 points at 96 DPI are 12 * 96 / 72 = 16 pixels. The minus sign is the LOGFONT convention
    // for a character height rather than a cell height.
    EXPECT_EQ(twelve.lfHeight, -16);
    EXPECT_EQ(twelve.lfWeight, 400);
    EXPECT_EQ(twelve.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(twelve.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_EQ(orlend_ustring(twelve.lfFaceName).ToUtf8(), "Arial");

    const gdi::LOGFONTW bold = MakeLogFont("Arial", 10, 120, true, true);
    // The exact value is 16.67, so cutting off the fraction instead of rounding would give -16.
    EXPECT_EQ(bold.lfHeight, -17); // 10 * 120 / 72 rounded
    EXPECT_EQ(bold.lfWeight, 700);
    EXPECT_EQ(bold.lfItalic, 1);

    const gdi::LOGFONTW longName = MakeLogFont(wxString(40, 'F'), 12, 96, false, false);
    // The face name field has 32 places, and the last is needed for the terminating zero.
    EXPECT_EQ(orlend_ustring(longName.lfFaceName).size(), 31u);
    // A character outside the basic plane at the cut is left out whole.
    const wxString astral = wxString(30, 'F') + wxString::FromUTF8("\xF0\x9D\x90\x80") + "G";
    // The character takes two UTF-16 units, which would be places 31 and 32 with only 31 free.
    // Half a pair would be invalid text, so the name ends after the 30 letters, and the "G" does
    // not move up either.
    const gdi::LOGFONTW cut = MakeLogFont(astral, 12, 96, false, false);
    EXPECT_EQ(orlend_ustring(cut.lfFaceName).size(), 30u);
}

// Plays the user for both font dialogs: it accepts the system one unchanged and types a height
// into the program's own.
class EchoFontChooser : public IFontChooser
{
public:
    // The font goes back as it came, so a changed size or face after the call could only come from
    // the conversions around it.
    bool ChooseSystemFont(wxWindow*, DWORD flagsGiven, gdi::LOGFONTW& font) override
    {
        flags = flagsGiven;
        height = font.lfHeight;
        return true;
    }
    int RunFontDialog(CTvFontDialog& dialog) override
    {
        if (!dialog.CreateDialogWindow())
        {
            // Neither wxID_OK nor wxID_CANCEL, so a window that could not be created differs from
            // both answers.
            return 0;
        }
        // Has to come before the typing, because it fills the field and would overwrite the typed
        // text.
        dialog.InitDialog();
        auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CTvFontDialog::kHeightFieldId));
        field->ChangeValue(typedHeight);
        // Does the work of the OK button without a modal loop: a refused height counts as
        // cancelled.
        return dialog.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
    }
    DWORD flags = 0;
    int height = 0;
    wxString typedHeight;
};

TEST(ChooseFontPointsTest, TwelvePointsAt96DpiAreMinus16AndBack)
{
    ScopedDesktop desktop(1280, 1024, 1);
    EchoFontChooser chooser;
    orlend::utils::ScopedHook installed(SetFontChooser, &chooser);
    wxString face = "Arial";
    bool bold = true;
    bool italic = false;
    int points = 12;
    EXPECT_TRUE(ChooseFontPoints(nullptr, true, face, bold, italic, points));
    // The size goes out as 12 * 96 / 72 = 16 with a minus sign and comes back as 16 * 72 / 96 =
    // 12, so accepting an unchanged font does not alter its size.
    EXPECT_EQ(chooser.height, -16);
    EXPECT_EQ(chooser.flags, 0x1850049u);
    EXPECT_EQ(points, 12);
    EXPECT_EQ(face, "Arial");
    EXPECT_TRUE(bold);
    EXPECT_TRUE(ChooseFontPoints(nullptr, false, face, bold, italic, points));
    // The two flag values differ by 0x40000, which is CF_TTONLY: the second argument limits the
    // list to TrueType fonts.
    EXPECT_EQ(chooser.flags, 0x1810049u);
}

// A dialog type with the height setting asked for, then the setting the dialog really uses and the
// controls it enables.
struct FontTypeRow
{
    std::string name;
    int type;
    bool useHeight;
    bool effectiveUseHeight;
    bool fieldEnabled;
    bool sizesEnabled;
    bool radiosEnabled;
};

std::ostream& operator<<(std::ostream& out, const FontTypeRow& row)
{
    return out << row.name;
}

class FontTypeTable : public ChoosersTest, public ::testing::WithParamInterface<FontTypeRow>
{
};

TEST_P(FontTypeTable, SizeControlsFollowTheType)
{
    const FontTypeRow& row = GetParam();
    gdi::LOGFONTW font = MakeLogFont("Arial", 12, 96, false, false);
    // The dialog gets a pointer to the font, so the font must live as long as the dialog.
    CTvFontDialog dialog(&font, row.type, row.useHeight, 1.0, frame);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetUseHeight(), row.effectiveUseHeight);
    EXPECT_EQ(dialog.FindWindow(CTvFontDialog::kHeightFieldId)->IsEnabled(), row.fieldEnabled);
    EXPECT_EQ(dialog.FindWindow(CTvFontDialog::kSizeListId)->IsEnabled(), row.sizesEnabled);
    EXPECT_EQ(dialog.FindWindow(CTvFontDialog::kPointsId)->IsEnabled(), row.radiosEnabled);
    EXPECT_EQ(dialog.FindWindow(CTvFontDialog::kHeightId)->IsEnabled(), row.radiosEnabled);
    // Type 2 is the one type in the table that is limited to TrueType fonts.
    EXPECT_EQ((dialog.GetFlags() & CF_TTONLY) != 0, row.type == 2);
    // The field shows the height in the current units.
    EXPECT_FALSE(
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CTvFontDialog::kHeightFieldId))->IsEmpty());
}

// Type 1 ignores the request for a height and stays in points; type 2 follows it but gives the
// user no choice; type 3 follows it and enables the radio buttons. Type 7 stands for a value
// outside these: its field follows the request, its radio buttons stay disabled. In each row
// either the height field or the size list is enabled, never both.
INSTANTIATE_TEST_SUITE_P(
    Rows, FontTypeTable,
    ::testing::Values(FontTypeRow{"Type1StartsInPoints", 1, true, false, false, true, false},
                      FontTypeRow{"Type2WithHeight", 2, true, true, true, false, false},
                      FontTypeRow{"Type2InPoints", 2, false, false, false, true, false},
                      FontTypeRow{"Type3InPoints", 3, false, false, false, true, true},
                      FontTypeRow{"Type3WithHeight", 3, true, true, true, false, true},
                      FontTypeRow{"OtherTypeActsAsThreeForTheField", 7, true, true, true, false,
                                  false}),
    [](const ::testing::TestParamInfo<FontTypeRow>& param) { return param.param.name; });

TEST_F(ChoosersTest, Type3RadiosSwitchBetweenPointsAndHeight)
{
    gdi::LOGFONTW font = MakeLogFont("Arial", 12, 96, false, false);
    CTvFontDialog dialog(&font, 3, false, 1.0, frame);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.InitDialog();
    auto* height = dynamic_cast<wxRadioButton*>(dialog.FindWindow(CTvFontDialog::kHeightId));
    auto* points = dynamic_cast<wxRadioButton*>(dialog.FindWindow(CTvFontDialog::kPointsId));
    ASSERT_NE(height, nullptr);
    EXPECT_TRUE(points->GetValue());

    // Setting a radio button from code sends no event in wxWidgets, so the click is built and
    // delivered by hand.
    wxCommandEvent click(wxEVT_RADIOBUTTON, CTvFontDialog::kHeightId);
    click.SetEventObject(height);
    height->SetValue(true);
    height->ProcessWindowEvent(click);
    EXPECT_TRUE(dialog.GetUseHeight());
    EXPECT_TRUE(dialog.FindWindow(CTvFontDialog::kHeightFieldId)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CTvFontDialog::kSizeListId)->IsEnabled());
    EXPECT_TRUE(height->GetValue());

    // The handler is called directly, without touching the radio buttons first, so it has to set
    // both of them itself for the checks below to hold.
    dialog.OnPointsClicked();
    EXPECT_FALSE(dialog.GetUseHeight());
    EXPECT_FALSE(dialog.FindWindow(CTvFontDialog::kHeightFieldId)->IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(CTvFontDialog::kSizeListId)->IsEnabled());
    EXPECT_TRUE(points->GetValue());
    EXPECT_FALSE(height->GetValue());
}

// A typed height, whether the dialog accepts it, and the height it holds afterwards.
struct HeightRow
{
    std::string name;
    std::string typed;
    bool accepted;
    double height;
};

std::ostream& operator<<(std::ostream& out, const HeightRow& row)
{
    return out << row.name;
}

class HeightTable : public ChoosersTest, public ::testing::WithParamInterface<HeightRow>
{
};

TEST_P(HeightTable, TypedHeightIsCheckedOnOk)
{
    const HeightRow& row = GetParam();
    gdi::LOGFONTW font = MakeLogFont("Arial", 12, 96, false, false);
    // Starts from 1.5, which no row types, so an unchanged height can be told from one that was
    // read.
    CTvFontDialog dialog(&font, 3, true, 1.5, frame);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.InitDialog();
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CTvFontDialog::kHeightFieldId))
        ->ChangeValue(wxString::FromUTF8(row.typed));
    // wxWidgets calls this when OK is pressed; returning false keeps the dialog open.
    EXPECT_EQ(dialog.TransferDataFromWindow(), row.accepted);
    EXPECT_DOUBLE_EQ(dialog.GetHeight(), row.height);
    if (row.accepted)
    {
        EXPECT_TRUE(messages.empty());
    }
    else
    {
        // Exactly one message: the refusal must not be reported twice.
        EXPECT_EQ(messages, (std::vector<std::string>{"Invalid length entered."}));
    }
}

// Only a negative length or text that is no length is refused, and then the old height stays. Zero
// is a valid height, while an empty field is accepted but changes nothing, so the two must not be
// treated alike.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeightTable,
    ::testing::Values(HeightRow{"MinusFiveInchesWordIsRefused", "-5 in", false, 1.5},
                      HeightRow{"MinusFiveInchesIsRefused", "-5\"", false, 1.5},
                      HeightRow{"NotALength", "tall", false, 1.5},
                      HeightRow{"ZeroIsAccepted", "0", true, 0.0},
                      HeightRow{"TwoInches", "2\"", true, 2.0},
                      HeightRow{"EmptyKeepsTheHeight", "", true, 1.5}),
    [](const ::testing::TestParamInfo<HeightRow>& param) { return param.param.name; });

TEST(ChooseFontWithHeightTest, OkGivesTheFontAndTheHeightBack)
{
    ScopedDesktop desktop(1280, 1024, 1);
    DIALOGS_REQUIRE_WX();
    EchoFontChooser chooser;
    // Read by the chooser while the dialog runs, so it has to be set before each call.
    chooser.typedHeight = "3\"";
    orlend::utils::ScopedHook installed(SetFontChooser, &chooser);
    wxString face = "Arial";
    bool bold = false;
    bool italic = true;
    int points = 12;
    bool useHeight = true;
    double height = 1.0;
    EXPECT_TRUE(ChooseFontWithHeight(nullptr, 3, face, bold, italic, points, useHeight, height));
    EXPECT_EQ(points, 12);
    EXPECT_TRUE(italic);
    EXPECT_FALSE(bold);
    EXPECT_TRUE(useHeight);
    // The height went in as 1.0, so 3.0 can only be the typed text, read as inches.
    EXPECT_DOUBLE_EQ(height, 3.0);
    // "Arial" is offered as the face fontconfig gives it.
    EXPECT_EQ(face, ResolveFaceName("Arial"));

    // The second run types a height the dialog refuses, which the chooser turns into a cancel.
    chooser.typedHeight = "-5\"";
    // This test does not use the fixture with the recording hook, so it silences the message
    // itself; otherwise a real box would wait for a user.
    orlend::utils::ScopedHook quiet(SetMessageShower, [](const wxString&, wxWindow*) {});
    height = 1.0;
    EXPECT_FALSE(ChooseFontWithHeight(nullptr, 3, face, bold, italic, points, useHeight, height));
    // After a cancel the caller's value has to be the one it passed in.
    EXPECT_DOUBLE_EQ(height, 1.0);
}

TEST(FontFacesTest, ArialResolvesToLiberationSans)
{
    // Depends on the machine: fontconfig must map Arial to this face, and the Liberation fonts
    // must be installed.
    EXPECT_EQ(ResolveFaceName("Arial"), "Liberation Sans");
    const wxArrayString trueType = GetTrueTypeFaces();
    EXPECT_NE(trueType.Index("Liberation Sans"), wxNOT_FOUND);
}

TEST_F(ChoosersTest, AreaDialogShowsSquareFeet)
{
    orlend::model::InitializeModelKernel();
    // What the start-up does: the localised abbreviations of the unit labels.
    orlend::utils::LoadUnitAbbreviations();
    orlend::model::CTarvioModel model;
    // The units are read from the current model, so it must be set before the dialog fills its
    // field.
    orlend::model::SetCurrentModel(&model);
    orlend::model::CUnitsOptions* units = orlend::model::CTarvioModel::GetUnitsOptions(&model);
    ASSERT_NE(units, nullptr);
    // Decimal feet are chosen explicitly, so the expected text does not depend on the model's
    // default units.
    units->SetLengthFormat(orlend::utils::kDecimalFormat);
    units->SetLengthUnit(orlend::utils::kFeet);

    CAreaDlg dialog(frame);
    dialog.TransferDataToWindow();
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CAreaDlg::kAreaFieldId));
    ASSERT_NE(field, nullptr);
    // Before an area is set the field stays empty instead of showing zero.
    EXPECT_TRUE(field->GetValue().empty());
    EXPECT_FALSE(field->IsEditable());

    // Areas are held in square inches: a square foot has 12 * 12 = 144 of them, so 288 shows as 2.
    dialog.SetArea(288.0);
    dialog.TransferDataToWindow();
    // "ft" and a superscript two.
    EXPECT_EQ(field->GetValue().utf8_string(), "2 ft\xC2\xB2");
    // The model is a local object, so the global pointer to it is cleared before it is destroyed
    // and later tests do not find it.
    orlend::model::SetCurrentModel(nullptr);
}

} // namespace
} // namespace dialogstest
