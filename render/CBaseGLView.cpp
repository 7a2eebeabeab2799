/*
 * Sets up, warms up and tears down OpenGL for a view, and passes window events on to the framework
 * window when there is one. InitializeOpenGL builds a chain: device context, pixel format, GL
 * context, render surface, drawing helper. It runs either at the first update or earlier through
 * PrepareOpenGL, whose stored result OnInitialUpdate then uses up. WarmUpDrawing has an effect
 * only between those two calls. When set-up fails, OnInitialUpdate tells the user why; on
 * destruction TerminateOpenGL records working acceleration before everything is released.
 */
#include "render/CBaseGLView.h"

#include "foundation/LocalizedString.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "gfx/vlOglFirstFrameWarmUp.h"
#include "render/CClientDC.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/DrawingHelperVelmora.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "render/GLViewTexts.h"
#include "render/IGLContext.h"
#include "render/MessageBoxHook.h"
#include "render/RenderSurface.h"
#include "tools/CommandIds.h"

#include <exception>
#include <memory>

namespace orlend::render
{

using utils::GetLocalizedString;
using utils::orlend_ustring;

namespace
{

constexpr char16_t kColorWarning[] = u"Color_Warning";

// One setting shared by all views, changed through SetDrawingWarmUp.
CBaseGLView::DrawingWarmUp g_drawingWarmUp = CBaseGLView::DrawingWarmUp::kLargeFiles;

} // namespace

orlend_ustring SixteenBitWarningText()
{
    return GetLocalizedString(
        "WARNING: Tarvio has detected that you are using a 16 bit display setting.\n"
        "This setting may cause Tarvio to run poorly, including display\n"
        "issues (e.g., white squares around your cursors) and invalid face shadows.\n"
        "If you experience problems, try changing your display settings to\n"
        "True Color (24 bit).");
}

CBaseGLView::CBaseGLView() = default;

CBaseGLView::~CBaseGLView()
{
    // Releases without writing the HW_OK preference, which is left to TerminateOpenGL.
    ReleaseOpenGL();
}

RenderSurface* CBaseGLView::GetRenderSurface() const
{
    return GetAttachedRenderSurface();
}

// True only when context, surface and drawing helper all exist, so a half-finished set-up does not
// count. The cast is there because GetDrawingHelper is called on a non-const view.
bool CBaseGLView::HasOpenGL() const
{
    return GetGLContext() != nullptr && GetAttachedRenderSurface() != nullptr &&
           const_cast<CBaseGLView*>(this)->GetDrawingHelper() != nullptr;
}

bool CBaseGLView::PreCreateWindow(DWORD& style)
{
    // Win32 OpenGL windows need both styles, so that GL drawing stays out of child and sibling
    // windows. Without a framework window the creation simply goes ahead.
    style |= kStyleClipSiblings | kStyleClipChildren;
    return m_window == nullptr || m_window->BasePreCreateWindow(style);
}

void CBaseGLView::OnPrepareDC(bool printing, GLViewPrintInfo* info)
{
    if (printing && info != nullptr)
    {
        // Pages run up to and including maxPage: with maxPage 3, page 3 still prints and page 4
        // ends the job. This is set before the framework call, which receives the same info.
        info->continuePrinting = info->currentPage <= info->maxPage;
    }
    if (m_window != nullptr)
    {
        m_window->BasePrepareDC(info);
    }
}

void CBaseGLView::OnInitialUpdate()
{
    GLConfigUtils::GLConfigLog(">CBaseGLView::OnInitialUpdate\n");
    if (m_window != nullptr)
    {
        m_window->BaseInitialUpdate();
    }
    bool initialized = false;
    if (m_preparedPending)
    {
        // The prepared result is used once; a later first update takes the other branch. A failed
        // preparation is not tried again here, so m_error still holds its cause for the message
        // below.
        m_preparedPending = false;
        // A context prepared and let go since is set up again.
        initialized = m_preparedSucceeded && GetGLContext() == nullptr ? InitializeOpenGL()
                                                                       : m_preparedSucceeded;
    }
    else
    {
        // A context that is already there means an earlier update did the work, so neither the
        // set-up nor the warning is repeated.
        if (GetGLContext() != nullptr)
        {
            return;
        }
        initialized = InitializeOpenGL();
    }

    if (initialized)
    {
        // The stored value makes this a one-time warning: it is shown while Color_Warning is 0 and
        // the context has 16 bits of colour, then set to 1.
        prefs::IPreferences& store = *prefs::GetPreferences();
        if (store.GetInt(kColorWarning, kColorWarning, 0) == 0 &&
            GetGLContext()->GetColorDepth() == 16)
        {
            ShowMessageBox(SixteenBitWarningText());
            (void)store.SetInt(kColorWarning, kColorWarning, 1);
        }
        InitGLState();
        return;
    }

    GLConfigUtils::GLConfigLog("-InitializeOpenGL failed ... m_error=%d\n", m_error);
    // Set once an accelerated pixel format was found, even if a later step failed. Switching the
    // preference off makes the next start try without acceleration, which the message then
    // announces.
    if (m_acceleratedFormat)
    {
        prefs::Preferences::SetGfxUseAccelerationOnScreen(false);
    }
    orlend_ustring message = GetLocalizedString("Tarvio was unable to initialize OpenGL!\n"
                                                "Please make sure you have installed the correct\n"
                                                "drivers for your graphics card.");
    if (m_acceleratedFormat)
    {
        message += u"\r\n\r\n";
        message += GetLocalizedString("OpenGL hardware acceleration will be disabled\n"
                                      "the next time you start the application.");
    }
    // Only codes from kGLErrorNoDC to kGLErrorOther are looked up in the text table. Anything else
    // adds no error line and is stored as kGLErrorOther.
    if (m_error >= kGLErrorNoDC && m_error <= kGLErrorOther)
    {
        // The last code of the table has no text: it adds no line.
        const char* text = GetGLContextErrorText(m_error);
        if (*text != '\0')
        {
            message += u"\r\n\r\n";
            message += GetLocalizedString("Error: ");
            message += GetLocalizedString(text);
        }
    }
    else
    {
        m_error = kGLErrorOther;
    }
    ShowMessageBox(message);
}

void CBaseGLView::PrepareOpenGL()
{
    // Does nothing when a result is already waiting or a context exists, so calling it twice does
    // not set up OpenGL again.
    if (m_preparedPending || GetGLContext() != nullptr)
    {
        return;
    }
    GLConfigUtils::GLConfigLog(">CBaseGLView::PrepareOpenGL\n");
    // A failure is kept as well and shows no message here; the user hears of it at the first
    // update.
    m_preparedSucceeded = InitializeOpenGL();
    m_preparedPending = true;
}

void CBaseGLView::WarmUpDrawing()
{
    // Needs a successful preparation that the first update has not yet used. After that update
    // m_preparedPending is false and the call does nothing.
    if (g_drawingWarmUp == DrawingWarmUp::kNever || !m_preparedPending || !m_preparedSucceeded ||
        !HasOpenGL())
    {
        return;
    }
    // The warm-up draws go to whichever context is current, so they are skipped when this one
    // cannot be made current.
    if (GetGLContext()->MakeCurrent())
    {
        GLConfigUtils::GLConfigLog(">CBaseGLView::WarmUpDrawing\n");
        const bool drawn = Vor::Gfx::vlWarmUpFirstFrameDraws();
        // The swap of a multisampled window resolves its samples into the colour buffer
        // shown, a draw of the driver's own whose code is compiled at the first swap. A
        // window that is not mapped shows nothing of a swap, and every frame clears all of
        // its back buffer before drawing, so a swap now takes that compile off the first
        // frame.
        if (drawn && GetGLContext()->GetSampleCount() > 1 && m_window != nullptr &&
            !m_window->IsWindowViewable())
        {
            GetGLContext()->SwapBuffers();
        }
    }
}

void CBaseGLView::SetDrawingWarmUp(DrawingWarmUp when)
{
    g_drawingWarmUp = when;
}

bool CBaseGLView::WarmsUpDrawingFor(uint64_t fileBytes)
{
    // The limit is inclusive: with kLargeFiles a file of exactly kWarmUpFileBytes is warmed up
    // for, and one a byte smaller is not. With kNever the answer is false for every size.
    return g_drawingWarmUp == DrawingWarmUp::kAlways ||
           (g_drawingWarmUp == DrawingWarmUp::kLargeFiles && fileBytes >= kWarmUpFileBytes);
}

bool CBaseGLView::InitializeOpenGL()
{
    GLConfigUtils::GLConfigLog(">InitializeOpenGL\n");
    // A set-up replaces what an earlier one left, in the order it must go.
    ReleaseOpenGL();
    try
    {
        HWND window = m_window != nullptr ? m_window->GetWindowHandle() : nullptr;
        // Held by a unique_ptr until the context takes it over, so the early return below releases
        // it.
        auto dc = std::make_unique<CClientDC>(window);

        const int format =
            GLConfigUtils::GetActivePixelFormat(dc->GetSafeHdc(), m_storedFormatInvalid);
        // Zero is the Win32 value for no pixel format. The error code is set here because no
        // context exists yet to report one.
        if (format == 0)
        {
            m_error = kGLErrorChoosePixelFormat;
            return false;
        }
        if (GLConfigUtils::IsPixelFormatAccelerated(dc->GetSafeHdc(), format))
        {
            m_acceleratedFormat = true;
        }

        int width = 0;
        int height = 0;
        if (m_window != nullptr)
        {
            m_window->GetClientSize(width, height);
        }
        GLConfigUtils::GLConfigLog("Make a context ... pf=%d\n", format);
        std::unique_ptr<CGLWinBaseGLContext> context =
            CGLWinBaseGLContext::CreateForWindow(std::move(dc), format, width, height, m_error);
        GLConfigUtils::GLConfigLog("Got context @%p error=%d\n", static_cast<void*>(context.get()),
                                   m_error);
        if (context == nullptr)
        {
            return false;
        }
        // The raw pointer is kept because release() empties the unique_ptr, and the settings below
        // still need the context after the view has taken it over.
        CGLWinBaseGLContext* glContext = context.get();
        SetGLContext(context.release());

        // Reached only once a context exists for the format, so a format that gave none is not
        // committed.
        GLConfigUtils::CommitActivePixelFormatRequest();

        auto surface = std::make_unique<RenderSurface>();
        RenderSurfaceSettings settings;
        // The surface is described from the context actually obtained, including its size and
        // handles, not from what was asked for.
        settings.softwareRendering = !glContext->IsAccelerated();
        glContext->GetSize(&settings.width, &settings.height);
        settings.nativeWindow = glContext->GetWindow();
        settings.nativeDevice = glContext->GetDeviceContext();
        settings.nativeRenderContext = glContext->GetRenderingContext();
        if (!surface->Realize(settings))
        {
            GLConfigUtils::GLConfigLog("Render surface failed to realize ...\n");
            // A view whose set-up failed keeps no GL context: the next first update tries
            // again instead of taking the half-made context for a working one.
            ReleaseGLObjects();
            return false;
        }

        // The model view owns the surface: its frames, and the scene on them, draw on the
        // surface's engine context.
        AttachRenderSurface(surface.release());
        // Comes after the surface is attached, because the helper draws through that surface's
        // render context.
        SetDrawingHelper(new tarvio::graphics::DrawingHelperVelmora(
            GetAttachedRenderSurface()->GetRenderContext()));
        GLConfigUtils::GLConfigLog("GL initialization succeeded\n");
        return true;
    }
    catch (const std::exception& error)
    {
        GLConfigUtils::GLConfigLog("Failed with exception ... %s\n", error.what());
    }
    catch (...)
    {
        GLConfigUtils::GLConfigLog("Failed with exception ...\n");
    }
    return false;
}

void CBaseGLView::TerminateOpenGL()
{
    GLConfigUtils::GLConfigLog(">TerminateOpenGL\n");
    // Acceleration is asked about and recorded before the release, which takes the context away.
    IGLContext* context = GetGLContext();
    if (context != nullptr && context->IsAccelerated())
    {
        GLConfigUtils::GLConfigLog("HW_OK=1\n");
        (void)prefs::GetPreferences()->SetInt(GLConfigUtils::kSection, u"HW_OK", 1);
    }
    ReleaseOpenGL();
}

void CBaseGLView::ReleaseOpenGL()
{
    if (GetGLContext() != nullptr)
    {
        // GL calls act on the current context, so this view's own is made current before its
        // objects are deleted. Otherwise the deletions could hit another view's context.
        GetGLContext()->MakeCurrent();
    }
    ReleaseGLObjects();
}

int CBaseGLView::OnCreate()
{
    if (m_window != nullptr && !m_window->BaseCreate())
    {
        // By the Win32 convention for window creation, -1 stops the window from being created.
        return -1;
    }
    return 0;
}

void CBaseGLView::OnDestroy()
{
    // The window goes whatever the framework view or OpenGL do on the way out.
    try
    {
        if (m_window != nullptr)
        {
            m_window->BaseDestroy();
        }
    }
    catch (...)
    {
    }
    // A separate try block, so OpenGL is still shut down when the framework's part has thrown.
    try
    {
        TerminateOpenGL();
    }
    catch (...)
    {
    }
}

bool CBaseGLView::OnCommand(UINT id)
{
    switch (id)
    {
    case commands::ID_FILE_PRINT:
    case commands::ID_FILE_PRINT_DIRECT:
        if (m_window != nullptr)
        {
            m_window->FilePrint();
        }
        // Print commands count as handled even without a window to print from.
        return true;
    case commands::ID_FILE_PRINT_PREVIEW:
        if (m_window != nullptr)
        {
            m_window->FilePrintPreview();
        }
        return true;
    default:
        return false;
    }
}

} // namespace orlend::render
