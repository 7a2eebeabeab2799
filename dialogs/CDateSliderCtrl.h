#pragma once

// The day-of-year slider of the shadow settings and the Shadows toolbar: a gradient slider
// with a 5-pixel thumb, a seasonal colour scale (SetDateRange) and a row of labels under the
// channel in place of tick marks, one per piece of the comma-separated label list (the month
// letters), spread evenly over the thumb's travel. Callers assign the label list and the
// font face directly (an empty face means "Arial"); assigning them redraws nothing.
// Interface thread only.

#include "dialogs/CGradientSliderCtrl.h"

#include <vector>
#include <wx/string.h>

class CDateSliderCtrl : public CGradientSliderCtrl
{
public:
    CDateSliderCtrl();

    // The range 1 to the days of the year (no redraw), the position the day (redrawn), line
    // size 1, page size 30 and the colour list white, (244,188,18), red, white.
    void SetDateRange(int daysInYear, int dayOfYear);

    // The labels of a list: split at each ",", an empty piece between two commas an empty
    // label, a comma at the very end adding none.
    static std::vector<wxString> SplitLabels(const wxString& list);

    // The labels in 12-pixel text of the face, each from the centre of its thumb position to
    // the next. A list of one label puts it at the start of the travel.
    int DrawTics(CSliderDC& dc) override;

    wxString m_fontFace;
    wxString m_labels;
};
