/*
 * Keeps a camera together with an optional picture that it owns, and saves, loads, swaps and
 * checks the two. The picture is a raw pointer deleted by the destructor, so the code takes care
 * that it has one owner: copies start without it, TakeBitmap gives it away, and loading refuses
 * one that was read earlier. SetBitmap posts a notification when it is given null, which Swap and
 * a load without picture rely on.
 */
#include "components/CThumbnail.h"

#include "appearance/CDib.h"
#include "appearance/DibValidity.h"
#include "components/LoadedObjects.h"
#include "foundation/CNotificationCenter.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <utility>

namespace orlend::model
{

// Serialize takes class version 0 as the inline camera and other versions as a camera object, so a
// raised version must still fit that test.
ORLEND_IMPLEMENT_SERIAL(CThumbnail, CEntity, mfc::kSchemaVersionable | 1)

namespace
{

void PostThumbnailCleared(CThumbnail* thumbnail)
{
    GetNotificationCenter().PostNotification("Thumbnail Cleared", thumbnail);
}

} // namespace

CThumbnail::CThumbnail()
{
    ResetCamera();
}

CThumbnail::CThumbnail(const scenes::CCamera& camera, CDib* bitmap)
    : m_camera(camera), m_bitmap(bitmap)
{
}

CThumbnail::CThumbnail(const CThumbnail& other) : CEntity(other), m_camera(other.m_camera) {}

CThumbnail::~CThumbnail()
{
    delete m_bitmap;
}

void CThumbnail::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        const int32_t save = GetSaveVersion();
        if (IsSaveVersion4000OrLater(save))
        {
            archive.WriteObject(&m_camera);
            archive.WriteObject(m_bitmap != nullptr && m_bitmap->HasImageData() ? m_bitmap
                                                                                : nullptr);
        }
        else if (save == 3000)
        {
            m_camera.Serialize(archive);
            archive.WriteObject(m_bitmap);
        }
        return;
    }
    m_camera.SerializeEmbedded(archive, GetLoadedSchema(GetThisClass()) == 0);
    // Has to be taken before the picture is read: WasReadSince compares against it to tell a newly
    // read picture from a reference to an earlier one.
    const uint32_t before = archive.GetLoadedCount();
    CDib* bitmap = nullptr;
    ArchiveReadDib(archive, bitmap);
    if (bitmap == nullptr)
    {
        SetBitmap(nullptr);
        return;
    }
    if (!WasReadSince(archive, before, bitmap))
    {
        // A back-reference: the picture belongs to the object that read it first.
        mfc::ThrowArchiveException(mfc::CArchiveException::badIndex, archive.GetFileName());
    }
    if (!bitmap->HasImageData())
    {
        archive.RegisterForDelete(bitmap);
        bitmap = nullptr;
    }
    // Reached only with a picture read by this call or with null, so it cannot be the one being
    // deleted.
    delete m_bitmap;
    m_bitmap = bitmap;
}

void CThumbnail::Swap(CEntity* other)
{
    CEntity::Swap(other);
    if (auto* thumbnail = mfc::DynamicDownCast<CThumbnail>(other))
    {
        // The first CopyFrom overwrites this camera, so its old value must be kept for the other
        // thumbnail.
        const scenes::CCamera mine(m_camera);
        m_camera.CopyFrom(thumbnail->m_camera);
        thumbnail->m_camera.CopyFrom(mine);
    }
    // Runs even when the other entity is not a thumbnail.
    SetBitmap(nullptr);
}

// The picture stays as it is, so a caller that wants it to match the new camera must replace it.
void CThumbnail::SetCamera(const scenes::CCamera& camera)
{
    MarkChanged(true);
    m_camera.CopyFrom(camera);
}

void CThumbnail::ResetCamera()
{
    m_camera.SetEyeDirectionUp(geometry::CPoint3d(0.0, 0.0, 1.0),
                               geometry::CVector3d(0.0, 0.0, 1.0),
                               geometry::CVector3d(0.0, 1.0, 0.0));
    m_camera.SetClipDistances(0.0, 0.0);
    m_camera.SetPerspective(true);
    m_camera.SetFieldOfView(30.0);
    m_camera.SetOrthoHeight(1.0);
}

void CThumbnail::SetBitmap(CDib* bitmap)
{
    // Setting the picture already held must not delete it. The null case below posts even when
    // there was no picture before.
    if (bitmap != m_bitmap)
    {
        delete m_bitmap;
        m_bitmap = bitmap;
    }
    if (bitmap == nullptr)
    {
        PostThumbnailCleared(this);
    }
}

// Clearing the pointer keeps the destructor from deleting what the caller now owns; no
// notification is posted.
CDib* CThumbnail::TakeBitmap()
{
    CDib* bitmap = m_bitmap;
    m_bitmap = nullptr;
    return bitmap;
}

int32_t CThumbnail::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CThumbnail", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            // A bad camera ends the check with kMustErase before the picture is looked at; in
            // kCheckSkipSome mode the camera is passed over.
            if (mode != kCheckSkipSome && !m_camera.IsValid())
            {
                AppendLocalizedValidityMessage("The camera for %s is not valid\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            if (m_bitmap == nullptr)
            {
                return kValid;
            }
            // An empty result from CheckHeldDib counts as valid.
            return CheckHeldDib(*this, m_bitmap, results).value_or(kValid);
        });
}

} // namespace orlend::model
