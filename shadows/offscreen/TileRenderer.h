#pragma once

// Pictures larger than the GL surface, drawn tile by tile. For each tile the renderer narrows
// the view's projection to that tile's part of the picture, with a border on every side so
// that wide lines and screen-space effects at a tile edge come out as they would in one
// piece; it redraws the view into its off-screen context, reads the pixels back and hands
// them to a TileRendererDelegate, which assembles them into the destination (a raw pixel
// file, a caller's pixel buffer or a caller's depth buffer: shadows/offscreen/TileDelegates.h).
//
// One renderer serves one Render call; the view sets the delegate after construction and
// deletes both afterwards. Interface thread only, with the view's GL context current.

#include <cstdint>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{
class CMorrelView;
}

namespace orlend::shadows
{

class CTileRenderer;

// Where the tiles of one render go. Begin, then GetTileImage and EndTile per tile, then End.
class TileRendererDelegate
{
public:
    virtual ~TileRendererDelegate() = default;
    // Prepares the destination for a picture of the size; the image type is that of
    // ImageRep::Create (0 RGB, 1 RGBA or a float a pixel, 2 one byte). False stops the render.
    virtual bool Begin(CTileRenderer* renderer, float width, float height, int imageType,
                       int columns, int rows, bool swapRedAndBlue, bool forceOpaque) = 0;
    // Finishes the destination; false when it could not be finished (a file that did not
    // close cleanly), which fails the render.
    virtual bool End(CTileRenderer* renderer) = 0;
    // A new image to receive the tile covering the rectangle (x from the left, y from the
    // top, width and height the picture pixels the tile covers, borders excluded), or null.
    virtual imageutils::ImageRep* GetTileImage(CTileRenderer* renderer, float x, float y,
                                               float width, float height, int column, int row) = 0;
    // Moves the tile (GL rows, bottom first) into the destination and deletes the tile image;
    // false when the destination did not take it, which fails the render.
    virtual bool EndTile(CTileRenderer* renderer, imageutils::ImageRep* tile, int column,
                         int row) = 0;
};

// The place and size of one tile: what the GL surface draws and what of the picture it
// covers.
struct TileExtent
{
    // The tile's size on the GL surface, both borders included.
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // The picture pixels the tile covers, from its top-left corner.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class CTileRenderer
{
public:
    // Largest picture in pixels and in bytes.
    static constexpr int64_t kMaxPicture = int64_t{1} << 30;
    // Tile side when neither the caller nor the drawing helper gives one.
    static constexpr int kDefaultTileSide = 2048;

    // Works out the tiling. Tile sides of 0 by 0 take the drawing helper's largest viewport.
    // The border comes from the view's widest line effect times its line-width scale, and is
    // 0 without useBorder; it is kept below a quarter of the smaller tile side, so a tile
    // always covers picture pixels.
    CTileRenderer(render::CMorrelView* view, int width, int height, int tileWidth, int tileHeight,
                  bool useBorder, bool swapRedAndBlue, bool forceOpaque);
    virtual ~CTileRenderer();
    CTileRenderer(const CTileRenderer&) = delete;
    CTileRenderer& operator=(const CTileRenderer&) = delete;

    // Redraws the view into its context: the plain-GL flag also presents the frame.
    virtual bool DrawTile(bool plainGL);
    // False beyond kMaxPicture pixels or bytes, and for image type 2.
    virtual bool CheckImageSize(int width, int height, int imageType);

    // Walks the tiles (columns left to right, rows top to bottom within each). The format is
    // a GL enum (0, GL_DEPTH_COMPONENT, GL_RGB, GL_RGBA, GL_BGR, GL_BGRA), the type
    // GL_UNSIGNED_BYTE or GL_FLOAT; mode 2 keeps a transparent background (alpha from
    // depth). True only when every tile was made, drawn, read and stored.
    bool Render(int bytesPerPixel, int rowLength, void* destination, int mode, int format,
                int type);

    // The current tile's place in the picture: content width x column, content height x row.
    void GetTileOrigin(double& x, double& y) const;
    // The tile at column c and row r.
    TileExtent GetTileExtent(int column, int row) const;

    void SetDelegate(TileRendererDelegate* delegate) { m_delegate = delegate; }
    TileRendererDelegate* GetDelegate() const { return m_delegate; }
    render::CMorrelView* GetView() const { return m_view; }
    int GetPictureWidth() const { return m_width; }
    int GetPictureHeight() const { return m_height; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetCurrentColumn() const { return m_column; }
    int GetCurrentRow() const { return m_row; }
    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }
    int GetContentWidth() const { return m_contentWidth; }
    int GetContentHeight() const { return m_contentHeight; }
    int GetBorder() const { return m_border; }
    bool GetSwapRedAndBlue() const { return m_swapRedAndBlue; }
    bool GetForceOpaque() const { return m_forceOpaque; }

    // The read format of a requested pixel format: GL_RGBA, GL_RGB or GL_DEPTH_COMPONENT.
    static int ReadFormatOf(int format, int bytesPerPixel);
    // The border of a view's line effects (1 at least) times its line-width scale.
    static int ComputeBorder(render::CMorrelView* view);

protected:
    // Reads the drawn tile into the tile image; the answer is the tile's result. The engine
    // read takes alpha from depth in mode 2.
    virtual bool ReadTilePlainGL(imageutils::ImageRep* tile, int readFormat, int mode, int type);
    virtual bool ReadTileEngine(imageutils::ImageRep* tile, int readFormat, int type);
    // The tile's rectangle of the context's colour buffer (or depth) into the tile image;
    // false on a GL error.
    bool ReadPixelsInto(imageutils::ImageRep* tile, int readFormat, int type);

private:
    render::CMorrelView* m_view;
    int m_width = 0;
    int m_height = 0;
    int m_column = 0;
    int m_row = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_border = 0;
    bool m_swapRedAndBlue = false;
    bool m_forceOpaque = false;
    float* m_depthSamples = nullptr;
    bool m_hasDepthSamples = false;
    TileRendererDelegate* m_delegate = nullptr;
};

} // namespace orlend::shadows
