/*
 * Works out positions in a page list without changing it. The overloads that take a list answer -1
 * for a null or empty one, then turn the selected page into an index with IndexOf and leave the
 * wrapping to the integer overloads.
 */
#include "render/SceneNavigation.h"

#include "foundation/LocalizedString.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"

namespace orlend::render
{

int32_t SceneNavigation::NextIndex(int32_t count, int32_t selected)
{
    if (count <= 0)
    {
        return -1;
    }
    // With 3 scenes, 0 gives 1 and the last, 2, gives 0; no selection (-1) also starts at 0.
    return count == 1 || selected < 0 || selected + 1 >= count ? 0 : selected + 1;
}

int32_t SceneNavigation::PreviousIndex(int32_t count, int32_t selected)
{
    if (count <= 0)
    {
        return -1;
    }
    // No selection counts as the first scene here: with 3 scenes both -1 and 0 give 2.
    return count == 1 ? 0 : selected <= 0 ? count - 1 : selected - 1;
}

int32_t SceneNavigation::NextIndex(const model::CPageList* pages)
{
    if (pages == nullptr || pages->GetCount() == 0)
    {
        return -1;
    }
    return NextIndex(pages->GetCount(), pages->IndexOf(pages->GetSelectedPage()));
}

int32_t SceneNavigation::PreviousIndex(const model::CPageList* pages)
{
    if (pages == nullptr || pages->GetCount() == 0)
    {
        return -1;
    }
    return PreviousIndex(pages->GetCount(), pages->IndexOf(pages->GetSelectedPage()));
}

int SceneNavigation::CountAnimated(const model::CPageList* pages, int limit)
{
    int count = 0;
    // The limit is tested before each page, so a limit of 1 stops at the first match.
    for (int32_t i = 0; pages != nullptr && i < pages->GetCount() && count < limit; ++i)
    {
        const model::CTarvioPage* page = pages->GetPage(i);
        if (page != nullptr && page->IsIncludedInAnimation())
        {
            ++count;
        }
    }
    return count;
}

bool SceneNavigation::HasSeveral(const model::CPageList* pages)
{
    return pages != nullptr && pages->GetCount() > 1;
}

utils::orlend_ustring SceneNavigation::NameForNewScene(const model::CPageList& pages,
                                                       const utils::orlend_ustring& wanted)
{
    if (wanted.empty() || pages.FindPageByName(wanted) != nullptr)
    {
        return pages.MakeUniquePageName(utils::GetLocalizedString("Scene #"));
    }
    return wanted;
}

} // namespace orlend::render
