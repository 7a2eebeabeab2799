// The model_to_png tool end to end, run as a child process with no display: a model file
// written by the store side becomes a PNG, the same whether drawn in tiles or in one piece,
// through the scene graph or the legacy frame; a transparent render keeps the background's
// alpha at 0; a new model's triangle is lit by the headlight as the window lights it, with
// nothing else drawn; a damaged file fails with one line on standard error.

#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"
#include "imageutils/ImageRep.h"
#include "tests/shadows/ExportModels.h"
#include "tests/shadows/FaceShadowScene.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        s_triangle = s_folder->File("triangle.tvo");
        s_written = WriteSceneModel(s_model) && WriteTriangleModel(s_triangle);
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
        return Render(s_model, name, options);
    }
    static std::unique_ptr<ImageRep> Render(const std::string& model, const std::string& name,
                                            const std::string& options)
    {
        const std::string out = s_folder->File(name);
        std::string errors;
        const int status = Run(ShellQuote(model) + " " + ShellQuote(out) + " " + options, errors);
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
    static std::string s_triangle;
    static bool s_written;
};

tarvio::testing::TempFolder* ModelToPng::s_folder = nullptr;
std::string ModelToPng::s_model;
std::string ModelToPng::s_triangle;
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

// The pieces of 8-connected pixels that differ from the background.
int DrawnPieces(const ImageRep& image, const CColor& background)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<char> seen(static_cast<size_t>(width) * height, 0);
    const auto drawn = [&](int x, int y)
    { return ChannelDifference(image.GetPixelColor(x, y), background) > 8; };
    int pieces = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (seen[y * width + x] != 0 || !drawn(x, y))
            {
                continue;
            }
            ++pieces;
            seen[y * width + x] = 1;
            stack.emplace_back(x, y);
            while (!stack.empty())
            {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                {
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                            seen[ny * width + nx] == 0 && drawn(nx, ny))
                        {
                            seen[ny * width + nx] = 1;
                            stack.emplace_back(nx, ny);
                        }
                    }
                }
            }
        }
    }
    return pieces;
}

struct LightingRow
{
    const char* view;
    // The headlight's level on a face of the ground: the ambient 0.2 + 0.2 and the diffuse
    // 0.8 times the cosine between the face's normal and the view direction (1 from the
    // top, 1/3 from the isometric direction).
    double level;
    // Whether the fitted picture is centred both ways (a flat model seen square on).
    bool centred;
};

class ModelToPngLighting : public ModelToPng, public testing::WithParamInterface<LightingRow>
{
};

// The window lights a face by the headlight, so its shade follows the view: a new model's
// triangle shows the front colour brightened from the top and darker from the isometric
// view, in the export as in the window. The export leaves out the model's axes and draws
// nothing but the triangle and its edges, and fits the picture to the triangle alone.
TEST_P(ModelToPngLighting, TheTriangleAloneIsDrawnInTheHeadlightsShadeOfItsFrontColour)
{
    const LightingRow& row = GetParam();
    auto image = Render(s_triangle, std::string("triangle-") + row.view + ".png",
                        std::string("--size 800x600 --view ") + row.view);
    ASSERT_NE(image, nullptr);
    const CColor front = orlend::appearance::CRenderingOptions().GetFaceFrontColor();
    const auto lit = [&](int channel)
    { return std::min(255, static_cast<int>(channel * row.level + 0.5)); };
    const CColor face(lit(front.GetRed()), lit(front.GetGreen()), lit(front.GetBlue()), 255);
    const CColor white(255, 255, 255, 255);
    const CColor black(0, 0, 0, 255);
    int facePixels = 0;
    int stray = 0;
    int left = 800;
    int right = -1;
    int top = 600;
    int bottom = -1;
    for (int y = 0; y < 600; ++y)
    {
        for (int x = 0; x < 800; ++x)
        {
            const CColor color = image->GetPixelColor(x, y);
            if (ChannelDifference(color, white) == 0)
            {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (ChannelDifference(color, face) <= 2)
            {
                ++facePixels;
            }
            else if (ChannelDifference(color, black) > 0)
            {
                ++stray;
            }
        }
    }
    EXPECT_GT(facePixels, 800 * 600 / 10) << row.view;
    // No axis or mark of another colour, and no piece apart from the triangle.
    EXPECT_EQ(stray, 0) << row.view;
    EXPECT_EQ(DrawnPieces(*image, white), 1) << row.view;
    // The fit is tight across or up the picture, within its margin of 5 per cent.
    const bool fillsTheWidth = left <= 800 / 20 && right >= 800 - 800 / 20;
    const bool fillsTheHeight = top <= 600 / 20 && bottom >= 600 - 600 / 20;
    EXPECT_TRUE(fillsTheWidth || fillsTheHeight)
        << row.view << ": " << left << "," << top << " to " << right << "," << bottom;
    if (row.centred)
    {
        EXPECT_LE(std::abs(left - (799 - right)), 2) << row.view;
        EXPECT_LE(std::abs(top - (599 - bottom)), 2) << row.view;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ModelToPngLighting,
                         testing::Values(LightingRow{"top", 0.2 + 0.2 + 0.8, true},
                                         LightingRow{"iso", 0.2 + 0.2 + 0.8 / 3.0, false}),
                         [](const testing::TestParamInfo<LightingRow>& row)
                         { return row.param.view; });

// --scene shows a scene's camera and settings, its shadows included; --shadows turns them on
// at another time. The platform's top in the PNG follows the sun rays cast by hand.
TEST_F(ModelToPng, SceneAndShadowTimeShowTheFaceShadowsOfTheSunRays)
{
    const std::string model = s_folder->File("post.tvo");
    ASSERT_TRUE(facescene::WriteSceneModel(model, 16, 30));
    struct Row
    {
        const char* options;
        int hour;
        int minute;
    };
    const Row rows[] = {
        {"--scene 1", 16, 30},
        {"--scene 1 --scene-graph off", 16, 30},
        {"--scene 1 --shadows 2026-06-21T15:00", 15, 0},
        {"--shadows 2026-06-21T15:00 --scene 1 --scene-graph off", 15, 0},
    };
    int index = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.options);
        const std::string size = std::to_string(facescene::kSide);
        auto image = Render(model, "post" + std::to_string(index++) + ".png",
                            "--size " + size + "x" + size + " " + row.options);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), facescene::kSide);
        ASSERT_EQ(image->GetHeight(), facescene::kSide);
        std::vector<uint8_t> bytes;
        for (int y = 0; y < facescene::kSide; ++y)
        {
            for (int x = 0; x < facescene::kSide; ++x)
            {
                const CColor color = image->GetPixelColor(x, y);
                bytes.insert(bytes.end(), {static_cast<uint8_t>(color.GetRed()),
                                           static_cast<uint8_t>(color.GetGreen()),
                                           static_cast<uint8_t>(color.GetBlue()), 255});
            }
        }
        facescene::ExpectShadowsMatchTheRays(facescene::Picture::FromRgba(bytes, true), nullptr,
                                             row.hour, row.minute);
    }
}

TEST_F(ModelToPng, SceneAndShadowArgumentsAreChecked)
{
    const std::string model = s_folder->File("post-arguments.tvo");
    ASSERT_TRUE(facescene::WriteSceneModel(model, 16, 30));
    struct Row
    {
        const char* options;
        int status;
    };
    const Row rows[] = {
        {"--scene 2", 1},
        {"--scene 0", 2},
        {"--scene x", 2},
        {"--scene", 2},
        {"--shadows 2026-02-30T10:00", 2},
        {"--shadows 2024-02-29T24:00", 2},
        {"--shadows 2026-06-21T16:30:00", 2},
        {"--shadows 2026-6-21T16:30", 2},
        {"--shadows", 2},
    };
    for (const Row& row : rows)
    {
        std::string errors;
        const std::string out = s_folder->File("refused.png");
        EXPECT_EQ(Run(ShellQuote(model) + " " + ShellQuote(out) + " " + row.options, errors),
                  row.status)
            << row.options;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << row.options << errors;
    }
    std::string errors;
    EXPECT_EQ(Run(ShellQuote(model) + " " + ShellQuote(s_folder->File("leap.png")) +
                      " --size 40x30 --shadows 2024-02-29T23:59",
                  errors),
              0)
        << errors;
}

// Models whose face is textured by a run-length TGA picture whose packets run past its last
// pixel or stop short at the file's end, or by a PSD picture with a damaged run-length row
// (the image library's own TGA and PSD decoders write past their buffers on them): each draws.
class ModelToPngTextures : public ModelToPng, public testing::WithParamInterface<const char*>
{
};

TEST_P(ModelToPngTextures, ATexturePictureOfOverrunningPacketsDraws)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    const std::string picture = tarvio::testing::ReadWholeFile(
        std::string(root != nullptr ? root : ".") + "/tests/fixtures/gfx/imagefiles/" + GetParam());
    ASSERT_FALSE(picture.empty());
    const std::string model = s_folder->File("textured.tvo");
    ASSERT_TRUE(WriteTexturedTriangleModel(model, picture));
    const std::unique_ptr<ImageRep> image =
        Render(model, "textured.png", "--size 96x64 --view top");
    ASSERT_NE(image, nullptr);
    EXPECT_GT(DrawnPixels(*image), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ModelToPngTextures,
                         testing::Values("rle_grey_overrun_1.tga", "rle_grey_overrun_2.tga",
                                         "rle_grey_overrun_3.tga", "rle_grey_overrun_4.tga",
                                         "rle_rgb24_fuzz_34424599.tga",
                                         "rle_rgb24_fuzz_aa69fc82.tga", "psd_rle_flip01.psd"),
                         [](const testing::TestParamInfo<const char*>& row)
                         {
                             // The name's last part: the number, or the start of the SHA-1.
                             const std::string name = row.param;
                             const size_t last = name.rfind('_') + 1;
                             return "Picture" + name.substr(last, name.size() - 4 - last);
                         });

// A model of many kinds of content whose texture is that damaged PSD picture: the export
// draws it and ends normally (it once died in the library's PSD decoder at the first frame).
TEST_F(ModelToPng, AModelWithADamagedPsdTextureDraws)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    const std::string model = std::string(root != nullptr ? root : ".") +
                              "/tests/fixtures/shadows/view/rich_texture_psd_rle_flip01.tvo";
    const std::unique_ptr<ImageRep> image = Render(model, "rich.png", "--size 96x64");
    ASSERT_NE(image, nullptr);
    EXPECT_GT(DrawnPixels(*image), 0);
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
    // A model of 40 definitions, each placing the one below twice: refused as too many
    // instances.
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    const std::string diamond =
        std::string(root != nullptr ? root : ".") + "/tests/fixtures/shadows/view/diamond_40_2.tvo";
    const Row rows[] = {
        {ShellQuote(truncated) + " " + ShellQuote(out), 1},
        {ShellQuote(diamond) + " " + ShellQuote(out), 1},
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
    std::string errors;
    EXPECT_EQ(Run(ShellQuote(diamond) + " " + ShellQuote(out), errors), 1);
    EXPECT_NE(errors.find("make more than 1000000 instances, too many to be shown"),
              std::string::npos)
        << errors;
}

} // namespace
} // namespace exporttest
