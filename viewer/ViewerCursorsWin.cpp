/*
 * Supplies wx cursors as opaque handles, from stock cursors, the image folder's drawings or added
 * files. InstallViewerCursors records the cursor size and DPI and then installs the one service
 * object. Images pass through LoadFileCursorImage, which uses those values for SVG drawings, and
 * each finished cursor goes through Keep, which owns it and returns its address as the handle.
 * SetCursor turns such a handle back into a wx cursor.
 */
#include "viewer/ViewerCursorsWin.h"

#include "foundation/SupportFiles.h"
#include "foundation/SystemQueries.h"
#include "viewer/SvgImages.h"
#include "viewer/WinBmpWx.h"

#include <wx/settings.h>
#include <wx/utils.h>

namespace
{

using orlend::utils::orlend_ustring;

// These values apply until InstallViewerCursors replaces them, so an SVG drawn earlier comes out
// for 32 by 32 at 96 DPI.
struct RecordedMetrics
{
    int cursorWidth = 32;
    int cursorHeight = 32;
    double dpi = 96.0;
};

RecordedMetrics& Metrics()
{
    static RecordedMetrics metrics;
    return metrics;
}

bool EndsWithSvg(const orlend_ustring& name)
{
    // The length test guards the subtraction below: for a three-character name, size() - 4 would
    // wrap around to a huge unsigned position. "A.SVG" passes, as case is ignored.
    if (name.size() < 4)
        return false;
    return orlend_ustring(name.substr(name.size() - 4)).CompareNoCase(orlend_ustring(".svg")) == 0;
}

// The system cursor ids that have a stock cursor.
wxStockCursor StockCursorOf(int id)
{
    switch (id)
    {
    case 32512:
        return wxCURSOR_ARROW;
    case 32514:
        return wxCURSOR_WAIT;
    case 32515:
        return wxCURSOR_CROSS;
    case 32516:
        return wxCURSOR_ARROW; // the up arrow: the toolkit has none
    case 32640:
        return wxCURSOR_SIZING;
    case 32641:
        return wxCURSOR_ARROW; // the obsolete icon cursor
    case 32642:
        return wxCURSOR_SIZENWSE;
    case 32643:
        return wxCURSOR_SIZENESW;
    case 32644:
        return wxCURSOR_SIZEWE;
    case 32645:
        return wxCURSOR_SIZENS;
    case 32646:
        return wxCURSOR_SIZING;
    case 32648:
        return wxCURSOR_NO_ENTRY;
    case 32650:
        return wxCURSOR_ARROWWAIT;
    case 32651:
        return wxCURSOR_QUESTION_ARROW;
    default:
        // wxCURSOR_NONE marks an unknown id, which GetSystemCursor turns into a null handle.
        return wxCURSOR_NONE;
    }
}

} // namespace

bool ViewerCursorsWin::SetCursor(CursorHandle cursor)
{
    const wxCursor* shown = FromHandle(cursor);
    if (shown == nullptr || !shown->IsOk())
        return false;
    wxSetCursor(*shown);
    return true;
}

CursorHandle ViewerCursorsWin::GetSystemCursor(int id)
{
    const wxStockCursor stock = StockCursorOf(id);
    if (stock == wxCURSOR_NONE)
        return nullptr;
    // Each id gets its own cached cursor, so repeated requests do not grow m_cursors. Ids 32512
    // and 32516 both show the arrow but keep separate handles.
    auto found = m_systemCursors.find(id);
    if (found != m_systemCursors.end())
        return found->second;
    CursorHandle handle = Keep(wxCursor(stock));
    m_systemCursors[id] = handle;
    return handle;
}

CursorHandle ViewerCursorsWin::GetDefaultCursor()
{
    // If the cursor could not be made, the member stays null and the next call tries again.
    if (m_defaultCursor == nullptr)
        m_defaultCursor = Keep(wxCursor(wxCURSOR_ARROW));
    return m_defaultCursor;
}

wxImage ViewerCursorsWin::LoadTableCursorImage(const CursorEntry& entry) const
{
    const orlend_ustring path = orlend::utils::FindSupportFile(
        orlend_ustring((entry.name + ".svg").c_str()), orlend::bmputils::kImageFolder);
    if (path.empty())
        return wxImage();
    return LoadFileCursorImage(path, entry.hotSpotX, entry.hotSpotY);
}

wxImage ViewerCursorsWin::LoadFileCursorImage(const orlend_ustring& path, int hotSpotX,
                                              int hotSpotY) const
{
    orlend::bmputils::CWinBmp image;
    // Only SVG drawings are rendered to the recorded size; a raster image is loaded without being
    // given one.
    const RecordedMetrics& metrics = Metrics();
    bool loaded = false;
    if (EndsWithSvg(path))
        loaded = orlend::bmputils::RasterizeSvgFileToImage(path, metrics.cursorWidth,
                                                           metrics.cursorHeight,
                                                           static_cast<float>(metrics.dpi), &image);
    else
        loaded = image.Load(path);
    // The cursor builder takes bottom-up rows.
    if (!loaded || !image.FlipVertical())
        return wxImage();
    return orlend::bmputils::MakeCursorImage(image, hotSpotX, hotSpotY);
}

CursorHandle ViewerCursorsWin::LoadTableCursor(const CursorEntry& entry)
{
    const wxImage image = LoadTableCursorImage(entry);
    if (!image.IsOk())
        return nullptr;
    return Keep(wxCursor(image));
}

int ViewerCursorsWin::AddCursorFromFile(const orlend_ustring& fileName, int hotSpotX, int hotSpotY)
{
    const wxImage image = LoadFileCursorImage(fileName, hotSpotX, hotSpotY);
    // 0 reports failure, both here and when wx cannot build a cursor from the image.
    if (!image.IsOk())
        return 0;
    const wxCursor cursor(image);
    if (!cursor.IsOk())
        return 0;
    CursorEntry entry;
    entry.hotSpotX = hotSpotX;
    entry.hotSpotY = hotSpotY;
    entry.name = fileName.ToUtf8();
    // The cursor is kept before the entry is registered, so the entry already carries its handle.
    entry.handle = Keep(cursor);
    return AddCursor(entry);
}

const wxCursor* ViewerCursorsWin::FromHandle(CursorHandle cursor)
{
    // The cast checks nothing, so the handle must be null or come from Keep.
    return static_cast<const wxCursor*>(cursor);
}

CursorHandle ViewerCursorsWin::Keep(const wxCursor& cursor)
{
    if (!cursor.IsOk())
        return nullptr;
    m_cursors.push_back(cursor);
    // A deque leaves its elements in place on push_back, so earlier handles stay valid; a vector
    // could move them when it grows. Erasing an element would leave its handle dangling.
    return &m_cursors.back();
}

void InstallViewerCursors()
{
    RecordedMetrics& metrics = Metrics();
    const int width = wxSystemSettings::GetMetric(wxSYS_CURSOR_X);
    const int height = wxSystemSettings::GetMetric(wxSYS_CURSOR_Y);
    // wx answers -1 for a metric it does not know, so a value that is not positive falls back to
    // 32.
    metrics.cursorWidth = width > 0 ? width : 32;
    metrics.cursorHeight = height > 0 ? height : 32;
    metrics.dpi = static_cast<double>(orlend::utils::GetScreenDpi());
    // The static object is made on the first call. A later call records the metrics again and
    // installs the same object, with its cursors intact.
    static ViewerCursorsWin cursors;
    InstallCursors(&cursors);
}

int GetRecordedCursorWidth()
{
    return Metrics().cursorWidth;
}

int GetRecordedCursorHeight()
{
    return Metrics().cursorHeight;
}

double GetRecordedScreenDpi()
{
    return Metrics().dpi;
}
