// The page list's stored form in the model file and its validity check.

#include "components/LoadedObjects.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityProtocol.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"

namespace orlend::model
{

namespace
{
// The least bytes one object reference takes (a 16-bit tag).
constexpr uint64_t kLeastReferenceBytes = 2;
} // namespace

// The stored order is the base entity's data, the page count, the page references and last the
// selected page's reference. Loading must read in exactly this order, and the selection can be
// judged only once the list is filled.
void CPageList::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, GetCount());
        for (int32_t index = 0; index < GetCount(); ++index)
        {
            mfc::WriteObject(archive, GetPage(index));
        }
        mfc::WriteObject(archive, m_selected);
        return;
    }
    // Taken before any page is read, so that WasReadSince can later tell objects created by this
    // load from those the archive already held.
    const uint32_t before = archive.GetLoadedCount();
    const int32_t count = mfc::ArchiveReadInt32(archive);
    // A count of 3 asks for 2 * (3 + 1) = 8 bytes, so a damaged, huge count is caught before the
    // loop starts. Widening to 64 bits comes before the addition, which therefore cannot overflow.
    // With a zero or negative count no page is read, but the selected reference still is.
    if (count > 0)
    {
        // Each page reference takes at least two bytes, and the selected page's follows.
        archive.EnsureRemaining(kLeastReferenceBytes * (static_cast<uint64_t>(count) + 1));
    }
    for (int32_t index = 0; index < count; ++index)
    {
        CTarvioPage* page = nullptr;
        ArchiveReadPage(archive, page);
        AppendReadPage(archive, page);
    }
    CTarvioPage* selected = nullptr;
    ArchiveReadPage(archive, selected);
    if (selected != nullptr && !Contains(selected))
    {
        // The selection is one of the list's pages or none. A page first met here belongs to
        // no list: the archive frees it after the load, so that a later reference to it stays
        // valid until then.
        if (selected->GetParent() == nullptr && WasReadSince(archive, before, selected))
        {
            // Reached only by a page without a parent that this load brought in; a page with a
            // parent or one read earlier is merely dropped as the selection.
            archive.RegisterForDelete(selected);
        }
        selected = nullptr;
    }
    m_selected = selected;
}

// A null reference is skipped, so the list can end up shorter than the stored count. A page that
// already has a parent or is already listed ends the load with an exception: for stored references
// A, B, A the third one throws.
void CPageList::AppendReadPage(mfc::CArchive& archive, CTarvioPage* page)
{
    if (page == nullptr)
    {
        return;
    }
    if (page->GetParent() != nullptr || Contains(page))
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   static_cast<int64_t>(archive.GetStreamPosition()));
    }
    InsertPage(page, -1);
}

// Checks the pages from last to first and then the selection, carrying the result so far in found.
// Each early end still records a result on the list itself.
int32_t CPageList::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            // The opening step may settle the check by itself; its verdict is then in ended.
            if (BeginValidityCheck(*this, GetThisClass(), u"CPageList", mode, results, ended))
            {
                return ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            int32_t found = kValid;
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CTarvioPage* page = m_pages[static_cast<size_t>(index)];
                // Null is tested first because IsKindOf needs an object. Either failure makes the
                // whole list not fixable, and a page of the wrong class is also marked itself.
                if (page == nullptr || !page->IsKindOf(CTarvioPage::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The scene %d for %s is not valid\n", index,
                                                   description.c_str());
                    if (page != nullptr)
                    {
                        page->RecordValidityResult(kNotFixable, results);
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                if (HeldEntityCheckEnds(page, mode, results, found))
                {
                    return RecordValidityResult(found, results);
                }
            }
            // Having no selection is valid, whereas a null page in the list is not.
            if (m_selected != nullptr)
            {
                if (!m_selected->IsKindOf(CTarvioPage::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The selected scene for %s is not valid\n",
                                                   description.c_str());
                    m_selected->RecordValidityResult(kNotFixable, results);
                    return RecordValidityResult(kNotFixable, results);
                }
                if (HeldEntityCheckEnds(m_selected, mode, results, found))
                {
                    return RecordValidityResult(found, results);
                }
            }
            return FinishValidityCheck(*this, found, results);
        });
}

} // namespace orlend::model
