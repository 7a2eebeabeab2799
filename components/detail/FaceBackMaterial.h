#pragma once

// The back material of a face, as the component code reads and sets it. Faces keep no back
// material of their own yet: until they do, a face has none and setting one does nothing.

namespace orlend::model
{

class CFace;
class CMaterial;

inline CMaterial* GetFaceBackMaterial(const CFace* /*face*/)
{
    return nullptr;
}

inline void SetFaceBackMaterial(CFace* /*face*/, CMaterial* /*material*/) {}

} // namespace orlend::model
