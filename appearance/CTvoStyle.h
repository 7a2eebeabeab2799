#pragma once

// A named display style of a model: an entity that owns one style document, with its GUID and
// a use count of the scenes and the active style referring to it. A style reports its own
// changes ("Style Notification" 2, 4 and 6) only while it belongs to a style manager.

#include "appearance/Style.h"
#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::model
{

class CTvoStyle : public CEntity
{
    ORLEND_DECLARE_SERIAL(CTvoStyle)

public:
    // A default document, use count 0, a new GUID; marked changed.
    CTvoStyle();
    CTvoStyle(const CTvoStyle& other);
    // GUID, auxiliary text, document and use count; not the entity part.
    CTvoStyle& operator=(const CTvoStyle& other);
    ~CTvoStyle() override;

    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override;
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etTvoStyle; }

    Style& GetDocument() { return m_document; }
    const Style& GetDocument() const { return m_document; }
    const utils::orlend_ustring& GetName() const { return m_document.GetName(); }
    const utils::orlend_ustring& GetDescription() const { return m_document.GetDescription(); }
    void SetName(const utils::orlend_ustring& name);
    void SetDescription(const utils::orlend_ustring& description);
    // Description, name and items of the other style.
    void ReplaceContent(const CTvoStyle& other);
    // Use count 0, default document, no auxiliary text, a new GUID.
    void Reset();

    const utils::GuidValue& GetGuid() const { return m_guid; }
    void SetGuid(const utils::GuidValue& guid);
    void NewGuid();
    const utils::orlend_ustring& GetAuxText() const { return m_auxText; }
    void SetAuxText(const utils::orlend_ustring& text);

    int32_t GetUseCount() const { return m_useCount; }
    void AddUse(bool notify);
    // Never below 0.
    void ReleaseUse(bool notify);
    // Only recounting sets it directly, without notification.
    void ResetUseCount() { m_useCount = 0; }

    bool IsEqual(const CTvoStyle& other) const { return m_document.IsEqual(other.m_document); }
    bool IsFastModeling() const { return m_document.IsFastModeling(); }
    // The name begins with "*".
    bool IsMarkedName() const;
    // The name without "[" and "]", with ".style" unless it ends so (ignoring case).
    utils::orlend_ustring GetFileName() const;

private:
    // Codes 2, 4 and 6 go out only for a member of a style manager.
    void PostOwnChange(int32_t code);

    utils::GuidValue m_guid;
    utils::orlend_ustring m_auxText;
    Style m_document;
    int32_t m_useCount = 0;
};

// Reads an object reference of class CTvoStyle; the caller holds the result.
void ArchiveReadStyle(mfc::CArchive& archive, CTvoStyle*& style);

} // namespace orlend::model
