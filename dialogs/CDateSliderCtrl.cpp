/*
 * Sets up a slider for picking a day of the year and draws a row of text labels in place of tick
 * marks. SetDateRange gives it range, position and colours, while DrawTics splits the label list
 * afresh on each drawing, so a changed list shows at the next redraw.
 */
#include "dialogs/CDateSliderCtrl.h"

CDateSliderCtrl::CDateSliderCtrl()
{
    SetThumbWidth(5);
}

void CDateSliderCtrl::SetDateRange(int daysInYear, int dayOfYear)
{
    SetRange(1, daysInYear, false);
    SetPos(dayOfYear, true);
    SetLineSize(1);
    SetPageSize(30);
    SetColorList({RGB(255, 255, 255), RGB(244, 188, 18), RGB(255, 0, 0), RGB(255, 255, 255)});
}

std::vector<wxString> CDateSliderCtrl::SplitLabels(const wxString& list)
{
    std::vector<wxString> labels;
    wxString piece;
    for (wxUniChar character : list)
    {
        if (character == ',')
        {
            labels.push_back(piece);
            piece.clear();
        }
        else
        {
            piece += character;
        }
    }
    // A comma at the very end (or an empty list) leaves no piece behind it.
    if (!piece.empty())
    {
        labels.push_back(piece);
    }
    return labels;
}

int CDateSliderCtrl::DrawTics(CSliderDC& dc)
{
    const std::vector<wxString> labels = SplitLabels(m_labels);
    // The context comes from the caller, so its old style is kept here and put back after the
    // loop.
    const LabelStyle saved =
        ApplyLabelStyle(dc, m_fontFace.empty() ? wxString("Arial") : m_fontFace);
    const gdi::RECT c = GetChannelRect();
    const gdi::RECT thumb = GetThumbRect();
    const int thumbWidth = thumb.right - thumb.left;
    const int width = c.right - c.left;
    const int count = static_cast<int>(labels.size());
    // One label has no neighbour to share the travel with: its cell is the whole travel.
    const int cell = count > 1 ? (width - thumbWidth) / (count - 1) : width - thumbWidth;
    const int top = LabelTop(c);
    for (int i = 0; i < count; ++i)
    {
        // With a channel 225 wide, a thumb of 5 and 12 labels, cell is 220 / 11 = 20, so the
        // labels start 2, 22 and so on up to 222 pixels from the channel's left edge.
        const int x = c.left + thumbWidth / 2 + i * cell;
        dc.DrawText(labels[static_cast<size_t>(i)], gdi::RECT{x, top, x + cell, top + kLabelHeight},
                    DT_LEFT);
    }
    RestoreLabelStyle(dc, saved);
    return kSkipDefault;
}
