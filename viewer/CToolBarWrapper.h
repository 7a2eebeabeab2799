#pragma once

// The program's toolbar: a CToolBarBase that builds its buttons from a static table of
// commands (ToolBarTables.h) instead of a toolbar resource, with images rasterised from the
// SVG files of the image folder into the four shared image lists. It keeps the table it last
// applied, so that resetting the toolbar (RestoreOriginalState) brings back exactly those
// buttons and images, and it can lay its buttons out in rows N button columns wide
// (m_columns, which only a loaded state sets). Its saved record is the bar's record followed
// by the column count as a little-endian int32; a record without it loads the normal
// arrangement, and loading never replaces the caption of the current interface language.
//
// The image cache (GetToolbarImageIndex) is process-wide and never emptied: each image key is
// rasterised once; a key whose picture cannot be made is not cached and is tried again.
// Interface thread only.

#include "foundation/orlend_ustring.h"
#include "viewer/ToolBarBase.h"
#include "viewer/ToolBarTables.h"

#include <map>
#include <vector>
#include <wx/string.h>

class CToolBarWrapper : public CToolBarBase
{
public:
    // The alignment part of the bar style: docked at the top with a bottom border.
    static constexpr DWORD kBarStyleTop = 0x2800;
    // The largest column count a loaded record may set.
    static constexpr int kMaxColumns = 32;

    CToolBarWrapper();
    ~CToolBarWrapper() override;

    // Creates the window (a child of the parent) and its buttons from the table; false when
    // the window cannot be made.
    virtual bool CreateToolBar(wxWindow* parent, UINT id, const wxString& name, int count,
                               const ToolbarButtonEntry* entries);
    virtual DWORD GetDefaultBarStyle() const { return kBarStyleTop; }

    // Shows the pane when it is hidden, hides it when it is shown.
    void ToggleVisible();
    bool IsPaneVisible();

    void Serialize(orlend::mfc::CArchive& archive) override;
    bool LoadState(const wxString& profileName, int index, UINT id) override;
    wxSize CalcSize(bool vertical) override;
    bool RestoreOriginalState() override;
    void AdjustLocations() override;

    UINT GetControlId() const { return m_id; }
    const wxString& GetToolBarName() const { return m_name; }
    int GetColumns() const { return m_columns; }
    const std::vector<UINT>& GetButtonIds() const { return m_buttonIds; }
    const std::map<UINT, int>& GetImageByCommand() const { return m_imageByCommand; }

protected:
    // Sets each mapped command's button image; with defaults, also the command's default
    // image.
    void ApplyImages(bool defaults);

    UINT m_id = 0;
    wxString m_name = "ToolBar";
    int m_buttonCount = 0;
    int m_columns = 0;
    std::vector<UINT> m_buttonIds;
    std::map<UINT, int> m_imageByCommand;

private:
    // One item of the column arrangement: its size, or none (a separator that takes no
    // space).
    struct ColumnItem
    {
        wxSize size;
        bool hidden;
    };
    std::vector<ColumnItem> ColumnItems();
};

// The image index of an image key (the same index in the four shared lists), rasterising the
// SVG file at the DPI the first time; -1 when no picture can be made. A key asked again
// answers its first index whatever path or DPI is given.
int GetToolbarImageIndex(unsigned int key, const orlend::utils::orlend_ustring& path, float dpi);
// Whether the cache holds the key.
bool HasToolbarImage(unsigned int key);
// The frame's creation: the toolbar-wide sizes (buttons and images ScaleByDpi(24) square,
// large ratio 1.34, large icons on) and the lists' background colour.
void ConfigureToolbarLists();
// Registers the 26 images of the image table, a missing file as "tb_unknown.svg".
void RegisterToolbarImages();
