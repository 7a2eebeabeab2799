#pragma once

// Expanded names (namespace URI, colon, local name, split at the last colon) and the one
// namespace every XML document knows without a declaration.

#include "foundation/orlend_ustring.h"

namespace orlend
{

// The namespace name reserved for the prefix "xml".
inline constexpr char16_t kXmlNamespaceUri[] = u"http://www.w3.org/XML/1998/namespace";
inline constexpr char16_t kXmlPrefix[] = u"xml";

// Splits at the last colon; false, with the whole name as the local name and an empty URI,
// when there is none.
[[nodiscard]] bool SplitExpandedName(const orlend::utils::orlend_ustring& name,
                                     orlend::utils::orlend_ustring& namespaceUri,
                                     orlend::utils::orlend_ustring& localName);

} // namespace orlend
