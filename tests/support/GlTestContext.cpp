/*
 * The constructor connects to the X server, picks a framebuffer configuration, creates an 8 by 8
 * pbuffer and a context, and makes them current, storing each result in a member as it goes. A
 * failed step leaves later members at their defaults, which the destructor tests before it
 * releases anything.
 */
#include "tests/support/GlTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace
{

// The display server refuses connections in a burst of test processes starting at once:
// a refused connection is tried again a few times before the test gives up.
Display* OpenDisplayWithRetries()
{
    constexpr int kAttempts = 10;
    for (int attempt = 1;; ++attempt)
    {
        Display* display = XOpenDisplay(nullptr);
        // An empty display name means no server is configured, which waiting cannot change, so
        // that case returns at once.
        if (display != nullptr || attempt == kAttempts || XDisplayName(nullptr)[0] == '\0')
            return display;
        // The waits grow from 100 ms to 900 ms, 4.5 s in total before the tenth and last attempt.
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
}

} // namespace

GlTestContext::GlTestContext()
{
    Display* display = OpenDisplayWithRetries();
    display_ = display;
    if (display == nullptr)
        return;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, 0};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr || count == 0)
        return;
    const int size[] = {GLX_PBUFFER_WIDTH, 8, GLX_PBUFFER_HEIGHT, 8, 0};
    pbuffer_ = glXCreatePbuffer(display, configs[0], size);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    context_ = context;
    XFree(configs);
    current_ = context != nullptr && glXMakeContextCurrent(display, pbuffer_, pbuffer_, context);
}

GlTestContext::~GlTestContext()
{
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr)
        return;
    // Released from the thread first, because GLX puts off destroying a context that is still
    // current.
    glXMakeContextCurrent(display, 0, 0, nullptr);
    if (context_ != nullptr)
        glXDestroyContext(display, static_cast<GLXContext>(context_));
    if (pbuffer_ != 0)
        glXDestroyPbuffer(display, pbuffer_);
    XCloseDisplay(display);
}
