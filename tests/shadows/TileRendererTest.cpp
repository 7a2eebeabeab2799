// The tile renderer without GL: the tiling of a picture (tile sizes, borders from the view's
// line effects, the last partial tiles), the size limits and read formats, the walk over the
// tiles (each tile's projection, a missing tile image failing the render while the walk goes
// on), and the three delegates on hand-made tiles (flip, red and blue exchange, opaque alpha,
// clipped paste, depth rows, the raw file's layout and its failed writes).

#include "shadows/offscreen/TileRenderer.h"

#include "appearance/CRenderingOptions.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CViewDefinition.h"
#include "shadows/offscreen/TileDelegates.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shadowstest
{
namespace
{

using orlend::imageutils::ImageRep;
using orlend::shadows::BitmapTileDelegate;
using orlend::shadows::CTileRenderer;
using orlend::shadows::DepthTileDelegate;
using orlend::shadows::FileTileDelegate;
using orlend::shadows::TileExtent;
namespace gl = orlend::render::gl;

// A view on a model whose line effects set the border.
class TileViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orlend::model::InitializeModelKernel();
        m_model = new orlend::model::CTarvioModel();
        m_view = std::make_unique<orlend::render::CMorrelView>();
        m_view->SetModel(m_model);
        Options()->SetDrawSilhouettes(false);
        Options()->SetDrawDepthQue(false);
        Options()->SetDrawLineEnds(false);
    }
    void TearDown() override
    {
        m_view.reset();
        m_model->Release();
    }
    orlend::appearance::CRenderingOptions* Options() { return m_model->GetRenderingOptions(); }

    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_view;
};

struct TilingRow
{
    const char* name;
    int width;
    int height;
    int tile;
    // The line effect that sets the border (0 none), its width and the line-width scale.
    int effect;
    int effectWidth;
    double lineScale;
    bool useBorder;
    int border;
    int columns;
    int rows;
    int content;
    // The last column's width on the GL surface and in the picture.
    int lastSurfaceWidth;
    int lastWidth;
};

class Tiling : public TileViewTest, public testing::WithParamInterface<TilingRow>
{
};

TEST_P(Tiling, SplitsThePicture)
{
    const TilingRow& row = GetParam();
    Options()->SetDrawSilhouettes(row.effect == 1);
    Options()->SetSilhouetteWidth(row.effectWidth);
    Options()->SetDrawDepthQue(row.effect == 2);
    Options()->SetDepthQueWidth(row.effectWidth);
    Options()->SetDrawLineEnds(row.effect == 3);
    Options()->SetLineEndWidth(row.effectWidth);
    m_view->SetLineWidthScale(row.lineScale);
    CTileRenderer renderer(m_view.get(), row.width, row.height, row.tile, row.tile, row.useBorder,
                           false, true);
    EXPECT_EQ(renderer.GetBorder(), row.border);
    EXPECT_EQ(renderer.GetColumns(), row.columns);
    EXPECT_EQ(renderer.GetRows(), row.rows);
    EXPECT_EQ(renderer.GetContentWidth(), row.content);
    EXPECT_EQ(renderer.GetTileWidth(), row.content + 2 * row.border);
    const TileExtent last = renderer.GetTileExtent(row.columns - 1, 0);
    EXPECT_EQ(last.surfaceWidth, row.lastSurfaceWidth);
    EXPECT_EQ(last.width, row.lastWidth);
    EXPECT_EQ(last.x, row.content * (row.columns - 1));
    // The tiles cover the picture exactly, and none is larger than the GL surface.
    int covered = 0;
    for (int c = 0; c < renderer.GetColumns(); ++c)
    {
        const TileExtent extent = renderer.GetTileExtent(c, renderer.GetRows() - 1);
        EXPECT_LE(extent.surfaceWidth, row.tile);
        EXPECT_LE(extent.surfaceHeight, row.tile);
        EXPECT_GT(extent.width, 0);
        covered += extent.width;
    }
    EXPECT_EQ(covered, row.width);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Tiling,
    testing::Values(
        TilingRow{"silhouettes3", 5000, 3000, 2048, 1, 3, 1.0, true, 3, 3, 2, 2042, 922, 916},
        TilingRow{"depthCue3", 6000, 4000, 2048, 2, 3, 1.0, true, 3, 3, 2, 2042, 1922, 1916},
        TilingRow{"oneTile", 300, 200, 2048, 0, 0, 1.0, true, 1, 1, 1, 300, 302, 300},
        TilingRow{"plainBorder1", 5000, 3000, 2048, 0, 0, 1.0, true, 1, 3, 2, 2046, 910, 908},
        TilingRow{"noBorder", 5000, 3000, 2048, 1, 3, 1.0, false, 0, 3, 2, 2048, 904, 904},
        TilingRow{"lineEnds4Scale2", 1000, 100, 512, 3, 4, 2.0, true, 8, 3, 1, 496, 24, 8},
        // A border as wide as the tile would leave it no content: it stays below a quarter.
        TilingRow{"clampedBorder", 20, 10, 8, 1, 30, 1.0, true, 1, 4, 2, 6, 4, 2}),
    [](const testing::TestParamInfo<TilingRow>& row) { return std::string(row.param.name); });

TEST_F(TileViewTest, TilesOfZeroTakeTheLargestViewportOr2048)
{
    // No drawing helper: 2048.
    CTileRenderer renderer(m_view.get(), 5000, 100, 0, 0, false, false, true);
    EXPECT_EQ(renderer.GetTileWidth(), 2048);
    EXPECT_EQ(renderer.GetColumns(), 3);
    // No picture: nothing to walk.
    CTileRenderer empty(m_view.get(), 0, 100, 64, 64, true, false, true);
    EXPECT_EQ(empty.GetColumns(), 0);
    EXPECT_FALSE(empty.Render(4, 0, nullptr, 0, gl::kRGBA, gl::kUnsignedByte));
}

TEST(TileRendererChecks, ImageSizeLimits)
{
    CTileRenderer renderer(nullptr, 10, 10, 10, 10, false, false, false);
    struct Row
    {
        int width;
        int height;
        int type;
        bool ok;
    };
    const Row rows[] = {
        {32768, 32768, 3, true},  // 2^30 pixels of an unknown type
        {32768, 32769, 3, false}, // beyond 2^30 pixels
        {16384, 16384, 1, true},  // 2^30 bytes of RGBA
        {16384, 16385, 1, false}, // beyond 2^30 bytes
        {18918, 18918, 0, true},  // RGB just below 2^30 bytes
        {18919, 18919, 0, false}, // RGB just above
        {10, 10, 2, false},       // one byte a pixel is refused
        {0, 10, 0, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(renderer.CheckImageSize(row.width, row.height, row.type), row.ok)
            << row.width << " x " << row.height << " type " << row.type;
    }
}

TEST(TileRendererChecks, ReadFormats)
{
    EXPECT_EQ(CTileRenderer::ReadFormatOf(0, 4), gl::kRGBA);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(0, 3), gl::kRGB);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(gl::kDepthComponent, 4), gl::kDepthComponent);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(gl::kRGB, 4), gl::kRGB);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(gl::kBGR, 3), gl::kRGB);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(gl::kBGRA, 4), gl::kRGBA);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(gl::kRGBA, 4), gl::kRGBA);
    EXPECT_EQ(CTileRenderer::ReadFormatOf(12345, 3), gl::kRGBA);
}

// --- The walk

// A renderer whose "drawing" records each tile's projection and whose read fills the tile
// with its column and row, in GL's row order.
class WalkRenderer : public CTileRenderer
{
public:
    using CTileRenderer::CTileRenderer;

    struct Drawn
    {
        int column;
        int row;
        double left;
        double right;
        double bottom;
        double top;
        bool explicitExtents;
        int viewportWidth;
        int viewportHeight;
        double originX;
        double originY;
    };

    bool DrawTile(bool) override
    {
        const orlend::scenes::CViewDefinition* definition = GetView()->GetViewDefinition();
        Drawn drawn{};
        drawn.column = GetCurrentColumn();
        drawn.row = GetCurrentRow();
        drawn.explicitExtents =
            definition->GetExtents(drawn.left, drawn.right, drawn.bottom, drawn.top);
        drawn.viewportWidth = definition->GetViewportWidth();
        drawn.viewportHeight = definition->GetViewportHeight();
        GetTileOrigin(drawn.originX, drawn.originY);
        drawnTiles.push_back(drawn);
        return true;
    }
    std::vector<Drawn> drawnTiles;

protected:
    bool ReadTilePlainGL(ImageRep* tile, int, int, int) override { return Fill(tile); }
    bool ReadTileEngine(ImageRep* tile, int, int) override { return Fill(tile); }

private:
    bool Fill(ImageRep* tile)
    {
        for (int y = 0; y < tile->GetHeight(); ++y)
        {
            for (int x = 0; x < tile->GetWidth(); ++x)
            {
                uint8_t* pixel = tile->GetRowPointer(y) + x * 4;
                pixel[0] = static_cast<uint8_t>(GetCurrentColumn());
                pixel[1] = static_cast<uint8_t>(GetCurrentRow());
                // GL row order: row 0 is the tile's bottom.
                pixel[2] = static_cast<uint8_t>(tile->GetHeight() - 1 - y);
                pixel[3] = 9;
            }
        }
        return true;
    }
};

// Hands out no image for one tile.
class SkippingDelegate : public BitmapTileDelegate
{
public:
    using BitmapTileDelegate::BitmapTileDelegate;
    ImageRep* GetTileImage(CTileRenderer* renderer, float x, float y, float width, float height,
                           int column, int row) override
    {
        rects.push_back({x, y, width, height});
        if (column == skipColumn && row == skipRow)
        {
            return nullptr;
        }
        return BitmapTileDelegate::GetTileImage(renderer, x, y, width, height, column, row);
    }
    int skipColumn = -1;
    int skipRow = -1;
    std::vector<std::vector<float>> rects;
};

TEST_F(TileViewTest, WalksColumnsThenRowsWithEachTilesProjection)
{
    constexpr int kWidth = 10;
    constexpr int kHeight = 6;
    orlend::scenes::CViewDefinition* definition = m_view->GetViewDefinition();
    definition->SetViewportSize(kWidth, kHeight);
    definition->SetExplicitExtents(true, -5.0, 5.0, -3.0, 3.0);
    for (int skip = 0; skip < 2; ++skip)
    {
        WalkRenderer renderer(m_view.get(), kWidth, kHeight, 6, 6, true, false, false);
        ASSERT_EQ(renderer.GetBorder(), 1);
        ASSERT_EQ(renderer.GetColumns(), 3);
        ASSERT_EQ(renderer.GetRows(), 2);
        std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0xEE);
        SkippingDelegate delegate(kWidth, kHeight, pixels.data(), 4, kWidth * 4);
        if (skip == 1)
        {
            delegate.skipColumn = 1;
            delegate.skipRow = 0;
        }
        renderer.SetDelegate(&delegate);
        EXPECT_EQ(renderer.Render(4, kWidth * 4, pixels.data(), 0, gl::kRGBA, gl::kUnsignedByte),
                  skip == 0);
        // Every tile is asked for, column by column, top row first.
        const std::vector<std::vector<float>> rects = {{0, 0, 4, 4}, {0, 4, 4, 2}, {4, 0, 4, 4},
                                                       {4, 4, 4, 2}, {8, 0, 2, 4}, {8, 4, 2, 2}};
        EXPECT_EQ(delegate.rects, rects);
        ASSERT_EQ(renderer.drawnTiles.size(), skip == 0 ? 6u : 5u);
        const WalkRenderer::Drawn& first = renderer.drawnTiles[0];
        EXPECT_TRUE(first.explicitExtents);
        // One picture pixel is 1 model unit: the first tile starts a border left of the picture.
        EXPECT_DOUBLE_EQ(first.left, -6.0);
        EXPECT_DOUBLE_EQ(first.right, 0.0);
        EXPECT_DOUBLE_EQ(first.top, 4.0);
        EXPECT_DOUBLE_EQ(first.bottom, -2.0);
        EXPECT_EQ(first.viewportWidth, 6);
        const WalkRenderer::Drawn& last = renderer.drawnTiles.back();
        EXPECT_EQ(last.column, 2);
        EXPECT_EQ(last.row, 1);
        EXPECT_DOUBLE_EQ(last.left, 2.0);
        EXPECT_DOUBLE_EQ(last.right, 6.0);
        EXPECT_DOUBLE_EQ(last.top, 0.0);
        EXPECT_DOUBLE_EQ(last.bottom, -4.0);
        EXPECT_EQ(last.viewportWidth, 4);
        EXPECT_EQ(last.viewportHeight, 4);
        EXPECT_DOUBLE_EQ(last.originX, 8.0);
        EXPECT_DOUBLE_EQ(last.originY, 4.0);
        // Each picture pixel holds its tile's column and row; the skipped tile's pixels stay.
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const uint8_t* pixel = &pixels[(y * kWidth + x) * 4];
                const int column = x / 4;
                const int row = y / 4;
                if (skip == 1 && column == 1 && row == 0)
                {
                    EXPECT_EQ(pixel[0], 0xEE);
                    continue;
                }
                EXPECT_EQ(pixel[0], column) << x << "," << y;
                EXPECT_EQ(pixel[1], row) << x << "," << y;
                EXPECT_EQ(pixel[2], y % 4) << "the tile's top row first at " << x << "," << y;
                EXPECT_EQ(pixel[3], 9);
            }
        }
        // The view is as it was.
        double left = 0;
        double right = 0;
        double bottom = 0;
        double top = 0;
        EXPECT_TRUE(definition->GetExtents(left, right, bottom, top));
        EXPECT_DOUBLE_EQ(left, -5.0);
        EXPECT_DOUBLE_EQ(top, 3.0);
        EXPECT_EQ(definition->GetViewportWidth(), kWidth);
        EXPECT_EQ(definition->GetViewportHeight(), kHeight);
        EXPECT_FALSE(m_view->IsItemBufferSuspended());
    }
}

// --- Delegates on hand-made tiles

// A tile of the delegate, filled in GL's order from rows given top first.
void FillTile(ImageRep* tile, const std::vector<std::vector<uint8_t>>& topFirst)
{
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(static_cast<int>(topFirst.size()), tile->GetHeight());
    for (int i = 0; i < tile->GetHeight(); ++i)
    {
        const std::vector<uint8_t>& row = topFirst[static_cast<size_t>(i)];
        std::memcpy(tile->GetRowPointer(tile->GetHeight() - 1 - i), row.data(), row.size());
    }
}

TEST(TileDelegates, BitmapFlipsSwapsMakesOpaqueAndClips)
{
    // 3 x 2 pixels in rows of 16 bytes: 4 padding bytes a row that no tile may touch.
    std::vector<uint8_t> buffer(32, 0xEE);
    BitmapTileDelegate delegate(3, 2, buffer.data(), 4, 16);
    EXPECT_EQ(delegate.GetTileImage(nullptr, 0, 0, 2, 2, 0, 0), nullptr) << "before Begin";
    ASSERT_TRUE(delegate.Begin(nullptr, 3, 2, 1, 2, 1, true, true));
    EXPECT_EQ(delegate.GetTileImage(nullptr, 0, 0, 4, 2, 0, 0), nullptr)
        << "wider than the picture";
    EXPECT_EQ(delegate.GetTileImage(nullptr, 0, 0, 0, 2, 0, 0), nullptr);
    ImageRep* left = delegate.GetTileImage(nullptr, 0, 0, 2, 2, 0, 0);
    FillTile(left, {{1, 2, 3, 4, 5, 6, 7, 8}, {11, 12, 13, 14, 15, 16, 17, 18}});
    EXPECT_TRUE(delegate.EndTile(nullptr, left, 0, 0));
    // The second tile reaches past the right edge: only its first column lands.
    ImageRep* right = delegate.GetTileImage(nullptr, 2, 0, 2, 2, 1, 0);
    FillTile(right, {{21, 22, 23, 24, 25, 26, 27, 28}, {31, 32, 33, 34, 35, 36, 37, 38}});
    EXPECT_TRUE(delegate.EndTile(nullptr, right, 1, 0));
    EXPECT_TRUE(delegate.End(nullptr));
    const std::vector<uint8_t> expected = {
        3,  2,  1,  255, 7,  6,  5,  255, 23, 22, 21, 255, 0xEE, 0xEE, 0xEE, 0xEE,
        13, 12, 11, 255, 17, 16, 15, 255, 33, 32, 31, 255, 0xEE, 0xEE, 0xEE, 0xEE,
    };
    EXPECT_EQ(buffer, expected);
}

TEST(TileDelegates, BitmapOfThreeBytesPadsTileRows)
{
    std::vector<uint8_t> buffer(3 * 3 * 1, 0);
    BitmapTileDelegate delegate(3, 1, buffer.data(), 3, 9);
    ASSERT_TRUE(delegate.Begin(nullptr, 3, 1, 0, 1, 1, false, false));
    ImageRep* tile = delegate.GetTileImage(nullptr, 0, 0, 3, 1, 0, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetRowStride(), 12) << "GL's rows of 4-byte alignment";
    FillTile(tile, {{1, 2, 3, 4, 5, 6, 7, 8, 9}});
    EXPECT_TRUE(delegate.EndTile(nullptr, tile, 0, 0));
    EXPECT_TRUE(delegate.End(nullptr));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A row length shorter than the pixels is refused.
    BitmapTileDelegate shortRows(3, 1, buffer.data(), 3, 8);
    EXPECT_FALSE(shortRows.Begin(nullptr, 3, 1, 0, 1, 1, false, false));
}

TEST(TileDelegates, DepthRowsArriveBottomFirst)
{
    std::vector<float> depth(3 * 2, -1.0f);
    DepthTileDelegate delegate(3, 2, depth.data());
    ASSERT_TRUE(delegate.Begin(nullptr, 3, 2, 1, 2, 1, false, false));
    auto fill = [](ImageRep* tile, const std::vector<float>& glOrder)
    {
        ASSERT_NE(tile, nullptr);
        std::memcpy(tile->GetPixels(), glOrder.data(), glOrder.size() * sizeof(float));
    };
    ImageRep* left = delegate.GetTileImage(nullptr, 0, 0, 2, 2, 0, 0);
    fill(left, {0.5f, 0.6f, 0.1f, 0.2f});
    EXPECT_TRUE(delegate.EndTile(nullptr, left, 0, 0));
    ImageRep* right = delegate.GetTileImage(nullptr, 2, 0, 1, 2, 1, 0);
    fill(right, {1.0f, 0.3f});
    EXPECT_TRUE(delegate.EndTile(nullptr, right, 1, 0));
    EXPECT_TRUE(delegate.End(nullptr));
    EXPECT_EQ(depth, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(delegate.GetTileImage(nullptr, 0, 0, 4, 1, 0, 0), nullptr);
}

class FileDelegateTest : public testing::Test
{
protected:
    tarvio::testing::TempFolder m_folder;
};

// A 2 x 1 RGB picture at 72: the header 3, 2, 1, 72 as little-endian int32, then six bytes.
TEST_F(FileDelegateTest, RawFileLayout)
{
    const std::string path = m_folder.File("picture.raw");
    FileTileDelegate delegate(orlend::utils::orlend_ustring(path), 72.0f);
    ASSERT_TRUE(delegate.Begin(nullptr, 2.0f, 1.0f, 0, 1, 1, false, false));
    ImageRep* tile = delegate.GetTileImage(nullptr, 0, 0, 2, 1, 0, 0);
    FillTile(tile, {{10, 20, 30, 40, 50, 60}});
    EXPECT_TRUE(delegate.EndTile(nullptr, tile, 0, 0));
    EXPECT_TRUE(delegate.End(nullptr));
    const std::string bytes = tarvio::testing::ReadWholeFile(path);
    const std::string expected("\x03\0\0\0\x02\0\0\0\x01\0\0\0\x48\0\0\0\x0a\x14\x1e\x28\x32\x3c",
                               22);
    EXPECT_EQ(bytes, expected);
}

// Two tiles of a 2 x 2 picture asked as BGRA: each tile's rows land top first, red and blue
// exchanged, alpha opaque; the header says 4 bytes a pixel and the rounded resolution.
TEST_F(FileDelegateTest, TilesLandInPlaceSwappedAndOpaque)
{
    const std::string path = m_folder.File("tiles.raw");
    FileTileDelegate delegate(orlend::utils::orlend_ustring(path), 149.6f);
    ASSERT_TRUE(delegate.Begin(nullptr, 2.0f, 2.0f, 1, 2, 1, true, true));
    ImageRep* left = delegate.GetTileImage(nullptr, 0, 0, 1, 2, 0, 0);
    FillTile(left, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    EXPECT_TRUE(delegate.EndTile(nullptr, left, 0, 0));
    ImageRep* right = delegate.GetTileImage(nullptr, 1, 0, 1, 2, 1, 0);
    FillTile(right, {{11, 12, 13, 14}, {15, 16, 17, 18}});
    EXPECT_TRUE(delegate.EndTile(nullptr, right, 1, 0));
    EXPECT_TRUE(delegate.End(nullptr));
    const std::string bytes = tarvio::testing::ReadWholeFile(path);
    const std::string expected("\x04\0\0\0\x02\0\0\0\x02\0\0\0\x96\0\0\0"
                               "\x03\x02\x01\xff\x0d\x0c\x0b\xff"
                               "\x07\x06\x05\xff\x11\x10\x0f\xff",
                               32);
    EXPECT_EQ(bytes, expected);
}

struct FailedWriteRow
{
    const char* name;
    // The path, or empty for a file in the test's folder under a size limit.
    const char* path;
    bool beginOk;
};

class FileDelegateFailure : public FileDelegateTest,
                            public testing::WithParamInterface<FailedWriteRow>
{
};

// A file that cannot be opened fails Begin; writes that fail, at once or when the buffer is
// flushed, fail the tile or the end: the render never reports success.
TEST_P(FileDelegateFailure, FailsTheRender)
{
    const FailedWriteRow& row = GetParam();
    std::string path = row.path;
    std::unique_ptr<tarvio::testing::FileSizeLimit> limit;
    if (path == "limited")
    {
        path = m_folder.File("limited.raw");
        limit = std::make_unique<tarvio::testing::FileSizeLimit>(40);
    }
    else if (path == "missing")
    {
        path = m_folder.File("no/such/folder.raw");
    }
    FileTileDelegate delegate(orlend::utils::orlend_ustring(path), 72.0f);
    const bool began = delegate.Begin(nullptr, 64.0f, 64.0f, 1, 1, 1, false, false);
    EXPECT_EQ(began, row.beginOk);
    if (!began)
    {
        return;
    }
    ImageRep* tile = delegate.GetTileImage(nullptr, 0, 0, 64, 64, 0, 0);
    ASSERT_NE(tile, nullptr);
    const bool tileStored = delegate.EndTile(nullptr, tile, 0, 0);
    const bool ended = delegate.End(nullptr);
    EXPECT_FALSE(tileStored && ended);
    EXPECT_TRUE(delegate.HasFailed());
}

INSTANTIATE_TEST_SUITE_P(Rows, FileDelegateFailure,
                         testing::Values(FailedWriteRow{"deviceFull", "/dev/full", true},
                                         FailedWriteRow{"sizeLimit", "limited", true},
                                         FailedWriteRow{"missingFolder", "missing", false},
                                         FailedWriteRow{"emptyPath", "", false}),
                         [](const testing::TestParamInfo<FailedWriteRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace shadowstest
