// The layer manager's list operations, current layer, names, visibility and notifications.

#include "model/CLayerManager.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CLayer.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <string_view>

namespace orlend::model
{

// Keeps a list of layers whose first entry is the default one and reports changes through Post,
// which a switch can silence. AddLayer, AddLayerCopy and CreateDefaultLayer build a layer and pass
// it to Add, which settles the name, sets the parent and appends. Leaving the list and ending are
// separate: Remove and TruncateToFirstLayer only unlist, while RemoveAll, KeepOnlyFirstLayer and
// EraseAllLayers also erase. m_current points into the same list, so code that shortens the list
// also has to reset it.
ORLEND_IMPLEMENT_SERIAL(CLayerManager, CEntity, mfc::kSchemaVersionable | 4)

namespace
{
// Red, green, blue of the colours new layers get in turn (alpha 255).
constexpr uint8_t kLayerColors[kDefaultLayerColorCount][3] = {
    {255, 84, 84},   {0, 102, 153},   {102, 68, 0},    {0, 153, 135},   {119, 119, 153},
    {153, 0, 255},   {204, 68, 0},    {170, 68, 0},    {204, 102, 0},   {204, 84, 0},
    {153, 153, 204}, {255, 135, 170}, {128, 128, 20},  {0, 0, 204},     {102, 102, 102},
    {119, 0, 119},   {170, 102, 0},   {255, 204, 0},   {255, 170, 0},   {0, 170, 186},
    {102, 221, 0},   {153, 153, 153}, {170, 168, 0},   {204, 135, 204}, {237, 255, 0},
    {186, 68, 0},    {237, 153, 0},   {186, 51, 0},    {255, 119, 102}, {0, 0, 102},
    {0, 0, 204},     {135, 119, 0},   {255, 102, 0},   {255, 68, 0},    {255, 186, 0},
    {255, 0, 204},   {255, 153, 102}, {204, 186, 237}, {17, 102, 0},    {255, 153, 186},
    {204, 17, 204},  {204, 84, 204},  {153, 102, 17},  {119, 68, 0},    {221, 17, 204},
    {255, 153, 153}, {186, 237, 204}, {119, 68, 0},    {119, 119, 119}, {135, 204, 255},
    {186, 255, 186}, {135, 135, 204}, {177, 154, 120}, {255, 135, 221}, {68, 84, 204},
    {186, 0, 204},   {186, 0, 255},   {255, 0, 119},
};

// Rendering-option codes after which textures are made again (texture quality changes).
constexpr int32_t kTextureOptionCodes[] = {39, 40};
} // namespace

utils::CColor GetDefaultLayerColor(int32_t index)
{
    // Out-of-range indexes fall back to the first colour: -1 and 58 both give 255, 84, 84, while
    // 57 is the last valid index and gives 255, 0, 119.
    if (index < 0 || index >= kDefaultLayerColorCount)
    {
        index = 0;
    }
    const uint8_t* rgb = kLayerColors[index];
    return utils::CColor(rgb[0], rgb[1], rgb[2], 255);
}

void PostLayerChange(int32_t code, CLayer* layer)
{
    LayerChangeData data{code, layer};
    ::GetNotificationCenter().PostNotification(notifications::kLayerChanged, &data);
}

// The position is a plain index: a layer appended during a walk is still reached, but removing one
// already passed shifts the rest down and the walk skips one. At the end entity becomes null.
bool CLayerIterator::Next(CEntity*& entity)
{
    entity = m_manager != nullptr ? m_manager->GetLayerAt(m_index) : nullptr;
    if (entity == nullptr)
    {
        return false;
    }
    ++m_index;
    return true;
}

CLayerManager::CLayerManager()
{
    ::GetNotificationCenter().AddObserver(notifications::kRenderingOptionsChange, this);
    m_registered = true;
}

// The list stays empty, the colour index 0 and m_registered false through the member initialisers.
// The last matters: the destructor must not unregister a copy that was never an observer.
CLayerManager::CLayerManager(const CLayerManager& other, UnregisteredCopy)
    : CEntity(other), IEntityContainer(), IObserver(), m_current(other.m_current),
      m_notify(other.m_notify)
{
}

CLayerManager::~CLayerManager()
{
    if (m_registered)
    {
        ::GetNotificationCenter().RemoveObserver(this);
    }
}

void CLayerManager::Post(int32_t code, CLayer* layer)
{
    if (m_notify)
    {
        PostLayerChange(code, layer);
    }
}

void CLayerManager::OnNotification(const char* name, void* data)
{
    if (data == nullptr || std::string_view(name) != notifications::kRenderingOptionsChange)
    {
        return;
    }
    const int32_t code = static_cast<const appearance::RenderingOptionsChange*>(data)->code;
    if (std::find(std::begin(kTextureOptionCodes), std::end(kTextureOptionCodes), code) !=
        std::end(kTextureOptionCodes))
    {
        InvalidateLayerTextures();
    }
}

void CLayerManager::FreeOwnedParts()
{
    m_current = nullptr;
    DeleteOwnedParts(m_layers, this);
}

void CLayerManager::Erase()
{
    MarkChanged(true);
    // Erasing may delete a layer at once: walk a copy. The list keeps its pointers so that
    // undoing the erase brings the manager back whole.
    const std::vector<CLayer*> layers = m_layers;
    for (CLayer* layer : layers)
    {
        layer->Erase();
    }
    CEntity::Erase();
}

CEntity* CLayerManager::Clone() const
{
    return new CLayerManager(*this, UnregisteredCopy{});
}

void CLayerManager::Swap(CEntity* other)
{
    auto* manager = mfc::DynamicDownCast<CLayerManager>(static_cast<mfc::CObject*>(other));
    if (manager == nullptr)
    {
        return;
    }
    CEntity::Swap(other);
    // A clone's list is empty, so exchanging m_layers as well would leave the live manager without
    // layers. Colour index and notify switch also stay with their objects.
    std::swap(m_current, manager->m_current);
}

bool CLayerManager::IsListed(const CLayer* layer) const
{
    return layer != nullptr && std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
}

bool CLayerManager::Contains(const CEntity* entity) const
{
    return IsListed(mfc::DynamicDownCast<CLayer>(static_cast<const mfc::CObject*>(entity)));
}

bool CLayerManager::Add(CEntity* entity)
{
    auto* layer = mfc::DynamicDownCast<CLayer>(static_cast<mfc::CObject*>(entity));
    if (layer == nullptr)
    {
        return false;
    }
    // A listed layer already has a unique name; asked again it would only clash with itself.
    if (IsListed(layer))
    {
        SetEntityParent(layer, this);
        return true;
    }
    // The unique name is set before Append, so observers of code 0 already see the final name. A
    // free name comes back unchanged; Walls beside a listed walls becomes Walls0.
    layer->AssignName(MakeUniqueLayerName(layer->GetName()));
    Append(layer);
    return true;
}

void CLayerManager::Append(CLayer* layer)
{
    SetEntityParent(layer, this);
    m_layers.push_back(layer);
    Post(kLayerAdded, layer);
}

bool CLayerManager::Remove(CEntity* entity)
{
    auto* layer = mfc::DynamicDownCast<CLayer>(static_cast<mfc::CObject*>(entity));
    const auto found = std::find(m_layers.begin(), m_layers.end(), layer);
    if (layer == nullptr || found == m_layers.end())
    {
        return false;
    }
    if (layer == m_current)
    {
        // Observers of code 2 run while the layer is still listed but m_current has already moved.
        // For A, B, C with B current, removing B makes A current; removing a current A leaves no
        // current layer.
        m_current = m_layers.front() != layer ? m_layers.front() : nullptr;
        Post(kCurrentLayerChanged, m_current);
    }
    m_layers.erase(found);
    Post(kLayerRemoved, layer);
    SetEntityParent(layer, nullptr);
    return true;
}

void CLayerManager::RemoveAll()
{
    // The list and m_current are emptied before the loop, so observers see an empty manager; each
    // code 1 is posted while its layer is still alive.
    const std::vector<CLayer*> layers = std::move(m_layers);
    m_layers.clear();
    m_current = nullptr;
    for (CLayer* layer : layers)
    {
        Post(kLayerRemoved, layer);
        layer->Erase();
    }
    Post(kCurrentLayerChanged, nullptr);
}

CEntity* CLayerManager::GetAt(int32_t index) const
{
    return GetLayerAt(index);
}

CLayer* CLayerManager::GetLayerAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_layers[static_cast<size_t>(index)];
}

void CLayerManager::RecordAddForUndo(CLayer* layer)
{
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordAdd(layer, this);
    }
}

CLayer* CLayerManager::AddLayer(const utils::orlend_ustring& name)
{
    if (FindLayerByName(name) != nullptr)
    {
        return nullptr;
    }
    auto* layer = new CLayer;
    layer->AssignName(name);
    // Not yet the layer's parent, so the colour posts nothing.
    layer->SetColor(GetDefaultLayerColor(m_colorIndex));
    // Advances only when a layer is really made, and wraps: after index 57 the next layer gets
    // index 0 again.
    m_colorIndex = (m_colorIndex + 1) % kDefaultLayerColorCount;
    RecordAddForUndo(layer);
    Add(layer);
    return layer;
}

// Meant for an empty list, as EnsureDefaultLayer calls it: with Layer0 already listed, Add would
// name this one Layer00, which IsDefaultLayer does not accept.
CLayer* CLayerManager::CreateDefaultLayer()
{
    auto* layer = new CLayer;
    layer->AssignName(GetDefaultLayerName());
    // The colour its file form reads back: a layer's material stored without one loads with
    // it, so the default layer of a new model keeps its colour through a save and a load.
    layer->SetColor(CMaterial::GetLoadedDefaultColor());
    // Add would post code 0, so the switch is off around it and then gets back its former value,
    // not simply on.
    const bool notify = m_notify;
    m_notify = false;
    Add(layer);
    m_notify = notify;
    m_current = layer;
    return layer;
}

CLayer* CLayerManager::EnsureDefaultLayer()
{
    if (m_layers.empty())
    {
        return CreateDefaultLayer();
    }
    return m_layers.front();
}

// The same layer again answers true and posts nothing, also when both are null. Otherwise null
// fails, as IsListed refuses it, so the current layer cannot be cleared through here.
bool CLayerManager::SetCurrentLayer(CLayer* layer)
{
    if (layer == m_current)
    {
        return true;
    }
    if (!IsListed(layer))
    {
        return false;
    }
    m_current = layer;
    Post(kCurrentLayerChanged, layer);
    return true;
}

CLayer* CLayerManager::FindLayerByName(const utils::orlend_ustring& name) const
{
    for (CLayer* layer : m_layers)
    {
        if (layer->GetName().CompareNoCase(name) == 0)
        {
            return layer;
        }
    }
    return nullptr;
}

bool CLayerManager::IsLayerNameUnused(const utils::orlend_ustring& name) const
{
    return FindLayerByName(name) == nullptr;
}

utils::orlend_ustring CLayerManager::MakeUniqueLayerName(const utils::orlend_ustring& name) const
{
    if (IsLayerNameUnused(name))
    {
        return name;
    }
    // More candidates than layers cannot all be taken.
    for (int32_t counter = 0;; ++counter)
    {
        // The number is appended to the name as it stands, with no digits stripped: with Wall and
        // Wall0 listed, Wall gives Wall1, and a taken Wall1 gives Wall10.
        utils::orlend_ustring candidate;
        (void)candidate.Format(u"%s%d", name.c_str(), counter);
        if (IsLayerNameUnused(candidate))
        {
            return candidate;
        }
    }
}

bool CLayerManager::RenameLayer(CLayer* layer, const utils::orlend_ustring& name)
{
    if (layer == nullptr || CLayer::IsDefaultLayer(layer) || !IsListed(layer))
    {
        return false;
    }
    // A layer may take its own name in other case: walls to Walls passes, because the only clash
    // would be with itself.
    if (layer->GetName().CompareNoCase(name) != 0 && !IsLayerNameUnused(name))
    {
        return false;
    }
    layer->AssignName(name);
    Post(kLayerRenamed, layer);
    if (layer == m_current)
    {
        Post(kCurrentLayerChanged, layer);
    }
    return true;
}

CLayer* CLayerManager::FindFirstVisibleLayer() const
{
    for (CLayer* layer : m_layers)
    {
        if (!layer->IsHidden())
        {
            return layer;
        }
    }
    return nullptr;
}

bool CLayerManager::SetLayerHidden(CLayer* layer, bool hidden)
{
    if (layer == nullptr)
    {
        return false;
    }
    // The current layer needs a replacement before it can be hidden. With A and B shown and B
    // current, hiding B makes A current and goes on; with A current, the first shown layer is A
    // itself, so the next test refuses.
    if (hidden && layer == m_current)
    {
        if (CLayer* visible = FindFirstVisibleLayer())
        {
            SetCurrentLayer(visible);
        }
    }
    if (hidden && layer == m_current)
    {
        return false;
    }
    layer->SetHiddenFlag(hidden);
    if (hidden)
    {
        if (CTarvioModel* model = layer->GetModel())
        {
            model->GetSelection().RemoveEntitiesOnLayer(layer);
        }
    }
    Post(kLayerVisibilityChanged, layer);
    return true;
}

CLayer* CLayerManager::AddLayerCopy(const CLayer* layer)
{
    if (CLayer::IsDefaultLayer(layer))
    {
        return nullptr;
    }
    if (CLayer* same = FindLayerByName(layer->GetName()))
    {
        return same;
    }
    auto* copy = new CLayer;
    // SetName leaves the material's name alone, so what CopyFrom puts there stays. Add does not
    // disturb it: the name is known to be free, so its AssignName gets the same name and does
    // nothing.
    copy->SetName(layer->GetName());
    copy->SetHiddenFlag(layer->IsHidden());
    copy->SetBehavior(layer->GetBehavior());
    if (layer->GetMaterial() != nullptr)
    {
        copy->GetMaterial()->CopyFrom(*layer->GetMaterial());
    }
    RecordAddForUndo(copy);
    Add(copy);
    return copy;
}

void CLayerManager::KeepOnlyFirstLayer()
{
    while (m_layers.size() > 1)
    {
        // Works from the back, so the first layer is never touched; code 1 is posted while the
        // layer is still listed and alive.
        CLayer* layer = m_layers.back();
        Post(kLayerRemoved, layer);
        m_layers.pop_back();
        layer->Erase();
    }
    m_current = m_layers.empty() ? nullptr : m_layers.front();
}

void CLayerManager::TruncateToFirstLayer()
{
    // Without the size test, resize would put a null pointer into an empty list. The dropped
    // layers keep their parent and get no code 1.
    if (m_layers.size() > 1)
    {
        m_layers.resize(1);
    }
    m_current = m_layers.empty() ? nullptr : m_layers.front();
    Post(kCurrentLayerChanged, m_current);
}

void CLayerManager::AdoptLayers()
{
    for (CLayer* layer : m_layers)
    {
        SetEntityParent(layer, this);
    }
}

// Unlike RemoveAll this posts nothing for single layers: one code 3 with a null layer follows when
// they are all erased and the list is empty.
void CLayerManager::EraseAllLayers()
{
    MarkChanged(true);
    const std::vector<CLayer*> layers = std::move(m_layers);
    m_layers.clear();
    m_current = nullptr;
    for (CLayer* layer : layers)
    {
        layer->Erase();
    }
    Post(kAllLayersErased, nullptr);
}

void CLayerManager::InvalidateLayerTextures()
{
    for (CLayer* layer : m_layers)
    {
        CMaterial* material = layer->GetMaterial();
        if (material != nullptr && material->GetTexture() != nullptr)
        {
            material->GetTexture()->ReleaseGLTexture(nullptr);
        }
    }
}

} // namespace orlend::model
