/*
 * Keeps an entity's attribute pointers in a vector and pairs each place with one counted use.
 * Attributes come in through Add or by loading in Serialize, which both count the use and set the
 * parent. They leave through RemoveDictionary, RemoveAt or the methods built on TakeAll, which
 * empties the array before uses are given back, so a release that leads back here finds nothing to
 * do. m_holdsUses tells the destructor and FreeOwnedParts whether the pointers carry uses; those
 * of a copy do not.
 */
#include "model/CAttributeContainer.h"

#include "components/CAttribute.h"
#include "components/CEntitySet.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/FailedReadObjects.h"
#include "kernel/ValidityProtocol.h"
#include "model/CAttributeNamed.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CAttributeContainer, CEntity, mfc::kSchemaVersionable | 0)

namespace
{
// Growth steps of the array: small arrays by a few slots, larger ones by an eighth, the
// largest by a fixed block.
constexpr int32_t kSmallCount = 31;
constexpr int32_t kSmallStep = 4;
constexpr int32_t kLargeCount = 8200;
constexpr int32_t kLargeStep = 1024;

// The steps join without a jump: 32 / 8 gives 4 just above the small range, and 8199 / 8 gives
// 1024 just below the fixed block.
int32_t GrowthStep(int32_t count)
{
    if (count <= kSmallCount)
    {
        return kSmallStep;
    }
    return count < kLargeCount ? count / 8 : kLargeStep;
}

bool IsAttribute(const CEntity* entity)
{
    return entity != nullptr && entity->IsKindOf(CAttribute::GetThisClass());
}
} // namespace

CAttributeContainer::CAttributeContainer(const CAttributeContainer& other)
    : CEntity(other), m_attributes(other.m_attributes), m_capacity(other.m_capacity),
      m_holdsUses(false)
{
}

CAttributeContainer::~CAttributeContainer()
{
    if (!m_holdsUses || m_attributes.empty())
    {
        return;
    }
    // The suspender stays alive until the loop is over, so it covers whatever the releases set
    // off.
    UndoRecordingSuspender suspender;
    for (CAttribute* attribute : TakeAll())
    {
        attribute->ReleaseReference();
    }
}

void CAttributeContainer::FreeOwnedParts()
{
    // An attribute of the failed read goes with it; one read before it, or made outside it
    // (the model's properties), outlives it and gets back the use this container counted.
    for (CAttribute* attribute : TakeAll())
    {
        // TakeAll has already emptied the array, so a destructor run afterwards gives no use back
        // a second time.
        if (m_holdsUses && !mfc::IsMadeByFailedRead(attribute))
        {
            attribute->ReleaseReference();
        }
    }
}

bool CAttributeContainer::Reserve()
{
    const int32_t count = GetCount();
    if (count >= kMaxAttributes)
    {
        return false;
    }
    if (count < m_capacity)
    {
        return true;
    }
    // The result is kept between count + 1 and 65535. With count and capacity at 100 the step is
    // 12 and the new capacity 112; near the limit the minimum keeps the number inside the 16 bits
    // of m_capacity.
    const int32_t capacity =
        std::min(kMaxAttributes, std::max(count + 1, m_capacity + GrowthStep(count)));
    m_attributes.reserve(static_cast<size_t>(capacity));
    m_capacity = static_cast<uint16_t>(capacity);
    return true;
}

std::vector<CAttribute*> CAttributeContainer::TakeAll()
{
    std::vector<CAttribute*> attributes = std::move(m_attributes);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    m_attributes.clear();
    m_capacity = 0;
    return attributes;
}

void CAttributeContainer::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        if (!IsSaveVersion4000OrLater(GetSaveVersion()))
        {
            return;
        }
        for (const CAttribute* attribute : m_attributes)
        {
            // Attributes that answer false to IsWritten leave no trace in the file; the null
            // reference after the loop marks the end, so no count has to be stored.
            if (attribute->IsWritten())
            {
                mfc::WriteObject(archive, attribute);
            }
        }
        mfc::WriteObject(archive, nullptr);
        return;
    }
    for (;;)
    {
        auto* attribute =
            static_cast<CAttribute*>(mfc::ReadObject(archive, CAttribute::GetThisClass()));
        if (attribute == nullptr)
        {
            return;
        }
        // The count is a 16-bit number: one attribute more would wrap it.
        if (!Reserve())
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::genericException,
                                       archive.GetFileName(),
                                       static_cast<int64_t>(archive.GetStreamPosition()),
                                       kMaxAttributes, static_cast<int64_t>(GetCount()) + 1);
        }
        // An attribute that holds this container, directly or further up, would make the
        // parent chain a ring.
        if (IsDescendantOf(attribute))
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::genericException,
                                       archive.GetFileName(),
                                       static_cast<int64_t>(archive.GetStreamPosition()));
        }
        // Both refusals come before this point, so a rejected attribute is neither in the array
        // nor counted here. Loading appends to what the array holds and, unlike Add, does not mark
        // a change.
        m_attributes.push_back(attribute);
        attribute->AddReference();
        SetEntityParent(attribute, this);
    }
}

void CAttributeContainer::Erase()
{
    // If a release below leads back to Erase, the flag ends that nested call before it marks or
    // erases a second time.
    if (m_erasing)
    {
        return;
    }
    m_erasing = true;
    // Marked while the array is still full, so a state recorded by the mark still has the
    // attributes.
    MarkChanged(true);
    for (CAttribute* attribute : TakeAll())
    {
        attribute->ReleaseReference();
    }
    m_erasing = false;
    CEntity::Erase();
}

bool CAttributeContainer::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    for (CAttribute* attribute : m_attributes)
    {
        attribute->CollectDependents(set);
    }
    return true;
}

void CAttributeContainer::Swap(CEntity* other)
{
    auto* container = DynamicDownCast<CAttributeContainer>(other);
    if (container == nullptr)
    {
        return;
    }
    // m_erasing is not exchanged, since it belongs to the object whose Erase is running. No use is
    // counted or released: the uses move with the arrays.
    CEntity::Swap(other);
    std::swap(m_attributes, container->m_attributes);
    std::swap(m_capacity, container->m_capacity);
    std::swap(m_holdsUses, container->m_holdsUses);
}

void CAttributeContainer::ReleaseAll()
{
    for (CAttribute* attribute : TakeAll())
    {
        attribute->ReleaseReference();
    }
}

int32_t CAttributeContainer::Add(CAttribute* attribute)
{
    if (attribute == nullptr || GetCount() >= kMaxAttributes)
    {
        return 0;
    }
    MarkChanged(true);
    // The limit was tested at the top, so Reserve cannot answer false here.
    Reserve();
    m_attributes.push_back(attribute);
    SetEntityParent(attribute, this);
    return attribute->AddReference();
}

CAttribute* CAttributeContainer::GetDictionary(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_attributes[static_cast<size_t>(index)];
}

CAttribute* CAttributeContainer::FindAttributeOfType(int32_t type) const
{
    for (CAttribute* attribute : m_attributes)
    {
        // Relies on the array holding no null, which Add and Serialize both keep out.
        if (attribute->GetEntityType() == type)
        {
            return attribute;
        }
    }
    return nullptr;
}

CAttribute* CAttributeContainer::FindDictionary(int32_t type,
                                                const utils::orlend_ustring& name) const
{
    for (CAttribute* attribute : m_attributes)
    {
        if (attribute->GetEntityType() == type && attribute->HasName(name))
        {
            return attribute;
        }
    }
    return nullptr;
}

CAttributeNamed* CAttributeContainer::GetGeoReference() const
{
    return DynamicDownCast<CAttributeNamed>(
        FindDictionary(etAttributeNamed, utils::orlend_ustring("GeoReference")));
}

void CAttributeContainer::RemoveDictionary(CAttribute* attribute)
{
    const auto found = std::find(m_attributes.begin(), m_attributes.end(), attribute);
    if (found == m_attributes.end())
    {
        return;
    }
    MarkChanged(true);
    // Taken out of the array before the release, so an attribute that erases itself leaves no
    // dangling pointer in this place.
    m_attributes.erase(found);
    // At no use left the attribute has erased itself and must not be touched.
    if (attribute->ReleaseReference() > 0 && attribute->GetParent() == this)
    {
        SetEntityParent(attribute, nullptr);
    }
}

void CAttributeContainer::RemoveAt(int32_t index)
{
    if (index < 0 || index >= GetCount())
    {
        return;
    }
    MarkChanged(true);
    // The pointer goes without a release because CheckValidity uses this for entries that are no
    // attribute or whose count is already 0.
    m_attributes.erase(m_attributes.begin() + index);
}

void CAttributeContainer::ReleaseShared()
{
    for (CAttribute* attribute : TakeAll())
    {
        // An attribute whose count is 1 keeps that use and stays alive, although this container no
        // longer points to it.
        if (attribute->GetReferenceCount() > 1)
        {
            attribute->ReleaseReference();
        }
    }
}

int32_t CAttributeContainer::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CAttributeContainer", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            int32_t result = kValid;
            // Walking from the end keeps the open indexes stable when RemoveAt closes a gap: after
            // removing index 1 of 3, the former index 2 moves to 1 but has been checked already.
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CAttribute* attribute = m_attributes[static_cast<size_t>(index)];
                if (!IsAttribute(attribute) || attribute->GetReferenceCount() == 0)
                {
                    AppendLocalizedValidityMessage(
                        IsAttribute(attribute)
                            ? "Reference count for attribute %d (%s) in %s is invalid.\n"
                            : "Attribute %d (%s) in %s is not valid.\n",
                        index, GetDescription(attribute).c_str(), description.c_str());
                    if (ReportFixed(mode))
                    {
                        RemoveAt(index);
                        continue;
                    }
                    result = kProblemsLeft;
                    // A pointer that is no attribute cannot be checked further, while an attribute
                    // with count 0 still goes through its own check below.
                    if (!IsAttribute(attribute))
                    {
                        continue;
                    }
                }
                if (HeldEntityCheckEnds(attribute, mode, results, result))
                {
                    return RecordValidityResult(result, results);
                }
            }
            // Repaired entries leave the result at kValid, which is returned without being
            // recorded here.
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

CAttributeContainer* ArchiveReadAttributeContainer(mfc::CArchive& archive)
{
    return static_cast<CAttributeContainer*>(
        mfc::ReadObject(archive, CAttributeContainer::GetThisClass()));
}

} // namespace orlend::model
