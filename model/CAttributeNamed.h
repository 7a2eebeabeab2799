#pragma once

// A named attribute dictionary: a name and an ordered map from key text to typed value. The
// keys are ordered by their UTF-16 code units (case-sensitive, a prefix before its
// extensions). Any entity can carry dictionaries in its attribute container; the model keeps
// its properties, contributors, geo-location and classification data in them.
//
// File form (class version 1), after the attribute part: the name, then (key, typed value)
// per entry in key order, the empty string, and from save version 7000 on the tags-map word
// (int32). Version 0 records have no tags-map word. Below save version 4000 nothing follows
// the attribute part. Names and keys pass through the dictionary name mapping both ways.

#include "components/CAttribute.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CTypedValue.h"

#include <map>

namespace orlend::model
{

class CAttributeNamed : public CAttribute
{
    ORLEND_DECLARE_SERIAL(CAttributeNamed)

public:
    using Dictionary = std::map<utils::orlend_ustring, utils::CTypedValue>;

    CAttributeNamed() = default;
    explicit CAttributeNamed(const utils::orlend_ustring& name);
    // The attribute part (use count 0), the name, the tags-map word and every entry.
    CAttributeNamed(const CAttributeNamed& other);

    void Serialize(mfc::CArchive& archive) override;
    // Marks the dictionary changed, empties it and erases it as an attribute.
    void Erase() override;
    // Moves the geometry held in values by the transformation.
    void Transform(const geometry::CTransformation& transformation) override;
    // A copy with the same use count.
    CEntity* Clone() const override;
    // Exchanges the attribute parts, the names and the entries; the tags-map words stay.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etAttributeNamed; }
    // False only below save version 7000 for the dictionary named "dynamic_attributes"
    // (any letter case).
    bool IsWritten() const override;
    // The name equals the text exactly.
    bool HasName(const utils::orlend_ustring& name) const override;

    const utils::orlend_ustring& GetName() const { return m_name; }
    const Dictionary& GetDictionary() const { return m_dictionary; }
    int32_t GetTagsMapWord() const { return m_tagsMapWord; }
    void SetTagsMapWord(int32_t word) { m_tagsMapWord = word; }

    // The attribute's value word.
    using CAttribute::GetValue;
    using CAttribute::SetValue;
    // A copy of the value under the key, or the empty value.
    utils::CTypedValue GetValue(const utils::orlend_ustring& key) const;
    // Marks the dictionary changed, then stores the value under the key.
    void SetValue(const utils::orlend_ustring& key, const utils::CTypedValue& value);
    // When the key is present: marks the dictionary changed, removes the entry and answers its
    // value; otherwise the empty value.
    utils::CTypedValue RemoveValue(const utils::orlend_ustring& key);

private:
    utils::orlend_ustring m_name;
    Dictionary m_dictionary;
    // 0 or 1 when valid.
    int32_t m_tagsMapWord = 0;
};

// ReadObject with the CAttributeNamed record.
CAttributeNamed* ArchiveReadAttributeNamed(mfc::CArchive& archive);

// For every save version but 16000, "Location Snapshot" and "Location Terrain" are written
// as "Terravex Snapshot" and "Terravex Terrain"; other texts are unchanged.
utils::orlend_ustring MapDictionaryNameForSave(int32_t saveVersion,
                                               const utils::orlend_ustring& text);
// "Terravex Snapshot" and "Terravex Terrain" read as "Location Snapshot" and
// "Location Terrain".
utils::orlend_ustring MapDictionaryNameOnLoad(const utils::orlend_ustring& text);

} // namespace orlend::model
