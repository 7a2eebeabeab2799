#pragma once

// Expanded qualified names of classification schemas ("namespace URI:local name") and the
// default values of the built-in XML Schema types.

#include "foundation/orlend_ustring.h"
#include "kernel/CTypedValue.h"

namespace orlend::model
{

// The W3C XML Schema namespace.
inline constexpr char kXsdNamespace[] = "http://www.w3.org/2001/XMLSchema";

// The text before the last colon; empty without a colon. The last colon is used so that a
// namespace URI holding colons works.
utils::orlend_ustring GetQNamePrefix(const utils::orlend_ustring& name);
// The text after the last colon; the whole text without a colon.
utils::orlend_ustring GetQNameLocalName(const utils::orlend_ustring& name);

// The typed zero of a built-in XML Schema type (exact local names of the XML Schema
// namespace); the empty value for any other name. Date and time types give the current time.
utils::CTypedValue DefaultValueForXsdType(const utils::orlend_ustring& expandedName);

} // namespace orlend::model
