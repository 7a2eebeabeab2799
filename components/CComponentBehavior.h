#pragma once

// How the instances of a definition behave when placed and drawn: whether they glue to a
// surface and to which kind, whether a glued instance cuts an opening into its face, whether
// instances always turn to face the camera and whether their shadows then face the sun.
// Every definition owns one; the model owns one more for itself (the model pointer set).
// Definitions and the model write it inline, without object tag.

#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::model
{

// The kind of surface glued instances snap to.
enum SnapToKind : int32_t
{
    kSnapToAny = 0,
    kSnapToHorizontal = 1,
    kSnapToVertical = 2,
    kSnapToSloped = 3,
};

class CComponentBehavior : public CEntity
{
    ORLEND_DECLARE_SERIAL(CComponentBehavior)

public:
    // The archive factory makes one with no model.
    CComponentBehavior() : CComponentBehavior(nullptr) {}
    explicit CComponentBehavior(CTarvioModel* model);
    // Every field, the model pointer included.
    CComponentBehavior(const CComponentBehavior& other);
    CComponentBehavior& operator=(const CComponentBehavior&) = delete;
    ~CComponentBehavior() override = default;

    // After the entity part, by the class version read (glued from 3, snap-to from 2, the
    // face byte from 4, the extra value from 5) or by the save version written (3000 to
    // 16000; any other writes only the entity part).
    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override { return new CComponentBehavior(*this); }
    // The entity swap, then every field but the model pointer.
    void Swap(CEntity* other) override;
    // The model pointer when set, else the owning definition's model.
    CTarvioModel* GetModel() const override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etComponentBehavior; }

    bool IsGlued() const { return m_glued; }
    int32_t GetSnapTo() const { return m_snapTo; }
    bool CutsOpening() const { return m_cutsOpening; }
    bool AlwaysFacesCamera() const { return m_alwaysFaceCamera; }
    bool ShadowsFaceSun() const { return m_shadowsFaceSun; }
    int32_t GetExtraValue() const { return m_extraValue; }
    // The "Glue to:" choice: 0 when not glued, else the snap-to kind + 1.
    int32_t GetGlueToChoice() const { return m_glued ? m_snapTo + 1 : 0; }

    // Each marks the behaviour changed only when the value differs.
    void SetGlued(bool glued);
    void SetSnapTo(int32_t kind);
    void SetCutsOpening(bool cuts);
    void SetAlwaysFaceCamera(bool faces);
    void SetShadowsFaceSun(bool faces);
    // Only stored; nothing interprets it.
    void SetExtraValue(int32_t value) { m_extraValue = value; }

    // The other's values through the setters, the extra value without marking.
    void CopyValuesFrom(const CComponentBehavior& other);
    // Marks changed, then every field but the model pointer back to its default.
    void Reset();

private:
    // 0 off, 1 always face camera, 3 with shadows facing the sun too.
    uint8_t FaceByte() const;

    bool m_glued = false;
    int32_t m_snapTo = kSnapToAny;
    bool m_cutsOpening = false;
    int32_t m_extraValue = 0;
    bool m_alwaysFaceCamera = false;
    bool m_shadowsFaceSun = false;
    CTarvioModel* m_model = nullptr;
};

} // namespace orlend::model
