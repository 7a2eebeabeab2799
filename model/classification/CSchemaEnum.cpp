/*
 * Keeps a named list of text values together with a default. Values are appended in order and read
 * back by index as text, and copies duplicate the whole list.
 */
#include "model/classification/CSchemaEnum.h"

namespace orlend::model
{

using utils::CTypedValue;
using utils::orlend_ustring;

CSchemaEnum::CSchemaEnum(const orlend_ustring& name) : m_name(name) {}

CSchemaEnum::CSchemaEnum(const CSchemaEnum& other)
    : CEntity(other), m_name(other.m_name), m_defaultValue(other.m_defaultValue),
      m_values(other.m_values)
{
}

void CSchemaEnum::Erase()
{
    m_values.clear();
    CEntity::Erase();
}

CEntity* CSchemaEnum::Clone() const
{
    return new CSchemaEnum(*this);
}

void CSchemaEnum::Swap(CEntity* other)
{
    auto* source = dynamic_cast<CSchemaEnum*>(other);
    if (source == nullptr || source == this)
    {
        return;
    }
    m_name = source->m_name;
    m_defaultValue = source->m_defaultValue;
    m_values = source->m_values;
}

orlend_ustring CSchemaEnum::GetValueAt(size_t index) const
{
    orlend_ustring text;
    if (index < m_values.size())
    {
        m_values[index].ToString(text);
    }
    return text;
}

void CSchemaEnum::AddValue(const orlend_ustring& text)
{
    // Tested before the append, so adding "A" and then "B" leaves "A" as the default. A default
    // set while the list is empty is replaced by the first value.
    if (m_values.empty())
    {
        m_defaultValue = text;
    }
    m_values.emplace_back(text);
}

} // namespace orlend::model
