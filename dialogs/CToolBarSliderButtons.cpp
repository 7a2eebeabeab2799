/*
 * Puts a slider window over a toolbar button and keeps the two in step. Setters store a value in
 * the button and usually pass it on to a live slider as well. OnChangeParentWnd makes the slider
 * through the virtual CreateSlider once there is a toolbar window, then plays the stored values
 * into it; the date and time variants add their labels and reapply them when the base has
 * finished. AdjustRect places the slider whenever the bar moves or resizes the button. CopyFrom
 * and Serialize work on the stored fields, so a setting must reach those fields to outlive its
 * slider.
 */
#include "dialogs/CToolBarSliderButtons.h"

#include "foundation/StoredGeometry.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/ToolBarBase.h"

#include <algorithm>

using orlend::mfc::CArchive;
using orlend::mfc::CArchiveException;

namespace
{

// Goes through UTF-8 so that labels outside ASCII survive; ReadText makes the reverse trip.
void WriteText(CArchive& archive, const wxString& text)
{
    orlend::mfc::ArchiveWriteString(archive, orlend::utils::orlend_ustring(text.utf8_str().data()));
}

// The length is checked once the string is out of the archive and before any label takes it: a
// size of 1024 passes, 1025 raises the exception, and the caller's field then keeps its old text
// because the assignment is not reached.
wxString ReadText(CArchive& archive)
{
    const orlend::utils::orlend_ustring text = orlend::mfc::ArchiveReadString(archive);
    if (text.size() > CToolBarGradientSliderButton::kMaxTextLength)
    {
        orlend::mfc::ThrowArchiveException(CArchiveException::genericException);
    }
    return wxString::FromUTF8(text.ToUtf8().c_str());
}

// Added by the date and time buttons when they create their control. They are not merged into
// m_sliderStyle, so the saved record holds just the style given to SetSliderInfo or read back.
constexpr DWORD kSliderStyles =
    CSliderCtrl::kNoTicks | CSliderCtrl::kEnableSelRange | CSliderCtrl::kWsTabStop;

} // namespace

// The button face colour is read once, here. It is neither copied nor saved, so a button brought
// back from a record has the colour that was current when it was constructed.
CToolBarGradientSliderButton::CToolBarGradientSliderButton()
    : m_background(GetDisplayHook().GetSystemColor(COLOR_BTNFACE))
{
    m_iImage = 0;
}

CToolBarGradientSliderButton::CToolBarGradientSliderButton(UINT command)
    : CToolBarGradientSliderButton()
{
    m_nID = command;
}

CToolBarGradientSliderButton::~CToolBarGradientSliderButton()
{
    DestroySlider();
}

// The pointer is cleared before Destroy, so code reached while the window goes away already sees a
// button without a slider. Calling this without a slider does nothing.
void CToolBarGradientSliderButton::DestroySlider()
{
    if (m_slider != nullptr)
    {
        CGradientSliderCtrl* slider = m_slider;
        m_slider = nullptr;
        slider->Destroy();
    }
}

// Stores the values for the next slider; one that already exists keeps its id, size and style
// until it is made again. The width and height of the rectangle also become the button's size
// through OnCalculateSize.
bool CToolBarGradientSliderButton::SetSliderInfo(int controlId, const gdi::RECT& rect, DWORD style)
{
    m_sliderId = controlId;
    m_sliderRect = rect;
    m_sliderStyle = style;
    return true;
}

// The stored position is not adjusted to the new bounds; callers that narrow the range set the
// position themselves.
void CToolBarGradientSliderButton::SetRange(int minimum, int maximum)
{
    if (m_slider != nullptr)
    {
        m_slider->SetRange(minimum, maximum, false);
    }
    m_min = minimum;
    m_max = maximum;
}

int CToolBarGradientSliderButton::GetRangeMin() const
{
    return m_slider != nullptr ? m_slider->GetRangeMin() : 0;
}

int CToolBarGradientSliderButton::GetRangeMax() const
{
    return m_slider != nullptr ? m_slider->GetRangeMax() : 0;
}

// Asks the live slider, so it also sees a position reached by the user, which m_pos does not
// follow.
int CToolBarGradientSliderButton::GetPos() const
{
    return m_slider != nullptr ? m_slider->GetPos() : 0;
}

// Of this class's methods, just this one, CopyFrom and Serialize change m_pos. A slider made again
// therefore starts at the last position set through them.
void CToolBarGradientSliderButton::SetPos(int position)
{
    if (m_slider != nullptr)
    {
        m_slider->SetPos(position, true);
    }
    m_pos = position;
}

void CToolBarGradientSliderButton::InvalidateSlider(bool erase)
{
    if (m_slider != nullptr)
    {
        m_slider->Refresh(erase);
    }
}

void CToolBarGradientSliderButton::SetColor(gdi::COLORREF colour)
{
    if (m_slider != nullptr)
    {
        m_slider->SetColor(colour);
    }
    m_single = {true, colour};
}

void CToolBarGradientSliderButton::SetStartColor(gdi::COLORREF colour)
{
    if (m_slider != nullptr)
    {
        m_slider->SetStartColor(colour);
    }
    m_start = {true, colour};
}

void CToolBarGradientSliderButton::SetEndColor(gdi::COLORREF colour)
{
    if (m_slider != nullptr)
    {
        m_slider->SetEndColor(colour);
    }
    m_end = {true, colour};
}

void CToolBarGradientSliderButton::SetSelectionColor(gdi::COLORREF colour)
{
    if (m_slider != nullptr)
    {
        m_slider->SetSelectionColor(colour);
    }
    m_selection = {true, colour};
}

// With a slider this gives the same value as GetStartColor; without one it gives the stored single
// colour, which is 0 (black) until set.
gdi::COLORREF CToolBarGradientSliderButton::GetColor() const
{
    return m_slider != nullptr ? m_slider->GetStartColor() : m_single.colour;
}

gdi::COLORREF CToolBarGradientSliderButton::GetStartColor() const
{
    return m_slider != nullptr ? m_slider->GetStartColor() : m_start.colour;
}

gdi::COLORREF CToolBarGradientSliderButton::GetEndColor() const
{
    return m_slider != nullptr ? m_slider->GetEndColor() : m_end.colour;
}

gdi::COLORREF CToolBarGradientSliderButton::GetSelectionColor() const
{
    return m_slider != nullptr ? m_slider->GetSelectionColor() : m_selection.colour;
}

void CToolBarGradientSliderButton::SetColorList(const std::vector<gdi::COLORREF>& colours)
{
    if (m_slider != nullptr)
    {
        m_slider->SetColorList(colours);
    }
    m_colourList = colours;
}

// Called from OnChangeParentWnd, which applies colours, range and position afterwards. An override
// therefore has to pick the control class and set up what is special to it, and return null after
// deleting a control whose Create failed.
CGradientSliderCtrl* CToolBarGradientSliderButton::CreateSlider(DWORD style, const gdi::RECT& rect,
                                                                wxWindow* parent, int controlId)
{
    auto* slider = new CGradientSliderCtrl();
    if (!slider->Create(style, rect, parent, controlId))
    {
        delete slider;
        return nullptr;
    }
    slider->SetCompact(true);
    return slider;
}

// The base class learns of the new parent first. After that there are three outcomes: same parent,
// the slider stays as it is; null parent, the slider is destroyed and none is made; another
// parent, the old slider goes and a new one is filled from the stored fields.
void CToolBarGradientSliderButton::OnChangeParentWnd(wxWindow* parent)
{
    CToolBarButton::OnChangeParentWnd(parent);
    if (m_slider != nullptr)
    {
        // Keeping the slider avoids losing its live position and a needless rebuild when the bar
        // announces the same window again.
        if (m_slider->GetParent() == parent)
        {
            return;
        }
        DestroySlider();
    }
    if (parent == nullptr)
    {
        return;
    }
    m_slider = CreateSlider(m_sliderStyle, m_sliderRect, parent, m_sliderId);
    if (m_slider == nullptr)
    {
        return;
    }
    m_slider->SetBackgroundColour(
        wxColour(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    // The addresses tell which setter belongs to which field. The single colour goes first, so a
    // start or end colour that was also set is applied after it and is not overwritten. Colours
    // never set are skipped and leave the control's own defaults.
    for (const OptionalColour* colour : {&m_single, &m_start, &m_end, &m_selection})
    {
        if (!colour->set)
        {
            continue;
        }
        if (colour == &m_single)
        {
            m_slider->SetColor(colour->colour);
        }
        else if (colour == &m_start)
        {
            m_slider->SetStartColor(colour->colour);
        }
        else if (colour == &m_end)
        {
            m_slider->SetEndColor(colour->colour);
        }
        else
        {
            m_slider->SetSelectionColor(colour->colour);
        }
    }
    if (!m_colourList.empty())
    {
        m_slider->SetColorList(m_colourList);
    }
    m_slider->SetCompact(true);
    // The range goes in before the position, so that the position is not set against the bounds of
    // a freshly made control.
    m_slider->SetRange(m_min, m_max, false);
    m_slider->SetPos(m_pos, true);
    // A new control knows nothing of the button's state, so the same two conditions as in SetStyle
    // are evaluated here.
    m_slider->Enable(!CToolBarBase::IsCustomizeMode() && (GetStyle() & TBBS_DISABLED) == 0);
    m_slider->Refresh(true);
    AdjustRect();
    // The slider covers the button, so the pointer over it never reaches the bar: the
    // slider carries the button's tooltip itself.
    OnUpdateToolTip(parent);
}

// Needs m_rect as the bar has just assigned it, because the centring shift is written back into
// m_rect and a second call on the shifted rectangle starts from there. Does nothing without a
// slider, outside a toolbar or on a bar that is not horizontal.
void CToolBarGradientSliderButton::AdjustRect()
{
    if (m_slider == nullptr)
    {
        return;
    }
    CToolBarBase* toolBar = nullptr;
    // The slider's parent need not be the toolbar itself; the nearest toolbar among its ancestors
    // gives the row height and the direction.
    for (wxWindow* window = m_slider->GetParent(); window != nullptr; window = window->GetParent())
    {
        toolBar = dynamic_cast<CToolBarBase*>(window);
        if (toolBar != nullptr)
        {
            break;
        }
    }
    if (toolBar == nullptr || !toolBar->IsHorizontal())
    {
        return;
    }
    const int height = m_rect.bottom - m_rect.top;
    // Half of the spare row height goes above the button. With a row of 30 and a height of 22 the
    // shift is 4, so top 2 and bottom 24 become 6 and 28. A button taller than the row would give
    // a negative shift and stays where it is.
    const int down = std::max(0, (toolBar->GetRowHeight() - height) / 2);
    m_rect.top += down;
    m_rect.bottom += down;
    // Two pixels on the right stay free between this slider and the next button: a width of 120
    // gives a slider of 118. The lower bound of 1 keeps a collapsed button from asking for a zero
    // or negative size.
    m_slider->SetSize(m_rect.left, m_rect.top, std::max(m_rect.right - m_rect.left - 2, 1),
                      std::max(height, 1));
}

void CToolBarGradientSliderButton::OnDraw(wxDC& /*dc*/, const gdi::RECT& /*rect*/,
                                          bool /*horizontal*/, bool /*hot*/, bool /*large*/)
{
    if (m_slider != nullptr)
    {
        m_slider->Refresh(true);
    }
}

// The bar's default size and direction are ignored: a slider rectangle from (0, 0) to (150, 22)
// always asks for 150 by 22.
wxSize CToolBarGradientSliderButton::OnCalculateSize(const wxSize& /*defaultSize*/,
                                                     bool /*horizontal*/)
{
    return wxSize(m_sliderRect.right - m_sliderRect.left, m_sliderRect.bottom - m_sliderRect.top);
}

void CToolBarGradientSliderButton::OnMove()
{
    AdjustRect();
}

// The new size is a width, measured from the unchanged left edge. m_sliderRect is left alone, so
// OnCalculateSize and the saved record keep the original size.
void CToolBarGradientSliderButton::OnSize(int size)
{
    m_rect.right = m_rect.left + size;
    AdjustRect();
}

wxWindow* CToolBarGradientSliderButton::GetHwnd() const
{
    return m_slider;
}

// Takes over the settings of the first other button with the same command. CopyFrom is virtual, so
// a date or time button also receives its labels. With no such button this one keeps what it has.
void CToolBarGradientSliderButton::OnAddToCustomizePage()
{
    for (CToolBarButton* button : CToolBarBase::GetCommandButtons(m_nID))
    {
        if (button != this)
        {
            CopyFrom(*button);
            return;
        }
    }
}

gdi::COLORREF CToolBarGradientSliderButton::OnCtlColor() const
{
    return m_background;
}

// A visible slider covers the button, so a border makes sense just when the slider exists but is
// hidden.
bool CToolBarGradientSliderButton::HaveHotBorder() const
{
    return m_slider != nullptr && !m_slider->IsShown();
}

void CToolBarGradientSliderButton::SetStyle(UINT style)
{
    // While the toolbars are being customised the slider stays disabled whatever the style.
    const bool enable = (style & TBBS_DISABLED) == 0 && !CToolBarBase::IsCustomizeMode();
    // The slider is touched only when its state really changes, which spares a repaint when the
    // same style is set again.
    if (m_slider != nullptr && m_slider->IsEnabled() != enable)
    {
        m_slider->Enable(enable);
        m_slider->Refresh(true);
    }
    CToolBarButton::SetStyle(style);
}

// Follows the caller's wish without looking at the customise mode, unlike SetStyle.
void CToolBarGradientSliderButton::EnableWindow(bool enable)
{
    if (m_slider != nullptr && m_slider->IsEnabled() != enable)
    {
        m_slider->Enable(enable);
        m_slider->Refresh(true);
    }
    CToolBarButton::EnableWindow(enable);
}

// Here the window passed in must itself be the toolbar; ancestors are not searched as in
// AdjustRect. When it returns false, a tooltip set earlier stays on the slider.
bool CToolBarGradientSliderButton::OnUpdateToolTip(wxWindow* toolBar)
{
    auto* bar = dynamic_cast<CToolBarBase*>(toolBar);
    if (bar == nullptr || !bar->IsHorizontal() || !CToolBarBase::GetShowTooltips())
    {
        return false;
    }
    if (m_slider != nullptr)
    {
        m_slider->SetToolTip(CToolBarBase::GetCommandTexts(m_nID).tooltip);
    }
    return true;
}

// Copies settings, never the slider window or m_background. A slider that the target already has
// is not updated here; the new values show when it is next made. A source of another class passes
// on only the plain button's part.
void CToolBarGradientSliderButton::CopyFrom(const CToolBarButton& other)
{
    CToolBarButton::CopyFrom(other);
    const auto* source = dynamic_cast<const CToolBarGradientSliderButton*>(&other);
    if (source == nullptr)
    {
        return;
    }
    m_sliderId = source->m_sliderId;
    m_sliderRect = source->m_sliderRect;
    m_sliderStyle = source->m_sliderStyle;
    m_single = source->m_single;
    m_start = source->m_start;
    m_end = source->m_end;
    m_selection = source->m_selection;
    m_min = source->m_min;
    m_max = source->m_max;
    m_pos = source->m_pos;
    m_colourList.insert(m_colourList.end(), source->m_colourList.begin(),
                        source->m_colourList.end());
}

// Both directions must go through the fields in the same order, since the record carries no names.
// Reading fills the members as it goes, so after an exception the button may be half loaded.
// Derived classes call this first and add their fields behind it.
void CToolBarGradientSliderButton::Serialize(CArchive& archive)
{
    using namespace orlend::mfc;
    CToolBarButton::Serialize(archive);
    if (archive.IsStoring())
    {
        ArchiveWriteInt32(archive, m_sliderId);
        ArchiveWriteInt32(archive, m_sliderRect.left);
        ArchiveWriteInt32(archive, m_sliderRect.top);
        ArchiveWriteInt32(archive, m_sliderRect.right);
        ArchiveWriteInt32(archive, m_sliderRect.bottom);
        ArchiveWriteInt32(archive, static_cast<int32_t>(m_sliderStyle));
        ArchiveWriteInt32(archive, m_min);
        ArchiveWriteInt32(archive, m_max);
        ArchiveWriteInt32(archive, m_pos);
        // Unset colours are written too, which keeps this part of the record at a fixed length
        // whatever the flags say.
        for (const OptionalColour* colour : {&m_single, &m_start, &m_end, &m_selection})
        {
            ArchiveWriteBool(archive, colour->set);
            ArchiveWriteInt32(archive, static_cast<int32_t>(colour->colour));
        }
        ArchiveWriteInt32(archive, static_cast<int32_t>(m_colourList.size()));
        for (gdi::COLORREF colour : m_colourList)
        {
            ArchiveWriteInt32(archive, static_cast<int32_t>(colour));
        }
        return;
    }
    m_sliderId = ArchiveReadInt32(archive);
    gdi::RECT rect{};
    rect.left = ArchiveReadInt32(archive);
    rect.top = ArchiveReadInt32(archive);
    rect.right = ArchiveReadInt32(archive);
    rect.bottom = ArchiveReadInt32(archive);
    // The sides are bounded before they are subtracted: with raw values such as left -2000000000
    // and right 2000000000 the width would not fit an int.
    rect = ClampStoredRect(rect);
    // The rectangle is the button's size: a window of another size than a toolbar can hold
    // is refused.
    constexpr int kMaxSide = 4096;
    // Left 10 and right 160 give 150 and pass; left 10 and right 5 give -5 and are refused. Zero
    // and exactly 4096 are accepted. m_sliderRect is assigned only after this test.
    if (rect.right - rect.left < 0 || rect.right - rect.left > kMaxSide ||
        rect.bottom - rect.top < 0 || rect.bottom - rect.top > kMaxSide)
    {
        ThrowArchiveException(CArchiveException::genericException);
    }
    m_sliderRect = rect;
    m_sliderStyle = static_cast<DWORD>(ArchiveReadInt32(archive));
    // The range and position are small (days of a year, minutes of a day): bounded as the
    // stored places are, the slider's differences of them stay in range.
    m_min = ClampStoredCoordinate(ArchiveReadInt32(archive));
    m_max = ClampStoredCoordinate(ArchiveReadInt32(archive));
    m_pos = ClampStoredCoordinate(ArchiveReadInt32(archive));
    for (OptionalColour* colour : {&m_single, &m_start, &m_end, &m_selection})
    {
        colour->set = ArchiveReadBool(archive);
        colour->colour = static_cast<gdi::COLORREF>(ArchiveReadInt32(archive));
    }
    m_colourList.clear();
    const int32_t count = ArchiveReadInt32(archive);
    // The sign is tested before the cast to an unsigned size below, where a negative count would
    // turn into a huge one.
    if (count < 0 || count > kMaxColours)
    {
        ThrowArchiveException(CArchiveException::genericException);
    }
    // Each colour takes 4 bytes, so 64 colours need 256. Asking for them at once makes a short
    // record fail before the list starts to grow.
    archive.EnsureRemaining(static_cast<uint64_t>(count) * 4);
    for (int32_t i = 0; i < count; ++i)
    {
        m_colourList.push_back(static_cast<gdi::COLORREF>(ArchiveReadInt32(archive)));
    }
}

// Only a button built for a command adds it to the protected ones; the default constructor, which
// the registered factory uses, has no command to add.
CToolBarDateSliderButton::CToolBarDateSliderButton(UINT command)
    : CToolBarGradientSliderButton(command)
{
    GetProtectedCommands().push_back(command);
}

// The cast gives null without a slider as well as for another kind of control, so one test covers
// both. The texts are written straight into the control's fields and no repaint is asked for here.
void CToolBarDateSliderButton::SetLabels(const wxString& fontFace, const wxString& labels)
{
    if (auto* slider = dynamic_cast<CDateSliderCtrl*>(m_slider))
    {
        slider->m_fontFace = fontFace;
        slider->m_labels = labels;
    }
    m_fontFace = fontFace;
    m_labels = labels;
}

void CToolBarDateSliderButton::SetDateRange(int daysInYear, int dayOfYear, bool flag)
{
    m_daysInYear = daysInYear;
    m_dayOfYear = dayOfYear;
    m_flag = flag;
    if (auto* slider = dynamic_cast<CDateSliderCtrl*>(m_slider))
    {
        slider->SetDateRange(daysInYear, dayOfYear);
    }
}

// Brings fields changed by CopyFrom or Serialize to a slider that stayed in place because its
// parent did not change.
void CToolBarDateSliderButton::ApplyToSlider()
{
    if (auto* slider = dynamic_cast<CDateSliderCtrl*>(m_slider))
    {
        slider->m_fontFace = m_fontFace;
        slider->m_labels = m_labels;
        slider->SetDateRange(m_daysInYear, m_dayOfYear);
    }
}

// Labels and date range are given here already, so the control has them before the base class sets
// colours, range and position.
CGradientSliderCtrl* CToolBarDateSliderButton::CreateSlider(DWORD style, const gdi::RECT& rect,
                                                            wxWindow* parent, int controlId)
{
    auto* slider = new CDateSliderCtrl();
    if (!slider->Create(style | kSliderStyles, rect, parent, controlId))
    {
        delete slider;
        return nullptr;
    }
    slider->SetCompact(true);
    slider->m_fontFace = m_fontFace;
    slider->m_labels = m_labels;
    slider->SetDateRange(m_daysInYear, m_dayOfYear);
    return slider;
}

// The base sets m_min, m_max and m_pos after CreateSlider has given the date range. Applying the
// date values once more gives them the last word; without this step the plain range would be the
// last one set.
void CToolBarDateSliderButton::OnChangeParentWnd(wxWindow* parent)
{
    CToolBarGradientSliderButton::OnChangeParentWnd(parent);
    ApplyToSlider();
}

int CToolBarDateSliderButton::DrawLabels(CSliderDC& dc)
{
    return m_slider != nullptr ? m_slider->DrawTics(dc) : 0;
}

void CToolBarDateSliderButton::CopyFrom(const CToolBarButton& other)
{
    CToolBarGradientSliderButton::CopyFrom(other);
    if (const auto* source = dynamic_cast<const CToolBarDateSliderButton*>(&other))
    {
        m_labels = source->m_labels;
        m_fontFace = source->m_fontFace;
        m_daysInYear = source->m_daysInYear;
        m_dayOfYear = source->m_dayOfYear;
        m_flag = source->m_flag;
    }
}

// The labels come before the font face, the reverse of the parameters of SetLabels. Swapping the
// two reads would exchange them without any error, as both are plain strings.
void CToolBarDateSliderButton::Serialize(CArchive& archive)
{
    using namespace orlend::mfc;
    CToolBarGradientSliderButton::Serialize(archive);
    if (archive.IsStoring())
    {
        WriteText(archive, m_labels);
        WriteText(archive, m_fontFace);
        ArchiveWriteInt32(archive, m_daysInYear);
        ArchiveWriteInt32(archive, m_dayOfYear);
        ArchiveWriteBool(archive, m_flag);
        return;
    }
    m_labels = ReadText(archive);
    m_fontFace = ReadText(archive);
    m_daysInYear = ClampStoredCoordinate(ArchiveReadInt32(archive));
    m_dayOfYear = ClampStoredCoordinate(ArchiveReadInt32(archive));
    m_flag = ArchiveReadBool(archive);
}

CToolBarTimeSliderButton::CToolBarTimeSliderButton(UINT command)
    : CToolBarGradientSliderButton(command)
{
    GetProtectedCommands().push_back(command);
}

void CToolBarTimeSliderButton::SetLeftLabel(const wxString& text)
{
    m_left = text;
    if (auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider))
    {
        slider->SetLeftLabel(text);
    }
}

void CToolBarTimeSliderButton::SetCenterLabel(const wxString& text)
{
    m_center = text;
    if (auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider))
    {
        slider->SetCenterLabel(text);
    }
}

void CToolBarTimeSliderButton::SetRightLabel(const wxString& text)
{
    m_right = text;
    if (auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider))
    {
        slider->SetRightLabel(text);
    }
}

// The noon text has no setter of its own on the control; it goes in through InitTimeSlider.
void CToolBarTimeSliderButton::SetNoonLabel(const wxString& text)
{
    m_noon = text;
    if (auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider))
    {
        slider->InitTimeSlider(text);
    }
}

// Because the stored texts stay, the labels come back when the slider is made again or
// OnChangeParentWnd runs.
void CToolBarTimeSliderButton::ClearLabels()
{
    if (auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider))
    {
        slider->ClearLabels();
    }
}

// Uses the same order as CreateSlider, so a kept slider and a new one end up with the same setup.
void CToolBarTimeSliderButton::ApplyToSlider()
{
    if (auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider))
    {
        slider->SetLeftLabel(m_left);
        slider->SetCenterLabel(m_center);
        slider->SetRightLabel(m_right);
        slider->InitTimeSlider(m_noon);
    }
}

CGradientSliderCtrl* CToolBarTimeSliderButton::CreateSlider(DWORD style, const gdi::RECT& rect,
                                                            wxWindow* parent, int controlId)
{
    auto* slider = new CTimeSliderCtrl();
    if (!slider->Create(style | kSliderStyles, rect, parent, controlId))
    {
        delete slider;
        return nullptr;
    }
    slider->SetCompact(true);
    slider->SetLeftLabel(m_left);
    slider->SetCenterLabel(m_center);
    slider->SetRightLabel(m_right);
    slider->InitTimeSlider(m_noon);
    return slider;
}

void CToolBarTimeSliderButton::OnChangeParentWnd(wxWindow* parent)
{
    CToolBarGradientSliderButton::OnChangeParentWnd(parent);
    ApplyToSlider();
}

int CToolBarTimeSliderButton::DrawLabels(CSliderDC& dc)
{
    auto* slider = dynamic_cast<CTimeSliderCtrl*>(m_slider);
    return slider != nullptr ? slider->DrawTics(dc) : 0;
}

// The base part also accepts other button classes; the four texts are taken only from another time
// button.
void CToolBarTimeSliderButton::CopyFrom(const CToolBarButton& other)
{
    CToolBarGradientSliderButton::CopyFrom(other);
    if (const auto* source = dynamic_cast<const CToolBarTimeSliderButton*>(&other))
    {
        m_left = source->m_left;
        m_center = source->m_center;
        m_right = source->m_right;
        m_noon = source->m_noon;
    }
}

// One loop serves both directions, so the order of the array is the file format: left, centre,
// right, noon. A new text would have to go at the end, and records written before it would run
// short there.
void CToolBarTimeSliderButton::Serialize(CArchive& archive)
{
    CToolBarGradientSliderButton::Serialize(archive);
    wxString* texts[] = {&m_left, &m_center, &m_right, &m_noon};
    for (wxString* text : texts)
    {
        if (archive.IsStoring())
        {
            WriteText(archive, *text);
        }
        else
        {
            *text = ReadText(archive);
        }
    }
}

// The class names are the keys by which records find their factory, so changing a kClassName
// leaves existing records without a match. Must run before such records are read. The factories
// make empty buttons, which Serialize then fills.
void RegisterToolBarSliderButtons()
{
    CToolBarButton::Register(CToolBarGradientSliderButton::kClassName,
                             [] { return std::make_unique<CToolBarGradientSliderButton>(); });
    CToolBarButton::Register(CToolBarDateSliderButton::kClassName,
                             [] { return std::make_unique<CToolBarDateSliderButton>(); });
    CToolBarButton::Register(CToolBarTimeSliderButton::kClassName,
                             [] { return std::make_unique<CToolBarTimeSliderButton>(); });
}
