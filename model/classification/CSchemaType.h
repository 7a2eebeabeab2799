#pragma once

// A kind of object defined by a classification schema, with its attributes (owned, in the
// order added, names unique). Resolution follows the base type once the whole schema tree
// is read and links the attributes' type names.

#include "kernel/CEntity.h"

#include <list>

namespace orlend::model
{

class CSchema;
class CSchemaAttribute;

class CSchemaType : public CEntity
{
public:
    using Attributes = std::list<CSchemaAttribute*>;

    // The expanded name and its local name; no base, no attributes, every flag false.
    explicit CSchemaType(const utils::orlend_ustring& name);
    // Copies of the attributes (in order), the names, the base and the four flags.
    CSchemaType(const CSchemaType& other);
    // Deletes the attributes still held (an erased type holds none).
    ~CSchemaType() override;

    // Erases the attributes, then the entity; linked enumerations and types stay.
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges the attribute lists, then takes over the other's names, base and the
    // nested, hidden and resolved flags (the abstract flag stays).
    void Swap(CEntity* other) override;

    const utils::orlend_ustring& GetName() const { return m_name; }
    // The local name stays as it was made.
    void SetName(const utils::orlend_ustring& name) { m_name = name; }
    const utils::orlend_ustring& GetLocalName() const { return m_localName; }
    const utils::orlend_ustring& GetBase() const { return m_base; }
    void SetBase(const utils::orlend_ustring& base) { m_base = base; }
    bool IsNested() const { return m_nested; }
    void SetNested(bool nested) { m_nested = nested; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsAbstract() const { return m_abstract; }
    void SetAbstract(bool isAbstract) { m_abstract = isAbstract; }
    bool IsResolved() const { return m_resolved; }
    // Not abstract, not nested and, when the filter is respected, not hidden.
    bool IsSelectable(bool respectFilter) const;

    Attributes::const_iterator Begin() const { return m_attributes.begin(); }
    Attributes::const_iterator End() const { return m_attributes.end(); }
    const Attributes& GetAttributes() const { return m_attributes; }
    // The attribute of exactly that name, or null.
    CSchemaAttribute* FindAttribute(const utils::orlend_ustring& name) const;
    // False, adding nothing, when the name is taken; the caller then disposes of it.
    bool AddAttribute(CSchemaAttribute* attribute);
    // Appends copies of the range; a copy whose name is taken is erased.
    void CopyAttributesFrom(Attributes::const_iterator first, Attributes::const_iterator last);
    void ResolveAttributes(CSchema& schema);
    // Follows the base (a built-in type, another type or a schema-level attribute) and
    // resolves the attributes; runs once, so a cycle of bases ends.
    void Resolve(CSchema& schema);

private:
    // Adds the attribute or erases it when the name is taken.
    void AddOrErase(CSchemaAttribute* attribute);

    Attributes m_attributes;
    utils::orlend_ustring m_name;
    utils::orlend_ustring m_localName;
    utils::orlend_ustring m_base;
    bool m_nested = false;
    bool m_hidden = false;
    bool m_resolved = false;
    bool m_abstract = false;
};

// The sort order of a schema's types: local names ignoring case.
bool CompareTypesByLocalName(const CSchemaType* left, const CSchemaType* right);

} // namespace orlend::model
