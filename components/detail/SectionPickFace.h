#pragma once

// The face section planes are picked through when not selecting everything: made on first
// use and kept for the life of the process, belonging to no model.

namespace orlend::model
{

class CFace;

CFace* GetSectionPickFace();

} // namespace orlend::model
