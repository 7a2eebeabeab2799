#pragma once

// The OpenGL page of the preferences: hardware acceleration, the maximum texture size, fast
// feedback (a back buffer that survives a swap) and the pixel format, chosen from a list of
// the formats the driver offers for the view's window. Applying a changed format or
// acceleration stores it and replaces the application's view at once (UpdateView), or asks
// for a restart when there are several monitors. The "&Details" button shows the OpenGL
// details (CGraphicsCardDlg).
//
// The page's decisions live here; its controls are reached through IGraphicsCardPage, which
// the shell's page implements on its widgets, and the views through the frame host of
// render/ViewFrameHost.h. Messages go through render/MessageBoxHook.h. Interface thread only.

#include "foundation/orlend_ustring.h"
#include "render/GLConfigUtils.h"

#include <vector>

namespace orlend::render
{

class IFrameView;
class IViewFrameHost;
class CGraphicsCardDlg;

// The controls of the page.
enum GraphicsCardControl : int
{
    kIdHardwareAcceleration = 1024,
    kIdMaxTextureSize = 1387,
    kIdFastFeedback = 1386,
    kIdPixelFormatList = 1206,
    kIdDetails = 1205,
    kIdSettingsLabel = 1381,
    kIdCapabilitiesLabel = 1382,
};

// What the page logic asks of the page's widgets.
class IGraphicsCardPage
{
public:
    virtual ~IGraphicsCardPage() = default;

    // Check boxes and the enabling and showing of controls, by id.
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual void ShowControl(int id, bool shown) = 0;
    // The preferences dialog's decoration of its pages, and its heading style for a label.
    virtual void Decorate() = 0;
    virtual void SetHeadingStyle(int id) = 0;
    // Marks the page changed, so that applying it runs the exchange.
    virtual void SetModified(bool modified) = 0;

    // The pixel-format list: its client width, the pixel width of a text in its font.
    virtual int GetListClientWidth() const = 0;
    virtual int GetListTextWidth(const utils::orlend_ustring& text) const = 0;
    virtual void InsertListColumn(int index, const utils::orlend_ustring& header, int width) = 0;
    virtual void DeleteAllListRows() = 0;
    // Appends a row of cells with its data; returns the row's index.
    virtual int AppendListRow(const std::vector<utils::orlend_ustring>& cells, int data) = 0;
    virtual int GetListRowData(int row) const = 0;
    // Selects the row (and no other).
    virtual void SelectListRow(int row) = 0;
    virtual void EnsureListRowVisible(int row) = 0;
    // The row at a point of the list's client area; -1 for none.
    virtual int HitTestList(int x, int y) const = 0;

    // Shows the details dialog modally.
    virtual void ShowDetailsDialog(const CGraphicsCardDlg& dialog) = 0;
};

class CGraphicsCardPP
{
public:
    CGraphicsCardPP(IGraphicsCardPage& page, IViewFrameHost& frame);

    // Loads the page from the settings and fills the list; true.
    bool OnInitDialog();
    // Rebuilds the list; choosing best selects the best candidate.
    void FillPixelFormatList(bool chooseBest);

    void OnHardwareAccelerationClicked();
    void OnFastFeedbackClicked();
    void OnMaxTextureSizeClicked();
    void OnDetailsClicked();
    // A click at a point of the list's client area.
    void OnListClicked(int x, int y);

    // Loading shows the state in the check boxes; saving reads them and applies what
    // changed.
    void DoDataExchange(bool save);
    // Saves the page (the exchange) and writes the swap-copy wish; true.
    bool OnApply();

    // Replaces the frame's active view with a new application view whose OpenGL is set up
    // anew; false when the old view stays (none, or the new one could not be made or could
    // not set up OpenGL).
    static bool UpdateView(IViewFrameHost& frame);

    // The texts of a candidate's list cells.
    static utils::orlend_ustring ColorText(int colorBits);
    static utils::orlend_ustring PrecisionText(int depthBits);
    static utils::orlend_ustring ShadowsText(int stencilBits);

    // The page state, for the shell's page and for tests.
    bool GetHardwareAcceleration() const { return m_hardware; }
    bool GetMaxTextureSize() const { return m_maxTexture; }
    bool GetFastFeedback() const { return m_fastFeedback; }
    bool GetFastFeedbackSupported() const { return m_fastFeedbackSupported; }
    int GetSelectedPixelFormat() const { return m_selectedFormat; }
    int GetSelectedRow() const { return m_selectedRow; }
    const std::vector<PixelFormatInfo>& GetCandidates() const { return m_candidates; }

private:
    HDC ActiveViewDC() const;
    void SetFastFeedback(bool checked);
    // The swap-copy wish the fast-feedback state stands for.
    int SwapCopyWish() const;

    IGraphicsCardPage& m_page;
    IViewFrameHost& m_frame;

    bool m_hardware = false;
    bool m_loadedHardware = false;
    bool m_reversedPick = false;
    bool m_loadedReversedPick = false;
    bool m_maxTexture = false;
    bool m_loadedMaxTexture = false;
    int m_selectedFormat = 0;
    int m_loadedFormat = 0;
    int m_selectedRow = -1;
    bool m_fastFeedbackSupported = false;
    std::vector<PixelFormatInfo> m_candidates;
    bool m_fastFeedback = false;
};

// "OpenGL Details": the vendor, renderer and version of the current GL context and the
// active view's pixel format.
class CGraphicsCardDlg
{
public:
    // Reads the current GL context's strings and the format set on the view's device
    // context.
    explicit CGraphicsCardDlg(HDC viewDC);

    const utils::orlend_ustring& GetVendor() const { return m_vendor; }
    const utils::orlend_ustring& GetRenderer() const { return m_renderer; }
    const utils::orlend_ustring& GetVersion() const { return m_version; }
    const utils::orlend_ustring& GetPixelFormatText() const { return m_pixelFormat; }

    // The dialog's fixed texts.
    static utils::orlend_ustring Title();

private:
    utils::orlend_ustring m_vendor;
    utils::orlend_ustring m_renderer;
    utils::orlend_ustring m_version;
    utils::orlend_ustring m_pixelFormat;
};

// A rectangle of the list's client area, in pixels.
struct ListRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the owner-drawn list draws one row.
class IListItemCanvas
{
public:
    virtual ~IListItemCanvas() = default;
    virtual void FillRect(const ListRect& rect, COLORREF color) = 0;
    // Draws the text with its top-left corner at (x, y), clipped to the rectangle.
    virtual void DrawText(const utils::orlend_ustring& text, int x, int y, const ListRect& clip,
                          COLORREF color) = 0;
};

// One row to draw: its rectangle, the cells and column widths, and the list's colours and
// font.
struct ListItemDrawInfo
{
    ListRect itemRect;
    bool selected = false;
    std::vector<utils::orlend_ustring> cells;
    std::vector<int> columnWidths;
    COLORREF background = 0;
    COLORREF text = 0;
    // The dialog's horizontal base unit and the list font's height, in pixels.
    int dialogBaseUnitX = 0;
    int fontHeight = 0;
};

class CGraphicsCardListCtrl
{
public:
    // Fills each cell with the highlight colour (selected row) or the list background and
    // draws its text in the highlight-text or text colour, indented by a quarter of the
    // dialog base unit and centred vertically by the font height.
    static void DrawItem(const ListItemDrawInfo& item, IListItemCanvas& canvas);
};

} // namespace orlend::render
