// The model_to_png tool's pictures pixel for pixel: models of faces seen from both sides, in
// front and back materials, textured, translucent, on a grid of many faces, with their edges
// and an arc curve, drawn as they were drawn when the pictures in the fixtures were made.
// Any change in how the scene keeps its faces' and edges' data must leave these the same.
// With TARVIO_WRITE_PIXEL_PICTURES=1 the test writes its pictures as the new expected ones
// instead (after a change meant to alter them, never to make a failure pass).

#include "imageutils/ImageRep.h"
#include "tests/shadows/ExportModels.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace exporttest
{
namespace
{

using orlend::imageutils::ImageRep;
using tarvio::testing::RunCommand;
using tarvio::testing::ShellQuote;

struct PixelRow
{
    const char* name;
    // The model: "sides" or "scene".
    const char* model;
    const char* options;
};

class ModelToPngPixels : public testing::TestWithParam<PixelRow>
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new tarvio::testing::TempFolder;
        s_written = WriteSidesModel(s_folder->File("sides.tvo")) &&
                    WriteSceneModel(s_folder->File("scene.tvo"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    static tarvio::testing::TempFolder* s_folder;
    static bool s_written;
};

tarvio::testing::TempFolder* ModelToPngPixels::s_folder = nullptr;
bool ModelToPngPixels::s_written = false;

TEST_P(ModelToPngPixels, ThePictureIsTheKeptOne)
{
    ASSERT_TRUE(s_written);
    const PixelRow& row = GetParam();
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string expectedPath =
        std::string(root) + "/tests/fixtures/shadows/pixels/" + row.name + ".png";
    const std::string out = s_folder->File(std::string(row.name) + ".png");
    const char* write = std::getenv("TARVIO_WRITE_PIXEL_PICTURES");
    const bool writing = write != nullptr && std::string(write) == "1";
    const std::string errorFile = s_folder->File("errors.txt");
    int status = -1;
    RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY TARVIO_REGISTRY_DIR=" +
                   ShellQuote(s_folder->File("registry")) + " " + ShellQuote(MODEL_TO_PNG_TOOL) +
                   " " + ShellQuote(s_folder->File(std::string(row.model) + ".tvo")) + " " +
                   ShellQuote(writing ? expectedPath : out) + " " + row.options + " 2>" +
                   ShellQuote(errorFile),
               status);
    ASSERT_EQ(status, 0) << tarvio::testing::ReadWholeFile(errorFile);
    if (writing)
    {
        GTEST_SKIP() << "wrote " << expectedPath;
    }
    ImageRep actual;
    ImageRep expected;
    ASSERT_TRUE(actual.Load(orlend::utils::orlend_ustring(out)));
    ASSERT_TRUE(expected.Load(orlend::utils::orlend_ustring(expectedPath))) << expectedPath;
    ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
    ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < expected.GetHeight(); ++y)
    {
        for (int x = 0; x < expected.GetWidth(); ++x)
        {
            if (actual.GetPixelColor(x, y) != expected.GetPixelColor(x, y))
            {
                if (differing++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "); the picture is "
                            << out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelToPngPixels,
    testing::Values(PixelRow{"sides_camera", "sides", "--size 320x240"},
                    PixelRow{"sides_iso", "sides", "--size 320x240 --view iso"},
                    PixelRow{"sides_top", "sides", "--size 320x240 --view top"},
                    PixelRow{"sides_legacy", "sides", "--size 320x240 --scene-graph off"},
                    PixelRow{"sides_clear", "sides", "--size 320x240 --mode 2"},
                    PixelRow{"scene_camera", "scene", "--size 320x240"}),
    [](const testing::TestParamInfo<PixelRow>& row) { return row.param.name; });

} // namespace
} // namespace exporttest
