#pragma once

// One button of the program's toolbars (CToolBarBase): a command id (0 for a separator), an
// image index into the toolbars' shared image lists (-1 for none), a style word of the
// TBBS_ bits below, and the rectangle its toolbar gave it. Buttons that host a window of
// their own (the slider buttons) override the hooks the toolbar calls when it lays the
// button out, moves it to another toolbar window, enables it or shows its tooltip.
//
// Buttons are made by class name (Register/Create), so that a toolbar's saved record can
// bring back buttons of every kind; Clone makes such a copy through CopyFrom. A button
// belongs to the toolbar that holds it. Interface thread only.

#include "platform/win32/Gdi.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxWindow;
class CToolBarBase;

namespace orlend::mfc
{
class CArchive;
}

// Button styles and states.
inline constexpr UINT TBBS_BUTTON = 0x0000;
inline constexpr UINT TBBS_SEPARATOR = 0x0001;
inline constexpr UINT TBBS_CHECKBOX = 0x0002;
inline constexpr UINT TBBS_CHECKED = 0x0100;
inline constexpr UINT TBBS_INDETERMINATE = 0x1000;
inline constexpr UINT TBBS_PRESSED = 0x0200;
inline constexpr UINT TBBS_DISABLED = 0x0400;

class CToolBarButton
{
public:
    // The class name a record carries for plain buttons.
    static constexpr const char* kClassName = "CToolBarButton";

    CToolBarButton() = default;
    // A button of the command with the image (-1 none); command 0 makes a separator.
    CToolBarButton(UINT command, int image);
    virtual ~CToolBarButton();
    CToolBarButton(const CToolBarButton&) = delete;
    CToolBarButton& operator=(const CToolBarButton&) = delete;

    // Makers of button classes by name.
    using Maker = std::function<std::unique_ptr<CToolBarButton>()>;
    static void Register(const std::string& className, Maker maker);
    // Null for a name no class registered.
    static std::unique_ptr<CToolBarButton> Create(const std::string& className);
    // A button of this one's class with CopyFrom applied.
    std::unique_ptr<CToolBarButton> Clone() const;

    virtual std::string GetClassName() const { return kClassName; }

    // The command ids that toolbar customisation may not edit (the slider buttons add theirs).
    static std::vector<UINT>& GetProtectedCommands();

    UINT m_nID = 0;
    int m_iImage = -1;
    gdi::RECT m_rect{};
    bool m_bHidden = false;

    bool IsSeparator() const { return m_nID == 0 || (m_nStyle & TBBS_SEPARATOR) != 0; }
    UINT GetStyle() const { return m_nStyle; }
    CToolBarBase* GetParentToolBar() const { return m_parent; }

    // The record of the button: command id, image and style as little-endian int32.
    virtual void Serialize(orlend::mfc::CArchive& archive);
    virtual void CopyFrom(const CToolBarButton& other);
    // Draws the button's own face (hosting buttons draw nothing, their window does).
    virtual void OnDraw(wxDC& dc, const gdi::RECT& rect, bool horizontal, bool hot, bool large);
    // The size the button needs: the given default button size for plain buttons.
    virtual wxSize OnCalculateSize(const wxSize& defaultSize, bool horizontal);
    // The button moved to another toolbar window (null: it left every window).
    virtual void OnChangeParentWnd(wxWindow* parent);
    // After the toolbar changed m_rect's position, or (OnSize) its width.
    virtual void OnMove();
    virtual void OnSize(int size);
    // The window the button hosts, or null.
    virtual wxWindow* GetHwnd() const { return nullptr; }
    // When the button is added to a toolbar while customising.
    virtual void OnAddToCustomizePage();
    // The background colour of the hosted window (COLORREF).
    virtual gdi::COLORREF OnCtlColor() const;
    virtual bool HaveHotBorder() const { return true; }
    virtual void SetStyle(UINT style) { m_nStyle = style; }
    virtual void EnableWindow(bool enable);
    // Adds the button's tooltip to the toolbar; false when it has none of its own (the
    // toolbar then shows the command's tooltip when the pointer is over the button).
    virtual bool OnUpdateToolTip(wxWindow* toolBar);
    virtual void OnShow(bool show);

    // Set by the toolbar that takes the button.
    void AttachTo(CToolBarBase* toolBar) { m_parent = toolBar; }

protected:
    UINT m_nStyle = TBBS_BUTTON;

private:
    CToolBarBase* m_parent = nullptr;
};
