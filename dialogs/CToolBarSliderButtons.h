#pragma once

// Toolbar buttons that host a slider control as a child window of their toolbar:
// CToolBarGradientSliderButton a CGradientSliderCtrl, CToolBarDateSliderButton a
// CDateSliderCtrl and CToolBarTimeSliderButton a CTimeSliderCtrl, all in the compact form.
//
// A button keeps every setting of its slider itself (control id, size, style, colours,
// range, position, labels), so the slider is made whenever the button is put on a toolbar
// window, made again when it moves to another one, destroyed when it leaves, and the
// settings survive in the toolbar's saved record (Serialize). Setters made before the slider
// exists are applied when it is made; the range and position getters answer 0 without one.
// The button draws nothing: it places its slider over its rectangle (centred in the bar's
// row) and passes enabling and its tooltip to it. The date and time buttons' commands are
// protected from editing during toolbar customisation.
//
// Saved form, after the plain button's fields, little-endian: control id, rectangle (left,
// top, right, bottom), style, range minimum and maximum, position (int32 each); the single,
// start, end and selection colours (a set flag byte and an int32 each); the colour count
// (int32, at most kMaxColours) and the colours. The date button adds its label list and font
// face (text in the archive's string form, written as UTF-16; a 1-byte string is accepted),
// days in the year and day of the year (int32) and a flag byte; the time button its left,
// centre, right and noon texts. A record cut short raises the archive's end-of-file
// exception; values out of bounds raise its generic exception. Interface thread only.

#include "dialogs/CDateSliderCtrl.h"
#include "dialogs/CGradientSliderCtrl.h"
#include "dialogs/CTimeSliderCtrl.h"
#include "viewer/ToolBarButton.h"

#include <vector>
#include <wx/string.h>

class CToolBarGradientSliderButton : public CToolBarButton
{
public:
    static constexpr const char* kClassName = "CToolBarGradientSliderButton";
    static constexpr int kMaxColours = 64;
    static constexpr size_t kMaxTextLength = 1024;

    CToolBarGradientSliderButton();
    explicit CToolBarGradientSliderButton(UINT command);
    ~CToolBarGradientSliderButton() override;

    std::string GetClassName() const override { return kClassName; }

    bool SetSliderInfo(int controlId, const gdi::RECT& rect, DWORD style);
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const;
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int position);
    void InvalidateSlider(bool erase);
    void SetColor(gdi::COLORREF colour);
    void SetStartColor(gdi::COLORREF colour);
    void SetEndColor(gdi::COLORREF colour);
    void SetSelectionColor(gdi::COLORREF colour);
    // Without a slider the stored colours.
    gdi::COLORREF GetColor() const;
    gdi::COLORREF GetStartColor() const;
    gdi::COLORREF GetEndColor() const;
    gdi::COLORREF GetSelectionColor() const;
    void SetColorList(const std::vector<gdi::COLORREF>& colours);

    CGradientSliderCtrl* GetSlider() const { return m_slider; }
    int GetSliderId() const { return m_sliderId; }
    const gdi::RECT& GetSliderRect() const { return m_sliderRect; }

    void Serialize(orlend::mfc::CArchive& archive) override;
    void CopyFrom(const CToolBarButton& other) override;
    void OnDraw(wxDC& dc, const gdi::RECT& rect, bool horizontal, bool hot, bool large) override;
    wxSize OnCalculateSize(const wxSize& defaultSize, bool horizontal) override;
    void OnChangeParentWnd(wxWindow* parent) override;
    void OnMove() override;
    void OnSize(int size) override;
    wxWindow* GetHwnd() const override;
    void OnAddToCustomizePage() override;
    gdi::COLORREF OnCtlColor() const override;
    bool HaveHotBorder() const override;
    void SetStyle(UINT style) override;
    void EnableWindow(bool enable) override;
    bool OnUpdateToolTip(wxWindow* toolBar) override;

    // Makes the slider window; null when it cannot be made.
    virtual CGradientSliderCtrl* CreateSlider(DWORD style, const gdi::RECT& rect, wxWindow* parent,
                                              int controlId);

protected:
    // Places the slider over the button's rectangle.
    void AdjustRect();
    void DestroySlider();

    struct OptionalColour
    {
        bool set = false;
        gdi::COLORREF colour = 0;
    };

    int m_sliderId = 0;
    gdi::RECT m_sliderRect{};
    DWORD m_sliderStyle = 0;
    OptionalColour m_single;
    OptionalColour m_start;
    OptionalColour m_end;
    OptionalColour m_selection;
    std::vector<gdi::COLORREF> m_colourList;
    int m_min = 0;
    int m_max = 0;
    int m_pos = 0;
    CGradientSliderCtrl* m_slider = nullptr;
    gdi::COLORREF m_background;
};

class CToolBarDateSliderButton : public CToolBarGradientSliderButton
{
public:
    static constexpr const char* kClassName = "CToolBarDateSliderButton";

    CToolBarDateSliderButton() = default;
    explicit CToolBarDateSliderButton(UINT command);

    std::string GetClassName() const override { return kClassName; }

    void SetLabels(const wxString& fontFace, const wxString& labels);
    void SetDateRange(int daysInYear, int dayOfYear, bool flag);
    int GetDaysInYear() const { return m_daysInYear; }
    int GetDayOfYear() const { return m_dayOfYear; }
    const wxString& GetLabels() const { return m_labels; }
    const wxString& GetFontFace() const { return m_fontFace; }

    void Serialize(orlend::mfc::CArchive& archive) override;
    void CopyFrom(const CToolBarButton& other) override;
    void OnChangeParentWnd(wxWindow* parent) override;
    CGradientSliderCtrl* CreateSlider(DWORD style, const gdi::RECT& rect, wxWindow* parent,
                                      int controlId) override;
    // The slider's label drawing; 0 without a slider (nothing calls it).
    virtual int DrawLabels(CSliderDC& dc);

private:
    void ApplyToSlider();

    wxString m_labels;
    wxString m_fontFace;
    int m_daysInYear = 0;
    int m_dayOfYear = 0;
    bool m_flag = true;
};

class CToolBarTimeSliderButton : public CToolBarGradientSliderButton
{
public:
    static constexpr const char* kClassName = "CToolBarTimeSliderButton";

    CToolBarTimeSliderButton() = default;
    explicit CToolBarTimeSliderButton(UINT command);

    std::string GetClassName() const override { return kClassName; }

    void SetLeftLabel(const wxString& text);
    void SetCenterLabel(const wxString& text);
    void SetRightLabel(const wxString& text);
    void SetNoonLabel(const wxString& text);
    // The slider's labels; the stored texts stay.
    void ClearLabels();
    const wxString& GetLeftLabel() const { return m_left; }
    const wxString& GetRightLabel() const { return m_right; }

    void Serialize(orlend::mfc::CArchive& archive) override;
    void CopyFrom(const CToolBarButton& other) override;
    void OnChangeParentWnd(wxWindow* parent) override;
    CGradientSliderCtrl* CreateSlider(DWORD style, const gdi::RECT& rect, wxWindow* parent,
                                      int controlId) override;
    virtual int DrawLabels(CSliderDC& dc);

private:
    void ApplyToSlider();

    wxString m_left;
    wxString m_center;
    wxString m_right;
    wxString m_noon;
};

// Lets toolbar records bring the three button classes back by name.
void RegisterToolBarSliderButtons();
