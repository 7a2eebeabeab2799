#pragma once

// The ordered pages (scenes) of a model and the selected one. Every change is announced
// with "Page Notification". The list does not own its pages beyond erasing them in Clear.

#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CTarvioPage;

class CPageList : public CEntity, public IEntityContainer
{
    ORLEND_DECLARE_SERIAL(CPageList)

public:
    CPageList() = default;
    explicit CPageList(CTarvioModel* model) : m_model(model) {}
    CPageList(const CPageList& other);
    CPageList& operator=(const CPageList&) = delete;
    ~CPageList() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Clear, then the entity's own erase.
    void Erase() override;
    CEntity* Clone() const override { return new CPageList(*this); }
    // Also exchanges the pages.
    void Swap(CEntity* other) override;
    CTarvioModel* GetModel() const override { return m_model; }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etPageList; }

    int32_t GetCount() const override { return static_cast<int32_t>(m_pages.size()); }
    bool Contains(const CEntity* entity) const override;
    // Appends and parents the page; no notification, no change mark.
    bool Add(CEntity* entity) override;
    // Takes the page out and clears its parent; no notification.
    bool Remove(CEntity* entity) override;
    // Code 5 with the first page, then the list is emptied without erasing the pages.
    void RemoveAll() override;
    CEntity* GetAt(int32_t index) const override;
    IEntityIterator* CreateIterator() override;

    CTarvioPage* GetPage(int32_t index) const;
    // Null when the list is empty.
    CTarvioPage* GetSelectedPage() const;
    // The page when the list holds it, else none; code 3 with the given page either way.
    void SetSelectedPage(CTarvioPage* page);
    // A negative index or one past the end appends; answers the page's index, -1 for a null
    // page.
    int32_t InsertPage(CTarvioPage* page, int32_t index);
    // Answers the page's new index, -1 for an empty list.
    int32_t MovePage(CTarvioPage* page, int32_t index);
    // Answers the page taken out, null when it was not there.
    CTarvioPage* RemovePage(CTarvioPage* page);
    // Loading: appends a page read from the file as InsertPage does. A page that this list or
    // another one holds already (a reference back to it) would be listed, and erased, twice:
    // it refuses the file with the generic archive cause.
    void AppendReadPage(mfc::CArchive& archive, CTarvioPage* page);
    // Erases every page.
    void Clear();
    // Code 5 (always posted), code 0 for every page and code 3 for the selected one.
    void AnnounceAll();
    CTarvioPage* FindPageByName(const utils::orlend_ustring& name) const;
    int32_t IndexOf(const CTarvioPage* page) const;
    // The base with each "#" replaced by a number, or the number appended when it holds
    // none; the first number from one past the page count that no page has.
    utils::orlend_ustring MakeUniquePageName(const utils::orlend_ustring& base) const;

    // Slideshow timing over the scenes included in animations: the delays of all and the
    // transitions into all but the first.
    double GetAnimationDuration() const;
    // The first animated scene after the page, or the first one for a null page.
    CTarvioPage* GetNextAnimatedPage(const CTarvioPage* page) const;
    // The scene shown at the time and, within a transition, the fraction of the way to the
    // next one (0 outside transitions).
    CTarvioPage* GetPageAtTime(double time, double& fraction) const;

private:
    std::vector<CTarvioPage*> m_pages;
    CTarvioPage* m_selected = nullptr;
    CTarvioModel* m_model = nullptr;
};

// The walk over a page list's pages in order.
class CPageListIterator : public IEntityIterator
{
public:
    explicit CPageListIterator(const CPageList* list) : m_list(list) {}
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override;

private:
    const CPageList* m_list;
    int32_t m_index = 0;
};

// The object's container interface, or null when it has none.
IEntityContainer* CastToEntityContainer(mfc::CObject* object);

} // namespace orlend::model
