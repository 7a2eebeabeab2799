/*
 * Pairs two entity pointers and carries them through copying, swapping, archiving and validity
 * checking. In all four, CEntity handles its own part first and the two pointers follow, so the
 * base state and the ends stay in step. Nothing here erases or deletes an end.
 */
#include "model/CRelationship.h"

#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"

#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CRelationship, CEntity, mfc::kSchemaVersionable | 0)

namespace
{
bool IsEntity(const CEntity* entity)
{
    return entity != nullptr && entity->IsKindOf(CEntity::GetThisClass());
}
} // namespace

CRelationship::CRelationship(CEntity* driving, CEntity* driven)
    : m_driving(driving), m_driven(driven)
{
}

CRelationship::CRelationship(const CRelationship& other)
    : CEntity(other), m_driving(other.m_driving), m_driven(other.m_driven)
{
}

void CRelationship::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, m_driving);
        mfc::WriteObject(archive, m_driven);
        return;
    }
    // The reads follow the order of the writes above. Reversing one side alone would exchange the
    // driving and driven ends of loaded relationships without any error.
    m_driving = ArchiveReadEntity(archive);
    m_driven = ArchiveReadEntity(archive);
}

void CRelationship::Swap(CEntity* other)
{
    // The class test comes before any exchange, so an entity of another class leaves both objects
    // as they were.
    auto* relationship = DynamicDownCast<CRelationship>(other);
    if (relationship == nullptr)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_driving, relationship->m_driving);
    std::swap(m_driven, relationship->m_driven);
}

void CRelationship::SetDriving(CEntity* entity)
{
    // The mark precedes the store, so whatever MarkChanged does still meets the old reference. It
    // is set even when the new entity equals the old one.
    MarkChanged(true);
    m_driving = entity;
}

void CRelationship::SetDriven(CEntity* entity)
{
    MarkChanged(true);
    m_driven = entity;
}

int32_t CRelationship::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value in ended is the final answer; the two ends are tested only without one.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CRelationship", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            // Each missing end is recorded for itself and for the relationship.
            for (auto [end, format] :
                 {std::pair{m_driving, "The driving pointer for %s is not valid\n"},
                  std::pair{m_driven, "The driven pointer for %s is not valid\n"}})
            {
                // The driving end is tested first and the first bad end returns, so with both ends
                // null only the driving message is appended.
                if (!IsEntity(end))
                {
                    AppendLocalizedValidityMessage(format, GetDescription(this).c_str());
                    if (results != nullptr)
                    {
                        (*results)[end] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
            }
            return kValid;
        });
}

} // namespace orlend::model
