/*
 * Pictures whether a panel's details are shown: it keeps the state last given through Init,
 * SetShown or SetHidden, from which the image and tooltip follow, but handles no click here, so
 * the owner must switch its details and then report it.
 */
#include "dialogs/DetailsButton.h"

#include "dialogs/ComboBoxFill.h"
#include "foundation/LocalizedString.h"

CDetailsButton::CDetailsButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size)
    : CSVGFlatButton(parent, id, position, size)
{
}

void CDetailsButton::Init(bool shown)
{
    SetLabel(wxString());
    if (shown)
    {
        SetShown();
    }
    else
    {
        SetHidden();
    }
}

void CDetailsButton::SetShown()
{
    m_shown = true;
    SetSVGImageDefaultColour(u"dlg_hide_secondary_view.svg");
}

void CDetailsButton::SetHidden()
{
    m_shown = false;
    SetSVGImageDefaultColour(u"dlg_show_secondary_view.svg");
}

wxString CDetailsButton::GetToolTipText() const
{
    return ToWxString(orlend::utils::GetLocalizedString(m_shown ? "Hide Details" : "Show Details"));
}
