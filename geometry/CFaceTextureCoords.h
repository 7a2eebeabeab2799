#pragma once

#include "geometry/CTransformation2d.h"
#include "geometry/PlaneMappings.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{

// The texture-coordinate data of a face: a front half and a back half of the same form.
// The face code owns and fills it; these accessors answer per side (true front, false back).
class CFaceTextureCoords
{
public:
    // Flag bits of a half.
    static constexpr uint32_t kHasPlacement = 1;
    static constexpr uint32_t kHasVector = 2;

    struct Side
    {
        uint32_t flags = 0;
        // From the face's plane to texture coordinates.
        CTransformation2d placement;
        CTransformation2d inversePlacement;
        // Meaningful when kHasVector is set.
        double vector[3] = {0.0, 0.0, 0.0};
        // The pinned point pairs of the placement.
        std::vector<PointPair2d> pins;
    };

    Side front;
    Side back;

    bool HasPlacement(bool frontSide) const
    {
        return (SideOf(frontSide).flags & kHasPlacement) != 0;
    }
    // In place, not copies.
    CTransformation2d& GetInversePlacement(bool frontSide)
    {
        return SideOf(frontSide).inversePlacement;
    }
    const CTransformation2d& GetInversePlacement(bool frontSide) const
    {
        return SideOf(frontSide).inversePlacement;
    }
    double (&GetVector(bool frontSide))[3] { return SideOf(frontSide).vector; }
    const double (&GetVector(bool frontSide) const)[3] { return SideOf(frontSide).vector; }

private:
    Side& SideOf(bool frontSide) { return frontSide ? front : back; }
    const Side& SideOf(bool frontSide) const { return frontSide ? front : back; }
};

} // namespace orlend::geometry
