// The stored form of a picture in the model file, and writing it to image files.

#include "appearance/CDib.h"
#include "foundation/PathUtils.h"
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <cstring>
#include <new>

using orlend::imageutils::CompressedImage;
using orlend::imageutils::ImageRep;

namespace
{
namespace img = orlend::imageutils;
namespace mfc = orlend::mfc;

constexpr int32_t kPngDefaultParameter = 4;

// Types the decoded picture can be saved as, by the path's extension.
bool CanSaveByExtension(const orlend::utils::orlend_ustring& path)
{
    return ImageRep::CanSaveExtension(orlend::utils::GetFileExtension(path));
}

// Save formats before 6000 know neither GIF nor Targa pictures.
bool NeedsPngForOldFormat(int32_t saveVersion, int32_t type)
{
    // Only these three versions match, so a GIF saved as 5000 becomes PNG, while a JPEG saved as
    // 5000 or a GIF saved as any other version keeps its type.
    return (saveVersion == 3000 || saveVersion == 4000 || saveVersion == 5000) &&
           (type == img::kImageTypeTGA || type == img::kImageTypeGIF);
}
} // namespace

void CDib::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        WriteStored(archive);
    }
    else
    {
        ReadStored(archive);
    }
}

// The layout grows with the schema: 1 holds a length and the bytes, 2 puts a type in front, 3 adds
// a quality after the bytes of a JPEG. The order must stay in step with WriteStored, or whatever
// follows in the archive is read from the wrong place.
void CDib::ReadStored(mfc::CArchive& archive)
{
    // Runs before any read, so an early return or an exception below leaves the picture as
    // Replace() set it, with nothing of the new one.
    Replace();
    const uint32_t version = orlend::model::GetLoadedSchema(GetThisClass());
    if (version == 0)
    {
        return;
    }
    const int32_t storedType = version >= 2 ? mfc::ArchiveReadInt32(archive) : img::kImageTypePNG;
    const int32_t length = mfc::ArchiveReadInt32(archive);
    if (length < 0)
    {
        // The four-byte length is already consumed, so the reported position steps back to its
        // start: at stream position 104 the exception says 100.
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   static_cast<int64_t>(archive.GetStreamPosition()) - 4, 0,
                                   length);
    }
    // The length comes from the file: it must fit in what is left before anything is made.
    archive.EnsureRemaining(static_cast<uint64_t>(length));
    std::unique_ptr<uint8_t[]> bytes;
    if (length > 0)
    {
        bytes.reset(new uint8_t[static_cast<size_t>(length)]);
        if (archive.Read(bytes.get(), static_cast<uint32_t>(length)) !=
            static_cast<uint32_t>(length))
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::endOfFile, archive.GetFileName(),
                                       static_cast<int64_t>(archive.GetStreamPosition()));
        }
    }
    int32_t quality = 0;
    // Must come before the early return below: the quality follows even an empty JPEG, and leaving
    // it unread would shift all later reads by four bytes.
    if (version >= 3 && storedType == img::kImageTypeJPEG)
    {
        quality = mfc::ArchiveReadInt32(archive);
    }
    // PICT pictures are no longer supported: their bytes are read past and dropped.
    if (storedType == img::kImageTypePICT || length == 0)
    {
        return;
    }
    // The type is detected from the bytes; the stored one only chose the fields above.
    auto encoded = std::make_unique<CompressedImage>();
    (void)encoded->SetBytes(length, bytes.release(), true, quality);
    m_encoded = std::move(encoded);
}

void CDib::WriteStored(mfc::CArchive& archive)
{
    // m_encoded is read directly from here on, so the encoded form has to be brought up first.
    EnsureEncoded();
    const int32_t saveVersion = orlend::model::GetSaveVersion();
    const CompressedImage* record = m_encoded.get();
    std::unique_ptr<CompressedImage> converted;
    // The PNG goes into a temporary record. m_encoded keeps its own type and bytes, so saving to
    // an old format does not change the picture in memory.
    if (record != nullptr && NeedsPngForOldFormat(saveVersion, record->GetType()))
    {
        converted = std::make_unique<CompressedImage>();
        if (ImageRep* image = GetImageRep())
        {
            (void)converted->Encode(*image, img::kImageTypePNG, kPngDefaultParameter);
        }
        record = converted.get();
    }
    const int32_t type = record != nullptr ? record->GetType() : img::kImageTypeUnknown;
    const int32_t length = record != nullptr && record->HasBytes() ? record->GetLength() : 0;
    mfc::ArchiveWriteInt32(archive, type);
    if (!orlend::model::IsValidSaveVersion(saveVersion))
    {
        return;
    }
    mfc::ArchiveWriteInt32(archive, length);
    if (length > 0)
    {
        archive.Write(record->GetBytes(), static_cast<uint32_t>(length));
    }
    if (orlend::model::IsSaveVersion6000OrLater(saveVersion) && type == img::kImageTypeJPEG)
    {
        // The record cannot be null here, because without one the type is unknown, not JPEG.
        mfc::ArchiveWriteInt32(archive, record->GetQuality());
    }
}

void ArchiveReadDib(mfc::CArchive& archive, CDib*& dib)
{
    dib = static_cast<CDib*>(mfc::ReadObject(archive, CDib::GetThisClass()));
}

bool CDib::CanWriteFile(const orlend_ustring& path)
{
    if (GetImageRep() != nullptr && CanSaveByExtension(path))
    {
        return true;
    }
    // A picture already encoded in the path's format passes too, even when the decoded image
    // cannot be saved with that extension.
    return m_encoded != nullptr && m_encoded->GetType() == img::GetImageFileTypeFromPath(path);
}

// Copies the encoded bytes unchanged where it can: a JPEG written to a .jpg path is not compressed
// a second time, while a .png path gets a new encoding of the decoded image. An extension of
// unknown type also gets the stored bytes. Any exception is answered as false.
bool CDib::WriteFile(const orlend_ustring& path)
{
    try
    {
        ImageRep* image = GetImageRep();
        if (image == nullptr)
        {
            return false;
        }
        if (HasImageData() && m_encoded->GetType() != img::kImageTypeUnknown)
        {
            const ImageFileType target = img::GetImageFileTypeFromPath(path);
            if (target == m_encoded->GetType() || target == img::kImageTypeUnknown)
            {
                return m_encoded->WriteToFile(path);
            }
        }
        return image->SaveWithDefaultQuality(path);
    }
    catch (...)
    {
        return false;
    }
}

bool CDib::WriteResizedFile(const orlend_ustring& path, int32_t width, int32_t height)
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return false;
    }
    ImageRep copy;
    return copy.CopyFrom(*image) && copy.Resize(width, height) && copy.SaveWithDefaultQuality(path);
}

std::unique_ptr<uint8_t[]> CDib::GetResizedPixels(int32_t width, int32_t height)
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return nullptr;
    }
    ImageRep copy;
    // Padding comes off last because it depends on the resized width: a 24-bit row of 3 pixels
    // takes 9 bytes, but 12 if rows are aligned to 4.
    if (!copy.CopyFrom(*image) || !copy.Resize(width, height) || !copy.RemoveRowPadding())
    {
        return nullptr;
    }
    const int size = copy.GetImageSize();
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (pixels == nullptr || !copy.CopyPixelsTo(pixels.get(), static_cast<unsigned>(size)))
    {
        return nullptr;
    }
    return pixels;
}

// The caller owns the result. The pixel block does not tell its own depth, so this picture's depth
// is passed along with it.
CDib* CDib::CreateResizedCopy(int32_t width, int32_t height)
{
    const int32_t bitsPerPixel = GetBitsPerPixel();
    std::unique_ptr<uint8_t[]> pixels = GetResizedPixels(width, height);
    if (pixels == nullptr)
    {
        return nullptr;
    }
    auto copy = std::make_unique<CDib>();
    if (!copy->CreateFromPixels(width, height, bitsPerPixel, pixels.get(), 1.0))
    {
        return nullptr;
    }
    return copy.release();
}

std::unique_ptr<uint8_t[]> CDib::GetOpaquePixels()
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return nullptr;
    }
    ImageRep copy;
    if (!copy.CopyFrom(*image))
    {
        return nullptr;
    }
    // Only a picture with transparency is converted, so the result has four bytes per pixel in
    // that case and the source's own format otherwise. The colour bytes stay as they are; only the
    // alpha byte is set to 255.
    if (m_transparentCount != 0 || HasPartialTransparency())
    {
        if (!copy.ConvertToRGBA())
        {
            return nullptr;
        }
        for (int y = 0; y < copy.GetHeight(); ++y)
        {
            uint8_t* row = copy.GetRowPointer(y);
            for (int x = 0; x < copy.GetWidth(); ++x)
            {
                row[x * 4 + 3] = 255;
            }
        }
    }
    const int size = copy.GetImageSize();
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (pixels == nullptr || !copy.CopyPixelsTo(pixels.get(), static_cast<unsigned>(size)))
    {
        return nullptr;
    }
    return pixels;
}
