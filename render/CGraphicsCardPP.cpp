/*
 * Decides what the OpenGL preferences page shows and what applying it stores and changes.
 * Initialisation copies the stored settings into pairs of current and loaded values; the click
 * handlers change the current values or the boxes and rebuild the candidate list, and the save
 * compares the pairs to find what changed. A changed format or acceleration leads to UpdateView,
 * which builds a second view and retires the first after the new one has proved to have OpenGL.
 * The list must be filled before a save, because the chosen format's descriptor is taken from the
 * candidates of the last fill.
 */
#include "render/CGraphicsCardPP.h"

#include "appearance/CShadowInfo.h"
#include "foundation/HookSlot.h"
#include "foundation/LocalizedString.h"
#include "foundation/Preferences.h"
#include "platform/win32/DisplayHook.h"
#include "render/GLViewTexts.h"
#include "render/MessageBoxHook.h"
#include "render/ViewFrameHost.h"
#include "render/WglCalls.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>
#include <memory>

namespace orlend::render
{

using utils::GetLocalizedString;
using utils::orlend_ustring;

namespace
{

utils::HookSlot<ViewChangedHook> g_viewChangedHook;

// A localised message-style text with one number inserted.
orlend_ustring FormatNumber(const char* english, int value)
{
    // The translation is looked up by the English text, so the specifiers are converted after the
    // lookup. With 256, the text "%1!d! Colors" ends in English as "256 Colors".
    const orlend_ustring format = utils::ConvertMessageFormatSpecs(GetLocalizedString(english));
    orlend_ustring text;
    if (!text.Format(format.c_str(), value))
    {
        // When formatting fails the caller gets the text with its specifier unfilled instead of an
        // empty cell.
        return format;
    }
    return text;
}

// Formats one number with an untranslated pattern: "%dx" and 4 give "4x". A failed Format is not
// reported.
orlend_ustring Decimal(const char* format, int value)
{
    orlend_ustring text;
    (void)text.Format(format, value);
    return text;
}

} // namespace

ViewChangedHook SetViewChangedHook(ViewChangedHook hook)
{
    return g_viewChangedHook.Set(hook);
}

ViewChangedHook GetViewChangedHook()
{
    return g_viewChangedHook.Get();
}

CGraphicsCardPP::CGraphicsCardPP(IGraphicsCardPage& page, IViewFrameHost& frame)
    : m_page(page), m_frame(frame)
{
}

// Asks the frame afresh on each call, because UpdateView can replace the active view while the
// page is open. Without an active view the result is null, and callers pass that on.
HDC CGraphicsCardPP::ActiveViewDC() const
{
    IFrameView* view = m_frame.GetActiveView();
    return view != nullptr ? view->GetDeviceContext() : nullptr;
}

// Keeps the member and the check box in step, since OnFastFeedbackClicked and the save read the
// state back from the box.
void CGraphicsCardPP::SetFastFeedback(bool checked)
{
    m_fastFeedback = checked;
    m_page.SetChecked(kIdFastFeedback, checked);
}

// Off gives 0, on with a supporting format 1, and on without one 2. OnInitDialog tests the stored
// value for non-zero, so both 1 and 2 come back as checked. The support flag is the one found by
// the last fill.
int CGraphicsCardPP::SwapCopyWish() const
{
    if (!m_fastFeedback)
    {
        return 0;
    }
    return m_fastFeedbackSupported ? 1 : 2;
}

// Loads the current and the loaded values as equal pairs, so that saving an untouched page finds
// no change of format, acceleration, texture size or pick order.
bool CGraphicsCardPP::OnInitDialog()
{
    m_fastFeedback = prefs::Preferences::GetUseFastFeedback() != 0;

    const PixelFormatRequest& request = GLConfigUtils::GetCurrentPixelFormatRequest();
    m_hardware = request.accelerated != 0;
    m_loadedHardware = m_hardware;
    m_reversedPick = GLConfigUtils::GetReversedPick(false);
    m_loadedReversedPick = m_reversedPick;
    // The stored size serves as a two-state setting: -1 is unchecked and other values are checked.
    // The save writes 0 or -1.
    m_maxTexture = prefs::Preferences::GetMaxGLSize() != -1;
    m_loadedMaxTexture = m_maxTexture;

    m_page.Decorate();
    // Without acceleration both the current and the loaded value become false; if only the current
    // one did, the save would take the forced change for one made by the user.
    if (!GLConfigUtils::IsHardwareAccelerationAvailable(ActiveViewDC()))
    {
        m_hardware = false;
        m_loadedHardware = false;
        m_page.EnableControl(kIdHardwareAcceleration, false);
    }

    m_selectedFormat = request.pixelFormat;
    m_loadedFormat = m_selectedFormat;

    const int width = m_page.GetListClientWidth();
    const int hashes = m_page.GetListTextWidth(u"###");
    // The four text columns share what the number column and 16 pixels leave. A width of 400 with
    // 24 for the hashes gives (400 - 24 - 16) / 4 = 90, so the columns are 24, 90, 96, 96 and 96
    // wide.
    const int column = (width - hashes - 16) / 4;
    m_page.InsertListColumn(0, u"#", hashes);
    m_page.InsertListColumn(1, GetLocalizedString("Colors"), column);
    m_page.InsertListColumn(2, GetLocalizedString("Precision"), column + 6);
    m_page.InsertListColumn(3, GetLocalizedString("Shadows"), column + 6);
    m_page.InsertListColumn(4, GetLocalizedString("Anti-Alias"), column + 6);

    DoDataExchange(false);
    // The hidden box still carries the state: the click handlers and the save go on reading and
    // setting it.
    m_page.ShowControl(kIdFastFeedback, false);
    // Passing false keeps the stored format selected, so opening the page does not choose another
    // one.
    FillPixelFormatList(false);
    m_page.SetChecked(kIdFastFeedback, m_fastFeedback);
    m_page.SetHeadingStyle(kIdSettingsLabel);
    m_page.SetHeadingStyle(kIdCapabilitiesLabel);
    return true;
}

// Asks for formats twice: first whether any keeps the back buffer over a swap, then for the list
// that fits the current wish. The selected format changes only with chooseBest, while the selected
// row is found anew on each fill.
void CGraphicsCardPP::FillPixelFormatList(bool chooseBest)
{
    m_page.DeleteAllListRows();
    const HDC dc = ActiveViewDC();

    PixelFormatRequest request;
    request.accelerated = m_hardware ? 1 : 0;
    request.colorBits = 24;
    request.alphaBits = 8;
    request.depthBits = 16;
    request.stencilBits = 8;
    request.swapCopy = 1;
    // Only the count of this first query is used. The vector is cleared before both queries, so
    // that nothing of an earlier one can stay in the list.
    m_candidates.clear();
    m_fastFeedbackSupported = GLConfigUtils::GetCompatibleGLDevCaps(dc, request, m_candidates) > 0;

    // Depends on the support flag set just above, so the probe must run first. The values are
    // those of SwapCopyWish.
    request.swapCopy = m_fastFeedback ? (m_fastFeedbackSupported ? 1 : 2) : 0;
    m_candidates.clear();
    GLConfigUtils::GetCompatibleGLDevCaps(dc, request, m_candidates);
    GLConfigUtils::RemoveEquivalentPixelFormats(m_candidates, m_selectedFormat);

    if (chooseBest)
    {
        m_selectedFormat = GLConfigUtils::ChooseBestPixelFormat(m_candidates);
    }
    else
    {
        // A selection that the request did not bring back still needs a row to highlight, so it is
        // looked for here and appended below with a sample count of 0.
        const bool listed = std::any_of(m_candidates.begin(), m_candidates.end(),
                                        [this](const PixelFormatInfo& info)
                                        { return info.pixelFormat == m_selectedFormat; });
        // Format 0 would describe whatever the device context carries, which is not the
        // selection; a format the driver cannot describe is not shown.
        PixelFormatInfo info;
        if (!listed && m_selectedFormat > 0 &&
            GLConfigUtils::DescribePixelFormatInfo(dc, m_selectedFormat, info))
        {
            // The row loop and the save match entries by this number, so it is set here
            // explicitly.
            info.pixelFormat = m_selectedFormat;
            info.samples = 0;
            m_candidates.push_back(info);
        }
    }

    // Brings an appended selection to its place by number; it has to happen before the rows are
    // made.
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const PixelFormatInfo& a, const PixelFormatInfo& b)
                     { return a.pixelFormat < b.pixelFormat; });

    // Stays -1 when no candidate matches, as with an empty list.
    m_selectedRow = -1;
    for (const PixelFormatInfo& info : m_candidates)
    {
        std::vector<orlend_ustring> cells;
        cells.push_back(Decimal("%d", info.pixelFormat));
        cells.push_back(ColorText(GLConfigUtils::GetColorBits(info.descriptor)));
        cells.push_back(PrecisionText(GLConfigUtils::GetDepthBits(info.descriptor)));
        cells.push_back(ShadowsText(GLConfigUtils::GetStencilBits(info.descriptor)));
        cells.push_back(Decimal("%dx", info.samples));
        // The format number is stored as the row's data, so OnListClicked gets the format from the
        // row without indexing the candidates.
        const int row = m_page.AppendListRow(cells, info.pixelFormat);
        if (info.pixelFormat == m_selectedFormat)
        {
            m_selectedRow = row;
            m_page.SelectListRow(row);
            m_page.EnsureListRowVisible(row);
        }
    }
}

// Small depths are shown as a number of colours, 4 bits as 16 and 8 bits as 256. A depth without a
// case of its own shows its bits, so 30 reads "30 bit Color".
orlend_ustring CGraphicsCardPP::ColorText(int colorBits)
{
    switch (colorBits)
    {
    case 4:
        return FormatNumber("%1!d! Colors", 16);
    case 8:
        return FormatNumber("%1!d! Colors", 256);
    case 16:
        return GetLocalizedString("High Color (16 bit)");
    case 24:
        return GetLocalizedString("True Color (24 bit)");
    case 32:
        return GetLocalizedString("True Color (32 bit)");
    case -1:
        return GetLocalizedString("Unknown");
    default:
        return FormatNumber("%1!d! bit Color", colorBits);
    }
}

// 32 bits and more read High, 24 to 31 Medium and less than 24 Low, so a 16-bit depth buffer is
// Low.
orlend_ustring CGraphicsCardPP::PrecisionText(int depthBits)
{
    if (depthBits >= 32)
    {
        return GetLocalizedString("High");
    }
    if (depthBits < 24)
    {
        return GetLocalizedString("Low");
    }
    return GetLocalizedString("Medium");
}

// Tests for exactly 8 stencil bits; 0 and 4 both read No.
orlend_ustring CGraphicsCardPP::ShadowsText(int stencilBits)
{
    return GetLocalizedString(stencilBits == 8 ? "Yes" : "No");
}

// A click outside the rows keeps the selection. The choice lives in the members until a save
// stores it.
void CGraphicsCardPP::OnListClicked(int x, int y)
{
    const int row = m_page.HitTestList(x, y);
    if (row < 0)
    {
        return;
    }
    m_selectedRow = row;
    m_selectedFormat = m_page.GetListRowData(row);
    m_page.SelectListRow(row);
    // Clicking back to the loaded format leaves the page marked, which does no harm: the save
    // compares again and finds the format unchanged.
    if (m_selectedFormat != m_loadedFormat)
    {
        m_page.SetModified(true);
    }
}

// Turning acceleration off checks fast feedback. Turning it on first clears fast feedback, fills
// the list to learn whether it is supported, and checks it again if so. The closing call then
// reads the box, warns if needed and fills the list for the final state.
void CGraphicsCardPP::OnHardwareAccelerationClicked()
{
    m_page.SetModified(true);
    const bool previous = m_hardware;
    // Read before the first fill, so that it tells the state before the switch; it decides on the
    // extra fill below.
    const bool hadArbExtension = GLConfigUtils::HasGLExtension("WGL_ARB_pixel_format");

    m_hardware = m_page.IsChecked(kIdHardwareAcceleration);
    SetFastFeedback(!m_hardware);

    FillPixelFormatList(true);
    if (m_fastFeedbackSupported && m_hardware)
    {
        SetFastFeedback(true);
    }
    if (!hadArbExtension && !previous && m_hardware)
    {
        FillPixelFormatList(true);
    }
    OnFastFeedbackClicked();
}

// Relies on the support flag of the last fill. The message only informs and the box stays checked.
// The fill then chooses the best format, which replaces a row the user picked by hand.
void CGraphicsCardPP::OnFastFeedbackClicked()
{
    m_fastFeedback = m_page.IsChecked(kIdFastFeedback);
    if (m_fastFeedback && !m_fastFeedbackSupported)
    {
        ShowMessageBox(GetLocalizedString(
            "Tarvio has checked your computer for compatibility with Fast\n"
            "Feedback, and can't be sure it will work properly.\n\n"
            "If you turn on Fast Feedback anyway, you may see rendering problems\n"
            "when using tools like the Circle Tool. If you do, turn Fast Feedback\n"
            "off again."));
    }
    FillPixelFormatList(true);
    m_page.SetModified(true);
}

// Checking the box needs a Yes, and any other answer unchecks it again. The member is left alone
// here, since the save reads the box.
void CGraphicsCardPP::OnMaxTextureSizeClicked()
{
    if (!m_page.IsChecked(kIdMaxTextureSize))
    {
        return;
    }
    orlend_ustring question = GetLocalizedString(
        "Warning!  You may experience a significant slow down when using maximum texture "
        "size.\nIf you do not have a high end graphics card we recommend that you do not use "
        "this setting.");
    question += GetLocalizedString(
        "\nPrinted or exported textures may also appear blurrier than on screen.");
    question += GetLocalizedString("\nContinue?");
    if (ShowMessageBox(question, MessageBoxKind::kYesNo) == MessageBoxAnswer::kYes)
    {
        m_page.SetModified(true);
    }
    else
    {
        m_page.SetChecked(kIdMaxTextureSize, false);
    }
}

void CGraphicsCardPP::OnDetailsClicked()
{
    const CGraphicsCardDlg dialog(ActiveViewDC());
    m_page.ShowDetailsDialog(dialog);
}

// A save ends in one of two ways. When neither format nor acceleration changed it returns early,
// after resetting the view if the texture size changed; otherwise it replaces the view or asks for
// a restart. Both ways bring the loaded values up to date, so a second apply compares with what
// was stored.
void CGraphicsCardPP::DoDataExchange(bool save)
{
    if (!save)
    {
        m_page.SetChecked(kIdHardwareAcceleration, m_hardware);
        m_page.SetChecked(kIdMaxTextureSize, m_maxTexture);
        m_page.SetChecked(kIdFastFeedback, m_fastFeedback);
        return;
    }

    m_hardware = m_page.IsChecked(kIdHardwareAcceleration);
    m_maxTexture = m_page.IsChecked(kIdMaxTextureSize);
    m_fastFeedback = m_page.IsChecked(kIdFastFeedback);

    // Stored on each save, since fast feedback has no loaded value to compare with.
    prefs::Preferences::SetUseFastFeedback(SwapCopyWish());
    if (m_reversedPick != m_loadedReversedPick)
    {
        GLConfigUtils::SetReversedPick(m_reversedPick);
    }
    const bool textureChanged = m_maxTexture != m_loadedMaxTexture;
    if (textureChanged)
    {
        prefs::Preferences::SetMaxGLSize(m_maxTexture ? 0 : -1);
    }

    const bool formatChanged = m_selectedFormat != m_loadedFormat;
    const bool hardwareChanged = m_hardware != m_loadedHardware;
    if (formatChanged || hardwareChanged)
    {
        bool saved = false;
        // Storing a format takes its descriptor and sample count as well as its number, and the
        // candidates hold all three.
        for (const PixelFormatInfo& info : m_candidates)
        {
            if (info.pixelFormat == m_selectedFormat)
            {
                GLConfigUtils::SavePixelFormat(info.pixelFormat, info.descriptor, info.samples);
                saved = true;
                break;
            }
        }
        if (!saved && hardwareChanged)
        {
            // No format of the new kind to choose: the stored one is of the old kind and
            // would read as damaged settings at the next start, which then chooses a format
            // for the new setting itself.
            PixelFormatRequest request;
            request.accelerated = m_hardware ? 1 : 0;
            GLConfigUtils::SavePixelFormatConfig(request);
        }
    }

    if (hardwareChanged)
    {
        prefs::Preferences::SetGfxUseAccelerationOnScreen(m_hardware);
    }
    else if (!formatChanged)
    {
        if (textureChanged)
        {
            if (IFrameView* view = m_frame.GetActiveView())
            {
                view->GetModelView().ResetOpenGL();
                view->Redraw();
            }
        }
        // The stored texture size is the loaded one from now on, so a second apply does
        // not reset the view again.
        m_loadedMaxTexture = m_maxTexture;
        m_loadedReversedPick = m_reversedPick;
        return;
    }

    // The settings are stored by this point, before UpdateView starts to build a new view.
    if (GetDisplayHook().GetMonitorCount() == 1)
    {
        UpdateView(m_frame);
    }
    else
    {
        ShowMessageBox(GetLocalizedString(
            "The OpenGL changes will not take effect until Tarvio is restarted."));
    }

    // Runs after the view update, so ActiveViewDC belongs to the view that is active now. The
    // warning is for acceleration just turned on with exactly 16 colour and 8 stencil bits.
    if (hardwareChanged && m_hardware)
    {
        PixelFormatInfo info;
        if (m_selectedFormat > 0 &&
            GLConfigUtils::DescribePixelFormatInfo(ActiveViewDC(), m_selectedFormat, info) &&
            GLConfigUtils::GetColorBits(info.descriptor) == 16 &&
            GLConfigUtils::GetStencilBits(info.descriptor) == 8)
        {
            ShowMessageBox(SixteenBitWarningText());
        }
    }

    m_loadedHardware = m_hardware;
    m_loadedReversedPick = m_reversedPick;
    m_loadedMaxTexture = m_maxTexture;
    m_loadedFormat = m_selectedFormat;
}

bool CGraphicsCardPP::OnApply()
{
    DoDataExchange(true);
    // Has to follow the exchange, which sets the value saved here.
    prefs::Preferences::SaveFastFeedback();
    return true;
}

bool CGraphicsCardPP::UpdateView(IViewFrameHost& frame)
{
    GLConfigUtils::GLConfigLog("UpdateView\n");
    IFrameView* old = frame.GetActiveView();
    if (old == nullptr)
    {
        return false;
    }
    // The definition is copied before the new view is made, so what is carried over is the state
    // at the moment of the call.
    const scenes::CViewDefinition* oldDefinition = old->GetModelView().GetViewDefinition();
    std::unique_ptr<scenes::CViewDefinition> definition;
    if (oldDefinition != nullptr)
    {
        definition = std::make_unique<scenes::CViewDefinition>(*oldDefinition);
    }
    IFrameView* created = frame.CreateNewView();
    // Comes before the context is released below, because GL objects can be deleted only with a
    // context current.
    old->GetModelView().ResetOpenGL();
    // The old view's GL objects are gone; its context does not stay current. The new view
    // then chooses its pixel format as the first view did at the start, with no context
    // current: with one current the search would read the driver's extensions and take
    // another way, to another format (on some drivers one without multisampling).
    (void)Wgl().MakeCurrent(nullptr, nullptr);

    IFrameView* active = old;
    if (created != nullptr)
    {
        const bool made = created->CreateViewWindow(
            kViewStyleChild | kViewStyleVisible | kViewStyleBorder, kFirstPaneId);
        GLConfigUtils::GLConfigLog("Create rv=%d\n", made ? 1 : 0);
        if (made)
        {
            created->PlaceOver(*old);
            created->OnInitialUpdate();
        }
        // A view without OpenGL never replaces a working one, whatever its error code says:
        // a render surface that did not realise leaves the code at 0.
        if (!made || !created->HasOpenGL())
        {
            created->DestroyViewWindow();
            created = nullptr;
        }
        else
        {
            // Done after OnInitialUpdate, so that nothing the initial update puts into the
            // definition replaces the old view's camera.
            if (definition != nullptr && created->GetModelView().GetViewDefinition() != nullptr)
            {
                *created->GetModelView().GetViewDefinition() = *definition;
            }
            // The new view becomes active before the old one is hidden and removed, so the frame
            // is not left without an active view in between.
            created->ShowViewWindow(true);
            frame.SetActiveView(created);
            old->ShowViewWindow(false);
            frame.RemoveViewFromDocument(old);
            // The old context is current while its view is destroyed, so GL deletions made then
            // act on the right context; afterwards the new one takes over for drawing.
            old->GetModelView().MakeCurrent();
            old->DestroyViewWindow();
            created->GetModelView().MakeCurrent();
            frame.RecalcLayout();
            active = created;
        }
    }

    GLConfigUtils::GLConfigLog("pNew=%p\n", static_cast<void*>(created));
    // The tools keep working in whichever view is active now.
    frame.SetToolManagerView(active);
    // Called on failure too, with the old view, which is then still the active one.
    if (ViewChangedHook hook = GetViewChangedHook())
    {
        hook(active);
    }
    appearance::PostShadowNotification(appearance::kShadowSettingsReplaced, nullptr);
    return created != nullptr;
}

// The three strings come from the context current on this thread, the format from viewDC, so they
// describe the same view only while that view's context is current. A null device context or an
// unset format gives "0," with no description.
CGraphicsCardDlg::CGraphicsCardDlg(HDC viewDC)
{
    WglCalls& wgl = Wgl();
    m_vendor.AssignAnsi(wgl.GetGLString(kGlVendor));
    m_renderer.AssignAnsi(wgl.GetGLString(kGlRenderer));
    m_version.AssignAnsi(wgl.GetGLString(kGlVersion));

    const int format = viewDC != nullptr ? wgl.GetPixelFormat(viewDC) : 0;
    PixelFormatInfo info;
    orlend_ustring description;
    if (format > 0 && GLConfigUtils::DescribePixelFormatInfo(viewDC, format, info))
    {
        description = GLConfigUtils::FormatPixelFormatDescription(info.descriptor);
        description.Replace(u"\t", u",");
    }
    m_pixelFormat = Decimal("%d,", format) + description;
}

orlend_ustring CGraphicsCardDlg::Title()
{
    return GetLocalizedString("OpenGL Details");
}

void CGraphicsCardListCtrl::DrawItem(const ListItemDrawInfo& item, IListItemCanvas& canvas)
{
    const IDisplayHook& display = GetDisplayHook();
    const COLORREF fill = item.selected ? display.GetSystemColor(COLOR_HIGHLIGHT) : item.background;
    const COLORREF text = item.selected ? display.GetSystemColor(COLOR_HIGHLIGHTTEXT) : item.text;
    // One horizontal dialog unit, a quarter of the base unit: 8 pixels give an indent of 2.
    const int indent = item.dialogBaseUnitX / 4;
    const int height = item.itemRect.bottom - item.itemRect.top;
    // A row from 20 to 40 with a font 12 high puts the text at 20 + (20 - 12) / 2 = 24.
    const int y = item.itemRect.top + (height - item.fontHeight) / 2;

    int left = item.itemRect.left;
    for (size_t column = 0; column < item.columnWidths.size(); ++column)
    {
        ListRect cell;
        cell.left = left;
        cell.right = left + item.columnWidths[column];
        cell.top = item.itemRect.top;
        cell.bottom = item.itemRect.bottom;
        canvas.FillRect(cell, fill);
        // A row may have fewer cells than there are columns; the rest get their background but no
        // text.
        if (column < item.cells.size())
        {
            canvas.DrawText(item.cells[column], cell.left + indent, y, cell, text);
        }
        left = cell.right;
    }
}

} // namespace orlend::render
