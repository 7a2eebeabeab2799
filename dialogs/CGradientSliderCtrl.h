#pragma once

// A track bar whose channel is filled with a colour gradient (start to end colour), a solid
// colour, or a multi-stop gradient of a colour list, framed as a sunken well, with an
// optional thin thumb (a thumb width above 0 replaces the control's thumb by a bar of that
// width at the side of the thumb rectangle nearer the position's half of the range) and a
// compact form for toolbars (thumb and channel squeezed to the top, labels right under the
// channel). All drawing happens in the custom-draw notification (NotifyCustomDraw): the
// channel through DrawChannel, the thumb through DrawThumb and the tick marks through
// DrawTics, which subclasses replace to draw labels.
//
// Colours are COLORREF values (0x00BBGGRR). The frame colours are read from the system
// colours each time a colour setter runs. A disabled slider shows its channel in the button
// face colour. Clicking the channel moves the position straight to the click, tells the
// parent kEndScroll once, and then goes on as the track bar does (a press on the thumb that
// lands under the pointer starts a drag). Interface thread only.

#include "dialogs/CSliderCtrl.h"

#include <vector>
#include <wx/string.h>

class CGradientSliderCtrl : public CSliderCtrl
{
public:
    CGradientSliderCtrl();
    ~CGradientSliderCtrl() override;

    // Start and end colour both (a solid channel). No redraw.
    void SetColor(gdi::COLORREF colour);
    void SetStartColor(gdi::COLORREF colour);
    void SetEndColor(gdi::COLORREF colour);
    // Redraws at once.
    void SetSelectionColor(gdi::COLORREF colour);
    // A copy of the list; used while start and end colour are equal. No redraw.
    void SetColorList(const std::vector<gdi::COLORREF>& colours);
    gdi::COLORREF GetStartColor() const { return m_startColour; }
    gdi::COLORREF GetEndColor() const { return m_endColour; }
    gdi::COLORREF GetSelectionColor() const { return m_selectionColour; }
    const std::vector<gdi::COLORREF>& GetColorList() const { return m_colourList; }

    void SetCompact(bool compact) { m_compact = compact; }
    bool IsCompact() const { return m_compact; }
    // 0: the control's own thumb.
    void SetThumbWidth(int width) { m_thumbWidth = width; }
    int GetThumbWidth() const { return m_thumbWidth; }

    // The frame colours (dark edge, shadow, highlight, face) as last read.
    gdi::COLORREF GetDarkEdgeColor() const { return m_darkEdgeColour; }
    gdi::COLORREF GetShadowColor() const { return m_shadowColour; }
    gdi::COLORREF GetHighlightColor() const { return m_highlightColour; }
    gdi::COLORREF GetFaceColor() const { return m_faceColour; }

    // The dark-edge colour of a shadow and a dark-shadow colour: per channel their midpoint
    // rounded towards the dark shadow.
    static gdi::COLORREF MidpointColor(gdi::COLORREF shadow, gdi::COLORREF darkShadow);

    // The added operations, in slot order.
    virtual gdi::RECT GetThumbRect() const;
    virtual gdi::RECT GetChannelRect() const;
    virtual int DrawChannel(CSliderDC& dc, const gdi::RECT& channel, bool horizontal);
    // The text of GetLabelText at the channel's horizontal middle and top (nothing calls it).
    virtual void DrawLabel(CSliderDC& dc);
    // A counter shared by every gradient slider, counting up on each call.
    virtual wxString GetLabelText();
    // kDoDefault: the control draws its tick marks.
    virtual int DrawTics(CSliderDC& dc);
    virtual int DrawThumb(CSliderDC& dc);
    // k = size - 1 segments along the longer side of the rectangle, each a gradient from one
    // colour to the next; a list of fewer than two colours draws nothing.
    virtual void DrawColorList(CSliderDC& dc, const gdi::RECT& rect,
                               const std::vector<gdi::COLORREF>& colours);
    // Bands of the colour steps: as many as the largest channel difference (at most one per
    // pixel), plus one. Vertical gradients run upwards from the bottom. Equal colours fill
    // the rectangle with that colour.
    virtual void DrawGradient(CSliderDC& dc, const gdi::RECT& rect, gdi::COLORREF from,
                              gdi::COLORREF to, bool horizontal);

    int NotifyCustomDraw(DWORD drawStage, DWORD item, CSliderDC& dc) override;
    void OnLButtonDown(const wxPoint& point) override;

protected:
    static constexpr int kLabelHeight = 10;
    // The top of the label boxes below a channel.
    int LabelTop(const gdi::RECT& channel) const;
    // Selects the label font and the label colours; RestoreLabelStyle puts them back.
    struct LabelStyle
    {
        gdi::COLORREF textColour = 0;
        int bkMode = 0;
    };
    LabelStyle ApplyLabelStyle(CSliderDC& dc, const wxString& face);
    void RestoreLabelStyle(CSliderDC& dc, const LabelStyle& saved);

private:
    void UpdateSysColors();
    void CreatePens();

    // The four pens, by colour: dark edge, shadow, highlight, face.
    gdi::COLORREF m_pens[4] = {};
    gdi::COLORREF m_selectionColour;
    gdi::COLORREF m_startColour;
    gdi::COLORREF m_endColour;
    gdi::COLORREF m_darkEdgeColour = 0;
    gdi::COLORREF m_shadowColour = 0;
    gdi::COLORREF m_highlightColour = 0;
    gdi::COLORREF m_faceColour = 0;
    std::vector<gdi::COLORREF> m_colourList;
    bool m_compact = false;
    int m_thumbWidth = 0;
};
