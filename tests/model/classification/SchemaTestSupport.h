#pragma once

// Helpers of the classification tests: XSD documents written into a private folder (and
// checked by xmllint to be schemas that compile), schema loading, and small lookups.

#include "foundation/orlend_ustring.h"

#include <string>

namespace orlend::model
{
class CSchema;
class CSchemaType;
} // namespace orlend::model

namespace classificationtest
{

// The head of a schema document in the test namespace "urn:test" (prefix t), with the
// given extra attributes on the root element, and its end.
std::string XsdHead(const std::string& extra = "");
std::string XsdTail();

// Writes the text to the path, making folders on the way.
void WriteText(const std::string& path, const std::string& text);
// Empty when xmllint compiles the schema at the path, else its messages.
std::string XsdCompileErrors(const std::string& path);

// FromXsdFile of the path; the status is stored.
orlend::model::CSchema* LoadXsd(const std::string& path, int32_t* status);

// The type of the expanded name "urn:test:<local>" in the schema or its imports.
orlend::model::CSchemaType* TestType(const orlend::model::CSchema& schema, const char* local);
// "urn:test:<local>".
orlend::utils::orlend_ustring TestName(const char* local);

} // namespace classificationtest
