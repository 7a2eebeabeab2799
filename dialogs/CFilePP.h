#pragma once

// The "File" page of the Model Info window: where the current model's file lies, the version
// that wrote it, its size, the model's name and description, and how the model behaves when
// it is placed as a component (glue, cut opening, facing the camera and the sun). The page
// only displays: every editable control is disabled after each refresh. Interface thread
// only.

#include "dialogs/CStackedDialog.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>

class CLabel;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CFilePP : public CStackedPage
{
public:
    static constexpr UINT kTemplateId = 244;
    // The controls.
    static constexpr int kAlwaysFaceCameraId = 1308;
    static constexpr int kShadowsFaceSunId = 1328;
    static constexpr int kRedefineThumbnailId = 2344;
    static constexpr int kNameId = 1177;
    static constexpr int kDescriptionId = 2127;
    static constexpr int kIdLabelId = 2257;
    static constexpr int kIdentifierId = 2121;
    static constexpr int kGlueToId = 2128;
    static constexpr int kCutOpeningId = 2134;
    static constexpr int kLocationId = 2220;
    static constexpr int kVersionId = 2122;
    static constexpr int kSizeId = 2221;
    static constexpr int kGeneralLabelId = 1383;
    static constexpr int kAlignmentLabelId = 1384;

    // Loads the current model.
    explicit CFilePP(wxWindow* parent);

    bool OnInitDialog() override;
    void OnModelChanged(orlend::model::CTarvioModel* model) override;

    const orlend::utils::orlend_ustring& GetLocationText() const { return m_location; }
    const orlend::utils::orlend_ustring& GetSizeText() const { return m_size; }
    const orlend::utils::orlend_ustring& GetVersionText() const { return m_version; }
    int GetGlueIndex() const { return m_glueIndex; }

    // The size text of a byte count: kilobytes with two decimals and the whole count.
    static orlend::utils::orlend_ustring FormatSize(uint64_t bytes);

private:
    void LoadFromModel(orlend::model::CTarvioModel* model);
    // The values into the controls.
    void TransferToControls();

    wxCheckBox* m_alwaysFaceCameraBox = nullptr;
    wxCheckBox* m_shadowsFaceSunBox = nullptr;
    wxCheckBox* m_redefineThumbnailBox = nullptr;
    wxTextCtrl* m_nameBox = nullptr;
    wxTextCtrl* m_descriptionBox = nullptr;
    wxWindow* m_idLabel = nullptr;
    wxTextCtrl* m_identifierBox = nullptr;
    orlend::utils::orlend_ustring m_name;
    orlend::utils::orlend_ustring m_description;
    orlend::utils::orlend_ustring m_location;
    orlend::utils::orlend_ustring m_version;
    bool m_redefineThumbnail = true;
    wxChoice* m_glueList = nullptr;
    wxCheckBox* m_cutOpeningBox = nullptr;
    bool m_cutOpening = false;
    int m_glueIndex = 0;
    bool m_alwaysFaceCamera = false;
    bool m_shadowsFaceSun = false;
    orlend::utils::orlend_ustring m_size;
    CLabel* m_generalLabel = nullptr;
    CLabel* m_alignmentLabel = nullptr;
    wxTextCtrl* m_locationBox = nullptr;
    wxTextCtrl* m_versionBox = nullptr;
    wxTextCtrl* m_sizeBox = nullptr;
};
