#pragma once

#include "foundation/orlend_ustring.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation2d.h"

class CTexture;

namespace orlend::geometry
{

// One distinct texture use of the faces turned into a mesh: the texture, its placement on
// the face side (kept only when projective) and the extent of the texture coordinates
// gathered for it, later mapped onto 0 to 1. A plain record, copied field by field.
struct MeshTextureEntry
{
    // The material's texture; not owned.
    CTexture* texture = nullptr;
    // Affine placements need no division of texture coordinates by their third coordinate.
    bool isAffine = true;
    // The side's placement when it is projective, else the identity.
    CTransformation2d placement;
    CBoundingBox3d bounds;
    // The file name the texture's image is written under with the mesh.
    orlend::utils::orlend_ustring fileName;

    // The same texture and, when projective, the same placement within
    // kLengthToleranceSquared in all nine values.
    bool IsSameUse(const MeshTextureEntry& other) const
    {
        if (texture != other.texture || isAffine != other.isAffine)
        {
            return false;
        }
        return isAffine || placement.IsEqual(other.placement, kLengthToleranceSquared);
    }
};

} // namespace orlend::geometry
