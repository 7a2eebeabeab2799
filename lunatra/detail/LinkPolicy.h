#pragma once

// Which links of the agreement page may leave the dialog. Only web pages and mail addresses
// go outside: a link of any other scheme (file, javascript, a custom handler's) could open
// a local file or start a program through the desktop's URL handlers, so it is refused.

#include <string>

namespace orlend::application
{

// True for a URL with the scheme http, https or mailto (in any case) that holds no white
// space, control character, quote or backslash; a URL's scheme starts at its first
// character. Such a URL is safe to hand to the desktop's opener as one argument.
bool IsOutsideLink(const std::string& utf8Url);

} // namespace orlend::application
