/*
 * Shows the file properties of a model: where it is stored, its size, version, name, description
 * and how it behaves as a component. Data flows one way, from the model into the page's members
 * (LoadFromModel) and from there into the controls (TransferToControls). The members are filled in
 * the constructor, before OnInitDialog makes the controls, so a null name box serves as the sign
 * that there are no controls yet. OnModelChanged repeats both steps for another model.
 */
#include "dialogs/CFilePP.h"

#include "components/CComponentBehavior.h"
#include "dialogs/CLabel.h"
#include "dialogs/ComboBoxFill.h"
#include "foundation/LocalizedString.h"
#include "model/CTarvioModel.h"

#include <filesystem>
#include <system_error>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

namespace
{

// The glue choices, in the order of the "Glue to:" list.
constexpr char kGlueChoices[] = "None;Any;Horizontal;Vertical;Sloped;";

// The byte count's conversion of a size format, widened to 64 bits ("%d" and a positional
// "%1$d" alike), so that counts past 2^31 come out whole.
orlend_ustring WidenCountConversion(orlend_ustring format)
{
    // "%1$d" becomes "%1$lld" and "%d" becomes "%lld". Neither replacement creates text that the
    // other would match, and "%.2lf" is left alone.
    format.Replace(u"$d", u"$lld");
    format.Replace(u"%d", u"%lld");
    return format;
}

} // namespace

CFilePP::CFilePP(wxWindow* parent) : CStackedPage(kTemplateId, parent)
{
    // Fills the members without touching a control, which is why it can run this early.
    LoadFromModel(orlend::model::GetCurrentModel());
}

orlend_ustring CFilePP::FormatSize(uint64_t bytes)
{
    const orlend_ustring format = WidenCountConversion(GetLocalizedString("%.2lfKB (%d Bytes)"));
    orlend_ustring text;
    // The casts must match the conversions of the format, double for the first and long long for
    // the second. 1536 bytes give "1.50KB (1536 Bytes)" in the untranslated format.
    text.Format(format.c_str(), static_cast<double>(bytes) / 1024.0, static_cast<long long>(bytes));
    return text;
}

// Makes the controls in code, with positions in dialog units so that the layout follows the dialog
// font. The page owns them as its child windows, so the member pointers are not to be deleted.
bool CFilePP::OnInitDialog()
{
    SetClientSize(ConvertDialogToPixels(wxSize(242, 176)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int width, int height)
    { return ConvertDialogToPixels(wxSize(width, height)); };
    // The caption sits two units lower than its row, to line up with the text inside the box
    // beside it.
    auto caption = [&](const char* text, int y)
    { new wxStaticText(this, wxID_ANY, ToWxString(GetLocalizedString(text)), at(7, y + 2)); };
    // The line under a section heading, across the page.
    auto separator = [&](int y)
    { new wxStaticLine(this, wxID_ANY, at(7, y), size(228, 1), wxLI_HORIZONTAL); };

    m_generalLabel = new CLabel(this, kGeneralLabelId, ToWxString(GetLocalizedString("General")),
                                at(7, 4), size(60, 9));
    separator(14);
    caption("Location:", 18);
    m_locationBox =
        new wxTextCtrl(this, kLocationId, wxString(), at(60, 18), size(175, 12), wxTE_READONLY);
    caption("Version:", 33);
    m_versionBox =
        new wxTextCtrl(this, kVersionId, wxString(), at(60, 33), size(175, 12), wxTE_READONLY);
    caption("Size:", 48);
    m_sizeBox = new wxTextCtrl(this, kSizeId, wxString(), at(60, 48), size(175, 12), wxTE_READONLY);
    caption("Name:", 63);
    m_nameBox = new wxTextCtrl(this, kNameId, wxString(), at(60, 63), size(175, 12));
    caption("Description:", 78);
    m_descriptionBox =
        new wxTextCtrl(this, kDescriptionId, wxString(), at(60, 78), size(175, 28), wxTE_MULTILINE);
    m_redefineThumbnailBox =
        new wxCheckBox(this, kRedefineThumbnailId,
                       ToWxString(GetLocalizedString("Redefine thumbnail on save")), at(60, 109));
    m_idLabel =
        new wxStaticText(this, kIdLabelId, ToWxString(GetLocalizedString("ID:")), at(7, 121));
    m_identifierBox =
        new wxTextCtrl(this, kIdentifierId, wxString(), at(60, 121), size(175, 12), wxTE_READONLY);
    m_alignmentLabel =
        new CLabel(this, kAlignmentLabelId, ToWxString(GetLocalizedString("Alignment")), at(7, 128),
                   size(60, 9));
    separator(138);
    caption("Glue to:", 140);
    m_glueList = new wxChoice(this, kGlueToId, at(60, 140), size(80, 12));
    m_alwaysFaceCameraBox =
        new wxCheckBox(this, kAlwaysFaceCameraId,
                       ToWxString(GetLocalizedString("Always face camera")), at(150, 140));
    m_shadowsFaceSunBox = new wxCheckBox(
        this, kShadowsFaceSunId, ToWxString(GetLocalizedString("Shadows face sun")), at(150, 152));
    m_cutOpeningBox = new wxCheckBox(this, kCutOpeningId,
                                     ToWxString(GetLocalizedString("Cut opening")), at(150, 164));

    CStackedPage::OnInitDialog();
    // The list has no entries before this call, and TransferToControls selects nothing in an empty
    // list, so the glue index is passed again along with the entries.
    FillComboBoxFromList(m_glueList, GetLocalizedString(kGlueChoices), m_glueIndex);
    m_generalLabel->SetFontBold(true);
    m_alignmentLabel->SetFontBold(true);
    // The ID row reaches from 121 to 133 and the "Alignment" heading starts at 128, so the two
    // would overlap if the row were shown.
    m_idLabel->Hide();
    m_identifierBox->Hide();
    return true;
}

// Sets every value shown on the page on each path through it, so nothing of the previous model
// remains. A null model gives the values of a file that was never saved. The controls keep their
// old contents until TransferToControls runs.
void CFilePP::LoadFromModel(orlend::model::CTarvioModel* model)
{
    if (model == nullptr)
    {
        m_location = GetLocalizedString("(Never saved)");
        m_size.clear();
        m_version.clear();
        m_name.clear();
        m_description.clear();
        m_redefineThumbnail = true;
        m_cutOpening = false;
        m_glueIndex = 0;
        m_alwaysFaceCamera = false;
        m_shadowsFaceSun = false;
        return;
    }

    m_location = model->GetFilePath();
    if (m_location.empty())
    {
        m_location = GetLocalizedString("(Never saved)");
        m_size.clear();
    }
    else
    {
        std::error_code error;
        // Going through char8_t makes the path be read as UTF-8, whatever the narrow encoding of
        // the system is.
        const std::filesystem::path path(
            std::u8string(reinterpret_cast<const char8_t*>(m_location.ToUtf8().c_str())));
        // With the error_code overload, a deleted or unreachable file sets the error instead of
        // throwing. The number returned is then meaningless, so the error is tested before it is
        // used.
        const uintmax_t bytes = std::filesystem::file_size(path, error);
        // A file whose status cannot be read shows no size rather than the previous one.
        m_size = error ? orlend_ustring() : FormatSize(static_cast<uint64_t>(bytes));
    }

    m_version = model->GetVersionInfo().ToString();
    m_name = model->GetName();
    m_description = model->GetDescription();
    m_redefineThumbnail = model->GetRedefineThumbnail();

    if (const orlend::model::CComponentBehavior* behavior = model->GetComponentBehavior())
    {
        m_cutOpening = behavior->CutsOpening();
        m_glueIndex = behavior->GetGlueToChoice();
        m_alwaysFaceCamera = behavior->AlwaysFacesCamera();
        m_shadowsFaceSun = behavior->ShadowsFaceSun();
    }
    else
    {
        // A model without a component behavior gets the same alignment defaults as no model at
        // all.
        m_cutOpening = false;
        m_glueIndex = 0;
        m_alwaysFaceCamera = false;
        m_shadowsFaceSun = false;
    }
}

void CFilePP::TransferToControls()
{
    // OnInitDialog makes the controls together, so this one pointer stands for all of them.
    if (m_nameBox == nullptr)
    {
        return;
    }
    // ChangeValue, unlike SetValue, sends no text event, so filling the boxes does not look like
    // typing by the user.
    m_nameBox->ChangeValue(ToWxString(m_name));
    m_descriptionBox->ChangeValue(ToWxString(m_description));
    m_locationBox->ChangeValue(ToWxString(m_location));
    m_redefineThumbnailBox->SetValue(m_redefineThumbnail);
    m_versionBox->ChangeValue(ToWxString(m_version));
    m_cutOpeningBox->SetValue(m_cutOpening);
    // The sign is tested before the cast, since -1 as unsigned would be a huge number. In a list
    // of five entries, 0 to 4 are selected and anything else clears the selection.
    if (m_glueIndex >= 0 && static_cast<unsigned>(m_glueIndex) < m_glueList->GetCount())
    {
        m_glueList->SetSelection(m_glueIndex);
    }
    else
    {
        m_glueList->SetSelection(wxNOT_FOUND);
    }
    m_alwaysFaceCameraBox->SetValue(m_alwaysFaceCamera);
    m_shadowsFaceSunBox->SetValue(m_shadowsFaceSun);
    m_sizeBox->ChangeValue(ToWxString(m_size));
}

// Takes null as well, which shows the never-saved values. Before the controls exist it just
// updates the members, and OnInitDialog works from those later.
void CFilePP::OnModelChanged(orlend::model::CTarvioModel* model)
{
    LoadFromModel(model);
    TransferToControls();
    if (m_nameBox == nullptr)
    {
        return;
    }
    // These are the controls that accept input; the location, version and size boxes are read-only
    // already and stay enabled.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_glueList, m_cutOpeningBox, m_redefineThumbnailBox, m_nameBox, m_descriptionBox,
             m_alwaysFaceCameraBox, m_shadowsFaceSunBox})
    {
        control->Disable();
    }
    Refresh(true);
}
