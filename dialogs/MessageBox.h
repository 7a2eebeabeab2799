#pragma once

// The message boxes of the dialogs: a text with an OK button. The shower is process-wide
// and replaceable, so tests see the messages instead of a modal box. Interface thread only.

#include <functional>
#include <wx/string.h>

class wxWindow;

using MessageShower = std::function<void(const wxString& text, wxWindow* parent)>;

// Replaces the shower; an empty one restores wx's message box. Returns the one before.
MessageShower SetMessageShower(MessageShower shower);
void ShowMessage(const wxString& text, wxWindow* parent);
