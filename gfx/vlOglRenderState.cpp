// The fixed-function, lighting and matrix state of the OpenGL context: set up at
// construction and re-issued after a change of GL context or framebuffer.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"

namespace Vor::Gfx
{

void vlOglVisualContext::initModes() {}

void vlOglVisualContext::makeModesCurrent() {}

void vlOglVisualContext::initLighting() {}

void vlOglVisualContext::uninitLighting() {}

void vlOglVisualContext::makeLightingCurrent() {}

void vlOglVisualContext::initMatrixStacks() {}

void vlOglVisualContext::makeMatrixsCurrent() {}

void vlOglVisualContext::initScissorExtension() {}

} // namespace Vor::Gfx
