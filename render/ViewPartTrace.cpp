/*
 * Forwards each part event to one process-wide hook slot. The hook is read once, so the null test
 * and the call use the same pointer.
 */
#include "render/ViewPartTrace.h"

#include "foundation/HookSlot.h"

namespace orlend::render
{

namespace
{
utils::HookSlot<ViewPartTraceHook> g_traceHook;
}

ViewPartTraceHook SetViewPartTraceHook(ViewPartTraceHook hook)
{
    return g_traceHook.Set(hook);
}

void TraceViewPart(const char* part, bool created)
{
    if (const ViewPartTraceHook hook = g_traceHook.Get())
    {
        hook(part, created);
    }
}

} // namespace orlend::render
