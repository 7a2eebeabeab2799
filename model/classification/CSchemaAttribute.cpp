/*
 * Holds one schema attribute and turns its type name into something usable. While a schema is
 * read, setters store either a typed default value or the name of a type still to be found.
 * Resolve later looks that name up in the schema and replaces it with a link, an option or the
 * fields of a shared attribute, so it needs the schema's types and attributes in place first.
 * Links are plain pointers that copying duplicates and Erase leaves alone.
 */
#include "model/classification/CSchemaAttribute.h"

#include "model/classification/CSchema.h"
#include "model/classification/CSchemaFilter.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/SchemaNames.h"

namespace orlend::model
{

using utils::CTypedValue;
using utils::orlend_ustring;

CSchemaAttribute::CSchemaAttribute(const orlend_ustring& name)
    : m_name(name), m_localName(GetQNameLocalName(name))
{
}

CSchemaAttribute::CSchemaAttribute(const CSchemaAttribute& other) : CEntity(other)
{
    *this = other;
    // Resolve can run again on the copy. If the source's type name was already cleared, that run
    // keeps the copied links and only refreshes the hidden flag.
    m_resolved = false;
}

CSchemaAttribute& CSchemaAttribute::operator=(const CSchemaAttribute& other)
{
    if (this != &other)
    {
        m_name = other.m_name;
        m_localName = other.m_localName;
        m_typeName = other.m_typeName;
        m_minimum = other.m_minimum;
        m_maximum = other.m_maximum;
        m_hidden = other.m_hidden;
        m_value = other.m_value;
        m_enumeration = other.m_enumeration;
        m_complexType = other.m_complexType;
        m_options = other.m_options;
    }
    return *this;
}

void CSchemaAttribute::Erase()
{
    m_options.clear();
    CEntity::Erase();
}

CEntity* CSchemaAttribute::Clone() const
{
    return new CSchemaAttribute(*this);
}

void CSchemaAttribute::Swap(CEntity* other)
{
    if (auto* source = dynamic_cast<CSchemaAttribute*>(other))
    {
        *this = *source;
    }
}

void CSchemaAttribute::SetTypeName(const orlend_ustring& name)
{
    m_typeName = name;
    if (m_name.empty())
    {
        m_name = name;
        m_localName = GetQNameLocalName(name);
    }
}

void CSchemaAttribute::SetTypeFromXsd(const orlend_ustring& expandedName)
{
    // An empty value means the name is no built-in type, so it is kept for Resolve to look up.
    m_value = DefaultValueForXsdType(expandedName);
    if (m_value.IsEmpty())
    {
        SetTypeName(expandedName);
    }
}

void CSchemaAttribute::AddOption(const orlend_ustring& text)
{
    m_options.emplace_back(text);
}

bool CSchemaAttribute::IsUntyped() const
{
    return m_typeName.empty() && m_value.IsEmpty() && m_enumeration == nullptr &&
           m_complexType == nullptr && m_options.empty();
}

orlend_ustring CSchemaAttribute::GetValueTypeName() const
{
    switch (m_value.GetType())
    {
    case utils::tvByte:
        return u"byte";
    case utils::tvInt16:
        return u"short";
    case utils::tvInt32:
        return u"long";
    case utils::tvFloat:
        return u"float";
    case utils::tvDouble:
        return u"double";
    case utils::tvBool:
        return u"boolean";
    case utils::tvTime:
        return u"dateTime";
    case utils::tvString:
        return u"string";
    default:
        return u"unknownType";
    }
}

void CSchemaAttribute::Resolve(CSchema& schema, CSchemaType* owner)
{
    if (m_resolved)
    {
        return;
    }
    // Set before any lookup so that attributes naming each other end: if A refers to B and B to A,
    // the nested call on A returns at once.
    m_resolved = true;
    if (!m_typeName.empty())
    {
        if (CSchemaType* type = schema.FindType(m_typeName))
        {
            // Only a single occurrence links the type directly. Any other maximum, such as 5 or
            // -1, records the type's name as an option instead.
            if (m_maximum == 1)
            {
                m_complexType = type;
            }
            else
            {
                AddOption(type->GetName());
            }
            m_typeName.clear();
        }
    }
    // Types win over attributes of the same name, because a found type has cleared the name. A
    // name that neither lookup finds stays stored.
    if (!m_typeName.empty())
    {
        if (CSchemaAttribute* shared = schema.FindAttribute(m_typeName))
        {
            // An unnamed attribute takes its type name as its own name, so the lookup can return
            // this very object; then only the name is cleared.
            if (shared != this)
            {
                // The shared attribute must be resolved first, or its links would be copied unset.
                // The bounds are not copied and stay those of this use.
                shared->Resolve(schema, nullptr);
                m_value = shared->m_value;
                m_enumeration = shared->m_enumeration;
                m_complexType = shared->m_complexType;
                m_options = shared->m_options;
            }
            m_typeName.clear();
        }
    }
    if (CSchemaFilter* filter = schema.GetFilter())
    {
        m_hidden = filter->IsAttributeHidden(owner, this);
    }
}

} // namespace orlend::model
