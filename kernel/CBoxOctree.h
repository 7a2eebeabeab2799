#pragma once

// A region tree over drawing elements: a fixed box subdivided into eight halves per level,
// at most ten levels deep; each element is stored in the smallest cell that wholly contains
// its bounding box. It finds the elements whose boxes meet a query box. Elements are not
// owned.

#include "geometry/CBoundingBox3d.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::model
{

class CDrawingElement;
class CEntitySet;

class CBoxOctree
{
public:
    static constexpr int32_t kMaxDepth = 10;

    explicit CBoxOctree(const geometry::CBoundingBox3d& bounds) : m_bounds(bounds) {}

    // Always true.
    bool Insert(CDrawingElement* element);
    // Adds every element whose box meets the query within kLengthTolerance; the set's size.
    int32_t CollectIntersecting(const geometry::CBoundingBox3d& box, CEntitySet& out) const;
    void Clear() { m_root.reset(); }
    const geometry::CBoundingBox3d& GetBounds() const { return m_bounds; }

    // The half of a cell box that a child covers: 4 upper x, 2 upper y, 1 upper z.
    static geometry::CBoundingBox3d ChildBox(const geometry::CBoundingBox3d& box, int32_t octant);

    struct Cell
    {
        std::vector<CDrawingElement*> elements;
        std::array<std::unique_ptr<Cell>, 8> children;
    };
    const Cell* GetRoot() const { return m_root.get(); }

private:
    std::unique_ptr<Cell> m_root;
    geometry::CBoundingBox3d m_bounds;
};

} // namespace orlend::model
