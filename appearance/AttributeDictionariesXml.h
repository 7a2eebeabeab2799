#pragma once

// The XML form of an entity's named attribute dictionaries, as materials write them below
// their own attributes. All three element names are in the types namespace:
//
//   <:AttributeDictionaries count="dictionaries written">
//     <:AttributeDictionary name="..." count="entries">
//       <:Attribute key="..." type="typed-value code">value</:Attribute>
//
// A value is the element's text for the numbers, bools (0/1), colours (the packed value,
// unsigned), times (32-bit seconds) and texts, and a child "point", "vector", "unitVector" or
// "transform" for geometry. Other codes (empty, arrays, unknown) write only their code and
// read back as the empty value.

namespace orlend
{
class IXMLInput;
class IXMLOutput;
} // namespace orlend

namespace orlend::model
{

class CEntity;

// Writes the element when the entity's attribute container holds attributes, with every
// CAttributeNamed of it in container order and its entries in key order. True when nothing
// had to be written or every write succeeded.
bool WriteAttributeDictionariesXml(IXMLOutput* output, const CEntity& entity);

// Reads the element of the current element, when there is one, and adds each dictionary read
// to the entity (CEntity::AddAttribute). The "count" attributes tell how many children are
// taken; fewer children, a missing name, key or type, or a value that does not read makes
// the result false, keeping what was read (an entry whose value failed is left out). Nothing
// is allocated by a count from the document.
bool ReadAttributeDictionariesXml(IXMLInput* input, CEntity& entity);

} // namespace orlend::model
