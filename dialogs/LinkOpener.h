#pragma once

// The way links leave the dialogs: labels, hyperlinks and the About box open their targets
// through OpenExternalLink, which passes only the targets that the program's one link check
// lets through (foundation/LinkPolicy.h, the same check as the licence page's links) on to
// the desktop's default program: web addresses, encoded mail addresses and the program's
// own support files. Everything else is refused with a line on standard error and never
// reaches the opener. Targets from window texts and data files pass the same check.
//
// The opener is process-wide and replaceable, so tests record what would open. Interface
// thread only.

#include "foundation/orlend_ustring.h"

#include <functional>
#include <string>

// Opens the checked target (UTF-8); true when it was handed on.
using LinkOpener = std::function<bool(const std::string& target)>;

// Replaces the opener; an empty one restores the desktop's. Returns the one before.
LinkOpener SetLinkOpener(LinkOpener opener);

// The checked form of a target (orlend::utils::CheckLinkTarget); empty when refused.
std::string CheckExternalLink(const orlend::utils::orlend_ustring& target);

// Checks the target and opens it; false when refused or when the opener failed. A target
// that no program could open is shown to the user in a message box (ShowMessage), with the
// link.
bool OpenExternalLink(const orlend::utils::orlend_ustring& target);
