/*
 * Draws a model into an off-screen GL context tile by tile and passes the pixels to a delegate
 * picked from the destination and format. Render filters the format and type, then
 * RenderWithTileFallback runs PrepareRender, DrawRender and EndRender in that order, repeating the
 * preparation with smaller tiles when it fails. The steps share the request through members, so a
 * view can run one render at a time. PrepareRender changes the view's scales before it knows
 * whether it will succeed, which is why EndRender must follow a failed preparation too. The tile
 * renderer and delegate last for one render, while the context stays for the next.
 */
#include "shadows/offscreen/RenderBitmapView.h"

#include "appearance/DisplayOverride.h"
#include "foundation/Preferences.h"
#include "imageutils/ImageBitmapRep.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/DrawingHelperGL.h"
#include "render/DrawingHelperVelmora.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CViewDefinition.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/offscreen/TileDelegates.h"
#include "shadows/offscreen/TileRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orlend::shadows
{

namespace gl = render::gl;

namespace
{
// Off-screen contexts start at this size and are resized to the tiles.
constexpr int kInitialContextSide = 1024;
// These depths are requests: the software context ends up with the stencil depth of the config the
// driver chose.
constexpr int kStencilBits = 8;
constexpr int kDepthBits = 32;
// The resolution at which a line scale of 1 draws every line at its own width.
constexpr double kBaseResolution = 72.0;
// A line scale this close to 1 leaves the view's line widths alone.
constexpr double kLineScaleTolerance = 0.001;

// Tells whether a pixel format may pass through Render unchanged; any other value is replaced
// there by 0, which PrepareRender then treats as a plain bitmap format without red and blue
// swapped.
bool KnownFormat(int format)
{
    switch (format)
    {
    case 0x1900: // GL_COLOR_INDEX
    case gl::kStencilIndex:
    case gl::kDepthComponent:
    case gl::kRGB:
    case gl::kRGBA:
    case gl::kBGR:
    case gl::kBGRA:
        return true;
    default:
        return false;
    }
}
} // namespace

// Builds the context first, then copies what the source offers. A null context is tolerated here
// and makes each later render return false. The source's viewport size and pixel-size scale are
// copied as values, so later changes in the source do not reach this view.
CRenderBitmapView::CRenderBitmapView(bool preferHardware, render::IModelView* source, int colorBits,
                                     int alphaBits, bool resetSourceGL)
    : m_contextBytesPerPixel((colorBits + alphaBits) / 8)
{
    if (source != nullptr && resetSourceGL)
    {
        source->ResetOpenGL();
    }
    render::IGLContext* context =
        CreateOffScreenGLContext(preferHardware, kInitialContextSide, kInitialContextSide,
                                 colorBits, alphaBits, kStencilBits, kDepthBits);
    SetGLContext(context);
    if (context != nullptr)
    {
        int width = 0;
        int height = 0;
        // The context's own limit replaces the initial tile size only when it is usable; otherwise
        // kInitialMaxTile stays in force.
        if (context->GetMaxSize(&width, &height) && width > 0 && height > 0)
        {
            m_maxTileWidth = width;
            m_maxTileHeight = height;
        }
    }
    if (source != nullptr)
    {
        const scenes::CViewDefinition* definition = source->GetViewDefinition();
        // Zero marks a missing viewport, and PrepareRender then derives the pixel-size scale from
        // the resolution instead of dividing by these values.
        m_sourceViewportWidth = definition != nullptr ? definition->GetViewportWidth() : 0;
        m_sourceViewportHeight = definition != nullptr ? definition->GetViewportHeight() : 0;
        m_sourcePixelSizeScale = source->GetPixelSizeScale();
        m_hasSource = true;
        // Inside a constructor this call resolves to this class's SetModel, even when a derived
        // view is being built. It sets the model's camera, and the source's view definition is
        // applied after it.
        SetModel(source->GetModel());
        if (definition != nullptr)
        {
            SetViewDefinition(*definition);
        }
    }
}

// The order matters: the model gives up its GL objects while the context still exists and is
// current, and only then does the view release its own GL objects.
CRenderBitmapView::~CRenderBitmapView()
{
    DropTileRenderer();
    if (GetModel() != nullptr)
    {
        MakeCurrent();
        ResetOpenGL();
    }
    ReleaseGLObjects();
}

void CRenderBitmapView::SetMaxTileSize(int width, int height)
{
    m_maxTileWidth = width;
    m_maxTileHeight = height;
}

void CRenderBitmapView::GetMaxTileSize(int& width, int& height) const
{
    width = m_maxTileWidth;
    height = m_maxTileHeight;
}

// --- IModelView

void CRenderBitmapView::SetModel(model::CTarvioModel* model)
{
    CMorrelView::SetModel(model);
    if (model != nullptr)
    {
        SetCamera(model->GetCamera(), 0.0);
    }
}

void CRenderBitmapView::SetViewportSizeOverride(int width, int height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void CRenderBitmapView::GetViewportSize(int& width, int& height)
{
    width = m_viewportWidth;
    height = m_viewportHeight;
}

// Adds the current tile's origin, so with a tile at (1024, 0) the point (10, 20) becomes (1034,
// 20) in the picture. Without a tile renderer both coordinate systems are the same and the point
// comes back unchanged.
geometry::CPoint2d CRenderBitmapView::MapPoint2d(const geometry::CPoint2d& point)
{
    if (m_tileRenderer == nullptr)
    {
        return point;
    }
    double x = 0.0;
    double y = 0.0;
    m_tileRenderer->GetTileOrigin(x, y);
    return geometry::CPoint2d(point.x + x, point.y + y);
}

// The inverse of MapPoint2d: it subtracts the same origin, so mapping and unmapping within one
// tile gives the starting point.
geometry::CPoint2d CRenderBitmapView::UnmapPoint2d(const geometry::CPoint2d& point)
{
    if (m_tileRenderer == nullptr)
    {
        return point;
    }
    double x = 0.0;
    double y = 0.0;
    m_tileRenderer->GetTileOrigin(x, y);
    return geometry::CPoint2d(point.x - x, point.y - y);
}

void CRenderBitmapView::SetFrustumOverride(double left, double right, double bottom, double top)
{
    m_frustum[0] = left;
    m_frustum[1] = right;
    m_frustum[2] = bottom;
    m_frustum[3] = top;
}

void CRenderBitmapView::GetFrustum(double& left, double& right, double& bottom, double& top)
{
    left = m_frustum[0];
    right = m_frustum[1];
    bottom = m_frustum[2];
    top = m_frustum[3];
}

bool CRenderBitmapView::UseSceneGraph()
{
    // The force flag can only switch the scene graph on; it cannot turn off what the preference
    // asks for.
    return prefs::Preferences::GetGfxUseSceneGraphOffScreen() || m_forceEngineDrawing;
}

void CRenderBitmapView::SetClearColor(appearance::CRenderingOptions* options)
{
    // Alpha 0 leaves untouched pixels transparent. The early return also applies without a drawing
    // helper, so the model view's colour is never set for a transparent render.
    if (m_transparentBackground)
    {
        if (render::IDrawingHelper* helper = GetDrawingHelper())
        {
            helper->SetClearColor(0.0, 0.0, 0.0, 0.0);
        }
        return;
    }
    CMorrelView::SetClearColor(options);
}

// --- Rendering

bool CRenderBitmapView::Render(int width, int height, int bytesPerPixel, int rowLength, int mode,
                               int format, int type, bool flip, float resolution, float lineScale,
                               void* destination, int renderFlags)
{
    if (!KnownFormat(format))
    {
        format = 0;
    }
    if (type != gl::kUnsignedByte && type != gl::kFloat)
    {
        type = 0;
    }
    return RenderWithTileFallback(width, height, bytesPerPixel, rowLength, mode, format, type, flip,
                                  resolution, lineScale, destination, renderFlags);
}

// Cap 0 means that the first try has no extra tile limit. Later tries start at half the larger
// picture side: a 3000 x 2000 picture gives 1500, 750 and 375, and stops at 187 because that is
// below kMinTileSide. A failure while drawing is returned at once and does not lead to another
// try.
bool CRenderBitmapView::RenderWithTileFallback(int width, int height, int bytesPerPixel,
                                               int rowLength, int mode, int format, int type,
                                               bool flip, float resolution, float lineScale,
                                               void* destination, int renderFlags)
{
    if (GetGLContext() == nullptr || width <= 0 || height <= 0)
    {
        return false;
    }
    int cap = 0;
    for (;;)
    {
        if (PrepareRender(width, height, bytesPerPixel, rowLength, mode, format, type, flip,
                          resolution, lineScale, destination, renderFlags, cap))
        {
            // The result is kept first because EndRender deletes the tile renderer that DrawRender
            // works with.
            const bool drawn = DrawRender();
            EndRender();
            return drawn;
        }
        // What the failed preparation changed goes back before the next try.
        EndRender();
        if (cap == 0)
        {
            cap = std::max(width, height);
        }
        cap /= 2;
        if (cap < kMinTileSide)
        {
            return false;
        }
    }
}

// Stores the request, sets the scales, finds a tile size the context accepts, and creates the
// delegate and drawing helper. On false some of this has already been changed, so the caller must
// run EndRender.
bool CRenderBitmapView::PrepareRender(int width, int height, int bytesPerPixel, int rowLength,
                                      int mode, int format, int type, bool flip, float resolution,
                                      float lineScale, void* destination, int renderFlags, int cap)
{
    m_width = width;
    m_height = height;
    m_bytesPerPixel = bytesPerPixel;
    m_rowLength = rowLength;
    m_mode = mode;
    m_format = format;
    m_type = type;
    m_flip = flip;
    m_destination = destination;
    m_renderFlags = renderFlags;
    // Cleared before anything can fail, so that EndRender does not restore a line scale this
    // render never replaced.
    m_lineScaleChanged = false;
    // A transparent background belongs to the render that asks for it.
    m_transparentBackground = mode == kModeTransparent;

    render::IGLContext* context = GetGLContext();
    if (context == nullptr)
    {
        return false;
    }
    context->MakeCurrent();

    // A line scale of 1 at 144 dpi gives 2, so lines get twice as many pixels and keep their
    // printed width.
    double scale = static_cast<double>(lineScale) * resolution / kBaseResolution;
    m_savedLineWidthScale = GetLineWidthScale();
    m_savedPixelSizeScale = GetPixelSizeScale();
    if (m_scalePixelSize)
    {
        double pixelSizeScale = resolution / kBaseResolution;
        if (m_hasSource && m_sourceViewportWidth > 0 && m_sourceViewportHeight > 0)
        {
            const double aspect = static_cast<double>(width) / height;
            const double sourceAspect =
                static_cast<double>(m_sourceViewportWidth) / m_sourceViewportHeight;
            // The side that limits the fit decides: width when the picture is narrower in
            // proportion than the source viewport, height otherwise. For an 800 x 600 picture of a
            // 1600 x 1200 viewport with source scale 1, the aspects are equal and height gives 600
            // / 1200 = 0.5.
            pixelSizeScale = aspect < sourceAspect
                                 ? width * m_sourcePixelSizeScale / m_sourceViewportWidth
                                 : height * m_sourcePixelSizeScale / m_sourceViewportHeight;
            // A picture narrower than the source viewport gets thinner lines as well. In the 800 x
            // 600 example, a line scale of 2 becomes 1, which is within the tolerance and leaves
            // the view's widths alone.
            if (width < m_sourceViewportWidth)
            {
                scale *= pixelSizeScale;
            }
        }
        SetPixelSizeScale(pixelSizeScale);
    }
    if (std::fabs(scale - 1.0) >= kLineScaleTolerance)
    {
        SetLineWidthScale(scale);
        m_lineScaleChanged = true;
    }

    int maxWidth = 0;
    int maxHeight = 0;
    if (!context->GetMaxSize(&maxWidth, &maxHeight))
    {
        maxWidth = m_maxTileWidth;
        maxHeight = m_maxTileHeight;
    }
    // Tiles must respect both the view's own maximum and what the context reports now, so the
    // smaller value wins on each side.
    int tileWidth = std::min(m_maxTileWidth, maxWidth);
    int tileHeight = std::min(m_maxTileHeight, maxHeight);
    // A positive preference takes the place of the cap: with a limit of 512 the first tile size is
    // the same on every try, whatever cap the caller passes.
    const int limit = prefs::Preferences::GetMaxContextSize();
    if (limit > 0)
    {
        tileWidth = std::min(tileWidth, limit);
        tileHeight = std::min(tileHeight, limit);
    }
    else if (cap > 0)
    {
        tileWidth = std::min(tileWidth, cap);
        tileHeight = std::min(tileHeight, cap);
    }
    m_lastTileWidth = tileWidth;
    m_lastTileHeight = tileHeight;
    bool ready = SetUpTileRenderer(width, height, tileWidth, tileHeight);
    int size = 0;
    while (!ready)
    {
        // Refused sizes are replaced by square tiles, starting at half the larger picture side and
        // halved each time. Only these replacements are held to kMinTileSide; a smaller first size
        // set by the maximum or the preference is still tried.
        size = size == 0 ? std::max(width, height) / 2 : size / 2;
        if (size < kMinTileSide)
        {
            break;
        }
        m_lastTileWidth = size;
        m_lastTileHeight = size;
        ready = SetUpTileRenderer(width, height, size, size);
    }
    // A failed setup drops its renderer, so null here means that no size was accepted.
    if (m_tileRenderer == nullptr)
    {
        return false;
    }

    // The null destination is tested first, so a depth render without a buffer also goes to the
    // file delegate.
    if (destination == nullptr)
    {
        m_delegate = new FileTileDelegate(m_outputPath, resolution);
    }
    else if (format == gl::kDepthComponent)
    {
        m_delegate = new DepthTileDelegate(width, height, static_cast<float*>(destination));
    }
    else
    {
        // The delegate receives the real row size in bytes: for a row length of 0, a width of 100
        // at 4 bytes per pixel gives 400.
        m_delegate = new BitmapTileDelegate(width, height, destination, bytesPerPixel,
                                            rowLength != 0 ? rowLength : width * bytesPerPixel);
    }
    m_tileRenderer->SetDelegate(m_delegate);

    if (UseSceneGraph())
    {
        // A surface is still attached when the context kept its size since the last scene-graph
        // render, and it is then reused with its drawing helper.
        if (GetAttachedRenderSurface() != nullptr)
        {
            if (GetDrawingHelper() == nullptr)
            {
                DropTileRenderer();
                return false;
            }
        }
        else
        {
            auto surface = std::make_unique<render::RenderSurface>();
            render::RenderSurfaceSettings settings;
            settings.softwareRendering = !context->IsAccelerated();
            settings.width = m_tileRenderer->GetTileWidth();
            settings.height = m_tileRenderer->GetTileHeight();
            settings.nativeWindow = context->GetWindow();
            settings.nativeDevice = context->GetDeviceContext();
            settings.nativeRenderContext = context->GetRenderingContext();
            if (!surface->Realize(settings))
            {
                DropTileRenderer();
                return false;
            }
            // The unique_ptr deletes the surface if Realize fails; from here on the view holds it,
            // and the drawing helper is created for that same surface.
            render::RenderSurface* attached = surface.release();
            AttachRenderSurface(attached);
            SetDrawingHelper(tarvio::graphics::CreateDrawingHelperVelmora(attached));
            if (GetDrawingHelper() == nullptr)
            {
                DropTileRenderer();
                return false;
            }
        }
    }
    else
    {
        SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
    }
    InitGLState();
    return true;
}

// Replaces any earlier renderer, then matches the context to the tile size the renderer reports,
// which is the size compared and resized to, not the arguments.
bool CRenderBitmapView::SetUpTileRenderer(int width, int height, int tileWidth, int tileHeight)
{
    DropTileRenderer();
    const bool swap = m_format == gl::kBGR || m_format == gl::kBGRA;
    // Depth values and transparent pictures must not have their alpha forced to opaque.
    const bool opaque = !m_transparentBackground && m_format != gl::kDepthComponent;
    m_tileRenderer =
        new CTileRenderer(this, width, height, tileWidth, tileHeight, m_useBorder, swap, opaque);
    render::IGLContext* context = GetGLContext();
    if (context == nullptr)
    {
        DropTileRenderer();
        return false;
    }
    int contextWidth = 0;
    int contextHeight = 0;
    context->GetSize(&contextWidth, &contextHeight);
    // The requested width is compared because a software context rounds its real width up to a
    // multiple of 4. A tile 1022 wide gets a 1024 buffer, and comparing real widths would resize
    // the context at each render.
    if (context->GetRequestedWidth() == m_tileRenderer->GetTileWidth() &&
        contextHeight == m_tileRenderer->GetTileHeight())
    {
        return true;
    }
    // What depends on the surface size goes before the context takes the new size.
    ReleaseGraphics();
    // The surface was realized for the old tile size. Detaching it makes PrepareRender build a new
    // surface and helper for the new one.
    SetDrawingHelper(nullptr);
    AttachRenderSurface(nullptr);
    if (context->Resize(m_tileRenderer->GetTileWidth(), m_tileRenderer->GetTileHeight()))
    {
        context->MakeCurrent();
        return true;
    }
    DropTileRenderer();
    return false;
}

// Safe to repeat, since deleting null does nothing. The null pointers also matter to MapPoint2d
// and UnmapPoint2d, which test for a renderer.
void CRenderBitmapView::DropTileRenderer()
{
    delete m_tileRenderer;
    m_tileRenderer = nullptr;
    delete m_delegate;
    m_delegate = nullptr;
}

// Applies the view-wide settings for the whole picture, then lets the tile renderer draw the
// tiles. It needs a successful PrepareRender and leaves the scales for EndRender to restore.
bool CRenderBitmapView::DrawRender()
{
    if (GetGLContext() == nullptr || m_tileRenderer == nullptr)
    {
        return false;
    }
    // This object and the display override below last until the function returns, so they cover
    // all the tiles and end on the failure paths as well.
    const model::UndoRecordingSuspender undo;
    uint32_t flags = static_cast<uint32_t>(m_renderFlags);
    if (m_mode == kModePrint)
    {
        flags |= appearance::WhiteBackground;
    }
    const appearance::DisplayOverride display(this, flags);
    scenes::CViewDefinition* definition = GetViewDefinition();
    definition->SetViewportSize(m_width, m_height);
    // The clip range for this picture before the extents are taken from it.
    UpdateModelBounds();
    SetupLights(ShouldDrawShadows(true));
    if (m_keepExtents)
    {
        m_viewportWidth = m_width;
        m_viewportHeight = m_height;
        // The tiles are cut from this frustum, so it must be stored after the bounds update and
        // before the renderer starts.
        definition->GetExtents(m_frustum[0], m_frustum[1], m_frustum[2], m_frustum[3]);
    }
    if (!m_tileRenderer->Render(m_bytesPerPixel, m_rowLength, m_destination, m_mode, m_format,
                                m_type))
    {
        return false;
    }
    // The flip reorders rows in the caller's buffer after all tiles are delivered, so it does not
    // apply to file output, and depth buffers are left in their own row order.
    if (m_flip && m_destination != nullptr && m_format != gl::kDepthComponent)
    {
        std::unique_ptr<imageutils::ImageBitmapRep> wrapper(imageutils::NewImageBitmapRep(
            m_width, m_height, m_bytesPerPixel, m_rowLength, static_cast<uint8_t*>(m_destination)));
        if (wrapper == nullptr || !wrapper->FlipVertical())
        {
            return false;
        }
    }
    return true;
}

// Restores only what PrepareRender changed, after success or failure. The pixel-size setting must
// not be switched between the two calls, because it decides here whether the saved scale is put
// back.
void CRenderBitmapView::EndRender()
{
    if (m_lineScaleChanged)
    {
        SetLineWidthScale(m_savedLineWidthScale);
        m_lineScaleChanged = false;
    }
    if (m_scalePixelSize)
    {
        SetPixelSizeScale(m_savedPixelSizeScale);
    }
    DropTileRenderer();
}

} // namespace orlend::shadows
