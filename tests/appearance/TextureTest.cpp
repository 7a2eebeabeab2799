// Textures: colorization and opacity, the prepared image, the GL texture's life against the
// recording helper, the stored form of every class version, copies, swaps, the validity
// check and writing the picture to files.

#include "appearance/CDib.h"
#include "appearance/CTexture.h"
#include "appearance/TextureSize.h"
#include "geometry/CBoundingBox2d.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace appearancetest
{
namespace
{

using namespace orlend::imageutils;
using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::TempFolder;
using kerneltest::Thrown;
using orlend::mfc::CArchive;
using orlend::utils::CColor;
using orlend::utils::orlend_ustring;
using tarvio::testing::RecordingDrawingHelper;
using Lines = std::vector<std::string>;

// A new picture (count 0) of the image, or of encoded bytes.
CDib* Picture(std::unique_ptr<ImageRep> image)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(image.release()));
    return dib;
}

// Makes a picture from the bytes of an image file, so that it has a file type and encoded data.
// The tests that store a texture or write it to a file compare these, which a picture made from
// bare pixels would not offer.
CDib* Picture(Bytes bytes)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetEncodedBytes(static_cast<int32_t>(bytes.size()), bytes.data(), false));
    return dib;
}

// The validity report and the size rule are shared by the whole process, not held by a texture.
// The report is emptied before each test and the rule removed after it, so that one test's report
// or rule does not change the next one.
class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override { orlend::model::ClearValidityReport(); }
    void TearDown() override { SetTextureSizeRule(nullptr); }
    RecordingDrawingHelper m_helper;
};

TEST_F(TextureTest, DefaultTextureBindsNothing)
{
    CTexture texture;
    EXPECT_DOUBLE_EQ(texture.GetXScale(), 1.0 / 12.0);
    EXPECT_DOUBLE_EQ(texture.GetYScale(), 1.0 / 12.0);
    EXPECT_EQ(texture.GetAlphaByte(), 255);
    EXPECT_TRUE(texture.IsColorizeRelative());
    EXPECT_EQ(texture.GetImage(), nullptr);
    // Binding a texture without a picture still enables texturing and binds the name 0, so a
    // texture bound earlier does not stay in use.
    texture.Bind(m_helper, true, true, false, 1.0);
    // Take returns the calls recorded since the last Take and empties the record, so each check
    // sees just the calls of its own step.
    EXPECT_EQ(m_helper.Take(), (Lines{"SetTexture2DEnabled(on)", "BindTexture(0)"}));
}

struct OpacityRow
{
    const char* name;
    double transparency;
    int alphaByte;
};

class TextureOpacity : public TextureTest, public ::testing::WithParamInterface<OpacityRow>
{
};

// (1 - transparency) x 255 truncated, the transparency clamped to 0..1 first.
TEST_P(TextureOpacity, AlphaByteFromTransparency)
{
    CTexture texture;
    texture.SetColorize(CColor(), true, GetParam().transparency);
    EXPECT_EQ(texture.GetAlphaByte(), GetParam().alphaByte);
}

// Half gives 127.5, cut to 127, and Quarter gives 191.25, cut to 191; rounding would turn the
// first into 128. AboveOne is clamped to 1 and gives 0, BelowZero is clamped to 0 and gives 255.
INSTANTIATE_TEST_SUITE_P(Values, TextureOpacity,
                         ::testing::Values(OpacityRow{"Half", 0.5, 127}, OpacityRow{"None", 0, 255},
                                           OpacityRow{"Full", 1, 0},
                                           OpacityRow{"Quarter", 0.25, 191},
                                           OpacityRow{"AboveOne", 1.5, 0},
                                           OpacityRow{"BelowZero", -0.5, 255}),
                         [](const ::testing::TestParamInfo<OpacityRow>& rowInfo)
                         { return std::string(rowInfo.param.name); });

TEST_F(TextureTest, ColorizeSetsTheAverageColour)
{
    CTexture texture(u"a.png", Picture(MakeImage(4, 4, ImageRep::kPixelRGB)), 1, 1);
    const CColor pictureAverage = texture.GetImage()->GetAverageColor();
    // Puts in a colour the picture does not have, so the next check can pass only if SetColorize
    // works the average out again.
    texture.SetAverageColor(CColor(1, 2, 3, 255));
    texture.SetColorize(CColor(), true, 0);
    EXPECT_EQ(texture.GetAverageColor(), pictureAverage);
    // With the flag false the texture takes the given colour as its average instead of the
    // picture's.
    texture.SetColorize(CColor(200, 10, 10, 255), false, 0);
    EXPECT_EQ(texture.GetAverageColor(), CColor(200, 10, 10, 255));
    EXPECT_FALSE(texture.IsColorizeRelative());
}

struct UploadRow
{
    const char* name;
    double transparency;
    bool materialTransparency;
    bool modelTransparency;
    double factor;
    int uploadedAlpha;
};

class TextureUpload : public TextureTest, public ::testing::WithParamInterface<UploadRow>
{
};

// Model transparency scales the opacity byte by the factor, clamped to 0..255 rather than
// wrapped; material transparency uses the byte as it is.
TEST_P(TextureUpload, AlphaOfTheUploadedImage)
{
    const UploadRow& row = GetParam();
    CTexture texture(u"a.png", Picture(MakeImage(4, 4, ImageRep::kPixelRGBA)), 1, 1);
    texture.SetColorize(CColor(), true, row.transparency);
    texture.Bind(m_helper, false, row.materialTransparency, row.modelTransparency, row.factor);
    // The first number after the alpha follows the first argument of Bind, false here and
    // therefore 0. The helper hands out texture names from 1 upwards, so the first upload is bound
    // as 1.
    EXPECT_EQ(m_helper.Take(),
              (Lines{"CreateTexture(4x4 alpha " + std::to_string(row.uploadedAlpha) + ", 0, 1, 1)",
                     "SetTexture2DEnabled(on)", "BindTexture(1)"}));
}

// 1 - 200.5 / 255 gives the opacity byte 200.
constexpr double kByte200 = 1.0 - 200.5 / 255.0;

// ModelHalf gives 200 x 0.5 = 100. ModelFactorThree gives 600, which is clamped to 255; wrapped
// into a byte it would be 88. MaterialOnly ignores its factor of 0.5 and stays at 200, and Neither
// ignores the opacity altogether. The half in 200.5 keeps a small floating-point error from
// cutting the byte to 199.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextureUpload,
    ::testing::Values(UploadRow{"ModelHalf", kByte200, false, true, 0.5, 100},
                      UploadRow{"ModelFactorThree", kByte200, false, true, 3.0, 255},
                      UploadRow{"MaterialOnly", kByte200, true, false, 0.5, 200},
                      UploadRow{"Neither", kByte200, false, false, 0.5, 255}),
    [](const ::testing::TestParamInfo<UploadRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

TEST_F(TextureTest, UploadedOnceDeletedAtTheNextBindAfterAChange)
{
    CTexture texture(u"a.png", Picture(MakeImage(4, 4, ImageRep::kPixelRGB)), 1, 1);
    texture.Bind(m_helper, true, true, false, 1.0);
    // The second bind finds the texture already uploaded and must not create another; it only
    // enables and binds the name 1 again.
    texture.Bind(m_helper, true, true, false, 1.0);
    EXPECT_EQ(m_helper.Take(),
              (Lines{"CreateTexture(4x4 alpha 255, 1, 1, 1)", "SetTexture2DEnabled(on)",
                     "BindTexture(1)", "SetTexture2DEnabled(on)", "BindTexture(1)"}));
    // A change only marks the name; the next bind deletes it through the helper.
    texture.SetColorize(CColor(), true, 0.5);
    EXPECT_TRUE(texture.IsDeletionPending());
    EXPECT_TRUE(m_helper.Take().empty());
    // Deletion has to wait for a bind because SetColorize gets no helper to delete with. The old
    // name goes first, then the new image is uploaded with the alpha 127 for half transparency.
    texture.Bind(m_helper, true, true, false, 1.0);
    EXPECT_EQ(m_helper.Take(), (Lines{"DeleteTexture(1)", "CreateTexture(4x4 alpha 127, 1, 1, 1)",
                                      "SetTexture2DEnabled(on)", "BindTexture(2)"}));
    // With a helper at hand the name is deleted at once, and the texture reports 0 until it is
    // uploaded again.
    texture.ReleaseGLTexture(&m_helper);
    EXPECT_EQ(m_helper.Take(), (Lines{"DeleteTexture(2)"}));
    EXPECT_EQ(texture.GetGLTexture(), 0u);
    // CreateGLTexture uploads without enabling or binding. Both transparency flags are off, so the
    // alpha is 255 although the texture is still half transparent.
    EXPECT_TRUE(texture.CreateGLTexture(m_helper, false, false, false, 1.0));
    EXPECT_EQ(m_helper.Take(), (Lines{"CreateTexture(4x4 alpha 255, 0, 1, 1)"}));
}

TEST_F(TextureTest, PreparedImage)
{
    CTexture plain(u"a.jpg", Picture(MakeImage(256, 128, ImageRep::kPixelRGB)), 1, 1);
    // Starts as true so that the check below proves the call set it to false.
    bool made = true;
    ImageRep* prepared = plain.GetPreparedImage(255, true, made);
    EXPECT_FALSE(made);
    // When made is false the result is the picture's own image and must not be deleted. When it is
    // true the caller owns a new image, which is why the later calls put it in a unique_ptr.
    EXPECT_EQ(prepared, plain.GetImage()->GetImageRep());

    CTexture grey(u"g.png", Picture(MakeImage(4, 4, ImageRep::kPixelGray)), 1, 1);
    std::unique_ptr<ImageRep> copy(grey.GetPreparedImage(255, false, made));
    ASSERT_TRUE(made);
    // A grey picture is turned into RGBA, which takes a new image even when its size is left
    // alone.
    EXPECT_TRUE(copy->IsRGBA());

    // With the card's rule installed, a size that is no power of two is resampled.
    SetTextureSizeRule(
        [](int32_t& width, int32_t& height)
        {
            // The rule changes the size in place and reports whether it changed anything, so the
            // old values have to be saved before they are overwritten.
            const int32_t w = width;
            const int32_t h = height;
            width = 256;
            height = 256;
            return w != width || h != height;
        });
    CTexture odd(u"o.jpg", Picture(MakeImage(300, 200, ImageRep::kPixelRGB)), 1, 1);
    std::unique_ptr<ImageRep> resized(odd.GetPreparedImage(255, true, made));
    ASSERT_TRUE(made);
    EXPECT_EQ(resized->GetWidth(), 256);
    EXPECT_EQ(resized->GetHeight(), 256);
    // With the second argument false the size rule is not applied: the 300x200 picture comes back
    // as it is, and no new image is made.
    EXPECT_FALSE(odd.GetPreparedImage(255, false, made) == nullptr);
    EXPECT_FALSE(made);

    CTexture none;
    EXPECT_EQ(none.GetPreparedImage(-1, true, made), nullptr);
}

TEST_F(TextureTest, TextureMapping)
{
    CTexture texture;
    texture.SetXScale(0.5);
    texture.SetYScale(0.25);
    const double s[4] = {1, 0, 0, 0};
    const double t[4] = {0, 1, 0, 0};
    texture.BeginTextureMapping(m_helper, s, t);
    texture.EndTextureMapping(m_helper);
    // The texture matrix is scaled by the inverse of the texture's scales, 1 / 0.5 = 2 and 1 /
    // 0.25 = 4, the second negated so that the picture is turned over vertically. The matrix
    // pushed at the start has to be popped at the end, so the two calls belong together.
    EXPECT_EQ(m_helper.Take(),
              (Lines{"EnableTextureGeneration(1, 0, 0, 0, 0, 1, 0, 0)", "PushMatrix(5890)",
                     "Scale(5890, 2, -4, 1)", "SetTexture2DEnabled(off)",
                     "DisableTextureGeneration", "PopMatrix(5890)"}));
}

TEST_F(TextureTest, CopyFromWithoutModelCopiesThePicture)
{
    // The copy below gets a picture of its own because there is no current model; a model left
    // over from elsewhere would make this a different test.
    ASSERT_EQ(GetCurrentModel(), nullptr);
    CTexture source(u"a.png", Picture(EncodedPicture(kImageTypePNG)), 2, 3);
    source.SetColorize(CColor(9, 8, 7, 255), false, 0.5);
    CTexture copy;
    copy.CopyFrom(source);
    ASSERT_NE(copy.GetImage(), nullptr);
    EXPECT_NE(copy.GetImage(), source.GetImage());
    EXPECT_TRUE(copy.GetImage()->IsEqual(source.GetImage()));
    // One reference, held by the copy itself, so deleting the source cannot take the picture away.
    EXPECT_EQ(copy.GetImage()->GetRefCount(), 1);
    EXPECT_EQ(copy.GetXScale(), 2);
    EXPECT_EQ(copy.GetAlphaByte(), 127);
    EXPECT_EQ(copy.GetColorizeColor(), CColor(9, 8, 7, 255));
    EXPECT_TRUE(copy.IsEquivalent(source));
}

// Swap exchanges the file names and scales but leaves each picture where it was. Afterwards left
// still holds its 2x2 picture under the name r.png, so a caller who wants the pictures exchanged
// has to do that separately.
TEST_F(TextureTest, SwapLeavesThePictures)
{
    CTexture left(u"l.png", Picture(MakeImage(2, 2, ImageRep::kPixelRGB)), 1, 2);
    CTexture right(u"r.png", nullptr, 3, 4);
    CDib* picture = left.GetImage();
    left.Swap(&right);
    EXPECT_EQ(left.GetImage(), picture);
    EXPECT_EQ(right.GetImage(), nullptr);
    EXPECT_EQ(left.GetFileName().ToUtf8(), "r.png");
    EXPECT_EQ(left.GetXScale(), 3);
    EXPECT_EQ(right.GetYScale(), 2);
}

TEST_F(TextureTest, ValidityOfTheScales)
{
    orlend::model::SkipValidityChecksScope checksOn(true);
    CTexture texture;
    // A scale of zero has no inverse, and the texture mapping scales by exactly that.
    texture.SetXScale(0);
    // Checking alone reports the problem and leaves the scale at 0, so the second check still has
    // something to find.
    EXPECT_EQ(texture.CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    const std::string report = GetValidityReport().ToUtf8();
    EXPECT_NE(report.find("The X scale for CTexture"), std::string::npos);
    EXPECT_EQ(report.back(), '\n');
    ClearValidityReport();
    // Fixing sets the scale to 1.0 and returns kValid, as nothing wrong remains. That something
    // was repaired can be seen only in the report, which was cleared just before so that it holds
    // nothing but this call's text.
    EXPECT_EQ(texture.CheckValidity(kCheckAndFix, nullptr), kValid);
    EXPECT_NE(GetValidityReport().ToUtf8().find("is not valid - fixed\n"), std::string::npos);
    EXPECT_EQ(texture.GetXScale(), 1.0);
    EXPECT_EQ(texture.CheckValidity(kCheckSkipSome, nullptr), kValid);
}

// The bytes of a texture of a class version: the parts present in it, in order.
struct VersionRow
{
    const char* name;
    uint32_t version;
    // Two zero bytes ahead of the picture, for the entity fields of a texture.
    bool entityPart;
    int pictureForm; // 0 object reference, 1 in place
    bool colour;
    // Two integers at the very end, read past without any effect the test looks for.
    bool extraWords;
};

class TextureVersion : public TextureTest, public ::testing::WithParamInterface<VersionRow>
{
};

TEST_P(TextureVersion, ReadsItsForm)
{
    const VersionRow& row = GetParam();
    CDib source;
    Bytes png = EncodedPicture(kImageTypePNG);
    ASSERT_TRUE(source.SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    // Pictures and entities in the current forms; only the texture's version varies.
    const Bytes pictureObject = Store([&](CArchive& a) { orlend::mfc::WriteObject(a, &source); });
    const Bytes pictureFields = Store([&](CArchive& a) { source.Serialize(a); });
    Bytes bytes;
    if (row.entityPart)
    {
        bytes = Join({bytes, Bytes{0x00, 0x00}});
    }
    // An object reference is written with its class header, while the form in place is a byte 1
    // followed by the bare fields. Reading one as the other would shift everything after it.
    bytes = Join({bytes, row.pictureForm == 0 ? pictureObject : Join({Bytes{1}, pictureFields})});
    bytes = Join({bytes, Double(2.5), Double(4.0), modeltest::ArchiveText("bricks.png")});
    if (row.colour)
    {
        bytes = Join({bytes, Bytes{10, 20, 30, 255}});
    }
    if (row.extraWords)
    {
        bytes = Join({bytes, Int32(7), Int32(8)});
    }
    // One byte that belongs to nothing. Exactly one byte has to be left after the read: none would
    // mean the texture read too far, more that it stopped early.
    bytes = Join({bytes, Bytes{0xAB}});

    LoadedVersions versions{{"CTexture", row.version}, {"CEntity", 3}, {"CDib", 3}};
    // The counter is shared by all pictures, so the test compares it before and after. Reading a
    // texture must not decode its picture.
    const int64_t decodes = CDib::GetDecodeCount();
    CTexture texture;
    uint64_t leftover = 0;
    Load(bytes,
         [&](CArchive& archive)
         {
             texture.Serialize(archive);
             leftover = archive.GetBytesRemaining();
         });
    EXPECT_EQ(leftover, 1u);
    EXPECT_EQ(texture.GetXScale(), 2.5);
    EXPECT_EQ(texture.GetYScale(), 4.0);
    EXPECT_EQ(texture.GetFileName().ToUtf8(), "bricks.png");
    ASSERT_NE(texture.GetImage(), nullptr);
    // The same bytes; the quality is what the file held (none for PNG).
    EXPECT_EQ(texture.GetImage()->GetEncodedLength(), source.GetEncodedLength());
    EXPECT_EQ(texture.GetImage()->GetFileType(), kImageTypePNG);
    EXPECT_EQ(texture.GetImage()->GetRefCount(), 1);
    // Version 0 stores no colour, and the texture then keeps the default one instead of working
    // out an average, which would need a decode.
    EXPECT_EQ(texture.GetAverageColor(), row.colour ? CColor(10, 20, 30, 255) : CColor());
    EXPECT_EQ(CDib::GetDecodeCount(), decodes);
}

// Version 1 adds the colour, 2 puts the picture in place, 3 appends the two integers and 4 drops
// them again. Version 5 adds the entity part in front, and 6 returns to the object reference. The
// layout does not simply grow, so a reader cannot test for a minimum version alone.
INSTANTIATE_TEST_SUITE_P(Versions, TextureVersion,
                         ::testing::Values(VersionRow{"v0", 0, false, 0, false, false},
                                           VersionRow{"v1", 1, false, 0, true, false},
                                           VersionRow{"v2", 2, false, 1, true, false},
                                           VersionRow{"v3", 3, false, 1, true, true},
                                           VersionRow{"v4", 4, false, 1, true, false},
                                           VersionRow{"v5", 5, true, 1, true, false},
                                           VersionRow{"v6", 6, true, 0, true, false}),
                         [](const ::testing::TestParamInfo<VersionRow>& rowInfo)
                         { return std::string(rowInfo.param.name); });

class TextureRoundTrip : public TextureTest, public ::testing::WithParamInterface<int32_t>
{
};

TEST_P(TextureRoundTrip, ReadsBackWhatEachFormatWrites)
{
    CTexture written(u"c:\\maps\\wood.jpg", Picture(EncodedPicture(kImageTypeJPEG)), 3, 5);
    // Not the picture's real average, so it can come back only if it was stored and read.
    written.SetAverageColor(CColor(1, 2, 3, 4));
    Bytes bytes;
    {
        // The save version applies only inside this block; reading is set up separately through
        // LoadedVersions with the same number.
        SaveFormat format(GetParam());
        bytes = Store([&](CArchive& a) { written.Serialize(a); });
    }
    LoadedVersions versions(GetParam());
    CTexture read;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_TRUE(read.IsEquivalent(written));
    EXPECT_EQ(read.GetAverageColor(), CColor(1, 2, 3, 4));
    ASSERT_NE(read.GetImage(), nullptr);
    EXPECT_EQ(read.GetImage()->GetFileType(), kImageTypeJPEG);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureRoundTrip,
                         ::testing::ValuesIn(orlend::model::kSaveVersions));

TEST_F(TextureTest, CutStreamFailsTheRead)
{
    CTexture written(u"a.png", Picture(EncodedPicture(kImageTypePNG)), 3, 5);
    const Bytes bytes = Store([&](CArchive& a) { written.Serialize(a); });
    // The last length lacks a single byte, so even a cut in the final field has to be noticed
    // rather than leave a half-read value.
    for (size_t length : {size_t(1), bytes.size() / 2, bytes.size() - 1})
    {
        CTexture read;
        const Thrown thrown = Catch(
            [&]
            { Load(modeltest::Prefix(bytes, length), [&](CArchive& a) { read.Serialize(a); }); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
    }
}

TEST_F(TextureTest, WriteImageFile)
{
    TempFolder folder;
    const Bytes png = EncodedPicture(kImageTypePNG, 8, 6);
    CTexture texture(u"a.png", Picture(png), 1, 1);
    const std::string same = folder.File("same.png");
    // With the same file type, no part and no resizing, the stored bytes are written as they are.
    // Encoding the picture again could change them and fail the comparison.
    EXPECT_EQ(texture.WriteImageFile(orlend_ustring(same), nullptr, nullptr, false), 0);
    const std::string text = kerneltest::ReadWholeFile(same);
    EXPECT_EQ(Bytes(text.begin(), text.end()), png);

    const std::string power = folder.File("power.png");
    // The last argument asks for sides that are powers of two. They are rounded down, so 8 stays 8
    // and 6 becomes 4.
    EXPECT_EQ(texture.WriteImageFile(orlend_ustring(power), nullptr, nullptr, true), 0);
    CDib written;
    ASSERT_TRUE(written.LoadFile(orlend_ustring(power)));
    EXPECT_EQ(written.GetWidth(), 8);
    EXPECT_EQ(written.GetHeight(), 4);

    // Half the picture across: half the width.
    orlend::geometry::CBoundingBox2d half;
    // The box is given in fractions of the picture, from 0 to 1. Half of 8 columns leaves 4, and
    // the full height leaves 6.
    half.Add({0, 0});
    half.Add({0.5, 1});
    const std::string part = folder.File("part.png");
    EXPECT_EQ(texture.WriteImageFile(orlend_ustring(part), nullptr, &half, false), 0);
    ASSERT_TRUE(written.LoadFile(orlend_ustring(part)));
    EXPECT_EQ(written.GetWidth(), 4);
    EXPECT_EQ(written.GetHeight(), 6);

    // A file type that cannot be written gives 1 and a texture without a picture gives 2, while 0
    // means the file was written.
    EXPECT_EQ(texture.WriteImageFile(orlend_ustring(folder.File("x.psd")), nullptr, nullptr, false),
              1);
    CTexture none;
    EXPECT_EQ(none.WriteImageFile(orlend_ustring(same), nullptr, nullptr, false), 2);
    // A gif name is changed to png for the export, while tif stays as it is.
    EXPECT_EQ(GetTextureExportFileName(u"a/b.gif").ToUtf8(), "a/b.png");
    EXPECT_EQ(GetTextureExportFileName(u"a/b.tif").ToUtf8(), "a/b.tif");
    EXPECT_EQ(LargestPowerOfTwoAtMost(300), 256);
    EXPECT_EQ(LargestPowerOfTwoAtMost(1), 1);
    // The result is at least 1 even for zero or negative input, so it can serve as an image side
    // without another check.
    EXPECT_EQ(LargestPowerOfTwoAtMost(-4), 1);
}

} // namespace
} // namespace appearancetest
