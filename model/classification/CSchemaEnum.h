#pragma once

// An enumeration of text values defined by a classification schema. The schema's
// enumerations list owns it; attributes only refer to it.

#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"

#include <vector>

namespace orlend::model
{

class CSchemaEnum : public CEntity
{
public:
    // The expanded name, no values, an empty default value.
    explicit CSchemaEnum(const utils::orlend_ustring& name);
    CSchemaEnum(const CSchemaEnum& other);

    // Empties the values, then erases the entity.
    void Erase() override;
    CEntity* Clone() const override;
    // Takes over the other's name, default value and values; the other keeps its own.
    void Swap(CEntity* other) override;

    const utils::orlend_ustring& GetName() const { return m_name; }
    const utils::orlend_ustring& GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const utils::orlend_ustring& value) { m_defaultValue = value; }
    const std::vector<utils::CTypedValue>& GetValues() const { return m_values; }
    // The value's text; empty when the index is past the last value.
    utils::orlend_ustring GetValueAt(size_t index) const;
    // Appends the text; the first value also becomes the default value.
    void AddValue(const utils::orlend_ustring& text);

private:
    utils::orlend_ustring m_name;
    utils::orlend_ustring m_defaultValue;
    std::vector<utils::CTypedValue> m_values;
};

} // namespace orlend::model
