// The watermark's stored form in the model file and its validity check.

#include "appearance/CDib.h"
#include "appearance/CWatermark.h"
#include "appearance/DibValidity.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"

namespace orlend::model
{

// The fields carry no tags here, so the reading half must take them in exactly the order and types
// the storing half writes, base class first. A field added to one half alone shifts everything
// read after it.
void CWatermark::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteBool(archive, m_sourceFound);
        mfc::ArchiveWriteString(archive, m_sourceFileName);
        mfc::ArchiveWriteTime(archive, m_sourceTime);
        mfc::ArchiveWriteInt32(archive, m_position);
        mfc::ArchiveWriteBool(archive, m_tiled);
        mfc::ArchiveWriteBool(archive, m_stretched);
        mfc::ArchiveWriteBool(archive, m_maintainAspect);
        mfc::ArchiveWriteBool(archive, m_background);
        mfc::ArchiveWriteBool(archive, m_intensityForAlpha);
        mfc::ArchiveWriteDouble(archive, m_alphaScale);
        mfc::ArchiveWriteDouble(archive, m_scale);
        mfc::ArchiveWriteString(archive, m_name);
        mfc::WriteObject(archive, m_image);
        return;
    }
    m_sourceFound = mfc::ArchiveReadBool(archive);
    mfc::ArchiveReadString(archive, m_sourceFileName);
    mfc::ArchiveReadTime(archive, m_sourceTime);
    m_position = mfc::ArchiveReadInt32(archive);
    m_tiled = mfc::ArchiveReadBool(archive);
    m_stretched = mfc::ArchiveReadBool(archive);
    m_maintainAspect = mfc::ArchiveReadBool(archive);
    m_background = mfc::ArchiveReadBool(archive);
    m_intensityForAlpha = mfc::ArchiveReadBool(archive);
    m_alphaScale = mfc::ArchiveReadDouble(archive);
    m_scale = mfc::ArchiveReadDouble(archive);
    mfc::ArchiveReadString(archive, m_name);
    // The object may already hold a picture, so its reference is given up before the stored one
    // replaces it.
    if (m_image != nullptr)
    {
        m_image->Release();
        m_image = nullptr;
    }
    // The prepared copy and the texture were made from the old picture. No drawing helper is
    // available here to delete the texture, so it is only marked; EnsureTexture deletes a stale
    // one when it next has a helper.
    DropPrepared();
    MarkTextureStale();
    CDib* image = nullptr;
    ArchiveReadDib(archive, image);
    if (image != nullptr)
    {
        // This reference belongs to m_image and is the one released at the next read.
        image->AddRef();
        m_image = image;
    }
}

// No reference is added here; a caller that keeps the watermark takes its own, as ReadList does
// for its list.
void ArchiveReadWatermark(mfc::CArchive& archive, CWatermark*& watermark)
{
    watermark = static_cast<CWatermark*>(mfc::ReadObject(archive, CWatermark::GetThisClass()));
}

int32_t CWatermark::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            // A true result means the check is already over, with its outcome in ended.
            if (BeginValidityCheck(*this, GetThisClass(), u"CWatermark", mode, results, ended))
            {
                return ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // Holds an unrepaired position problem while the picture is still checked, so that it
            // reaches the final result.
            int32_t pending = kValid;
            // Positions 0 to 8 are the cells of a grid of three by three that ComputeAnchor
            // decodes.
            if (mode != kCheckSkipSome && (m_position < 0 || m_position > 8))
            {
                AppendLocalizedValidityMessage("The position value for %s is not valid",
                                               description.c_str());
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    // Cell 8 is column 2, row 2: the bottom right corner.
                    m_position = 8;
                }
                else
                {
                    // The message has no line end of its own.
                    AppendValidityMessage(u"\n");
                    pending = kProblemsLeft;
                }
            }
            // A watermark without its picture cannot be repaired either.
            if (const auto broken = CheckHeldDib(*this, m_image, results))
            {
                return *broken;
            }
            return FinishValidityCheck(*this, pending, results);
        });
}

} // namespace orlend::model
