#pragma once

// Reads one XML Schema document into a schema: its version and target namespace, the
// locations of the documents it imports, the documents it includes (into the same schema,
// each once), and the element, complex type, simple type, attribute, group and attribute
// group definitions, turned into types, attributes and enumerations. Elements are known by
// their XML Schema expanded names, under any prefix; everything else is skipped, and a
// definition whose name is taken is dropped. Names across documents are resolved later,
// when the schema tree is complete.
//
// A document that does not open, has no XML Schema root element or is cancelled fails. So
// does an include or import location that a confined schema may not read, and an include
// chain deeper than kMaxIncludeDepth.

#include "foundation/orlend_ustring.h"

namespace orlend
{
class IXMLInput;
}

namespace orlend::model
{

class CSchema;
class CSchemaAttribute;
class CSchemaType;
class IImportProgress;

// How deeply included documents may include further documents.
inline constexpr int kMaxIncludeDepth = 16;

class CSchemaReader
{
public:
    explicit CSchemaReader(CSchema& schema) : m_schema(schema) {}
    CSchemaReader(const CSchemaReader&) = delete;
    CSchemaReader& operator=(const CSchemaReader&) = delete;

    bool ReadSchemaFile(const utils::orlend_ustring& path, IImportProgress* progress);

    // The element readers, on the input's current element; the owner is null at the top
    // level.
    void ReadImports();
    bool ReadTopLevel(IImportProgress* progress);
    void ReadContentElement(CSchemaType* owner);
    void ReadElement(CSchemaType* owner);
    void ReadSequence(CSchemaType* owner);
    void ReadChoice(CSchemaType* owner);
    void ReadComplexType(CSchemaType* owner);
    void ReadContent(CSchemaType* owner);
    void ReadGroup(CSchemaType* owner);
    void ReadAttribute(CSchemaType* owner);
    void ReadAttributeGroup(CSchemaType* owner);
    void ReadSimpleType(CSchemaType* owner, CSchemaAttribute* attribute);
    void ReadRestriction(CSchemaType* owner, CSchemaAttribute* attribute);
    void ReadUnion(CSchemaType* owner, CSchemaAttribute* attribute);
    void ReadInclude();

private:
    using ustring = utils::orlend_ustring;

    // The attribute's text; false when absent.
    bool Attribute(const char16_t* name, ustring& text) const;
    ustring AttributeOr(const char16_t* name, const char16_t* fallback) const;
    // minOccurs and maxOccurs of the current element.
    void ReadBounds(CSchemaAttribute& attribute) const;
    ustring CurrentName() const;
    ustring Resolve(const ustring& name) const;
    // Runs the reader on each child element of the current element.
    template <class Function>
    void ForEachChild(Function function);
    // The location without the target-namespace prefix; false when a confined schema may not
    // read it.
    bool PrepareLocation(ustring& location);
    bool IsTypeHiddenByFilter(const CSchemaType& type) const;

    CSchema& m_schema;
    IXMLInput* m_input = nullptr;
    int m_depth = 0;
    bool m_refused = false;
};

} // namespace orlend::model
