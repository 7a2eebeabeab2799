/*
 * Holds one picture as encoded file bytes and, on demand, as decoded pixels, and keeps the two
 * forms in step. Filling methods first drop the old content, then store bytes, pixels or both;
 * those given pixels encode them at once. Pixel queries go through GetImageRep, which decodes on
 * first use and remembers a failure, so bad bytes are tried once. Size queries and comparison work
 * without decoding. The alpha counts describe the decoded pixels, so whatever makes or changes
 * those pixels must call ComputeCounts afterwards.
 */
#include "appearance/CDib.h"

#include "imageutils/CWinBmp.h"
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEntity.h"

#include <atomic>
#include <new>

using orlend::imageutils::CompressedImage;
using orlend::imageutils::ImageRep;
using orlend::utils::CColor;

ORLEND_IMPLEMENT_SERIAL(CDib, orlend::mfc::CObject, orlend::mfc::kSchemaVersionable | 3)

namespace
{
// Shared by all pictures, hence atomic.
std::atomic<int64_t> s_decodeCount{0};

// PNG compression parameter 4 selects the library's default level.
constexpr int32_t kPngDefaultParameter = 4;
constexpr int32_t kDefaultJpegQuality = 70;
} // namespace

CDib::CDib() = default;

CDib::CDib(const CDib& other) : orlend::mfc::CObject(other)
{
    CopyFrom(other);
}

CDib::~CDib()
{
    Clear();
}

int32_t CDib::GetEntityType() const
{
    return orlend::model::etDib;
}

int64_t CDib::GetDecodeCount()
{
    return s_decodeCount.load();
}

void CDib::CopyFrom(const CDib& other)
{
    if (&other == this)
    {
        return;
    }
    // The old content goes before the copying starts, so a failed copy leaves that form empty. A
    // failed decode is not carried over: the copy will try the bytes once itself. The reference
    // count is not touched.
    Replace();
    if (other.m_encoded != nullptr)
    {
        auto copy = std::make_unique<CompressedImage>();
        // This is an assignment whose result is tested, not a comparison: the bytes are kept only
        // when copying them succeeded.
        if (*copy = *other.m_encoded)
        {
            m_encoded = std::move(copy);
        }
    }
    if (other.m_image != nullptr)
    {
        auto copy = std::make_unique<ImageRep>();
        if (copy->CopyFrom(*other.m_image))
        {
            m_image = std::move(copy);
        }
    }
    m_opaqueCount = other.m_opaqueCount;
    m_transparentCount = other.m_transparentCount;
    m_partialCount = other.m_partialCount;
}

void CDib::Clear()
{
    m_encoded.reset();
    m_image.reset();
    // The bitmap copy is a raw pointer and must be freed by hand. It is made from the decoded
    // picture, so it cannot outlast a change of content.
    orlend::bmputils::DeleteWinBmp(m_winBmp);
    m_winBmp = nullptr;
    m_opaqueCount = 0;
    m_transparentCount = 0;
    m_partialCount = 0;
}

void CDib::Replace()
{
    Clear();
    // Clear alone leaves the failure mark standing; without this line new bytes would never be
    // decoded.
    m_decodeFailed = false;
}

int32_t CDib::AddRef()
{
    return ++m_refCount;
}

int32_t CDib::Release()
{
    const int32_t count = --m_refCount;
    // A picture starts at 0, so a Release without an earlier AddRef deletes it too. After the
    // delete no member may be read, hence the constant answer.
    if (count <= 0)
    {
        delete this;
        return 0;
    }
    return count;
}

void CDib::ComputeCounts()
{
    m_opaqueCount = 0;
    m_transparentCount = 0;
    m_partialCount = 0;
    if (m_image == nullptr)
    {
        return;
    }
    int opaque = 0;
    int transparent = 0;
    int partial = 0;
    m_image->GetAlphaStatistics(opaque, transparent, partial);
    m_opaqueCount = opaque;
    m_transparentCount = transparent;
    m_partialCount = static_cast<uint32_t>(partial);
}

bool CDib::LoadFile(const orlend_ustring& path)
{
    Replace();
    auto encoded = std::make_unique<CompressedImage>();
    // Only the bytes are read here; the pixels wait for the first query that needs them. The
    // earlier content is already gone when loading fails.
    if (!encoded->LoadFile(path))
    {
        return false;
    }
    m_encoded = std::move(encoded);
    return HasImageData();
}

void CDib::EncodeImage()
{
    m_encoded = std::make_unique<CompressedImage>();
    // m_image must be set. Four bytes per pixel include alpha, which JPEG cannot store, so those
    // go to PNG. The results are ignored because callers ask HasImageData afterwards.
    if (m_image->GetBytesPerPixel() == 4)
    {
        (void)m_encoded->Encode(*m_image, orlend::imageutils::kImageTypePNG, kPngDefaultParameter);
    }
    else
    {
        (void)m_encoded->Encode(*m_image, orlend::imageutils::kImageTypeJPEG, kDefaultJpegQuality);
    }
}

bool CDib::SetImageRep(ImageRep* image)
{
    // Handing back the picture's own pixels must stop here, because Replace would free them before
    // they were stored again. Null, in contrast, empties the picture and answers false.
    if (image != nullptr && image == GetImageRep())
    {
        return HasImageData();
    }
    Replace();
    if (image == nullptr)
    {
        return false;
    }
    // From here the picture owns the pixels; the caller must not delete them.
    m_image.reset(image);
    ComputeCounts();
    EncodeImage();
    return HasImageData();
}

bool CDib::SetFromImage(const ImageRep& image, ImageFileType type, int32_t quality)
{
    // The source must not be this picture's own decoded image, as that is freed here before the
    // copy is made.
    Replace();
    auto copy = std::make_unique<ImageRep>();
    if (!copy->CopyFrom(image) || !copy->IsValid())
    {
        return false;
    }
    m_image = std::move(copy);
    ComputeCounts();
    m_encoded = std::make_unique<CompressedImage>();
    (void)m_encoded->Encode(*m_image, type, quality);
    return HasImageData();
}

bool CDib::SetEncodedBytes(int32_t length, uint8_t* bytes, bool take)
{
    Replace();
    auto encoded = std::make_unique<CompressedImage>();
    const bool held = encoded->SetBytes(length, bytes, take, -1);
    // The record is stored even when the bytes were refused; the answer then is false.
    m_encoded = std::move(encoded);
    return held && HasImageData();
}

bool CDib::SetCompressedImage(const CompressedImage* image)
{
    Replace();
    if (image == nullptr)
    {
        return false;
    }
    auto copy = std::make_unique<CompressedImage>();
    if (!(*copy = *image))
    {
        return false;
    }
    m_encoded = std::move(copy);
    return HasImageData();
}

bool CDib::CreateFromPixels(int32_t width, int32_t height, int32_t bitsPerPixel,
                            const uint8_t* pixels, double scale)
{
    Replace();
    ImageRep::PixelType type = ImageRep::kPixelRGBA;
    switch (bitsPerPixel)
    {
    case 32:
        type = ImageRep::kPixelRGBA;
        break;
    case 24:
        type = ImageRep::kPixelRGB;
        break;
    case 8:
        type = ImageRep::kPixelGray;
        break;
    default:
        // Any other depth is refused, with the earlier content already dropped.
        return false;
    }
    auto image = std::make_unique<ImageRep>();
    if (pixels == nullptr || !image->CreateFrom(width, height, type, 0, pixels) ||
        !image->IsValid())
    {
        return false;
    }
    if (scale != 1.0 && !image->Scale(scale))
    {
        return false;
    }
    // Ownership passes to SetImageRep, which also counts the alpha and encodes: 32 bits end up as
    // PNG, 24 and 8 as JPEG.
    return SetImageRep(image.release());
}

void CDib::EnsureEncoded()
{
    if (m_encoded == nullptr && m_image != nullptr)
    {
        EncodeImage();
    }
}

bool CDib::Decode()
{
    if (m_image != nullptr)
    {
        return true;
    }
    if (m_decodeFailed || m_encoded == nullptr || !m_encoded->HasBytes())
    {
        return false;
    }
    // Counted before the attempt, so bytes that fail to decode are counted as well.
    ++s_decodeCount;
    auto image = std::make_unique<ImageRep>();
    if (image->LoadCompressed(*m_encoded) && image->IsValid())
    {
        m_image = std::move(image);
        // The counts are filled only now, which is why the alpha queries call GetImageRep before
        // reading them.
        ComputeCounts();
        return true;
    }
    // Never tried again until the content is replaced.
    m_decodeFailed = true;
    return false;
}

ImageRep* CDib::GetImageRep()
{
    if (m_decodeFailed)
    {
        return nullptr;
    }
    return Decode() ? m_image.get() : nullptr;
}

bool CDib::HasImageData() const
{
    return m_encoded != nullptr && m_encoded->HasBytes();
}

int32_t CDib::GetWidth() const
{
    // Decoded pixels answer first because Resize may have changed them without re-encoding.
    // Otherwise the encoded record is asked, and nothing is decoded.
    if (m_image != nullptr)
    {
        return m_image->GetWidth();
    }
    return m_encoded != nullptr ? m_encoded->GetWidth() : 0;
}

int32_t CDib::GetHeight() const
{
    if (m_image != nullptr)
    {
        return m_image->GetHeight();
    }
    return m_encoded != nullptr ? m_encoded->GetHeight() : 0;
}

int32_t CDib::GetBitsPerPixel() const
{
    // Bytes per pixel times 8, so three bytes give 24; a decoded picture reporting 0 falls back to
    // the encoded record.
    if (m_image != nullptr && m_image->GetBytesPerPixel() != 0)
    {
        return m_image->GetBytesPerPixel() * 8;
    }
    return m_encoded != nullptr ? m_encoded->GetBytesPerPixel() * 8 : 0;
}

int32_t CDib::GetEncodedLength() const
{
    return m_encoded != nullptr ? m_encoded->GetLength() : 0;
}

CDib::ImageFileType CDib::GetFileType() const
{
    return m_encoded != nullptr ? m_encoded->GetType() : orlend::imageutils::kImageTypeUnknown;
}

int32_t CDib::GetJpegQuality() const
{
    return m_encoded != nullptr ? m_encoded->GetQuality() : 0;
}

uint8_t* CDib::GetPixels()
{
    ImageRep* image = GetImageRep();
    return image != nullptr ? image->GetPixels() : nullptr;
}

CWinBmp* CDib::GetWinBmp()
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return nullptr;
    }
    // Made once and kept until Clear; a null result is not remembered, so the next call tries
    // again.
    if (m_winBmp == nullptr)
    {
        m_winBmp = image->ToWinBmp();
    }
    return m_winBmp;
}

CColor CDib::GetAverageColor()
{
    ImageRep* image = GetImageRep();
    return image != nullptr ? image->GetAverageColor() : CColor();
}

bool CDib::HasOpaquePixels()
{
    // The order matters: GetImageRep may decode and thereby fill the count tested after it.
    return GetImageRep() != nullptr && m_opaqueCount > 0;
}

bool CDib::HasTransparentPixels()
{
    return GetImageRep() != nullptr && m_transparentCount > 0;
}

bool CDib::HasPartialTransparency()
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return false;
    }
    const int64_t pixels = int64_t(image->GetWidth()) * image->GetHeight();
    // Whatever is neither fully opaque nor fully transparent is partial: with 100 by 100 pixels,
    // 9000 opaque and 800 transparent leave 200, so the answer is true. The 64-bit product keeps
    // large sizes from overflowing.
    return int64_t(m_opaqueCount) + m_transparentCount < pixels;
}

bool CDib::IsOpaque()
{
    if (GetImageRep() == nullptr)
    {
        // Without pixels there is nothing to see through, so the answer is true.
        return true;
    }
    return m_transparentCount == 0 && !HasPartialTransparency();
}

double CDib::GetOpaqueFraction()
{
    ImageRep* image = GetImageRep();
    const int64_t pixels = image != nullptr ? int64_t(image->GetWidth()) * image->GetHeight() : 0;
    // No picture or an empty one gives 0 instead of a division by zero.
    return pixels > 0 ? double(m_opaqueCount) / double(pixels) : 0.0;
}

double CDib::GetTransparentFraction()
{
    ImageRep* image = GetImageRep();
    const int64_t pixels = image != nullptr ? int64_t(image->GetWidth()) * image->GetHeight() : 0;
    return pixels > 0 ? double(m_transparentCount) / double(pixels) : 0.0;
}

bool CDib::IsEqual(const CDib* other) const
{
    if (other == nullptr)
    {
        return false;
    }
    if (other == this)
    {
        return true;
    }
    if (m_encoded == nullptr || other->m_encoded == nullptr)
    {
        // Two pictures without encoded bytes are equal, even if their decoded pixels differ.
        return m_encoded == nullptr && other->m_encoded == nullptr;
    }
    return m_encoded->IsEqual(other->m_encoded.get());
}

bool CDib::IsConsistent() const
{
    if (m_encoded == nullptr)
    {
        return true;
    }
    const int32_t type = m_encoded->GetType();
    if (type == orlend::imageutils::kImageTypePICT || type < 0 ||
        type > orlend::imageutils::kImageTypePSD)
    {
        return false;
    }
    // Until the header has been read the size is unknown, so a zero there is not held against the
    // picture.
    if (!m_encoded->IsHeaderRead())
    {
        return true;
    }
    return m_encoded->GetWidth() != 0 && m_encoded->GetHeight() != 0 &&
           m_encoded->GetBytesPerPixel() != 0;
}

bool CDib::Resize(int32_t width, int32_t height, bool reencode)
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return false;
    }
    const bool resized = image->Resize(width, height);
    if (reencode && m_encoded != nullptr)
    {
        // Type and quality are read before Encode rewrites the same record. Without reencode the
        // bytes keep the old size, and dropping the decoded picture brings that size back at the
        // next decode.
        const ImageFileType type = m_encoded->GetType();
        const int32_t quality = m_encoded->GetQuality();
        (void)m_encoded->Encode(*image, type, quality);
    }
    ComputeCounts();
    return resized;
}

bool CDib::ConvertGreyToAlpha()
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return false;
    }
    // The second step runs only if the first succeeded, but the counts are redone either way,
    // since the first may already have changed the pixels. The encoded bytes stay as they were.
    const bool converted = image->ConvertToRGBA() && image->MakeWhiteWithDarknessAlpha();
    ComputeCounts();
    return converted;
}

bool CDib::ConvertAlphaToGrey()
{
    ImageRep* image = GetImageRep();
    if (image == nullptr)
    {
        return false;
    }
    const bool converted = image->ConvertToRGBA() && image->MakeAlphaMask();
    ComputeCounts();
    return converted;
}

void CDib::DropImageRep()
{
    // The next query decodes the bytes again, so changes made only to the pixels are lost, and
    // pointers from GetImageRep or GetPixels become invalid. With no encoded bytes the picture
    // would be left empty; EnsureEncoded makes them beforehand.
    m_image.reset();
}
