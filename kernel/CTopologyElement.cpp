/*
 * Keeps the flag word that edges and faces share, and stores it between two object references.
 * Serialize and Swap write m_flags directly, while the setters and CopyPropertiesFrom go through
 * SetFlag, which also marks the element changed. For bounds, GetBoundingBox empties the box and
 * calls GetBounds, which calls GetTransformedBounds with a default transformation; the base
 * version of that adds nothing, so a derived class supplies the extent by overriding it.
 */
#include "kernel/CTopologyElement.h"

#include "geometry/CTransformation.h"
#include "kernel/CArchive.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_DYNAMIC(CTopologyElement, CEntity)

namespace
{

// The flag bits the file stores, in their order: hidden, casts, receives, soft, smooth.
constexpr int32_t kStoredBits = 5;
// The working bits (6 to 13) are never stored or copied.
constexpr int32_t kPersistentBits = 0x3F;

} // namespace

CTopologyElement::CTopologyElement(const CTopologyElement& other)
    : CEntity(other), m_flags(other.m_flags & kPersistentBits)
{
}

void CTopologyElement::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, nullptr);
        for (int32_t bit = 0; bit < kStoredBits; ++bit)
        {
            mfc::ArchiveWriteBool(archive, (m_flags & (1 << bit)) != 0);
        }
        // The locked byte exists only from this save version on, so the stored length of an
        // element depends on it.
        if (IsSaveVersion5000OrLater(GetSaveVersion()))
        {
            mfc::ArchiveWriteBool(archive, (m_flags & kFlagLocked) != 0);
        }
        mfc::WriteObject(archive, nullptr);
        return;
    }
    // Only the current form (class version 9) is read; materials and layers are not kept.
    delete mfc::ReadObject(archive, CEntity::GetThisClass());
    m_flags = 0;
    // The bound is inclusive, so six bytes are read and the last is the locked bit: 0, 1, 1, 0, 0,
    // 1 gives 0x26.
    for (int32_t bit = 0; bit <= kStoredBits; ++bit)
    {
        if (mfc::ArchiveReadBool(archive))
        {
            m_flags |= 1 << bit;
        }
    }
    delete mfc::ReadObject(archive, CEntity::GetThisClass());
}

void CTopologyElement::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* element = static_cast<CTopologyElement*>(other);
    // Only bits 0 to 5 change places. This element ends with its working bits clear, the other
    // keeps its own: 0x46 here and 0x41 there become 0x01 and 0x46.
    const int32_t mine = m_flags & kPersistentBits;
    m_flags = element->m_flags & kPersistentBits;
    element->m_flags = (element->m_flags & ~kPersistentBits) | mine;
}

void CTopologyElement::GetTransformedBounds(const geometry::CTransformation& /*transformation*/,
                                            geometry::CBoundingBox3d& /*box*/) const
{
}

void CTopologyElement::GetBounds(geometry::CBoundingBox3d& box) const
{
    GetTransformedBounds(geometry::CTransformation(), box);
}

geometry::CBoundingBox3d& CTopologyElement::GetBoundingBox(geometry::CBoundingBox3d& box) const
{
    box.SetEmpty();
    GetBounds(box);
    return box;
}

void CTopologyElement::CopyPropertiesFrom(const CTopologyElement* other)
{
    SetFlag(kFlagHidden, (other->m_flags & kFlagHidden) != 0);
    SetFlag(kFlagSoft, (other->m_flags & kFlagSoft) != 0);
    // Goes through the virtual setter, so a class that overrides SetSmooth also sees a copied bit.
    SetSmooth((other->m_flags & kFlagSmooth) != 0);
}

void CTopologyElement::SetFlag(int32_t mask, bool on)
{
    if (((m_flags & mask) != 0) == on)
    {
        return;
    }
    MarkChanged(true);
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

} // namespace orlend::model
