/*
 * Draws three text labels below a slider's channel instead of tick marks and sets up the slider's
 * colours and step sizes. The label setters only store text and leave a tick mark behind; the text
 * reaches the screen when DrawTics runs.
 */
#include "dialogs/CTimeSliderCtrl.h"

CTimeSliderCtrl::CTimeSliderCtrl()
{
    SetThumbWidth(5);
}

void CTimeSliderCtrl::SetLeftLabel(const wxString& text)
{
    m_leftLabel = text;
    ClearTics(false);
    SetTic(1);
}

void CTimeSliderCtrl::SetCenterLabel(const wxString& text)
{
    m_centerLabel = text;
    ClearTics(false);
    SetTic(2);
}

void CTimeSliderCtrl::SetRightLabel(const wxString& text)
{
    m_rightLabel = text;
    ClearTics(false);
    SetTic(3);
}

void CTimeSliderCtrl::ClearLabels()
{
    m_leftLabel.clear();
    m_centerLabel.clear();
    m_rightLabel.clear();
}

void CTimeSliderCtrl::InitTimeSlider(const wxString& centerLabel)
{
    SetColorList({RGB(255, 255, 255), RGB(143, 183, 213), RGB(97, 115, 255), RGB(0, 0, 0)});
    SetLineSize(5);
    SetPageSize(60);
    SetCenterLabel(centerLabel);
}

int CTimeSliderCtrl::DrawTics(CSliderDC& dc)
{
    const LabelStyle saved = ApplyLabelStyle(dc, "Arial");
    const gdi::RECT c = GetChannelRect();
    const int width = c.right - c.left;
    // Thirds are whole pixels. For a channel from 10 to 210, third is 66 and middle 110, so the
    // labels get 10 to 76, 77 to 143 and 144 to 210 and do not overlap.
    const int third = width / 3;
    const int middle = c.left + width / 2;
    const int top = LabelTop(c);
    const int bottom = top + kLabelHeight;
    if (!m_leftLabel.empty())
    {
        dc.DrawText(m_leftLabel, gdi::RECT{c.left, top, c.left + third, bottom}, DT_LEFT);
    }
    if (!m_centerLabel.empty())
    {
        dc.DrawText(m_centerLabel, gdi::RECT{middle - third / 2, top, middle + third / 2, bottom},
                    DT_CENTER);
    }
    if (!m_rightLabel.empty())
    {
        dc.DrawText(m_rightLabel, gdi::RECT{c.right - third, top, c.right, bottom}, DT_RIGHT);
    }
    RestoreLabelStyle(dc, saved);
    return kSkipDefault;
}
