#pragma once

// A picture of any size cut into a grid of at most 24 x 24 power-of-two textures of 16 to
// 1024 pixels a side, so that no texture exceeds 1024 and nothing is resampled. Rows of
// tiles follow the picture's stored rows (the first row of tiles at y = 0), columns run
// from the left. Alpha pictures (text) become one-byte alpha tiles, colour pictures RGB or
// RGBA tiles; the parts of the last row and column beyond the picture take a fill byte.

#include "annotations/CGLImageBase.h"

#include <array>
#include <vector>

namespace orlend::annotations
{

inline constexpr int kMaxTiles = 24;

// Cuts a length into tiles (rows from the height, columns from the width): pieces of 1024
// halved while more than 32 pixels longer than what is left, a closing piece of 16 for a
// rest of 1 to 15 pixels. Gives the tile count with the sizes and how much of the last
// tile the length covers; 0 for a length of 0 or less, minus the count when 24 tiles do
// not reach the end.
int ComputeTileSizes(int size, std::array<int32_t, kMaxTiles>& sizes, int32_t& covered);

// Copies the rectangle [x0, x1) x [y0, y1) of a picture into packed rows of the output's
// pixel size (3 or 4 bytes): the first three bytes of each pixel as they are, a fourth from
// a four-byte source or else the fill byte; pixels beyond the picture are the fill byte in
// every channel.
void CopyTilePixels(const uint8_t* pixels, int width, int height, int rowBytes, int x0, int y0,
                    int x1, int y1, int sourceBits, int outputBits, uint8_t fill, uint8_t* buffer);

class CGLTiledImage : public CGLImageBase
{
public:
    CGLTiledImage() { ResetTiles(); }
    // Forgets the textures (no helper, so no GL call).
    ~CGLTiledImage() override;

    bool IsValid() const override { return !m_textures.empty(); }
    void Release(render::IDrawingHelper* helper) override;
    void CreateAlphaTexture(render::IDrawingHelper* helper, int width, int height, uint8_t* pixels,
                            int bitsPerPixel, int rowBytes, bool flip, double scale) override;
    bool HasValidScale() const override { return ScaleIsValid(); }
    void Draw(render::IDrawingHelper* helper) override;

    // Colour tiles of a 24- or 32-bit picture (blue, green, red first): RGBA tiles with
    // alpha (a 24-bit picture gets the fill byte as alpha), else RGB tiles.
    void Create(render::IDrawingHelper* helper, int width, int height, const uint8_t* pixels,
                int bitsPerPixel, int rowBytes, bool withAlpha, uint8_t fill);
    // Empties the picture and its tile table without touching textures.
    void ResetTiles();

    int32_t GetRowCount() const { return m_rowCount; }
    int32_t GetColumnCount() const { return m_columnCount; }
    int32_t GetRowHeight(int row) const { return m_rowHeights[row]; }
    int32_t GetColumnWidth(int column) const { return m_columnWidths[column]; }
    int32_t GetLastRowCovered() const { return m_lastRowCovered; }
    int32_t GetLastColumnCovered() const { return m_lastColumnCovered; }
    // Texture names row by row, each row from the left; empty when none exist. A tile the
    // helper could not make holds 0.
    const std::vector<uint32_t>& GetTextures() const { return m_textures; }

private:
    // The tile grid of the picture; false when an axis cannot be cut.
    bool CutIntoTiles(int width, int height);
    // Runs the maker over every tile (row by row, each from the left) and keeps the names.
    template <typename MakeTile>
    void MakeTiles(MakeTile&& makeTile);

    std::array<int32_t, kMaxTiles> m_rowHeights{};
    std::array<int32_t, kMaxTiles> m_columnWidths{};
    int32_t m_rowCount = 0;
    int32_t m_columnCount = 0;
    int32_t m_lastRowCovered = 0;
    int32_t m_lastColumnCovered = 0;
    std::vector<uint32_t> m_textures;
};

} // namespace orlend::annotations
