#pragma once

// The one way links leave the program: labels, hyperlinks and the About box open their
// targets through OpenExternalLink, which passes only safe targets on to the desktop's
// default program:
//   - "http://" and "https://" addresses;
//   - "mailto:" addresses, whose address part is percent-encoded here, so a label text can
//     never add headers, bodies or attachments to the mail;
//   - files among the program's support files (beside the program), as a path or a
//     "file://" address; they open by their canonical path.
// Everything else (other schemes, programs, files elsewhere, paths through links that leave
// the program's folder) is refused with a line on standard error and never reaches the
// opener. Targets from window texts and data files pass the same check.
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

// The checked form of a target: the address as given for http and https, "mailto:" and the
// encoded address for mail, the canonical path for a support file; empty when refused.
std::string CheckExternalLink(const orlend::utils::orlend_ustring& target);
// "mailto:" followed by the address with every byte outside letters, digits and
// "-._~@+" percent-encoded.
std::string MakeMailLink(const orlend::utils::orlend_ustring& address);

// Checks the target and opens it; false when refused or when the opener failed.
bool OpenExternalLink(const orlend::utils::orlend_ustring& target);
