// The model file's top level: whole models written in every save version and read back,
// the load statuses, and the frame's guards after every outcome.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/StoredPicturePath.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "kernel/CArchiveException.h"
#include "kernel/LargeStack.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelFileContents.h"
#include "tests/model/ModelFileSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Concat;
using kerneltest::Thrown;

class ModelFile : public ::testing::Test
{
protected:
    void SetUp() override { InitializeModelKernel(); }
};

// The process-wide state a read or write must leave as it found it.
void ExpectGuardsRestored(CTarvioModel* current)
{
    EXPECT_EQ(GetCurrentModel(), current);
    EXPECT_TRUE(IsUndoRecordingOn());
    EXPECT_TRUE(orlend::appearance::GetCurrentArchivePath().empty());
    EXPECT_EQ(GetSaveVersion(), kCurrentSaveVersion);
}

uint32_t DefaultLayerColor(const CTarvioModel& model)
{
    const auto* layers =
        dynamic_cast<const CLayerManager*>(model.GetRootComponent()->GetLayerManager());
    return layers->GetDefaultLayer()->GetMaterial()->GetOwnColor().GetPacked();
}

TEST_F(ModelFile, EverySaveVersionReadsBackIntoAnEqualModel)
{
    CTarvioModel written;
    FillModel(written);
    for (const int32_t saveVersion : kSaveVersions)
    {
        SCOPED_TRACE(saveVersion);
        const Bytes file = SaveModel(written, saveVersion);
        ExpectGuardsRestored(nullptr);
        EXPECT_FALSE(written.GetGuid().IsNull());

        CTarvioModel read;
        LoadModel(read, file);
        ExpectGuardsRestored(nullptr);
        ASSERT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
        EXPECT_EQ(GetActiveVersionMap(), nullptr);
        {
            SaveVersionScope scope(saveVersion);
            EXPECT_EQ(read.GetVersionInfo().ToString(), CVersionInfo().ToString());
        }
        EXPECT_EQ(CompareModels(written, read), "");
        ASSERT_NE(read.GetThumbnail(), nullptr);
        EXPECT_TRUE(read.GetThumbnail()->HasImageData());

        // The default layer keeps its colour through the round.
        EXPECT_EQ(DefaultLayerColor(read), DefaultLayerColor(written));

        // Read back, the model writes the file it was read from; one more round writes the
        // same bytes again.
        const Bytes again = SaveModel(read, saveVersion);
        CTarvioModel reread;
        LoadModel(reread, again);
        EXPECT_EQ(CompareModels(written, reread), "");
        const Bytes third = SaveModel(reread, saveVersion);
        EXPECT_EQ(FirstDifference(WithoutSaveTime(third, saveVersion),
                                  WithoutSaveTime(again, saveVersion)),
                  -1)
            << third.size() << " bytes against " << again.size();
    }
}

TEST_F(ModelFile, SettingsAndMipmappingFollowTheModelVersion)
{
    CTarvioModel written;
    written.SetModelSettings(7);
    written.SetMipmapping(false);
    CTarvioModel read;
    LoadModel(read, SaveModel(written, 16000));
    EXPECT_EQ(read.GetModelSettings(), 7);
    EXPECT_FALSE(read.GetMipmapping());
    // Model version 22 of 13000 stores both; 6000 (model version 18) neither.
    LoadModel(read, SaveModel(written, 13000));
    EXPECT_EQ(read.GetModelSettings(), 7);
    EXPECT_FALSE(read.GetMipmapping());
    LoadModel(read, SaveModel(written, 6000));
    EXPECT_EQ(read.GetModelSettings(), 0);
    EXPECT_FALSE(read.GetMipmapping());
}

TEST_F(ModelFile, FilesThatAreNoModelsGiveStatusOneAndNoException)
{
    CTarvioModel model;
    for (const Bytes& file : {Bytes{}, Bytes{0xFF, 0xFE, 0xFF}, ArchiveText("tarvio model"),
                              ArchiveText("Tarvio Model ")})
    {
        EXPECT_EQ(Catch([&] { LoadModel(model, file); }).kind, Thrown::nothing);
        EXPECT_EQ(model.GetLoadStatus(), CTarvioModel::kNotAModel);
        ExpectGuardsRestored(nullptr);
    }
}

// Every instance that a definition of the model lists is held by the root or a definition:
// a failed read takes the instances it frees out of their definitions' lists again.
void ExpectListedInstancesAreHeld(CTarvioModel& model)
{
    CComponent* root = model.GetRootComponent();
    if (root == nullptr || root->GetDefinitionList() == nullptr)
    {
        return;
    }
    const std::vector<CComponentDefinition*>& definitions =
        root->GetDefinitionList()->GetDefinitions();
    std::set<const CComponentInstance*> held;
    std::vector<CComponent*> holders(definitions.begin(), definitions.end());
    holders.push_back(root);
    for (CComponent* holder : holders)
    {
        holder->GetEntitySet().ForEach(
            [&](CDrawingElement* element)
            {
                if (auto* instance = dynamic_cast<CComponentInstance*>(element))
                {
                    held.insert(instance);
                }
            });
    }
    for (const CComponentDefinition* definition : definitions)
    {
        for (const CComponentInstance* instance : definition->GetInstances())
        {
            EXPECT_EQ(held.count(instance), 1u) << "a freed instance is still listed";
        }
    }
}

void ReadEveryCut(const Bytes& file)
{
    for (size_t length = 0; length < file.size(); ++length)
    {
        CTarvioModel read;
        const Thrown thrown = Catch([&] { LoadModel(read, Prefix(file, length)); });
        // Cuts inside the header make no model file; every later one ends at the end of the
        // data, or, inside a class name, at a class the program does not know.
        if (thrown.kind == Thrown::nothing)
        {
            EXPECT_EQ(read.GetLoadStatus(), CTarvioModel::kNotAModel) << length;
        }
        else
        {
            EXPECT_EQ(thrown.kind, Thrown::archive) << length;
            EXPECT_TRUE(thrown.cause == orlend::mfc::CArchiveException::endOfFile ||
                        thrown.cause == orlend::mfc::CArchiveException::badClass)
                << length << " " << thrown.cause;
        }
        ExpectGuardsRestored(nullptr);
        ExpectListedInstancesAreHeld(read);
        SetActiveVersionMap(nullptr);
    }
}

TEST_F(ModelFile, EveryCutOfAFileFailsCleanly)
{
    CTarvioModel written;
    FillModel(written);
    const Bytes file = SaveModel(written);
    // On one large stack for all cuts: each read then runs on the calling thread.
    orlend::mfc::RunOnLargeStack([&] { ReadEveryCut(file); });
}

// The root's own part names its material before the material list that owns it is read.
TEST_F(ModelFile, EveryCutOfAFileWhoseRootNamesAListedMaterialFailsCleanly)
{
    CTarvioModel written;
    CComponent& root = *written.GetRootComponent();
    CMaterial brick;
    brick.SetName(u"Brick");
    root.SetMaterial(
        dynamic_cast<CMaterialManager*>(root.GetMaterialManager())->AddMaterial(&brick, false));
    const Bytes file = SaveModel(written);
    root.SetMaterial(nullptr);
    orlend::mfc::RunOnLargeStack([&] { ReadEveryCut(file); });
}

} // namespace
} // namespace modeltest
