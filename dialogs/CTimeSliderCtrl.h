#pragma once

// The time-of-day slider of the shadow settings and the Shadows toolbar: a gradient slider
// with a 5-pixel thumb, a day-light colour scale (InitTimeSlider) and three labels under the
// channel in place of tick marks: the left one in the channel's left third, the centre one
// around its middle, the right one in its right third. Callers set the range in minutes of
// the day (sunrise to sunset) and label the ends with those times. Interface thread only.

#include "dialogs/CGradientSliderCtrl.h"

#include <wx/string.h>

class CTimeSliderCtrl : public CGradientSliderCtrl
{
public:
    CTimeSliderCtrl();

    // Each stores its label and leaves exactly one tick mark (at 1, 2 or 3), without redraw.
    void SetLeftLabel(const wxString& text);
    void SetCenterLabel(const wxString& text);
    void SetRightLabel(const wxString& text);
    // Empties the three labels; nothing else.
    void ClearLabels();
    const wxString& GetLeftLabel() const { return m_leftLabel; }
    const wxString& GetCenterLabel() const { return m_centerLabel; }
    const wxString& GetRightLabel() const { return m_rightLabel; }

    // The colour list white, (143,183,213), (97,115,255), black; line size 5, page size 60;
    // then the centre label.
    void InitTimeSlider(const wxString& centerLabel);

    // The three labels in 12-pixel "Arial"; an empty label is not drawn.
    int DrawTics(CSliderDC& dc) override;

private:
    wxString m_leftLabel;
    wxString m_centerLabel;
    wxString m_rightLabel;
};
