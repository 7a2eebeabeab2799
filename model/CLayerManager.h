#pragma once

// The ordered layers of one component (the root component's are the model's), owned, with
// the current layer, the colour the next new layer gets, and unique names (ignoring case).
// A manager whose notify switch is on tells the program of changes with "Layer Changed"
// {code, layer}; the model turns it on for its root component's manager.
//
// File form (written inline by the component, after the entity part): int32 count, that many
// layer references, then the current layer (a reference from version 3 on, a name before).
// Loading repairs what older or damaged files lack: a "Default" layer becomes "Layer0", some
// layer is named "Layer0", the current layer is listed and shown.

#include "foundation/CColor.h"
#include "foundation/IObserver.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CLayer;
class CLayerManager;
class CComponent;
class CTarvioModel;

// The codes of "Layer Changed".
enum LayerChangeCode : int32_t
{
    kLayerAdded = 0,
    kLayerRemoved = 1,
    kCurrentLayerChanged = 2,
    kAllLayersErased = 3,
    kLayerRenamed = 8,
    kLayerChangedOtherwise = 9,
    kLayerVisibilityChanged = 11,
};

// The data of "Layer Changed"; it lives only during the post.
struct LayerChangeData
{
    int32_t code;
    CLayer* layer;
};

// Posts "Layer Changed" with the code and the layer (null allowed), whatever any switch.
void PostLayerChange(int32_t code, CLayer* layer);

// The colours new layers get in turn.
inline constexpr int32_t kDefaultLayerColorCount = 58;
utils::CColor GetDefaultLayerColor(int32_t index);

// A walk over a manager's layers in list order.
class CLayerIterator : public IEntityIterator
{
public:
    explicit CLayerIterator(const CLayerManager* manager) : m_manager(manager) {}
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override;

private:
    const CLayerManager* m_manager;
    int32_t m_index = 0;
};

class CLayerManager : public CEntity, public IEntityContainer, public IObserver
{
    ORLEND_DECLARE_SERIAL(CLayerManager)

public:
    // An empty list, registered for "Rendering Options Change".
    CLayerManager();
    CLayerManager(const CLayerManager&) = delete;
    CLayerManager& operator=(const CLayerManager&) = delete;
    // Unregisters; the layers end through Erase.
    ~CLayerManager() override;

    void Serialize(mfc::CArchive& archive) override;
    // Marks the change, erases every layer, then the manager.
    void Erase() override;
    // Every layer of the list, when the manager's owner failed to read.
    void FreeOwnedParts() override;
    // The state undo keeps: entity part, current layer and notify switch; no layers, colour
    // index 0, not registered.
    CEntity* Clone() const override;
    // Exchanges the entity parts and the current layers only.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etLayerManager; }

    // Rendering-option codes 39 and 40 (texture quality) reload the layers' textures.
    void OnNotification(const char* name, void* data) override;

    int32_t GetCount() const override { return static_cast<int32_t>(m_layers.size()); }
    bool Contains(const CEntity* entity) const override;
    // Makes the name unique, becomes the layer's parent and, when not yet listed, appends it
    // (code 0). False for an entity that is no layer.
    bool Add(CEntity* entity) override;
    // The layer leaves the list (code 1) and loses its parent, not erased; a current layer
    // is replaced by the first one (null when it was the first), code 2.
    bool Remove(CEntity* entity) override;
    // Erases every layer (code 1 each), then no current layer (code 2 with null).
    void RemoveAll() override;
    CEntity* GetAt(int32_t index) const override;
    IEntityIterator* CreateIterator() override { return new CLayerIterator(this); }

    // A new layer with the name and the next default colour, recorded for undo; null when
    // the name is taken.
    CLayer* AddLayer(const utils::orlend_ustring& name);
    // Adds "Layer0" and makes it current, without a notification.
    CLayer* CreateDefaultLayer();
    // CreateDefaultLayer when the list is empty; answers the first layer.
    CLayer* EnsureDefaultLayer();
    CLayer* GetDefaultLayer() const { return GetLayerAt(0); }
    CLayer* GetLayerAt(int32_t index) const;
    CLayer* GetCurrentLayer() const { return m_current; }
    // False for a layer not in the list; code 2 when the layer changes.
    bool SetCurrentLayer(CLayer* layer);
    CLayer* FindLayerByName(const utils::orlend_ustring& name) const;
    bool IsLayerNameUnused(const utils::orlend_ustring& name) const;
    // The name itself when free, else the name followed by 0, 1, 2 ... until free.
    utils::orlend_ustring MakeUniqueLayerName(const utils::orlend_ustring& name) const;
    // False for null, the default layer, a layer not listed or a name another layer has.
    bool RenameLayer(CLayer* layer, const utils::orlend_ustring& name);
    // Hiding the current layer first makes the first visible layer current; it fails when
    // that is the layer itself.
    bool SetLayerHidden(CLayer* layer, bool hidden);
    // The first layer when shown, else the first shown layer; null when all are hidden.
    CLayer* FindFirstVisibleLayer() const;
    // The layer of this manager that stands for a layer of another model: one of the same
    // name, or a new one with its name, hidden flag, behavior and a copy of its material.
    // Null for null and the default layer.
    CLayer* AddLayerCopy(const CLayer* layer);

    // Erases every layer but the first (code 1 each); the first becomes current silently.
    void KeepOnlyFirstLayer();
    // Drops every layer but the first from the list (not erased); the first becomes current
    // (code 2).
    void TruncateToFirstLayer();
    // Every listed layer's parent becomes this manager.
    void AdoptLayers();
    // Erases every layer, empties the list (code 3).
    void EraseAllLayers();
    // The component, an element it holds (not on the default layer), the definition of an
    // instance it holds or a definition of its list refers to the layer; every definition
    // is looked at once, so definitions that contain each other end the search.
    bool IsLayerUsed(const CLayer* layer, CComponent* component) const;
    // Erases (recorded for undo) every layer but the default one that the model's root
    // component does not use; answers how many.
    int32_t PurgeUnusedLayers(CTarvioModel* model);
    // Every textured layer material's texture reloads its graphics texture.
    void InvalidateLayerTextures();

    bool GetNotify() const { return m_notify; }
    void SetNotify(bool notify) { m_notify = notify; }
    int32_t GetColorIndex() const { return m_colorIndex; }

private:
    // The copy Clone makes: the entity part only, not registered for notifications.
    struct UnregisteredCopy
    {
    };
    CLayerManager(const CLayerManager& other, UnregisteredCopy);

    // Posts "Layer Changed" while the notify switch is on.
    void Post(int32_t code, CLayer* layer);
    bool IsListed(const CLayer* layer) const;
    // Becomes the parent of a layer not yet listed and appends it (code 0).
    void Append(CLayer* layer);
    // The reading steps after the entity part; see the file form above.
    void ReadLayers(mfc::CArchive& archive);
    void RecordAddForUndo(CLayer* layer);

    std::vector<CLayer*> m_layers;
    CLayer* m_current = nullptr;
    int32_t m_colorIndex = 0;
    bool m_notify = false;
    bool m_registered = false;
};

// The layer manager of the current model's root component; null without a current model
// (the component code defines it).
CLayerManager* GetCurrentLayerManager();

} // namespace orlend::model
