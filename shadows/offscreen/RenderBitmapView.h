#pragma once

// A model view without a window: it draws the same model with the same camera as an
// on-screen view into an off-screen GL context, tile by tile through the tile renderer, and
// delivers the pixels into a caller's buffer, a depth buffer or a raw pixel file. The image
// export builds one from the on-screen view for one export; the print view derives from it
// and renders a page in bands.
//
// The view keeps its off-screen context as the model view's GL context, so it is owned and
// deleted with the view. A render makes that context current and leaves it current; callers
// make their own view current again. Failures are answers (false); nothing is reported to
// the user here. Interface thread only.

#include "foundation/orlend_ustring.h"
#include "render/CMorrelView.h"

namespace orlend::shadows
{

class CTileRenderer;
class TileRendererDelegate;

class CRenderBitmapView : public render::CMorrelView
{
public:
    // Tile side below which a context that refuses a tile size makes the render fail.
    static constexpr int kMinTileSide = 256;
    // The largest tile before the context is asked for its own largest viewport.
    static constexpr int kInitialMaxTile = 1024;
    // The render modes.
    static constexpr int kModeOpaque = 0;
    static constexpr int kModePrint = 1;
    static constexpr int kModeTransparent = 2;

    // Callers pass the preference "GfxUseAccelerationOffScreen" as preferHardware, 24 colour
    // bits and 8 alpha bits. With a source view (an on-screen one) the new view takes over
    // its model, camera and view definition, and resetSourceGL first releases the source's
    // GL objects, as the off-screen context becomes current here.
    CRenderBitmapView(bool preferHardware, render::IModelView* source, int colorBits, int alphaBits,
                      bool resetSourceGL);
    // Deletes a renderer and delegate left over, lets the model release its GL objects, then
    // the drawing helper, engine scene, render surface and off-screen context.
    ~CRenderBitmapView() override;

    void SetMaxTileSize(int width, int height);
    void GetMaxTileSize(int& width, int& height) const;

    // Draws width x height pixels into the destination: bytesPerPixel x pixels in rows of
    // rowLength bytes (0: width x bytesPerPixel), top row first unless flip asks for the
    // bottom row first; width x height floats for GL_DEPTH_COMPONENT. A null destination
    // writes the raw pixel file at the output path. Mode 1 uses the print colours, mode 2
    // keeps a transparent background (for that render only), others give an opaque picture.
    // The line scale (times resolution / 72) scales every line width; renderFlags are
    // display overrides (appearance/DisplayOverride.h). Unknown formats and types become 0.
    bool Render(int width, int height, int bytesPerPixel, int rowLength, int mode, int format,
                int type, bool flip, float resolution, float lineScale, void* destination,
                int renderFlags);
    // The same without the enum checks: prepares, halving the tile side from the larger
    // picture side while the context refuses a size, down to kMinTileSide; then draws.
    bool RenderWithTileFallback(int width, int height, int bytesPerPixel, int rowLength, int mode,
                                int format, int type, bool flip, float resolution, float lineScale,
                                void* destination, int renderFlags);

    // The raw pixel file written when a render has no destination (empty: such renders fail).
    void SetOutputPath(const utils::orlend_ustring& path) { m_outputPath = path; }
    const utils::orlend_ustring& GetOutputPath() const { return m_outputPath; }

    // Draw through the scene graph even when "GfxUseSceneGraphOffScreen" says not to.
    void SetForceEngineDrawing(bool force) { m_forceEngineDrawing = force; }
    bool GetForceEngineDrawing() const { return m_forceEngineDrawing; }
    // Adjust the pixel-size scale to the picture at each render (the print view turns it off).
    void SetScalePixelSize(bool scale) { m_scalePixelSize = scale; }
    bool GetScalePixelSize() const { return m_scalePixelSize; }
    // Tiles drawn with a border (on unless turned off).
    void SetUseBorder(bool use) { m_useBorder = use; }
    bool GetUseBorder() const { return m_useBorder; }
    // Store the picture size and the view definition's extents as the view's viewport size
    // and frustum before each render (on unless turned off).
    void SetKeepExtents(bool keep) { m_keepExtents = keep; }
    bool GetKeepExtents() const { return m_keepExtents; }

    // Whether the current (or last) render keeps a transparent background.
    bool HasTransparentBackground() const { return m_transparentBackground; }
    // The context's bytes per pixel: (colour bits + alpha bits) / 8.
    int GetContextBytesPerPixel() const { return m_contextBytesPerPixel; }
    // The tile renderer of the running render; null outside one.
    CTileRenderer* GetTileRenderer() const { return m_tileRenderer; }
    // The tile sides the last preparation asked of the context, 0 before the first.
    int GetLastTileWidth() const { return m_lastTileWidth; }
    int GetLastTileHeight() const { return m_lastTileHeight; }

    // --- IModelView
    // Also sets the model's camera at once.
    void SetModel(model::CTarvioModel* model) override;
    void SetViewportSizeOverride(int width, int height) override;
    void GetViewportSize(int& width, int& height) override;
    // Between tile and picture coordinates while a tile renderer exists.
    geometry::CPoint2d MapPoint2d(const geometry::CPoint2d& point) override;
    geometry::CPoint2d UnmapPoint2d(const geometry::CPoint2d& point) override;
    void SetFrustumOverride(double left, double right, double bottom, double top) override;
    void GetFrustum(double& left, double& right, double& bottom, double& top) override;
    bool IsOffscreenOutput() override { return m_offscreenOutput; }
    void SetOffscreenOutput(bool output) override { m_offscreenOutput = output; }
    // A picture, a print page or a tile is always drawn at full detail: the adaptive level of
    // detail keeps an interactive view responsive, and here it would drop the shadows, the
    // text and the other costly features from every render after two slow ones, with no
    // full-detail redraw to bring them back.
    bool GetLODEnabled() override { return false; }

    // --- The view's window operations do nothing: there is no window.
    void Invalidate(bool) override {}
    void ClientToScreen(int&, int&) override {}
    void ScreenToClient(int&, int&) override {}
    void SetCapture() override {}
    void ShowTitleTip(int, int, const utils::orlend_ustring&, int) override {}
    void HideTitleTip(int) override {}
    void Present() override {}
    void DrawCameraFrame() override {}
    void StartTimer() override {}
    void StopTimer() override {}
    // "GfxUseSceneGraphOffScreen".
    bool UseSceneGraph() override;
    // Transparent black with a transparent background, else the model view's colour.
    void SetClearColor(appearance::CRenderingOptions* options) override;

protected:
    // The steps of one render, which the print view reuses.
    virtual bool PrepareRender(int width, int height, int bytesPerPixel, int rowLength, int mode,
                               int format, int type, bool flip, float resolution, float lineScale,
                               void* destination, int renderFlags, int cap);
    virtual bool DrawRender();
    virtual void EndRender();
    // A renderer for the picture and tile sizes, the context resized to its tiles when
    // needed; false (renderer and delegate dropped) when the context refuses the size.
    virtual bool SetUpTileRenderer(int width, int height, int tileWidth, int tileHeight);
    // Deletes the renderer and the delegate.
    void DropTileRenderer();

private:
    bool m_offscreenOutput = false;
    int m_contextBytesPerPixel = 4;
    bool m_transparentBackground = false;
    bool m_keepExtents = true;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    double m_frustum[4] = {0.0, 0.0, 0.0, 0.0};
    int m_sourceViewportWidth = 0;
    int m_sourceViewportHeight = 0;
    double m_sourcePixelSizeScale = 1.0;
    bool m_hasSource = false;
    bool m_scalePixelSize = true;
    bool m_useBorder = true;
    int m_maxTileWidth = kInitialMaxTile;
    int m_maxTileHeight = kInitialMaxTile;
    int m_format = 0;
    CTileRenderer* m_tileRenderer = nullptr;
    utils::orlend_ustring m_outputPath;
    // The current request.
    int m_width = 0;
    int m_height = 0;
    int m_mode = 0;
    int m_type = 0x1401;
    bool m_flip = false;
    bool m_lineScaleChanged = false;
    double m_savedLineWidthScale = 1.0;
    double m_savedPixelSizeScale = 1.0;
    void* m_destination = nullptr;
    int m_rowLength = 0;
    int m_bytesPerPixel = 0;
    int m_renderFlags = 0;
    TileRendererDelegate* m_delegate = nullptr;
    bool m_forceEngineDrawing = false;
    int m_lastTileWidth = 0;
    int m_lastTileHeight = 0;
};

} // namespace orlend::shadows
