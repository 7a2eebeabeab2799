// The model_to_png tool end to end, run as a child process with no display: a model file
// written by the store side becomes a PNG, the same whether drawn in tiles or in one piece,
// through the scene graph or the legacy frame; a transparent render keeps the background's
// alpha at 0; a damaged file fails with one line on standard error.

#include "foundation/CColor.h"
#include "imageutils/ImageRep.h"
#include "tests/shadows/ExportModels.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace exporttest
{
namespace
{

using orlend::imageutils::ImageRep;
using orlend::utils::CColor;
using tarvio::testing::RunCommand;
using tarvio::testing::ShellQuote;

const CColor kBackground(235, 240, 250, 255);

class ModelToPng : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new tarvio::testing::TempFolder;
        s_model = s_folder->File("scene.tvo");
        s_written = WriteSceneModel(s_model);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_written); }

    // Runs the tool; its status, with its standard error in errors.
    static int Run(const std::string& arguments, std::string& errors)
    {
        const std::string errorFile = s_folder->File("errors.txt");
        int status = -1;
        // The tool must need no display; its preferences come from an empty registry.
        RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY TARVIO_REGISTRY_DIR=" +
                       ShellQuote(s_folder->File("registry")) + " " +
                       ShellQuote(MODEL_TO_PNG_TOOL) + " " + arguments + " 2>" +
                       ShellQuote(errorFile),
                   status);
        errors = tarvio::testing::ReadWholeFile(errorFile);
        return status;
    }
    // Renders the scene model into the named PNG and loads it.
    static std::unique_ptr<ImageRep> Render(const std::string& name, const std::string& options)
    {
        const std::string out = s_folder->File(name);
        std::string errors;
        const int status = Run(ShellQuote(s_model) + " " + ShellQuote(out) + " " + options, errors);
        EXPECT_EQ(status, 0) << errors;
        auto image = std::make_unique<ImageRep>();
        if (status != 0 || !image->Load(orlend::utils::orlend_ustring(out)))
        {
            return nullptr;
        }
        return image;
    }

    static tarvio::testing::TempFolder* s_folder;
    static std::string s_model;
    static bool s_written;
};

tarvio::testing::TempFolder* ModelToPng::s_folder = nullptr;
std::string ModelToPng::s_model;
bool ModelToPng::s_written = false;

int ChannelDifference(const CColor& a, const CColor& b)
{
    return std::max({std::abs(a.GetRed() - b.GetRed()), std::abs(a.GetGreen() - b.GetGreen()),
                     std::abs(a.GetBlue() - b.GetBlue()), std::abs(a.GetAlpha() - b.GetAlpha())});
}

bool IsCutColor(const CColor& color)
{
    return ChannelDifference(color, kSectionCutColor) <= 2;
}

// Whether the pixel shows the cut's line in one picture and the other picture has that line
// on a neighbouring pixel: the scene draws the cut 0.001 inside the kept side of its plane,
// where the view's own drawing draws it on the plane, so a border pixel of the wide lines
// may move by one. A cut line that one picture lacks is not such a pixel.
bool IsMovedCutPixel(const ImageRep& a, const ImageRep& b, int x, int y)
{
    const bool inA = IsCutColor(a.GetPixelColor(x, y));
    const bool inB = IsCutColor(b.GetPixelColor(x, y));
    if (inA == inB)
    {
        return false;
    }
    const ImageRep& other = inA ? b : a;
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < other.GetWidth() && ny < other.GetHeight() &&
                IsCutColor(other.GetPixelColor(nx, ny)))
            {
                return true;
            }
        }
    }
    return false;
}

// The largest difference of any channel of any pixel, with the count of pixels that differ
// by more than the tolerance (less those where a cut line moved by a pixel, when asked).
int LargestDifference(const ImageRep& a, const ImageRep& b, int tolerance, bool movedCut,
                      int& beyond)
{
    int largest = 0;
    beyond = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
    {
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            const int difference = ChannelDifference(a.GetPixelColor(x, y), b.GetPixelColor(x, y));
            largest = std::max(largest, difference);
            beyond += difference > tolerance && !(movedCut && IsMovedCutPixel(a, b, x, y)) ? 1 : 0;
        }
    }
    return largest;
}

int CutPixels(const ImageRep& image)
{
    int cut = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            cut += IsCutColor(image.GetPixelColor(x, y)) ? 1 : 0;
        }
    }
    return cut;
}

// Pixels whose colour is not the background's.
int DrawnPixels(const ImageRep& image)
{
    int drawn = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            drawn += ChannelDifference(image.GetPixelColor(x, y), kBackground) > 8 ? 1 : 0;
        }
    }
    return drawn;
}

struct AgreementRow
{
    const char* name;
    const char* first;
    const char* second;
    int tolerance;
    // The two pictures draw the section cut by different paths.
    bool movedCut;
};

class ModelToPngAgreement : public ModelToPng, public testing::WithParamInterface<AgreementRow>
{
};

TEST_P(ModelToPngAgreement, PicturesAgreeWithinTheTolerance)
{
    const AgreementRow& row = GetParam();
    const std::string size = "--size 1200x800 ";
    auto first = Render(std::string(row.name) + "-1.png", size + row.first);
    auto second = Render(std::string(row.name) + "-2.png", size + row.second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetWidth(), 1200);
    ASSERT_EQ(first->GetHeight(), 800);
    ASSERT_EQ(second->GetWidth(), 1200);
    ASSERT_EQ(second->GetHeight(), 800);
    // The model covers a good part of the picture: a blank picture would agree too.
    EXPECT_GT(DrawnPixels(*first), 1200 * 800 / 10);
    // Both draw the section cut's lines.
    EXPECT_GT(CutPixels(*first), 2000);
    EXPECT_GT(CutPixels(*second), 2000);
    // A line pixel at an exact rasterisation tie, or an edge pixel whose depth ties with
    // its face, may flip between two projections of the same camera; no more than one in
    // 10^5 pixels may differ beyond the tolerance.
    int beyond = 0;
    LargestDifference(*first, *second, row.tolerance, row.movedCut, beyond);
    EXPECT_LE(beyond, 1200 * 800 / 100000);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelToPngAgreement,
    testing::Values(AgreementRow{"tiles", "--tile 512", "", 1, false},
                    AgreementRow{"tiles_legacy", "--tile 512 --scene-graph off",
                                 "--scene-graph off", 1, false},
                    AgreementRow{"scene_graph", "--scene-graph on", "--scene-graph off", 2, true}),
    [](const testing::TestParamInfo<AgreementRow>& row) { return row.param.name; });

TEST_F(ModelToPng, TransparentModeKeepsTheBackgroundAlphaAtZero)
{
    auto opaque = Render("opaque.png", "--size 300x200 --mode 0");
    auto clear = Render("clear.png", "--size 300x200 --mode 2");
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(clear, nullptr);
    int transparent = 0;
    int solid = 0;
    for (int y = 0; y < 200; ++y)
    {
        for (int x = 0; x < 300; ++x)
        {
            ASSERT_EQ(opaque->GetPixelColor(x, y).GetAlpha(), 255) << x << "," << y;
            const int alpha = clear->GetPixelColor(x, y).GetAlpha();
            transparent += alpha == 0 ? 1 : 0;
            solid += alpha == 255 ? 1 : 0;
        }
    }
    // The corner shows only background; the model's pixels stay opaque.
    EXPECT_EQ(clear->GetPixelColor(0, 0).GetAlpha(), 0);
    EXPECT_GT(transparent, 300 * 200 / 10);
    EXPECT_GT(solid, 300 * 200 / 10);
    EXPECT_EQ(transparent + solid, 300 * 200);
}

TEST_F(ModelToPng, TopAndIsometricViewsShowTheModel)
{
    for (const char* view : {"top", "iso"})
    {
        auto image =
            Render(std::string(view) + ".png", std::string("--size 320x240 --view ") + view);
        ASSERT_NE(image, nullptr) << view;
        EXPECT_GT(DrawnPixels(*image), 320 * 240 / 10) << view;
    }
}

TEST_F(ModelToPng, DamagedInputFailsWithOneLineOnStandardError)
{
    const std::string bytes = tarvio::testing::ReadWholeFile(s_model);
    ASSERT_GT(bytes.size(), 100u);
    const std::string truncated = s_folder->File("truncated.tvo");
    tarvio::testing::WriteWholeFile(truncated, bytes.substr(0, bytes.size() / 2));
    const std::string out = s_folder->File("never.png");
    struct Row
    {
        std::string arguments;
        int status;
    };
    const Row rows[] = {
        {ShellQuote(truncated) + " " + ShellQuote(out), 1},
        {ShellQuote(s_folder->File("missing.tvo")) + " " + ShellQuote(out), 1},
        {ShellQuote(s_model) + " " + ShellQuote(out) + " --size 0x10", 2},
        {ShellQuote(s_model), 2},
    };
    for (const Row& row : rows)
    {
        std::string errors;
        EXPECT_EQ(Run(row.arguments, errors), row.status) << row.arguments;
        ASSERT_FALSE(errors.empty()) << row.arguments;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_EQ(errors.rfind("model_to_png: ", 0), 0u) << errors;
        EXPECT_TRUE(tarvio::testing::ReadWholeFile(out).empty()) << row.arguments;
    }
}

} // namespace
} // namespace exporttest
