#pragma once

// A layer of the model: a name, a hidden flag, its own material (which carries the layer's
// colour, owned) and the behavior bits that say how scenes treat it. Layers live in the
// model's layer manager; the first one, "Layer0", is the default layer, which drawing
// elements on it do not name (a null layer stands for it).
//
// File form (after the entity part): name, hidden flag, then by class version: 0 a colour
// and a material reference that is dropped, 1 on the material's own form inline; from 2 an
// int32 behavior.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{

class CLayerManager;
class CMaterial;

// Behavior bits of a layer; no other bit is valid.
enum LayerBehavior : int32_t
{
    kLayerHiddenByDefault = 0x01,
    kLayerVisibleInNewScenes = 0x10,
    kLayerHiddenInNewScenes = 0x20,
    kLayerBehaviorMask = 0x31,
};

class CLayer : public CEntity
{
    ORLEND_DECLARE_SERIAL(CLayer)

public:
    // Empty name, shown, behavior 0, a new managed material named "Layer".
    CLayer();
    // Every field; the material is shared, not copied (the state undo keeps).
    CLayer(const CLayer& other);
    CLayer& operator=(const CLayer&) = delete;
    // The material ends through Erase, not here (a clone shares it).
    ~CLayer() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Erases the material, then the layer.
    void Erase() override;
    // The layer's material, when the layer's read or its owner's failed.
    void FreeOwnedParts() override;
    CEntity* Clone() const override;
    // Exchanges entity parts, names, hidden flags, behaviors and materials, then posts
    // "Layer Changed" code 9 with this layer.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etLayer; }

    const utils::orlend_ustring& GetName() const { return m_name; }
    // Nothing for the same name; otherwise marks the change, stores the name and renames the
    // material "Layer_<name>".
    void AssignName(const utils::orlend_ustring& name);
    // Stores the name alone (the material keeps its name).
    void SetName(const utils::orlend_ustring& name);
    bool IsHidden() const { return m_hidden; }
    // Marks the change only when the flag differs.
    void SetHiddenFlag(bool hidden);
    int32_t GetBehavior() const { return m_behavior; }
    void SetBehavior(int32_t behavior);
    // Hidden becomes behavior bit 0x01.
    void ApplyDefaultVisibility();
    // Whether the hidden flag (for a new scene: forced by bits 0x20, then 0x10) equals
    // behavior bit 0x01.
    bool IsInDefaultState(bool forNewScene) const;
    CMaterial* GetMaterial() const { return m_material; }
    // A colour of four zero bytes is ignored; otherwise the material takes it and, under a
    // layer manager, "Layer Changed" code 9 is posted.
    void SetColor(const utils::CColor& color);
    CLayerManager* GetLayerManager() const;

    // True for null and for a layer named exactly "Layer0".
    static bool IsDefaultLayer(const CLayer* layer);

private:
    friend class CLayerManager;
    // Takes the material (owned from now on) in place of the current one, which is not
    // erased.
    void AdoptMaterial(CMaterial* material);

    utils::orlend_ustring m_name;
    bool m_hidden = false;
    CMaterial* m_material = nullptr;
    int32_t m_behavior = 0;
};

// "Layer0" for null, else the layer's name.
utils::orlend_ustring GetLayerName(const CLayer* layer);
// "Layer0".
utils::orlend_ustring GetDefaultLayerName();
// The names older programs wrote for the location layers: unless the save version is 16000,
// "Location Snapshot" and "Location Terrain" are written as "Terravex Snapshot" and
// "Terravex Terrain"; loading turns them back whatever the file's version.
utils::orlend_ustring MapLayerNameForSave(const utils::orlend_ustring& name, int32_t saveVersion);
utils::orlend_ustring MapLayerNameOnLoad(const utils::orlend_ustring& name);
// Reads an object reference of class CLayer; the caller owns the result.
void ArchiveReadLayer(mfc::CArchive& archive, CLayer*& layer);
// Hands a loaded material that nothing will own, and its texture, to the archive, which
// deletes them after the load. The claimant becomes the material's parent, so that a later
// reference to it in the file cannot give it a holder. A material with another parent is
// left alone.
void RegisterDroppedMaterial(mfc::CArchive& archive, CMaterial* material, CEntity* claimant);

} // namespace orlend::model
