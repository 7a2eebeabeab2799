// The material manager's file form and its validity check.

#include "appearance/CMaterial.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CMaterialManager.h"
#include "model/CVersionMap.h"

namespace orlend::model
{

namespace
{
// The smallest object reference in the file: a 16-bit tag.
constexpr uint64_t kMinReferenceBytes = 2;
} // namespace

// The stored order is the base part, the count, one reference per material and last the front
// material. A load walks the same order, but the schema the file gives this class decides which
// parts exist: the base part from 1, the front reference from 2, and one more reference at 3
// alone. The load does not empty the list first.
void CMaterialManager::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        CEntity::Serialize(archive);
        mfc::ArchiveWriteInt32(archive, GetCount());
        for (const CMaterial* material : m_materials)
        {
            mfc::WriteObject(archive, material);
        }
        // A floating front material is not kept.
        mfc::WriteObject(archive, IsListed(m_front) ? m_front : nullptr);
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    if (version >= 1)
    {
        CEntity::Serialize(archive);
    }
    const int32_t count = mfc::ArchiveReadInt32(archive);
    // A negative count passes as an empty list, since the loop below then runs zero times. A
    // positive one must fit the bytes left before anything is read: 1000 materials need at least
    // 2000 bytes. The count is widened first so that the product cannot overflow 32 bits.
    if (count > 0)
    {
        archive.EnsureRemaining(static_cast<uint64_t>(count) * kMinReferenceBytes);
    }
    for (int32_t index = 0; index < count; ++index)
    {
        // Taken before the read, so that the exception below names where the reference starts, not
        // where it ends.
        const int64_t offset = static_cast<int64_t>(archive.GetStreamPosition());
        CMaterial* material = nullptr;
        ArchiveReadMaterial(archive, material);
        // A null reference is passed over, so the list can end up shorter than the count says.
        if (material == nullptr)
        {
            continue;
        }
        // A material another entity holds would be owned, and erased, twice.
        if (material->GetParent() != nullptr && material->GetParent() != this)
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::genericException,
                                       archive.GetFileName(), offset);
        }
        AddMaterialRecorded(material);
    }
    if (version >= 2)
    {
        CMaterial* front = nullptr;
        ArchiveReadMaterial(archive, front);
        // After this block the front material is either null or in the list. One outside the list
        // goes to the archive's dropped materials instead. Files below schema 2 leave m_front as
        // it was.
        if (front == nullptr || IsListed(front))
        {
            m_front = front;
        }
        else
        {
            RegisterDroppedMaterial(archive, front, this);
            m_front = nullptr;
        }
    }
    // Schema 3 alone carries this reference. It has to be read to keep the stream in step with
    // what follows, but the manager does not store it; if the list holds the material already,
    // nothing more is needed.
    if (version == 3)
    {
        CMaterial* extra = nullptr;
        ArchiveReadMaterial(archive, extra);
        if (extra != nullptr && !IsListed(extra))
        {
            RegisterDroppedMaterial(archive, extra, this);
        }
    }
}

int32_t CMaterialManager::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    if (const auto ended =
            BeginValidityCheck(*this, GetThisClass(), "CMaterialManager", results,
                               [&] { return CEntity::CheckValidity(mode, results); }))
    {
        return *ended;
    }
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            const utils::orlend_ustring description = GetDescription(this);
            int32_t found = kValid;
            // Runs from the last entry down: three materials are checked as 2, 1, 0, and an empty
            // list starts at -1 and goes straight to the front material.
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CEntity* entry = m_materials[static_cast<size_t>(index)];
                // A null entry or one of another class ends the whole check at once; the null test
                // must come first, as IsKindOf is called through the pointer.
                if (entry == nullptr || !entry->IsKindOf(CMaterial::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The material %d in %s is not valid\n", index,
                                                   description.c_str());
                    if (results != nullptr)
                    {
                        (*results)[entry] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                // The same found is handed to each entry's check and carries the outcome so far;
                // true means stop here and report it.
                if (HeldEntityCheckEnds(entry, mode, results, found))
                {
                    return RecordValidityResult(found, results);
                }
            }
            // Having no front material is valid, unlike a layer manager without a current layer.
            if (m_front != nullptr)
            {
                if (!m_front->IsKindOf(CMaterial::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The front material for %s is not valid\n",
                                                   description.c_str());
                    if (results != nullptr)
                    {
                        (*results)[m_front] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                if (HeldEntityCheckEnds(m_front, mode, results, found))
                {
                    return RecordValidityResult(found, results);
                }
            }
            // Left out in the kCheckSkipSome mode. A failure here returns kMustErase whatever
            // found holds by then.
            if (mode != kCheckSkipSome && m_frontPositioning != nullptr &&
                !IsPositioningValid(*m_frontPositioning))
            {
                AppendLocalizedValidityMessage("The texture info for %s is not valid\n",
                                               description.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            return found != kValid ? RecordValidityResult(found, results) : kValid;
        });
}

} // namespace orlend::model
