#pragma once

// A trace of the view's owned parts as they are made and destroyed ("lodTimer",
// "lodHelper", "delegate", "shadowMaster", "scene", "itemBuffer", "glContext"...). Nothing is
// traced unless a hook is installed; tests install one to check the order of construction
// and destruction.

namespace orlend::render
{

using ViewPartTraceHook = void (*)(const char* part, bool created);

// Installs the hook (null removes it); returns the previous one.
ViewPartTraceHook SetViewPartTraceHook(ViewPartTraceHook hook);
void TraceViewPart(const char* part, bool created);

} // namespace orlend::render
