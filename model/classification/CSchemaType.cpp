/*
 * Keeps the attributes of one schema type and brings in what the type inherits. The type owns its
 * attributes through raw pointers, so copying a type copies them too, and erasing or destroying it
 * disposes of them. Resolve needs the types it refers to already read: it resolves the base first,
 * appends copies of the base's attributes behind the type's own, then resolves the attributes
 * against the schema.
 */
#include "model/classification/CSchemaType.h"

#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/SchemaNames.h"

#include <utility>

namespace orlend::model
{

using utils::CTypedValue;
using utils::orlend_ustring;

CSchemaType::CSchemaType(const orlend_ustring& name)
    : m_name(name), m_localName(GetQNameLocalName(name))
{
}

CSchemaType::CSchemaType(const CSchemaType& other)
    : CEntity(other), m_name(other.m_name), m_localName(other.m_localName), m_base(other.m_base),
      m_nested(other.m_nested), m_hidden(other.m_hidden), m_resolved(other.m_resolved),
      m_abstract(other.m_abstract)
{
    for (const CSchemaAttribute* attribute : other.m_attributes)
    {
        m_attributes.push_back(new CSchemaAttribute(*attribute));
    }
}

CSchemaType::~CSchemaType()
{
    for (CSchemaAttribute* attribute : m_attributes)
    {
        delete attribute;
    }
}

void CSchemaType::Erase()
{
    // The list is emptied before the attributes are erased, so the destructor finds nothing left
    // to delete a second time.
    Attributes attributes;
    attributes.swap(m_attributes);
    for (CSchemaAttribute* attribute : attributes)
    {
        attribute->Erase();
    }
    CEntity::Erase();
}

CEntity* CSchemaType::Clone() const
{
    return new CSchemaType(*this);
}

void CSchemaType::Swap(CEntity* other)
{
    auto* source = dynamic_cast<CSchemaType*>(other);
    if (source == nullptr || source == this)
    {
        return;
    }
    // The old attributes move to the source, which then owns and frees them; the fields below are
    // only copied, so the source keeps its own values.
    m_attributes.swap(source->m_attributes);
    m_name = source->m_name;
    m_localName = source->m_localName;
    m_base = source->m_base;
    m_nested = source->m_nested;
    m_hidden = source->m_hidden;
    m_resolved = source->m_resolved;
}

bool CSchemaType::IsSelectable(bool respectFilter) const
{
    return !m_abstract && !m_nested && !(respectFilter && m_hidden);
}

CSchemaAttribute* CSchemaType::FindAttribute(const orlend_ustring& name) const
{
    for (CSchemaAttribute* attribute : m_attributes)
    {
        if (attribute->GetName() == name)
        {
            return attribute;
        }
    }
    return nullptr;
}

bool CSchemaType::AddAttribute(CSchemaAttribute* attribute)
{
    if (attribute == nullptr || FindAttribute(attribute->GetName()) != nullptr)
    {
        return false;
    }
    m_attributes.push_back(attribute);
    return true;
}

// Takes ownership either way, so the attribute must be newly made and not null.
void CSchemaType::AddOrErase(CSchemaAttribute* attribute)
{
    if (!AddAttribute(attribute))
    {
        attribute->Erase();
    }
}

void CSchemaType::CopyAttributesFrom(Attributes::const_iterator first,
                                     Attributes::const_iterator last)
{
    // Copy the range first: the source may be this very list.
    Attributes copies;
    for (auto it = first; it != last; ++it)
    {
        copies.push_back(new CSchemaAttribute(**it));
    }
    for (CSchemaAttribute* copy : copies)
    {
        AddOrErase(copy);
    }
}

void CSchemaType::ResolveAttributes(CSchema& schema)
{
    for (CSchemaAttribute* attribute : m_attributes)
    {
        attribute->Resolve(schema, this);
    }
}

void CSchemaType::Resolve(CSchema& schema)
{
    if (m_resolved)
    {
        return;
    }
    // Set before the base is followed. If A is based on B and B on A, the inner call on A returns
    // here, B copies A's attributes, and A then drops those copies as duplicates.
    m_resolved = true;
    if (m_base.empty())
    {
        ResolveAttributes(schema);
        return;
    }
    const CTypedValue builtIn = DefaultValueForXsdType(m_base);
    // A built-in base gives the type a single attribute, named after the base's local name and
    // holding its default value.
    if (!builtIn.IsEmpty())
    {
        auto* attribute = new CSchemaAttribute(GetQNameLocalName(m_base));
        attribute->SetValue(builtIn);
        AddOrErase(attribute);
        ResolveAttributes(schema);
        return;
    }
    CSchema* owner = schema.FindSchemaByNamespace(GetQNamePrefix(m_base));
    if (owner == nullptr)
    {
        return;
    }
    CSchemaType* baseType = owner->FindType(m_base);
    if (baseType != nullptr && baseType != this)
    {
        // The base must be complete before it is copied, so that attributes from further up the
        // chain come along.
        baseType->Resolve(schema);
        // The type's own attributes are already in the list, so they win over inherited ones of
        // the same name.
        CopyAttributesFrom(baseType->Begin(), baseType->End());
        ResolveAttributes(schema);
        return;
    }
    if (CSchemaAttribute* shared = owner->FindAttribute(m_base))
    {
        // Copied because this type deletes its attributes, while the original stays with the
        // schema.
        AddOrErase(new CSchemaAttribute(*shared));
        ResolveAttributes(schema);
    }
}

bool CompareTypesByLocalName(const CSchemaType* left, const CSchemaType* right)
{
    // Names differing only in case, such as Door and door, are equivalent here; neither sorts
    // before the other.
    return left->GetLocalName().CompareNoCase(right->GetLocalName()) < 0;
}

} // namespace orlend::model
