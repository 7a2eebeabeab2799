/*
 * Gives pages their shared behaviour: texts, the link to a model, registration for entity events,
 * and storage. SetModel ties the page to a model and, where the page asks for events, to that
 * model's undo manager; the destructor undoes the registration. Select and GetIndex reach the page
 * list through the parent or the model.
 */
#include "scenes/CTarvioPage.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CVersionMap.h"
#include "scenes/CPageList.h"
#include "scenes/PageNotification.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CTarvioPage, CEntity, mfc::kSchemaVersionable | 1)

CTarvioPage::CTarvioPage(const utils::orlend_ustring& name,
                         const utils::orlend_ustring& description)
    : m_name(name), m_description(description)
{
}

// The registration flag is left out on purpose: the undo manager knows the original's address, not
// the copy's. A copied true would make SetModel skip adding the copy.
CTarvioPage::CTarvioPage(const CTarvioPage& other)
    : CEntity(other), CDBListener(other), ITabInfo(other), m_name(other.m_name),
      m_description(other.m_description), m_model(other.m_model)
{
}

CTarvioPage::~CTarvioPage()
{
    UnregisterListener();
}

void CTarvioPage::UnregisterListener()
{
    // The flag decides, not NeedsEntityEvents: during destruction a derived class's override is no
    // longer reached.
    if (m_listenerRegistered && m_model != nullptr && m_model->GetUndoManager() != nullptr)
    {
        m_model->GetUndoManager()->RemoveDBListener(this);
    }
    m_listenerRegistered = false;
}

void CTarvioPage::SetModel(CTarvioModel* model)
{
    // A page registered with an earlier model would otherwise stay in that model's
    // listener list after the page is gone.
    if (model != m_model)
    {
        UnregisterListener();
    }
    // Must follow UnregisterListener, which finds the earlier undo manager through m_model.
    m_model = model;
    // The flag prevents a second registration when the same model is set again. A page whose model
    // had no undo manager yet can be registered by a later call.
    if (!m_listenerRegistered && NeedsEntityEvents() && model != nullptr &&
        model->GetUndoManager() != nullptr)
    {
        model->GetUndoManager()->AddDBListener(this);
        m_listenerRegistered = true;
    }
}

// The model and the registration stay with each object, since the undo manager holds the object's
// address. The cast is unchecked, so other must be a CTarvioPage.
void CTarvioPage::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* page = static_cast<CTarvioPage*>(other);
    std::swap(m_name, page->m_name);
    std::swap(m_description, page->m_description);
}

void CTarvioPage::Activate(render::IModelView* /*view*/)
{
    if (!ArePageNotificationsSuppressed())
    {
        ::GetNotificationCenter().PostNotification(notifications::kActivatePage, this);
    }
}

scenes::IAnimation* CTarvioPage::CreateTransition(render::IModelView* /*view*/,
                                                  CTarvioPage* /*previous*/)
{
    return nullptr;
}

utils::orlend_ustring CTarvioPage::GetTabDescription() const
{
    return m_description.empty() ? m_name : m_description;
}

CPageList* CTarvioPage::GetPageList(const CTarvioPage* page)
{
    if (page == nullptr)
    {
        return nullptr;
    }
    // A missing parent, or one that is not a page list, falls through to the model.
    if (auto* list = mfc::DynamicDownCast<CPageList>(page->GetParent()))
    {
        return list;
    }
    return page->m_model != nullptr ? page->m_model->GetPageList() : nullptr;
}

void CTarvioPage::Select()
{
    if (CPageList* list = GetPageList(this))
    {
        list->SetSelectedPage(this);
    }
}

int32_t CTarvioPage::GetIndex() const
{
    // Unlike Select, this ignores the parent: a page inside a list but without a model gets -1.
    if (m_model == nullptr || m_model->GetPageList() == nullptr)
    {
        return -1;
    }
    return m_model->GetPageList()->IndexOf(this);
}

void CTarvioPage::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        // The reading branch below relies on this order: entity part, name, description.
        CEntity::Serialize(archive);
        mfc::ArchiveWriteString(archive, m_name);
        mfc::ArchiveWriteString(archive, m_description);
        return;
    }
    // Files of the first entity version store pages without their entity part.
    if (GetLoadedSchema(CEntity::GetThisClass()) != 0)
    {
        CEntity::Serialize(archive);
    }
    mfc::ArchiveReadString(archive, m_name);
    mfc::ArchiveReadString(archive, m_description);
}

int32_t CTarvioPage::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(*this, results,
                              [&]() -> int32_t
                              {
                                  // The page adds no check of its own; the result stays kValid
                                  // unless BeginValidityCheck changes it.
                                  int32_t ended = kValid;
                                  BeginValidityCheck(*this, GetThisClass(), u"CTarvioPage", mode,
                                                     results, ended);
                                  return ended;
                              });
}

void ArchiveReadPage(mfc::CArchive& archive, CTarvioPage*& page)
{
    page = static_cast<CTarvioPage*>(mfc::ReadObject(archive, CTarvioPage::GetThisClass()));
}

} // namespace orlend::model
