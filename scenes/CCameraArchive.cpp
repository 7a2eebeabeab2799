// The model-file forms of a camera: the archived object (class versions 0 to 5) and the
// older inline form.

#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "scenes/CCamera.h"

namespace orlend::scenes
{

using geometry::CPoint3d;
using geometry::CUnitVector3d;
using mfc::CArchive;

namespace
{

CPoint3d ReadPoint(CArchive& archive)
{
    CPoint3d p;
    mfc::ArchiveReadPoint3d(archive, p);
    return p;
}

// Normalised on reading; a zero vector stays zero (MakeValid repairs it).
CUnitVector3d ReadUnitVector(CArchive& archive)
{
    CUnitVector3d v;
    mfc::ArchiveReadUnitVector3d(archive, v);
    return v;
}

} // namespace

void CCamera::Serialize(CArchive& archive)
{
    if (archive.IsLoading())
    {
        const uint32_t version = model::GetLoadedSchema(&s_runtimeClass);
        // Fields go straight into the camera: after an archive error the ones read so far
        // keep their new values, as callers expect of every class.
        m_eye = ReadPoint(archive);
        m_target = ReadPoint(archive);
        m_up = ReadUnitVector(archive);
        ReadLens(archive);
        m_aspectRatio = mfc::ArchiveReadDouble(archive);
        m_fovIsVertical = mfc::ArchiveReadBool(archive);
        m_secondFlag = version >= 2 ? mfc::ArchiveReadBool(archive) : false;
        if (version >= 3)
        {
            mfc::ArchiveReadString(archive, m_text);
        }
        if (version >= 4)
        {
            m_imageWidth = mfc::ArchiveReadDouble(archive);
        }
        if (version >= 5)
        {
            m_imageShift = mfc::ArchiveReadBool(archive);
            m_imageShiftScale = mfc::ArchiveReadDouble(archive);
            m_imageShiftX = mfc::ArchiveReadDouble(archive);
            m_imageShiftY = mfc::ArchiveReadDouble(archive);
        }
        MakeValid();
        return;
    }

    const int32_t saveVersion = model::GetSaveVersion();
    if (model::IsSaveVersion4000OrLater(saveVersion))
    {
        mfc::ArchiveWritePoint3d(archive, m_eye);
        mfc::ArchiveWritePoint3d(archive, m_target);
        mfc::ArchiveWriteUnitVector3d(archive, m_up);
        WriteLens(archive);
        // Formats 4000 and 5000 have no image shift; a shifted frame's aspect ratio would
        // distort the picture there, so they get "no fixed frame".
        const bool withoutShift = !model::IsSaveVersion6000OrLater(saveVersion);
        mfc::ArchiveWriteDouble(archive, withoutShift && m_imageShift ? 0.0 : m_aspectRatio);
        mfc::ArchiveWriteBool(archive, m_fovIsVertical);
        mfc::ArchiveWriteBool(archive, m_secondFlag);
        mfc::ArchiveWriteString(archive, m_text);
        mfc::ArchiveWriteDouble(archive, m_imageWidth);
        if (!withoutShift)
        {
            mfc::ArchiveWriteBool(archive, m_imageShift);
            mfc::ArchiveWriteDouble(archive, m_imageShiftScale);
            mfc::ArchiveWriteDouble(archive, m_imageShiftX);
            mfc::ArchiveWriteDouble(archive, m_imageShiftY);
        }
    }
    else if (saveVersion == 3000)
    {
        WriteInline(archive);
    }
}

void CCamera::SerializeEmbedded(CArchive& archive, bool inlined)
{
    if (!archive.IsLoading())
    {
        if (inlined)
        {
            WriteInline(archive);
        }
        else
        {
            mfc::WriteObject(archive, this);
        }
        return;
    }
    if (inlined)
    {
        ReadInline(archive);
        return;
    }
    const uint32_t before = archive.GetLoadedCount();
    mfc::CObject* object = mfc::ReadObject(archive, &s_runtimeClass);
    if (const CCamera* camera = mfc::DynamicDownCast<CCamera>(object))
    {
        CopyFrom(*camera);
    }
    // A camera read here is not kept: later references to it name this one, which holds the
    // same values. A back-reference names a camera its first reader holds.
    if (archive.ReplaceReadObject(object, this, before))
    {
        delete object;
    }
}

void CCamera::ReadInline(CArchive& archive)
{
    m_eye = ReadPoint(archive);
    const CUnitVector3d direction = ReadUnitVector(archive);
    m_target = m_eye + direction;
    m_up = ReadUnitVector(archive);
    ReadLens(archive);
    m_aspectRatio = 0.0;
    m_fovIsVertical = true;
    m_secondFlag = false;
    m_text.clear();
    m_imageWidth = 0.0;
    m_imageShift = false;
    m_imageShiftScale = 1.0;
    m_imageShiftX = 0.0;
    m_imageShiftY = 0.0;
    MakeValid();
}

void CCamera::WriteInline(CArchive& archive) const
{
    mfc::ArchiveWritePoint3d(archive, m_eye);
    mfc::ArchiveWriteUnitVector3d(archive, GetDirection());
    mfc::ArchiveWriteUnitVector3d(archive, m_up);
    WriteLens(archive);
}

void CCamera::ReadLens(CArchive& archive)
{
    m_nearClip = mfc::ArchiveReadDouble(archive);
    m_farClip = mfc::ArchiveReadDouble(archive);
    m_perspective = mfc::ArchiveReadBool(archive);
    m_fieldOfView = mfc::ArchiveReadDouble(archive);
    m_orthoHeight = mfc::ArchiveReadDouble(archive);
    m_auxiliaryPoint = ReadPoint(archive);
}

void CCamera::WriteLens(CArchive& archive) const
{
    mfc::ArchiveWriteDouble(archive, m_nearClip);
    mfc::ArchiveWriteDouble(archive, m_farClip);
    mfc::ArchiveWriteBool(archive, m_perspective);
    mfc::ArchiveWriteDouble(archive, m_fieldOfView);
    mfc::ArchiveWriteDouble(archive, m_orthoHeight);
    mfc::ArchiveWritePoint3d(archive, m_auxiliaryPoint);
}

void ArchiveReadCamera(CArchive& archive, CCamera*& camera)
{
    camera = mfc::DynamicDownCast<CCamera>(mfc::ReadObject(archive, CCamera::GetThisClass()));
}

} // namespace orlend::scenes
