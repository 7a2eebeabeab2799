#pragma once

// Small pictures for textured materials in the tests and benchmarks.

class CDib;

namespace kerneltest
{

// A new 16 x 16 checker of red and yellow squares of 4 pixels, owned by the caller; null
// when the picture cannot be made.
CDib* CheckerPicture();

} // namespace kerneltest
