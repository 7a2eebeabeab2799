// The definition's file form by class version (0 to 10) and the schema dictionaries that
// files older than format 14000 must not hold.

#include "components/CAttribute.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CThumbnail.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeNamed.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

namespace orlend::model
{

// Writes a definition to an archive and reads it back, with one Serialize for both directions. For
// saves older than 14000 the schema dictionaries are detached before the base part is written and
// attached again right after it, even when writing throws; in between, the caller's vector keeps a
// reference to each. WriteOwnFields knows a single layout while ReadOwnFields branches on the
// loaded version, so the two must agree on the order of the fields.
void CComponentDefinition::HideSchemaAttributes(std::vector<CAttribute*>& hidden)
{
    CAttribute* types = FindAttribute(etAttributeNamed, u"AppliedSchemaTypes");
    if (types == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspender;
    // Collected first and removed later, so nothing is detached while the dictionary that supplies
    // the keys is being walked.
    std::vector<CAttribute*> taken;
    if (auto* named = dynamic_cast<CAttributeNamed*>(types))
    {
        for (const auto& [key, value] : named->GetDictionary())
        {
            if (CAttribute* schema = FindAttribute(etAttributeNamed, key))
            {
                taken.push_back(schema);
            }
        }
    }
    taken.push_back(types);
    for (CAttribute* attribute : taken)
    {
        // The extra reference comes before the removal, so the attribute outlives being detached.
        attribute->AddReference();
        RemoveAttribute(attribute);
        hidden.push_back(attribute);
    }
}

// Undoes HideSchemaAttributes. Each attribute is attached before its extra reference goes, so it
// is held throughout; an empty vector, as in a save at 14000 or later, changes nothing.
void CComponentDefinition::RestoreAttributes(std::vector<CAttribute*>& hidden)
{
    UndoRecordingSuspender suspender;
    for (CAttribute* attribute : hidden)
    {
        AddAttribute(attribute);
        attribute->ReleaseReference();
    }
    hidden.clear();
}

void CComponentDefinition::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        std::vector<CAttribute*> hidden;
        if (!IsSaveVersion14000OrLater(GetSaveVersion()))
        {
            HideSchemaAttributes(hidden);
        }
        try
        {
            CComponent::Serialize(archive);
        }
        catch (...)
        {
            RestoreAttributes(hidden);
            throw;
        }
        // Put back before the own fields are written, so an exception from WriteOwnFields finds
        // the attributes in place.
        RestoreAttributes(hidden);
        WriteOwnFields(archive);
        return;
    }
    // Until a list takes it: one the file reaches only through an instance joins the root's.
    NoteUnheldReadEntity(this);
    CComponent::Serialize(archive);
    ReadOwnFields(archive, GetLoadedSchema(GetThisClass()));
}

// There are no version tests here: a field added to this list needs one in ReadOwnFields at the
// same position, or older files would be read out of step.
void CComponentDefinition::WriteOwnFields(mfc::CArchive& archive)
{
    ArchiveSerializeGuid(m_guid, archive);
    mfc::ArchiveWriteString(archive, m_name);
    mfc::ArchiveWriteString(archive, m_description);
    mfc::ArchiveWriteString(archive, m_extraText);
    mfc::ArchiveWriteTime(archive, m_saveTime);
    mfc::ArchiveWriteByte(archive, m_edited ? 1 : 0);
    mfc::ArchiveWritePoint3d(archive, m_insertionPoint);
    m_behavior->Serialize(archive);
    mfc::ArchiveWriteInt32(archive, m_kind);
    mfc::WriteObject(archive, m_thumbnail);
}

// A field the version lacks keeps the value it had. A version 7 file, for example, yields guid,
// name, description, extra text, time, insertion point and behavior, but no edited byte, kind or
// thumbnail.
void CComponentDefinition::ReadOwnFields(mfc::CArchive& archive, uint32_t version)
{
    ArchiveSerializeGuid(m_guid, archive);
    if (version >= 3)
    {
        mfc::ArchiveReadString(archive, m_name);
        m_nameSerial = NextDefinitionNameSerial();
        mfc::ArchiveReadString(archive, m_description);
    }
    if (version >= 4)
    {
        mfc::ArchiveReadString(archive, m_extraText);
    }
    else
    {
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            // Every string takes at least its length byte.
            archive.EnsureRemaining(1);
            mfc::ArchiveReadString(archive, m_extraText);
        }
    }
    mfc::ArchiveReadTime(archive, m_saveTime);
    if (version >= 9)
    {
        m_edited = mfc::ArchiveReadByte(archive) != 0;
    }
    if (version >= 5)
    {
        mfc::ArchiveReadPoint3d(archive, m_insertionPoint);
    }
    if (version < 6)
    {
        // Cleared before the references are read, not after: instances add themselves during the
        // read and a later clear would lose them.
        m_instances.clear();
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            // Object references take at least two bytes each.
            archive.EnsureRemaining(2);
            // Dropped: instances list themselves when they are read.
            (void)mfc::ReadObject(archive, CComponentInstance::GetThisClass());
        }
    }
    if (version >= 2)
    {
        m_behavior->Serialize(archive);
    }
    if (version >= 8)
    {
        m_kind = mfc::ArchiveReadInt32(archive);
    }
    if (version >= 10)
    {
        if (m_thumbnail != nullptr)
        {
            delete m_thumbnail;
            // ReadObject below may throw, and the member must not point at the deleted thumbnail
            // then.
            m_thumbnail = nullptr;
        }
        auto* thumbnail =
            static_cast<CThumbnail*>(mfc::ReadObject(archive, CThumbnail::GetThisClass()));
        if (thumbnail != nullptr && thumbnail->GetParent() != nullptr &&
            thumbnail->GetParent() != this)
        {
            // A back-reference to a thumbnail another definition owns: owning it twice
            // would free it twice.
            mfc::ThrowArchiveException(mfc::CArchiveException::badIndex, archive.GetFileName());
        }
        // Taken over only after the parent test, so a rejected thumbnail never becomes this
        // definition's.
        m_thumbnail = thumbnail;
    }
    if (m_thumbnail == nullptr)
    {
        m_thumbnail = new CThumbnail;
    }
    // This parent is what the test above finds when a later definition refers to the same
    // thumbnail.
    SetEntityParent(m_thumbnail, this);
}

} // namespace orlend::model
