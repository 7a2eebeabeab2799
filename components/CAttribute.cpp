#include "components/CAttribute.h"

#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CUndoOperation.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CAttribute, CEntity, mfc::kSchemaVersionable | 0)

namespace
{
// Attributes joined the file with format 4000: every version map from then on names the
// class, a format 3000 map does not. Without an active map the file is of the current format.
bool IsReadingFormat4000OrLater()
{
    const CVersionMap* map = GetActiveVersionMap();
    return map == nullptr || map->Contains(CAttribute::GetThisClass()->m_className);
}
} // namespace

CAttribute::CAttribute(const CAttribute& other) : CEntity(other), m_value(other.m_value) {}

void CAttribute::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        if (IsSaveVersion4000OrLater(GetSaveVersion()))
        {
            mfc::ArchiveWriteInt32(archive, m_value);
        }
        return;
    }
    if (IsReadingFormat4000OrLater())
    {
        m_value = mfc::ArchiveReadInt32(archive);
    }
}

void CAttribute::Erase()
{
    CEntity::Erase();
}

CEntity* CAttribute::Clone() const
{
    auto* copy = new CAttribute(*this);
    copy->m_referenceCount = m_referenceCount;
    return copy;
}

void CAttribute::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* attribute = mfc::DynamicDownCast<CAttribute>(other);
    if (attribute == nullptr)
    {
        return;
    }
    std::swap(m_value, attribute->m_value);
    std::swap(m_referenceCount, attribute->m_referenceCount);
}

int32_t CAttribute::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(*this, results,
                              [&]() -> int32_t
                              {
                                  return BeginValidityCheck(
                                             *this, GetThisClass(), u"CAttribute", results,
                                             [&] { return CEntity::CheckValidity(mode, results); })
                                      .value_or(kValid);
                              });
}

int32_t CAttribute::AddReference()
{
    MarkChanged(true);
    return ++m_referenceCount;
}

int32_t CAttribute::ReleaseReference()
{
    MarkChanged(true);
    if (m_referenceCount > 0)
    {
        --m_referenceCount;
    }
    const int32_t count = m_referenceCount;
    if (count == 0)
    {
        Erase();
    }
    return count;
}

CAttribute* CAttribute::Copy() const
{
    CEntity* clone = Clone();
    auto* attribute = mfc::DynamicDownCast<CAttribute>(clone);
    if (attribute == nullptr)
    {
        delete clone;
    }
    return attribute;
}

CAttribute* CAttribute::Duplicate() const
{
    CAttribute* copy = Copy();
    if (copy == nullptr)
    {
        return nullptr;
    }
    // The copy constructor leaves the identifier 0; a duplicate is a new entity of its own,
    // numbered before the open operation hears of it, as a newly made entity is.
    copy->m_id = TakeNextEntityIdentifier();
    // Nothing holds the new attribute yet: the container that takes it counts the first use.
    copy->m_referenceCount = 0;
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordCreate(copy);
    }
    return copy;
}

} // namespace orlend::model
