/*
 * Holds a component's relationships in one vector, where the parent pointer of a relationship
 * tells which map has it. Add and Remove are the plain list operations that also set and clear
 * that parent; AddRelationship, RemoveRecorded and EraseRelationshipsOf build on them and record
 * the change for undo. Loops that erase walk a separate vector, because erasing may delete an
 * object or change the list. Once Erase has set m_erased, the destructor leaves the remaining
 * pointers alone.
 */
#include "model/CRelationshipMap.h"

#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CRelationship.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CRelationshipMap, CEntity, mfc::kSchemaVersionable | 0)

namespace
{
// The smallest object reference in the file: a 16-bit tag.
constexpr uint64_t kMinReferenceBytes = 2;
} // namespace

bool CRelationshipIterator::Next(CEntity*& entity)
{
    // GetAt answers null past the end, which stops the walk and leaves entity null. The index does
    // not move then, so further calls answer false until Reset is called or the list grows.
    entity = m_map != nullptr ? m_map->GetAt(m_index) : nullptr;
    if (entity == nullptr)
    {
        return false;
    }
    ++m_index;
    return true;
}

void CRelationshipMap::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, GetCount());
        for (const CRelationship* relationship : m_relationships)
        {
            mfc::WriteObject(archive, relationship);
        }
        return;
    }
    const int32_t count = mfc::ArchiveReadInt32(archive);
    // The old pointers are dropped, not erased, before the count is judged, so a count of zero or
    // less leaves an empty list.
    m_relationships.clear();
    if (count <= 0)
    {
        return;
    }
    // Asks for the least space the entries can take before reading them: a count of 1000 asks for
    // 2000 bytes. Widening the count before the multiplication keeps the product of a large count
    // from overflowing 32 bits.
    archive.EnsureRemaining(static_cast<uint64_t>(count) * kMinReferenceBytes);
    for (int32_t index = 0; index < count; ++index)
    {
        // The static cast checks nothing itself; it relies on the class passed to ReadObject.
        auto* relationship =
            static_cast<CRelationship*>(mfc::ReadObject(archive, CRelationship::GetThisClass()));
        if (relationship == nullptr)
        {
            continue;
        }
        // A relationship that already has a holder (this map, named twice, or another map
        // of the file) stays with it; taking it twice would erase it twice.
        if (relationship->GetParent() != nullptr)
        {
            continue;
        }
        // Equal ends include two null ones, so a relationship read without either entity is
        // dropped here as well.
        if (relationship->GetDriving() == relationship->GetDriven())
        {
            archive.RegisterForDelete(relationship);
            continue;
        }
        m_relationships.push_back(relationship);
        // The parent set here is what makes a second reference to the same object fail the parent
        // test above.
        SetEntityParent(relationship, this);
    }
}

void CRelationshipMap::FreeOwnedParts()
{
    DeleteOwnedParts(m_relationships, this);
}

CRelationshipMap::~CRelationshipMap()
{
    if (m_erased || m_relationships.empty())
    {
        return;
    }
    // The map is about to vanish, so the erasures must not leave records in an open undo
    // operation.
    UndoRecordingSuspender suspender;
    // The list is moved out first, so code reached from Erase that looks at this map finds it
    // empty and cannot disturb the loop.
    const std::vector<CRelationship*> relationships = std::move(m_relationships);
    m_relationships.clear();
    for (CRelationship* relationship : relationships)
    {
        // A relationship that has another parent by now, or none, is not this map's to erase.
        if (relationship != nullptr && relationship->GetParent() == this)
        {
            relationship->Erase();
        }
    }
}

void CRelationshipMap::Erase()
{
    // The flag is set before anything is erased. EraseAll(false) leaves the pointers in the list,
    // and without the flag the destructor would go on to erase them a second time.
    m_erased = true;
    EraseAll(false);
    CEntity::Erase();
}

bool CRelationshipMap::Contains(const CEntity* entity) const
{
    const auto* relationship = DynamicDownCast<CRelationship>(entity);
    return relationship != nullptr && std::find(m_relationships.begin(), m_relationships.end(),
                                                relationship) != m_relationships.end();
}

bool CRelationshipMap::Add(CEntity* entity)
{
    auto* relationship = DynamicDownCast<CRelationship>(entity);
    if (relationship == nullptr)
    {
        return false;
    }
    m_relationships.push_back(relationship);
    SetEntityParent(relationship, this);
    return true;
}

bool CRelationshipMap::Remove(CEntity* entity)
{
    // The search compares addresses and needs no class test: an entity of another kind is simply
    // not found. Only the first match is taken out.
    const auto found = std::find(m_relationships.begin(), m_relationships.end(), entity);
    if (found == m_relationships.end())
    {
        return false;
    }
    m_relationships.erase(found);
    SetEntityParent(entity, nullptr);
    return true;
}

CEntity* CRelationshipMap::GetAt(int32_t index) const
{
    return GetRelationship(index);
}

CRelationship* CRelationshipMap::GetRelationship(int32_t index) const
{
    // An index out of range answers null instead of failing; CRelationshipIterator uses that as
    // its end mark.
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_relationships[static_cast<size_t>(index)];
}

void CRelationshipMap::AddRelationship(CRelationship* relationship)
{
    if (relationship == nullptr)
    {
        return;
    }
    // Sameness is judged by the pair of ends, not by the object: with (A, B) in the list another
    // (A, B) is refused, while (B, A) is accepted. A refused relationship gets no parent and is
    // not erased, so it stays with the caller.
    const bool present = std::any_of(m_relationships.begin(), m_relationships.end(),
                                     [relationship](const CRelationship* held)
                                     {
                                         return held->GetDriving() == relationship->GetDriving() &&
                                                held->GetDriven() == relationship->GetDriven();
                                     });
    if (present)
    {
        return;
    }
    // The addition is recorded before Add runs, while the relationship is not yet in the list.
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordAdd(relationship, this);
    }
    Add(relationship);
}

bool CRelationshipMap::RemoveRecorded(CRelationship* relationship)
{
    // The removal comes first, so a relationship that is not in the list leaves no undo record.
    if (!Remove(relationship))
    {
        return false;
    }
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordRemove(relationship, this);
    }
    return true;
}

int32_t CRelationshipMap::FindByDriving(const CEntity* entity,
                                        std::vector<CRelationship*>& found) const
{
    // Counts the matches of this call alone. The vector is not cleared, which lets
    // EraseRelationshipsOf gather both directions in one.
    int32_t appended = 0;
    for (CRelationship* relationship : m_relationships)
    {
        if (relationship->GetDriving() == entity)
        {
            found.push_back(relationship);
            ++appended;
        }
    }
    return appended;
}

int32_t CRelationshipMap::FindByDriven(const CEntity* entity,
                                       std::vector<CRelationship*>& found) const
{
    int32_t appended = 0;
    for (CRelationship* relationship : m_relationships)
    {
        if (relationship->GetDriven() == entity)
        {
            found.push_back(relationship);
            ++appended;
        }
    }
    return appended;
}

void CRelationshipMap::EraseRelationshipsOf(const CEntity* entity)
{
    // The matches are gathered first because RemoveRecorded shrinks m_relationships, which would
    // upset a walk over it.
    std::vector<CRelationship*> found;
    FindByDriving(entity, found);
    FindByDriven(entity, found);
    for (CRelationship* relationship : found)
    {
        // A relationship from the entity to itself is found twice and goes once.
        if (RemoveRecorded(relationship))
        {
            // Erase may delete the object, so it comes after the removal and its record. A second
            // entry for the same relationship is then only compared by address, not dereferenced.
            relationship->Erase();
        }
    }
}

void CRelationshipMap::ReplaceEntity(const CEntity* oldEntity, CEntity* newEntity)
{
    for (CRelationship* relationship : m_relationships)
    {
        if (relationship->GetDriving() == oldEntity)
        {
            relationship->SetDriving(newEntity);
        }
        // Tested apart from the driving end, so a relationship (A, A) becomes (B, B) when A is
        // replaced by B.
        if (relationship->GetDriven() == oldEntity)
        {
            relationship->SetDriven(newEntity);
        }
    }
}

void CRelationshipMap::EraseAll(bool emptyList)
{
    // Erasing may delete the relationship at once: walk a copy of the list.
    const std::vector<CRelationship*> relationships = m_relationships;
    for (CRelationship* relationship : relationships)
    {
        // The relationship is neither taken out of the list nor recorded here; callers that need a
        // record go through RemoveRecorded.
        relationship->Erase();
    }
    if (emptyList)
    {
        m_relationships.clear();
    }
}

int32_t CRelationshipMap::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CRelationshipMap", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t result = kValid;
            // Walks from the last entry to the first, so of several bad entries the one with the
            // highest index is reported. The index in the message counts from 0.
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CEntity* entry = m_relationships[static_cast<size_t>(index)];
                if (entry == nullptr || !entry->IsKindOf(CRelationship::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("Relationship %d for %s is not valid\n", index,
                                                   GetDescription(this).c_str());
                    if (results != nullptr)
                    {
                        (*results)[entry] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                // Without a results map only the null and class tests run; the relationships' own
                // checks are skipped.
                if (results == nullptr)
                {
                    continue;
                }
                // The relationship's own check runs without the results map.
                if (HeldCheckEnds(CheckValidityOf(entry, mode, nullptr), result))
                {
                    (*results)[entry] = result;
                    return RecordValidityResult(result, results);
                }
            }
            // Reached with another value than kValid when a relationship's check changed the
            // result without ending the walk; that result still has to be recorded for the map.
            if (result != kValid)
            {
                return RecordValidityResult(result, results);
            }
            return kValid;
        });
}

} // namespace orlend::model
