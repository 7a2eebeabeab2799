/*
 * Builds toolbars from tables of commands and image keys, with an optional layout in a set number
 * of columns. SVG files are drawn into four image lists shared by the bars, and a cache maps image
 * keys to indices there. CreateToolBar looks its images up in that cache, so ConfigureToolbarLists
 * and then RegisterToolbarImages have to run first. The ids and images it notes let
 * RestoreOriginalState rebuild the bar later. When m_columns is above 0, ColumnItems decides sizes
 * and hidden separators, CalcSize adds up the rows and AdjustLocations places the buttons.
 */
#include "viewer/CToolBarWrapper.h"

#include "foundation/CColor.h"
#include "foundation/SupportFiles.h"
#include "foundation/SystemQueries.h"
#include "imageutils/CWinBmp.h"
#include "imageutils/SvgRaster.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/SvgImages.h"
#include "viewer/WinBmpWx.h"

#include <wx/aui/framemanager.h>

using orlend::mfc::CArchive;
using orlend::mfc::CArchiveException;

namespace
{

std::map<unsigned int, int>& ImageCache()
{
    static std::map<unsigned int, int> cache;
    return cache;
}

orlend::utils::CColor ButtonFace()
{
    const DWORD face = GetDisplayHook().GetSystemColor(COLOR_BTNFACE);
    return orlend::utils::CColor(GetRValue(face), GetGValue(face), GetBValue(face), 255);
}

} // namespace

// Returns the index of the key's image in the lists, drawing it on the first call. Path and dpi
// are not looked at once the key is cached. A failure gives -1 and is not cached, so a later call
// tries again.
int GetToolbarImageIndex(unsigned int key, const orlend::utils::orlend_ustring& path, float dpi)
{
    const auto cached = ImageCache().find(key);
    if (cached != ImageCache().end())
    {
        return cached->second;
    }
    using orlend::bmputils::CWinBmp;
    using orlend::imageutils::ImageRep;
    // The bitmaps take the sizes the lists have now, so the lists must be set up before the first
    // image is drawn.
    const wxSize smallSize = CToolBarBase::Images().GetImageSize();
    const wxSize largeSize = CToolBarBase::LargeImages().GetImageSize();
    CWinBmp small;
    CWinBmp large;
    if (path.empty() ||
        !small.Create(smallSize.GetWidth(), smallSize.GetHeight(), ImageRep::kPixelRGBA) ||
        !large.Create(largeSize.GetWidth(), largeSize.GetHeight(), ImageRep::kPixelRGBA) ||
        !orlend::imageutils::RasterizeSvgFileToImages(path, dpi, {&small, &large}) ||
        !small.FlipVertical() || !large.FlipVertical())
    {
        return -1;
    }
    // The disabled copies are taken before the blend below flattens small and large onto the face
    // colour, since MakeDisabledLook does its own blending from the unflattened pixels.
    CWinBmp smallDisabled;
    CWinBmp largeDisabled;
    if (!smallDisabled.CopyFrom(small) || !largeDisabled.CopyFrom(large))
    {
        return -1;
    }
    const orlend::utils::CColor face = ButtonFace();
    if (!small.ApplyBlendIntoBackground(face) || !large.ApplyBlendIntoBackground(face))
    {
        return -1;
    }
    // The greyed blend: luminance halved and raised by 128, over the face colour.
    smallDisabled.MakeDisabledLook(face);
    largeDisabled.MakeDisabledLook(face);
    const wxBitmap bitmaps[4] = {orlend::bmputils::CreateHBitmap(small),
                                 orlend::bmputils::CreateHBitmap(large),
                                 orlend::bmputils::CreateHBitmap(smallDisabled),
                                 orlend::bmputils::CreateHBitmap(largeDisabled)};
    // All four are checked before any is added: the index from the first list is used for the
    // other three as well, so a partial insert would put the lists out of step.
    for (const wxBitmap& bitmap : bitmaps)
    {
        if (!bitmap.IsOk())
        {
            return -1;
        }
    }
    const int index = CToolBarBase::Images().AddImage(bitmaps[0]);
    CToolBarBase::LargeImages().AddImage(bitmaps[1]);
    CToolBarBase::DisabledImages().AddImage(bitmaps[2]);
    CToolBarBase::LargeDisabledImages().AddImage(bitmaps[3]);
    ImageCache()[key] = index;
    return index;
}

bool HasToolbarImage(unsigned int key)
{
    return ImageCache().count(key) != 0;
}

void ConfigureToolbarLists()
{
    CToolBarBase::SetLargeImageRatio(1.34);
    const int side = orlend::utils::ScaleByDpi(24);
    CToolBarBase::SetSizes(wxSize(side, side), wxSize(side, side));
    CToolBarBase::SetLargeIcons(true);
    const DWORD face = GetDisplayHook().GetSystemColor(COLOR_BTNFACE);
    for (CToolBarImages* list :
         {&CToolBarBase::Images(), &CToolBarBase::LargeImages(), &CToolBarBase::DisabledImages(),
          &CToolBarBase::LargeDisabledImages()})
    {
        if (list->GetBackgroundColor() != face)
        {
            list->SetBackgroundColor(face);
        }
    }
}

void RegisterToolbarImages()
{
    const auto dpi = static_cast<float>(orlend::utils::GetScreenDpi());
    for (const ToolbarImageEntry& entry : kToolbarImages)
    {
        // A missing file is replaced by the unknown image, cached under the entry's own key. If
        // that is missing too, the path stays empty, GetToolbarImageIndex gives -1 and the key
        // stays out of the cache.
        orlend::utils::orlend_ustring path = orlend::utils::FindSupportFile(
            orlend::utils::orlend_ustring(entry.file), orlend::bmputils::kImageFolder);
        if (path.empty())
        {
            path =
                orlend::utils::FindSupportFile(orlend::utils::orlend_ustring(kUnknownToolbarImage),
                                               orlend::bmputils::kImageFolder);
        }
        (void)GetToolbarImageIndex(static_cast<unsigned int>(entry.key), path, dpi);
    }
}

CToolBarWrapper::CToolBarWrapper() = default;

CToolBarWrapper::~CToolBarWrapper() = default;

bool CToolBarWrapper::CreateToolBar(wxWindow* parent, UINT id, const wxString& name, int count,
                                    const ToolbarButtonEntry* entries)
{
    // m_id keeps the id as given, while the window gets the shifted one: 50000 becomes 50000 -
    // 32768 = 17232.
    m_id = id;
    // Window ids stop below 32768; the user toolbars' ids lie above and are carried as the
    // menus carry them.
    if (!CreateBar(parent, orlend::viewer::ToWxMenuId(static_cast<int>(id)), true))
    {
        return false;
    }
    m_name = name;
    SetLabel(name);
    SetResourceId(id);
    m_buttonIds.assign(static_cast<size_t>(std::max(count, 0)), 0);
    m_buttonCount = count;
    for (int i = 0; i < count; ++i)
    {
        const ToolbarButtonEntry& entry = entries[i];
        m_buttonIds[static_cast<size_t>(i)] = static_cast<UINT>(entry.command);
        if (entry.command != 0 && entry.imageKey > 0)
        {
            const auto cached = ImageCache().find(static_cast<unsigned int>(entry.imageKey));
            m_imageByCommand[static_cast<UINT>(entry.command)] =
                cached == ImageCache().end() ? -1 : cached->second;
        }
    }
    SetButtons(m_buttonIds.data(), count, true);
    ApplyImages(true);
    return true;
}

void CToolBarWrapper::ApplyImages(bool defaults)
{
    for (const auto& [command, image] : m_imageByCommand)
    {
        const int index = CommandToIndex(command);
        // A command whose button is not on the bar now is passed over, but keeps its entry for a
        // later restore.
        if (index < 0)
        {
            continue;
        }
        SetButtonImage(index, image);
        if (defaults)
        {
            DefaultImages()[command] = image;
        }
    }
}

void CToolBarWrapper::ToggleVisible()
{
    wxAuiManager* manager = GetPaneManager();
    if (manager == nullptr)
    {
        Show(!IsShown());
        return;
    }
    wxAuiPaneInfo& pane = manager->GetPane(this);
    // GetPane returns wxAUI's shared null pane for a window it does not manage, and that one must
    // not be changed.
    if (!pane.IsOk())
    {
        return;
    }
    pane.Show(!pane.IsShown());
    manager->Update();
}

bool CToolBarWrapper::IsPaneVisible()
{
    wxAuiManager* manager = GetPaneManager();
    if (manager == nullptr)
    {
        return IsShown();
    }
    const wxAuiPaneInfo& pane = manager->GetPane(this);
    return pane.IsOk() && pane.IsShown();
}

bool CToolBarWrapper::RestoreOriginalState()
{
    bool result = true;
    if (m_buttonCount != 0)
    {
        result = SetButtons(m_buttonIds.data(), m_buttonCount, true);
    }
    else
    {
        RemoveAllButtons();
    }
    // The images are assigned again from m_imageByCommand after the buttons are rebuilt from the
    // saved ids, even if SetButtons failed; the defaults noted at creation stay.
    ApplyImages(false);
    AdjustLayout();
    Refresh(true);
    Update();
    return result;
}

void CToolBarWrapper::Serialize(CArchive& archive)
{
    CToolBarBase::Serialize(archive);
    if (archive.IsStoring())
    {
        orlend::mfc::ArchiveWriteInt32(archive, m_columns);
        return;
    }
    int32_t columns = 0;
    try
    {
        columns = orlend::mfc::ArchiveReadInt32(archive);
    }
    catch (CArchiveException* exception)
    {
        if (exception->m_cause != CArchiveException::endOfFile)
        {
            // Rethrown without Delete, as the object still travels; the handler that ends the
            // exception deletes it.
            throw;
        }
        // A record saved before the column count existed.
        exception->Delete();
        return;
    }
    // Checked before m_columns is touched, since the value is later multiplied into pixel widths;
    // a bad record leaves the old count.
    if (columns < 0 || columns > kMaxColumns)
    {
        orlend::mfc::ThrowArchiveException(CArchiveException::genericException);
    }
    m_columns = columns;
}

bool CToolBarWrapper::LoadState(const wxString& profileName, int index, UINT id)
{
    // The label and pane caption from before the load are kept and put back, so that stored text
    // does not replace them.
    const wxString caption = GetLabel();
    wxAuiManager* manager = GetPaneManager();
    wxString paneCaption;
    if (manager != nullptr && manager->GetPane(this).IsOk())
    {
        paneCaption = manager->GetPane(this).caption;
    }
    const bool loaded = CToolBarBase::LoadState(profileName, index, id);
    if (loaded)
    {
        SetLabel(caption);
        if (manager != nullptr && manager->GetPane(this).IsOk())
        {
            manager->GetPane(this).Caption(paneCaption);
        }
        AdjustLayout();
    }
    return loaded;
}

// Works out each button's size and whether it is hidden, walking the rows as they wrap at the
// column width. A button joins the row only if it fits the width and has the size of the one
// before. With three columns of 24, three buttons of 24 by 24 fill x to 72; a fourth would reach
// 96 and so starts the second row.
std::vector<CToolBarWrapper::ColumnItem> CToolBarWrapper::ColumnItems()
{
    const wxSize buttonSize = GetButtonSize();
    const int width = m_columns * GetColumnWidth();
    std::vector<ColumnItem> items;
    int x = 0;
    bool firstRow = true;
    bool afterSeparator = false;
    wxSize previous;
    for (const auto& button : Buttons())
    {
        ColumnItem item{};
        if (button->IsSeparator())
        {
            // A separator shows only from the second row on, and only one of several in
            // succession. It gets the full width, so whatever follows starts a new row.
            item.hidden = firstRow || afterSeparator;
            if (!item.hidden)
            {
                item.size = wxSize(width, button->OnCalculateSize(buttonSize, false).GetHeight());
            }
            afterSeparator = true;
        }
        else
        {
            item.size = button->OnCalculateSize(buttonSize, true);
            afterSeparator = false;
        }
        if (!item.hidden)
        {
            const bool joins = x != 0 && x + item.size.GetWidth() <= width && item.size == previous;
            if (!joins && x != 0)
            {
                firstRow = false;
                x = 0;
                // A separator that starts the second row still counts as placed.
            }
            x += item.size.GetWidth();
            previous = item.size;
        }
        // Hidden items are kept in the list because AdjustLocations matches it to Buttons() by
        // index.
        items.push_back(item);
    }
    return items;
}

wxSize CToolBarWrapper::CalcSize(bool vertical)
{
    if (m_columns <= 0)
    {
        return CToolBarBase::CalcSize(vertical);
    }
    if (Buttons().empty())
    {
        return GetButtonSize();
    }
    const int width = m_columns * GetColumnWidth();
    // Starts at 1, the y at which AdjustLocations places the first row. Two rows of 24 give 49.
    int height = 1;
    int x = 0;
    int rowHeight = 0;
    wxSize previous;
    for (const ColumnItem& item : ColumnItems())
    {
        if (item.hidden)
        {
            continue;
        }
        const bool joins = x != 0 && x + item.size.GetWidth() <= width && item.size == previous;
        if (!joins)
        {
            height += rowHeight;
            rowHeight = 0;
            x = 0;
        }
        x += item.size.GetWidth();
        rowHeight = std::max(rowHeight, item.size.GetHeight());
        previous = item.size;
    }
    height += rowHeight;
    return wxSize(width, height);
}

void CToolBarWrapper::AdjustLocations()
{
    if (m_columns <= 0)
    {
        CToolBarBase::AdjustLocations();
        return;
    }
    const std::vector<ColumnItem> items = ColumnItems();
    // Rows may use a client area wider than the columns; a narrower one does not make them wrap
    // earlier than CalcSize counted.
    const int right = std::max(GetClientSize().GetWidth(), m_columns * GetColumnWidth());
    int x = 0;
    int y = 1;
    int rowHeight = 0;
    wxSize previous;
    for (size_t i = 0; i < items.size(); ++i)
    {
        CToolBarButton& button = *Buttons()[i];
        const ColumnItem& item = items[i];
        if (item.hidden)
        {
            button.m_bHidden = true;
            button.OnShow(false);
            continue;
        }
        if (button.m_bHidden)
        {
            button.m_bHidden = false;
            button.OnShow(true);
        }
        if (x != 0 && (x + item.size.GetWidth() > right || item.size != previous))
        {
            y += rowHeight;
            rowHeight = 0;
            x = 0;
        }
        button.m_rect = gdi::RECT{x, y, x + item.size.GetWidth(), y + item.size.GetHeight()};
        button.OnMove();
        x += item.size.GetWidth();
        rowHeight = std::max(rowHeight, item.size.GetHeight());
        previous = item.size;
    }
    Refresh(false);
}
