/*
 * Writes a scene's optional thumbnail to an archive as PNG bytes and reads it back, with one
 * function serving both directions. Each read must mirror its write: presence flag, 32-bit length,
 * then the bytes. Loading checks the length before allocating, and a missing or undecodable
 * picture does not throw here, so the caller has to test the image afterwards.
 */
#include "scenes/ThumbnailArchive.h"

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageFileType.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"

#include <cstdint>
#include <memory>

namespace orlend::scenes
{

namespace
{
// zlib compression level 6.
constexpr int kPngCompression = 4;
} // namespace

void ArchiveSerializeImageRep(mfc::CArchive& archive, imageutils::ImageRep& image)
{
    if (archive.IsStoring())
    {
        imageutils::CompressedImage encoded;
        // A failed encoding and an empty result both count as absent, so a true flag is always
        // followed by a length above zero.
        const bool present = encoded.Encode(image, imageutils::kImageTypePNG, kPngCompression) &&
                             encoded.HasBytes() && encoded.GetLength() > 0;
        mfc::ArchiveWriteBool(archive, present);
        if (present)
        {
            mfc::ArchiveWriteInt32(archive, encoded.GetLength());
            archive.Write(encoded.GetBytes(), static_cast<uint32_t>(encoded.GetLength()));
        }
        return;
    }
    if (!mfc::ArchiveReadBool(archive))
    {
        // Only the flag was stored, so the image stays as the caller passed it in.
        return;
    }
    const int32_t length = mfc::ArchiveReadInt32(archive);
    if (length == 0)
    {
        return;
    }
    // A length the file cannot hold is refused before anything is allocated for it.
    if (length < 0)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::endOfFile);
    }
    // Must run before the allocation, because the length comes straight from the file and could
    // otherwise request up to 2 GB.
    archive.EnsureRemaining(static_cast<uint64_t>(length));
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(length)]);
    if (archive.Read(bytes.get(), static_cast<uint32_t>(length)) != static_cast<uint32_t>(length))
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::endOfFile);
    }
    imageutils::CompressedImage encoded;
    // After release() the unique_ptr no longer frees the array.
    if (!encoded.SetBytes(length, bytes.release(), true, kPngCompression))
    {
        return;
    }
    // A picture that does not decode leaves the image invalid; the scene drops it.
    (void)image.LoadCompressed(encoded);
}

} // namespace orlend::scenes
