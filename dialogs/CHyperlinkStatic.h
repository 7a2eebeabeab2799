#pragma once

// A text drawn as an underlined blue link (the About box's licence address) that opens its
// address when the text itself is clicked; beside the text nothing happens. The underlined
// font is made on the first paint from the parent window's font; without a parent font the
// text draws in the context's font, is never measured and never opens. The address goes
// through OpenExternalLink, so only safe targets open. Interface thread only.

#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/font.h>

class CHyperlinkStatic : public wxControl
{
public:
    CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label,
                     const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    void SetLink(const wxString& address) { m_address = address; }
    const wxString& GetLink() const { return m_address; }
    const wxString& GetLinkLabel() const { return m_label; }

    // The added operations, in slot order.
    virtual void OpenLink();
    // Whether the point (client coordinates) lies on the measured text.
    virtual bool HitTest(const wxPoint& point) const;

    // The handling of a left-button press at the point (client coordinates).
    void OnLeftDownAt(const wxPoint& point);
    // Paints the label into a context of the client's size.
    void PaintTo(wxDC& dc);
    bool IsMeasured() const { return m_measured; }
    bool HasUnderlinedFont() const { return m_fontCreated; }
    wxSize GetTextSize() const { return wxSize(m_textWidth, m_textHeight); }

protected:
    // The parent's font; wxNullFont when there is none.
    virtual wxFont GetParentFont() const;
    wxSize DoGetBestSize() const override;

private:
    void CreateUnderlinedFont();
    void Measure();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    wxString m_label;
    wxString m_address;
    wxFont m_font;
    int m_textWidth = 0;
    int m_textHeight = 0;
    bool m_fontCreated = false;
    bool m_tracking = false;
    bool m_measured = false;
    wxCursor m_hand;
    wxCursor m_arrow;
};
