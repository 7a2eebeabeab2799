// The watermark manager's stored form in the model file and its validity check.

#include "appearance/CDib.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/detail/CheckedCount.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"

#include <algorithm>

namespace orlend::model
{
namespace
{
// The smallest stored object reference: a null or back reference.
constexpr uint64_t kMinReferenceBytes = 2;

// Null markers count as stored because their place in the list matters; only a watermark without a
// picture is left out.
bool Stored(const CWatermark* watermark)
{
    return watermark == nullptr || watermark->GetImage() != nullptr;
}
} // namespace

void CWatermarkManager::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        // The count uses the same test as the loop below. Counting the whole list would make the
        // reader expect references that were never written.
        const auto count = std::count_if(m_list.begin(), m_list.end(), Stored);
        mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(count));
        for (const CWatermark* watermark : m_list)
        {
            if (Stored(watermark))
            {
                mfc::WriteObject(archive, watermark);
            }
        }
        return;
    }
    ReadList(archive, GetLoadedSchema(GetThisClass()));
}

// Replaces the list with the stored one. Versions below 2 have an additional list in front, which
// must be read through to reach the real one.
void CWatermarkManager::ReadList(mfc::CArchive& archive, uint32_t version)
{
    ReleaseAll();
    List setAside;
    if (version < 2)
    {
        const int32_t count = detail::ReadCheckedCount(archive, kMinReferenceBytes);
        for (int32_t i = 0; i < count; ++i)
        {
            CWatermark* watermark = nullptr;
            ArchiveReadWatermark(archive, watermark);
            if (watermark != nullptr)
            {
                // No reference is taken here, so a count of zero later shows that nobody else
                // holds the watermark.
                setAside.push_back(watermark);
            }
        }
    }
    const int32_t count = detail::ReadCheckedCount(archive, kMinReferenceBytes);
    for (int32_t i = 0; i < count; ++i)
    {
        CWatermark* watermark = nullptr;
        ArchiveReadWatermark(archive, watermark);
        if (watermark != nullptr)
        {
            // Each non-null slot owns one reference. Nulls are kept in place as markers.
            watermark->AddRef();
        }
        m_list.push_back(watermark);
    }
    // Watermarks of the old list that the new one does not hold go to the archive, unless
    // someone else holds them.
    for (size_t i = 0; i < setAside.size(); ++i)
    {
        CWatermark* watermark = setAside[i];
        // The old list can name one watermark several times, and it must be registered for
        // deletion only once. For A, B, A the search at index 2 finds A at index 0, so the second
        // A is passed over.
        const bool firstSeen =
            std::find(setAside.begin(), setAside.begin() + static_cast<std::ptrdiff_t>(i),
                      watermark) == setAside.begin() + static_cast<std::ptrdiff_t>(i);
        if (firstSeen && watermark->GetRefCount() == 0 &&
            std::find(m_list.begin(), m_list.end(), watermark) == m_list.end())
        {
            archive.RegisterForDelete(watermark);
        }
    }
    // A single watermark gets its model marker; a single marker needs no second one.
    if (count == 1 && m_list.front() != nullptr)
    {
        if (m_list.front()->IsBackground())
        {
            m_list.push_back(nullptr);
        }
        else
        {
            m_list.insert(m_list.begin(), nullptr);
        }
    }
}

void ArchiveReadWatermarkManager(mfc::CArchive& archive, CWatermarkManager*& manager)
{
    manager = static_cast<CWatermarkManager*>(
        mfc::ReadObject(archive, CWatermarkManager::GetThisClass()));
}

// Checks the entries from last to first, skipping markers, and stops at the first one that ends
// the check. Otherwise pending gathers the outcome for the manager's own result.
int32_t CWatermarkManager::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            if (BeginValidityCheck(*this, GetThisClass(), u"CWatermarkManager", mode, results,
                                   ended))
            {
                return ended;
            }
            int32_t pending = kValid;
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CWatermark* watermark = m_list[static_cast<size_t>(index)];
                if (watermark == nullptr)
                {
                    continue;
                }
                // An entry of the wrong class must not be checked as a watermark. Both it, when
                // there is a result map, and the manager are recorded as not fixable, and the
                // remaining entries are not visited.
                if (!watermark->IsKindOf(CWatermark::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The watermark %d for %s is not valid\n", index,
                                                   GetDescription(this).c_str());
                    if (results != nullptr)
                    {
                        (*results)[watermark] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                // A true result ends the manager's check with whatever the entry left in pending.
                if (HeldEntityCheckEnds(watermark, mode, results, pending))
                {
                    return RecordValidityResult(pending, results);
                }
            }
            return FinishValidityCheck(*this, pending, results);
        });
}

} // namespace orlend::model
