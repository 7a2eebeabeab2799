// Objects a model file's read makes that nothing would hold: a scene's style that the style
// manager does not list. Read whole, the scene lets go of it; read cut short at every few
// bytes, the model frees what was read (the sanitizer build sees what it would leak).

#include "appearance/CTvoStyle.h"
#include "kernel/CArchiveException.h"
#include "kernel/LargeStack.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/model/ModelFileSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Thrown;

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

} // namespace
} // namespace modeltest
