// The background picture's source record: storage modes, the reduced copy and the stored
// form.

#include "appearance/PictureSource.h"

#include "appearance/CDib.h"
#include "appearance/StoredPicturePath.h"
#include "imageutils/ImageRep.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace orlend::model
{
namespace
{
// Length in pixels of the reduced copy's longer side.
constexpr int32_t kReducedSide = 128;

void ReleaseDib(CDib*& dib)
{
    if (dib != nullptr)
    {
        dib->Release();
        dib = nullptr;
    }
}

void HoldDib(CDib*& slot, CDib* dib)
{
    // The new reference is taken before the old one is given up, so passing the picture already in
    // the slot cannot destroy it.
    if (dib != nullptr)
    {
        dib->AddRef();
    }
    ReleaseDib(slot);
    slot = dib;
}

// A picture read that nobody keeps: the archive deletes it unless someone holds it.
void DropRead(mfc::CArchive& archive, CDib* dib)
{
    if (dib != nullptr && dib->GetRefCount() == 0)
    {
        archive.RegisterForDelete(dib);
    }
}
} // namespace

// Returns a new picture on which no reference has been taken, which SetReducedImage then holds;
// null when there is no source, no pixels or the scaling fails.
CDib* MakeReducedDib(CDib* dib)
{
    if (dib == nullptr)
    {
        return nullptr;
    }
    imageutils::ImageRep* source = dib->GetImageRep();
    if (source == nullptr || source->GetWidth() <= 0 || source->GetHeight() <= 0)
    {
        return nullptr;
    }
    const double width = source->GetWidth();
    const double height = source->GetHeight();
    int32_t reducedWidth = kReducedSide;
    int32_t reducedHeight = kReducedSide;
    // The longer side becomes 128 and the other keeps the proportion: 1024 by 768 gives 128 by 96.
    // A 4000 by 10 strip would round to height 0, so 1 is the least. Smaller pictures are
    // enlarged.
    if (width >= height)
    {
        reducedHeight =
            std::max(1, static_cast<int32_t>(std::lround(height * kReducedSide / width)));
    }
    else
    {
        reducedWidth =
            std::max(1, static_cast<int32_t>(std::lround(width * kReducedSide / height)));
    }
    auto reduced = std::make_unique<imageutils::ImageRep>();
    if (!reduced->CopyScaled(*source, reducedWidth, reducedHeight))
    {
        return nullptr;
    }
    auto* result = new CDib;
    if (!result->SetImageRep(reduced.release()))
    {
        delete result;
        return nullptr;
    }
    return result;
}

PictureSource::~PictureSource()
{
    ReleaseImages();
}

void PictureSource::ReleaseImages()
{
    ReleaseDib(m_fullImage);
    ReleaseDib(m_reducedImage);
}

// Only linked mode keeps a reduced copy. It is made from the full image held at this moment, so
// that image has to be set first; without one the reduced copy becomes null.
void PictureSource::SetStorageMode(int32_t mode)
{
    if (mode == -1)
    {
        mode = kNotSet;
    }
    if (mode == m_storageMode)
    {
        return;
    }
    if (mode == kLinked)
    {
        RemakeReduced();
    }
    else
    {
        ReleaseDib(m_reducedImage);
    }
    m_storageMode = mode;
}

void PictureSource::Set(const utils::orlend_ustring& path, CDib* image, int32_t mode)
{
    m_path = path;
    SetFullImage(image);
    // Resetting the mode gets past the early return in SetStorageMode, so setting a new image with
    // an unchanged linked mode still remakes the reduced copy.
    m_storageMode = kNotSet;
    SetStorageMode(mode);
}

// Leaves the reduced copy alone; in linked mode RemakeReduced has to follow for it to show the new
// image.
void PictureSource::SetFullImage(CDib* image)
{
    if (image == m_fullImage)
    {
        return;
    }
    HoldDib(m_fullImage, image);
    // The size of the last image set stays recorded when the image is dropped.
    if (image != nullptr)
    {
        m_width = image->GetWidth();
        m_height = image->GetHeight();
    }
}

void PictureSource::SetReducedImage(CDib* image)
{
    if (image != m_reducedImage)
    {
        HoldDib(m_reducedImage, image);
    }
}

bool PictureSource::MatchesSize(const CDib* image) const
{
    // A size of 0 by 0 means none was recorded, and then everything matches, even null.
    if (m_width == 0 && m_height == 0)
    {
        return true;
    }
    auto* dib = const_cast<CDib*>(image);
    return dib != nullptr && dib->GetWidth() == m_width && dib->GetHeight() == m_height;
}

void PictureSource::RemakeReduced()
{
    SetReducedImage(MakeReducedDib(m_fullImage));
}

// Fields are read in the order Write puts them, and the form tells which exist: form 0 ends after
// the image, form 1 adds the size and the reserved value, form 2 the time, and form 3 stores the
// mode as a number instead of a flag.
void PictureSource::Read(mfc::CArchive& archive, int32_t form)
{
    utils::orlend_ustring stored;
    mfc::ArchiveReadString(archive, stored);
    if (!appearance::FromStoredPath(stored, appearance::GetCurrentArchivePath(), m_path))
    {
        // A path that leaves the model's folder or holds a NUL character: the link is
        // dropped, the picture's images stay.
        std::fprintf(stderr,
                     "%s: a background picture's stored path is not valid; its link "
                     "is dropped\n",
                     utils::orlend_ustring(archive.GetFileName()).ToUtf8().c_str());
    }
    if (form < 3)
    {
        m_storageMode = mfc::ArchiveReadBool(archive) ? kEmbedded : kLinked;
    }
    else
    {
        m_storageMode = mfc::ArchiveReadInt32(archive);
    }
    CDib* image = nullptr;
    ArchiveReadDib(archive, image);
    if (m_storageMode == kLinked)
    {
        // A linked source stores just its reduced copy, so the full image is not touched here.
        SetReducedImage(image);
    }
    else if (image != nullptr && !image->HasImageData())
    {
        // A picture without data counts as none: it goes to the archive for deletion unless held
        // elsewhere, and the full image is emptied.
        DropRead(archive, image);
        ReleaseDib(m_fullImage);
    }
    else
    {
        HoldDib(m_fullImage, image);
        // The oldest form records no size: the picture's own is the one it had.
        if (form < 1 && image != nullptr)
        {
            m_width = image->GetWidth();
            m_height = image->GetHeight();
        }
    }
    if (form >= 1)
    {
        // This is the full image's size, so in linked mode it can be 4000 by 3000 beside a stored
        // picture of 128 by 96.
        m_width = mfc::ArchiveReadInt32(archive);
        m_height = mfc::ArchiveReadInt32(archive);
        m_reserved = mfc::ArchiveReadInt32(archive);
    }
    if (form >= 2)
    {
        mfc::ArchiveReadTime(archive, m_imageTime);
    }
}

// Writes the layout that Read expects for form 3; a field added or moved here needs the same step
// there, or the values after it are misread.
void PictureSource::Write(mfc::CArchive& archive) const
{
    mfc::ArchiveWriteString(archive,
                            appearance::ToStoredPath(m_path, appearance::GetCurrentArchivePath()));
    mfc::ArchiveWriteInt32(archive, m_storageMode);
    mfc::WriteObject(archive, m_storageMode == kLinked ? m_reducedImage : m_fullImage);
    mfc::ArchiveWriteInt32(archive, m_width);
    mfc::ArchiveWriteInt32(archive, m_height);
    mfc::ArchiveWriteInt32(archive, m_reserved);
    mfc::ArchiveWriteTime(archive, m_imageTime);
}

} // namespace orlend::model
