#pragma once

// Owner-drawn push buttons on wx. CButtonST paints its own face, border, icon and text
// through an off-screen context (CBtnMemDC), lights up while the pointer is over it (hot),
// can show a tooltip and a cursor of its own, and can stay drawn as pressed (latched). Flat
// buttons (the default) show a raised border only while hot and a sunken one while pressed;
// a button that is not flat always has a border, and when it is focused or the default
// button, a black frame around a face one pixel smaller on every side. Its icon sits beside
// the text (placement 0) or above it (placement 1).
//
// CButtonImageST shows a picture of the program's resources instead of an icon (blended onto
// the hot back colour, greyed when disabled); CColorButton shows a colour as its face or as
// a swatch beside its text; CImagePreview shows an image scaled once to fit.
//
// Colours come from the system's colours (wxSystemSettings) read when the button is made or
// reset; item rectangles use the Windows convention (right and bottom exclusive). Icons are
// images of resource type "ICON", cursors of type "CURSOR" in the resource store. Interface
// thread only.

#include "foundation/orlend_ustring.h"
#include "platform/win32/Gdi.h"

#include <memory>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::bmputils
{
class CWinBmp;
}

// Draws into a bitmap of the target's clip box and copies it to the target when it goes;
// a printing target is drawn into directly.
class CBtnMemDC
{
public:
    CBtnMemDC(wxDC& target, const wxRect& clipBox);
    ~CBtnMemDC();
    CBtnMemDC(const CBtnMemDC&) = delete;
    CBtnMemDC& operator=(const CBtnMemDC&) = delete;

    wxDC& GetDC() { return m_offScreen ? static_cast<wxDC&>(m_memory) : *m_target; }
    bool IsOffScreen() const { return m_offScreen; }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_memory;
    wxDC* m_target;
    wxRect m_clipBox;
    bool m_offScreen = false;
};

// The tooltip of a button: made on first use, one tool over the client area.
struct CButtonToolTip
{
    bool hasTool = false;
    bool active = false;
    int maxWidth = 0;
    wxString text;
};

class CButtonST : public wxControl
{
public:
    using RECT = gdi::RECT;

    // The states of an item to draw.
    static constexpr unsigned kStateSelected = 0x0001;
    static constexpr unsigned kStateDisabled = 0x0004;
    static constexpr unsigned kStateFocus = 0x0010;
    // The hover cursor id that leaves no cursor.
    static constexpr unsigned kNoCursor = static_cast<unsigned>(-1);

    CButtonST();
    ~CButtonST() override;

    // Makes the window; a default button gets the default push-button's frame.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                bool defaultButton = false);

    // Draws the item into the context: the rectangle, its state bits, latched and hot.
    void DrawItem(wxDC& dc, const RECT& item, unsigned state);
    // The state bits of the control as it is now.
    unsigned GetItemState() const;

    // The added operations, in slot order.
    virtual void DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT& textRect,
                                 bool pressed, bool disabled);
    virtual void CalcTextRect(wxDC& dc, const wxString& text, RECT& rect);
    virtual void CreateToolTip();
    virtual CButtonToolTip* GetToolTipCtrl();

    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }
    // Stores the placement only when it is 0 or 1, the spacing always.
    void SetIconPlacement(int placement, int spacing);
    int GetIconPlacement() const { return m_iconPlacement; }
    void SetTextShown(bool shown);
    bool IsTextShown() const { return m_textShown; }
    void SetDrawBorder(bool draw) { m_drawBorder = draw; }
    void SetOutlineAlways(bool outline) { m_outlineAlways = outline; }
    void SetFlatFocusRect(bool draw, bool repaint);
    bool GetFlatFocusRect() const { return m_flatFocusRect; }
    void SetNormalFocusRect(bool draw, bool repaint);
    bool GetNormalFocusRect() const { return m_normalFocusRect; }

    void SetIdleBackColor(const wxColour& colour, bool repaint);
    void SetIdleTextColor(const wxColour& colour, bool repaint);
    void SetHotBackColor(const wxColour& colour, bool repaint);
    void SetHotTextColor(const wxColour& colour, bool repaint);
    void ResetIdleBackColor(bool repaint);
    void ResetIdleTextColor(bool repaint);
    void ResetHotBackColor(bool repaint);
    void ResetHotTextColor(bool repaint);
    void ResetOutlineColor(bool repaint);
    const wxColour& GetIdleBackColor() const { return m_idleBack; }
    const wxColour& GetIdleTextColor() const { return m_idleText; }
    const wxColour& GetHotBackColor() const { return m_hotBack; }
    const wxColour& GetHotTextColor() const { return m_hotText; }
    const wxColour& GetOutlineColor() const { return m_outline; }

    void SetLatched(bool latched, bool repaint);
    void ToggleLatched(bool repaint) { SetLatched(!m_latched, repaint); }
    bool IsLatched() const { return m_latched; }
    bool IsDefaultButton() const { return m_defaultButton; }
    bool IsHot() const { return m_hot; }

    // The pressed icon from the resource id and the normal one (0: the pressed one); a
    // missing resource leaves no icon. Redraws at once.
    void SetIcons(unsigned pressedIconId, unsigned normalIconId);
    int GetIconWidth() const { return m_iconWidth; }
    int GetIconHeight() const { return m_iconHeight; }
    // kNoCursor leaves no cursor and answers true; otherwise whether the cursor loaded.
    bool SetHoverCursor(unsigned cursorId);
    bool HasHoverCursor() const { return m_cursor.IsOk(); }
    void SetToolTipText(const wxString& text, bool activate);
    void ActivateToolTip(bool activate);

protected:
    // Invalidates the window when asked to and when it exists.
    void Repaint(bool repaint);

    int m_iconPlacement = 0;
    int m_iconSpacing = 0;
    wxIcon m_pressedIcon;
    wxIcon m_normalIcon;
    uint8_t m_iconHeight = 0;
    uint8_t m_iconWidth = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFocus(wxFocusEvent& event);

    bool m_textShown = true;
    bool m_drawBorder = true;
    bool m_flat = true;
    bool m_hot = false;
    bool m_flatFocusRect = false;
    bool m_normalFocusRect = false;
    bool m_outlineAlways = false;
    wxCursor m_cursor;
    std::unique_ptr<CButtonToolTip> m_toolTip;
    bool m_defaultButton = false;
    wxColour m_idleBack;
    wxColour m_idleText;
    wxColour m_hotBack;
    wxColour m_hotText;
    wxColour m_outline;
    bool m_latched = false;
    // The left button went down on the button and is still down over it.
    bool m_selected = false;
    bool m_tracking = false;
};

class CButtonImageST : public CButtonST
{
public:
    CButtonImageST();
    ~CButtonImageST() override;

    // Loads the resource's picture twice: blended onto the hot back colour, and greyed onto
    // it for the disabled look. A picture that does not load is not drawn.
    void LoadImages(int id, const orlend::utils::orlend_ustring& type);
    void SetFit(bool fit);
    bool IsFit() const { return m_fit; }
    virtual void FreeImages();

    void DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT& textRect,
                         bool pressed, bool disabled) override;

private:
    bool m_fit = false;
    orlend::bmputils::CWinBmp* m_normalImage = nullptr;
    orlend::bmputils::CWinBmp* m_disabledImage = nullptr;
};

class CColorButton : public CButtonST
{
public:
    using COLORREF = gdi::COLORREF;

    CColorButton();

    // The colour 0 counts as none: the face shows the button face.
    virtual void SetColor(COLORREF colour);
    virtual void SetSwatchMode(bool swatch);
    virtual void SetShowColorWhenDisabled(bool show);
    // Each channel c (0 to 1) is drawn c + (1 - c) * factor.
    virtual void SetLightening(double factor);
    virtual bool ShowsColorWhenDisabled() const;

    COLORREF GetColor() const { return m_color; }
    bool IsSwatchMode() const { return m_swatchMode; }
    double GetLightening() const { return m_lightening; }

    void DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT& textRect,
                         bool pressed, bool disabled) override;
    void CalcTextRect(wxDC& dc, const wxString& text, RECT& rect) override;

private:
    COLORREF m_color = 0;
    double m_lightening = 0.0;
    bool m_swatchMode = false;
    bool m_showWhenDisabled = false;
};

class CImagePreview : public CColorButton
{
public:
    CImagePreview();
    ~CImagePreview() override;

    // Takes the image (null allowed); it is fitted at its next drawing.
    void SetImage(orlend::imageutils::ImageRep* image);
    const orlend::imageutils::ImageRep* GetImage() const { return m_image.get(); }
    bool ShowsColorWhenDisabled() const override { return true; }

    void DrawButtonImage(wxDC& dc, const wxString& text, const RECT& item, RECT& textRect,
                         bool pressed, bool disabled) override;

private:
    std::unique_ptr<orlend::imageutils::ImageRep> m_image;
    bool m_prepared = false;
    int m_offsetX = 0;
    int m_offsetY = 0;
};
