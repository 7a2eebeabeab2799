// The background picture's stored form in the model file and its validity check.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/DibValidity.h"
#include "appearance/detail/CheckedCount.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <cmath>

namespace orlend::model
{
namespace
{
constexpr uint64_t kPointBytes = 24;
// Two points of kPointBytes each, the unit of the list that schema 8 carries.
constexpr uint64_t kPointPairBytes = 48;

// A count read from the file, checked against the bytes that remain.
} // namespace

void CBackgroundImage::ReadPoints(mfc::CArchive& archive)
{
    // The count is checked before the reserve, so a damaged count cannot ask for more room than
    // the remaining bytes justify.
    const int32_t count = detail::ReadCheckedCount(archive, kPointBytes);
    m_points.clear();
    m_points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        CPoint3d point;
        mfc::ArchiveReadPoint3d(archive, point);
        m_points.push_back(point);
    }
}

void CBackgroundImage::ReadOldImage(mfc::CArchive& archive, uint32_t version)
{
    CDib* image = nullptr;
    // Schema 0 stores a flag and then the picture's own data in place, while schema 1 stores it
    // through ArchiveReadDib. A false flag means no picture and leaves m_source untouched.
    if (version == 0)
    {
        if (!mfc::ArchiveReadBool(archive))
        {
            return;
        }
        image = new CDib;
        // Until SetFullImage takes the picture, this pointer is its only holder, so a failed read
        // has to delete it before passing the exception on.
        try
        {
            image->Serialize(archive);
        }
        catch (...)
        {
            delete image;
            throw;
        }
    }
    else
    {
        ArchiveReadDib(archive, image);
    }
    if (image != nullptr)
    {
        m_source.SetFullImage(image);
    }
}

// The order of the calls is the file format, and the storing and loading branches must stay in
// step. When storing, the save version picks the layout; when loading, the schema number decides
// which fields are present.
void CBackgroundImage::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        const int32_t saveVersion = GetSaveVersion();
        if (IsSaveVersion7000OrLater(saveVersion))
        {
            m_source.Write(archive);
            mfc::ArchiveWriteBool(archive, m_optionFlag);
            mfc::ArchiveWriteDouble(archive, m_opacity);
            mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_points.size()));
            for (const CPoint3d& point : m_points)
            {
                mfc::ArchiveWritePoint3d(archive, point);
            }
            mfc::ArchiveWriteVector3d(archive, m_offset);
            mfc::ArchiveWriteDouble(archive, m_scale);
            if (IsSaveVersion8000OrLater(saveVersion))
            {
                mfc::ArchiveWriteInt32(archive, m_kind);
            }
            return;
        }
        // The older layout keeps the path first and the picture object last, the order in which
        // the loading branch below takes schema 1.
        mfc::ArchiveWriteString(archive, m_source.m_path);
        mfc::ArchiveWriteBool(archive, m_optionFlag);
        mfc::ArchiveWriteDouble(archive, m_opacity);
        mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_points.size()));
        for (const CPoint3d& point : m_points)
        {
            mfc::ArchiveWritePoint3d(archive, point);
        }
        mfc::WriteObject(archive, m_source.m_fullImage);
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    if (version >= 2)
    {
        // Schema 2 gives form 0, 3 gives 1, 4 gives 2, and 5 or later gives 3.
        const int32_t form = version == 3 ? 1 : version == 4 ? 2 : version >= 5 ? 3 : 0;
        m_source.Read(archive, form);
    }
    else
    {
        mfc::ArchiveReadString(archive, m_source.m_path);
    }
    m_optionFlag = mfc::ArchiveReadBool(archive);
    m_opacity = mfc::ArchiveReadDouble(archive);
    ReadPoints(archive);
    if (version >= 6)
    {
        mfc::ArchiveReadVector3d(archive, m_offset);
    }
    if (version >= 7)
    {
        m_scale = mfc::ArchiveReadDouble(archive);
        // The scale is kept non-positive: a stored 2.0 becomes -2.0, while 0.0 and negative values
        // stay as they are.
        if (m_scale > 0.0)
        {
            m_scale = -m_scale;
        }
    }
    if (version == 8)
    {
        // Only schema 8 has this list. Its points are read and dropped to bring the archive to the
        // next field; 3 pairs mean 6 points.
        const int32_t pairs = detail::ReadCheckedCount(archive, kPointPairBytes);
        for (int32_t i = 0; i < 2 * pairs; ++i)
        {
            CPoint3d skipped;
            mfc::ArchiveReadPoint3d(archive, skipped);
        }
    }
    if (version <= 1)
    {
        ReadOldImage(archive, version);
    }
    // Schemas before 10 have no kind and get 0.
    m_kind = version >= 10 ? mfc::ArchiveReadInt32(archive) : 0;
    // Makes the next EnsureUploaded drop tiles made from an earlier picture.
    m_needsUpload = true;
}

void ArchiveReadBackgroundImage(mfc::CArchive& archive, CBackgroundImage*& picture)
{
    picture =
        static_cast<CBackgroundImage*>(mfc::ReadObject(archive, CBackgroundImage::GetThisClass()));
}

int32_t CBackgroundImage::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            if (BeginValidityCheck(*this, GetThisClass(), u"CBackgroundImage", mode, results,
                                   ended))
            {
                return ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // The pictures are checked before the opacity, and the first broken one ends the check
            // with its result. Either may be absent.
            for (CDib* image : {m_source.m_fullImage, m_source.m_reducedImage})
            {
                if (image == nullptr)
                {
                    continue;
                }
                if (const auto broken = CheckHeldDib(*this, image, results))
                {
                    return *broken;
                }
            }
            // Both ends of the range are allowed, so 0.0 and 1.0 pass while 1.2, -0.1 and a NaN
            // are reported.
            if (mode != kCheckSkipSome &&
                !(std::isfinite(m_opacity) && m_opacity >= 0.0 && m_opacity <= 1.0))
            {
                AppendLocalizedValidityMessage("The opacity value for %s is not valid",
                                               description.c_str());
                if (ReportFixed(mode))
                {
                    // Announced before the assignment so that an open undo operation still records
                    // the old opacity.
                    MarkChanged(true);
                    m_opacity = 1.0;
                    return kValid;
                }
                // The message has no line end of its own.
                AppendValidityMessage(u"\n");
                return RecordValidityResult(kProblemsLeft, results);
            }
            return kValid;
        });
}

} // namespace orlend::model
