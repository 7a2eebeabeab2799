#pragma once

// A scan of XML text, before it is parsed, for elements nested deeper than a limit: the
// parser descends recursively, so a hostile document could otherwise exhaust the stack.
// The scan over-counts rather than under-counts: any "<" that does not start an end tag,
// a comment, a CDATA section, a declaration or a processing instruction counts as an
// element start unless its tag ends in "/>".

#include <string>

namespace orlend::xmldetail
{

// True when no element lies deeper than maxDepth; otherwise false with the row and column
// (from 1) of the start tag that goes too deep.
bool CheckXmlNesting(const std::string& text, int maxDepth, int& row, int& column);

} // namespace orlend::xmldetail
