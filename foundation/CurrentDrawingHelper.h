#pragma once

// The process-wide current drawing helper: the one whose GL context was made current last.
// Code with no view at hand (texture and text-cache releases) draws through it; null when
// none is current. The slot is defined once in the foundation library, so the program and
// every shared library that draws see the same helper. The interface itself is declared in
// render/api/IDrawingHelper.h; this header only names it.

namespace orlend::render
{

class IDrawingHelper;

IDrawingHelper* GetCurrentDrawingHelper();
void SetCurrentDrawingHelper(IDrawingHelper* helper);

} // namespace orlend::render
