// Stored bitmaps: the stored form by class version and save format from hand-built bytes,
// lazy decoding and its failure mark, alpha counts, equality, consistency and file output.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "appearance/ShadowStencil.h"
#include "foundation/FileUtils.h"
#include "kernel/CArchive.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "xml/DocumentImageServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace appearancetest
{
namespace
{

using namespace orlend::imageutils;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::TempFolder;
using kerneltest::Thrown;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;

// Reads the bytes as a CDib's own fields; leftover receives what the read left.
std::unique_ptr<CDib> ReadDib(const Bytes& bytes, uint64_t* leftover = nullptr)
{
    auto dib = std::make_unique<CDib>();
    // Load passes the archive into the callback, so the count of unread bytes has to be taken
    // there, straight after Serialize. If the read throws, the unique_ptr frees the half-read
    // picture.
    Load(bytes,
         [&](CArchive& archive)
         {
             dib->Serialize(archive);
             if (leftover != nullptr)
             {
                 *leftover = archive.GetBytesRemaining();
             }
         });
    return dib;
}

// Goes through a string and converts each char to a byte, so the result compares directly with the
// vectors built by hand.
Bytes ReadBytes(const std::string& path)
{
    const std::string text = kerneltest::ReadWholeFile(path);
    return Bytes(text.begin(), text.end());
}

// Returns void because ASSERT_TRUE needs a void function. A failed write ends this helper and
// marks the test as failed, but the caller carries on.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    ASSERT_TRUE(orlend::utils::WriteWholeFile(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                              orlend_ustring(path)));
}

// Copies out the encoded bytes for comparison. The picture must hold a compressed image, since the
// pointer is used without a check.
Bytes StoredBytes(const CDib& dib)
{
    return Bytes(dib.GetCompressedImage()->GetBytes(),
                 dib.GetCompressedImage()->GetBytes() + dib.GetEncodedLength());
}

// One stream and what reading it should give. In the rows, type 1 goes with JPEG bytes, 4 with PNG
// bytes and 0 with no recognised picture.
struct ReadRow
{
    const char* name;
    uint32_t version;
    // A function rather than a value, so that a row's picture is encoded when its test runs, not
    // when the table is built.
    std::function<Bytes()> bytes;
    bool hasData;
    int32_t type;
    int32_t quality;
    // Bytes the read must leave behind: 4 means it stopped exactly before the sentinel.
    uint64_t leftover;
};

class DibRead : public ::testing::TestWithParam<ReadRow>
{
};

TEST_P(DibRead, FieldsByClassVersion)
{
    const ReadRow& row = GetParam();
    // The class version is not in the bytes. It has to be set before ReadDib runs and stay in
    // scope until it returns.
    LoadedVersions versions{{"CDib", row.version}};
    // The counter is shared by all pictures in the process, so the test compares against a
    // starting value instead of zero.
    const int64_t decodes = CDib::GetDecodeCount();
    uint64_t leftover = 0;
    const auto dib = ReadDib(row.bytes(), &leftover);
    EXPECT_EQ(dib->HasImageData(), row.hasData);
    EXPECT_EQ(dib->GetFileType(), row.type);
    EXPECT_EQ(dib->GetJpegQuality(), row.quality);
    EXPECT_EQ(leftover, row.leftover);
    // Reading keeps the bytes; nothing is decoded.
    EXPECT_EQ(CDib::GetDecodeCount(), decodes);
    // Peek must report the missing pixels as null, where GetImageRep would decode to supply them.
    EXPECT_EQ(dib->PeekImageRep(), nullptr);
}

// Follows the picture in most streams. Reading one field too many or too few changes the leftover
// count from 4.
const Bytes kSentinel = {0xAB, 0xCD, 0xEF, 0x01};

Bytes Jpeg()
{
    return EncodedPicture(kImageTypeJPEG);
}
Bytes Png()
{
    return EncodedPicture(kImageTypePNG);
}
// Puts a four-byte length before the bytes, as the stored form has it: {1, 2, 3} becomes seven
// bytes, the length 3 and then the three.
Bytes Sized(const Bytes& bytes)
{
    return Join({Int32(static_cast<int32_t>(bytes.size())), bytes});
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DibRead,
    ::testing::Values(ReadRow{"v0_ReadsNothing", 0, [] { return kSentinel; }, false, 0, 0, 4},
                      ReadRow{"v1_NoTypeWord", 1,
                              [] {
                                  // Version 1 starts directly with the length, so type 4 can come
                                  // only from looking at the picture bytes.
                                  return Join({Sized(Png()), kSentinel});
                              },
                              true, 4, 0, 4},
                      ReadRow{"v1_JpegHasNoQuality", 1,
                              [] {
                                  return Join({Sized(Jpeg()), kSentinel});
                              },
                              true, 1, 0, 4},
                      ReadRow{"v2_JpegHasNoQuality", 2,
                              [] {
                                  // Version 2 adds the type word in front but still has no quality
                                  // word, so a JPEG ends with its bytes.
                                  return Join({Int32(1), Sized(Jpeg()), kSentinel});
                              },
                              true, 1, 0, 4},
                      ReadRow{"v3_JpegQualityFollows", 3,
                              [] {
                                  // From version 3 a JPEG type word means a quality word after the
                                  // bytes; 85 must be consumed and kept.
                                  return Join({Int32(1), Sized(Jpeg()), Int32(85), kSentinel});
                              },
                              true, 1, 85, 4},
                      ReadRow{"v3_PngHasNoQuality", 3,
                              [] {
                                  return Join({Int32(4), Sized(Png()), kSentinel});
                              },
                              true, 4, 0, 4},
                      ReadRow{"v3_PictDropped", 3,
                              [] {
                                  // Type 6 is refused although the bytes are a good PNG. They must
                                  // still be consumed, or whatever follows in the archive would be
                                  // read from the wrong place.
                                  return Join({Int32(6), Sized(Png()), kSentinel});
                              },
                              false, 0, 0, 4},
                      ReadRow{"v3_TypeFromBytes", 3,
                              [] {
                                  // The type word says 4 but the bytes are JPEG. The reported type
                                  // follows the bytes, while the quality word follows the type
                                  // word: none is read, so the sentinel stays whole.
                                  return Join({Int32(4), Sized(Jpeg()), kSentinel});
                              },
                              true, 1, 0, 4},
                      ReadRow{"v3_LengthZero", 3,
                              [] {
                                  // With type word 1 the quality word is present even when the
                                  // length is zero. The 77 must be consumed, leaving 0 bytes, yet
                                  // the empty picture reports quality 0.
                                  return Join({Int32(1), Int32(0), Int32(77)});
                              },
                              false, 0, 0, 0},
                      ReadRow{"v3_UnknownBytesKeepType0", 3,
                              [] {
                                  // Three bytes of no known format are kept as data, but the type
                                  // word 2 is not believed and the type becomes 0.
                                  return Join({Int32(2), Sized(Bytes{1, 2, 3}), kSentinel});
                              },
                              true, 0, 0, 4}),
    [](const ::testing::TestParamInfo<ReadRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

struct BadRow
{
    const char* name;
    Bytes bytes;
    // Expected cause of the archive error: 1 for the negative length, 3 where the stream has fewer
    // bytes than the read asks for.
    int32_t cause;
};

class DibBadRead : public ::testing::TestWithParam<BadRow>
{
};

// Lengths come from the file: a negative one, or one beyond the bytes left, fails the read
// before anything is allocated for it.
TEST_P(DibBadRead, FailsWithArchiveError)
{
    const BadRow& row = GetParam();
    // No class versions are set here, so these streams are read under the default one, which
    // expects a type word and, for type 1, a quality word.
    const Thrown thrown = Catch([&] { ReadDib(row.bytes); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, row.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DibBadRead,
    ::testing::Values(BadRow{"NegativeLength", Join({Int32(4), Int32(-5), kSentinel}), 1},
                      BadRow{"HugeLength", Join({Int32(4), Int32(0x7FFFFFF0), kSentinel}), 3},
                      BadRow{"LengthPastEnd", Join({Int32(4), Int32(9), kSentinel}), 3},
                      BadRow{"QualityCut", Join({Int32(1), Int32(2), Bytes{1, 2}}), 3}),
    [](const ::testing::TestParamInfo<BadRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

struct WriteCase
{
    int32_t saveVersion;
    ImageFileType type;
};

class DibWrite : public ::testing::TestWithParam<WriteCase>
{
};

// GIF and Targa pictures go out as PNG for formats before 6000; JPEG carries its quality
// word from 6000 on. What is written reads back under the format's own class versions.
TEST_P(DibWrite, FieldsBySaveFormat)
{
    const WriteCase& c = GetParam();
    CDib dib;
    Bytes original = EncodedPicture(c.type);
    ASSERT_FALSE(original.empty());
    ASSERT_TRUE(dib.SetEncodedBytes(static_cast<int32_t>(original.size()), original.data(), false));
    ASSERT_EQ(dib.GetFileType(), c.type);

    Bytes written;
    {
        // The save format applies inside this block, so it is gone before the class versions for
        // reading are set.
        SaveFormat format(c.saveVersion);
        written = Store([&](CArchive& archive) { dib.Serialize(archive); });
    }
    // For example, a GIF saved at 5000 gives asPng true and quality false; a JPEG at 6000 gives
    // the reverse.
    const bool asPng = c.saveVersion <= 5000 && c.type != kImageTypeJPEG;
    const bool quality = c.saveVersion >= 6000 && c.type == kImageTypeJPEG;
    // A type word and a length word take 8 bytes; without them the slice below would run past the
    // end.
    ASSERT_GE(written.size(), 8u);
    const Bytes typeWord(written.begin(), written.begin() + 4);
    EXPECT_EQ(typeWord, Int32(asPng ? kImageTypePNG : c.type));
    // Re-encoded PNG bytes depend on the encoder, so those cases check the type word here and the
    // read-back below. Otherwise the whole stream is known, ending in -1 for a JPEG whose quality
    // was not set.
    if (!asPng)
    {
        EXPECT_EQ(written, Join({Int32(c.type), Sized(original), quality ? Int32(-1) : Bytes{}}));
    }
    // The picture itself keeps its bytes.
    EXPECT_EQ(StoredBytes(dib), original);

    LoadedVersions versions(c.saveVersion);
    // Starts at 1 so that the 0 expected below must come from the read itself.
    uint64_t leftover = 1;
    const auto read = ReadDib(written, &leftover);
    EXPECT_EQ(leftover, 0u);
    EXPECT_EQ(read->GetFileType(), asPng ? kImageTypePNG : c.type);
    // Decoding proves that the written bytes are a real picture, which the type word alone would
    // not show. The sample pictures are 8 pixels wide.
    ASSERT_NE(read->GetImageRep(), nullptr);
    EXPECT_EQ(read->GetWidth(), 8);
}

// Pairs each save version with three picture types, so a version added to kSaveVersions is tested
// without a change here.
std::vector<WriteCase> AllWriteCases()
{
    std::vector<WriteCase> cases;
    for (int32_t version : orlend::model::kSaveVersions)
    {
        for (ImageFileType type : {kImageTypeJPEG, kImageTypeGIF, kImageTypeTGA})
        {
            cases.push_back({version, type});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, DibWrite, ::testing::ValuesIn(AllWriteCases()),
                         [](const ::testing::TestParamInfo<WriteCase>& caseInfo)
                         {
                             // The extension must come without its dot, because a dot is not
                             // allowed in a test name.
                             return "s" + std::to_string(caseInfo.param.saveVersion) + "_" +
                                    GetImageFileExtension(caseInfo.param.type).ToUtf8();
                         });

TEST(Dib, EmptyPictureWritesTypeAndLengthZero)
{
    CDib empty;
    const Bytes written = Store([&](CArchive& archive) { empty.Serialize(archive); });
    // Eight bytes in all: type 0 and length 0, with no quality word after them.
    EXPECT_EQ(written, Join({Int32(0), Int32(0)}));
    EXPECT_FALSE(ReadDib(written)->HasImageData());
}

TEST(Dib, DecodesOnceAndOnlyWhenPixelsAreNeeded)
{
    Bytes png = Png();
    CDib dib;
    ASSERT_TRUE(dib.SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    const int64_t before = CDib::GetDecodeCount();
    // The length is answered from the stored bytes, so the counter must not move.
    EXPECT_EQ(dib.GetEncodedLength(), static_cast<int32_t>(png.size()));
    EXPECT_EQ(CDib::GetDecodeCount(), before);
    ASSERT_NE(dib.GetImageRep(), nullptr);
    EXPECT_TRUE(dib.HasOpaquePixels());
    EXPECT_NE(dib.GetPixels(), nullptr);
    // The three pixel requests above share one decode, because the first leaves its result in the
    // picture.
    EXPECT_EQ(CDib::GetDecodeCount(), before + 1);
    // Dropping the pixels keeps the encoded bytes, so the next request can decode again and the
    // counter reaches before + 2.
    dib.DropImageRep();
    EXPECT_NE(dib.GetImageRep(), nullptr);
    EXPECT_EQ(CDib::GetDecodeCount(), before + 2);
}

TEST(Dib, FailedDecodeIsMarkedUntilTheContentIsReplaced)
{
    Bytes junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    CDib dib;
    ASSERT_TRUE(dib.SetEncodedBytes(static_cast<int32_t>(junk.size()), junk.data(), false));
    const int64_t before = CDib::GetDecodeCount();
    // This first attempt fails and sets the mark; the calls that follow must see the mark and not
    // decode.
    EXPECT_EQ(dib.GetImageRep(), nullptr);
    EXPECT_TRUE(dib.IsDecodeFailed());
    // Answers as if there were no picture, and never tries again.
    EXPECT_TRUE(dib.IsOpaque());
    EXPECT_FALSE(dib.HasOpaquePixels());
    EXPECT_EQ(dib.GetAverageColor().GetPacked(), 0u);
    EXPECT_FALSE(dib.Resize(2, 2, false));
    EXPECT_EQ(CDib::GetDecodeCount(), before + 1);
    // The undecodable bytes are still held as content, and the picture still equals itself without
    // pixels to compare.
    EXPECT_TRUE(dib.HasImageData());
    EXPECT_TRUE(dib.IsEqual(&dib));

    // New content is decoded again.
    ASSERT_TRUE(dib.SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGB).release()));
    EXPECT_FALSE(dib.IsDecodeFailed());
    EXPECT_NE(dib.GetImageRep(), nullptr);
}

TEST(Dib, SetImageRepEncodesByPixelSize)
{
    CDib rgb;
    // Three-channel pixels are stored as JPEG at quality 70; with an alpha channel they go to PNG,
    // since JPEG cannot hold alpha.
    ASSERT_TRUE(rgb.SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGB).release()));
    EXPECT_EQ(rgb.GetFileType(), kImageTypeJPEG);
    EXPECT_EQ(rgb.GetJpegQuality(), 70);
    CDib rgba;
    ASSERT_TRUE(rgba.SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGBA).release()));
    EXPECT_EQ(rgba.GetFileType(), kImageTypePNG);
    // The same picture again is no work.
    ImageRep* held = rgba.GetImageRep();
    // The picture already owns this pointer. Freeing the old image before taking the new one would
    // leave it dangling, so the call must notice that they are the same.
    EXPECT_TRUE(rgba.SetImageRep(held));
    EXPECT_EQ(rgba.GetImageRep(), held);
}

TEST(Dib, AlphaCounts)
{
    auto image = MakeImage(4, 1, ImageRep::kPixelRGBA);
    uint8_t* row = image->GetRowPointer(0);
    // Alpha is every fourth byte, so the four pixels get 255, 0, 0 and 128: one opaque (1/4 =
    // 0.25), two transparent (2/4 = 0.5) and one partial that counts in neither fraction.
    row[3] = 255;
    row[7] = 0;
    row[11] = 0;
    row[15] = 128;
    CDib dib;
    ASSERT_TRUE(dib.SetImageRep(image.release()));
    EXPECT_TRUE(dib.HasOpaquePixels());
    EXPECT_TRUE(dib.HasTransparentPixels());
    EXPECT_TRUE(dib.HasPartialTransparency());
    EXPECT_FALSE(dib.IsOpaque());
    EXPECT_DOUBLE_EQ(dib.GetOpaqueFraction(), 0.25);
    EXPECT_DOUBLE_EQ(dib.GetTransparentFraction(), 0.5);
    const auto opaque = dib.GetOpaquePixels();
    ASSERT_NE(opaque, nullptr);
    // Byte 7 is the second pixel's alpha. It was set to 0 above and must come back as 255 here.
    EXPECT_EQ(opaque[7], 255);

    CDib rgb;
    ASSERT_TRUE(rgb.SetImageRep(MakeImage(3, 2, ImageRep::kPixelRGB).release()));
    EXPECT_TRUE(rgb.IsOpaque());
    EXPECT_DOUBLE_EQ(rgb.GetOpaqueFraction(), 1.0);
    // The RGB picture had no alpha and counted as fully opaque; the conversion gives it alpha
    // taken from its grey values.
    ASSERT_TRUE(rgb.ConvertGreyToAlpha());
    EXPECT_FALSE(rgb.IsOpaque());
}

TEST(Dib, Equality)
{
    Bytes png = Png();
    CDib first;
    CDib second;
    CDib empty;
    CDib otherEmpty;
    EXPECT_FALSE(first.IsEqual(nullptr));
    EXPECT_TRUE(empty.IsEqual(&empty));
    EXPECT_TRUE(empty.IsEqual(&otherEmpty));
    ASSERT_TRUE(first.SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    // Checked in both directions, because the empty side may be either the object or the argument.
    EXPECT_FALSE(first.IsEqual(&empty));
    EXPECT_FALSE(empty.IsEqual(&first));
    ASSERT_TRUE(second.SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    EXPECT_TRUE(first.IsEqual(&second));
    // A copy is equal; one changed byte is not.
    const CDib copy(first);
    EXPECT_TRUE(copy.IsEqual(&first));
    // The reference count belongs to each object, so a copy starts at 0.
    EXPECT_EQ(copy.GetRefCount(), 0);
    // XOR with a nonzero mask is certain to change the byte. The first picture must hold its own
    // copy of the bytes, or this edit would reach it too.
    png[png.size() - 5] ^= 0x55;
    ASSERT_TRUE(second.SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    EXPECT_FALSE(first.IsEqual(&second));
}

TEST(Dib, Consistency)
{
    CDib empty;
    EXPECT_TRUE(empty.IsConsistent());
    Bytes png = Png();
    CDib dib;
    ASSERT_TRUE(dib.SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    // The header has not been read: nothing is read to answer.
    EXPECT_TRUE(dib.IsConsistent());
    EXPECT_FALSE(dib.GetCompressedImage()->IsHeaderRead());
    // Asking for the width reads the header, so the next consistency check has a real size to work
    // with.
    EXPECT_EQ(dib.GetWidth(), 8);
    EXPECT_TRUE(dib.IsConsistent());

    // Unknown bytes: their header reads as nothing, so the size stays unknown.
    Bytes junk = {1, 2, 3, 4, 5};
    CDib unknown;
    ASSERT_TRUE(unknown.SetEncodedBytes(5, junk.data(), false));
    EXPECT_EQ(unknown.GetFileType(), kImageTypeUnknown);
    EXPECT_TRUE(unknown.IsConsistent());
}

TEST(Dib, WriteFileKeepsStoredBytesWherePossible)
{
    TempFolder folder;
    Bytes gif = EncodedPicture(kImageTypeGIF);
    CDib dib;
    ASSERT_TRUE(dib.SetEncodedBytes(static_cast<int32_t>(gif.size()), gif.data(), false));
    const std::string asGif = folder.File("a.gif");
    const std::string asPng = folder.File("a.png");
    const std::string asOther = folder.File("a.xyz");
    // The file extension picks the format. The same type, or an extension that is not known,
    // writes the stored bytes unchanged; .png makes the GIF be encoded anew.
    ASSERT_TRUE(dib.WriteFile(orlend_ustring(asGif)));
    ASSERT_TRUE(dib.WriteFile(orlend_ustring(asPng)));
    ASSERT_TRUE(dib.WriteFile(orlend_ustring(asOther)));
    EXPECT_EQ(ReadBytes(asGif), gif);
    EXPECT_EQ(ReadBytes(asOther), gif);
    const Bytes png = ReadBytes(asPng);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(GetImageFileTypeOfBytes(png.data(), png.size()), kImageTypePNG);
    // Answered from the name: no such files exist in the folder.
    EXPECT_TRUE(dib.CanWriteFile(u"x.tif"));
    EXPECT_TRUE(dib.CanWriteFile(u"x.gif"));
    EXPECT_FALSE(dib.CanWriteFile(u"x.psd"));

    CDib empty;
    EXPECT_FALSE(empty.WriteFile(orlend_ustring(folder.File("b.png"))));
    CDib loaded;
    EXPECT_TRUE(loaded.LoadFile(orlend_ustring(asPng)));
    EXPECT_EQ(loaded.GetFileType(), kImageTypePNG);
    // A failed load does not keep the earlier picture: the PNG loaded just before is gone
    // afterwards.
    EXPECT_FALSE(loaded.LoadFile(orlend_ustring(folder.File("missing.png"))));
    EXPECT_FALSE(loaded.HasImageData());
}

TEST(Dib, CreateFromPixelsAndResizedCopies)
{
    // Four by two pixels at three bytes each, 24 bytes in all.
    const Bytes pixels(4 * 2 * 3, 100);
    CDib dib;
    // 16 bits per pixel is refused and the picture stays empty.
    EXPECT_FALSE(dib.CreateFromPixels(4, 2, 16, pixels.data(), 1.0));
    EXPECT_FALSE(dib.HasImageData());
    // The last argument scales the result: 4 by 2 at 2.0 becomes 8 by 4.
    ASSERT_TRUE(dib.CreateFromPixels(4, 2, 24, pixels.data(), 2.0));
    EXPECT_EQ(dib.GetWidth(), 8);
    EXPECT_EQ(dib.GetHeight(), 4);
    EXPECT_EQ(dib.GetBitsPerPixel(), 24);
    // The caller owns the copy; the source must keep its width of 8.
    const std::unique_ptr<CDib> copy(dib.CreateResizedCopy(2, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 2);
    EXPECT_EQ(dib.GetWidth(), 8);
    ASSERT_TRUE(dib.Resize(4, 4, true));
    EXPECT_EQ(dib.GetWidth(), 4);
    // With the pixels gone, a width of 4 shows that Resize also replaced the encoded bytes.
    dib.DropImageRep();
    EXPECT_EQ(dib.GetWidth(), 4);
}

TEST(ShadowStencil, MasksAndProjection)
{
    using namespace orlend::appearance;
    // The low mask leaves out the top bit: 8 bits give 0x7F, and a single bit leaves nothing, 0.
    EXPECT_EQ(LowBitsMask(8), 0x7Fu);
    EXPECT_EQ(AllBitsMask(8), 0xFFu);
    EXPECT_EQ(LowBitsMask(1), 0u);
    // A point light above the ground plane z = 0 casts (1, 1, 5) to (2, 2, 0).
    const double plane[4] = {0, 0, 1, 0};
    const double light[3] = {0, 0, 10};
    double m[16];
    ShadowProjectionMatrix(plane, light, true, m);
    const double p[4] = {1, 1, 5, 1};
    double q[4];
    for (int row = 0; row < 4; ++row)
    {
        q[row] = 0;
        for (int column = 0; column < 4; ++column)
        {
            // The matrix is stored column by column, so the column index is the one multiplied by
            // 4.
            q[row] += m[column * 4 + row] * p[column];
        }
    }
    // The projection leaves a fourth coordinate that need not be 1, so each result is divided by
    // it.
    EXPECT_DOUBLE_EQ(q[0] / q[3], 2.0);
    EXPECT_DOUBLE_EQ(q[1] / q[3], 2.0);
    EXPECT_DOUBLE_EQ(q[2] / q[3], 0.0);
}

TEST(Dib, InstalledAsThePackagesImageServices)
{
    // Initialisation comes first, as the services fetched next are expected to be in place after
    // it.
    orlend::appearance::InitializeAppearance();
    orlend::IDocumentImageServices* services = orlend::GetDocumentImageServices();
    ASSERT_NE(services, nullptr);
    TempFolder folder;
    const Bytes png = Png();
    WriteBytes(folder.File("p.png"), png);
    // The services hand out a raw pointer, which goes back through DeleteImage at the end.
    CDib* image = services->CreateImage();
    ASSERT_TRUE(services->LoadImage(image, orlend_ustring(folder.File("p.png"))));
    EXPECT_EQ(image->GetFileType(), kImageTypePNG);
    ASSERT_TRUE(services->SaveImage(image, orlend_ustring(folder.File("q.png"))));
    // Saving a PNG under a .png name passes the stored bytes through, so the two files match byte
    // for byte.
    EXPECT_EQ(ReadBytes(folder.File("q.png")), png);
    // No current model: nothing to share with.
    EXPECT_EQ(services->FindEqualImage(image), nullptr);
    services->DeleteImage(image);
}

} // namespace
} // namespace appearancetest
