/*
 * Runs the panel in which the user sees and edits how the current model is drawn: face style,
 * edges, edge effects, transparency and sun shading. LoadFromOptions copies the model's options
 * into members, and ExchangeData, the two list selectors and UpdateButtons carry those to the
 * controls. A click writes its option at once and then asks for the views to be redrawn, while a
 * number typed in a box only marks the box pending until Enter or loss of focus commits it.
 * Changes made elsewhere come back through OnNotification.
 */
#include "dialogs/DisplaySettingsDlg.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "dialogs/ComboBoxFill.h"
#include "dialogs/DetailsButton.h"
#include "dialogs/MessageBox.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "render/ShellServices.h"
#include "viewer/SVGButton.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using orlend::appearance::CRenderingOptions;
using orlend::appearance::CShadowInfo;
using orlend::appearance::RenderingOptionsChange;
using orlend::appearance::ShadowChange;
using orlend::utils::GetLocalizedString;

namespace
{

// Each list is translated as one string, so a translation must keep the number and order of the
// items: the selected index is what the code goes by, not the text.
constexpr const char* kEdgeColorItems = "All same;By material;By axis;";
// The index in this list is itself the option value: OnChoice passes it straight to
// SetTransparencySort, and SelectQualityItem selects by it. An item added or moved here changes
// what is stored.
constexpr const char* kQualityItems = "Faster;Medium;Nicer;";

wxString Translated(const char* text)
{
    return ToWxString(GetLocalizedString(text));
}

// Replaces the first two "%d" of a translated message by the numbers; the translation is
// never used as a format of its own.
wxString FillRange(wxString text, int minimum, int maximum)
{
    // Each pass searches from the start, and the placeholder just filled is gone, so the second
    // number lands in the second one: "between %d and %d" with 1 and 20 becomes "between 1 and
    // 20". A translation with fewer placeholders ends the loop early.
    for (const int value : {minimum, maximum})
    {
        const int at = text.Find("%d");
        if (at == wxNOT_FOUND)
        {
            break;
        }
        text.replace(static_cast<size_t>(at), 2, wxString::Format("%d", value));
    }
    return text;
}

// The range of each edit box, in the order of the boxes.
struct BoxRange
{
    int minimum;
    int maximum;
};
// Indexed by EditBox, so the entries must follow that enumeration. The first three ranges are the
// same as the clamps in LoadFromOptions and OnNotification and have to be changed together with
// them.
constexpr BoxRange kBoxRanges[4] = {{1, 20}, {1, 20}, {1, 99}, {0, 99}};

} // namespace

// Accepts a whole decimal number with blanks around it and an optional plus sign. On failure value
// is left untouched and message holds the translated reason; on success message is left as it was.
bool ReadIntegerInRange(const wxString& text, int minimum, int maximum, int& value,
                        wxString& message)
{
    const std::string digits = wxString(text).Trim(true).Trim(false).ToStdString();
    int read = 0;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here:
    // "+12" reads as 12, while a plus alone leaves nothing to read and is refused below.
    if (first != last && *first == '+')
    {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, read);
    // The end must be reached, or "12a" would pass as 12. A number too large for an int sets the
    // error as well, so it gets this message and not the one about the range.
    if (digits.empty() || error != std::errc() || end != last)
    {
        message = Translated("Please enter an integer.");
        return false;
    }
    if (read < minimum || read > maximum)
    {
        message =
            FillRange(Translated("Please enter an integer between %d and %d."), minimum, maximum);
        return false;
    }
    value = read;
    return true;
}

CDisplaySettingsDlg::CDisplaySettingsDlg() : CPanelContent(kTemplateId) {}

CDisplaySettingsDlg::~CDisplaySettingsDlg()
{
    // The tray detaches a panel before it deletes it; a panel deleted while still attached
    // must not stay in the notification centre's lists.
    m_observers.Stop();
}

// Looked up anew on each call and never kept, since the current model may change while the panel
// is open. The result is null without a model, so callers must test it.
CRenderingOptions* CDisplaySettingsDlg::CurrentOptions()
{
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetRenderingOptions() : nullptr;
}

// Makes all child controls at template positions and binds their events; values, images and list
// items come later in OnInitDialog. Creation order is also the order in which the Tab key visits
// the controls.
void CDisplaySettingsDlg::CreateControls()
{
    // The template: 152 x 178 dialog units, two rows more than the original 151, since the
    // toolkit's texts and lists are wider and taller than the template's. The part above
    // separator 1310 is what the collapsed panel shows.
    SetClientSize(ConvertDialogToPixels(wxSize(152, 178)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int width, int height)
    { return ConvertDialogToPixels(wxSize(width, height)); };
    auto button = [&](int id, int x, int y)
    {
        auto* made = new CSVGFlatButton(this, id, at(x, y), size(18, 18));
        made->SetSquare(true);
        return made;
    };
    // A check box never gets less than the toolkit needs for its box and text (GTK warns of
    // a check button smaller than that): the template's size where it is enough.
    auto check = [&](int id, const char* label, int x, int y, int width)
    {
        auto* made = new wxCheckBox(this, id, Translated(label), at(x, y), size(width, 10));
        wxSize extent = made->GetSize();
        extent.IncTo(made->GetBestSize());
        made->SetSize(extent);
        return made;
    };
    auto label = [&](const char* text, int x, int y, int width)
    { new wxStaticText(this, wxID_ANY, Translated(text), at(x, y), size(width, 8)); };
    auto edit = [&](int id, int x, int y)
    {
        // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER, and Enter would not
        // commit the value.
        return new wxTextCtrl(this, id, wxString(), at(x, y), size(22, 12),
                              wxTE_PROCESS_ENTER | wxTE_RIGHT);
    };

    m_xrayButton = button(kIdXRay, 4, 4);
    m_backEdgesButton = button(kIdBackEdges, 24, 4);
    m_detailsButton = new CDetailsButton(this, kIdDetails, at(134, 4), size(14, 14));
    m_detailsButton->SetSquare(true);
    m_wireframeButton = button(kIdWireframe, 4, 24);
    m_hiddenLineButton = button(kIdHiddenLine, 24, 24);
    m_shadedButton = button(kIdShaded, 44, 24);
    m_texturesButton = button(kIdTextures, 64, 24);
    m_monochromeButton = button(kIdMonochrome, 84, 24);
    // Never seen by the user: its position alone matters, as OnInitDialog derives the collapsed
    // height from its lower edge. It must stay between the button rows and the first control of
    // the details.
    m_collapseMark = new wxStaticLine(this, kIdCollapseMark, at(4, 45), size(144, 1));
    m_collapseMark->Hide();

    label("Show:", 4, 50, 28);
    m_edgesBox = check(kIdEdges, "Edges", 34, 49, 60);
    m_separatorMiddle = new wxStaticLine(this, kIdSeparatorMiddle, at(4, 61), size(144, 1));
    label("Edge Effects:", 4, 64, 60);
    m_profilesBox = check(kIdProfiles, "&Profiles", 8, 76, 46);
    m_edits[kProfileWidthBox] = edit(kIdProfileWidth, 54, 75);
    m_jitterBox = check(kIdJitter, "&Jitter", 82, 76, 46);
    m_depthCueBox = check(kIdDepthCue, "&Depth cue", 8, 89, 46);
    m_edits[kDepthCueWidthBox] = edit(kIdDepthCueWidth, 54, 88);
    m_endpointsBox = check(kIdEndpoints, "Endpoints", 82, 89, 44);
    m_edits[kEndpointWidthBox] = edit(kIdEndpointWidth, 127, 88);
    m_extensionBox = check(kIdExtension, "&Extension", 8, 102, 46);
    m_edits[kExtensionLengthBox] = edit(kIdExtensionLength, 54, 101);
    // A check box grown past the template pushes the boxes after it on its row to the right;
    // the three boxes of the first column stay in one column.
    const auto after = [](wxWindow* box, const wxWindow* before)
    { return std::max(box->GetPosition().x, before->GetRect().GetRight() + 1); };
    // The widest of the three check boxes decides the column. With edit boxes at x 108 and check
    // boxes whose right edges are at 100, 115 and 104, the candidates are 108, 116 and 108, so all
    // three edit boxes move to 116.
    const int firstColumn = std::max({after(m_edits[kProfileWidthBox], m_profilesBox),
                                      after(m_edits[kDepthCueWidthBox], m_depthCueBox),
                                      after(m_edits[kExtensionLengthBox], m_extensionBox)});
    for (const int box : {kProfileWidthBox, kDepthCueWidthBox, kExtensionLengthBox})
    {
        m_edits[box]->Move(firstColumn, m_edits[box]->GetPosition().y);
    }
    // This box stands alone in its column, so it gives way only to its own check box and need not
    // line up with others.
    m_edits[kEndpointWidthBox]->Move(after(m_edits[kEndpointWidthBox], m_endpointsBox),
                                     m_edits[kEndpointWidthBox]->GetPosition().y);
    // The lists keep the height the toolkit gives them.
    auto list = [&](int id, int x, int y, int width)
    { return new wxChoice(this, id, at(x, y), wxSize(size(width, 0).x, wxDefaultCoord)); };
    label("Edge Color:", 8, 118, 40);
    m_edgeColorList = list(kIdEdgeColor, 54, 115, 70);
    m_separatorLower = new wxStaticLine(this, kIdSeparatorLower, at(4, 133), size(144, 1));
    label("Faces:", 4, 137, 28);
    m_useSunBox = check(kIdUseSun, "Use sun for shading", 34, 136, 114);
    m_transparencyBox = check(kIdTransparency, "Enable transparency", 34, 148, 114);
    label("Quality:", 34, 163, 30);
    m_qualityList = list(kIdQuality, 66, 160, 58);

    // Command events travel from a child up to its parent, so one handler on the panel serves all
    // buttons, another all check boxes and a third both lists; each tells them apart by id.
    Bind(wxEVT_BUTTON, &CDisplaySettingsDlg::OnButton, this);
    Bind(wxEVT_CHECKBOX, &CDisplaySettingsDlg::OnCheckBox, this);
    Bind(wxEVT_CHOICE, &CDisplaySettingsDlg::OnChoice, this);
    // Focus and key events do not travel up to the parent, so these handlers must be bound on each
    // box itself.
    for (wxTextCtrl* box : m_edits)
    {
        box->Bind(wxEVT_TEXT, &CDisplaySettingsDlg::OnEditChange, this);
        box->Bind(wxEVT_TEXT_ENTER, &CDisplaySettingsDlg::OnEditEnter, this);
        box->Bind(wxEVT_KILL_FOCUS, &CDisplaySettingsDlg::OnEditKillFocus, this);
        box->Bind(wxEVT_KEY_DOWN, &CDisplaySettingsDlg::OnEditKeyDown, this);
    }
    Bind(wxEVT_SIZE, &CDisplaySettingsDlg::OnSizeEvent, this);
}

// The order matters: the controls must exist before anything is filled, the lists need their items
// before LoadFromOptions selects one, and the full height must be measured before the panel is
// shrunk.
bool CDisplaySettingsDlg::OnInitDialog()
{
    CreateControls();
    if (!CPanelContent::OnInitDialog())
    {
        return false;
    }
    FillComboBoxFromList(m_edgeColorList, GetLocalizedString(kEdgeColorItems), 0);
    FillComboBoxFromList(m_qualityList, GetLocalizedString(kQualityItems), 0);

    m_xrayButton->SetSVGImageDefaultColour(u"dlg_style_face_xray.svg");
    m_backEdgesButton->SetSVGImageDefaultColour(u"dlg_display_settings_backedges.svg");
    m_wireframeButton->SetSVGImageDefaultColour(u"dlg_style_face_wireframe.svg");
    m_hiddenLineButton->SetSVGImageDefaultColour(u"dlg_style_face_hiddenline.svg");
    m_shadedButton->SetSVGImageDefaultColour(u"dlg_style_face_shaded.svg");
    m_texturesButton->SetSVGImageDefaultColour(u"dlg_style_face_textures.svg");
    m_monochromeButton->SetSVGImageDefaultColour(u"dlg_style_face_monochrome.svg");
    // The button has to know its state before its tooltip is set, because the text offers the
    // opposite of what is shown.
    m_detailsButton->Init(IsExpanded());
    m_detailsButton->SetToolTipText(ToolTipFor(kIdDetails));

    // Taken while the panel still has the full size given by CreateControls; after the resize
    // below it could be the collapsed height.
    m_expandedHeight = GetSize().GetHeight();
    const wxRect mark = m_collapseMark->GetRect();
    // GetBottom is the last pixel row inside the rectangle, so one is added to get a height: a
    // mark at y 90 that is 2 high has its bottom at 91 and gives 92.
    m_collapsedHeight = mark.GetBottom() + 1;
    const int wanted = GetHeight(IsExpanded());
    if (wanted != GetSize().GetHeight())
    {
        SetSize(GetSize().GetWidth(), wanted);
    }
    // Comes last since it fills controls, selects list items and sets button states. Without a
    // current model it returns at once and the controls keep their initial state.
    LoadFromOptions();
    return true;
}

wxString CDisplaySettingsDlg::GetTitle() const
{
    return Translated("Display Settings");
}

void CDisplaySettingsDlg::AttachObservers()
{
    m_observers.Start({orlend::notifications::kRenderingOptionsChange,
                       orlend::notifications::kResynchUINotification,
                       orlend::notifications::kTerminateUINotification,
                       orlend::notifications::kShadowNotification});
}

void CDisplaySettingsDlg::DetachObservers()
{
    m_observers.Stop();
}

void CDisplaySettingsDlg::RefreshContent()
{
    LoadFromOptions();
}

wxString CDisplaySettingsDlg::GetToolTipText(UINT controlId) const
{
    switch (controlId)
    {
    case kIdWireframe:
        return Translated("Display only edges in the model");
    case kIdHiddenLine:
        return Translated("Hide all back edges and face colors in the model.");
    case kIdShaded:
        return Translated("Display the model with solid colored faces.");
    case kIdXRay:
        return Translated("Display the model with globally transparent faces");
    case kIdBackEdges:
        return Translated("Display the model with back edges dashed");
    case kIdTextures:
        return Translated("Display the model with textured faces");
    case kIdMonochrome:
        return Translated("Display the model with only front and back face colors");
    case kIdDetails:
        // The button's tooltip changes with its state, so it is asked each time; before
        // CreateControls has made the button the text is empty.
        return m_detailsButton != nullptr ? m_detailsButton->GetToolTipText() : wxString();
    default:
        return wxString();
    }
}

// Both heights are measured in OnInitDialog, so the result has a meaning only after that has run.
int CDisplaySettingsDlg::GetHeight(bool expanded) const
{
    return expanded ? m_expandedHeight : m_collapsedHeight;
}

// Sets textured only for the old textured mode and otherwise leaves it as the caller had it,
// because plain and textured faces are one style here, told apart by that flag. Callers pass
// m_textured, which must therefore already hold the texture option. A mode not listed counts as
// shaded.
int CDisplaySettingsDlg::FaceStyleFromRenderMode(int32_t mode, bool& textured)
{
    switch (mode)
    {
    case orlend::appearance::kRenderWireframe:
        return kFaceStyleWireframe;
    case orlend::appearance::kRenderHiddenLine:
        return kFaceStyleHiddenLine;
    case orlend::appearance::kRenderMonochrome:
        return kFaceStyleMonochrome;
    case orlend::appearance::kRenderOldTextured:
        textured = true;
        return kFaceStyleShaded;
    default:
        return kFaceStyleShaded;
    }
}

// A mode the list has no item for is shown as the first choice, "All same"; the option itself is
// not changed by that.
int CDisplaySettingsDlg::EdgeColorItemFromMode(int32_t mode)
{
    switch (mode)
    {
    case orlend::appearance::kEdgeColorByMaterial:
        return kEdgeColorItemMaterial;
    case orlend::appearance::kEdgeColorByAxis:
        return kEdgeColorItemAxis;
    default:
        return kEdgeColorItemForeground;
    }
}

// The reverse of EdgeColorItemFromMode. An index outside the list, such as the -1 of an empty
// selection, gives -1, which OnChoice takes as nothing to write.
int CDisplaySettingsDlg::EdgeColorModeFromItem(int item)
{
    switch (item)
    {
    case kEdgeColorItemForeground:
        return orlend::appearance::kEdgeColorForeground;
    case kEdgeColorItemMaterial:
        return orlend::appearance::kEdgeColorByMaterial;
    case kEdgeColorItemAxis:
        return orlend::appearance::kEdgeColorByAxis;
    default:
        return -1;
    }
}

// Refreshes the whole panel from the current model. Numbers are clamped in the members only, so an
// odd stored value is not written back by merely opening the panel: a stored profile width of 0
// appears as 1 while the option stays 0. Without a model the members and controls are left as they
// are.
void CDisplaySettingsDlg::LoadFromOptions()
{
    CRenderingOptions* options = CurrentOptions();
    if (options == nullptr)
    {
        return;
    }
    m_jitter = options->GetJitterEdges();
    m_edges = options->GetEdgeDisplayMode() != 0;
    m_extension = options->GetExtendLines();
    m_extensionLength = std::max(options->GetLineExtension(), 0);
    m_profiles = options->GetDrawSilhouettes();
    m_depthCue = options->GetDrawDepthQue();
    m_profileWidth = std::clamp(options->GetSilhouetteWidth(), 1, 20);
    m_depthCueWidth = std::clamp(options->GetDepthQueWidth(), 1, 20);
    m_endpoints = options->GetDrawLineEnds();
    m_endpointWidth = std::clamp(options->GetLineEndWidth(), 1, 99);
    m_xray = options->GetModelTransparency();
    m_backEdges = options->GetDrawBackEdges();
    m_transparency = options->GetMaterialTransparency();
    m_textured = options->GetTexture();
    m_quality = options->GetTransparencySort();
    EnableValueControls();

    // Must follow the reading of GetTexture above, as the old textured mode overrides that flag
    // with true; in the reverse order the flag would be lost.
    m_faceStyle = FaceStyleFromRenderMode(options->GetRenderMode(), m_textured);
    m_edgeColorMode = options->GetEdgeColorMode();
    // The model cannot be null here, since CurrentOptions has just returned options taken from it.
    // The shadow info can be, and then the last known sun setting stays.
    CShadowInfo* shadows = orlend::model::GetCurrentModel()->GetShadowInfo();
    if (shadows != nullptr)
    {
        m_useSun = shadows->GetUseSunForAllShading();
    }
    // The members go to the check boxes and edit boxes first; the two lists and the buttons are
    // not covered by ExchangeData and need their own calls.
    ExchangeData(false);
    SelectEdgeColorItem();
    SelectQualityItem();
    UpdateButtons();
}

// A number can be edited only while its effect is on, and the quality only while something can be
// transparent, be it the whole model or its materials. The first edit box stands for all controls,
// as CreateControls makes them together.
void CDisplaySettingsDlg::EnableValueControls()
{
    if (m_edits[0] == nullptr)
    {
        return;
    }
    m_edits[kExtensionLengthBox]->Enable(m_extension);
    m_edits[kProfileWidthBox]->Enable(m_profiles);
    m_edits[kDepthCueWidthBox]->Enable(m_depthCue);
    m_edits[kEndpointWidthBox]->Enable(m_endpoints);
    m_qualityList->Enable(m_xray || m_transparency);
}

// Brings checked and enabled states in line with the members and the options. It reads both
// m_faceStyle and the stored render mode, so a caller that changes the mode must update the two
// before calling.
void CDisplaySettingsDlg::UpdateButtons()
{
    if (m_xrayButton == nullptr)
    {
        return;
    }
    // X-ray has no meaning without faces, so wireframe disables its button. A style outside the
    // known ones leaves the button as it is.
    if (m_faceStyle >= kFaceStyleWireframe && m_faceStyle <= kFaceStyleMonochrome)
    {
        m_xrayButton->Enable(m_faceStyle != kFaceStyleWireframe);
    }
    // Without options both tests count as true, so the buttons then follow the members alone.
    CRenderingOptions* options = CurrentOptions();
    const bool solid =
        options == nullptr || options->GetRenderMode() != orlend::appearance::kRenderWireframe;
    const bool edgesWithFaces = options == nullptr || options->DrawsEdgesWithFaces();
    m_backEdgesButton->Enable(edgesWithFaces);

    CSVGFlatButton* styles[] = {m_wireframeButton, m_hiddenLineButton, m_shadedButton,
                                m_texturesButton, m_monochromeButton};
    // All style buttons are cleared first, so at most one of them is checked afterwards, whichever
    // was checked before.
    for (CSVGFlatButton* style : styles)
    {
        style->SetChecked(0, false);
    }
    switch (m_faceStyle)
    {
    case kFaceStyleWireframe:
        m_wireframeButton->SetChecked(1, false);
        break;
    case kFaceStyleHiddenLine:
        m_hiddenLineButton->SetChecked(1, false);
        break;
    // Plain and textured faces share this style, and m_textured picks which of the two buttons is
    // checked.
    case kFaceStyleShaded:
        (m_textured ? m_texturesButton : m_shadedButton)->SetChecked(1, false);
        break;
    case kFaceStyleMonochrome:
        m_monochromeButton->SetChecked(1, false);
        break;
    default:
        break;
    }
    // m_xray itself is kept while wireframe hides it: with X-ray on, a switch to wireframe
    // unchecks the button, and a switch back to shaded checks it again.
    m_xrayButton->SetChecked(m_xray && solid ? 1 : 0, false);
    m_backEdgesButton->SetChecked(m_backEdges && edgesWithFaces ? 1 : 0, false);
    EnableValueControls();
    Refresh(true);
}

void CDisplaySettingsDlg::SelectEdgeColorItem()
{
    // The former value is put back rather than 0, so a call made during another update does not
    // end that update's protection early. OnChoice and OnEditChange ignore events while the mark
    // is set.
    const uint8_t saved = m_updatingControls;
    m_updatingControls = 1;
    if (m_edgeColorList != nullptr)
    {
        m_edgeColorList->SetSelection(EdgeColorItemFromMode(m_edgeColorMode));
    }
    m_updatingControls = saved;
}

void CDisplaySettingsDlg::SelectQualityItem()
{
    const uint8_t saved = m_updatingControls;
    m_updatingControls = 1;
    if (m_qualityList != nullptr)
    {
        // An index past the end must not reach SetSelection. With three items, 0 to 2 are
        // selected, while 3 or -1 clears the selection and leaves m_quality as read.
        const bool listed =
            m_quality >= 0 && m_quality < static_cast<int>(m_qualityList->GetCount());
        m_qualityList->SetSelection(listed ? m_quality : wxNOT_FOUND);
    }
    m_updatingControls = saved;
}

// Returns a reference so that ExchangeData can use one loop both to show the members and to store
// into them. A new box needs a case here and in OptionValue, or it would share the extension
// length.
int& CDisplaySettingsDlg::ExchangeValue(EditBox box)
{
    switch (box)
    {
    case kProfileWidthBox:
        return m_profileWidth;
    case kDepthCueWidthBox:
        return m_depthCueWidth;
    case kEndpointWidthBox:
        return m_endpointWidth;
    case kExtensionLengthBox:
    default:
        return m_extensionLength;
    }
}

// Reads the stored value without the clamps of LoadFromOptions. The 0 returned without options is
// also a valid extension length, so callers test CurrentOptions themselves before they trust a
// difference.
int CDisplaySettingsDlg::OptionValue(EditBox box) const
{
    const CRenderingOptions* options = CurrentOptions();
    if (options == nullptr)
    {
        return 0;
    }
    switch (box)
    {
    case kProfileWidthBox:
        return options->GetSilhouetteWidth();
    case kDepthCueWidthBox:
        return options->GetDepthQueWidth();
    case kEndpointWidthBox:
        return options->GetLineEndWidth();
    case kExtensionLengthBox:
    default:
        return options->GetLineExtension();
    }
}

void CDisplaySettingsDlg::ShowBoxValue(EditBox box, int value)
{
    const uint8_t saved = m_updatingControls;
    m_updatingControls = 1;
    // ChangeValue, unlike SetValue, sends no text event, so a value shown by the program does not
    // mark the box as pending.
    m_edits[box]->ChangeValue(wxString::Format("%d", value));
    m_updatingControls = saved;
}

// Moves data between members and controls: false shows the members, true reads the controls. The
// result is false when the controls do not exist yet or a number is refused. Neither direction
// touches the model or the pending marks; writing the options is left to CommitBox.
bool CDisplaySettingsDlg::ExchangeData(bool save)
{
    if (m_edits[0] == nullptr)
    {
        return false;
    }
    if (!save)
    {
        const uint8_t saved = m_updatingControls;
        m_updatingControls = 1;
        m_jitterBox->SetValue(m_jitter);
        m_edgesBox->SetValue(m_edges);
        m_extensionBox->SetValue(m_extension);
        m_endpointsBox->SetValue(m_endpoints);
        m_profilesBox->SetValue(m_profiles);
        m_depthCueBox->SetValue(m_depthCue);
        for (const EditBox box :
             {kProfileWidthBox, kDepthCueWidthBox, kEndpointWidthBox, kExtensionLengthBox})
        {
            m_edits[box]->ChangeValue(wxString::Format("%d", ExchangeValue(box)));
        }
        m_transparencyBox->SetValue(m_transparency);
        m_useSunBox->SetValue(m_useSun);
        m_updatingControls = saved;
        return true;
    }
    // Every box is read and checked before any value is taken, so a failure changes none.
    int read[4] = {};
    // The first bad box in this order is reported and ends the check, so the user sees one message
    // at a time.
    for (const EditBox box :
         {kProfileWidthBox, kDepthCueWidthBox, kEndpointWidthBox, kExtensionLengthBox})
    {
        wxString message;
        if (!ReadIntegerInRange(m_edits[box]->GetValue(), kBoxRanges[box].minimum,
                                kBoxRanges[box].maximum, read[box], message))
        {
            ShowMessage(message, this);
            wxTextCtrl* failing = m_edits[box];
            // This may run inside the box's own loss of focus, where the focus change under way
            // would undo a SetFocus. Queued, it runs after that change has finished and selects
            // the text for retyping.
            CallAfter(
                [failing]
                {
                    failing->SetFocus();
                    failing->SelectAll();
                });
            return false;
        }
    }
    for (const EditBox box :
         {kProfileWidthBox, kDepthCueWidthBox, kEndpointWidthBox, kExtensionLengthBox})
    {
        ExchangeValue(box) = read[box];
    }
    m_jitter = m_jitterBox->GetValue();
    m_edges = m_edgesBox->GetValue();
    m_extension = m_extensionBox->GetValue();
    m_endpoints = m_endpointsBox->GetValue();
    m_profiles = m_profilesBox->GetValue();
    m_depthCue = m_depthCueBox->GetValue();
    m_transparency = m_transparencyBox->GetValue();
    m_useSun = m_useSunBox->GetValue();
    return true;
}

void CDisplaySettingsDlg::RepaintPanel()
{
    Refresh(true);
}

// Writes one box's number to the options. Returns false only when a number was refused; without
// options there is nothing to write to, so the mark is dropped and the result is true.
bool CDisplaySettingsDlg::CommitBox(EditBox box)
{
    // Cleared before the check, because a message shown by ExchangeData can take the focus from
    // the box. OnBoxFocusLost then finds nothing pending and does not start a second commit with
    // the same message.
    m_pending[box] = 0;
    CRenderingOptions* options = CurrentOptions();
    if (options == nullptr)
    {
        return true;
    }
    // Reads all four boxes, not just this one, so a bad number in another box also refuses this
    // commit, and the focus then goes to that other box.
    if (!ExchangeData(true))
    {
        // Nothing was written, so the typed value still waits for its commit.
        m_pending[box] = 1;
        return false;
    }
    // Only this box's option is written, though the members now hold the numbers of all four. The
    // others keep their pending marks and reach the options through their own commits.
    switch (box)
    {
    case kProfileWidthBox:
        options->SetSilhouetteWidth(m_profileWidth);
        break;
    case kDepthCueWidthBox:
        options->SetDepthQueWidth(m_depthCueWidth);
        break;
    case kEndpointWidthBox:
        options->SetLineEndWidth(m_endpointWidth);
        break;
    case kExtensionLengthBox:
        options->SetLineExtension(m_extensionLength);
        break;
    }
    UpdateButtons();
    orlend::render::UpdateActiveDocumentViews();
    return true;
}

// An edited box is committed. One that was not edited is only compared, and shows the stored value
// when that differs from the member.
void CDisplaySettingsDlg::OnBoxFocusLost(EditBox box)
{
    if (m_pending[box] != 0)
    {
        CommitBox(box);
        return;
    }
    if (CurrentOptions() != nullptr && OptionValue(box) != ExchangeValue(box))
    {
        ShowBoxValue(box, OptionValue(box));
    }
}

// Reached by Enter in any box, and commits every pending box, not only the one with the focus.
// Boxes without a mark are skipped, so Enter without an edit writes nothing.
void CDisplaySettingsDlg::OnOK()
{
    for (const EditBox box :
         {kEndpointWidthBox, kDepthCueWidthBox, kExtensionLengthBox, kProfileWidthBox})
    {
        // A refused value keeps its box's text and takes the focus; the other boxes wait
        // for the next commit rather than showing the same message again.
        if (m_pending[box] != 0 && !CommitBox(box))
        {
            break;
        }
    }
}

void CDisplaySettingsDlg::OnCancel()
{
    for (const EditBox box : {kProfileWidthBox, kExtensionLengthBox})
    {
        if (m_pending[box] == 0)
        {
            continue;
        }
        m_pending[box] = 0;
        if (CurrentOptions() != nullptr && OptionValue(box) != ExchangeValue(box))
        {
            ShowBoxValue(box, OptionValue(box));
        }
    }
}

// Meant for the ids of the four edit boxes alone, which is all that its callers pass, as their
// events are bound on those boxes. Any other id would be taken for the extension length.
CDisplaySettingsDlg::EditBox CDisplaySettingsDlg::BoxOfId(int id) const
{
    switch (id)
    {
    case kIdProfileWidth:
        return kProfileWidthBox;
    case kIdDepthCueWidth:
        return kDepthCueWidthBox;
    case kIdEndpointWidth:
        return kEndpointWidthBox;
    case kIdExtensionLength:
    default:
        return kExtensionLengthBox;
    }
}

void CDisplaySettingsDlg::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Handled before the options are fetched, so the panel can be folded and unfolded without a
    // model. The new state is read back from IsExpanded, which the button's image and tooltip then
    // follow.
    if (id == kIdDetails)
    {
        SetExpanded(!IsExpanded());
        if (IsExpanded())
        {
            m_detailsButton->SetShown();
        }
        else
        {
            m_detailsButton->SetHidden();
        }
        m_detailsButton->SetToolTipText(ToolTipFor(kIdDetails));
        return;
    }
    CRenderingOptions* options = CurrentOptions();
    if (options == nullptr)
    {
        // Without a model the click changes nothing here and is passed on to other handlers.
        event.Skip();
        return;
    }
    switch (id)
    {
    // The new state is the opposite of what the button shows. X-ray and dashed back edges exclude
    // each other: turning one on turns the other off, in the options and in the member, while
    // turning one off leaves the other alone.
    case kIdXRay:
        m_xray = !m_xrayButton->IsChecked();
        options->SetModelTransparency(m_xray);
        if (m_xray && options->GetDrawBackEdges())
        {
            options->SetDrawBackEdges(false);
            m_backEdges = false;
        }
        UpdateButtons();
        break;
    case kIdBackEdges:
        m_backEdges = !m_backEdgesButton->IsChecked();
        options->SetDrawBackEdges(m_backEdges);
        if (m_backEdges && options->GetModelTransparency())
        {
            options->SetModelTransparency(false);
            m_xray = false;
        }
        UpdateButtons();
        break;
    case kIdWireframe:
    case kIdHiddenLine:
    case kIdMonochrome:
        // The option and m_faceStyle are both set before UpdateButtons, which uses the one for the
        // X-ray and back edge marks and the other for the style buttons. The texture flag is left
        // alone, so it survives a visit to these styles.
        options->SetRenderMode(id == kIdWireframe    ? orlend::appearance::kRenderWireframe
                               : id == kIdHiddenLine ? orlend::appearance::kRenderHiddenLine
                                                     : orlend::appearance::kRenderMonochrome);
        m_faceStyle = id == kIdWireframe    ? kFaceStyleWireframe
                      : id == kIdHiddenLine ? kFaceStyleHiddenLine
                                            : kFaceStyleMonochrome;
        UpdateButtons();
        RepaintPanel();
        break;
    case kIdShaded:
    case kIdTextures:
        // Both buttons set the same render mode and differ only in the texture option: from
        // textured faces, a click on the shaded button keeps the mode and turns textures off.
        options->SetRenderMode(orlend::appearance::kRenderShaded);
        m_textured = id == kIdTextures;
        options->SetTexture(m_textured);
        m_faceStyle = kFaceStyleShaded;
        UpdateButtons();
        RepaintPanel();
        break;
    default:
        event.Skip();
        return;
    }
    // Reached only after an option was written; the details button, a missing model and unknown
    // ids have returned before.
    orlend::render::UpdateActiveDocumentViews();
}

void CDisplaySettingsDlg::OnCheckBox(wxCommandEvent& event)
{
    const int id = event.GetId();
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    CRenderingOptions* options = CurrentOptions();
    if (model == nullptr || options == nullptr)
    {
        return;
    }
    // Sun shading is kept in the model's shadow info, not in the rendering options, so it is
    // handled apart from the other boxes. Without shadow info only the member changes.
    if (id == kIdUseSun)
    {
        m_useSun = m_useSunBox->GetValue();
        if (CShadowInfo* shadows = model->GetShadowInfo(); shadows != nullptr)
        {
            shadows->SetUseSunForAllShading(m_useSun);
        }
        orlend::render::UpdateActiveDocumentViews();
        return;
    }
    if (id == kIdTransparency)
    {
        m_transparency = m_transparencyBox->GetValue();
        // Written only on a real change, which spares a redraw. The quality list is not enabled or
        // disabled here; that happens in OnNotification when a change of material transparency is
        // reported.
        if (m_transparency != options->GetMaterialTransparency())
        {
            options->SetMaterialTransparency(m_transparency);
            orlend::render::UpdateActiveDocumentViews();
        }
        return;
    }
    // The check boxes are read as they are; the width boxes wait for their own commit, so a
    // half-typed number does not stop a click on a check box.
    m_jitter = m_jitterBox->GetValue();
    m_edges = m_edgesBox->GetValue();
    m_extension = m_extensionBox->GetValue();
    m_endpoints = m_endpointsBox->GetValue();
    m_profiles = m_profilesBox->GetValue();
    m_depthCue = m_depthCueBox->GetValue();
    // All members were refreshed above, but only the option of the clicked box is written, so a
    // click never changes a second option here.
    switch (id)
    {
    case kIdEdges:
        // Stores 1 or 0, while reading takes any mode other than 0 as checked. Unchecking and
        // checking the box again therefore turns a stored mode of 2 into 1.
        options->SetEdgeDisplayMode(m_edges ? 1 : 0);
        break;
    case kIdProfiles:
        options->SetDrawSilhouettes(m_profiles);
        break;
    case kIdDepthCue:
        options->SetDrawDepthQue(m_depthCue);
        break;
    case kIdExtension:
        options->SetExtendLines(m_extension);
        break;
    case kIdEndpoints:
        options->SetDrawLineEnds(m_endpoints);
        break;
    case kIdJitter:
        options->SetJitterEdges(m_jitter);
        break;
    default:
        return;
    }
    // Also enables or disables the number box that belongs to the clicked effect, through
    // EnableValueControls.
    UpdateButtons();
    orlend::render::UpdateActiveDocumentViews();
}

void CDisplaySettingsDlg::OnChoice(wxCommandEvent& event)
{
    CRenderingOptions* options = CurrentOptions();
    if (event.GetId() == kIdEdgeColor)
    {
        if (m_updatingControls != 0 || options == nullptr)
        {
            return;
        }
        // The list is asked, not the event. An empty selection gives -1, and then neither the
        // option nor the member changes.
        const int mode = EdgeColorModeFromItem(m_edgeColorList->GetSelection());
        if (mode >= 0)
        {
            options->SetEdgeColorMode(mode);
            m_edgeColorMode = mode;
        }
        orlend::render::UpdateActiveDocumentViews();
        return;
    }
    if (event.GetId() == kIdQuality && options != nullptr)
    {
        m_quality = m_qualityList->GetSelection();
        // A cleared list reports -1, which must not be stored as a sort.
        if (m_quality >= 0)
        {
            options->SetTransparencySort(m_quality);
        }
        orlend::render::UpdateActiveDocumentViews();
    }
}

void CDisplaySettingsDlg::OnEditChange(wxCommandEvent& event)
{
    // Typing only marks the box; nothing is checked yet, as a half-typed number such as an empty
    // box before "12" would be refused.
    if (m_updatingControls == 0)
    {
        m_pending[BoxOfId(event.GetId())] = 1;
    }
}

void CDisplaySettingsDlg::OnEditEnter(wxCommandEvent& /*event*/)
{
    OnOK();
}

void CDisplaySettingsDlg::OnEditKillFocus(wxFocusEvent& event)
{
    // Skip below is needed as well: the toolkit's own text box must see the loss of focus to
    // finish it, for instance to stop its caret.
    OnBoxFocusLost(BoxOfId(event.GetId()));
    event.Skip();
}

void CDisplaySettingsDlg::OnEditKeyDown(wxKeyEvent& event)
{
    // Escape is used up here, so it does not go on to the toolkit. Other keys must be skipped, or
    // nothing could be typed in the box.
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        OnCancel();
        return;
    }
    event.Skip();
}

void CDisplaySettingsDlg::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    Resize();
}

// Keeps the details button against the right edge and the lines as wide as the panel. With a
// client width of 300 and a button 28 wide, the button moves to x 272; its height on the panel
// stays. It does nothing until the controls exist.
void CDisplaySettingsDlg::Resize()
{
    if (m_detailsButton == nullptr)
    {
        return;
    }
    const int right = GetClientSize().GetWidth();
    const wxRect details = m_detailsButton->GetRect();
    m_detailsButton->Move(right - details.GetWidth(), details.GetY());
    for (wxWindow* separator :
         {static_cast<wxWindow*>(m_collapseMark), static_cast<wxWindow*>(m_separatorMiddle),
          static_cast<wxWindow*>(m_separatorLower)})
    {
        StretchChildToRight(this, separator, right);
    }
}

// Keeps the panel in step with changes made elsewhere, and with its own when they are reported
// back. The name decides what data points to, so each cast may come only after its name was
// matched. Showing values here sends no control events, so a report does not lead to another
// write.
void CDisplaySettingsDlg::OnNotification(const char* name, void* data)
{
    // Held as a string so that the names are compared by content and not by address. A null name
    // becomes an empty one.
    const std::string notification = name != nullptr ? name : "";
    if (notification == orlend::notifications::kResynchUINotification)
    {
        LoadFromOptions();
        return;
    }
    if (notification == orlend::notifications::kTerminateUINotification)
    {
        DetachObservers();
        return;
    }
    if (notification == orlend::notifications::kShadowNotification)
    {
        const auto* change = static_cast<const ShadowChange*>(data);
        // Of the shadow changes only the sun setting is shown in this panel; the others are
        // ignored.
        if (change != nullptr && change->code == orlend::appearance::kUseSunForAllShadingChanged &&
            change->shadowInfo != nullptr)
        {
            m_useSun = change->shadowInfo->GetUseSunForAllShading();
            ExchangeData(false);
        }
        return;
    }
    if (notification != orlend::notifications::kRenderingOptionsChange || data == nullptr)
    {
        return;
    }
    const auto* change = static_cast<const RenderingOptionsChange*>(data);
    // The options sent with the change are preferred, and the current model's stand in when there
    // are none. With no current model the change is ignored even if it carries options.
    CRenderingOptions* options = change->options != nullptr ? change->options : CurrentOptions();
    if (CurrentOptions() == nullptr || options == nullptr)
    {
        return;
    }
    switch (change->code)
    {
    // LoadFromOptions reads everything again, including the sort that the quality list shows.
    case orlend::appearance::kAllOptionsChanged:
    case orlend::appearance::kTransparencySortChanged:
        LoadFromOptions();
        UpdateButtons();
        return;
    case orlend::appearance::kRenderModeChanged:
        // The texture flag is passed in as it stands and changes only for the old textured mode; a
        // change of the texture option itself arrives under its own code below.
        m_faceStyle = FaceStyleFromRenderMode(options->GetRenderMode(), m_textured);
        RepaintPanel();
        UpdateButtons();
        return;
    case orlend::appearance::kTextureChanged:
        m_textured = options->GetTexture();
        RepaintPanel();
        UpdateButtons();
        return;
    case orlend::appearance::kEdgeDisplayModeChanged:
        m_edges = options->GetEdgeDisplayMode() != 0;
        ExchangeData(false);
        // The edge color list is not covered by ExchangeData, so it is selected separately.
        SelectEdgeColorItem();
        UpdateButtons();
        return;
    case orlend::appearance::kEdgeColorModeChanged:
        m_edgeColorMode = options->GetEdgeColorMode();
        SelectEdgeColorItem();
        UpdateButtons();
        return;
    // The cases from here on that end in break only update their member and leave the showing to
    // the two shared calls after the switch. A new option needs its case here, or the default
    // would return without showing it.
    case orlend::appearance::kJitterEdgesChanged:
        m_jitter = options->GetJitterEdges();
        break;
    case orlend::appearance::kDrawSilhouettesChanged:
        m_profiles = options->GetDrawSilhouettes();
        break;
    case orlend::appearance::kExtendLinesChanged:
        m_extension = options->GetExtendLines();
        break;
    case orlend::appearance::kDrawDepthQueChanged:
        m_depthCue = options->GetDrawDepthQue();
        break;
    case orlend::appearance::kDrawLineEndsChanged:
        m_endpoints = options->GetDrawLineEnds();
        break;
    case orlend::appearance::kDrawBackEdgesChanged:
        m_backEdges = options->GetDrawBackEdges();
        break;
    case orlend::appearance::kSilhouetteWidthChanged:
        // The same clamp as in LoadFromOptions, so the box shows the same number whichever way the
        // value arrives: 25 is shown as 20.
        m_profileWidth = std::clamp(options->GetSilhouetteWidth(), 1, 20);
        break;
    case orlend::appearance::kDepthQueWidthChanged:
        m_depthCueWidth = std::clamp(options->GetDepthQueWidth(), 1, 20);
        break;
    case orlend::appearance::kLineEndWidthChanged:
        m_endpointWidth = std::clamp(options->GetLineEndWidth(), 1, 99);
        break;
    case orlend::appearance::kLineExtensionChanged:
        m_extensionLength = std::max(options->GetLineExtension(), 0);
        break;
    case orlend::appearance::kModelTransparencyChanged:
    case orlend::appearance::kMaterialTransparencyChanged:
        if (change->code == orlend::appearance::kModelTransparencyChanged)
        {
            m_xray = options->GetModelTransparency();
        }
        else
        {
            m_transparency = options->GetMaterialTransparency();
        }
        // Selects the sort again; whether the list is enabled follows from both transparency
        // members in UpdateButtons below.
        SelectQualityItem();
        break;
    default:
        return;
    }
    // Shows the members in all boxes, not only the changed one, so a text typed but not yet taken
    // into its member is replaced.
    ExchangeData(false);
    UpdateButtons();
}
