// Thumbnails: the camera and picture forms by class version and save format, pictures
// without image data, a picture shared with another owner, "Thumbnail Cleared", swapping,
// copies and the validity check.

#include "appearance/CDib.h"
#include "components/CThumbnail.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using orlend::scenes::CCamera;

class ClearedRecorder : public orlend::IObserver
{
public:
    ClearedRecorder() { GetNotificationCenter().AddObserver("Thumbnail Cleared", this); }
    ~ClearedRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override { posted.push_back(data); }
    std::vector<void*> posted;
};

// A 2 x 2 picture with image data.
CDib* Picture()
{
    auto* dib = new CDib;
    const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_TRUE(dib->CreateFromPixels(2, 2, 24, pixels, 1.0));
    return dib;
}

class ThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        ClearValidityReport();
    }
    void TearDown() override
    {
        SetActiveVersionMap(nullptr);
        SetSaveVersion(kCurrentSaveVersion);
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    // The version map of a file of that save format.
    static void ActivateMapOf(int32_t saveVersion)
    {
        auto* map = new CVersionMap;
        for (const auto& [name, version] : SaveVersionTable(saveVersion)->GetEntries())
        {
            map->SetVersion(name, version);
        }
        SetActiveVersionMap(map);
    }
    static Bytes Write(CThumbnail& thumbnail, int32_t saveVersion)
    {
        SetSaveVersion(saveVersion);
        Bytes bytes = Store([&](CArchive& archive) { thumbnail.Serialize(archive); });
        SetSaveVersion(kCurrentSaveVersion);
        return bytes;
    }
    static void Read(CThumbnail& thumbnail, const Bytes& bytes, int32_t saveVersion)
    {
        ActivateMapOf(saveVersion);
        Load(bytes,
             [&](CArchive& archive)
             {
                 thumbnail.Serialize(archive);
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
             });
        SetActiveVersionMap(nullptr);
    }

    std::unique_ptr<CTarvioModel> m_model;
};

struct FormRow
{
    const char* name;
    int32_t saveVersion;
    bool withImage;
    bool readsPicture;
};

class ThumbnailForm : public ThumbnailTest, public ::testing::WithParamInterface<FormRow>
{
};

// Written in a format and read back as a file of that format: the camera always, the picture
// only with image data.
TEST_P(ThumbnailForm, RoundTripsCameraAndPicture)
{
    const FormRow& row = GetParam();
    CCamera camera(orlend::geometry::CPoint3d(1, 2, 3), orlend::geometry::CPoint3d(0, 0, 0),
                   orlend::geometry::CVector3d(0, 0, 1));
    CThumbnail written(camera, row.withImage ? Picture() : new CDib);
    const Bytes bytes = Write(written, row.saveVersion);
    CThumbnail read;
    Read(read, bytes, row.saveVersion);
    // The inline form of format 3000 keeps the eye and the direction, not the target
    // distance.
    EXPECT_TRUE(read.GetCamera().GetEye().IsEqual(camera.GetEye(), 1e-9));
    EXPECT_TRUE(read.GetCamera().GetDirection().IsEqual(camera.GetDirection(), 1e-9));
    EXPECT_EQ(read.GetBitmap() != nullptr, row.readsPicture);
    if (read.GetBitmap() != nullptr)
    {
        EXPECT_EQ(read.GetBitmap()->GetWidth(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ThumbnailForm,
                         ::testing::Values(FormRow{"V1Format16000", 16000, true, true},
                                           FormRow{"V1Format4000", 4000, true, true},
                                           FormRow{"V1EmptyWrittenNull", 16000, false, false},
                                           FormRow{"V0Format3000", 3000, true, true},
                                           FormRow{"V0EmptyDropped", 3000, false, false}),
                         [](const ::testing::TestParamInfo<FormRow>& rowInfo)
                         { return std::string(rowInfo.param.name); });

// An empty picture is written null from format 4000 on, but as an object in format 3000.
TEST_F(ThumbnailTest, EmptyPictureIsAnObjectOnlyInFormat3000)
{
    CThumbnail thumbnail(CCamera(), new CDib);
    CThumbnail none(CCamera(), nullptr);
    EXPECT_EQ(Write(thumbnail, 16000), Write(none, 16000));
    EXPECT_NE(Write(thumbnail, 3000), Write(none, 3000));
    EXPECT_TRUE(Write(thumbnail, 9000).empty());
}

// Two thumbnails in one file referring to one picture: the second is a back-reference to
// the first one's picture, which would then be owned and deleted twice; the load fails.
TEST_F(ThumbnailTest, APictureHeldByAnotherThumbnailFailsTheLoad)
{
    CDib* shared = Picture();
    CThumbnail first(CCamera(), shared);
    CThumbnail second(CCamera(), nullptr);
    SetSaveVersion(16000);
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            first.Serialize(archive);
            // The second thumbnail's form: its entity part (no attributes), its camera and
            // the first one's picture again.
            archive.WriteObject(nullptr);
            archive.WriteObject(&second.GetCamera());
            archive.WriteObject(shared);
        });
    SetSaveVersion(kCurrentSaveVersion);
    ActivateMapOf(16000);
    CThumbnail readFirst;
    CThumbnail readSecond;
    const kerneltest::Thrown thrown = kerneltest::Catch(
        [&]
        {
            Load(bytes,
                 [&](CArchive& archive)
                 {
                     readFirst.Serialize(archive);
                     readSecond.Serialize(archive);
                 });
        });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::badIndex);
    EXPECT_NE(readFirst.GetBitmap(), nullptr);
    EXPECT_EQ(readSecond.GetBitmap(), nullptr);
}

TEST_F(ThumbnailTest, ClearingSwappingAndCopying)
{
    ClearedRecorder recorder;
    CThumbnail empty;
    empty.SetBitmap(nullptr);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0], &empty);

    CCamera left(orlend::geometry::CPoint3d(5, 0, 0), orlend::geometry::CPoint3d(0, 0, 0),
                 orlend::geometry::CVector3d(0, 0, 1));
    CThumbnail one(left, Picture());
    CThumbnail other(CCamera(), Picture());
    const std::unique_ptr<CEntity> clone(one.Clone());
    const auto* copy = DynamicDownCast<CThumbnail>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetCamera().IsEqual(left));
    EXPECT_EQ(copy->GetBitmap(), nullptr);

    recorder.posted.clear();
    one.Swap(&other);
    EXPECT_TRUE(other.GetCamera().IsEqual(left));
    EXPECT_EQ(one.GetBitmap(), nullptr);
    EXPECT_NE(other.GetBitmap(), nullptr);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0], &one);

    std::unique_ptr<CDib> taken(other.TakeBitmap());
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(other.GetBitmap(), nullptr);
}

TEST_F(ThumbnailTest, DefaultCameraAndValidity)
{
    SkipValidityChecksScope checksOn(true);
    CThumbnail thumbnail;
    EXPECT_TRUE(thumbnail.GetCamera().IsPerspective());
    EXPECT_DOUBLE_EQ(thumbnail.GetCamera().GetFieldOfView(), 30.0);
    ValidityResultMap results;
    EXPECT_EQ(thumbnail.CheckValidity(kCheckOnly, &results), kValid);
    thumbnail.SetBitmap(Picture());
    EXPECT_EQ(thumbnail.CheckValidity(kCheckOnly, &results), kValid);
}

} // namespace
