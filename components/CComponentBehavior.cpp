/*
 * Holds a definition's placement and display settings and carries them through files, copies,
 * swaps and validity checks. Serialize writes by save version but reads by the loaded class
 * version, with ShadowsFaceSunFromFaceByte and FaceByte translating two flags to and from a single
 * byte. The value setters mark the entity changed before they assign, and CopyValuesFrom goes
 * through them, so copying equal values marks nothing. Swap and Reset leave the model pointer
 * alone, because it tells where the object belongs and is not one of its settings.
 */
#include "components/CComponentBehavior.h"

#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CComponentBehavior, CEntity, mfc::kSchemaVersionable | 5)

namespace
{

// Files of 5.0 up to build 150 wrote the face byte without its shadows bit: for them a
// behaviour that faces the camera also casts its shadows towards the sun.
bool ShadowsFaceSunFromFaceByte(uint8_t faceByte, bool previous)
{
    // Worked cases: byte 1 gives true in a 5.0 file of build 150 but false in one of build 151,
    // where bit 2 is trusted to be there; byte 3 gives true in both. For major 4 and below the
    // answer is false whatever the byte holds.
    const CVersionInfo& file = GetFileVersionInfo();
    if (file.m_major <= 4)
    {
        return false;
    }
    // With the camera bit clear the byte says nothing about shadows, since FaceByte writes 0 then
    // whatever the shadows flag is. The caller's present value is therefore kept and not
    // overwritten with false.
    if ((faceByte & 1) == 0)
    {
        return previous;
    }
    if (file.m_major == 5 && file.m_minor == 0 && file.m_build <= 150)
    {
        return true;
    }
    return (faceByte & 2) != 0;
}

} // namespace

CComponentBehavior::CComponentBehavior(CTarvioModel* model) : m_model(model) {}

// The fields are listed by hand, so a new one must be added here as well as in Serialize, Swap,
// CopyValuesFrom and Reset, or it is silently lost on that path.
CComponentBehavior::CComponentBehavior(const CComponentBehavior& other)
    : CEntity(other), m_glued(other.m_glued), m_snapTo(other.m_snapTo),
      m_cutsOpening(other.m_cutsOpening), m_extraValue(other.m_extraValue),
      m_alwaysFaceCamera(other.m_alwaysFaceCamera), m_shadowsFaceSun(other.m_shadowsFaceSun),
      m_model(other.m_model)
{
}

uint8_t CComponentBehavior::FaceByte() const
{
    // The shadows flag is dropped when the camera flag is off: camera off with shadows on gives 0,
    // not 2. Such a setting does not survive being saved and loaded into a new object.
    if (!m_alwaysFaceCamera)
    {
        return 0;
    }
    return m_shadowsFaceSun ? 3 : 1;
}

void CComponentBehavior::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        const int32_t save = GetSaveVersion();
        if (!IsValidSaveVersion(save))
        {
            return;
        }
        // The order glued, cuts opening, snap-to, face byte, extra value is the file format, and
        // the reading half below must follow it exactly.
        mfc::ArchiveWriteBool(archive, m_glued);
        mfc::ArchiveWriteBool(archive, m_cutsOpening);
        mfc::ArchiveWriteInt32(archive, m_snapTo);
        // The later version has to be tested first, because a save version of 5000 or more would
        // also pass the 4000 test and get the plain flag without the shadows bit.
        if (IsSaveVersion5000OrLater(save))
        {
            mfc::ArchiveWriteByte(archive, FaceByte());
        }
        else if (IsSaveVersion4000OrLater(save))
        {
            mfc::ArchiveWriteBool(archive, m_alwaysFaceCamera);
        }
        if (IsSaveVersion7000OrLater(save))
        {
            mfc::ArchiveWriteInt32(archive, m_extraValue);
        }
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // Files before class version 3 knew only glued behaviours.
    m_glued = version >= 3 ? mfc::ArchiveReadBool(archive) : true;
    m_cutsOpening = mfc::ArchiveReadBool(archive);
    // For class version 1 the field keeps the value the object already had, which is kSnapToAny in
    // a newly made one.
    if (version >= 2)
    {
        m_snapTo = mfc::ArchiveReadInt32(archive);
    }
    if (version >= 4)
    {
        const uint8_t faceByte = mfc::ArchiveReadByte(archive);
        m_alwaysFaceCamera = (faceByte & 1) != 0;
        // The present m_shadowsFaceSun goes in as the fallback for a byte whose camera bit is
        // clear.
        m_shadowsFaceSun = ShadowsFaceSunFromFaceByte(faceByte, m_shadowsFaceSun);
    }
    else
    {
        m_alwaysFaceCamera = false;
        m_shadowsFaceSun = false;
    }
    if (version >= 5)
    {
        m_extraValue = mfc::ArchiveReadInt32(archive);
    }
}

void CComponentBehavior::Swap(CEntity* other)
{
    // The entity part is exchanged before the type is tested, so for an object of another class
    // that part is swapped and the fields below stay as they are.
    CEntity::Swap(other);
    auto* behavior = mfc::DynamicDownCast<CComponentBehavior>(other);
    if (behavior == nullptr)
    {
        return;
    }
    std::swap(m_glued, behavior->m_glued);
    std::swap(m_snapTo, behavior->m_snapTo);
    std::swap(m_cutsOpening, behavior->m_cutsOpening);
    std::swap(m_extraValue, behavior->m_extraValue);
    std::swap(m_alwaysFaceCamera, behavior->m_alwaysFaceCamera);
    std::swap(m_shadowsFaceSun, behavior->m_shadowsFaceSun);
}

CTarvioModel* CComponentBehavior::GetModel() const
{
    if (m_model != nullptr)
    {
        return m_model;
    }
    return GetParent() != nullptr ? GetParent()->GetModel() : nullptr;
}

void CComponentBehavior::SetGlued(bool glued)
{
    if (glued != m_glued)
    {
        // Marking comes before the assignment here and in the other setters, so that MarkChanged
        // still sees the old value. Keep this order when adding a setter.
        MarkChanged(true);
        m_glued = glued;
    }
}

void CComponentBehavior::SetSnapTo(int32_t kind)
{
    if (kind != m_snapTo)
    {
        MarkChanged(true);
        m_snapTo = kind;
    }
}

void CComponentBehavior::SetCutsOpening(bool cuts)
{
    if (cuts != m_cutsOpening)
    {
        MarkChanged(true);
        m_cutsOpening = cuts;
    }
}

void CComponentBehavior::SetAlwaysFaceCamera(bool faces)
{
    if (faces != m_alwaysFaceCamera)
    {
        MarkChanged(true);
        m_alwaysFaceCamera = faces;
    }
}

void CComponentBehavior::SetShadowsFaceSun(bool faces)
{
    if (faces != m_shadowsFaceSun)
    {
        MarkChanged(true);
        m_shadowsFaceSun = faces;
    }
}

void CComponentBehavior::CopyValuesFrom(const CComponentBehavior& other)
{
    SetGlued(other.m_glued);
    SetSnapTo(other.m_snapTo);
    SetCutsOpening(other.m_cutsOpening);
    SetAlwaysFaceCamera(other.m_alwaysFaceCamera);
    SetShadowsFaceSun(other.m_shadowsFaceSun);
    // Assigned directly, so a source that differs in the extra value alone leaves this object
    // unmarked.
    m_extraValue = other.m_extraValue;
}

void CComponentBehavior::Reset()
{
    // Marks without comparing, so even a behaviour already at its defaults counts as changed.
    MarkChanged(true);
    m_glued = false;
    m_snapTo = kSnapToAny;
    m_cutsOpening = false;
    m_extraValue = 0;
    m_alwaysFaceCamera = false;
    m_shadowsFaceSun = false;
}

int32_t CComponentBehavior::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value returned by BeginValidityCheck ends the check at once, and the snap-to test
            // below is then not reached.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CComponentBehavior", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t result = kValid;
            // The enum values run without gaps from 0 to 3, so a range test is enough: 7 or -1 is
            // reported, 3 passes. A kind added after kSnapToSloped needs this upper limit moved.
            if (mode != kCheckSkipSome && (m_snapTo < kSnapToAny || m_snapTo > kSnapToSloped))
            {
                AppendLocalizedValidityMessage("Snap-to for %s is not valid",
                                               GetDescription(this).c_str());
                // A repaired value leaves the result at kValid, so the caller sees a problem when
                // the value was left as it was.
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    m_snapTo = kSnapToAny;
                }
                else
                {
                    // The message has no line end of its own; the report keeps one per line.
                    AppendValidityMessage(u"\n");
                    result = kProblemsLeft;
                }
            }
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

} // namespace orlend::model
