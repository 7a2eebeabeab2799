// The head readers of model files on heads built here field by field: the GUID, the
// thumbnail with the description, the summary and the metadata record, their results for
// files that are not models, too new or too old, pictures without image data, and files cut
// at every offset.

#include "model/ModelHeadReaders.h"

#include "appearance/CDib.h"
#include "components/CComponentBehavior.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CTypedValue.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TestObjects.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using orlend::mfc::CArchive;
using orlend::utils::CTypedValue;
using orlend::utils::GuidValue;
using orlend::utils::orlend_ustring;
using tarvio::testing::TempFolder;

// Builds heads of model files in memory, field by field, and checks what the head readers return
// for them. A Head holds a test's choices; WriteHead turns it into bytes in a fixed order and
// leaves out the parts that the chosen versions lack. The bytes go to a reader through an archive
// or, through FileOf, into a file for the readers that take a path. SummaryOf and MetadataOf wrap
// the archive route and hand back plain results. The fixture initialises the model kernel first
// and checks after each test that no version map is left active.
enum class Picture
{
    kNone,
    kWithData,
    // A CDib object is stored, but it was given no pixels, so HasImageData tells it from a real
    // picture.
    kWithoutData,
};

// One head as the model's writer lays it out, with every part that the readers look at
// chosen by the test.
struct Head
{
    std::string header = "Tarvio Model";
    // Version 16.1.1450 passes the three thresholds in WriteHead (1046, 1055 and 1059) as well as
    // 1022, so the default head has each versioned part.
    int32_t major = 16;
    int32_t minor = 1;
    int32_t build = 1450;
    // The version stored for the class CTarvioModel, separate from the file version above. The
    // readers accept 25 and refuse 26 as too new.
    uint32_t modelVersion = 25;
    Picture thumbnail = Picture::kWithData;
    // Differs from the "Description" property below, so a result shows which of the two places a
    // reader took its text from.
    std::string legacyDescription = "legacy text";
    // Unit 2 comes back as "Millimeter" in the summary and as "Millimeters" in the metadata
    // record.
    int32_t lengthUnit = 2;
    // The "ModelProperties" entries; no container at all when empty.
    std::vector<std::pair<std::string, CTypedValue>> properties{
        {"Name", CTypedValue("House")},
        {"Description", CTypedValue("A small house")},
        {"Tags", CTypedValue("wood")},
    };
    Picture second = Picture::kWithData;
    // The second picture is a reference to the thumbnail's object.
    bool secondNamesThumbnail = false;
};

GuidValue TestGuid()
{
    GuidValue guid;
    guid.Data1 = 0x12345678;
    // The first field and the last byte are set, so a GUID that was read short or shifted does not
    // compare equal.
    guid.Data4[7] = 9;
    return guid;
}

// The caller owns the result. Null for kNone matters: WriteObject then stores a null object, so
// the picture's place in the head is still there.
CDib* MakePicture(Picture kind)
{
    if (kind == Picture::kNone)
    {
        return nullptr;
    }
    auto* dib = new CDib;
    if (kind == Picture::kWithData)
    {
        // Two by two pixels at 24 bits make 4 * 3 = 12 bytes, given row after row without padding.
        const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        EXPECT_TRUE(dib->CreateFromPixels(2, 2, 24, pixels, 1.0));
    }
    return dib;
}

// The order of the writes is the file format itself: the readers find a field only by having read
// what comes before it. Any change here must keep that order and the version conditions.
Bytes WriteHead(const Head& head)
{
    // Objects are made and erased while writing; none of that may be recorded for undo.
    UndoRecordingSuspender suspender;
    // The file version decides about the GUID, the map, the behavior and the legacy description;
    // the model version m decides about the rest.
    const uint32_t combined = CombineVersion(head.major, head.minor, head.build);
    std::unique_ptr<CDib> thumbnail(MakePicture(head.thumbnail));
    std::unique_ptr<CDib> second(MakePicture(head.second));
    return kerneltest::Store(
        [&](CArchive& archive)
        {
            orlend::mfc::ArchiveWriteString(archive, orlend_ustring(head.header.c_str()));
            CVersionInfo record;
            record.m_major = head.major;
            record.m_minor = head.minor;
            record.m_build = head.build;
            record.Serialize(archive);
            if (combined >= 1046)
            {
                GuidValue guid = TestGuid();
                ArchiveSerializeGuid(guid, archive);
                orlend::mfc::ArchiveWriteString(archive, orlend_ustring());
            }
            orlend::mfc::ArchiveWriteTime(archive, 1700000000);
            if (combined >= 1022)
            {
                CVersionMap map;
                for (const auto& [name, version] : SaveVersionTable(16000)->GetEntries())
                {
                    map.SetVersion(name, version);
                }
                // Set after the table is copied, so the test's version replaces the table's own
                // entry for the class.
                map.SetVersion("CTarvioModel", head.modelVersion);
                archive.WriteObject(&map);
            }
            // Without a stored map the model version counts as 0, so the parts that depend on m
            // are left out and the head ends at the return below.
            const uint32_t m = combined >= 1022 ? head.modelVersion : 0;
            if (m >= 7)
            {
                archive.WriteValue<int32_t>(1);
                archive.WriteValue<int32_t>(1200);
            }
            if (m >= 18)
            {
                archive.WriteValue<int32_t>(0);
            }
            if (m >= 4)
            {
                archive.WriteObject(thumbnail.get());
                orlend::mfc::ArchiveWriteBool(archive, true);
            }
            if (combined >= 1055)
            {
                CComponentBehavior behavior(nullptr);
                behavior.Serialize(archive);
            }
            if (combined >= 1059)
            {
                orlend::mfc::ArchiveWriteString(archive,
                                                orlend_ustring(head.legacyDescription.c_str()));
            }
            // A head below version 21 ends after the legacy description: no options, no properties
            // and no second picture.
            if (m < 21)
            {
                return;
            }
            std::unique_ptr<COptionsManager> options(CreateModelOptionsManager());
            // The provider is looked up by name and comes back as a base type; the cast reaches
            // SetLengthUnit.
            dynamic_cast<CUnitsOptions*>(options->GetProvider(orlend_ustring("UnitsOptions")))
                ->SetLengthUnit(head.lengthUnit);
            options->Serialize(archive);
            std::unique_ptr<CAttributeContainer> container;
            if (!head.properties.empty())
            {
                container = std::make_unique<CAttributeContainer>();
                // Handed to the container by Add, which is why nothing here deletes it.
                auto* properties = new CAttributeNamed(orlend_ustring("ModelProperties"));
                for (const auto& [key, value] : head.properties)
                {
                    properties->SetValue(orlend_ustring(key.c_str()), value);
                }
                container->Add(properties);
            }
            // With no properties this stores a null object, so the second picture keeps its place.
            archive.WriteObject(container.get());
            // Passing the same pointer a second time makes the archive store a reference to the
            // earlier object instead of another copy.
            archive.WriteObject(head.secondNamesThumbnail ? thumbnail.get() : second.get());
            if (container)
            {
                // The pointer is released first, so the unique_ptr does not delete an object that
                // Erase disposes of.
                container.release()->Erase();
            }
        });
}

std::string Text(const orlend_ustring& text)
{
    return text.ToUtf8();
}

class HeadReadersTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeModelKernel(); }
    // A reader makes the file's version map active while it reads. One left behind would decide
    // how later objects are read.
    void TearDown() override { EXPECT_EQ(GetActiveVersionMap(), nullptr); }

    // The file name is fixed, so a second call in the same test overwrites the first head. Use the
    // path before calling again.
    std::string FileOf(const Bytes& bytes)
    {
        const std::string path = m_folder.File("head.tvo");
        tarvio::testing::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }

    TempFolder m_folder;
};

TEST_F(HeadReadersTest, FileGuid)
{
    GuidValue guid;
    EXPECT_EQ(ReadFileGuidFromFile(orlend_ustring(FileOf(WriteHead({})).c_str()), guid), 0);
    EXPECT_EQ(guid, TestGuid());

    // {0.1.21} predates the GUID: the caller's stays.
    Head old;
    old.major = 0;
    old.build = 21;
    guid = GuidValue{};
    // TestGuid leaves this field unset, so the 7 survives only if the reader does not write to the
    // caller's GUID.
    guid.Data2 = 7;
    kerneltest::Load(WriteHead(old),
                     [&](CArchive& archive) { EXPECT_EQ(ReadFileGuid(archive, guid), 0); });
    EXPECT_EQ(guid.Data2, 7);

    Head other;
    other.header = "tarvio model";
    kerneltest::Load(WriteHead(other),
                     [&](CArchive& archive) { EXPECT_EQ(ReadFileGuid(archive, guid), 2); });

    EXPECT_EQ(ReadFileGuidFromFile(orlend_ustring(m_folder.File("missing.tvo").c_str()), guid), 1);
    // Cut inside the GUID: the read fails and the GUID comes back null.
    Bytes cut = WriteHead({});
    cut.resize(40);
    // Starts from a GUID that is not null, so the null result below must come from the reader.
    guid = TestGuid();
    EXPECT_EQ(ReadFileGuidFromFile(orlend_ustring(FileOf(cut).c_str()), guid), 3);
    EXPECT_TRUE(guid.IsNull());
}

struct ThumbnailRow
{
    const char* name;
    Head head;
    int32_t result;
    bool picture;
    // The text expected after the call. "before" is what the test puts in, so it stands for a
    // description the reader left alone.
    std::string description;
};

// Changes the stored version and, through WriteHead, the layout. For 26 the layout equals that of
// 25, so only the number can make a reader refuse it.
Head WithModelVersion(uint32_t version)
{
    Head head;
    head.modelVersion = version;
    return head;
}

Head WithThumbnail(Picture kind)
{
    Head head;
    head.thumbnail = kind;
    return head;
}

Head WithHeader(const char* header)
{
    Head head;
    head.header = header;
    return head;
}

class ThumbnailTest : public HeadReadersTest, public ::testing::WithParamInterface<ThumbnailRow>
{
};

TEST_P(ThumbnailTest, ResultPictureAndDescription)
{
    const ThumbnailRow& row = GetParam();
    CDib* picture = nullptr;
    // A marker that shows whether the reader wrote to the text at all.
    orlend_ustring description(u"before");
    EXPECT_EQ(ReadThumbnailFromFile(orlend_ustring(FileOf(WriteHead(row.head)).c_str()), picture,
                                    description),
              row.result);
    // The reader passes the picture's ownership to the caller; holding it at once frees it
    // whichever checks fail.
    std::unique_ptr<CDib> held(picture);
    EXPECT_EQ(picture != nullptr, row.picture);
    if (picture != nullptr)
    {
        EXPECT_TRUE(picture->HasImageData());
    }
    EXPECT_EQ(Text(description), row.description);
}

// Result 0 does not promise a picture: a stored null thumbnail also gives 0, with a null pointer.
// Result 3 is no complete failure either, since the description is still read. With result 2 both
// outputs stay as they were. The row names become test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Heads, ThumbnailTest,
    ::testing::Values(
        ThumbnailRow{"Current", Head{}, 0, true, "legacy text"},
        ThumbnailRow{"NoThumbnailSaved", WithThumbnail(Picture::kNone), 0, false, "legacy text"},
        ThumbnailRow{"ThumbnailWithoutImageData", WithThumbnail(Picture::kWithoutData), 2, false,
                     "before"},
        // Before model version 4 no thumbnail is stored; the description still follows.
        ThumbnailRow{"ModelVersion3", WithModelVersion(3), 3, false, "legacy text"},
        ThumbnailRow{"NewerModelClass", WithModelVersion(26), 2, false, "before"},
        ThumbnailRow{"PageHeader", WithHeader("eMorrel page"), 0, true, "legacy text"},
        ThumbnailRow{"OtherHeader", WithHeader("tarvio model"), 2, false, "before"}),
    [](const auto& row) { return std::string(row.param.name); });

struct Summary
{
    // The starting values are ones the readers do not return, so a field that was not written is
    // seen as such.
    int32_t result = -1;
    bool picture = false;
    std::string name = "-";
    std::string description = "-";
    std::string tags = "-";
    std::string unit = "-";
};

Summary SummaryOf(const Head& head)
{
    Summary summary;
    CDib* picture = nullptr;
    orlend_ustring name("-");
    orlend_ustring description("-");
    orlend_ustring tags("-");
    orlend_ustring unit("-");
    kerneltest::Load(
        WriteHead(head), [&](CArchive& archive)
        { summary.result = ReadFileSummary(archive, picture, name, description, tags, unit); });
    // Taken down before the picture is deleted, because the summary keeps no pointer to it.
    summary.picture = picture != nullptr && picture->HasImageData();
    delete picture;
    summary.name = Text(name);
    summary.description = Text(description);
    summary.tags = Text(tags);
    summary.unit = Text(unit);
    return summary;
}

TEST_F(HeadReadersTest, SummaryTextsUnitAndSecondPicture)
{
    Summary full = SummaryOf({});
    EXPECT_EQ(full.result, 0);
    EXPECT_TRUE(full.picture);
    EXPECT_EQ(full.name, "House");
    EXPECT_EQ(full.description, "A small house");
    EXPECT_EQ(full.tags, "wood");
    EXPECT_EQ(full.unit, "Millimeter");

    // "null" in any case reads as empty; a missing key and an unknown unit leave the texts.
    Head sparse;
    // "Description" is missing on purpose: its text must stay "-", while the two null words turn
    // theirs into "".
    sparse.properties = {{"Name", CTypedValue("null")}, {"Tags", CTypedValue("NULL")}};
    sparse.lengthUnit = 7;
    sparse.second = Picture::kNone;
    Summary partial = SummaryOf(sparse);
    EXPECT_EQ(partial.result, 0);
    EXPECT_FALSE(partial.picture);
    EXPECT_EQ(partial.name, "");
    EXPECT_EQ(partial.tags, "");
    EXPECT_EQ(partial.description, "-");
    EXPECT_EQ(partial.unit, "-");

    // Version 20 has no options, properties or second picture to summarise, and 26 is newer than
    // the reader knows; both give 2.
    EXPECT_EQ(SummaryOf(WithModelVersion(20)).result, 2);
    EXPECT_EQ(SummaryOf(WithModelVersion(26)).result, 2);
    Head blank;
    blank.second = Picture::kWithoutData;
    Summary noData = SummaryOf(blank);
    EXPECT_EQ(noData.result, 2);
    EXPECT_FALSE(noData.picture);
}

std::unique_ptr<ModelMetadata> MetadataOf(const Head& head)
{
    std::unique_ptr<ModelMetadata> metadata;
    kerneltest::Load(WriteHead(head),
                     [&](CArchive& archive) { metadata = ReadModelMetadata(archive); });
    return metadata;
}

TEST_F(HeadReadersTest, MetadataRecord)
{
    Head head;
    head.properties.emplace_back("IsDynamic", CTypedValue(true));
    // The list mixes texts with a number. The 7 leaves no trace in the result, and the texts come
    // out last first, joined by " }, ": "a" and "b" give "b }, a".
    head.properties.emplace_back(
        "Contributors",
        CTypedValue(std::vector<CTypedValue>{CTypedValue("a"), CTypedValue(7), CTypedValue("b")}));
    std::unique_ptr<ModelMetadata> metadata = MetadataOf(head);
    ASSERT_NE(metadata, nullptr);
    ASSERT_NE(metadata->m_thumbnail, nullptr);
    EXPECT_EQ(metadata->m_thumbnail->GetWidth(), 2);
    ASSERT_NE(metadata->m_secondPicture, nullptr);
    EXPECT_EQ(Text(metadata->m_name), "House");
    EXPECT_EQ(Text(metadata->m_description), "A small house");
    EXPECT_EQ(Text(metadata->m_tags), "wood");
    EXPECT_EQ(Text(metadata->m_units), "Millimeters");
    EXPECT_EQ(Text(metadata->m_contributors), "b }, a");
    EXPECT_TRUE(metadata->m_isDynamic);
    EXPECT_FALSE(metadata->m_isClassified);

    // The dictionary's description replaces the legacy one even when it has none.
    Head unnamed;
    unnamed.properties = {{"Name", CTypedValue("x")}};
    // An empty thumbnail does not stop this reader: the record is returned with a null thumbnail,
    // where ReadThumbnailFromFile gives 2.
    unnamed.thumbnail = Picture::kWithoutData;
    metadata = MetadataOf(unnamed);
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->m_thumbnail, nullptr);
    EXPECT_EQ(Text(metadata->m_description), "");

    // Without a container, and before model version 21, the legacy description stays.
    Head bare;
    bare.properties.clear();
    EXPECT_EQ(Text(MetadataOf(bare)->m_description), "legacy text");
    // The head ends after the legacy description here, so the units and the second picture keep
    // their empty values.
    metadata = MetadataOf(WithModelVersion(20));
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(Text(metadata->m_description), "legacy text");
    EXPECT_EQ(metadata->m_units, orlend_ustring());
    EXPECT_EQ(metadata->m_secondPicture, nullptr);

    EXPECT_EQ(MetadataOf(WithHeader("tarvio model")), nullptr);
    EXPECT_EQ(MetadataOf(WithModelVersion(26)), nullptr);
}

// A picture stored once and named again by a later object reference stays alive for the
// reader that dropped its first use.
TEST_F(HeadReadersTest, SecondPictureNamingTheThumbnail)
{
    Head head;
    // The separate second picture is still made but not written. The reader has to resolve the
    // reference to the object it read earlier.
    head.secondNamesThumbnail = true;
    Summary summary = SummaryOf(head);
    EXPECT_EQ(summary.result, 0);
    EXPECT_TRUE(summary.picture);
    std::unique_ptr<ModelMetadata> metadata = MetadataOf(head);
    ASSERT_NE(metadata, nullptr);
    ASSERT_NE(metadata->m_secondPicture, nullptr);
    EXPECT_EQ(metadata->m_secondPicture->GetWidth(), 2);
}

TEST_F(HeadReadersTest, EveryCutOfAHeadFailsCleanly)
{
    Head head;
    // Adds a list value, so that some cuts fall inside a nested value.
    head.properties.emplace_back("Contributors",
                                 CTypedValue(std::vector<CTypedValue>{CTypedValue("a")}));
    const Bytes bytes = WriteHead(head);
    // Stops one byte short of the whole head. Each shorter length must throw, which holds because
    // both readers need the last byte; a field written after the second picture that they do not
    // read would break this.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        CDib* picture = nullptr;
        orlend_ustring name;
        orlend_ustring description;
        orlend_ustring tags;
        orlend_ustring unit;
        const kerneltest::Thrown summary = kerneltest::Catch(
            [&]
            {
                kerneltest::Load(
                    cut, [&](CArchive& archive)
                    { ReadFileSummary(archive, picture, name, description, tags, unit); });
            });
        EXPECT_EQ(summary.kind, kerneltest::Thrown::archive);
        // A failed read hands over no picture, so there is nothing to delete on this path.
        EXPECT_EQ(picture, nullptr);
        EXPECT_EQ(GetActiveVersionMap(), nullptr);
        const kerneltest::Thrown metadata = kerneltest::Catch(
            [&] { kerneltest::Load(cut, [&](CArchive& archive) { ReadModelMetadata(archive); }); });
        EXPECT_EQ(metadata.kind, kerneltest::Thrown::archive);
        EXPECT_EQ(GetActiveVersionMap(), nullptr);

        // The file forms catch what the archive throws; a sample of the cuts is enough.
        if (length % 64 == 0)
        {
            const orlend_ustring path(FileOf(cut).c_str());
            EXPECT_EQ(ReadFileSummaryFromFile(path, picture, name, description, tags, unit), 4);
            EXPECT_EQ(picture, nullptr);
            // This reader stops after the legacy description, so longer cuts can succeed. The
            // thumbnail is real in this head, so a picture must come back exactly when the result
            // is 0.
            const int32_t thumbnail = ReadThumbnailFromFile(path, picture, description);
            EXPECT_EQ(thumbnail == 0, picture != nullptr);
            delete picture;
            EXPECT_EQ(ReadModelMetadataFromFile(path), nullptr);
            EXPECT_EQ(GetActiveVersionMap(), nullptr);
        }
    }
}

} // namespace
} // namespace modeltest
