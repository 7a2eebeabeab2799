#pragma once

// The status bar as tools and views write to it, without knowing the window that shows it:
// the application installs one StatusBar::UI when its status bar is made; every access
// function does nothing (or answers false) while none is installed.

#include "foundation/orlend_ustring.h"

namespace orlend::render::StatusBar
{

class UI
{
public:
    virtual ~UI() = default;
    // The status pane.
    virtual void ClearStatus() {}
    virtual void SetStatusText(const utils::orlend_ustring& /*text*/) {}
    // The value box: whether it is being edited, its label and its text (typed: the text is
    // what the user typed, not a value the tool shows).
    virtual bool IsValueEditing() { return false; }
    virtual void SetValueEditing(bool /*editing*/) {}
    virtual void SetValueLabel(const utils::orlend_ustring& /*text*/) {}
    virtual void SetValueText(const utils::orlend_ustring& /*text*/, bool /*typed*/) {}
};

// Installs the process-wide instance (not owned; null removes it); returns the previous one.
UI* SetUI(UI* ui);
UI* GetUI();

void ClearStatus();
void SetStatusText(const utils::orlend_ustring& text);
bool IsValueEditing();
void SetValueEditing(bool editing);
void SetValueLabel(const utils::orlend_ustring& text);
void SetValueText(const utils::orlend_ustring& text, bool typed = false);

} // namespace orlend::render::StatusBar
