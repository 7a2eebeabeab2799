// Background pictures: construction, copies and swaps, references, images and the stored
// values' setters.

#include "appearance/CBackgroundImage.h"

#include "appearance/CDib.h"
#include "geometry/Tolerance.h"

#include <cmath>
#include <utility>

namespace orlend::model
{

// The last number is the stored schema; it has to go up when the layout that Serialize writes
// changes.
ORLEND_IMPLEMENT_SERIAL(CBackgroundImage, CEntity, mfc::kSchemaVersionable | 10)

CBackgroundImage::CBackgroundImage() = default;

CBackgroundImage::CBackgroundImage(const CBackgroundImage& other)
    : CEntity(other), m_refCount(other.m_refCount), m_optionFlag(other.m_optionFlag),
      m_opacity(other.m_opacity), m_points(other.m_points), m_offset(other.m_offset),
      m_scale(other.m_scale), m_kind(other.m_kind)
{
    // Path and mode are copied singly because m_source also holds the image pointers, which stay
    // with the other picture. The copy starts with an empty GL image and a mutex of its own.
    m_source.m_path = other.m_source.m_path;
    m_source.SetStorageMode(other.m_source.m_storageMode);
}

CBackgroundImage::~CBackgroundImage()
{
    // The images go while the mutex is held, so a thread that locked the picture to use them
    // finishes first. No drawing helper is at hand here, hence the null.
    m_mutex.Lock();
    ReleaseGLImage(nullptr);
    m_source.ReleaseImages();
    m_mutex.Unlock();
}

CEntity* CBackgroundImage::Clone() const
{
    return new CBackgroundImage(*this);
}

void CBackgroundImage::Erase()
{
    // The textures go before the base class erases the entity, as an erased picture can live on as
    // an object.
    ReleaseGLImage(nullptr);
    CEntity::Erase();
}

void CBackgroundImage::Swap(CEntity* other)
{
    // The cast gives null for a null argument as well as for another entity type, and in both
    // cases nothing is exchanged.
    auto* picture = dynamic_cast<CBackgroundImage*>(other);
    if (picture == nullptr || picture == this)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_refCount, picture->m_refCount);
    std::swap(m_optionFlag, picture->m_optionFlag);
    std::swap(m_opacity, picture->m_opacity);
    std::swap(m_points, picture->m_points);
    std::swap(m_source.m_path, picture->m_source.m_path);
    // Modes are exchanged through SetStorageMode, so this one must be saved before it is
    // overwritten. The images themselves stay with their own objects.
    const int32_t mine = m_source.m_storageMode;
    m_source.SetStorageMode(picture->m_source.m_storageMode);
    picture->m_source.SetStorageMode(mine);
    std::swap(m_offset, picture->m_offset);
    std::swap(m_scale, picture->m_scale);
    m_needsUpload = true;
}

int32_t CBackgroundImage::AddRef()
{
    MarkChanged(true);
    return ++m_refCount;
}

int32_t CBackgroundImage::Release()
{
    MarkChanged(true);
    if (m_refCount > 0)
    {
        --m_refCount;
    }
    // The answer is taken before Erase, so nothing Erase does can alter it. A count of 1 drops to
    // 0, erases the picture and answers 0; the count never goes below 0 here.
    const int32_t left = m_refCount;
    if (left == 0)
    {
        Erase();
    }
    return left;
}

int32_t CBackgroundImage::DropReference()
{
    if (m_refCount > 0)
    {
        --m_refCount;
    }
    return m_refCount;
}

void CBackgroundImage::ReleaseGLImage(render::IDrawingHelper* helper)
{
    m_glImage.Release(helper);
}

void CBackgroundImage::SetImage(CDib* image)
{
    // Only the full image is compared: passing null while just a reduced image is held changes
    // nothing and keeps the reduced one.
    if (image == m_source.m_fullImage)
    {
        return;
    }
    m_mutex.Lock();
    m_needsUpload = true;
    m_source.SetFullImage(image);
    m_mutex.Unlock();
}

void CBackgroundImage::SetFile(const utils::orlend_ustring& path, CDib* image, int32_t storageMode)
{
    // There is no test for an unchanged image, so the textures are made anew even when the same
    // one is passed.
    m_needsUpload = true;
    m_source.m_path = path;
    m_source.SetFullImage(image);
    m_source.SetStorageMode(storageMode);
}

void CBackgroundImage::SetStorageMode(int32_t mode)
{
    if (mode != m_source.m_storageMode)
    {
        MarkChanged(true);
        m_source.SetStorageMode(mode);
    }
}

void CBackgroundImage::SetEmbedded(bool embedded)
{
    // IsShown is true for every mode but linked. Asking for embedded therefore leaves such a mode
    // as it is, while asking for not embedded turns it into linked.
    if (IsShown() == embedded)
    {
        return;
    }
    MarkChanged(true);
    if (embedded)
    {
        if (m_source.m_storageMode != PictureSource::kEmbedded)
        {
            m_source.SetStorageMode(PictureSource::kEmbedded);
        }
    }
    else if (m_source.m_storageMode != PictureSource::kLinked)
    {
        m_source.SetStorageMode(PictureSource::kLinked);
    }
}

CDib* CBackgroundImage::GetDib() const
{
    return m_source.m_fullImage != nullptr ? m_source.m_fullImage : m_source.m_reducedImage;
}

void CBackgroundImage::SetOpacity(double opacity)
{
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused as well.
    if (!(opacity >= 0.0 && opacity <= 1.0) || opacity == m_opacity)
    {
        return;
    }
    MarkChanged(true);
    m_opacity = opacity;
}

void CBackgroundImage::SetMode(int32_t kind)
{
    if (kind != m_kind)
    {
        MarkChanged(true);
        m_kind = kind;
    }
}

void CBackgroundImage::SetScale(double scale)
{
    if (scale != m_scale)
    {
        MarkChanged(true);
        m_scale = scale;
        // Changing the scale makes the textures stale, unlike a change of opacity or offset, which
        // raises no flag.
        m_needsUpload = true;
    }
}

void CBackgroundImage::SetOffset(double x, double y)
{
    SetOffsetVector(CVector3d(x, y, 0.0));
}

void CBackgroundImage::SetOffsetVector(const CVector3d& offset)
{
    // Moves within the tolerance on all three axes are dropped without marking the entity changed.
    // The placement transform is worked out from m_offset at each call, so no upload is requested.
    if (std::fabs(offset.x - m_offset.x) > geometry::kLengthTolerance ||
        std::fabs(offset.y - m_offset.y) > geometry::kLengthTolerance ||
        std::fabs(offset.z - m_offset.z) > geometry::kLengthTolerance)
    {
        MarkChanged(true);
        m_offset = offset;
    }
}

geometry::CPoint3d CBackgroundImage::GetCentre() const
{
    // In picture units the height is 1 and the width is the aspect, so a 3000 by 2000 picture has
    // its centre at (0.75, 0.5).
    return CPoint3d(GetPictureAspect() / 2.0, 0.5, 0.0);
}

geometry::CPoint3d CBackgroundImage::GetViewCentre() const
{
    const CPoint3d centre = GetCentre();
    return CPoint3d(centre.x + m_offset.x, centre.y + m_offset.y, centre.z + m_offset.z);
}

void CBackgroundImage::SetViewCentre(const CPoint3d& centre)
{
    // What is stored is the distance from the picture's own centre: for an aspect of 1.5, a view
    // centre of (1, 0.5) becomes the offset (0.25, 0). A later picture of another aspect keeps the
    // offset, and its view centre moves.
    const CPoint3d own = GetCentre();
    SetOffsetVector(CVector3d(centre.x - own.x, centre.y - own.y, centre.z - own.z));
}

void CBackgroundImage::SetViewCentre(double x, double y)
{
    SetViewCentre(CPoint3d(x, y, 0.0));
}

void CBackgroundImage::SetOptionFlag(bool flag)
{
    if (flag != m_optionFlag)
    {
        MarkChanged(true);
        m_optionFlag = flag;
        m_needsUpload = true;
    }
}

void CBackgroundImage::AddPoint(const CPoint3d& point)
{
    MarkChanged(true);
    m_points.push_back(point);
}

void CBackgroundImage::ClearPoints()
{
    // Clearing an empty list does not mark the entity changed.
    if (!m_points.empty())
    {
        MarkChanged(true);
        m_points.clear();
    }
}

void CBackgroundImage::SetPoint(int32_t index, const CPoint3d& point)
{
    // An index outside the list is ignored without marking a change; the list grows through
    // AddPoint only.
    if (index >= 0 && static_cast<size_t>(index) < m_points.size())
    {
        MarkChanged(true);
        m_points[static_cast<size_t>(index)] = point;
    }
}

} // namespace orlend::model
