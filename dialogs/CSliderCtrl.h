#pragma once

// The program's track bar: a slider painted by the program itself, since the toolkit's own
// slider cannot be custom drawn. It keeps a range, a position (always inside the range), a
// line and a page size, tick marks and a selection range, and lays out a channel and a thumb
// inside its client area. The user drags the thumb, clicks the channel (one page towards the
// click) or uses the keys (arrows one line, Page Up and Page Down one page, Home and End the
// ends); each move is told to the parent window as a CSliderScrollEvent of
// wxEVT_TRACKBAR_HSCROLL (wxEVT_TRACKBAR_VSCROLL for vertical sliders) whose code is a track
// bar code below, and the end of the move as one with kEndTrack.
//
// Painting follows the custom-draw protocol of the common control: NotifyCustomDraw is asked
// first for the whole paint (kPrePaint) and then, when it asks for item notifications, for
// the tick marks, the channel and the thumb in that order (kItemPrePaint with kTics,
// kChannel, kThumb). An answer kDoDefault lets the control draw that part itself; kSkipDefault
// means the notification drew it. The control draws through a CSliderDC.
//
// Geometry of a horizontal slider of client size w x h: the thumb is 11 pixels wide and
// min(21, max(8, h - 8)) tall with its top at 4; the channel runs from x = 3 to w - 3 and is
// 4 pixels tall (10 with kEnableSelRange), centred on the thumb; the thumb's left edge moves
// from the channel's left (minimum) to the channel's right less the thumb's width (maximum).
// A vertical slider is the same turned about the diagonal. Interface thread only.

#include "dialogs/SliderDC.h"
#include "platform/win32/Gdi.h"

#include <vector>
#include <wx/control.h>
#include <wx/event.h>

// The scroll notification of a track bar to its parent; the event object is the slider and
// the id its control id.
class CSliderScrollEvent : public wxCommandEvent
{
public:
    CSliderScrollEvent(wxEventType type = wxEVT_NULL, int id = 0, int code = 0, int position = 0)
        : wxCommandEvent(type, id), m_code(code), m_position(position)
    {
    }
    // A track bar code (CSliderCtrl::kLineUp ... kEndTrack).
    int GetScrollCode() const { return m_code; }
    // The thumb's position for kThumbTrack and kThumbPosition, 0 otherwise.
    int GetScrollPosition() const { return m_position; }
    wxEvent* Clone() const override { return new CSliderScrollEvent(*this); }

private:
    int m_code;
    int m_position;
};

wxDECLARE_EVENT(wxEVT_TRACKBAR_HSCROLL, CSliderScrollEvent);
wxDECLARE_EVENT(wxEVT_TRACKBAR_VSCROLL, CSliderScrollEvent);

class CSliderCtrl : public wxControl
{
public:
    // Window styles (Create's style word).
    static constexpr DWORD kWsChild = 0x40000000;
    static constexpr DWORD kWsVisible = 0x10000000;
    static constexpr DWORD kWsDisabled = 0x08000000;
    static constexpr DWORD kWsTabStop = 0x00010000;
    // Track bar styles.
    static constexpr DWORD kVert = 0x0002;
    static constexpr DWORD kNoTicks = 0x0010;
    static constexpr DWORD kEnableSelRange = 0x0020;

    // Track bar codes of the scroll notification. kEndScroll, the code of the scroll bars'
    // end of scrolling, has the same value as kEndTrack.
    static constexpr int kLineUp = 0;
    static constexpr int kLineDown = 1;
    static constexpr int kPageUp = 2;
    static constexpr int kPageDown = 3;
    static constexpr int kThumbPosition = 4;
    static constexpr int kThumbTrack = 5;
    static constexpr int kTop = 6;
    static constexpr int kBottom = 7;
    static constexpr int kEndTrack = 8;
    static constexpr int kEndScroll = 8;

    // Custom-draw stages, items and answers.
    static constexpr DWORD kPrePaint = 0x00000001;
    static constexpr DWORD kItemPrePaint = 0x00010001;
    static constexpr DWORD kTics = 1;
    static constexpr DWORD kThumb = 2;
    static constexpr DWORD kChannel = 3;
    static constexpr int kDoDefault = 0x00;
    static constexpr int kSkipDefault = 0x04;
    static constexpr int kNotifyItemDraw = 0x20;

    CSliderCtrl();
    ~CSliderCtrl() override;

    // Creates the window with the window and track bar styles at the rectangle (in the
    // parent's client pixels) with the control id. Without kWsVisible the window starts
    // hidden, with kWsDisabled disabled.
    bool Create(DWORD style, const gdi::RECT& rect, wxWindow* parent, int id);
    DWORD GetSliderStyle() const { return m_style; }

    // The range; a maximum below the minimum is raised to it. The position is kept inside.
    void SetRange(int minimum, int maximum, bool redraw = false);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void GetRange(int& minimum, int& maximum) const;
    // Clamped into the range; no notification.
    void SetPos(int position, bool redraw = true);
    int GetPos() const { return m_pos; }
    // Both answer the size before.
    int SetLineSize(int size);
    int GetLineSize() const { return m_lineSize; }
    int SetPageSize(int size);
    int GetPageSize() const { return m_pageSize; }

    // Tick marks (the ends always have theirs); marks outside the range are kept, not drawn.
    void ClearTics(bool redraw = false);
    bool SetTic(int position);
    const std::vector<int>& GetTics() const { return m_tics; }

    // The selection range, drawn in the channel; start > end clears it.
    void SetSelection(int start, int end, bool redraw = false);
    void ClearSel(bool redraw = false);
    void GetSelection(int& start, int& end) const;

    // The control's own layout of the thumb and the channel (client pixels).
    gdi::RECT QueryThumbRect() const;
    gdi::RECT QueryChannelRect() const;
    // The position whose thumb lies under a client point along the channel.
    int PositionFromPoint(const wxPoint& point) const;

    // Paints the whole control: the background, then the custom-draw notifications and the
    // default drawing of the parts that they leave to the control.
    void PaintTo(CSliderDC& dc);

    // The custom-draw notification of one stage (and item): the default answers kDoDefault.
    virtual int NotifyCustomDraw(DWORD drawStage, DWORD item, CSliderDC& dc);
    // What a left-button press does: on the thumb it starts a drag; elsewhere on the channel
    // it moves the position one page towards the point. Subclasses that handle the press
    // themselves call it to go on as usual.
    virtual void OnLButtonDown(const wxPoint& point);

    // Sends a scroll notification to the parent window, horizontal or vertical.
    void NotifyParent(int code, int position, bool horizontal);
    bool IsVertical() const { return (m_style & kVert) != 0; }
    bool IsDragging() const { return m_dragging; }

protected:
    // Default drawing of the parts.
    void DrawDefaultChannel(CSliderDC& dc);
    void DrawDefaultThumb(CSliderDC& dc);
    void DrawDefaultTics(CSliderDC& dc);
    // The background colour of the client area (COLORREF): the slider's own colour when it
    // has one, else that of the window it stands on (GetColourBehind).
    gdi::COLORREF GetBackgroundColorRef() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void EndDrag(bool notify);
    // Moves the position by a step (clamped) and tells the parent with the code.
    void Step(int delta, int code);
    wxSize DoGetBestSize() const override;

    DWORD m_style = 0;
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_lineSize = 1;
    int m_pageSize = 20;
    std::vector<int> m_tics;
    int m_selStart = 0;
    int m_selEnd = 0;
    bool m_dragging = false;
    // The offset of the press from the thumb's leading edge along the channel.
    int m_dragOffset = 0;
    bool m_keyMoved = false;
};
