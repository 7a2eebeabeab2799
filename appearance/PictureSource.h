#pragma once

// Where a background picture comes from: its file path, how the model file keeps it
// (embedded: the full image; linked: only a reduced copy, the full image coming from the
// file), the full and reduced images (one reference held on each), the full image's size and
// the file times.

#include "foundation/orlend_ustring.h"

#include <cstdint>

class CDib;

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{

// A new picture (count 0) of the CDib's image fitted within 128 x 128 pixels, the longer
// side 128 and the aspect kept; null for null or a picture that does not decode.
CDib* MakeReducedDib(CDib* dib);

class PictureSource
{
public:
    enum StorageMode : int32_t
    {
        kNotSet = 0,
        kEmbedded = 1,
        kLinked = 2,
    };

    PictureSource() = default;
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;
    // Releases both images.
    ~PictureSource();

    // Reading in form 0 to 3 (stored path resolved against the current archive path), and
    // writing in form 3. Images read without data are handed to the archive to delete.
    void Read(mfc::CArchive& archive, int32_t form);
    void Write(mfc::CArchive& archive) const;

    // -1 counts as 0; 2 makes the reduced copy of the full image, any other mode drops it.
    void SetStorageMode(int32_t mode);
    void Set(const utils::orlend_ustring& path, CDib* image, int32_t mode);
    // Replaces the full image (referenced) and records its size; null keeps the size.
    void SetFullImage(CDib* image);
    void SetReducedImage(CDib* image);
    // True when no size is recorded or the picture has the recorded size.
    bool MatchesSize(const CDib* image) const;
    void RemakeReduced();
    void ReleaseImages();

    utils::orlend_ustring m_path;
    int32_t m_storageMode = kNotSet;
    CDib* m_fullImage = nullptr;
    CDib* m_reducedImage = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_reserved = 0;
    int64_t m_imageTime = 0;
    int64_t m_fileTime = 0;
};

} // namespace orlend::model
