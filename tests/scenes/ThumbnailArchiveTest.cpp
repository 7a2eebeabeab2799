// The scene thumbnail's file form: a PNG round trip, an absent image, and the lengths a
// damaged file may hold (0, negative, larger than the bytes left).

#include "scenes/ThumbnailArchive.h"

#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "tests/appearance/AppearanceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scenestest
{
namespace
{

using appearancetest::Int32;
using appearancetest::Join;
using appearancetest::MakeImage;
using kerneltest::Bytes;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;
using orlend::imageutils::ImageRep;
using orlend::mfc::CArchive;
using orlend::scenes::ArchiveSerializeImageRep;

TEST(ThumbnailArchiveTest, PngRoundTripKeepsThePixels)
{
    auto image = MakeImage(5, 3, ImageRep::kPixelRGB);
    const Bytes bytes =
        Store([&](CArchive& archive) { ArchiveSerializeImageRep(archive, *image); });
    ASSERT_GE(bytes.size(), 13u);
    EXPECT_EQ(bytes[0], 1);
    // The length, then a PNG file.
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + 1, 4);
    EXPECT_EQ(static_cast<size_t>(length), bytes.size() - 5);
    EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.begin() + 9), (Bytes{'P', 'N', 'G'}));

    ImageRep read;
    Load(bytes,
         [&](CArchive& archive)
         {
             ArchiveSerializeImageRep(archive, read);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    ASSERT_TRUE(read.IsValid());
    EXPECT_EQ(read.GetWidth(), 5);
    EXPECT_EQ(read.GetHeight(), 3);
}

TEST(ThumbnailArchiveTest, AnEmptyImageWritesOnlyTheFlag)
{
    ImageRep empty;
    const Bytes bytes = Store([&](CArchive& archive) { ArchiveSerializeImageRep(archive, empty); });
    EXPECT_EQ(bytes, (Bytes{0}));
    ImageRep read;
    Load(bytes, [&](CArchive& archive) { ArchiveSerializeImageRep(archive, read); });
    EXPECT_FALSE(read.IsValid());
}

TEST(ThumbnailArchiveTest, DamagedLengths)
{
    // Length 0 leaves the image empty and reads on.
    ImageRep read;
    Load(Join({Bytes{1}, Int32(0), Bytes{7}}),
         [&](CArchive& archive)
         {
             ArchiveSerializeImageRep(archive, read);
             EXPECT_EQ(archive.GetBytesRemaining(), 1u);
         });
    EXPECT_FALSE(read.IsValid());
    // Negative and huge lengths are refused before anything is allocated.
    for (int32_t length : {-1, -2147483647 - 1, 2147483647, 9})
    {
        const Thrown thrown = Catch(
            [&]
            {
                Load(Join({Bytes{1}, Int32(length), Bytes{1, 2, 3}}),
                     [&](CArchive& archive) { ArchiveSerializeImageRep(archive, read); });
            });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
        EXPECT_EQ(thrown.cause, 3) << length;
    }
    // Bytes that are no picture leave the image invalid.
    Load(Join({Bytes{1}, Int32(3), Bytes{1, 2, 3}}),
         [&](CArchive& archive) { ArchiveSerializeImageRep(archive, read); });
    EXPECT_FALSE(read.IsValid());
}

} // namespace
} // namespace scenestest
