// Background pictures: stored paths, the read ladder of every class version, the forms each
// save format writes, references, copies and swaps, the setters and the validity check.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/StoredPicturePath.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
using kerneltest::Thrown;
using orlend::appearance::CurrentArchivePathScope;
using orlend::appearance::FromStoredPath;
using orlend::appearance::ToStoredPath;
using orlend::mfc::CArchive;
using orlend::utils::orlend_ustring;

// Checks how background pictures are stored, read back and changed. Path tables cover both
// directions between a path in memory and its form in a model file. The reading tests build the
// bytes of each class version by hand, and the writing tests send a picture through a save format
// and back. Both depend on scopes: the class versions and the model file's path must be set while
// an archive is read, and the writing side's scopes must be closed before reading begins. The
// remaining tests cover the setters, image ownership and the validity check, which needs damaged
// bytes because the setters refuse a bad opacity.
CDib* Picture(int width, int height)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(MakeImage(width, height, ImageRep::kPixelRGB).release()));
    return dib;
}

// --- stored paths ---

struct StoredPathRow
{
    // This becomes part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* path;      // in memory
    const char* modelFile; // the model file being written
    const char* stored;    // what the file keeps
};

// TEST_P needs a fixture class of its own to bind the table to. The two path tables have separate
// ones because their rows differ in type.
class StoredPathTable : public ::testing::TestWithParam<StoredPathRow>
{
};

TEST_P(StoredPathTable, WritesTheFileForm)
{
    const StoredPathRow& row = GetParam();
    // ToUtf8 gives a string object, so this compares the texts and not two pointers.
    EXPECT_EQ(ToStoredPath(orlend_ustring(row.path), orlend_ustring(row.modelFile)).ToUtf8(),
              row.stored);
}

// A picture below the model's folder is stored relative to it, with ".\" and backslashes on either
// system. With a drive letter, case and slash direction don't matter, so c:\models matches
// C:/models, while Linux paths keep their case. The folder must match up to a separator: models2
// starts with models, but is another folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, StoredPathTable,
    ::testing::Values(StoredPathRow{"WindowsDriveInEitherCase", "c:\\models\\photos\\a.jpg",
                                    "C:/models/house.tvo", ".\\photos\\a.jpg"},
                      StoredPathRow{"LinuxModelFolder", "/home/ann/models/photos/a.jpg",
                                    "/home/ann/models/house.tvo", ".\\photos\\a.jpg"},
                      StoredPathRow{"DirectlyInTheFolder", "/home/ann/models/a.jpg",
                                    "/home/ann/models/house.tvo", ".\\a.jpg"},
                      StoredPathRow{"OtherCaseIsAnotherFolder", "/home/ann/Models/a.jpg",
                                    "/home/ann/models/house.tvo", "/home/ann/Models/a.jpg"},
                      StoredPathRow{"SiblingFolderWithTheSamePrefix", "/home/ann/models2/a.jpg",
                                    "/home/ann/models/house.tvo", "/home/ann/models2/a.jpg"},
                      StoredPathRow{"OutsideTheFolder", "/srv/pictures/a.jpg",
                                    "/home/ann/models/house.tvo", "/srv/pictures/a.jpg"},
                      StoredPathRow{"NoModelFile", "/home/ann/models/a.jpg", "",
                                    "/home/ann/models/a.jpg"}),
    [](const ::testing::TestParamInfo<StoredPathRow>& row) { return row.param.name; });

struct ResolveRow
{
    const char* name;
    const char* stored;
    const char* modelFile; // the model file being read
    bool valid;
    // The expected path, which is empty in the rows that are refused.
    const char* path;
};

class ResolveTable : public ::testing::TestWithParam<ResolveRow>
{
};

TEST_P(ResolveTable, ResolvesOnlyInsideTheModelFolder)
{
    const ResolveRow& row = GetParam();
    // The marker text shows that a refused path is cleared as well, since those rows expect an
    // empty result and not the old value.
    orlend_ustring path(u"untouched");
    EXPECT_EQ(FromStoredPath(orlend_ustring(row.stored), orlend_ustring(row.modelFile), path),
              row.valid);
    EXPECT_EQ(path.ToUtf8(), row.path);
}

// Parent steps are worked out before the folder is checked: photos\..\b.jpg ends beside the model
// and is accepted, while photos\..\..\..\etc\passwd climbs out and is refused. Absolute paths are
// not tied to the folder, and a drive path only has its slashes turned. Without a model file there
// is no folder to resolve against, so the text stays as it was read, backslashes included.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveTable,
    ::testing::Values(
        ResolveRow{"WindowsModelFolder", ".\\photos\\a.jpg", "D:\\copy\\house.tvo", true,
                   "D:/copy/photos/a.jpg"},
        ResolveRow{"LinuxModelFolder", ".\\photos\\a.jpg", "/home/ann/models/house.tvo", true,
                   "/home/ann/models/photos/a.jpg"},
        ResolveRow{"ForwardSlashesToo", "./photos/a.jpg", "/home/ann/models/house.tvo", true,
                   "/home/ann/models/photos/a.jpg"},
        ResolveRow{"DotDotInside", ".\\photos\\..\\b.jpg", "/home/ann/models/house.tvo", true,
                   "/home/ann/models/b.jpg"},
        ResolveRow{"DotDotAboveTheFolder", ".\\..\\secret.jpg", "/home/ann/models/house.tvo", false,
                   ""},
        ResolveRow{"DotDotAboveAfterAPart", ".\\photos\\..\\..\\..\\etc\\passwd",
                   "/home/ann/models/house.tvo", false, ""},
        ResolveRow{"NothingAfterTheDot", ".\\", "/home/ann/models/house.tvo", false, ""},
        ResolveRow{"AbsoluteWindowsPath", "C:\\pictures\\a.jpg", "/home/ann/models/house.tvo", true,
                   "C:/pictures/a.jpg"},
        ResolveRow{"AbsoluteLinuxPath", "/srv/pictures/a.jpg", "/home/ann/models/house.tvo", true,
                   "/srv/pictures/a.jpg"},
        ResolveRow{"NoModelFileKeepsTheText", ".\\photos\\a.jpg", "", true, ".\\photos\\a.jpg"}),
    [](const ::testing::TestParamInfo<ResolveRow>& row) { return row.param.name; });

TEST(StoredPath, NulCharacterIsRefused)
{
    orlend_ustring stored(u".\\a.jpg");
    // The zero is inserted afterwards, because in a literal it would end the text. Position 3 is
    // right behind the letter a, so the rest of the name stays hidden from code that stops at a
    // zero.
    stored.insert(stored.begin() + 3, u'\0');
    orlend_ustring path;
    EXPECT_FALSE(FromStoredPath(stored, orlend_ustring("/home/ann/house.tvo"), path));
    EXPECT_TRUE(path.empty());
}

// --- the read ladder ---

class BackgroundImageTest : public ::testing::Test
{
protected:
    // The report is shared between tests, so each one starts with an empty one.
    void SetUp() override { ClearValidityReport(); }
    SkipValidityChecksScope m_checksOn{true};
};

struct LadderRow
{
    uint32_t version;
    int32_t mode;  // storage mode expected
    bool full;     // a full image is held
    int32_t width; // recorded size expected
    // The number stored right after the recorded size, which is read from version 3 on.
    int32_t reserved;
    int64_t time;
    // Tells whether the version stores an offset. If not, the placement is expected at zero.
    bool offset;
    // The expected scale, 0.0 where the version stores none. A stored 2.5 is expected as -2.5,
    // since the reader turns the sign.
    double scale;
    // The kind, which only version 10 stores; the older rows expect 0.
    int32_t kind;
    const char* path;
};

// The bytes of a picture of the class version: path ".\photos\a.jpg", option flag false,
// opacity 0.25, two points, offset (0.5, -0.25, 0), scale 2.5 (stored positive), four
// ignored point pairs in version 8, kind 3; the picture is 8 x 6.
Bytes LadderBytes(uint32_t version)
{
    CDib source;
    EXPECT_TRUE(source.SetImageRep(MakeImage(8, 6, ImageRep::kPixelRGB).release()));
    source.EnsureEncoded();
    // The same image in two forms: as an object with its class header, which versions from 1 on
    // use, and as bare fields, which only version 0 uses.
    const Bytes object = Store([&](CArchive& a) { orlend::mfc::WriteObject(a, &source); });
    const Bytes fields = Store([&](CArchive& a) { source.Serialize(a); });
    const Bytes path = modeltest::ArchiveText(".\\photos\\a.jpg");
    // Two bytes precede the path in every version. The test that swaps the path relies on this and
    // writes at offset 2.
    Bytes bytes{0x00, 0x00};
    // Versions 0 and 1 have neither storage mode nor recorded size here, and their image comes
    // near the end instead.
    if (version <= 1)
    {
        bytes = Join({bytes, path});
    }
    else
    {
        bytes = Join({bytes, path});
        // Up to version 4 the storage mode is a single byte, where 0 is expected to read as mode 2
        // and 1 as mode 1. From version 5 on it is a 32-bit number that holds the mode itself.
        if (version <= 4)
        {
            bytes = Join({bytes, Bytes{static_cast<uint8_t>(version == 3 ? 0 : 1)}});
        }
        else
        {
            bytes = Join({bytes, Int32(version == 6 ? 2 : 1)});
        }
        bytes = Join({bytes, object});
        if (version >= 3)
        {
            // The recorded 640 x 480 differs on purpose from the 8 x 6 picture, so the test can
            // tell which of the two sizes the reader keeps.
            bytes = Join({bytes, Int32(640), Int32(480), Int32(77)});
        }
        if (version >= 4)
        {
            // A negative time in 32 bits must still be -5 in the 64-bit field, so the sign has to
            // survive the widening.
            bytes = Join({bytes, Int32(-5)});
        }
    }
    bytes = Join({bytes, Bytes{0}, Double(0.25), Int32(2), Double(1), Double(2), Double(3),
                  Double(4), Double(5), Double(6)});
    if (version >= 6)
    {
        bytes = Join({bytes, Double(0.5), Double(-0.25), Double(0)});
    }
    if (version >= 7)
    {
        bytes = Join({bytes, Double(2.5)});
    }
    if (version == 8)
    {
        // Four pairs of points with three coordinates each are 4 * 2 * 3 = 24 doubles. The reader
        // has to step over all 192 bytes, or the end of the object would be missed.
        bytes = Join({bytes, Int32(4)});
        for (int i = 0; i < 8 * 3; ++i)
        {
            bytes = Join({bytes, Double(i)});
        }
    }
    if (version == 0)
    {
        bytes = Join({bytes, Bytes{1}, fields});
    }
    if (version == 1)
    {
        bytes = Join({bytes, object});
    }
    if (version >= 10)
    {
        bytes = Join({bytes, Int32(3)});
    }
    // One byte too many marks the end. A reader that takes too little or too much doesn't leave
    // exactly this one.
    return Join({bytes, Bytes{0xAB}});
}

// The parameter interface is added by itself because TestWithParam would bring a second Test base
// beside the one of BackgroundImageTest.
class BackgroundLadder : public BackgroundImageTest, public ::testing::WithParamInterface<LadderRow>
{
};

TEST_P(BackgroundLadder, ReadsItsForm)
{
    const LadderRow& row = GetParam();
    const Bytes bytes = LadderBytes(row.version);
    // Only the version of the picture class changes with the row. The entity and image parts of
    // the bytes are the same in all rows, so their versions stay fixed.
    LoadedVersions versions{{"CBackgroundImage", row.version}, {"CEntity", 3}, {"CDib", 3}};
    // The path has to be set before loading, because the relative path is resolved against its
    // folder during the read.
    CurrentArchivePathScope archivePath(u"/home/ann/models/house.tvo");
    CBackgroundImage picture;
    uint64_t leftover = 0;
    Load(bytes,
         [&](CArchive& archive)
         {
             picture.Serialize(archive);
             leftover = archive.GetBytesRemaining();
         });
    EXPECT_EQ(leftover, 1u);
    EXPECT_EQ(picture.GetFilePath().ToUtf8(), row.path);
    EXPECT_EQ(picture.GetStorageMode(), row.mode);
    EXPECT_EQ(picture.GetImage() != nullptr, row.full);
    // A reduced image is expected exactly when the mode is linked. These rows hold their image in
    // that form, and the others hold a full one.
    EXPECT_EQ(picture.GetReducedImage() != nullptr, row.mode == PictureSource::kLinked);
    ASSERT_NE(picture.GetDib(), nullptr);
    // One reference means that the picture is the sole owner; a second one left over from the read
    // would leak the image.
    EXPECT_EQ(picture.GetDib()->GetRefCount(), 1);
    EXPECT_EQ(picture.GetWidth(), row.width);
    EXPECT_EQ(picture.GetReserved(), row.reserved);
    EXPECT_EQ(picture.GetImageTime(), row.time);
    EXPECT_FALSE(picture.GetOptionFlag());
    EXPECT_EQ(picture.GetOpacity(), 0.25);
    ASSERT_EQ(picture.GetPoints().size(), 2u);
    EXPECT_EQ(picture.GetPoints()[1].z, 6.0);
    EXPECT_EQ(picture.GetPlacement().x, row.offset ? 0.5 : 0.0);
    EXPECT_EQ(picture.GetPlacement().y, row.offset ? -0.25 : 0.0);
    EXPECT_EQ(picture.GetScale(), row.scale);
    EXPECT_EQ(picture.GetMode(), row.kind);
}

// The two outcomes for the same stored text: versions 0 and 1 keep it as read, later ones resolve
// it against the model's folder.
constexpr const char* kResolved = "/home/ann/models/photos/a.jpg";
constexpr const char* kAsRead = ".\\photos\\a.jpg";

// Each row differs from the one before by what its version added. Where no size is recorded, in
// versions 0 to 2, the width is the image's own 8, and from version 3 on the recorded 640 wins
// over it. Rows 3 and 6 are the linked ones, so they expect no full image.
INSTANTIATE_TEST_SUITE_P(
    Versions, BackgroundLadder,
    ::testing::Values(LadderRow{0, 0, true, 8, 0, 0, false, 0.0, 0, kAsRead},
                      LadderRow{1, 0, true, 8, 0, 0, false, 0.0, 0, kAsRead},
                      LadderRow{2, 1, true, 8, 0, 0, false, 0.0, 0, kResolved},
                      LadderRow{3, 2, false, 640, 77, 0, false, 0.0, 0, kResolved},
                      LadderRow{4, 1, true, 640, 77, -5, false, 0.0, 0, kResolved},
                      LadderRow{5, 1, true, 640, 77, -5, false, 0.0, 0, kResolved},
                      LadderRow{6, 2, false, 640, 77, -5, true, 0.0, 0, kResolved},
                      LadderRow{7, 1, true, 640, 77, -5, true, -2.5, 0, kResolved},
                      LadderRow{8, 1, true, 640, 77, -5, true, -2.5, 0, kResolved},
                      LadderRow{9, 1, true, 640, 77, -5, true, -2.5, 0, kResolved},
                      LadderRow{10, 1, true, 640, 77, -5, true, -2.5, 3, kResolved}),
    [](const ::testing::TestParamInfo<LadderRow>& row)
    { return "v" + std::to_string(row.param.version); });

TEST_F(BackgroundImageTest, DamagedFilesFailTheRead)
{
    LoadedVersions versions{{"CBackgroundImage", 10}, {"CEntity", 3}, {"CDib", 3}};
    const Bytes whole = LadderBytes(10);
    // The cuts fall inside the two leading bytes, in the middle, and one byte before the object's
    // end. The data ends in an extra byte, so it takes size - 2 to lose the last byte of the kind.
    for (size_t length : {size_t(1), whole.size() / 2, whole.size() - 2})
    {
        CBackgroundImage picture;
        const Thrown thrown = Catch(
            [&] {
                Load(modeltest::Prefix(whole, length), [&](CArchive& a) { picture.Serialize(a); });
            });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
    }
    // A point count larger than the bytes that follow, and a negative one, fail before
    // anything is allocated.
    for (int32_t count : {0x10000000, -1})
    {
        // Two zero bytes are MFC's mark for a null object, so the read gets to the point count
        // without needing an image. 0x10000000 points of 24 bytes would be 6 GiB, which is why the
        // count must be compared with the remaining bytes first.
        const Bytes bytes =
            Join({Bytes{0x00, 0x00}, modeltest::ArchiveText("a.jpg"), Int32(1), Bytes{0x00, 0x00},
                  Int32(1), Int32(1), Int32(0), Int32(0), Bytes{1}, Double(1.0), Int32(count)});
        CBackgroundImage picture;
        const Thrown thrown =
            Catch([&] { Load(bytes, [&](CArchive& a) { picture.Serialize(a); }); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << count;
    }
}

TEST_F(BackgroundImageTest, PathLeavingTheModelFolderDropsOnlyTheLink)
{
    LoadedVersions versions{{"CBackgroundImage", 10}, {"CEntity", 3}, {"CDib", 3}};
    CurrentArchivePathScope archivePath(u"/home/ann/models/house.tvo");
    Bytes bytes = LadderBytes(10);
    const Bytes good = modeltest::ArchiveText(".\\photos\\a.jpg");
    const Bytes bad = modeltest::ArchiveText(".\\..\\..\\ab.jpg");
    // Equal lengths allow the path to be replaced in place: both texts have 14 characters, so the
    // stored length stays right and nothing behind it moves.
    ASSERT_EQ(good.size(), bad.size());
    std::copy(bad.begin(), bad.end(), bytes.begin() + 2);
    CBackgroundImage picture;
    Load(bytes, [&](CArchive& a) { picture.Serialize(a); });
    // Only the path is lost. The embedded image and the kind, the last field, are still read, so a
    // refused path doesn't stop the load.
    EXPECT_TRUE(picture.GetFilePath().empty());
    EXPECT_NE(picture.GetImage(), nullptr);
    EXPECT_EQ(picture.GetMode(), 3);
}

TEST_F(BackgroundImageTest, FullImageWithoutDataIsDropped)
{
    // An embedded picture whose image holds no bytes: the image goes to the archive.
    CDib empty;
    const Bytes object = Store([&](CArchive& a) { orlend::mfc::WriteObject(a, &empty); });
    const Bytes bytes = Join({Bytes{0x00, 0x00}, modeltest::ArchiveText("a.jpg"), Int32(1), object,
                              Int32(4), Int32(3), Int32(0), Int32(0), Bytes{1}, Double(1.0),
                              Int32(0), Double(0), Double(0), Double(0), Double(-1), Int32(0)});
    LoadedVersions versions{{"CBackgroundImage", 10}, {"CEntity", 3}, {"CDib", 3}};
    CBackgroundImage picture;
    Load(bytes, [&](CArchive& a) { picture.Serialize(a); });
    // An image without bytes is not kept as the full image, but the recorded width of 4 is, so
    // size and image must not be taken to imply each other.
    EXPECT_EQ(picture.GetImage(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 4);
}

// --- writing ---

struct WriteRow
{
    int32_t saveVersion;
    // The class version that the save format writes, which decides what can come back from the
    // file.
    uint32_t classVersion;
};

class BackgroundWrite : public BackgroundImageTest, public ::testing::WithParamInterface<WriteRow>
{
};

TEST_P(BackgroundWrite, ReadsBackWhatTheFormatWrites)
{
    const WriteRow& row = GetParam();
    CBackgroundImage written;
    // The pointer is kept only for the comparison after reading. The written picture owns the
    // image and has to outlive that check.
    CDib* image = Picture(16, 8);
    written.SetFile(u"/home/ann/models/photos/a.jpg", image, PictureSource::kEmbedded);
    written.SetOptionFlag(false);
    written.SetOpacity(0.5);
    written.AddPoint({1, 2, 3});
    written.SetOffset(0.25, 0.5);
    written.SetScale(-4.0);
    written.SetMode(2);
    Bytes bytes;
    {
        // Both scopes end with this block, so neither the save format nor the first model path
        // reaches the reading side.
        SaveFormat format(row.saveVersion);
        CurrentArchivePathScope archivePath(u"/home/ann/models/house.tvo");
        bytes = Store([&](CArchive& a) { written.Serialize(a); });
    }
    LoadedVersions versions(row.saveVersion);
    // Another folder than the one written to, as if the model had been copied together with its
    // photos.
    CurrentArchivePathScope archivePath(u"/mnt/copy/house.tvo");
    CBackgroundImage read;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             // Nothing may be left over: the reader has to use up exactly what this format wrote.
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    // From class version 9 on, the file holds the relative path, offset, scale and storage mode,
    // so the path follows the model to /mnt/copy. Format 6000 writes version 1, which keeps the
    // full path and loses the other three. The kind comes back only with version 10.
    const bool current = row.classVersion >= 9;
    EXPECT_EQ(read.GetFilePath().ToUtf8(),
              current ? "/mnt/copy/photos/a.jpg" : "/home/ann/models/photos/a.jpg");
    ASSERT_NE(read.GetImage(), nullptr);
    EXPECT_TRUE(read.GetImage()->IsEqual(image));
    EXPECT_EQ(read.GetWidth(), 16);
    EXPECT_FALSE(read.GetOptionFlag());
    EXPECT_EQ(read.GetOpacity(), 0.5);
    ASSERT_EQ(read.GetPoints().size(), 1u);
    EXPECT_EQ(read.GetPlacement().y, current ? 0.5 : 0.0);
    EXPECT_EQ(read.GetScale(), current ? -4.0 : 0.0);
    EXPECT_EQ(read.GetMode(), row.classVersion == 10 ? 2 : 0);
    EXPECT_EQ(read.GetStorageMode(), current ? PictureSource::kEmbedded : PictureSource::kNotSet);
}

INSTANTIATE_TEST_SUITE_P(Formats, BackgroundWrite,
                         ::testing::Values(WriteRow{6000, 1}, WriteRow{7000, 9}, WriteRow{8000, 10},
                                           WriteRow{13000, 10}, WriteRow{16000, 10}),
                         [](const ::testing::TestParamInfo<WriteRow>& row)
                         { return std::to_string(row.param.saveVersion); });

TEST_F(BackgroundImageTest, LinkedPictureWritesItsReducedCopy)
{
    CBackgroundImage written;
    written.SetFile(u"/srv/a.jpg", Picture(400, 100), PictureSource::kLinked);
    ASSERT_NE(written.GetReducedImage(), nullptr);
    // The longer side becomes 128 and the other follows: 400 x 100 times 0.32 is 128 x 32.
    EXPECT_EQ(written.GetReducedImage()->GetWidth(), 128);
    EXPECT_EQ(written.GetReducedImage()->GetHeight(), 32);
    const Bytes bytes = Store([&](CArchive& a) { written.Serialize(a); });
    // No save format is chosen for the write above, so it uses the current one, and the versions
    // for reading must come from the same.
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    CBackgroundImage read;
    Load(bytes, [&](CArchive& a) { read.Serialize(a); });
    EXPECT_EQ(read.GetImage(), nullptr);
    ASSERT_NE(read.GetReducedImage(), nullptr);
    EXPECT_EQ(read.GetReducedImage()->GetWidth(), 128);
    // The size of the original is still known although only the 128-pixel copy was in the file.
    // That copy is not enough for the picture to count as shown.
    EXPECT_EQ(read.GetWidth(), 400);
    EXPECT_FALSE(read.IsShown());
}

// --- references, copies, setters ---

TEST_F(BackgroundImageTest, CloneHasNoImagesAndTheSameStorageMode)
{
    CBackgroundImage picture;
    picture.SetFile(u"/srv/a.jpg", Picture(64, 32), PictureSource::kLinked);
    picture.SetOffset(1.0, 0.0);
    picture.AddRef();
    // The copy is deleted through this pointer and not by giving up a reference.
    std::unique_ptr<CEntity> copy(picture.Clone());
    auto* clone = dynamic_cast<CBackgroundImage*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetImage(), nullptr);
    EXPECT_EQ(clone->GetReducedImage(), nullptr);
    EXPECT_EQ(clone->GetStorageMode(), PictureSource::kLinked);
    EXPECT_EQ(clone->GetFilePath(), picture.GetFilePath());
    EXPECT_EQ(clone->GetPlacement().x, 1.0);
    EXPECT_EQ(clone->GetRefCount(), 1);
    // The recorded size is not copied either, so a clone has no width until it gets an image.
    EXPECT_EQ(clone->GetWidth(), 0);
}

TEST_F(BackgroundImageTest, SwapExchangesValuesAndAppliesTheOtherMode)
{
    CBackgroundImage left;
    CBackgroundImage right;
    left.SetFile(u"/l.jpg", Picture(64, 32), PictureSource::kEmbedded);
    right.SetFile(u"/r.jpg", Picture(32, 32), PictureSource::kLinked);
    left.SetOpacity(0.5);
    right.SetMode(4);
    // Path, opacity and storage mode change places, while each picture keeps its own image and
    // kind. Taking over the other's mode then makes or drops the reduced copy.
    left.Swap(&right);
    EXPECT_EQ(left.GetFilePath().ToUtf8(), "/r.jpg");
    EXPECT_EQ(left.GetOpacity(), 1.0);
    EXPECT_EQ(right.GetOpacity(), 0.5);
    EXPECT_EQ(left.GetStorageMode(), PictureSource::kLinked);
    ASSERT_NE(left.GetReducedImage(), nullptr);
    // The reduced copy is scaled to a longer side of 128 even when the image is smaller, so the 64
    // pixels are doubled.
    EXPECT_EQ(left.GetReducedImage()->GetWidth(), 128); // made from its own 64 x 32 image
    EXPECT_EQ(right.GetStorageMode(), PictureSource::kEmbedded);
    EXPECT_EQ(right.GetReducedImage(), nullptr);
    EXPECT_EQ(left.GetWidth(), 64);
    EXPECT_EQ(right.GetMode(), 4); // the kind stays
    EXPECT_TRUE(left.NeedsUpload());
}

TEST_F(BackgroundImageTest, SettersCompareFirst)
{
    CBackgroundImage picture;
    picture.SetOpacity(1.5);
    EXPECT_EQ(picture.GetOpacity(), 1.0);
    // NaN fails every comparison, so a check of the bounds alone could let it through. The old
    // value has to stay.
    picture.SetOpacity(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(picture.GetOpacity(), 1.0);
    picture.SetOpacity(0.0);
    EXPECT_EQ(picture.GetOpacity(), 0.0);
    // A move of 0.0005 is too small to count as a change, whereas the 0.5 below is taken over.
    picture.SetOffset(0.0005, 0.0);
    EXPECT_EQ(picture.GetPlacement().x, 0.0);
    picture.SetOffset(0.5, 0.0);
    EXPECT_EQ(picture.GetPlacement().x, 0.5);
    // Setting a point that doesn't exist does nothing; in particular it doesn't append one.
    picture.SetPoint(0, {1, 1, 1});
    EXPECT_TRUE(picture.GetPoints().empty());
    picture.AddPoint({1, 1, 1});
    picture.SetPoint(0, {2, 2, 2});
    EXPECT_EQ(picture.GetPoints()[0].x, 2.0);
    picture.ClearPoints();
    EXPECT_TRUE(picture.GetPoints().empty());
    // Opacity, offset and points don't alter the texture's pixels, so they ask for no new upload.
    // The option flag does.
    EXPECT_FALSE(picture.NeedsUpload());
    picture.SetOptionFlag(false);
    EXPECT_TRUE(picture.NeedsUpload());
}

TEST_F(BackgroundImageTest, EmbeddingMakesAndDropsTheReducedCopy)
{
    CBackgroundImage picture;
    CDib* image = Picture(100, 400);
    picture.SetFile(u"/a.jpg", image, PictureSource::kEmbedded);
    // SetFile leaves the picture as the only owner, so the test must not release the image itself.
    EXPECT_EQ(image->GetRefCount(), 1);
    picture.SetEmbedded(false);
    EXPECT_EQ(picture.GetStorageMode(), PictureSource::kLinked);
    ASSERT_NE(picture.GetReducedImage(), nullptr);
    // Here the height is the longer side: 400 becomes 128, and 100 * 0.32 = 32.
    EXPECT_EQ(picture.GetReducedImage()->GetWidth(), 32);
    EXPECT_EQ(picture.GetReducedImage()->GetHeight(), 128);
    picture.SetEmbedded(true);
    EXPECT_EQ(picture.GetStorageMode(), PictureSource::kEmbedded);
    EXPECT_EQ(picture.GetReducedImage(), nullptr);
    // The unknown mode -1 is not kept but turned into kNotSet.
    picture.SetStorageMode(-1);
    EXPECT_EQ(picture.GetStorageMode(), PictureSource::kNotSet);
    // The recorded size outlives the image.
    picture.SetImage(nullptr);
    EXPECT_EQ(picture.GetImage(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 400);
}

TEST_F(BackgroundImageTest, ReleaseToZeroErases)
{
    // The object must come from new, because the last Release deletes it.
    auto* picture = new CBackgroundImage;
    picture->SetImage(Picture(4, 4));
    // A new picture counts zero references, so its creator has to add the first one too.
    EXPECT_EQ(picture->AddRef(), 1);
    EXPECT_EQ(picture->AddRef(), 2);
    EXPECT_EQ(picture->Release(), 1);
    EXPECT_EQ(picture->Release(), 0); // erased and deleted: no leak under LeakSanitizer
}

TEST_F(BackgroundImageTest, ValidityRepairsTheOpacity)
{
    CBackgroundImage picture;
    picture.SetImage(Picture(4, 4));
    EXPECT_EQ(picture.CheckValidity(kCheckOnly, nullptr), kValid);

    Bytes bytes = Store([&](CArchive& a) { picture.Serialize(a); });
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    // Opacity outside 0..1 as only a file can carry it.
    for (double opacity : {1.5, -0.5, std::numeric_limits<double>::quiet_NaN()})
    {
        const Bytes fixed = [&]
        {
            Bytes copy = bytes;
            const Bytes value = Double(opacity);
            // The opacity is found by its default value. The first match has to be the right one,
            // so no earlier field may contain the eight bytes of 1.0.
            const Bytes old = Double(1.0);
            auto at = std::search(copy.begin(), copy.end(), old.begin(), old.end());
            EXPECT_NE(at, copy.end());
            std::copy(value.begin(), value.end(), at);
            return copy;
        }();
        CBackgroundImage read;
        Load(fixed, [&](CArchive& a) { read.Serialize(a); });
        ClearValidityReport();
        ValidityResultMap results;
        // Checking only reports the problem and leaves the value as it is, so the later calls
        // still meet the bad opacity. The map records the same result under the object's address.
        EXPECT_EQ(read.CheckValidity(kCheckOnly, &results), kProblemsLeft);
        EXPECT_EQ(results[&read], kProblemsLeft);
        // In this mode the opacity is not examined, so the picture passes although its value is
        // still wrong.
        EXPECT_EQ(read.CheckValidity(kCheckSkipSome, nullptr), kValid);
        ClearValidityReport();
        EXPECT_EQ(read.CheckValidity(kCheckAndFix, nullptr), kValid);
        // Every bad value is replaced by the default 1.0 and not moved to the nearer bound, so
        // -0.5 ends at 1.0 as well and not at 0.
        EXPECT_EQ(read.GetOpacity(), 1.0);
    }
}

TEST_F(BackgroundImageTest, ValidityMessageEndsItsLine)
{
    CBackgroundImage picture;
    Bytes bytes = Store([&](CArchive& a) { picture.Serialize(a); });
    const Bytes old = Double(1.0);
    const Bytes value = Double(3.0);
    // The picture holds no image, so the first 1.0 in its bytes is again the opacity, and 3.0 puts
    // it out of range.
    std::copy(value.begin(), value.end(),
              std::search(bytes.begin(), bytes.end(), old.begin(), old.end()));
    LoadedVersions versions(orlend::model::kCurrentSaveVersion);
    CBackgroundImage read;
    Load(bytes, [&](CArchive& a) { read.Serialize(a); });
    // Cleared after the load, so the text examined below comes from the check alone.
    ClearValidityReport();
    read.CheckValidity(kCheckOnly, nullptr);
    const std::string report = GetValidityReport().ToUtf8();
    EXPECT_NE(report.find("The opacity value for CBackgroundImage"), std::string::npos) << report;
    // The message closes with a line feed, so whatever is reported next begins on a line of its
    // own.
    EXPECT_EQ(report.back(), '\n');
}

} // namespace
} // namespace appearancetest
