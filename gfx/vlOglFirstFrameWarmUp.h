#pragma once

// A warm-up of the software renderer's compiled drawing code for a view's first frame.
//
// A software OpenGL driver compiles machine code for each combination of drawing state the
// first time a draw uses it: for a view's first frame of a model (faces lit from both sides
// with a depth offset, their edges as unlit lines) those compiles take most of the frame.
// vlWarmUpFirstFrameDraws draws a few triangles and lines in those states into a corner of
// the current context's back buffer, clears the corner again and restores every state it
// changed, so that the first real frame finds the code compiled. Called while the program
// waits for something else (the model's read), it takes that time off the first frame.
//
// Nothing is shown: it draws only into the back buffer of a double-buffered context and never
// swaps, and it does nothing (false) for a context without one. It leaves no GL error of its
// own and the context's state, matrices and client arrays as they were; what the back buffer
// held in the corner is replaced by the clear values, which a frame clears over anyway.
// Needs a current compatibility context.

#include "gfx/VLGfxExport.h"

namespace Vor::Gfx
{

VL_GFX_API bool vlWarmUpFirstFrameDraws();

} // namespace Vor::Gfx
