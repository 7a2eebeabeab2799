#pragma once

// Which link targets may leave the program. Every place that hands a link to the desktop's
// opener (the licence page, the About box, labels and hyperlinks) asks this one check, so a
// link is treated alike wherever its text comes from. A target passes only in one of these
// forms:
//   - a web address: "http://" or "https://" (the scheme in any case) followed by a host,
//     holding no white space, control character, quote, backslash or any of "<>^`{|}", so
//     the opener receives it as one argument that names a page;
//   - a mail address: "mailto:" and a non-empty address whose every byte outside letters,
//     digits and "-._~@+" is percent-encoded, so the text can never add headers, bodies or
//     attachments to the mail;
//   - one of the program's support files: an existing regular file, not executable, inside
//     the program's folder, named by a path (absolute, or relative to that folder) or a
//     "file://" address; it passes as its canonical path, so links through the folder's
//     symbolic links cannot leave it.
// Everything else (other schemes, programs, files elsewhere, control characters anywhere)
// is refused. The check holds no state.

#include <string>

namespace orlend::utils
{

// The checked form of a UTF-8 target: the address as given for a web address, the encoded
// "mailto:" link for a mail address, the canonical path for a support file; empty when the
// target is refused.
std::string CheckLinkTarget(const std::string& utf8Target);

// "mailto:" followed by the address with every byte outside letters, digits and "-._~@+"
// percent-encoded.
std::string MakeMailLink(const std::string& utf8Address);

// Whether a checked target is an address for the browser (web or mail) rather than a file.
bool IsAddressLink(const std::string& checkedTarget);

// The target for a line of text: control characters, which would garble a terminal, become
// '?'.
std::string PrintableLinkText(const std::string& utf8Target);

} // namespace orlend::utils
