// Watermarks: construction, copies and swaps, references, setters with their notifications
// and comparison.

#include "appearance/CWatermark.h"

#include "appearance/CDib.h"
#include "appearance/WatermarkNotification.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "imageutils/ImageRep.h"

#include <ctime>
#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CWatermark, CEntity, mfc::kSchemaVersionable | 1)

void PostWatermarkNotification(int32_t code, CWatermark* watermark)
{
    // The data lives on this stack frame, so the pointer handed to observers is valid only until
    // the call returns; an observer that needs the code or the watermark later must copy them.
    WatermarkNotificationData data{code, watermark};
    ::GetNotificationCenter().PostNotification(notifications::kWatermarkNotification, &data);
}

// The source time starts as the current time in seconds. Every other member keeps its default from
// the class, so a new watermark is stretched, in front of the model and held by nobody.
CWatermark::CWatermark() : m_sourceTime(static_cast<int64_t>(std::time(nullptr))) {}

CWatermark::CWatermark(const utils::orlend_ustring& name) : CWatermark()
{
    m_name = name;
    m_maintainAspect = false;
}

// The reference count is left at its default of 0 because holders belong to one object, not to its
// values. The image is left out too, so a copy has none until SetImage is called on it.
CWatermark::CWatermark(const CWatermark& other)
    : CEntity(other), m_sourceFileName(other.m_sourceFileName), m_sourceFound(other.m_sourceFound),
      m_sourceTime(other.m_sourceTime), m_name(other.m_name), m_position(other.m_position),
      m_tiled(other.m_tiled), m_stretched(other.m_stretched),
      m_maintainAspect(other.m_maintainAspect), m_background(other.m_background),
      m_alphaScale(other.m_alphaScale), m_scale(other.m_scale),
      m_intensityForAlpha(other.m_intensityForAlpha)
{
}

CWatermark::~CWatermark()
{
    if (m_image != nullptr)
    {
        m_image->Release();
        m_image = nullptr;
    }
    DropPrepared();
    MarkTextureStale();
}

CEntity* CWatermark::Clone() const
{
    return new CWatermark(*this);
}

void CWatermark::Erase()
{
    DropPrepared();
    MarkTextureStale();
    CEntity::Erase();
}

// Exchanges the stored values only. Reference counts stay put because holders point at the object,
// and the images stay put because a copy made by Clone has none to give back. Another entity type,
// null or the object itself changes nothing.
void CWatermark::Swap(CEntity* other)
{
    auto* watermark = dynamic_cast<CWatermark*>(other);
    if (watermark == nullptr || watermark == this)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_sourceFileName, watermark->m_sourceFileName);
    std::swap(m_sourceFound, watermark->m_sourceFound);
    std::swap(m_sourceTime, watermark->m_sourceTime);
    std::swap(m_position, watermark->m_position);
    std::swap(m_tiled, watermark->m_tiled);
    std::swap(m_stretched, watermark->m_stretched);
    std::swap(m_maintainAspect, watermark->m_maintainAspect);
    std::swap(m_background, watermark->m_background);
    std::swap(m_intensityForAlpha, watermark->m_intensityForAlpha);
    std::swap(m_alphaScale, watermark->m_alphaScale);
    std::swap(m_scale, watermark->m_scale);
    std::swap(m_name, watermark->m_name);
    // Both sides now have values their prepared copies and textures were not made from, so both
    // have to be remade.
    for (CWatermark* side : {this, watermark})
    {
        side->DropPrepared();
        side->MarkTextureStale();
    }
}

int32_t CWatermark::AddRef()
{
    return ++m_refCount;
}

// Takes the count from 2 to 1 and the watermark lives on; from 1 to 0 it is erased. The count
// never goes below 0, so a call on a watermark that nobody holds erases it as well.
int32_t CWatermark::Release()
{
    if (m_refCount > 0)
    {
        --m_refCount;
    }
    // Copied to a local because members must not be read once Erase has run.
    const int32_t left = m_refCount;
    if (left == 0)
    {
        Erase();
    }
    return left;
}

void CWatermark::MarkTextureStale()
{
    // Without a texture there is nothing to remake, so the flag is raised only for one that
    // exists.
    if (m_texture != 0)
    {
        m_textureStale = true;
    }
}

void CWatermark::DropPrepared()
{
    m_prepared.reset();
}

void CWatermark::SetName(const utils::orlend_ustring& name)
{
    // A name that differs only in case counts as the same: renaming "Logo" to "LOGO" keeps "Logo"
    // and posts nothing.
    if (name.CompareNoCase(m_name) == 0 && name.size() == m_name.size())
    {
        return;
    }
    // MarkChanged comes before the assignment in the setters, so that undo sees the old value;
    // swapping the two lines would record the new one.
    MarkChanged(true);
    m_name = name;
    PostWatermarkNotification(kWatermarkNameChanged, this);
}

void CWatermark::SetSourceFileName(const utils::orlend_ustring& name)
{
    MarkChanged(true);
    m_sourceFileName = name;
}

// Unlike SetSourceFileName this neither marks the watermark as changed nor notifies, so undo does
// not see it.
void CWatermark::SetSourceInfo(const utils::orlend_ustring& name, bool found, int64_t time)
{
    m_sourceFileName = name;
    m_sourceFound = found;
    m_sourceTime = time;
}

void CWatermark::GetSourceInfo(utils::orlend_ustring& name, bool& found, int64_t& time) const
{
    name = m_sourceFileName;
    found = m_sourceFound;
    time = m_sourceTime;
}

void CWatermark::SetPosition(int32_t position)
{
    // Marked like every other setter, so that undo keeps the position it replaces.
    if (position != m_position)
    {
        MarkChanged(true);
        m_position = position;
    }
}

void CWatermark::SetTiled(bool tiled)
{
    if (tiled == m_tiled)
    {
        return;
    }
    MarkChanged(true);
    m_tiled = tiled;
    // Tiled and stretched exclude each other. Turning tiling off leaves stretching off too, which
    // makes the watermark positioned.
    if (tiled)
    {
        m_stretched = false;
    }
}

void CWatermark::SetStretched(bool stretched)
{
    if (stretched == m_stretched)
    {
        return;
    }
    MarkChanged(true);
    m_stretched = stretched;
    m_tiled = false;
}

void CWatermark::SetPositioned(bool positioned)
{
    if (positioned != IsPositioned())
    {
        MarkChanged(true);
        m_tiled = false;
        m_stretched = false;
    }
}

void CWatermark::SetMaintainAspect(bool maintain)
{
    if (maintain != m_maintainAspect)
    {
        MarkChanged(true);
        m_maintainAspect = maintain;
    }
}

void CWatermark::SetScale(double scale)
{
    if (scale != m_scale)
    {
        MarkChanged(true);
        m_scale = scale;
    }
}

void CWatermark::SetBackground(bool background)
{
    if (background == m_background)
    {
        return;
    }
    MarkChanged(true);
    m_background = background;
    PostWatermarkNotification(kWatermarkBackgroundChanged, this);
}

void CWatermark::SetAlphaScale(double alphaScale)
{
    if (alphaScale != m_alphaScale)
    {
        MarkChanged(true);
        m_alphaScale = alphaScale;
        // The alpha factor goes into the texture itself, so the texture must be remade, while the
        // prepared copy of the picture can stay.
        MarkTextureStale();
    }
}

void CWatermark::SetIntensityForAlpha(bool intensity)
{
    if (intensity != m_intensityForAlpha)
    {
        MarkChanged(true);
        m_intensityForAlpha = intensity;
        MarkTextureStale();
    }
}

// The watermark holds one reference to its image. The new image is referenced before the old one
// is released, and null just clears the picture. Observers are told last, when the image, the
// prepared copy and the stale flag already agree.
void CWatermark::SetImage(CDib* image)
{
    if (image == m_image)
    {
        return;
    }
    MarkChanged(true);
    if (image != nullptr)
    {
        image->AddRef();
    }
    if (m_image != nullptr)
    {
        m_image->Release();
    }
    m_image = image;
    DropPrepared();
    MarkTextureStale();
    PostWatermarkNotification(kWatermarkImageChanged, this);
}

void CWatermark::DropEmptyImage()
{
    if (m_image != nullptr && !m_image->HasImageData())
    {
        m_image->Release();
        m_image = nullptr;
    }
}

namespace
{
bool SameNameNoCase(const utils::orlend_ustring& left, const utils::orlend_ustring& right)
{
    return left.size() == right.size() && left.CompareNoCase(right) == 0;
}

bool EqualImages(const CDib* left, const CDib* right)
{
    // Covers two missing images as well, which count as equal; one missing image against a present
    // one does not.
    if (left == right)
    {
        return true;
    }
    return left != nullptr && right != nullptr && left->IsEqual(right);
}
} // namespace

bool CWatermark::IsEqual(const CWatermark& other) const
{
    if (!EqualImages(m_image, other.m_image) ||
        !SameNameNoCase(m_sourceFileName, other.m_sourceFileName) || m_tiled != other.m_tiled ||
        m_stretched != other.m_stretched)
    {
        return false;
    }
    // The anchor matters only for a positioned picture: two stretched watermarks at positions 0
    // and 4 are equal, two positioned ones are not.
    if (!m_tiled && !m_stretched && m_position != other.m_position)
    {
        return false;
    }
    return m_maintainAspect == other.m_maintainAspect &&
           m_intensityForAlpha == other.m_intensityForAlpha && m_alphaScale == other.m_alphaScale &&
           m_scale == other.m_scale && SameNameNoCase(m_name, other.m_name);
}

// Stricter than IsEqual: the image must be the same object, not just one with equal content, and
// the position counts even when the picture is tiled or stretched.
bool CWatermark::IsSameForTransition(const CWatermark& other) const
{
    return SameNameNoCase(m_sourceFileName, other.m_sourceFileName) &&
           m_position == other.m_position && m_image == other.m_image && m_tiled == other.m_tiled &&
           m_stretched == other.m_stretched && m_maintainAspect == other.m_maintainAspect &&
           m_background == other.m_background && m_intensityForAlpha == other.m_intensityForAlpha &&
           m_alphaScale == other.m_alphaScale && m_scale == other.m_scale &&
           SameNameNoCase(m_name, other.m_name);
}

} // namespace orlend::model
