// The bytes of the model file of faces seen from both sides (front and back materials, a
// textured back, an arc curve over a disc's edges): the kept files, written by the store
// side in three save versions, read and written again give the same bytes but for the save
// time, and their faces and edges keep their back materials and curves. So the reader and
// writer read and write what they did however the kernel keeps those links. With
// TARVIO_WRITE_MODEL_BYTES=1 the test writes the kept files instead.

#include "appearance/CMaterial.h"
#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "tests/model/ModelFileSupport.h"
#include "tests/shadows/ExportModels.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace exporttest
{
namespace
{

using modeltest::Bytes;
using orlend::model::CTarvioModel;

std::string KeptFile(int32_t saveVersion)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/fixtures/shadows/pixels/sides_" +
           std::to_string(saveVersion) + ".tvo";
}

Bytes ReadBytes(const std::string& path)
{
    const std::string text = tarvio::testing::ReadWholeFile(path);
    return Bytes(text.begin(), text.end());
}

// What the root component's faces and edges hold of the links: the back materials' names by
// count, the faces without one, and the edges on a curve.
std::string DescribeLinks(CTarvioModel& model)
{
    std::vector<orlend::model::CEntity*> entities;
    model.GetRootComponent()->CollectEntities(entities);
    std::map<std::string, int> backs;
    int onCurve = 0;
    int curves = 0;
    const orlend::model::CCurve* last = nullptr;
    for (orlend::model::CEntity* entity : entities)
    {
        if (auto* face = dynamic_cast<orlend::model::CFace*>(entity))
        {
            const orlend::model::CMaterial* back = face->GetBackMaterial();
            ++backs[back != nullptr ? back->GetName().ToUtf8() : std::string("(none)")];
        }
        else if (auto* edge = dynamic_cast<orlend::model::CEdge*>(entity))
        {
            if (edge->GetCurve() != nullptr)
            {
                ++onCurve;
                curves += edge->GetCurve() != last ? 1 : 0;
                last = edge->GetCurve();
            }
        }
    }
    std::string text;
    for (const auto& [name, count] : backs)
    {
        text += name + " " + std::to_string(count) + "; ";
    }
    return text + "edges on a curve " + std::to_string(onCurve) + " of " + std::to_string(curves) +
           " curves";
}

class SidesModelBytes : public testing::TestWithParam<int32_t>
{
};

TEST_P(SidesModelBytes, TheKeptFileReadAndWrittenAgainIsTheSame)
{
    const int32_t saveVersion = GetParam();
    // The options a model starts with come from the kernel's registrations.
    orlend::model::InitializeModelKernel();
    const char* write = std::getenv("TARVIO_WRITE_MODEL_BYTES");
    if (write != nullptr && std::string(write) == "1")
    {
        tarvio::testing::TempFolder folder;
        const std::string path = folder.File("sides.tvo");
        ASSERT_TRUE(WriteSidesModel(path));
        // The file as a model read from a file of the version writes it: the first write
        // of a model read from the saved file drops what a save adds around the model.
        Bytes bytes = ReadBytes(path);
        for (int round = 0; round < 2; ++round)
        {
            CTarvioModel model;
            modeltest::LoadModel(model, bytes);
            ASSERT_EQ(model.GetLoadStatus(), CTarvioModel::kLoaded);
            bytes = modeltest::SaveModel(model, saveVersion);
        }
        tarvio::testing::WriteWholeFile(KeptFile(saveVersion),
                                        std::string(bytes.begin(), bytes.end()));
        GTEST_SKIP() << "wrote " << KeptFile(saveVersion);
    }
    const Bytes kept = ReadBytes(KeptFile(saveVersion));
    ASSERT_FALSE(kept.empty()) << KeptFile(saveVersion);
    CTarvioModel model;
    modeltest::LoadModel(model, kept);
    ASSERT_EQ(model.GetLoadStatus(), CTarvioModel::kLoaded);
    // Two walls and the disc in a green, red or checker back, the translucent wall in its
    // own; the grid and the plain wall without; sixteen edges on the disc's one curve. Files
    // of the oldest version give every face its front material on the back too.
    const std::string links = DescribeLinks(model);
    if (saveVersion >= 5000)
    {
        EXPECT_EQ(links, "(none) 145; Checker 1; Glass 1; Green 2; Red 1; "
                         "edges on a curve 16 of 1 curves");
    }
    else
    {
        EXPECT_NE(links.find("edges on a curve 16 of 1 curves"), std::string::npos) << links;
    }
    const Bytes again = modeltest::SaveModel(model, saveVersion);
    EXPECT_EQ(modeltest::FirstDifference(modeltest::WithoutSaveTime(again, saveVersion),
                                         modeltest::WithoutSaveTime(kept, saveVersion)),
              -1)
        << again.size() << " bytes against " << kept.size();
}

INSTANTIATE_TEST_SUITE_P(SaveVersions, SidesModelBytes, testing::Values(16000, 8000, 3000));

} // namespace
} // namespace exporttest
