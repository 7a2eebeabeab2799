// The watermark manager: its list with the model marker, names, and listener events.

#include "appearance/CWatermarkManager.h"

#include "appearance/CMaterial.h"
#include "appearance/CWatermark.h"
#include "appearance/WatermarkNotification.h"

#include <algorithm>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CWatermarkManager, CEntity, mfc::kSchemaVersionable | 2)

CWatermarkManager::CWatermarkManager() = default;

CWatermarkManager::CWatermarkManager(CTarvioModel* model) : m_model(model) {}

CWatermarkManager::CWatermarkManager(const CWatermarkManager& other)
    : CEntity(other), CDBListener(other), m_model(other.m_model)
{
}

// An index outside the list gives null, just as the model marker does, so a caller that must tell
// the two apart compares the index with GetCount first.
CWatermark* CWatermarkManager::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_list[static_cast<size_t>(index)];
}

CWatermark* CWatermarkManager::FindByName(const utils::orlend_ustring& name) const
{
    for (CWatermark* watermark : m_list)
    {
        if (watermark != nullptr && watermark->GetName() == name)
        {
            return watermark;
        }
    }
    return nullptr;
}

// The result is the list's own entry, the first one that compares equal, and no reference is added
// for the caller.
CWatermark* CWatermarkManager::FindEqual(const CWatermark* watermark) const
{
    if (watermark == nullptr)
    {
        return nullptr;
    }
    for (CWatermark* entry : m_list)
    {
        if (entry != nullptr && watermark->IsEqual(*entry))
        {
            return entry;
        }
    }
    return nullptr;
}

bool CWatermarkManager::IsNameFree(const utils::orlend_ustring& name) const
{
    for (const CWatermark* watermark : m_list)
    {
        // Case is ignored here but not in FindByName: with "Logo" in the list, "LOGO" is not free
        // although FindByName("LOGO") finds nothing.
        if (watermark != nullptr && watermark->GetName().size() == name.size() &&
            watermark->GetName().CompareNoCase(name) == 0)
        {
            return false;
        }
    }
    return true;
}

utils::orlend_ustring CWatermarkManager::MakeUniqueName(const utils::orlend_ustring& name) const
{
    // A number is appended even when the given name is free itself. With "Logo1" and "logo2"
    // taken, "Logo7" becomes the base "Logo", numbers 1 and 2 fail regardless of case, and "Logo3"
    // is returned.
    const utils::orlend_ustring base = GetNameWithoutTrailingDigits(name);
    // Every watermark's name takes at most one number, so one more than the list's size
    // is always free.
    const auto last = static_cast<int32_t>(m_list.size()) + 1;
    utils::orlend_ustring candidate;
    for (int32_t number = 1; number <= last; ++number)
    {
        candidate = base + utils::orlend_ustring(std::to_string(number));
        if (IsNameFree(candidate))
        {
            break;
        }
    }
    return candidate;
}

void CWatermarkManager::Add(CWatermark* watermark)
{
    // A watermark already in the list is left where it stands, with no second reference and no
    // notification.
    if (watermark == nullptr || std::find(m_list.begin(), m_list.end(), watermark) != m_list.end())
    {
        return;
    }
    bool taken = true;
    if (!watermark->IsBackground())
    {
        // The first watermark in front needs the marker ahead of it, so an empty list becomes
        // {null, watermark}. Without the marker it would count as drawn behind the model.
        if (m_list.empty())
        {
            m_list.push_back(nullptr);
        }
        m_list.push_back(watermark);
    }
    else if (m_list.empty())
    {
        m_list.push_back(watermark);
        m_list.push_back(nullptr);
    }
    else
    {
        // Inserting at the marker puts the newcomer last among the watermarks behind the model:
        // {A, null, B} plus C gives {A, C, null, B}. A list taken over by ReplaceAll may lack a
        // marker, and then there is no place to insert.
        const auto marker = std::find(m_list.begin(), m_list.end(), nullptr);
        taken = marker != m_list.end();
        if (taken)
        {
            m_list.insert(marker, watermark);
        }
    }
    // A watermark the list did not take holds no reference of the list.
    if (taken)
    {
        watermark->AddRef();
    }
    PostWatermarkNotification(kWatermarkAddedOrRemoved, watermark);
}

void CWatermarkManager::Remove(CWatermark* watermark)
{
    if (watermark == nullptr)
    {
        return;
    }
    const auto found = std::find(m_list.begin(), m_list.end(), watermark);
    if (found == m_list.end())
    {
        return;
    }
    // Observers are told after the entry has left the list but before the list's reference is
    // dropped, so the watermark they receive is still alive.
    m_list.erase(found);
    PostWatermarkNotification(kWatermarkAddedOrRemoved, watermark);
    watermark->Release();
    // After the last watermark goes, only the marker is left. Dropping it too returns the list to
    // its empty state, from which Add builds a new marker.
    if (m_list.size() == 1)
    {
        ReleaseAll();
    }
}

void CWatermarkManager::ReleaseAll()
{
    // The entries move to a local list first, so whatever a Release sets off finds m_list already
    // empty.
    List held;
    held.swap(m_list);
    for (CWatermark* watermark : held)
    {
        if (watermark != nullptr)
        {
            watermark->Release();
        }
    }
}

void CWatermarkManager::Clear()
{
    if (!m_list.empty())
    {
        // Posted before the release, while the list is still complete and its first entry is still
        // referenced.
        PostWatermarkNotification(kWatermarksCleared, m_list.front());
    }
    ReleaseAll();
}

void CWatermarkManager::ReplaceAll(List list)
{
    // The new references are taken before the old ones are dropped. A watermark in both lists goes
    // from one reference to two and back to one, and never reaches zero in between.
    for (CWatermark* watermark : list)
    {
        if (watermark != nullptr)
        {
            watermark->AddRef();
        }
    }
    ReleaseAll();
    m_list = std::move(list);
}

void CWatermarkManager::Erase()
{
    // The destructor releases nothing, so the references have to be given back here.
    Clear();
    CEntity::Erase();
}

void CWatermarkManager::ReleaseGLResources(render::IDrawingHelper* helper)
{
    for (CWatermark* watermark : m_list)
    {
        if (watermark != nullptr)
        {
            watermark->ReleaseTexture(helper);
        }
    }
}

void CWatermarkManager::OnOperationStart(int32_t kind, int32_t /*operationCode*/)
{
    // The flag set here stays up until OnOperationEnd and decides whether OnEntityChanged reports
    // a change.
    m_undoOrRedo = kind == 2 || kind == 3;
}

void CWatermarkManager::OnOperationEnd(int32_t /*kind*/, int32_t /*operationCode*/,
                                       int32_t /*flags*/)
{
    m_undoOrRedo = false;
}

void CWatermarkManager::OnEntityChanged(CEntity* entity)
{
    if (!m_undoOrRedo)
    {
        return;
    }
    if (auto* watermark = dynamic_cast<CWatermark*>(entity))
    {
        PostWatermarkNotification(kWatermarkChangedByUndo, watermark);
    }
}

void CWatermarkManager::OnEntityErased(CEntity* entity)
{
    // Unlike a change, an erasure is reported whether or not undo or redo is running. The list
    // itself is not altered here.
    if (auto* watermark = dynamic_cast<CWatermark*>(entity))
    {
        PostWatermarkNotification(kWatermarkErased, watermark);
    }
}

} // namespace orlend::model
