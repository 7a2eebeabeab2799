/*
 * Cuts a picture into power-of-two tiles, turns each into a texture and draws them side by side as
 * quads. Both creation methods release the old textures, cut the two axes, and copy one tile after
 * another into a reused buffer that is padded where a tile reaches beyond the picture. Draw reads
 * the sizes, covered lengths and texture names they leave behind, so the names must stay in
 * row-by-row order. A creation that stops early leaves no names, and Draw then does nothing.
 */
#include "annotations/CGLTiledImage.h"

#include "imageutils/ImageBitmapRep.h"
#include "render/api/IDrawingHelper.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace orlend::annotations
{

using render::IDrawingHelper;

namespace
{

constexpr int kLargestTile = 1024;
constexpr int kSmallestTile = 16;
// A tile may be up to this many pixels longer than the rest it covers; beyond that it is halved.
constexpr int kSlack = 32;

// Any depth other than 24 counts as four bytes per pixel.
int BytesPerPixelOfBits(int bits)
{
    return bits == 24 ? 3 : 4;
}

std::unique_ptr<uint8_t[]> NewBuffer(size_t bytes)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

} // namespace

// For a length of 1500 the pieces are 1024, 256, 128, 64 and 32, the last covering 28 pixels.
// After the 1024 a rest of 476 remains, for which 512 would be 36 too long, so 256 is taken.
int ComputeTileSizes(int size, std::array<int32_t, kMaxTiles>& sizes, int32_t& covered)
{
    int count = 0;
    covered = 0;
    int left = size;
    while (left > 0)
    {
        int tile = kLargestTile;
        while (tile - left > kSlack)
        {
            tile /= 2;
        }
        sizes[count++] = tile;
        covered = left;
        left -= tile;
        if (left < 0)
        {
            break;
        }
        // Checked before the closing piece is added, so that neither write to sizes goes past the
        // last element.
        if (count == kMaxTiles)
        {
            return -count;
        }
        // A length of 1034 leaves 10 after the first tile and closes with a 16 that covers 10. A
        // length of 10 alone does not get here with a rest, because the loop gives it a tile of
        // 32.
        if (left > 0 && left < kSmallestTile)
        {
            sizes[count++] = kSmallestTile;
            covered = left;
            break;
        }
    }
    return count;
}

// x1 and y1 may lie beyond the picture, and the buffer must hold (x1 - x0) * (y1 - y0) output
// pixels. Source bytes are read only after the bounds check.
void CopyTilePixels(const uint8_t* pixels, int width, int height, int rowBytes, int x0, int y0,
                    int x1, int y1, int sourceBits, int outputBits, uint8_t fill, uint8_t* buffer)
{
    const int sourceBytes = BytesPerPixelOfBits(sourceBits);
    const int outputBytes = outputBits / 8;
    uint8_t* out = buffer;
    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int x = x0; x < x1; ++x, out += outputBytes)
        {
            if (x >= width || y >= height)
            {
                std::memset(out, fill, outputBytes);
                continue;
            }
            const uint8_t* pixel = row + x * sourceBytes;
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
            if (outputBytes == 4)
            {
                out[3] = sourceBytes == 4 ? pixel[3] : fill;
            }
        }
    }
}

CGLTiledImage::~CGLTiledImage()
{
    Release(nullptr);
}

void CGLTiledImage::ResetTiles()
{
    m_scale = 1.0;
    m_kind = kNothing;
    m_width = 0;
    m_height = 0;
    m_rowHeights.fill(0);
    m_columnWidths.fill(0);
    m_rowCount = 0;
    m_columnCount = 0;
    m_lastRowCovered = 0;
    m_lastColumnCovered = 0;
    m_textures.clear();
}

void CGLTiledImage::Release(IDrawingHelper* helper)
{
    if (helper != nullptr)
    {
        for (uint32_t name : m_textures)
        {
            if (name != 0)
            {
                helper->DeleteTexture(name);
            }
        }
    }
    // Swapping with an empty vector gives up the storage too, which the clear in ResetTiles does
    // not promise.
    std::vector<uint32_t>().swap(m_textures);
    ResetTiles();
}

// On failure a count may be zero or negative. The texture list is empty then, and Draw stops on
// that before it uses the counts.
bool CGLTiledImage::CutIntoTiles(int width, int height)
{
    m_rowCount = ComputeTileSizes(height, m_rowHeights, m_lastRowCovered);
    m_columnCount = ComputeTileSizes(width, m_columnWidths, m_lastColumnCovered);
    return m_rowCount >= 1 && m_columnCount >= 1;
}

// x and y are the tile's first pixel in the picture, summed from the sizes of the tiles before it.
template <typename MakeTile>
void CGLTiledImage::MakeTiles(MakeTile&& makeTile)
{
    std::vector<uint32_t> names;
    names.reserve(static_cast<size_t>(m_rowCount) * m_columnCount);
    int y = 0;
    for (int row = 0; row < m_rowCount; ++row)
    {
        int x = 0;
        for (int column = 0; column < m_columnCount; ++column)
        {
            names.push_back(makeTile(x, y, m_columnWidths[column], m_rowHeights[row]));
            x += m_columnWidths[column];
        }
        y += m_rowHeights[row];
    }
    m_textures = std::move(names);
}

void CGLTiledImage::CreateAlphaTexture(IDrawingHelper* helper, int width, int height,
                                       uint8_t* pixels, int bitsPerPixel, int rowBytes, bool flip,
                                       double scale)
{
    if (helper == nullptr)
    {
        return;
    }
    Release(helper);
    if (pixels == nullptr)
    {
        return;
    }
    const int bytesPerPixel = BytesPerPixelOfBits(bitsPerPixel);
    if (rowBytes == 0)
    {
        rowBytes = bytesPerPixel * width;
    }
    // The rows are swapped in the caller's own buffer, so the caller's picture stays flipped
    // afterwards. With an odd height the middle row stays put.
    if (flip && width > 0)
    {
        const size_t rowLength = static_cast<size_t>(width) * bytesPerPixel;
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        {
            std::swap_ranges(pixels + static_cast<ptrdiff_t>(top) * rowBytes,
                             pixels + static_cast<ptrdiff_t>(top) * rowBytes + rowLength,
                             pixels + static_cast<ptrdiff_t>(bottom) * rowBytes);
        }
    }
    // Must follow Release, which resets the scale to 1.
    m_scale = scale;
    m_kind = kAlpha;
    m_width = width;
    m_height = height;
    if (!CutIntoTiles(width, height))
    {
        return;
    }
    // Tile sizes never grow along an axis, so the first tile's area is enough for every tile.
    const size_t tileBytes = static_cast<size_t>(m_columnWidths[0]) * m_rowHeights[0];
    auto copy = NewBuffer(tileBytes * bytesPerPixel);
    auto alphas = NewBuffer(tileBytes);
    if (!copy || !alphas)
    {
        return;
    }
    MakeTiles(
        [&](int x, int y, int tileWidth, int tileHeight)
        {
            // The fill of 255 makes the padding white, which AlphaOfPixel turns into 255 - 255 =
            // 0, so the padding is transparent.
            CopyTilePixels(pixels, width, height, rowBytes, x, y, x + tileWidth, y + tileHeight,
                           bitsPerPixel == 24 ? 24 : 32, bytesPerPixel * 8, 255, copy.get());
            const size_t count = static_cast<size_t>(tileWidth) * tileHeight;
            for (size_t i = 0; i < count; ++i)
            {
                alphas[i] = AlphaOfPixel(copy.get() + i * bytesPerPixel);
            }
            return CreateAlphaTextureOf(*helper, tileWidth, tileHeight, alphas.get(), m_smooth);
        });
}

void CGLTiledImage::Create(IDrawingHelper* helper, int width, int height, const uint8_t* pixels,
                           int bitsPerPixel, int rowBytes, bool withAlpha, uint8_t fill)
{
    if (helper == nullptr)
    {
        return;
    }
    Release(helper);
    if (pixels == nullptr)
    {
        return;
    }
    if (rowBytes == 0)
    {
        rowBytes = BytesPerPixelOfBits(bitsPerPixel) * width;
    }
    m_kind = withAlpha ? kColorAlphaTiles : kColorTiles;
    m_width = width;
    m_height = height;
    if (!CutIntoTiles(width, height))
    {
        return;
    }
    const int outputBytes = withAlpha ? 4 : 3;
    const auto type =
        withAlpha ? imageutils::ImageRep::kPixelRGBA : imageutils::ImageRep::kPixelRGB;
    const size_t tileBytes = static_cast<size_t>(m_columnWidths[0]) * m_rowHeights[0] * outputBytes;
    auto tile = NewBuffer(tileBytes);
    if (!tile)
    {
        return;
    }
    std::memset(tile.get(), 0, tileBytes);
    MakeTiles(
        [&](int x, int y, int tileWidth, int tileHeight)
        {
            CopyTilePixels(pixels, width, height, rowBytes, x, y, x + tileWidth, y + tileHeight,
                           bitsPerPixel == 24 ? 24 : 32, outputBytes * 8, fill, tile.get());
            imageutils::ImageBitmapRep image;
            image.SetPixels(tileWidth, tileHeight, type, 0, tile.get());
            return helper->CreateTexture(image, 0, m_smooth ? 1 : 0, 0);
        });
}

void CGLTiledImage::Draw(IDrawingHelper* helper)
{
    if (helper == nullptr || m_textures.empty())
    {
        return;
    }
    helper->SetTexture2DEnabled(true);
    size_t index = 0;
    double y = 0.0;
    for (int row = 0; row < m_rowCount; ++row)
    {
        const bool lastRow = row == m_rowCount - 1;
        const double h = lastRow ? m_lastRowCovered : m_rowHeights[row];
        // Only the covered part of the last tile is shown: 1000 pixels in a tile of 1024 give an
        // end coordinate of 1000 / 1024, about 0.977.
        const double T = lastRow ? double(m_lastRowCovered) / m_rowHeights[row] : 1.0;
        double x = 0.0;
        for (int column = 0; column < m_columnCount; ++column, ++index)
        {
            const bool lastColumn = column == m_columnCount - 1;
            const double w = lastColumn ? m_lastColumnCovered : m_columnWidths[column];
            const double S =
                lastColumn ? double(m_lastColumnCovered) / m_columnWidths[column] : 1.0;
            // Half a texel: with w = 1000 and S = 1000 / 1024 this is 0.5 / 1024. It keeps linear
            // filtering from reaching past the tile's edge or into the padding.
            const double hs = m_smooth ? 0.5 * S / w : 0.0;
            const double ht = m_smooth ? 0.5 * T / h : 0.0;
            helper->BindTexture(m_textures[index]);
            DrawTexturedQuad(*helper, x * m_scale, y * m_scale, (x + w) * m_scale,
                             (y + h) * m_scale, hs, ht, S - hs, T - ht);
            x += w;
        }
        y += h;
    }
    helper->SetTexture2DEnabled(false);
}

} // namespace orlend::annotations
