#pragma once

// The base of the entities an attribute container holds (named dictionaries, per-face texture
// coordinates). One attribute may be held by several containers at once, so it counts its
// holders and erases itself when the last one lets it go. It also keeps one 32-bit value
// word, stored in the model file, whose meaning belongs to the derived classes.

#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::model
{

class CAttribute : public CEntity
{
    ORLEND_DECLARE_SERIAL(CAttribute)

public:
    CAttribute() = default;
    // Copies the entity part and the value; the copy is held by no container yet (count 0).
    CAttribute(const CAttribute& other);
    CAttribute& operator=(const CAttribute&) = delete;
    ~CAttribute() override = default;

    // After the entity part: the value word. Written only for save formats 4000 and later;
    // read only from files of format 4000 and later, as format 3000 files hold none.
    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    // A copy that also keeps the reference count (what undo keeps of the attribute).
    CEntity* Clone() const override;
    // The entity swap, then the values and the reference counts are exchanged.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etAttribute; }
    bool IsDrawingElement() const override { return false; }

    // A container takes the attribute: announces the change and answers the new count.
    virtual int32_t AddReference();
    // A container lets it go: the count drops (never below 0) and at 0 the attribute erases
    // itself. Answers the count; the attribute must not be used after it answers 0.
    virtual int32_t ReleaseReference();
    virtual int32_t GetReferenceCount() const { return m_referenceCount; }
    // Clone as an attribute; null when the clone is not one.
    virtual CAttribute* Copy() const;
    // Whether a container writes the attribute in the current save format.
    virtual bool IsWritten() const { return true; }
    virtual bool HasName(const utils::orlend_ustring& /*name*/) const { return false; }

    // Copy, reported to the open undo operation as created and given the next identifier:
    // how containers copy attributes that they do not share.
    CAttribute* Duplicate() const;

    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }

protected:
    int32_t m_value = 0;
    int32_t m_referenceCount = 0;
};

} // namespace orlend::model
