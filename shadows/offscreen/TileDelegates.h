#pragma once

// The three destinations of the tile renderer:
//
// - FileTileDelegate writes a raw pixel file: a 16-byte header of four little-endian int32
//   (bytes per pixel 3 or 4, width, height, resolution), then height rows of width x bytes
//   per pixel bytes, top row first, without padding; red, green, blue (alpha), or blue,
//   green, red (alpha) when the caller asked for GL_BGR or GL_BGRA. Every seek, write and the
//   close are checked: a failure fails the render.
// - BitmapTileDelegate pastes tiles into a caller's pixel buffer.
// - DepthTileDelegate copies tiles of one float a pixel into a caller's float buffer.
//
// A delegate serves one walk. Tiles arrive with GL's row order (bottom first) and are
// flipped on the way into the destination.

#include "foundation/orlend_ustring.h"
#include "shadows/offscreen/TileRenderer.h"

#include <cstdint>
#include <cstdio>

namespace orlend::imageutils
{
class ImageBitmapRep;
}

namespace orlend::shadows
{

class FileTileDelegate : public TileRendererDelegate
{
public:
    static constexpr int kHeaderBytes = 16;

    // The path is UTF-8 on the way to the file system.
    FileTileDelegate(const utils::orlend_ustring& path, float resolution);
    // Closes a file left open.
    ~FileTileDelegate() override;
    FileTileDelegate(const FileTileDelegate&) = delete;
    FileTileDelegate& operator=(const FileTileDelegate&) = delete;

    bool Begin(CTileRenderer* renderer, float width, float height, int imageType, int columns,
               int rows, bool swapRedAndBlue, bool forceOpaque) override;
    bool End(CTileRenderer* renderer) override;
    imageutils::ImageRep* GetTileImage(CTileRenderer* renderer, float x, float y, float width,
                                       float height, int column, int row) override;
    bool EndTile(CTileRenderer* renderer, imageutils::ImageRep* tile, int column, int row) override;

    // Whether a seek, write or the close failed since Begin.
    bool HasFailed() const { return m_failed; }

private:
    utils::orlend_ustring m_path;
    FILE* m_file = nullptr;
    float m_resolution;
    int m_width = 0;
    int m_height = 0;
    int m_imageType = 1;
    int m_rowLength = 0;
    float m_rect[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    bool m_swapRedAndBlue = false;
    bool m_forceOpaque = false;
    bool m_failed = false;
};

class BitmapTileDelegate : public TileRendererDelegate
{
public:
    // The caller's buffer: width x height pixels of bytesPerPixel bytes in rows of rowLength
    // bytes, top row first; it stays the caller's.
    BitmapTileDelegate(int width, int height, void* buffer, int bytesPerPixel, int rowLength);
    ~BitmapTileDelegate() override;
    BitmapTileDelegate(const BitmapTileDelegate&) = delete;
    BitmapTileDelegate& operator=(const BitmapTileDelegate&) = delete;

    bool Begin(CTileRenderer* renderer, float width, float height, int imageType, int columns,
               int rows, bool swapRedAndBlue, bool forceOpaque) override;
    bool End(CTileRenderer* renderer) override;
    imageutils::ImageRep* GetTileImage(CTileRenderer* renderer, float x, float y, float width,
                                       float height, int column, int row) override;
    bool EndTile(CTileRenderer* renderer, imageutils::ImageRep* tile, int column, int row) override;

private:
    int ImageTypeOfPixel() const;
    void FreeTileMemory();

    imageutils::ImageBitmapRep* m_destination = nullptr;
    void* m_buffer;
    int m_width;
    int m_height;
    int m_bytesPerPixel;
    int m_rowLength;
    float m_rect[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    uint8_t* m_tileMemory = nullptr;
    bool m_swapRedAndBlue = false;
    bool m_forceOpaque = false;
};

class DepthTileDelegate : public TileRendererDelegate
{
public:
    // The caller's width x height floats, top row first.
    DepthTileDelegate(int width, int height, float* buffer);
    ~DepthTileDelegate() override;
    DepthTileDelegate(const DepthTileDelegate&) = delete;
    DepthTileDelegate& operator=(const DepthTileDelegate&) = delete;

    bool Begin(CTileRenderer* renderer, float width, float height, int imageType, int columns,
               int rows, bool swapRedAndBlue, bool forceOpaque) override;
    bool End(CTileRenderer* renderer) override;
    imageutils::ImageRep* GetTileImage(CTileRenderer* renderer, float x, float y, float width,
                                       float height, int column, int row) override;
    bool EndTile(CTileRenderer* renderer, imageutils::ImageRep* tile, int column, int row) override;

private:
    float* m_buffer;
    int m_width;
    int m_height;
    int m_bytesPerPixel = 4;
    int m_rowLength;
    float m_rect[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    uint8_t* m_tileMemory = nullptr;
};

} // namespace orlend::shadows
