#pragma once

// The materials of one component (the root component's are the model's), owned, in list
// order, and the front material: the one new faces get, either listed or floating (owned by
// nobody else and erased when replaced), with the texture positioning it was picked with.
// Changes are posted as "Material Notification" {code, material, text}.
//
// File form (after the entity part): int32 count, that many material references, then the
// front material when it is listed (else null); version 3 files carry one more reference.
// Loading drops a front material that is not listed and version 3's extra material; the
// dropped objects go to the archive, since later references in the file may still name them.

#include "foundation/CColor.h"
#include "foundation/IObserver.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CMaterial;
class CMaterialManager;
// The texture positioning of a face side (the face texture code defines it); the manager
// keeps a copy without pins through the operations below.
struct TextureSide;

// What the manager needs of a texture positioning record, installed by the code that defines
// it. Without them no positioning is kept, and none is checked.
struct TexturePositioningOps
{
    // A new copy without pins.
    TextureSide* (*copyWithoutPins)(const TextureSide& side) = nullptr;
    void (*destroy)(TextureSide* side) = nullptr;
    bool (*isValid)(const TextureSide& side) = nullptr;
};
void SetTexturePositioningOps(const TexturePositioningOps& ops);

// The codes the manager posts under "Material Notification" (the materials post their own).
enum MaterialManagerChangeCode : int32_t
{
    kMaterialAdded = 0,
    kMaterialRemoved = 1,
    kFrontMaterialChanged = 3,
    kAllMaterialsDropped = 9,
};

// A walk over a manager's materials in list order; without include-all, managed materials
// (those of layers and the like) are skipped.
class CMaterialIterator : public IEntityIterator
{
public:
    CMaterialIterator(const CMaterialManager* manager, bool includeAll)
        : m_manager(manager), m_includeAll(includeAll)
    {
    }
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override;

private:
    const CMaterialManager* m_manager;
    bool m_includeAll;
    int32_t m_index = 0;
};

class CMaterialManager : public CEntity, public IEntityContainer, public IObserver
{
    ORLEND_DECLARE_SERIAL(CMaterialManager)

public:
    // An empty list, registered for "Rendering Options Change".
    CMaterialManager();
    CMaterialManager(const CMaterialManager&) = delete;
    CMaterialManager& operator=(const CMaterialManager&) = delete;
    // Unregisters and deletes the front texture positioning; the materials end through Erase.
    ~CMaterialManager() override;

    void Serialize(mfc::CArchive& archive) override;
    // Clears the front material, erases every listed material, then the manager.
    void Erase() override;
    // Every listed material, when the manager's owner failed to read.
    void FreeOwnedParts() override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etMaterialManager; }
    // Posts code 9 when the manager is its model's root component's; clears the front
    // material, erases the listed materials with a positive identifier, empties the list.
    virtual void EraseAllMaterials();

    // Rendering-option codes 39 and 40 (texture quality) reload the textures.
    void OnNotification(const char* name, void* data) override;

    int32_t GetCount() const override { return static_cast<int32_t>(m_materials.size()); }
    bool Contains(const CEntity* entity) const override;
    // Becomes the material's parent and, when not yet listed, appends it (code 0). Names are
    // not made unique here. False for an entity that is no material.
    bool Add(CEntity* entity) override;
    // A front material is cleared first; false when not listed; else out of the list
    // (code 1) and without parent.
    bool Remove(CEntity* entity) override;
    // Reloads each texture, posts code 1 and erases each material; a floating front material
    // is posted and cleared too.
    void RemoveAll() override;
    CEntity* GetAt(int32_t index) const override;
    // Skips managed materials.
    IEntityIterator* CreateIterator() override { return CreateIterator(false); }
    IEntityIterator* CreateIterator(bool includeAll)
    {
        return new CMaterialIterator(this, includeAll);
    }

    CMaterial* GetMaterial(int32_t index) const;
    // The listed material itself, an equivalent one when asked to reuse, or a new listed
    // copy with a unique name; null for null.
    CMaterial* AddMaterial(CMaterial* material, bool reuseEquivalent);
    // An equivalent listed material, or a new listed copy of one from another model.
    CMaterial* AddMaterialCopy(const CMaterial* material);
    // Add, recorded for undo; null is ignored.
    void AddMaterialRecorded(CMaterial* material);
    // A listed plain material of the colour, or a new one named "*<n>".
    CMaterial* FindOrCreateColorMaterial(const utils::CColor& color);
    CMaterial* FindMaterialMatching(const utils::CColor& color, const utils::orlend_ustring& file,
                                    double width, double height, bool listedManaged) const;
    // By display name ignoring case; null for an empty name.
    CMaterial* FindMaterialByName(const utils::orlend_ustring& name) const;
    CMaterial* FindEquivalentMaterial(const CMaterial& material) const;
    // The name without its trailing digits followed by the first free number from 1.
    utils::orlend_ustring MakeUniqueMaterialName(const utils::orlend_ustring& name) const;
    utils::orlend_ustring NewMaterialName() const { return MakeUniqueMaterialName(u"*"); }

    // With ensureListed, a floating front material is replaced by its listed form.
    CMaterial* GetFrontMaterial(bool ensureListed);
    bool SetFrontMaterial(CMaterial* material, const TextureSide* positioning);
    // Erases a floating front material (without undo, change notifications held); no post.
    void ClearFrontMaterial();
    void SetFrontTexturePositioning(const TextureSide* positioning);
    const TextureSide* GetFrontTexturePositioning() const { return m_frontPositioning; }

    void ResetUseCounts();
    bool HasUnusedMaterials() const;
    void PurgeUnusedMaterials();
    void PurgeUnusedManagedMaterials();
    void InvalidateMaterialTextures();
    void AdoptMaterials();
    // Clears the front material and empties the list without erasing.
    void Clear();

    // Posts "Material Notification" with the code and the material (null allowed).
    static void PostMaterialNotification(int32_t code, CMaterial* material);

private:
    bool IsListed(const CMaterial* material) const;
    bool IsRootComponentManager() const;
    // True without the record's test installed.
    static bool IsPositioningValid(const TextureSide& positioning);
    // Removes (recorded for undo) and erases the unused materials the test picks.
    template <typename Pick>
    void PurgeMaterials(Pick&& pick);
    void DeletePositioning();

    std::vector<CMaterial*> m_materials;
    CMaterial* m_front = nullptr;
    TextureSide* m_frontPositioning = nullptr;
};

// The current material of the current model's material list (its front material), listed
// first when add is set; null without a current model or list (the component code defines
// it).
CMaterial* GetCurrentModelMaterial(bool add);

} // namespace orlend::model
