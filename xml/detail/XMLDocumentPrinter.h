#pragma once

// Printing of the writer's TinyXML documents. The layout is TinyXML's own (its stream form and
// its file form), but texts and attribute values are escaped here: TinyXML's printer passes a
// "&#x" in a text through unescaped, which turns the text into a character reference or into
// broken XML.

#include <string>

class TiXmlDocument;

namespace orlend::xmldetail
{

// The declaration directly followed by the root; no indentation, no line breaks.
std::string PrintCompact(const TiXmlDocument& document);
// Every node at the document level on a line of its own; below it one element a line,
// indented by four spaces a level; an element that holds text (alone or among elements) on
// one line, so no line break or indentation enters its text; each line ends with lineBreak.
std::string PrintIndented(const TiXmlDocument& document, const char* lineBreak);

// Appends the text with "&", "<", ">", both quotes and the control characters below 32
// replaced by references.
void AppendEscaped(std::string& out, const std::string& text);

} // namespace orlend::xmldetail
