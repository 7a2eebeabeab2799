#pragma once

// Icon buttons whose image is an SVG drawing of the image folder, rasterised at the button's
// size. CSVGButton is a plain image-only button; CSVGFlatButton adds a flat look whose border
// shows under the mouse or when checked, and a tooltip. Both are painted by the program (the
// toolkit's own buttons cannot draw these borders) and send wxEVT_BUTTON when clicked.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "platform/win32/Gdi.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

class CSVGButton : public wxControl
{
public:
    CSVGButton() = default;
    CSVGButton(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // When set, the image is a square of the button's smaller side.
    void SetSquare(bool square) { m_square = square; }
    bool IsSquare() const { return m_square; }

    // Rasterises the drawing at the button's size over the background (COLORREF) and makes it
    // the button's image; a missing drawing leaves the button without an image.
    void SetSVGImage(const orlend::utils::orlend_ustring& fileName, gdi::COLORREF background);
    void SetSVGImageDefaultColour(const orlend::utils::orlend_ustring& fileName);
    // The same without a background: the image keeps the drawing's transparency and is
    // painted over the button face.
    void SetSVGImageWithoutBackground(const orlend::utils::orlend_ustring& fileName);
    const wxBitmap& GetImage() const { return m_image; }

    // Paints the button (background, image, border) into a context of the client's size.
    void PaintTo(wxDC& dc);

protected:
    // The border of the plain button: none.
    virtual void OnDrawBorder(wxDC& dc, const gdi::RECT& rect);
    static wxColour SystemColour(int index);
    static void DrawTopLeft(wxDC& dc, const gdi::RECT& rect, const wxColour& colour);
    static void DrawBottomRight(wxDC& dc, const gdi::RECT& rect, const wxColour& colour);

private:
    // The colour is blended under the drawing unless it is unset (all four bytes zero).
    void RasterizeImage(const orlend::utils::orlend_ustring& fileName,
                        const orlend::utils::CColor& background);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    bool m_square = false;
    bool m_pressed = false;
    wxBitmap m_image;
};

class CSVGFlatButton : public CSVGButton
{
public:
    CSVGFlatButton() = default;
    CSVGFlatButton(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Only 1 sets each flag.
    void SetDrawBorder(int value);
    void SetChecked(int state, bool repaint);
    void ToggleChecked(bool repaint);
    bool IsChecked() const { return m_checked; }
    int SetOutline(int value);
    void SetHotBorder(bool hotBorder) { m_hotBorder = hotBorder; }
    bool IsHot() const { return m_hot; }
    void SetToolTipText(const wxString& text, bool activate = true);
    // Empties the window text unless the value is set.
    void ClearTextUnless(bool keep);

protected:
    void OnDrawBorder(wxDC& dc, const gdi::RECT& rect) override;

private:
    void BindHotTracking();
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    bool m_drawBorder = true;
    bool m_checked = false;
    bool m_hotBorder = true;
    bool m_hot = false;
    bool m_outline = false;
};
