// Objects a model file's read makes that nothing would hold: a scene's style that the style
// manager does not list. Read whole, the scene lets go of it; read cut short at every few
// bytes, the model frees what was read (the sanitizer build sees what it would leak). A model
// cleared for the next file keeps nothing of the last one's root.

#include "appearance/CTvoStyle.h"
#include "appearance/CTvoStyleManager.h"
#include "components/CComponent.h"
#include "kernel/CArchiveException.h"
#include "kernel/CFace.h"
#include "kernel/LargeStack.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CVersionMap.h"
#include "model/GeoReference.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/model/ModelFileSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Thrown;
using orlend::geometry::CPoint3d;

class ModelFileLeaks : public ::testing::Test
{
protected:
    void SetUp() override { InitializeModelKernel(); }
    void TearDown() override { SetActiveVersionMap(nullptr); }
};

// The file cut after every stride bytes: each read ends with a kernel exception or a load
// status, and the model it read into is destroyed.
void ReadCutShort(const Bytes& file, size_t stride)
{
    orlend::mfc::RunOnLargeStack(
        [&]
        {
            for (size_t length = 0; length < file.size(); length += stride)
            {
                auto model = std::make_unique<CTarvioModel>();
                const Thrown thrown = Catch([&] { LoadModel(*model, Prefix(file, length)); });
                EXPECT_TRUE(thrown.kind == Thrown::archive || thrown.kind == Thrown::nothing)
                    << length;
                SetActiveVersionMap(nullptr);
                model.reset();
            }
        });
}

TEST_F(ModelFileLeaks, ASceneStyleThatTheManagerDoesNotListIsLetGo)
{
    CTarvioModel written;
    auto* scene = new CViewPage(u"Scene 1", u"", CViewPage::kStoreRenderingOptions);
    scene->Capture(&written, nullptr, nullptr, CViewPage::kStoreRenderingOptions, true);
    auto* loose = new CTvoStyle;
    scene->SetStyle(loose);
    written.GetPageList()->InsertPage(scene, -1);
    const Bytes file = SaveModel(written);
    scene->SetStyle(nullptr);
    {
        UndoRecordingSuspender suspender;
        loose->Erase();
    }

    CTarvioModel read;
    LoadModel(read, file);
    EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
    ASSERT_EQ(read.GetPageList()->GetCount(), 1);
    auto* readScene = dynamic_cast<CViewPage*>(read.GetPageList()->GetPage(0));
    ASSERT_NE(readScene, nullptr);
    EXPECT_EQ(readScene->GetStyle(), nullptr);
    ReadCutShort(file, 7);
}

// The style manager's count patched to nothing sane, after a scene has read the style it names:
// the rest of the file is misread and the read fails or ends; either way the scene's style
// is freed with the model.
TEST_F(ModelFileLeaks, AStyleCountOutOfRangeLeavesNoSceneStyleBehind)
{
    CTarvioModel written;
    auto* style = new CTvoStyle;
    written.GetStyleManager()->AddStyle(style);
    auto* scene = new CViewPage(u"Scene 1", u"", CViewPage::kStoreRenderingOptions);
    scene->Capture(&written, nullptr, nullptr, CViewPage::kStoreRenderingOptions, true);
    scene->SetStyle(style);
    written.GetPageList()->InsertPage(scene, -1);
    const int32_t saveVersion = kCurrentSaveVersion;
    const Bytes file = WithoutSaveTime(SaveModel(written, saveVersion), saveVersion);
    // One style more changes the file first at the manager's count.
    written.GetStyleManager()->AddStyle(new CTvoStyle);
    const Bytes more = WithoutSaveTime(SaveModel(written, saveVersion), saveVersion);
    const int64_t count = FirstDifference(file, more);
    ASSERT_GT(count, 0);
    ASSERT_LE(static_cast<size_t>(count) + 4, file.size());
    const int32_t styles = written.GetStyleManager()->GetCount() - 1;
    ASSERT_EQ(file[static_cast<size_t>(count)], static_cast<uint8_t>(styles));

    for (const int32_t patched : {int32_t{-1}, std::numeric_limits<int32_t>::min()})
    {
        Bytes damaged = file;
        for (int i = 0; i < 4; ++i)
        {
            damaged[static_cast<size_t>(count) + i] =
                static_cast<uint8_t>(static_cast<uint32_t>(patched) >> (8 * i));
        }
        orlend::mfc::RunOnLargeStack(
            [&]
            {
                auto model = std::make_unique<CTarvioModel>();
                const Thrown thrown = Catch([&] { LoadModel(*model, damaged); });
                EXPECT_TRUE(thrown.kind == Thrown::archive || thrown.kind == Thrown::nothing)
                    << patched;
                SetActiveVersionMap(nullptr);
                model.reset();
            });
    }
}

// A dictionary that the model's properties and a face share: a read cut inside the face,
// after its attributes, frees the face, and the dictionary gets back the use the face's
// container counted, so that the model frees it with its description.
TEST_F(ModelFileLeaks, ADictionarySharedWithTheModelsPropertiesGoesWithACutRead)
{
    CTarvioModel written;
    {
        UndoRecordingSuspender suspender;
        written.SetDescription(u"A described model");
        kerneltest::Topology square;
        CFace* face = kerneltest::BuildPolygonFaceIn(
            *written.GetRootComponent(), square,
            {CPoint3d(0, 0, 0), CPoint3d(4, 0, 0), CPoint3d(4, 4, 0), CPoint3d(0, 4, 0)});
        ASSERT_NE(face, nullptr);
        square.faces.clear();
        square.edges.clear();
        EXPECT_EQ(face->AddAttribute(written.GetModelProperties()), 2);
    }
    ReadCutShort(SaveModel(written), 3);
}

// A model read again and again, as the viewer opens one file after the other: the root's
// dictionaries (its geo-reference) go when the model is cleared, and each read brings its
// file's own.
TEST_F(ModelFileLeaks, TheRootsDictionariesGoWhenTheModelIsReplaced)
{
    CTarvioModel located;
    {
        UndoRecordingSuspender suspender;
        ASSERT_NE(GetOrCreateGeoReference(&located), nullptr);
    }
    const Bytes withGeo = SaveModel(located);
    CTarvioModel plain;
    const Bytes withoutGeo = SaveModel(plain);

    CTarvioModel read;
    for (const Bytes* file : {&withGeo, &withGeo, &withoutGeo, &withGeo})
    {
        {
            UndoRecordingSuspender suspender;
            read.Clear();
        }
        EXPECT_EQ(read.GetRootComponent()->GetAttributeContainer(), nullptr);
        LoadModel(read, *file);
        SetActiveVersionMap(nullptr);
        EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
        EXPECT_EQ(GetGeoReferenceDictionary(read.GetRootComponent()) != nullptr, file == &withGeo);
    }
}

} // namespace
} // namespace modeltest
