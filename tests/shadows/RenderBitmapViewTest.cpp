// The bitmap render view on an off-screen context (no display): renders of a model file
// written by the store side into pixel, depth and raw-file destinations; "MaxContextSize"
// capping the tiles; a context that refuses tile sizes making the render halve them down to
// 256; the line-width and pixel-size scales of a render and their restoring; and the
// transparent background belonging to the render that asks for it.

#include "shadows/offscreen/RenderBitmapView.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/Preferences.h"
#include "geometry/CTransformation.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/IGLContext.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/offscreen/TileRenderer.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/shadows/ExportModels.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace exporttest
{
namespace
{

using orlend::render::IGLContext;
using orlend::shadows::CRenderBitmapView;
namespace gl = orlend::render::gl;

// An off-screen context that refuses sizes beyond a limit and records what it is asked.
class RefusingContext : public IGLContext
{
public:
    // Takes over the inner context, which the destructor deletes. The asked list stays the
    // caller's and must live as long as Resize can still be called.
    RefusingContext(IGLContext* inner, int limit, std::vector<std::pair<int, int>>* asked)
        : m_inner(inner), m_limit(limit), m_asked(asked)
    {
    }
    ~RefusingContext() override { delete m_inner; }
    // Copying is off because two copies would both delete the same inner context.
    RefusingContext(const RefusingContext&) = delete;
    RefusingContext& operator=(const RefusingContext&) = delete;

    bool MakeCurrent() override { return m_inner->MakeCurrent(); }
    bool GetMaxSize(int* width, int* height) override { return m_inner->GetMaxSize(width, height); }
    bool Resize(int width, int height) override
    {
        // The size is noted before the limit is tested, so refused sizes are in the list too, in
        // the order they were asked.
        m_asked->emplace_back(width, height);
        // A size is refused when either side is over the limit: with a limit of 600, 1006 x 606
        // fails and 500 x 500 goes on to the inner context. After a refusal by the limit the inner
        // context is not called and keeps the size it had.
        return width <= m_limit && height <= m_limit && m_inner->Resize(width, height);
    }
    void GetSize(int* width, int* height) override { m_inner->GetSize(width, height); }
    int GetRequestedWidth() override { return m_inner->GetRequestedWidth(); }
    bool IsAccelerated() override { return m_inner->IsAccelerated(); }
    int GetStencilBits() override { return m_inner->GetStencilBits(); }
    bool HasStencilBuffer() override { return m_inner->HasStencilBuffer(); }
    void GetResolution(int* x, int* y) override { m_inner->GetResolution(x, y); }
    int GetColorReadBuffer() override { return m_inner->GetColorReadBuffer(); }
    unsigned GetFramebufferName() override { return m_inner->GetFramebufferName(); }

private:
    IGLContext* m_inner;
    int m_limit;
    std::vector<std::pair<int, int>>* m_asked;
};

// A bitmap view that records the tiles it sets up and the scales it draws with.
class ProbeView : public CRenderBitmapView
{
public:
    // Passes the same settings as the plain CRenderBitmapView objects in the other tests, so what
    // the probe records holds for them as well.
    explicit ProbeView(orlend::render::IModelView* source)
        : CRenderBitmapView(true, source, 24, 8, false)
    {
    }
    // One entry for each set-up that succeeded; a tile size that was turned down does not appear
    // here.
    std::vector<std::pair<int, int>> tiles;
    // Both scales start at 0, a value no row expects, so a render that never reaches DrawRender
    // fails the comparison.
    double drawnLineScale = 0.0;
    double drawnPixelSizeScale = 0.0;

protected:
    bool SetUpTileRenderer(int width, int height, int tileWidth, int tileHeight) override
    {
        // The base class must run first: the sizes recorded below are read back from the tile
        // renderer it leaves, not taken from the arguments, which may differ from what is really
        // used.
        const bool ready =
            CRenderBitmapView::SetUpTileRenderer(width, height, tileWidth, tileHeight);
        if (ready)
        {
            tiles.emplace_back(GetTileRenderer()->GetTileWidth(),
                               GetTileRenderer()->GetTileHeight());
        }
        return ready;
    }
    bool DrawRender() override
    {
        // The scales hold only while the render runs and are back at 1 afterwards, so they have to
        // be caught here, before the base class draws. With several draws the last one's values
        // remain.
        drawnLineScale = GetLineWidthScale();
        drawnPixelSizeScale = GetPixelSizeScale();
        return CRenderBitmapView::DrawRender();
    }
};

// Base of the parameterized fixtures below as well. Each suite runs the static set-up and
// tear-down for itself, one suite after the other, so the shared folder is made and deleted in
// turn. The scene file is written once per suite, while the model and view are new for each test.
class BitmapViewTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new tarvio::testing::TempFolder;
        s_path = s_folder->File("scene.tvo");
        // Only the result is kept here; SetUp asserts it, so a scene that could not be written
        // fails each test of the suite at its start.
        s_written = WriteSceneModel(s_path);
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_written);
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        // Given up with Release in TearDown, never with delete.
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        ASSERT_TRUE(m_model->LoadFromFile(orlend::utils::orlend_ustring(s_path)));
        m_source = std::make_unique<orlend::render::CMorrelView>();
        m_source->SetModel(m_model);
        // 400 x 300 is the reference size for the scale rows below: a render of 200 x 150 from
        // this source counts as half.
        m_source->SetViewportSize(0, 0, 400, 300);
        m_source->SetCamera(m_model->GetCamera(), 0.0);
    }
    // GoogleTest calls this even when an assertion has ended SetUp early, so the view and the
    // model may both still be null here.
    void TearDown() override
    {
        // The preference is shared by the whole process; without this the cap of 512 set by one
        // test would shrink the tiles of the tests after it.
        orlend::prefs::Preferences::SetMaxContextSize(0);
        // The view goes before the model it draws, and the model stops being the current one
        // before it is released.
        m_source.reset();
        orlend::model::SetCurrentModel(nullptr);
        if (m_model != nullptr)
        {
            m_model->Release();
        }
        orlend::render::StopEngine();
    }
    // Renders width x height BGRA pixels.
    static bool RenderPixels(CRenderBitmapView& view, int width, int height, int mode,
                             std::vector<uint8_t>& pixels, float resolution = 72.0f,
                             float lineScale = 1.0f)
    {
        // The filler 0x55 is 85, neither 0 nor 255, so a pixel the render leaves untouched is
        // missed by both alpha counts and shows up as a wrong total.
        pixels.assign(static_cast<size_t>(width) * height * 4, 0x55);
        // Rows are packed without padding: a width of 1200 gives 4800 bytes a row, which matches
        // the size of the buffer.
        return view.Render(width, height, 4, width * 4, mode, gl::kBGRA, gl::kUnsignedByte, false,
                           resolution, lineScale, pixels.data(), 0);
    }

    static tarvio::testing::TempFolder* s_folder;
    static std::string s_path;
    static bool s_written;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_source;
};

tarvio::testing::TempFolder* BitmapViewTest::s_folder = nullptr;
std::string BitmapViewTest::s_path;
bool BitmapViewTest::s_written = false;

// Counts the pixels with exactly this alpha. Alpha is the fourth byte in both BGRA and RGBA, so
// the loop looks at bytes 3, 7, 11 and so on.
int CountAlpha(const std::vector<uint8_t>& pixels, uint8_t alpha)
{
    int count = 0;
    for (size_t i = 3; i < pixels.size(); i += 4)
    {
        count += pixels[i] == alpha ? 1 : 0;
    }
    return count;
}

TEST_F(BitmapViewTest, MaxContextSizeCapsEveryTile)
{
    orlend::prefs::Preferences::SetMaxContextSize(512);
    ProbeView view(m_source.get());
    // Allows tiles far above the preference, so that only the cap of 512 can be what keeps them
    // small.
    view.SetMaxTileSize(2048, 2048);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(RenderPixels(view, 1200, 700, 0, pixels));
    // Without this the loop below would pass with no tiles recorded at all.
    ASSERT_FALSE(view.tiles.empty());
    for (const auto& [width, height] : view.tiles)
    {
        EXPECT_LE(width, 512);
        EXPECT_LE(height, 512);
    }
    int width = 0;
    int height = 0;
    view.GetGLContext()->GetSize(&width, &height);
    EXPECT_LE(std::max(width, height), 512);
    // A 1200 x 700 picture needs at least three columns and two rows of tiles no larger than 512.
    // All 840000 pixels being opaque shows that no tile was left out, since the filler has another
    // alpha.
    EXPECT_EQ(CountAlpha(pixels, 255), 1200 * 700);
}

// One case of a context with a size limit: whether the render succeeds, and the exact list of
// sizes it must ask for, in order.
struct HalvingRow
{
    const char* name;
    int limit;
    bool rendered;
    std::vector<std::pair<int, int>> asked;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BitmapViewHalving : public BitmapViewTest, public testing::WithParamInterface<HalvingRow>
{
};

TEST_P(BitmapViewHalving, HalvesTheTileUntilTheContextTakesItOr256)
{
    const HalvingRow& row = GetParam();
    ProbeView view(m_source.get());
    IGLContext* made = orlend::shadows::CreateOffScreenGLContext(true, 1024, 1024, 24, 8, 8, 32);
    ASSERT_NE(made, nullptr);
    std::vector<std::pair<int, int>> asked;
    // The wrapper has to be in place before the first render, so that the resizes go through it
    // and into the list.
    view.SetGLContext(new RefusingContext(made, row.limit, &asked));
    // Larger than the picture with its border, so the first attempt is a single tile for the whole
    // picture: 1000 + 2 * 3 by 600 + 2 * 3.
    view.SetMaxTileSize(2048, 2048);
    std::vector<uint8_t> pixels;
    // EXPECT and not ASSERT, because the list of sizes matters just as much when the render is
    // meant to fail.
    EXPECT_EQ(RenderPixels(view, 1000, 600, 0, pixels), row.rendered);
    EXPECT_EQ(asked, row.asked);
    if (row.rendered)
    {
        EXPECT_EQ(CountAlpha(pixels, 255), 1000 * 600);
    }
}

// With a limit of 600 the first size fails on both sides and 500 x 500 is taken. That size is
// asked for once although it cannot cover 1000 x 600, so one resize serves all the tiles. With a
// limit of 200 each listed size is too large and the render gives up. The row names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, BitmapViewHalving,
    // The model's silhouettes of width 3 give a border of 3: the first tile is 1006 x 606.
    testing::Values(
        HalvingRow{"takesHalf", 600, true, {{1006, 606}, {500, 500}}},
        HalvingRow{"refusesAll", 200, false, {{1006, 606}, {500, 500}, {500, 500}, {500, 500}}}),
    [](const testing::TestParamInfo<HalvingRow>& row) { return std::string(row.param.name); });

struct ScaleRow
{
    const char* name;
    // When false the view has no source view to compare sizes with and is handed the model
    // directly.
    bool withSource;
    int width;
    int height;
    float resolution;
    float lineScale;
    // The scales expected while drawing; afterwards both must read 1 whatever the row.
    double drawnLineScale;
    double drawnPixelSizeScale;
};

class BitmapViewScales : public BitmapViewTest, public testing::WithParamInterface<ScaleRow>
{
};

TEST_P(BitmapViewScales, ScaleLinesAndPixelsForTheRenderOnly)
{
    const ScaleRow& row = GetParam();
    ProbeView view(row.withSource ? m_source.get() : nullptr);
    if (!row.withSource)
    {
        view.SetModel(m_model);
    }
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(
        RenderPixels(view, row.width, row.height, 0, pixels, row.resolution, row.lineScale));
    EXPECT_DOUBLE_EQ(view.drawnLineScale, row.drawnLineScale);
    EXPECT_DOUBLE_EQ(view.drawnPixelSizeScale, row.drawnPixelSizeScale);
    // The same view can be used again, so a scale left behind would carry over into its next
    // render.
    EXPECT_DOUBLE_EQ(view.GetLineWidthScale(), 1.0);
    EXPECT_DOUBLE_EQ(view.GetPixelSizeScale(), 1.0);
}

// Resolution counts against 72: 144 / 72 doubles both scales, while a line scale of 2 doubles the
// lines alone. With a source its 400 x 300 viewport counts: 200 x 150 is half on both sides and
// gives 0.5. 800 x 300 is twice as wide but equally high, and both expected scales stay 1.0.
INSTANTIATE_TEST_SUITE_P(
    Rows, BitmapViewScales,
    testing::Values(ScaleRow{"lineScale2", false, 120, 90, 72.0f, 2.0f, 2.0, 1.0},
                    ScaleRow{"resolution144", false, 120, 90, 144.0f, 1.0f, 2.0, 2.0},
                    ScaleRow{"plain", false, 120, 90, 72.0f, 1.0f, 1.0, 1.0},
                    // Half the source's size: pixels and lines scale by a half.
                    ScaleRow{"halfOfTheSource", true, 200, 150, 72.0f, 1.0f, 0.5, 0.5},
                    // Twice the source's width, as wide: pixels scale, lines keep their width.
                    ScaleRow{"twiceTheSource", true, 800, 300, 72.0f, 1.0f, 1.0, 1.0}),
    [](const testing::TestParamInfo<ScaleRow>& row) { return std::string(row.param.name); });

TEST_F(BitmapViewTest, ATransparentBackgroundBelongsToItsRender)
{
    // One view makes both renders, the transparent one first, so a background setting that
    // outlived its render would spoil the opaque picture.
    CRenderBitmapView view(true, m_source.get(), 24, 8, false);
    std::vector<uint8_t> clear;
    ASSERT_TRUE(RenderPixels(view, 160, 120, CRenderBitmapView::kModeTransparent, clear));
    EXPECT_TRUE(view.HasTransparentBackground());
    // Blue, green, red, alpha: the corner is the cleared background, transparent black.
    EXPECT_EQ(std::vector<uint8_t>(clear.begin(), clear.begin() + 4),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    // Background and model must each fill more than a tenth of the picture, 1920 of 19200 pixels.
    // The loose bound leaves room for partly covered pixels along the edges.
    EXPECT_GT(CountAlpha(clear, 0), 160 * 120 / 10);
    EXPECT_GT(CountAlpha(clear, 255), 160 * 120 / 10);

    std::vector<uint8_t> opaque;
    ASSERT_TRUE(RenderPixels(view, 160, 120, 0, opaque));
    EXPECT_FALSE(view.HasTransparentBackground());
    EXPECT_EQ(CountAlpha(opaque, 255), 160 * 120);
    // The background colour of the model (235, 240, 250) in blue, green, red order.
    EXPECT_EQ(std::vector<uint8_t>(opaque.begin(), opaque.begin() + 3),
              (std::vector<uint8_t>{250, 240, 235}));
}

TEST_F(BitmapViewTest, DepthAndRawFileDestinations)
{
    CRenderBitmapView view(true, m_source.get(), 24, 8, false);
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    // Window depth lies between 0 and 1, so the filler -1 marks values never written; the count of
    // negative values below must therefore be zero.
    std::vector<float> depth(kWidth * kHeight, -1.0f);
    ASSERT_TRUE(view.Render(kWidth, kHeight, 4, 0, 0, gl::kDepthComponent, gl::kFloat, false, 72.0f,
                            1.0f, depth.data(), 0));
    EXPECT_EQ(depth.front(), 1.0f) << "background at the far plane";
    // More than 1920 of the 19200 samples must lie nearer than the far plane, so a buffer that was
    // merely cleared does not pass.
    EXPECT_GT(std::count_if(depth.begin(), depth.end(), [](float d) { return d < 1.0f; }),
              kWidth * kHeight / 10);
    EXPECT_EQ(std::count_if(depth.begin(), depth.end(), [](float d) { return d < 0.0f; }), 0);

    // No destination and no output path: nothing to write to.
    EXPECT_FALSE(view.Render(kWidth, kHeight, 4, 0, 0, gl::kRGBA, gl::kUnsignedByte, false, 72.0f,
                             1.0f, nullptr, 0));
    const std::string path = s_folder->File("picture.raw");
    view.SetOutputPath(orlend::utils::orlend_ustring(path));
    // The same null destination as in the failing call above; the output path makes the
    // difference. The resolution of 96 differs from the usual 72 so that it can be recognised in
    // the header.
    ASSERT_TRUE(view.Render(kWidth, kHeight, 4, 0, 0, gl::kRGBA, gl::kUnsignedByte, false, 96.0f,
                            1.0f, nullptr, 0));
    const std::string bytes = tarvio::testing::ReadWholeFile(path);
    // A header of four 32-bit integers, 16 bytes, then 160 * 120 * 4 = 76800 bytes of pixels:
    // 76816 in all. The assertion also guards the copy and the substr below against a short file.
    ASSERT_EQ(bytes.size(), 16u + kWidth * kHeight * 4);
    int32_t header[4] = {};
    std::memcpy(header, bytes.data(), sizeof header);
    EXPECT_EQ(header[0], 4);
    EXPECT_EQ(header[1], kWidth);
    EXPECT_EQ(header[2], kHeight);
    EXPECT_EQ(header[3], 96);
    // Red, green, blue, alpha: the model's background in the top-left corner.
    EXPECT_EQ(bytes.substr(16, 4), std::string("\xeb\xf0\xfa\xff", 4));
}

// The view's image export: drawn at the size asked, or at twice the size and scaled down
// when smoothing; a path that cannot be written fails it.
TEST_F(BitmapViewTest, ExportImageWritesThePictureAtTheSizeAsked)
{
    // The members stand in the order smooth, thickLines, but ExportImage takes thickLines first;
    // keep this in mind when adding rows.
    struct Row
    {
        bool smooth;
        bool thickLines;
    };
    for (const Row& row : {Row{false, false}, Row{true, false}, Row{true, true}})
    {
        const std::string path = s_folder->File("export.png");
        // The passes share one file name, so a picture left by the pass before could otherwise be
        // loaded in place of a missing new one.
        std::remove(path.c_str());
        ASSERT_TRUE(m_source->ExportImage(orlend::utils::orlend_ustring(path), 160, 120, 0, 4,
                                          row.thickLines, row.smooth))
            << row.smooth << row.thickLines;
        orlend::imageutils::ImageRep image;
        ASSERT_TRUE(image.Load(orlend::utils::orlend_ustring(path)));
        EXPECT_EQ(image.GetWidth(), 160);
        EXPECT_EQ(image.GetHeight(), 120);
        // The model's background in the corner.
        const orlend::utils::CColor corner = image.GetPixelColor(0, 0);
        // Red and blue differ in this background, so swapped channels would be noticed.
        EXPECT_EQ(corner.GetRed(), 235);
        EXPECT_EQ(corner.GetBlue(), 250);
    }
    EXPECT_FALSE(m_source->ExportImage(
        orlend::utils::orlend_ustring(s_folder->File("no/such/folder/export.png")), 160, 120, 0, 4,
        false, false));
    // An empty picture is refused as well: here the folder exists and only the width of 0 is
    // wrong.
    EXPECT_FALSE(m_source->ExportImage(orlend::utils::orlend_ustring(s_folder->File("zero.png")), 0,
                                       120, 0, 4, false, false));
}

// A flat-lit grid of quads drawn by the view through plain GL matches the same quads drawn
// with raw GL under the view's own projection, camera, light and material, read back from
// the context after the render.
class FlatGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Switches the off-screen scene graph off for this fixture; TearDown switches it on again,
        // as the preference is shared with the other tests.
        orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(false);
        orlend::model::InitializeModelKernel();
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        {
            // The inner braces end the suspension as soon as the grid is in the model, so undo
            // recording is off for this step alone.
            const orlend::model::UndoRecordingSuspender suspender;
            kerneltest::MoveInto(*m_model->GetRootComponent(), kerneltest::BuildGrid(kCells));
        }
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        // The same 20, 30, 40 is used again for the raw GL clear and for counting lit pixels in
        // the test; the three places must change together.
        options->SetBackgroundColor(orlend::utils::CColor(20, 30, 40, 255));
        // From here to the shadows, the extras that the raw GL quads do not have are turned off;
        // one left on would show as a difference between the pictures.
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayFog(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetDisplayMorrelAxes(false);
        options->SetRenderMode(2);
        options->SetEdgeDisplayMode(0);
        options->SetDrawSilhouettes(false);
        options->SetDrawDepthQue(false);
        options->SetDrawLineEnds(false);
        m_model->GetShadowInfo()->SetDisplayShadows(false);
        m_source = std::make_unique<orlend::render::CMorrelView>();
        m_source->SetModel(m_model);
        m_source->SetViewportSize(0, 0, kWidth, kHeight);
        // Looks from outside the grid at (3, 3, 0), the middle of its 6 x 6 cells, so the faces
        // are seen at a slant and in perspective.
        orlend::scenes::CCamera camera(orlend::geometry::CPoint3d(-3, -4, 7),
                                       orlend::geometry::CPoint3d(3, 3, 0),
                                       orlend::geometry::CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        camera.SetFieldOfView(45.0);
        m_source->SetCamera(camera, 0.0);
    }
    void TearDown() override
    {
        orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(true);
        m_source.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }

    // Sets both the grid built into the model and the loops of raw quads, which keeps the two the
    // same shape.
    static constexpr int kCells = 6;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_source;
};

TEST_F(FlatGridTest, MatchesRawGLWithTheViewsMatricesAndLight)
{
    CRenderBitmapView view(true, m_source.get(), 24, 8, false);
    // Without a border the single tile's projection is the view's own.
    view.SetUseBorder(false);
    std::vector<uint8_t> drawn(kWidth * kHeight * 4);
    // The flip is on here so that the rows come bottom first, the order in which glReadPixels
    // delivers them.
    ASSERT_TRUE(view.Render(kWidth, kHeight, 4, 0, 0, gl::kRGBA, gl::kUnsignedByte, true, 72.0f,
                            1.0f, drawn.data(), 0));

    // What the frame left in the context: its light and material.
    GLfloat position[4];
    GLfloat ambient[4];
    GLfloat diffuse[4];
    GLfloat modelAmbient[4];
    // The light has to be read before the raw drawing changes any state. GL returns the position
    // in eye coordinates, already transformed by the matrix current when it was set.
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    const orlend::utils::CColor face = m_model->GetRenderingOptions()->GetFaceFrontColor();
    const GLfloat material[4] = {face.GetRed() / 255.0f, face.GetGreen() / 255.0f,
                                 face.GetBlue() / 255.0f, 1.0f};

    // The same quads in raw GL.
    const orlend::scenes::CViewDefinition* definition = view.GetViewDefinition();
    orlend::geometry::CTransformation camera;
    definition->GetCamera().ComputeViewTransform(camera, true);
    double modelView[16];
    camera.ToMatrix4d(modelView);
    // The render left the context current, its framebuffer bound.
    glViewport(0, 0, kWidth, kHeight);
    // State left by the render could cut off or alter the raw quads. The scissor test must be off
    // before the clear, which obeys it, and colour material must be off or the current colour
    // would replace the ambient and diffuse values set below.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_COLOR_MATERIAL);
    glClearColor(20 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(definition->GetProjection().m);
    glMatrixMode(GL_MODELVIEW);
    // The saved position is already in eye coordinates and glLightfv multiplies it by the current
    // matrix, so this must be the identity. The camera matrix is loaded only after the lights are
    // set; loading it earlier would transform the position twice.
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    // No specular or emission, which leaves only the ambient and diffuse parts to compare.
    const GLfloat black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glLoadMatrixd(modelView);
    glBegin(GL_QUADS);
    // One normal serves all 36 quads, as they lie in the plane z = 0. Their corners run
    // counter-clockwise seen from above, the side the camera is on.
    glNormal3d(0, 0, 1);
    for (int y = 0; y < kCells; ++y)
    {
        for (int x = 0; x < kCells; ++x)
        {
            glVertex3d(x, y, 0);
            glVertex3d(x + 1, y, 0);
            glVertex3d(x + 1, y + 1, 0);
            glVertex3d(x, y + 1, 0);
        }
    }
    glEnd();
    glFinish();
    std::vector<uint8_t> raw(kWidth * kHeight * 4);
    // Rows without padding, to match the layout of the drawn buffer; a row is 200 * 4 = 800 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(static_cast<GLenum>(view.GetGLContext()->GetColorReadBuffer()));
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL keeps an error until it is asked for, so this one check covers the calls above.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The view flipped its picture to GL's bottom-first rows: row for row the same layout.
    int lit = 0;
    int largest = 0;
    // Compares red, green and blue only. The bytes are widened to int before subtracting, so 18
    // against 20 gives -2 and then 2, with no wrap-around.
    for (size_t i = 0; i < drawn.size(); i += 4)
    {
        for (size_t k = 0; k < 3; ++k)
        {
            largest = std::max(largest, std::abs(drawn[i + k] - raw[i + k]));
        }
        lit += raw[i] != 20 || raw[i + 1] != 30 || raw[i + 2] != 40 ? 1 : 0;
    }
    // More than 3750 of the 30000 pixels must differ from the background, as two empty pictures
    // would agree perfectly.
    EXPECT_GT(lit, kWidth * kHeight / 8);
    // Up to 2 steps of 255 are allowed for rounding, in the worst channel of the worst pixel,
    // edges of the grid included.
    EXPECT_LE(largest, 2);
}

} // namespace
} // namespace exporttest
