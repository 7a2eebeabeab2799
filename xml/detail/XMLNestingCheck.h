#pragma once

// A check of XML text, before TinyXML parses it, for what would make the parse itself
// unsafe: elements nested deeper than a limit (the parser descends recursively, so a hostile
// document could exhaust the stack) and elements with more attributes than a limit (the
// parser looks each new attribute up among the ones before it, so their cost is quadratic).
//
// The check walks the text as TinyXML's parse does, node by node and with TinyXML's own
// routines for everything that does not descend (names, attributes, texts, comments,
// declarations, unknown nodes, the encoding a declaration switches to), so it sees exactly
// the elements the parser will build; it stops where the parser stops at an error.

#include <string>

namespace orlend::xmldetail
{

// text is the parser's own buffer: terminated by a zero byte and followed by zero padding
// (TinyXML may step a few bytes past the end inside a multi-byte sequence). True when no
// element lies deeper than maxDepth and none has more than maxAttributes attributes;
// otherwise false with a message and the row and column (from 1) of the offending start tag.
bool CheckXmlShape(const char* text, int maxDepth, int maxAttributes, std::string& message,
                   int& row, int& column);

} // namespace orlend::xmldetail
