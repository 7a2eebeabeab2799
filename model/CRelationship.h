#pragma once

// A relationship ties two entities of one component: a driving entity and a driven one
// (neither owned). Relationships live in their component's relationship map and take part
// in undo, erasing and validity checks like any other entity.
//
// File form (class version 0): the entity part, then the driving and the driven entity as
// object references.

#include "kernel/CEntity.h"

namespace orlend::model
{

class CRelationship : public CEntity
{
    ORLEND_DECLARE_SERIAL(CRelationship)

public:
    CRelationship() = default;
    CRelationship(CEntity* driving, CEntity* driven);
    // The entity part and both references.
    CRelationship(const CRelationship& other);

    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override { return new CRelationship(*this); }
    // Exchanges the entity parts and both references.
    void Swap(CEntity* other) override;
    // 3 with a message when the driving or the driven entity is missing or no entity.
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etRelationship; }

    CEntity* GetDriving() const { return m_driving; }
    CEntity* GetDriven() const { return m_driven; }
    // Mark the relationship changed, then store the reference.
    void SetDriving(CEntity* entity);
    void SetDriven(CEntity* entity);

private:
    CEntity* m_driving = nullptr;
    CEntity* m_driven = nullptr;
};

} // namespace orlend::model
