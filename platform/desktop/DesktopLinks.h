#pragma once

// Links that leave the program for the desktop. A target reaches this layer only after the
// program's one link check (foundation/LinkPolicy.h) has passed it; the layer chooses the
// desktop program (the browser for web and mail addresses, the file's own application for a
// support file) and words the line for a refused link, so that every place that opens links
// treats them alike. Interface thread only.

#include <string>

namespace orlend::desktop
{

// Hands a checked target (UTF-8) to the desktop: web and mail addresses to the default
// browser, support files to the program the desktop opens them with. True when a program
// took it.
bool OpenCheckedLink(const std::string& checkedTarget);

// Writes the line for a target the link check refused to standard error, after the prefix
// (empty, or the library's name and ": "); the target in its printable form.
void ReportRefusedLink(const char* prefix, const std::string& utf8Target);

} // namespace orlend::desktop
