#pragma once

// The show/hide-details button in the top right corner of the display and shadow panels:
// an SVG flat button whose image and tooltip say whether the panel's details are shown.

#include "viewer/SVGButton.h"

#include <wx/string.h>

class CDetailsButton : public CSVGFlatButton
{
public:
    CDetailsButton() = default;
    CDetailsButton(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // Clears the caption, then SetShown or SetHidden.
    void Init(bool shown);
    // The details are shown: the image offers to hide them.
    void SetShown();
    // The details are hidden: the image offers to show them.
    void SetHidden();
    bool IsShown() const { return m_shown; }
    // "Hide Details" while shown, "Show Details" otherwise, translated.
    wxString GetToolTipText() const;

private:
    bool m_shown = false;
};
