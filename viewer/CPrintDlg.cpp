/*
 * Runs the print settings dialog: it turns paper size, model extents and user input into a
 * consistent print size, scale and tiled sheet range. Unit choices and the page size live in
 * members and are kept in the preferences, while scale, quality, fit and extents settings are read
 * and written through the model's print options. The edit and unit handlers, and those of the
 * check boxes and radio buttons, first change the value the user touched and then end in
 * UpdateControls, which derives the rest and rewrites the controls. Construction must create the
 * controls, fill them and only then bind the handlers. On OK, TransferDataFromWindow reads the
 * scene and sheet ranges and can refuse to close.
 */
#include "viewer/CPrintDlg.h"

#include "foundation/IPreferences.h"
#include "foundation/LocalizedString.h"
#include "foundation/PreferencesRegistry.h"
#include "lunatra/WxText.h"
#include "model/CPrintOptions.h"
#include "viewer/PrintLayout.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace orlend::viewer
{

namespace
{

const char* const kSection = "PrintOptions";
// The position of a name is the unit number that is stored in the preferences and handed to the
// length formatter and parser. Reordering the names would give stored choices another meaning.
const char* const kUnitNames[] = {"Inches", "Feet", "mm", "cm", "m"};
// The position of a name is the quality number stored in the print options, since the list has no
// client data and its selection index is used directly.
const char* const kQualityNames[] = {"Draft", "Standard", "High Definition", "Ultrahigh Definition",
                                     "Large Format"};

// UpdateControls changes texts whose handlers would run it again.
bool g_updatingControls = false;

// Yields the fallback when no preference store is installed, so the dialog also works without one.
int ReadPreferenceInt(const char* key, int fallback)
{
    prefs::IPreferences* store = prefs::GetPreferences();
    return store != nullptr ? store->GetInt(kSection, key, fallback) : fallback;
}

// Without a store the value is dropped silently, and a failed write is ignored too: losing a
// remembered choice must not disturb the dialog.
void WritePreferenceInt(const char* key, int value)
{
    if (prefs::IPreferences* store = prefs::GetPreferences())
        (void)store->SetInt(kSection, key, value);
}

// Each item carries its unit number as untyped client data, which wx does not own or delete.
// SelectUnit and SelectedUnit go by that number and not by the item's position.
wxChoice* MakeUnitList(wxWindow* parent, int id)
{
    auto* list = new wxChoice(parent, id);
    for (int unit = 0; unit < 5; ++unit)
        list->Append(Localized(kUnitNames[unit]),
                     reinterpret_cast<void*>(static_cast<intptr_t>(unit)));
    return list;
}

// Finds the item by its client data; a unit that is not in the list falls back to the first item.
// Setting the selection from code sends no choice event, so no handler runs.
void SelectUnit(wxChoice* list, int unit)
{
    for (unsigned int item = 0; item < list->GetCount(); ++item)
    {
        if (reinterpret_cast<intptr_t>(list->GetClientData(item)) == unit)
        {
            list->SetSelection(static_cast<int>(item));
            return;
        }
    }
    list->SetSelection(0);
}

// Reads the unit back from the client data; a list without a selection counts as unit 0.
int SelectedUnit(const wxChoice* list)
{
    const int item = list->GetSelection();
    if (item == wxNOT_FOUND)
        return 0;
    return static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(item)));
}

} // namespace

// Reads remembered units and sizes first, then what the context says about scenes, section plane
// and view. A null source is accepted: the dialog then shows its controls, but UpdateControls does
// nothing.
CPrintDlg::CPrintDlg(wxWindow* parent, IPrintSizeSource* source, const PrintDlgContext& context,
                     bool isPreview)
    : wxDialog(parent, wxID_ANY, Localized("Print")), m_printView(source), m_context(context),
      m_isPreview(isPreview)
{
    // A stored number outside the five units is pulled to the nearest valid one, so 7 becomes 4
    // and -1 becomes 0.
    m_drawingUnit = std::clamp(ReadPreferenceInt("drawingUnits", 0), 0, 4);
    m_modelUnit = std::clamp(ReadPreferenceInt("modelUnits", 0), 0, 4);
    m_widthUnit = std::clamp(ReadPreferenceInt("widthUnits", 0), 0, 4);
    m_heightUnit = std::clamp(ReadPreferenceInt("heightUnits", 0), 0, 4);
    if (prefs::IPreferences* store = prefs::GetPreferences())
    {
        double length = 0.0;
        // Parsing goes into a local, so an unreadable stored text leaves the member's default in
        // place.
        if (m_context.units.ParseLength(store->GetString(kSection, "printWidth", "0.0"), length))
            m_pageWidth = length;
        if (m_context.units.ParseLength(store->GetString(kSection, "printHeight", "0.0"), length))
            m_pageHeight = length;
    }
    if (m_printView != nullptr)
    {
        m_sceneFrom = 1;
        // With no scenes the range is still 1 to 1, which keeps the range check on OK satisfiable;
        // m_noScenes then disables the scene controls.
        m_sceneTo = std::max(m_context.sceneCount, 1);
        m_noScenes = m_context.sceneCount <= 0;
        m_sceneCount = m_sceneTo;
        m_hasSectionPlane = m_context.hasSectionPlane;
        // The slice setting lives in the print options, outside this dialog, so one left on
        // earlier has to be cleared when this model has no section plane.
        if (!m_hasSectionPlane)
            model::SetPrintSectionSlice(false);
        // Start from a neutral adjustment with scaling forbidden. A perspective view keeps both;
        // the block below replaces them for other views, depending on the view direction.
        model::SetPrintScaleAdjustment(1.0);
        m_scaleAllowed = false;
        if (!m_context.perspective)
        {
            m_sliceFacesView = m_context.hasSectionPlane && m_context.sliceFacesView;
            double adjustment = 1.0;
            m_scaleAllowed = IsScalableViewDirection(m_context.viewAxis[0], m_context.viewAxis[1],
                                                     m_context.viewAxis[2], adjustment);
            model::SetPrintScaleAdjustment(adjustment);
        }
    }
    CreateControls();
    InitControls();
    BindHandlers();
}

void CPrintDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* sceneBox =
        new wxStaticBoxSizer(wxHORIZONTAL, this, Localized("Tabbed Scene Print Range"));
    // wxRB_GROUP starts a new radio group that the next radio button joins. The sheet range
    // buttons below start their own group, so the two pairs do not switch each other off.
    m_currentView = new wxRadioButton(this, kIdCurrentView, Localized("Current view"),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_scenes = new wxRadioButton(this, kIdScenes, Localized("Scenes"));
    m_sceneFromEdit = new wxTextCtrl(this, kIdSceneFrom);
    m_sceneToEdit = new wxTextCtrl(this, kIdSceneTo);
    sceneBox->Add(m_currentView, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sceneBox->Add(m_scenes, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sceneBox->Add(new wxStaticText(this, wxID_ANY, Localized("from:")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sceneBox->Add(m_sceneFromEdit, 0, wxALL, 3);
    sceneBox->Add(new wxStaticText(this, wxID_ANY, Localized("to:")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sceneBox->Add(m_sceneToEdit, 0, wxALL, 3);
    top->Add(sceneBox, 0, wxEXPAND | wxALL, 5);

    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, this, Localized("Print Size"));
    m_fitToPage = new wxCheckBox(this, kIdFitToPage, Localized("Fit to page"));
    m_modelExtents = new wxCheckBox(this, kIdModelExtents, Localized("Use model extents"));
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(m_fitToPage, 0, wxALL, 3);
    checks->Add(m_modelExtents, 0, wxALL, 3);
    sizeBox->Add(checks);

    // The grid has three columns and fills row by row. The heading rows \"Page size\" and
    // \"Scale\" need two spacers each, or the following labels would slide into the wrong columns.
    auto* grid = new wxFlexGridSizer(3, 3, 3);
    m_widthEdit = new wxTextCtrl(this, kIdWidth);
    m_heightEdit = new wxTextCtrl(this, kIdHeight);
    m_widthUnitList = MakeUnitList(this, kIdWidthUnit);
    m_heightUnitList = MakeUnitList(this, kIdHeightUnit);
    m_printScaleEdit = new wxTextCtrl(this, kIdPrintScale);
    m_modelScaleEdit = new wxTextCtrl(this, kIdModelScale);
    m_printUnitList = MakeUnitList(this, kIdPrintUnit);
    m_modelUnitList = MakeUnitList(this, kIdModelUnit);
    grid->Add(new wxStaticText(this, kIdLabelPageSize, Localized("Page size")));
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, kIdLabelWidth, Localized(" Width")));
    grid->Add(m_widthEdit);
    grid->Add(m_widthUnitList);
    grid->Add(new wxStaticText(this, kIdLabelHeight, Localized(" Height")));
    grid->Add(m_heightEdit);
    grid->Add(m_heightUnitList);
    grid->Add(new wxStaticText(this, kIdLabelScale, Localized("Scale")));
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, kIdLabelPrint, Localized("In the printout")));
    grid->Add(m_printScaleEdit);
    grid->Add(m_printUnitList);
    grid->Add(new wxStaticText(this, kIdLabelModel, Localized("In Tarvio")));
    grid->Add(m_modelScaleEdit);
    grid->Add(m_modelUnitList);
    sizeBox->Add(grid, 0, wxALL, 3);
    top->Add(sizeBox, 0, wxEXPAND | wxALL, 5);

    auto* sheetBox = new wxStaticBoxSizer(wxHORIZONTAL, this, Localized("Tiled Sheet Print Range"));
    auto* all = new wxRadioButton(this, kIdAll, Localized("&All"), wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    auto* pages = new wxRadioButton(this, kIdPages, Localized("Pa&ges"));
    m_sheetFromEdit = new wxTextCtrl(this, kIdSheetFrom);
    m_sheetToEdit = new wxTextCtrl(this, kIdSheetTo);
    sheetBox->Add(all, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sheetBox->Add(pages, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sheetBox->Add(new wxStaticText(this, wxID_ANY, Localized("&from:")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sheetBox->Add(m_sheetFromEdit, 0, wxALL, 3);
    sheetBox->Add(new wxStaticText(this, wxID_ANY, Localized("&to:")), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sheetBox->Add(m_sheetToEdit, 0, wxALL, 3);
    top->Add(sheetBox, 0, wxEXPAND | wxALL, 5);

    auto* qualityRow = new wxBoxSizer(wxHORIZONTAL);
    m_qualityList = new wxChoice(this, kIdQuality);
    for (const char* name : kQualityNames)
        m_qualityList->Append(Localized(name));
    qualityRow->Add(new wxStaticText(this, kIdLabelQuality, Localized("Print Quality")), 0,
                    wxALL | wxALIGN_CENTER_VERTICAL, 3);
    qualityRow->Add(m_qualityList, 0, wxALL, 3);
    top->Add(qualityRow, 0, wxALL, 5);

    m_vectorMode = new wxCheckBox(this, kIdVectorMode, Localized("Use high accuracy HLR"));
    m_sectionSlice = new wxCheckBox(this, kIdSectionSlice, Localized("2-D section slice only"));
    top->Add(m_vectorMode, 0, wxALL, 3);
    top->Add(m_sectionSlice, 0, wxALL, 3);

    // The standard OK button makes wx call TransferDataFromWindow before the dialog closes.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
}

// Fills the controls from members and print options. The unit and quality lists must be set before
// UpdateControls, because it reads those choices back from the lists and stores them.
void CPrintDlg::InitControls()
{
    // Both boxes are hidden but must exist, since their state is set further down and their
    // handlers are bound by id.
    m_vectorMode->Hide();
    m_sectionSlice->Hide();
    if (m_isPreview)
        SetTitle(Localized("Print Preview"));
    SelectUnit(m_printUnitList, m_drawingUnit);
    SelectUnit(m_modelUnitList, m_modelUnit);
    SelectUnit(m_widthUnitList, m_widthUnit);
    SelectUnit(m_heightUnitList, m_heightUnit);
    m_qualityList->SetSelection(std::clamp(model::GetPrintQuality(), 0, 4));
    m_sceneFromEdit->ChangeValue(wxString::Format("%d", m_sceneFrom));
    m_sceneToEdit->ChangeValue(wxString::Format("%d", m_sceneTo));
    m_currentView->SetValue(m_sceneMode == 0);
    m_scenes->SetValue(m_sceneMode == 1);
    if (m_noScenes)
        EnableIds({kIdCurrentView, kIdScenes, kIdSceneFrom, kIdSceneTo}, false);
    m_sectionSlice->Enable(m_hasSectionPlane);
    if (m_printView != nullptr)
    {
        m_fitScale = m_printView->GetFitScale();
        m_aspect = m_printView->GetExtentsAspect();
        // When fitting, the paper size replaces the remembered page size as the starting box;
        // otherwise the remembered size is the box.
        if (model::GetPrintFitToPage())
        {
            m_pageWidth = m_printView->GetPageWidth();
            m_pageHeight = m_printView->GetPageHeight();
        }
        // The aspect is height divided by width, and the page shrinks inside the box until it
        // matches. With aspect 0.5, a box of 10 by 8 becomes 10 by 5, and a box of 10 by 4 becomes
        // 8 by 4. An aspect of 0 or less must not reach the division.
        if (m_pageWidth * m_aspect < m_pageHeight)
            m_pageHeight = m_pageWidth * m_aspect;
        else if (m_aspect > 0.0)
            m_pageWidth = m_pageHeight / m_aspect;
    }
    UpdateControls();
    m_vectorMode->SetValue(model::GetPrintVectorMode());
    m_fitToPage->SetValue(model::GetPrintFitToPage());
    m_modelExtents->SetValue(model::GetPrintModelExtents());
    m_sectionSlice->SetValue(model::GetPrintSectionSlice());
    // UpdateControls already stores the size when there is a view, but it returns early without
    // one; this call covers that case.
    StorePageSize();
}

// Needs the controls to exist, because the edits are looked up by id. Edits are evaluated when
// they lose the focus, not on each key, so a half typed number is not taken as a size.
void CPrintDlg::BindHandlers()
{
    auto onKillFocus = [this](int id, void (CPrintDlg::*handler)())
    {
        // Focus events do not travel up to the parent window as command events do, so they are
        // bound on the edit itself, whereas the choices and buttons below are bound on the dialog.
        FindWindow(id)->Bind(wxEVT_KILL_FOCUS,
                             [this, handler](wxFocusEvent& event)
                             {
                                 // The native control needs the focus event for its own work, so
                                 // it is passed on.
                                 event.Skip();
                                 (this->*handler)();
                             });
    };
    onKillFocus(kIdPrintScale, &CPrintDlg::OnPrintScaleKillFocus);
    onKillFocus(kIdModelScale, &CPrintDlg::OnModelScaleKillFocus);
    onKillFocus(kIdWidth, &CPrintDlg::OnWidthKillFocus);
    onKillFocus(kIdHeight, &CPrintDlg::OnHeightKillFocus);
    // The id is captured by value, so one handler serves the four lists and still knows which one
    // changed.
    for (int id : {kIdPrintUnit, kIdModelUnit, kIdWidthUnit, kIdHeightUnit})
        Bind(
            wxEVT_CHOICE, [this, id](wxCommandEvent&) { OnUnitChanged(id); }, id);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnQualityChanged(); }, kIdQuality);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnModelExtents(); }, kIdModelExtents);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFitToPage(); }, kIdFitToPage);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnVectorMode(); }, kIdVectorMode);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSectionSlice(); }, kIdSectionSlice);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCurrentView(); }, kIdCurrentView);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnScenes(); }, kIdScenes);
}

// Lengths are held in inches; the unit only affects the text. ParseLength is the counterpart and
// must be given the same unit to get the length back.
wxString CPrintDlg::FormatLength(double inches, int unit) const
{
    const utils::orlend_ustring text = m_context.units.FormatLengthTrimmed(
        inches, utils::kDecimalFormat, m_context.units.GetLengthPrecision(), unit, false);
    return wxString::FromUTF8(text.ToUtf8().c_str());
}

bool CPrintDlg::ParseLength(const wxString& text, int unit, double& inches) const
{
    return m_context.units.ParseLength(FromWxString(text), inches, utils::kDecimalFormat, unit);
}

// Ids other than the first three mean the height list. OnUnitChanged relies on this returning the
// unit from before the change.
int CPrintDlg::UnitOf(int listId) const
{
    switch (listId)
    {
    case kIdPrintUnit:
        return m_drawingUnit;
    case kIdModelUnit:
        return m_modelUnit;
    case kIdWidthUnit:
        return m_widthUnit;
    default:
        return m_heightUnit;
    }
}

void CPrintDlg::StoreUnits()
{
    WritePreferenceInt("drawingUnits", m_drawingUnit);
    WritePreferenceInt("modelUnits", m_modelUnit);
    WritePreferenceInt("widthUnits", m_widthUnit);
    WritePreferenceInt("heightUnits", m_heightUnit);
}

// Writes the page size in inches whatever units the lists show, so changing a list does not change
// the meaning of the stored text.
void CPrintDlg::StorePageSize()
{
    prefs::IPreferences* store = prefs::GetPreferences();
    if (store == nullptr)
        return;
    // Four more than the display precision, so a display precision of 2 gives 6 and less is lost
    // when the size is read back than the edits suggest.
    const int precision = m_context.units.GetLengthPrecision() + 4;
    const utils::orlend_ustring width = m_context.units.FormatLengthTrimmed(
        m_pageWidth, utils::kDecimalFormat, precision, utils::kInches, false);
    const utils::orlend_ustring height = m_context.units.FormatLengthTrimmed(
        m_pageHeight, utils::kDecimalFormat, precision, utils::kInches, false);
    (void)store->SetString(kSection, "printWidth", width);
    (void)store->SetString(kSection, "printHeight", height);
}

// Ids without a window are skipped.
void CPrintDlg::EnableIds(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
    {
        if (wxWindow* window = FindWindow(id))
            window->Enable(enable);
    }
}

// Brings members, print options and controls into agreement after a change. The fit, vector and
// slice flags come from the print options, not from the check boxes, so handlers must store them
// before calling. The guard blocks nested calls; a new early return after it is set would have to
// clear it, or the dialog would stop updating.
void CPrintDlg::UpdateControls()
{
    if (m_printView == nullptr || g_updatingControls)
        return;
    g_updatingControls = true;

    m_drawingUnit = SelectedUnit(m_printUnitList);
    m_modelUnit = SelectedUnit(m_modelUnitList);
    m_widthUnit = SelectedUnit(m_widthUnitList);
    m_heightUnit = SelectedUnit(m_heightUnitList);
    StoreUnits();
    // No selection is -1 and is stored as quality 0.
    model::SetPrintQuality(std::max(m_qualityList->GetSelection(), 0));

    m_fitScale = m_printView->GetFitScale();
    m_aspect = m_printView->GetExtentsAspect();
    double extentsWidth = 0.0;
    double extentsHeight = 0.0;
    m_printView->GetExtentsSize(extentsWidth, extentsHeight);
    const double paperWidth = m_printView->GetPageWidth();
    const double paperHeight = m_printView->GetPageHeight();

    const bool fitToPage = model::GetPrintFitToPage();
    if (fitToPage)
    {
        // The direction with the smaller paper to extents ratio limits the print. On 8 by 10
        // paper, extents of 4 by 2 give ratios 2 and 5, so the width limits and, with aspect 0.5,
        // the page is 8 by 4. Extents of 2 by 4 give 4 and 2.5, so the height limits and, with
        // aspect 2, the page is 5 by 10.
        if (extentsHeight > 0.0 && extentsWidth > 0.0 &&
            paperHeight / extentsHeight > paperWidth / extentsWidth)
        {
            m_pageWidth = paperWidth;
            m_pageHeight = paperWidth * m_aspect;
        }
        else
        {
            m_pageWidth = m_aspect > 0.0 ? paperHeight / m_aspect : paperWidth;
            m_pageHeight = paperHeight;
        }
        // The fitted size is expressed as one printed inch to so many model inches. Extents 4 wide
        // on a page 8 wide with adjustment 1 give 1 to 0.5. A page width near zero keeps the
        // former model value instead of dividing by it.
        model::SetPrintSizeInPrint(1.0f);
        if (m_pageWidth > kPrintLengthTolerance)
        {
            model::SetPrintSizeInModel(
                static_cast<float>(model::GetPrintScaleAdjustment() * extentsWidth / m_pageWidth));
        }
    }

    // ChangeValue, unlike SetValue, sends no text event. Rewriting the edits also replaces
    // rejected input with the value in force.
    m_printScaleEdit->ChangeValue(FormatLength(model::GetPrintSizeInPrint(), m_drawingUnit));
    m_modelScaleEdit->ChangeValue(FormatLength(model::GetPrintSizeInModel(), m_modelUnit));
    m_widthEdit->ChangeValue(FormatLength(m_pageWidth, m_widthUnit));
    m_heightEdit->ChangeValue(FormatLength(m_pageHeight, m_heightUnit));

    // The sheets of the printed size on the printer's paper.
    double scale = model::GetPrintSizeInModel() > 0.0f
                       ? static_cast<double>(model::GetPrintSizeInPrint()) /
                             static_cast<double>(model::GetPrintSizeInModel())
                       : 1.0;
    if (m_scaleAllowed && !fitToPage)
        scale *= model::GetPrintScaleAdjustment();
    const SheetGrid grid =
        ComputeSheetGrid(extentsWidth * scale, extentsHeight * scale, paperWidth, paperHeight);
    m_sheetCount = grid.Count();
    // The sheet count may have changed with the size, so the range returns to all sheets; a range
    // typed earlier does not outlast an update.
    m_sheetFrom = 1;
    m_sheetTo = m_sheetCount;
    m_sheetFromEdit->ChangeValue("1");
    m_sheetToEdit->ChangeValue(wxString::Format("%d", m_sheetCount));

    // A sheet range can only be chosen for the current view at a free size, not for scenes or a
    // fitted page.
    EnableIds({kIdSheetFrom, kIdSheetTo, kIdAll, kIdPages}, m_sceneMode == 0 && !fitToPage);
    // The scale can be edited when the view direction allows it, or when only a section slice is
    // printed and the view faces the slice, but not while the page is fitted.
    const bool scaleOn =
        !fitToPage && (m_scaleAllowed || (model::GetPrintSectionSlice() && m_sliceFacesView));
    EnableIds({kIdPrintScale, kIdPrintUnit, kIdModelScale, kIdModelUnit, kIdLabelScale,
               kIdLabelModel, kIdLabelPrint},
              scaleOn);
    EnableIds({kIdWidth, kIdWidthUnit, kIdHeight, kIdHeightUnit, kIdLabelPageSize, kIdLabelWidth,
               kIdLabelHeight},
              !fitToPage);
    EnableIds({kIdQuality, kIdLabelQuality}, !model::GetPrintVectorMode());

    StorePageSize();
    g_updatingControls = false;
}

// Text that does not parse, or a value within the tolerance of zero, leaves the stored scale
// alone. The page size is then recomputed from the scale in force, so the edit and the page cannot
// drift apart.
void CPrintDlg::OnPrintScaleKillFocus()
{
    double value = 0.0;
    if (ParseLength(m_printScaleEdit->GetValue(), m_drawingUnit, value) &&
        value > kPrintLengthTolerance)
        model::SetPrintSizeInPrint(static_cast<float>(value));
    value = model::GetPrintSizeInPrint();
    if (m_printView != nullptr && model::GetPrintSizeInModel() > 0.0f)
    {
        double width = 0.0;
        double height = 0.0;
        m_printView->GetExtentsSize(width, height);
        // Paper inches per model inch. With 1 in the printout, 4 in the model and adjustment 1 the
        // factor is 0.25, so extents of 40 by 20 print as 10 by 5.
        const double factor =
            model::GetPrintScaleAdjustment() * value / model::GetPrintSizeInModel();
        m_pageWidth = factor * width;
        m_pageHeight = factor * height;
    }
    UpdateControls();
}

// Mirrors OnPrintScaleKillFocus for the other half of the scale. Here the entered value is the
// divisor: 1 in the printout to 5 in the model prints extents of 50 by 20 as 10 by 4.
void CPrintDlg::OnModelScaleKillFocus()
{
    double value = 0.0;
    if (ParseLength(m_modelScaleEdit->GetValue(), m_modelUnit, value) &&
        value > kPrintLengthTolerance)
        model::SetPrintSizeInModel(static_cast<float>(value));
    value = model::GetPrintSizeInModel();
    if (m_printView != nullptr && value > 0.0)
    {
        double width = 0.0;
        double height = 0.0;
        m_printView->GetExtentsSize(width, height);
        const double factor =
            model::GetPrintScaleAdjustment() * model::GetPrintSizeInPrint() / value;
        m_pageWidth = factor * width;
        m_pageHeight = factor * height;
    }
    UpdateControls();
}

// The width leads: the height follows from the aspect and the scale is restated as one printed
// inch to a model length. Bad input changes nothing and is overwritten by UpdateControls.
void CPrintDlg::OnWidthKillFocus()
{
    double value = 0.0;
    if (ParseLength(m_widthEdit->GetValue(), m_widthUnit, value) && value > kPrintLengthTolerance)
    {
        m_pageWidth = value;
        m_pageHeight = value * m_aspect;
        if (m_printView != nullptr)
        {
            double width = 0.0;
            double height = 0.0;
            m_printView->GetExtentsSize(width, height);
            model::SetPrintSizeInPrint(1.0f);
            // This inverts the factor used by the scale handlers. With extents 40 wide, a width of
            // 10 and adjustment 0.5 the model length is 40 / 20 = 2, and 0.5 * 1 / 2 * 40 gives
            // the 10 back.
            model::SetPrintSizeInModel(
                static_cast<float>(width / (value / model::GetPrintScaleAdjustment())));
        }
    }
    UpdateControls();
}

// The height is first turned into a width through the aspect, and the scale is then computed from
// that width as in OnWidthKillFocus. Without a positive aspect the width stays as it was.
void CPrintDlg::OnHeightKillFocus()
{
    double value = 0.0;
    if (ParseLength(m_heightEdit->GetValue(), m_heightUnit, value) && value > kPrintLengthTolerance)
    {
        m_pageHeight = value;
        if (m_aspect > 0.0)
            m_pageWidth = value / m_aspect;
        if (m_printView != nullptr && m_pageWidth > kPrintLengthTolerance)
        {
            double width = 0.0;
            double height = 0.0;
            m_printView->GetExtentsSize(width, height);
            model::SetPrintSizeInPrint(1.0f);
            model::SetPrintSizeInModel(
                static_cast<float>(width / (m_pageWidth / model::GetPrintScaleAdjustment())));
        }
    }
    UpdateControls();
}

void CPrintDlg::OnUnitChanged(int listId)
{
    auto* list = static_cast<wxChoice*>(FindWindow(listId));
    // The old unit must be read before the member is overwritten below, because the conversion
    // needs both units.
    const int oldUnit = UnitOf(listId);
    const int newUnit = SelectedUnit(list);
    switch (listId)
    {
    case kIdPrintUnit:
        m_drawingUnit = newUnit;
        model::SetPrintSizeInPrint(static_cast<float>(
            KeepNumberInNewUnit(model::GetPrintSizeInPrint(), oldUnit, newUnit)));
        WritePreferenceInt("drawingUnits", newUnit);
        // OnPrintScaleKillFocus parses this edit in m_drawingUnit, so both the text and the member
        // must already be in the new unit. It ends in UpdateControls, hence the return instead of
        // a break.
        m_printScaleEdit->ChangeValue(FormatLength(model::GetPrintSizeInPrint(), newUnit));
        OnPrintScaleKillFocus();
        return;
    case kIdModelUnit:
        m_modelUnit = newUnit;
        model::SetPrintSizeInModel(static_cast<float>(
            KeepNumberInNewUnit(model::GetPrintSizeInModel(), oldUnit, newUnit)));
        WritePreferenceInt("modelUnits", newUnit);
        // The same order as for the print unit: member, model value and text first, then the
        // handler that parses the text.
        m_modelScaleEdit->ChangeValue(FormatLength(model::GetPrintSizeInModel(), newUnit));
        OnModelScaleKillFocus();
        return;
    case kIdWidthUnit:
        m_widthUnit = newUnit;
        m_pageWidth = KeepNumberInNewUnit(m_pageWidth, oldUnit, newUnit);
        m_pageHeight = m_pageWidth * m_aspect;
        WritePreferenceInt("widthUnits", newUnit);
        break;
    default:
        m_heightUnit = newUnit;
        m_pageHeight = KeepNumberInNewUnit(m_pageHeight, oldUnit, newUnit);
        if (m_aspect > 0.0)
            m_pageWidth = m_pageHeight / m_aspect;
        WritePreferenceInt("heightUnits", newUnit);
        break;
    }
    UpdateControls();
}

// The scale is kept and the page size follows the extents. The flag is stored before the extents
// are queried, so a source that depends on it can answer for the new choice.
void CPrintDlg::OnModelExtents()
{
    model::SetPrintModelExtents(m_modelExtents->GetValue());
    if (m_printView != nullptr && model::GetPrintSizeInModel() > 0.0f)
    {
        double width = 0.0;
        double height = 0.0;
        m_printView->GetExtentsSize(width, height);
        const double factor = model::GetPrintScaleAdjustment() * model::GetPrintSizeInPrint() /
                              model::GetPrintSizeInModel();
        m_pageWidth = factor * width;
        m_pageHeight = factor * height;
    }
    UpdateControls();
}

// Switching the fit off leaves the last fitted size and scale as the starting values for editing.
void CPrintDlg::OnFitToPage()
{
    model::SetPrintFitToPage(m_fitToPage->GetValue());
    UpdateControls();
}

// UpdateControls takes the quality from the list and stores it, so nothing else is needed here.
void CPrintDlg::OnQualityChanged()
{
    UpdateControls();
}

void CPrintDlg::OnVectorMode()
{
    model::SetPrintVectorMode(m_vectorMode->GetValue());
    UpdateControls();
}

void CPrintDlg::OnSectionSlice()
{
    model::SetPrintSectionSlice(m_sectionSlice->GetValue());
    UpdateControls();
}

// The button is also set here so that a direct call has the same effect as a click. Coming back
// from scenes, the fit stays on and model extents off, because OnScenes does not remember the
// earlier values.
void CPrintDlg::OnCurrentView()
{
    m_sceneMode = 0;
    m_currentView->SetValue(true);
    m_fitToPage->Enable(true);
    m_modelExtents->Enable(true);
    UpdateControls();
}

// Printing scenes forces fit to page and drops model extents, and locks both boxes. The options
// are set along with the boxes because setting a box from code runs no handler.
void CPrintDlg::OnScenes()
{
    m_sceneMode = 1;
    m_scenes->SetValue(true);
    m_fitToPage->Enable(false);
    m_modelExtents->Enable(false);
    model::SetPrintFitToPage(true);
    m_fitToPage->SetValue(true);
    model::SetPrintModelExtents(false);
    m_modelExtents->SetValue(false);
    UpdateControls();
}

// Returning false keeps the dialog open. The two ranges are treated differently: a sheet range is
// corrected silently, while a bad scene range is refused with a message.
bool CPrintDlg::TransferDataFromWindow()
{
    long from = 0;
    long to = 0;
    const bool fromOk = m_sceneFromEdit->GetValue().ToLong(&from);
    const bool toOk = m_sceneToEdit->GetValue().ToLong(&to);
    long sheetFrom = 0;
    long sheetTo = 0;
    // If either text is not a number, the sheet range from the last update stays.
    if (m_sheetFromEdit->GetValue().ToLong(&sheetFrom) &&
        m_sheetToEdit->GetValue().ToLong(&sheetTo))
    {
        // The corrected start is the lower limit for the end, so the range cannot run backwards.
        // With 6 sheets, 9 to 2 becomes 6 to 6, and 0 to 4 becomes 1 to 4.
        m_sheetFrom = static_cast<int>(std::clamp<long>(sheetFrom, 1, m_sheetCount));
        m_sheetTo = static_cast<int>(std::clamp<long>(sheetTo, m_sheetFrom, m_sheetCount));
    }
    // The scene range is checked in current view mode too. A model without scenes passes, since
    // its edits hold 1 and 1 and its count is 1.
    if (!fromOk || !toOk || from < 1 || from > m_sceneCount || to < from || to > m_sceneCount)
    {
        m_lastError = wxString::Format(
            Localized("Invalid Scene Page Range.\nValid range %d to %d."), 1, m_sceneCount);
        // The message box would block a caller that runs the check without showing the dialog;
        // such a caller finds the text in m_lastError.
        if (IsShownOnScreen())
            wxMessageBox(m_lastError, GetTitle(), wxOK | wxICON_EXCLAMATION, this);
        return false;
    }
    m_lastError.clear();
    // The members are assigned only after the whole range has passed, so a refused entry leaves
    // the previous scene range intact.
    m_sceneFrom = static_cast<int>(from);
    m_sceneTo = static_cast<int>(to);
    return true;
}

} // namespace orlend::viewer
