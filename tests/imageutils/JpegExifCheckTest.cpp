// JPEG files whose Exif block is damaged load without that block, pixels intact; sound Exif
// blocks and every other byte reach the image library unchanged.

#include "imageutils/JpegExifCheck.h"

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace
{

Bytes Fixture(const std::string& name)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return ReadFile(std::string(root != nullptr ? root : ".") + "/tests/fixtures/gfx/imagefiles/" +
                    name);
}

// A JPEG of a pattern, without metadata.
Bytes PatternJpeg()
{
    ImageRep image;
    EXPECT_TRUE(image.Create(23, 17, ImageRep::kPixelRGB));
    for (int y = 0; y < 17; ++y)
    {
        uint8_t* row = image.GetRowPointer(y);
        for (int x = 0; x < 23; ++x)
        {
            row[x * 3] = static_cast<uint8_t>(x * 11);
            row[x * 3 + 1] = static_cast<uint8_t>(y * 15);
            row[x * 3 + 2] = static_cast<uint8_t>(x * y);
        }
    }
    CompressedImage record;
    EXPECT_TRUE(record.Encode(image, kImageTypeJPEG, 80));
    return Bytes(record.GetBytes(), record.GetBytes() + record.GetLength());
}

// The little-endian Exif APP1 segment (a GPS directory) of the GPS fixture. Its TIFF header
// starts 10 bytes in; IFD0 at 8 holds one entry, the GPS pointer, then the next link at 22;
// the GPS directory at 26 holds five entries, its latitude's value offset at 26 + 2 + 24 + 8.
Bytes ExifSegment()
{
    const Bytes file = Fixture("jpeg_gps.jpg");
    const uint8_t signature[] = {0xFF, 0xE1};
    auto at = std::search(file.begin(), file.end(), signature, signature + 2);
    EXPECT_NE(at, file.end());
    const size_t length = 2 + ((size_t(at[2]) << 8) | at[3]);
    return Bytes(at, at + length);
}

constexpr size_t kTiff = 10;

Bytes WithExif(const Bytes& jpeg, const Bytes& segment)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes Pixels(const Bytes& file)
{
    ImageRep image;
    if (!image.LoadFromMemory(file.data(), static_cast<int>(file.size())))
    {
        return {};
    }
    return Bytes(image.GetPixels(), image.GetPixels() + image.GetImageSize());
}

void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v)
{
    Put16(b, at, static_cast<uint16_t>(v));
    Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

struct DamagedExif
{
    const char* name;
    void (*damage)(Bytes& segment);
};

const DamagedExif kDamaged[] = {
    {"value offset past the end", [](Bytes& s) { Put32(s, kTiff + 26 + 2 + 24 + 8, 0xFFFFF000); }},
    {"value running past the end", [](Bytes& s) { Put32(s, kTiff + 26 + 2 + 24 + 4, 40); }},
    {"IFD0 entry count too large", [](Bytes& s) { Put16(s, kTiff + 8, 0xF201); }},
    {"GPS entry count too large", [](Bytes& s) { Put16(s, kTiff + 26, 200); }},
    {"IFD0 offset 0, the header", [](Bytes& s) { Put32(s, kTiff + 4, 0); }},
    {"IFD0 offset past the end", [](Bytes& s) { Put32(s, kTiff + 4, 0x7FFFFFF0); }},
    {"GPS pointer looping to IFD0", [](Bytes& s) { Put32(s, kTiff + 18, 8); }},
    {"next link looping to IFD0", [](Bytes& s) { Put32(s, kTiff + 22, 8); }},
    {"GPS next link past the end", [](Bytes& s) { Put32(s, kTiff + 26 + 2 + 60, 5000); }},
    {"entry type outside the TIFF types", [](Bytes& s) { Put16(s, kTiff + 8 + 2 + 2, 0x2A57); }},
    {"no byte order mark", [](Bytes& s) { s[kTiff] = 'X'; }},
};

class DamagedExifBlock : public ::testing::TestWithParam<DamagedExif>
{
};

} // namespace

TEST(JpegExifCheck, SoundBlocksAndOtherFilesPassUnchanged)
{
    Bytes repaired;
    const Bytes gps = Fixture("jpeg_gps.jpg");
    EXPECT_FALSE(DropDamagedJpegExif(gps.data(), gps.size(), repaired));
    const Bytes plain = PatternJpeg();
    EXPECT_FALSE(DropDamagedJpegExif(plain.data(), plain.size(), repaired));
    const Bytes withExif = WithExif(plain, ExifSegment());
    EXPECT_FALSE(DropDamagedJpegExif(withExif.data(), withExif.size(), repaired));
    EXPECT_EQ(Pixels(withExif), Pixels(plain));
    const Bytes notJpeg(40, 'x');
    EXPECT_FALSE(DropDamagedJpegExif(notJpeg.data(), notJpeg.size(), repaired));
    EXPECT_FALSE(DropDamagedJpegExif(nullptr, 0, repaired));
}

TEST_P(DamagedExifBlock, IsDroppedAndThePictureLoadsAsWithout)
{
    const Bytes plain = PatternJpeg();
    Bytes segment = ExifSegment();
    GetParam().damage(segment);
    const Bytes damaged = WithExif(plain, segment);
    EXPECT_FALSE(IsSoundExifTiff(segment.data() + kTiff, segment.size() - kTiff));
    Bytes repaired;
    ASSERT_TRUE(DropDamagedJpegExif(damaged.data(), damaged.size(), repaired));
    EXPECT_EQ(repaired, plain);
    const Bytes expected = Pixels(plain);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Pixels(damaged), expected);
}

INSTANTIATE_TEST_SUITE_P(All, DamagedExifBlock, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedExif>& row)
                         {
                             std::string name = row.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

// An APP1 segment of the Exif signature and the TIFF bytes.
Bytes ExifApp1(const Bytes& tiff)
{
    const size_t length = 2 + 6 + tiff.size();
    const auto high = static_cast<uint8_t>(length >> 8);
    const auto low = static_cast<uint8_t>(length);
    Bytes segment = {0xFF, 0xE1, high, low, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

// An Exif APP1 segment whose IFD0 (an orientation) links to an IFD1 naming a thumbnail, a JPEG
// file inside the block that the image library decodes too.
Bytes ThumbnailSegment(const Bytes& thumbnail, uint32_t offsetShift = 0)
{
    const uint32_t ifd1 = 8 + 2 + 12 + 4;
    const uint32_t at = ifd1 + 2 + 24 + 4;
    Bytes tiff = {'I', 'I', '*', 0, 8, 0, 0, 0};
    Bytes ifds(at - 8);
    Put16(ifds, 0, 1);
    Put16(ifds, 2, 0x0112);
    Put16(ifds, 4, 3);
    Put32(ifds, 6, 1);
    Put16(ifds, 10, 1);
    Put32(ifds, 14, ifd1);
    Put16(ifds, ifd1 - 8, 2);
    const uint32_t values[2][2] = {{0x0201, at + offsetShift},
                                   {0x0202, static_cast<uint32_t>(thumbnail.size())}};
    for (int i = 0; i < 2; ++i)
    {
        const size_t entry = ifd1 - 8 + 2 + 12 * i;
        Put16(ifds, entry, static_cast<uint16_t>(values[i][0]));
        Put16(ifds, entry + 2, 4);
        Put32(ifds, entry + 4, 1);
        Put32(ifds, entry + 8, values[i][1]);
    }
    tiff.insert(tiff.end(), ifds.begin(), ifds.end());
    tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
    return ExifApp1(tiff);
}

// The thumbnail is checked like the file: a sound one passes, one outside the block or with a
// damaged Exif block of its own (which crashed the library as the file's own would) does not.
TEST(JpegExifCheck, ThumbnailsAreCheckedLikeTheFile)
{
    const Bytes plain = PatternJpeg();
    const Bytes expected = Pixels(plain);
    Bytes repaired;
    const Bytes sound = WithExif(plain, ThumbnailSegment(Fixture("jpeg_gps.jpg")));
    EXPECT_FALSE(DropDamagedJpegExif(sound.data(), sound.size(), repaired));
    EXPECT_EQ(Pixels(sound), expected);
    for (const Bytes& damaged :
         {WithExif(plain, ThumbnailSegment(Fixture("jpeg_exif_fuzz_b6b9f44f.jpg"))),
          WithExif(plain, ThumbnailSegment(Fixture("jpeg_gps.jpg"), 0x7FFF0000))})
    {
        ASSERT_TRUE(DropDamagedJpegExif(damaged.data(), damaged.size(), repaired));
        EXPECT_EQ(repaired, plain);
        EXPECT_EQ(Pixels(damaged), expected);
    }
}

// A damaged block is found wherever the decoder meets it: behind a reserved marker code (which
// the decoder passes without a segment), behind garbage, behind a segment length of 0, and
// after the scan data.
TEST(JpegExifCheck, DamagedBlocksAreFoundWhereverTheDecoderReadsThem)
{
    const Bytes plain = PatternJpeg();
    Bytes segment = ExifSegment();
    Put16(segment, kTiff + 8, 0xF201);
    const struct
    {
        const char* name;
        Bytes before;
        size_t at;
    } places[] = {{"reserved marker", {0xFF, 0x46}, 2},
                  {"garbage", {0x12, 0x34, 0xFF, 0x00}, 2},
                  {"length 0", {0xFF, 0xE2, 0x00, 0x00}, 2},
                  {"after the scan", {}, plain.size() - 2}};
    for (const auto& place : places)
    {
        Bytes without(plain.begin(), plain.begin() + place.at);
        without.insert(without.end(), place.before.begin(), place.before.end());
        Bytes damaged = without;
        damaged.insert(damaged.end(), segment.begin(), segment.end());
        damaged.insert(damaged.end(), plain.begin() + place.at, plain.end());
        without.insert(without.end(), plain.begin() + place.at, plain.end());
        Bytes repaired;
        ASSERT_TRUE(DropDamagedJpegExif(damaged.data(), damaged.size(), repaired)) << place.name;
        EXPECT_EQ(repaired, without) << place.name;
    }
}

// An Exif APP1 segment of a Canon camera: IFD0 with the make and the Exif pointer, the Exif
// directory with a maker note, and the maker note a directory of one camera-settings entry.
Bytes CanonSegment(uint16_t settingsType, uint32_t settingsCount)
{
    Bytes tiff = {'I', 'I', '*', 0, 8, 0, 0, 0};
    tiff.resize(86);
    Put16(tiff, 8, 2);
    const uint32_t ifd0[2][4] = {{0x010F, 2, 6, 38}, {0x8769, 4, 1, 44}};
    for (int i = 0; i < 2; ++i)
    {
        Put16(tiff, 10 + 12 * i, static_cast<uint16_t>(ifd0[i][0]));
        Put16(tiff, 12 + 12 * i, static_cast<uint16_t>(ifd0[i][1]));
        Put32(tiff, 14 + 12 * i, ifd0[i][2]);
        Put32(tiff, 18 + 12 * i, ifd0[i][3]);
    }
    std::memcpy(tiff.data() + 38, "Canon", 6);
    Put16(tiff, 44, 1);
    Put16(tiff, 46, 0x927C);
    Put16(tiff, 48, 7);
    Put32(tiff, 50, 18);
    Put32(tiff, 54, 62);
    Put16(tiff, 62, 1);
    Put16(tiff, 64, 0x0001);
    Put16(tiff, 66, settingsType);
    Put32(tiff, 68, settingsCount);
    std::memcpy(tiff.data() + 72, "abc", 4);
    return ExifApp1(tiff);
}

// The image library reads a Canon camera-settings entry as 16-bit words whatever its type:
// one of single bytes (here four text bytes) makes the block damaged.
TEST(JpegExifCheck, CanonMakerNoteWordArraysNeedWords)
{
    const Bytes plain = PatternJpeg();
    Bytes repaired;
    const Bytes sound = WithExif(plain, CanonSegment(3, 2));
    EXPECT_FALSE(DropDamagedJpegExif(sound.data(), sound.size(), repaired));
    const Bytes damaged = WithExif(plain, CanonSegment(2, 4));
    ASSERT_TRUE(DropDamagedJpegExif(damaged.data(), damaged.size(), repaired));
    EXPECT_EQ(repaired, plain);
    EXPECT_EQ(Pixels(damaged), Pixels(plain));
}

// A segment length running past the end of the file cuts the file inside its header: the
// segment and what follows are dropped, and the file is refused as before.
TEST(JpegExifCheck, SegmentCutByTheEndOfTheFile)
{
    const Bytes plain = PatternJpeg();
    Bytes segment = ExifSegment();
    segment[2] = 0xFF;
    const Bytes cut = WithExif(plain, segment);
    Bytes repaired;
    ASSERT_TRUE(DropDamagedJpegExif(cut.data(), cut.size(), repaired));
    EXPECT_EQ(repaired, Bytes(plain.begin(), plain.begin() + 2));
    ImageRep image;
    EXPECT_FALSE(image.LoadFromMemory(cut.data(), static_cast<int>(cut.size())));
    // Cut inside the Exif block itself.
    const Bytes shortFile(cut.begin(), cut.begin() + 2 + 30);
    EXPECT_TRUE(DropDamagedJpegExif(shortFile.data(), shortFile.size(), repaired));
    EXPECT_FALSE(image.LoadFromMemory(shortFile.data(), static_cast<int>(shortFile.size())));
}

// Fuzzer-made files whose IFD0 entry count (or an IFD0 offset of 0) sends the image library's
// Exif reader far past the block: they decode as the same file with the block cut out by hand
// (the first, whose scan data is damaged too, is refused like that one).
TEST(JpegExifCheck, FuzzedFilesLoadWithoutTheirExifBlock)
{
    const struct
    {
        const char* name;
        bool decodes;
    } files[] = {{"jpeg_exif_fuzz_a4b4e2a2.jpg", false},
                 {"jpeg_exif_fuzz_b6b9f44f.jpg", true},
                 {"jpeg_exif_fuzz_bcd25566.jpg", true}};
    for (const auto& f : files)
    {
        const Bytes file = Fixture(f.name);
        ASSERT_GT(file.size(), 24u) << f.name;
        // Each holds its Exif segment right after the 20 bytes of SOI and JFIF segment.
        ASSERT_EQ(file[21], 0xE1) << f.name;
        Bytes cut(file.begin(), file.begin() + 20);
        cut.insert(cut.end(), file.begin() + 22 + ((file[22] << 8) | file[23]), file.end());
        Bytes repaired;
        EXPECT_TRUE(DropDamagedJpegExif(file.data(), file.size(), repaired)) << f.name;
        EXPECT_EQ(repaired, cut) << f.name;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(ReadImageHeaderSize(file.data(), file.size(), kImageTypeJPEG, width, height));
        EXPECT_EQ(width, 8) << f.name;
        EXPECT_EQ(height, 8) << f.name;
        const Bytes pixels = Pixels(file);
        EXPECT_EQ(pixels, Pixels(cut)) << f.name;
        EXPECT_EQ(pixels.size(), f.decodes ? 8u * 8u * 3u : 0u) << f.name;
    }
}
