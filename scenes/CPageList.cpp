/*
 * Keeps a model's pages as an ordered vector of pointers, with a separate pointer to the selected
 * page. The container methods Add and Remove change only the vector and the page's parent, while
 * InsertPage, MovePage and RemovePage also mark the list as changed and post notifications.
 * Positions are plain indexes into the vector, with -1 or null for a page that is not found. Clear
 * is the one method that erases the pages themselves.
 */
#include "scenes/CPageList.h"

#include "scenes/CTarvioPage.h"
#include "scenes/PageNotification.h"

#include <algorithm>
#include <string>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CPageList, CEntity, mfc::kSchemaVersionable | 1)

CPageList::CPageList(const CPageList& other)
    : CEntity(other), IEntityContainer(other), m_pages(other.m_pages), m_selected(other.m_selected),
      m_model(other.m_model)
{
}

void CPageList::Swap(CEntity* other)
{
    CEntity::Swap(other);
    // The cast is unchecked, so other has to be a page list.
    std::swap(m_pages, static_cast<CPageList*>(other)->m_pages);
}

bool CPageList::Contains(const CEntity* entity) const
{
    // The cast gives null for a null pointer as well as for another entity type, so neither counts
    // as contained.
    const auto* page = dynamic_cast<const CTarvioPage*>(entity);
    return page != nullptr && std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end();
}

bool CPageList::Add(CEntity* entity)
{
    auto* page = dynamic_cast<CTarvioPage*>(entity);
    if (page == nullptr)
    {
        return false;
    }
    m_pages.push_back(page);
    SetEntityParent(page, this);
    return true;
}

bool CPageList::Remove(CEntity* entity)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), entity);
    if (found == m_pages.end())
    {
        return false;
    }
    m_pages.erase(found);
    // Reached only for an entity found here, so one that belongs to another list keeps its parent.
    SetEntityParent(entity, nullptr);
    return true;
}

void CPageList::RemoveAll()
{
    if (!m_pages.empty())
    {
        // Posted before the vector is emptied, because the message carries the first page.
        PostPageNotification(m_pages.front(), kPagesCleared);
    }
    m_pages.clear();
}

CEntity* CPageList::GetAt(int32_t index) const
{
    return GetPage(index);
}

IEntityIterator* CPageList::CreateIterator()
{
    // The iterator keeps a pointer to this list and must not outlive it.
    return new CPageListIterator(this);
}

CTarvioPage* CPageList::GetPage(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_pages[static_cast<size_t>(index)];
}

CTarvioPage* CPageList::GetSelectedPage() const
{
    // RemoveAll leaves m_selected as it was, so for an emptied list the null comes from this test.
    return m_pages.empty() ? nullptr : m_selected;
}

void CPageList::SetSelectedPage(CTarvioPage* page)
{
    // A null page is never contained, so passing null clears the selection.
    m_selected = Contains(page) ? page : nullptr;
    PostPageNotification(page, kPageSelected);
}

int32_t CPageList::InsertPage(CTarvioPage* page, int32_t index)
{
    if (page == nullptr)
    {
        return -1;
    }
    MarkChanged(true);
    page->SetModel(m_model);
    SetEntityParent(page, this);
    // With three pages, index 1 makes the page the second one, while -1, 3 or 7 append it and
    // answer 3.
    if (index < 0 || index >= GetCount())
    {
        index = GetCount();
        m_pages.push_back(page);
    }
    else
    {
        m_pages.insert(m_pages.begin() + index, page);
    }
    PostPageNotification(page, kPageAdded);
    return index;
}

int32_t CPageList::MovePage(CTarvioPage* page, int32_t index)
{
    MarkChanged(true);
    if (m_pages.empty())
    {
        return -1;
    }
    // The index counts positions after the page has been taken out. In A, B, C, moving A to 1
    // gives B, A, C, and moving it to 5 gives B, C, A with the answer 2. A page already in place
    // returns early without a notification.
    index = std::max(index, 0);
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
    {
        if (found - m_pages.begin() == index)
        {
            return index;
        }
        m_pages.erase(found);
    }
    if (index < GetCount())
    {
        m_pages.insert(m_pages.begin() + index, page);
    }
    else
    {
        index = GetCount();
        m_pages.push_back(page);
    }
    PostPageNotification(page, kPageMoved);
    return index;
}

CTarvioPage* CPageList::RemovePage(CTarvioPage* page)
{
    if (m_pages.empty())
    {
        return nullptr;
    }
    MarkChanged(true);
    CTarvioPage* removed = nullptr;
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
    {
        // The pointer is copied first because erasing invalidates the iterator.
        removed = *found;
        m_pages.erase(found);
        SetEntityParent(removed, nullptr);
        PostPageNotification(removed, kPageRemoved);
    }
    // The page has left the list by now, so the selection must not go on pointing to it;
    // SetSelectedPage also announces the change.
    if (removed == m_selected)
    {
        SetSelectedPage(nullptr);
    }
    return removed;
}

void CPageList::Clear()
{
    // Reset before the test for an empty list, since a selection can remain after RemoveAll.
    m_selected = nullptr;
    if (m_pages.empty())
    {
        return;
    }
    MarkChanged(true);
    PostPageNotification(m_pages.front(), kPagesCleared);
    std::vector<CTarvioPage*> pages;
    // The pages move to a local vector, so the list is already empty while they are erased and the
    // loop does not depend on the member.
    pages.swap(m_pages);
    for (CTarvioPage* page : pages)
    {
        if (page != nullptr)
        {
            page->Erase();
        }
    }
}

void CPageList::Erase()
{
    Clear();
    CEntity::Erase();
}

void CPageList::AnnounceAll()
{
    PostPageNotificationAlways(nullptr, kPagesCleared);
    for (CTarvioPage* page : m_pages)
    {
        PostPageNotification(page, kPageAdded);
    }
    if (m_selected != nullptr)
    {
        PostPageNotification(m_selected, kPageSelected);
    }
}

CTarvioPage* CPageList::FindPageByName(const utils::orlend_ustring& name) const
{
    for (CTarvioPage* page : m_pages)
    {
        // Names need not be unique here; the first match in page order wins.
        if (page != nullptr && page->GetName() == name)
        {
            return page;
        }
    }
    return nullptr;
}

int32_t CPageList::IndexOf(const CTarvioPage* page) const
{
    if (page == nullptr)
    {
        return -1;
    }
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int32_t>(found - m_pages.begin());
}

// With pages "Scene 1" and "Scene 3" and the base "Scene ", the search starts at 3, finds it taken
// and answers "Scene 4".
utils::orlend_ustring CPageList::MakeUniquePageName(const utils::orlend_ustring& base) const
{
    const std::string pattern = base.ToUtf8();
    const bool hasMark = pattern.find('#') != std::string::npos;
    // Each page takes at most one candidate, so the search ends within one more than the
    // page count candidates; it is not cut off at any fixed number.
    for (int64_t number = GetCount() + 1;; ++number)
    {
        const std::string digits = std::to_string(number);
        std::string candidate;
        if (hasMark)
        {
            // Going byte by byte is sound in UTF-8, where the byte for "#" never occurs inside a
            // longer character.
            for (const char letter : pattern)
            {
                candidate += letter == '#' ? digits : std::string(1, letter);
            }
        }
        else
        {
            candidate = pattern + digits;
        }
        const utils::orlend_ustring name(candidate.c_str());
        if (FindPageByName(name) == nullptr)
        {
            return name;
        }
    }
}

bool CPageListIterator::Next(CEntity*& entity)
{
    if (m_list == nullptr || m_index >= m_list->GetCount())
    {
        entity = nullptr;
        return false;
    }
    // The position is an index, so a change to the list does not invalidate it, but taking out a
    // page already visited makes the walk skip one.
    entity = m_list->GetAt(m_index++);
    return true;
}

IEntityContainer* CastToEntityContainer(mfc::CObject* object)
{
    // A cross-cast between two unrelated bases, which needs the run-time type; a null object gives
    // null.
    return dynamic_cast<IEntityContainer*>(object);
}

} // namespace orlend::model
