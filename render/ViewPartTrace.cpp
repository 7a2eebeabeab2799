#include "render/ViewPartTrace.h"

namespace orlend::render
{

namespace
{
ViewPartTraceHook g_traceHook = nullptr;
}

ViewPartTraceHook SetViewPartTraceHook(ViewPartTraceHook hook)
{
    ViewPartTraceHook previous = g_traceHook;
    g_traceHook = hook;
    return previous;
}

void TraceViewPart(const char* part, bool created)
{
    if (g_traceHook != nullptr)
    {
        g_traceHook(part, created);
    }
}

} // namespace orlend::render
