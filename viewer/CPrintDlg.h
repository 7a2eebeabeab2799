#pragma once

// The print dialog of the program's own choices, shown before the platform's print dialog
// (which picks the printer and the copies): the current view or the model's scenes, the
// printed size as a page size or as a scale between printout and model, fitting to the
// page, the model's extents instead of the view's, the print quality and the range of tiled
// sheets. It edits the current print options in place; the caller takes a copy before and
// puts it back when the dialog is cancelled. The chosen units and the last page size are
// kept in the preferences (section "PrintOptions"). Interface thread only.

#include "foundation/UnitsSettings.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace orlend::viewer
{

// The sizes the dialog depends on, answered by the print rendering view (inches).
class IPrintSizeSource
{
public:
    // Width and height of the print extents.
    virtual void GetExtentsSize(double& width, double& height) = 0;
    // Height over width of the print extents.
    virtual double GetExtentsAspect() = 0;
    // The scale that fits the extents on one sheet.
    virtual double GetFitScale() = 0;
    // The printer's page.
    virtual double GetPageWidth() = 0;
    virtual double GetPageHeight() = 0;

protected:
    virtual ~IPrintSizeSource() = default;
};

// What the dialog needs to know of the model and its view.
struct PrintDlgContext
{
    // Scenes of the model (0: none).
    int sceneCount = 0;
    bool hasSectionPlane = false;
    // The active section plane's normal is parallel to the viewing axis.
    bool sliceFacesView = false;
    bool perspective = true;
    // Eye to target.
    double viewAxis[3] = {0.0, 0.0, -1.0};
    utils::UnitsSettings units;
};

class CPrintDlg : public wxDialog
{
public:
    enum ControlId
    {
        kIdAll = 1056,
        kIdPages = 1058,
        kIdSceneFrom = 1155,
        kIdSceneTo = 1156,
        kIdSheetFrom = 1157,
        kIdSheetTo = 1158,
        kIdCurrentView = 1257,
        kIdScenes = 1258,
        kIdVectorMode = 1261,
        kIdLabelModel = 1268,
        kIdLabelPrint = 1269,
        kIdSectionSlice = 1274,
        kIdModelExtents = 1275,
        kIdQuality = 1276,
        kIdLabelQuality = 1277,
        kIdLabelScale = 1278,
        kIdLabelPageSize = 1279,
        kIdLabelWidth = 1266,
        kIdLabelHeight = 1267,
        kIdWidth = 2328,
        kIdHeight = 2329,
        kIdHeightUnit = 2398,
        kIdWidthUnit = 2399,
        kIdPrintScale = 2450,
        kIdModelScale = 2451,
        kIdPrintUnit = 2452,
        kIdModelUnit = 2453,
        kIdFitToPage = 2455,
    };

    // Reads the units and the last page size from the preferences and works out the scene
    // range and whether the view may print at a scale (sets "ScaleAdjustment"). The source
    // is not owned and may be null.
    CPrintDlg(wxWindow* parent, IPrintSizeSource* source, const PrintDlgContext& context,
              bool isPreview);

    // Recomputes and shows the derived values; does nothing without a source or while it
    // runs already.
    void UpdateControls();

    // The handlers, public so that tests drive them as the user would.
    void OnPrintScaleKillFocus();
    void OnModelScaleKillFocus();
    void OnWidthKillFocus();
    void OnHeightKillFocus();
    void OnUnitChanged(int listId);
    void OnModelExtents();
    void OnFitToPage();
    void OnQualityChanged();
    void OnVectorMode();
    void OnSectionSlice();
    void OnCurrentView();
    void OnScenes();

    // Checks the scene range (message and false when it is out of range).
    bool TransferDataFromWindow() override;

    int GetSceneMode() const { return m_sceneMode; }
    int GetSceneFrom() const { return m_sceneFrom; }
    int GetSceneTo() const { return m_sceneTo; }
    int GetSheetFrom() const { return m_sheetFrom; }
    int GetSheetTo() const { return m_sheetTo; }
    int GetSheetCount() const { return m_sheetCount; }
    int GetSceneCount() const { return m_sceneCount; }
    bool IsNoScenes() const { return m_noScenes; }
    bool IsScaleAllowed() const { return m_scaleAllowed; }
    double GetPageWidthInches() const { return m_pageWidth; }
    double GetPageHeightInches() const { return m_pageHeight; }
    // The text a range failure showed last (empty when none).
    const wxString& GetLastError() const { return m_lastError; }

private:
    void CreateControls();
    void InitControls();
    void BindHandlers();
    wxString FormatLength(double inches, int unit) const;
    bool ParseLength(const wxString& text, int unit, double& inches) const;
    int UnitOf(int listId) const;
    void StoreUnits();
    void StorePageSize();
    void EnableIds(std::initializer_list<int> ids, bool enable);

    IPrintSizeSource* m_printView = nullptr;
    PrintDlgContext m_context;
    int m_sheetFrom = 0;
    int m_sheetTo = 0;
    int m_sheetCount = 1;
    int m_sceneMode = 0;
    int m_sceneFrom = 0;
    int m_sceneTo = 999;
    bool m_hasSectionPlane = false;
    bool m_isPreview = false;
    int m_drawingUnit = -1;
    int m_modelUnit = -1;
    int m_widthUnit = -1;
    int m_heightUnit = -1;
    bool m_scaleAllowed = false;
    bool m_sliceFacesView = false;
    double m_pageWidth = 0.0;
    double m_pageHeight = 0.0;
    double m_fitScale = 1.0;
    double m_aspect = 1.0;
    bool m_noScenes = false;
    int m_sceneCount = 1;
    wxString m_lastError;

    wxRadioButton* m_currentView = nullptr;
    wxRadioButton* m_scenes = nullptr;
    wxTextCtrl* m_sceneFromEdit = nullptr;
    wxTextCtrl* m_sceneToEdit = nullptr;
    wxCheckBox* m_fitToPage = nullptr;
    wxCheckBox* m_modelExtents = nullptr;
    wxCheckBox* m_vectorMode = nullptr;
    wxCheckBox* m_sectionSlice = nullptr;
    wxTextCtrl* m_widthEdit = nullptr;
    wxTextCtrl* m_heightEdit = nullptr;
    wxTextCtrl* m_printScaleEdit = nullptr;
    wxTextCtrl* m_modelScaleEdit = nullptr;
    wxChoice* m_widthUnitList = nullptr;
    wxChoice* m_heightUnitList = nullptr;
    wxChoice* m_printUnitList = nullptr;
    wxChoice* m_modelUnitList = nullptr;
    wxChoice* m_qualityList = nullptr;
    wxTextCtrl* m_sheetFromEdit = nullptr;
    wxTextCtrl* m_sheetToEdit = nullptr;
};

} // namespace orlend::viewer
