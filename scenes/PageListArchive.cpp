// The page list's stored form in the model file and its validity check.

#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"

namespace orlend::model
{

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
    const int32_t count = mfc::ArchiveReadInt32(archive);
    for (int32_t index = 0; index < count; ++index)
    {
        CTarvioPage* page = nullptr;
        ArchiveReadPage(archive, page);
        if (page != nullptr)
        {
            InsertPage(page, -1);
        }
    }
    CTarvioPage* selected = nullptr;
    ArchiveReadPage(archive, selected);
    m_selected = selected;
}

int32_t CPageList::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            if (BeginValidityCheck(*this, GetThisClass(), u"CPageList", mode, results, ended))
            {
                return ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            int32_t found = kValid;
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CTarvioPage* page = m_pages[static_cast<size_t>(index)];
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
