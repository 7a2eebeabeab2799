#pragma once

// One attribute of a classification type: an XML Schema attribute, a child element, or a
// schema-level attribute, element reference or simple type. It holds its default value, its
// bounds (occurrences, or the value range of a restriction) and, once resolved, links to an
// enumeration or a nested type (not owned: the schema owns them).

#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"

#include <vector>

namespace orlend::model
{

class CSchema;
class CSchemaEnum;
class CSchemaType;

class CSchemaAttribute : public CEntity
{
public:
    // Minimum and maximum 1, no type name, an empty value, no links, no options.
    explicit CSchemaAttribute(const utils::orlend_ustring& name);
    // Every field; the copy is not resolved and keeps the source's links.
    CSchemaAttribute(const CSchemaAttribute& other);
    // Takes over every field of the other except the resolved flag.
    CSchemaAttribute& operator=(const CSchemaAttribute& other);

    // Empties the options, then erases the entity; the links are not erased.
    void Erase() override;
    CEntity* Clone() const override;
    // Takes over the other's fields (name to options); the other keeps its own.
    void Swap(CEntity* other) override;

    const utils::orlend_ustring& GetName() const { return m_name; }
    const utils::orlend_ustring& GetLocalName() const { return m_localName; }
    // The type name still to resolve (this replaces the entity's class-type text).
    utils::orlend_ustring GetTypeName() const override { return m_typeName; }
    // The type name becomes the name; an attribute without a name is named after it too.
    void SetTypeName(const utils::orlend_ustring& name);
    // The built-in type's typed zero, or for any other type its name as the type name.
    void SetTypeFromXsd(const utils::orlend_ustring& expandedName);

    int32_t GetMinimum() const { return m_minimum; }
    void SetMinimum(int32_t minimum) { m_minimum = minimum; }
    // -1 stands for unbounded.
    int32_t GetMaximum() const { return m_maximum; }
    void SetMaximum(int32_t maximum) { m_maximum = maximum; }
    bool IsHidden() const { return m_hidden; }
    bool IsResolved() const { return m_resolved; }

    const utils::CTypedValue& GetValue() const { return m_value; }
    void SetValue(const utils::CTypedValue& value) { m_value = value; }
    bool HasEnumeration() const { return m_enumeration != nullptr; }
    CSchemaEnum* GetEnumeration() const { return m_enumeration; }
    void SetEnumeration(CSchemaEnum* enumeration) { m_enumeration = enumeration; }
    bool HasComplexType() const { return m_complexType != nullptr; }
    CSchemaType* GetComplexType() const { return m_complexType; }
    void SetComplexType(CSchemaType* type) { m_complexType = type; }
    const std::vector<utils::CTypedValue>& GetOptions() const { return m_options; }
    bool HasOptions() const { return !m_options.empty(); }
    void AddOption(const utils::orlend_ustring& text);

    // No type name, no value, no links and no options.
    bool IsUntyped() const;
    // The name under which the value's type is shown: "long" for a 32-bit integer,
    // "unknownType" for an empty or unnamed kind.
    utils::orlend_ustring GetValueTypeName() const;

    // Links the type name to a type or schema-level attribute of the schema and takes the
    // hidden flag from the schema's filter; runs once.
    void Resolve(CSchema& schema, CSchemaType* owner);

private:
    utils::orlend_ustring m_name;
    utils::orlend_ustring m_localName;
    utils::orlend_ustring m_typeName;
    int32_t m_minimum = 1;
    int32_t m_maximum = 1;
    bool m_hidden = false;
    bool m_resolved = false;
    utils::CTypedValue m_value;
    CSchemaEnum* m_enumeration = nullptr;
    CSchemaType* m_complexType = nullptr;
    std::vector<utils::CTypedValue> m_options;
};

} // namespace orlend::model
