#pragma once

// The "Display Settings" tray panel: the face style (X-ray, back edges, wireframe, hidden
// line, shaded, shaded with textures, monochrome), which edges are drawn with which effects
// and widths, the edge colouring, whether the sun shades the faces, material transparency
// and its quality. Every value lives in the current model's rendering options, except "Use
// sun for shading", which lives in its shadow settings. The panel writes through their
// setters and follows "Rendering Options Change" and "ShadowNotification", so changes made
// elsewhere (menus, toolbars, scenes, styles, the shadow panel) show here; after each edit
// it asks the active document to redraw its views.
//
// The four width and length boxes commit only when they lose the focus or Enter is pressed;
// their values are checked against their ranges (1 to 20, 1 to 20, 1 to 99, 0 to 99) with a
// message naming the range. Without a current model nothing is read or written.
// Interface thread only.

#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "viewer/CPanelContent.h"

#include <cstdint>
#include <wx/string.h>

class CDetailsButton;
class CSVGFlatButton;
class wxCheckBox;
class wxChoice;
class wxStaticLine;
class wxTextCtrl;

namespace orlend::appearance
{
class CRenderingOptions;
}

// Reads a whole decimal number (C locale, spaces around it allowed) and checks it against
// the range. On failure the message says what is wanted: the range, or that the text is no
// number. The panels' edit boxes share it.
bool ReadIntegerInRange(const wxString& text, int minimum, int maximum, int& value,
                        wxString& message);

class CDisplaySettingsDlg : public CPanelContent, public orlend::IObserver
{
public:
    static constexpr UINT kTemplateId = 365;

    // Control ids of the template.
    enum : int
    {
        kIdWireframe = 1005,
        kIdHiddenLine = 1006,
        kIdShaded = 1007,
        kIdXRay = 1008,
        kIdJitter = 1009,
        kIdBackEdges = 1013,
        kIdTextures = 1027,
        kIdEndpointWidth = 1028,
        kIdExtension = 1030,
        kIdProfiles = 1031,
        kIdExtensionLength = 1032,
        kIdProfileWidth = 1033,
        kIdDepthCueWidth = 1040,
        kIdEndpoints = 1041,
        kIdDepthCue = 1043,
        kIdSeparatorMiddle = 1174,
        kIdSeparatorLower = 1175,
        kIdMonochrome = 1287,
        kIdDetails = 1306,
        kIdCollapseMark = 1310,
        kIdEdgeColor = 1311,
        kIdQuality = 1312,
        kIdUseSun = 1313,
        kIdTransparency = 1316,
        kIdEdges = 1327,
    };

    // The four edit boxes, in the order of their pending flags.
    enum EditBox : int
    {
        kProfileWidthBox = 0,
        kDepthCueWidthBox = 1,
        kEndpointWidthBox = 2,
        kExtensionLengthBox = 3,
    };

    CDisplaySettingsDlg();
    ~CDisplaySettingsDlg() override;

    bool OnInitDialog() override;

    // CPanelContent.
    wxString GetTitle() const override;
    void AttachObservers() override;
    void DetachObservers() override;
    void RefreshContent() override;
    wxString GetToolTipText(UINT controlId) const override;
    int GetHeight(bool expanded) const override;

    // Enter and Esc in the panel.
    void OnOK();
    void OnCancel();

    void LoadFromOptions();
    void UpdateButtons();
    void SelectEdgeColorItem();
    void SelectQualityItem();

    // IObserver.
    void OnNotification(const char* name, void* data) override;

    // The face-style buttons' index; shaded covers both shaded buttons, which differ in
    // the textured flag.
    enum FaceStyle : int
    {
        kFaceStyleWireframe = 0,
        kFaceStyleHiddenLine = 1,
        kFaceStyleShaded = 2,
        kFaceStyleMonochrome = 3,
    };
    // The items of the edge-colour list, in their order on screen.
    enum EdgeColorItem : int
    {
        kEdgeColorItemForeground = 0,
        kEdgeColorItemMaterial = 1,
        kEdgeColorItemAxis = 2,
    };

    // The face style of a render mode; the old textured mode also sets textured.
    static int FaceStyleFromRenderMode(int32_t mode, bool& textured);
    // The edge-colour list's item of a mode and the mode of an item (-1 for no item).
    static int EdgeColorItemFromMode(int32_t mode);
    static int EdgeColorModeFromItem(int item);

    // The panel's values, as the controls exchange them.
    int GetFaceStyleIndex() const { return m_faceStyle; }
    bool IsTextured() const { return m_textured; }
    bool IsPending(EditBox box) const { return m_pending[box] != 0; }
    bool IsUpdatingControls() const { return m_updatingControls != 0; }
    bool AreObserversAttached() const { return m_observers.IsObserving(); }
    int GetExpandedHeight() const { return m_expandedHeight; }
    int GetCollapsedHeight() const { return m_collapsedHeight; }
    wxTextCtrl* GetEditBox(EditBox box) const { return m_edits[box]; }

private:
    static orlend::appearance::CRenderingOptions* CurrentOptions();

    void CreateControls();
    // Writes the values into the controls (load), or reads and checks them (save): false,
    // with the message shown and the focus in the failing box, when a box holds no number in
    // its range; the values then keep what they had.
    bool ExchangeData(bool save);
    void EnableValueControls();
    // The option a box edits, as stored.
    int OptionValue(EditBox box) const;
    int& ExchangeValue(EditBox box);
    void ShowBoxValue(EditBox box, int value);
    // Commits a box's typed value as its focus loss does with the pending flag set; false
    // when the values were refused (the flag then stays set, since nothing was written).
    bool CommitBox(EditBox box);
    void OnBoxFocusLost(EditBox box);
    void RepaintPanel();
    void Resize();

    void OnButton(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnEditChange(wxCommandEvent& event);
    void OnEditEnter(wxCommandEvent& event);
    void OnEditKillFocus(wxFocusEvent& event);
    void OnEditKeyDown(wxKeyEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    EditBox BoxOfId(int id) const;

    wxCheckBox* m_useSunBox = nullptr;
    wxCheckBox* m_transparencyBox = nullptr;
    wxChoice* m_qualityList = nullptr;
    wxChoice* m_edgeColorList = nullptr;
    wxStaticLine* m_collapseMark = nullptr;
    CSVGFlatButton* m_xrayButton = nullptr;
    CSVGFlatButton* m_backEdgesButton = nullptr;
    CDetailsButton* m_detailsButton = nullptr;
    CSVGFlatButton* m_wireframeButton = nullptr;
    CSVGFlatButton* m_texturesButton = nullptr;
    CSVGFlatButton* m_shadedButton = nullptr;
    CSVGFlatButton* m_hiddenLineButton = nullptr;
    CSVGFlatButton* m_monochromeButton = nullptr;
    wxTextCtrl* m_edits[4] = {};
    wxCheckBox* m_endpointsBox = nullptr;
    wxCheckBox* m_profilesBox = nullptr;
    wxCheckBox* m_depthCueBox = nullptr;
    wxCheckBox* m_extensionBox = nullptr;
    wxCheckBox* m_jitterBox = nullptr;
    wxCheckBox* m_edgesBox = nullptr;

    int m_faceStyle = 0;
    bool m_jitter = false;
    bool m_edges = false;
    bool m_textured = false;
    bool m_extension = false;
    bool m_endpoints = false;
    bool m_profiles = false;
    bool m_depthCue = false;
    int m_extensionLength = 0;
    int m_profileWidth = 0;
    int m_depthCueWidth = 0;
    int m_endpointWidth = 0;
    bool m_transparency = false;
    bool m_useSun = false;
    int m_collapsedHeight = 0;
    int m_expandedHeight = 0;
    int m_edgeColorMode = 1;
    bool m_xray = false;
    bool m_backEdges = false;
    int m_quality = 0;
    uint8_t m_updatingControls = 0;
    uint8_t m_pending[4] = {};

    wxStaticLine* m_separatorLower = nullptr;
    wxStaticLine* m_separatorMiddle = nullptr;

    // The notification centre's registration while the panel is attached.
    orlend::ObserverRegistration m_observers{this};
};
