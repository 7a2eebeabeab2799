/*
 * Sorts drawing elements into cells by bounding box and finds those that meet a query box. Insert
 * goes down from the root one octant at a time, creating cells as needed, and CollectIntersecting
 * visits the cells from a stack. Cells store no box: both methods derive it from m_bounds through
 * ChildBox, so they agree on the space a cell covers. An element's cell is chosen once, at
 * insertion, while a query reads the element's box anew.
 */
#include "kernel/CBoxOctree.h"

#include "components/CDrawingElement.h"
#include "components/CEntitySet.h"

namespace orlend::model
{

namespace
{

// -1 wholly on the lower side of the centre (equal counts as lower), 1 wholly above, 0 across.
int32_t SideOf(const geometry::CInterval& interval, double centre)
{
    // For centre 5, the interval 2..5 gives -1, 6..8 gives 1, and 5..8 gives 0.
    if (interval.GetMax() <= centre)
    {
        return -1;
    }
    if (interval.GetMin() > centre)
    {
        return 1;
    }
    return 0;
}

double Centre(const geometry::CInterval& interval)
{
    return (interval.GetMin() + interval.GetMax()) / 2;
}

} // namespace

geometry::CBoundingBox3d CBoxOctree::ChildBox(const geometry::CBoundingBox3d& box, int32_t octant)
{
    geometry::CBoundingBox3d child = box;
    auto half = [](geometry::CInterval& interval, bool upper)
    {
        const double centre = Centre(interval);
        interval = upper ? geometry::CInterval(centre, interval.GetMax())
                         : geometry::CInterval(interval.GetMin(), centre);
    };
    // For a box of 0..8 on each axis, octant 5 (4 + 1) gives x 4..8, y 0..4 and z 4..8.
    half(child.x, (octant & 4) != 0);
    half(child.y, (octant & 2) != 0);
    half(child.z, (octant & 1) != 0);
    return child;
}

bool CBoxOctree::Insert(CDrawingElement* element)
{
    geometry::CBoundingBox3d box;
    element->GetBoundingBox(box);
    if (!m_root)
    {
        m_root = std::make_unique<Cell>();
    }
    Cell* cell = m_root.get();
    geometry::CBoundingBox3d cellBox = m_bounds;
    // An element with an empty box stays in the root. Otherwise the descent stops where the box
    // lies across the centre on some axis, or after ten steps, when a cell measures 1/1024 of the
    // bounds along each side.
    for (int32_t depth = 0; depth < kMaxDepth && !box.IsEmpty(); ++depth)
    {
        const int32_t sx = SideOf(box.x, Centre(cellBox.x));
        const int32_t sy = SideOf(box.y, Centre(cellBox.y));
        const int32_t sz = SideOf(box.z, Centre(cellBox.z));
        if (sx == 0 || sy == 0 || sz == 0)
        {
            break;
        }
        const int32_t octant = (sx > 0 ? 4 : 0) | (sy > 0 ? 2 : 0) | (sz > 0 ? 1 : 0);
        if (!cell->children[octant])
        {
            cell->children[octant] = std::make_unique<Cell>();
        }
        cell = cell->children[octant].get();
        cellBox = ChildBox(cellBox, octant);
    }
    cell->elements.push_back(element);
    return true;
}

int32_t CBoxOctree::CollectIntersecting(const geometry::CBoundingBox3d& box, CEntitySet& out) const
{
    if (m_root)
    {
        std::vector<std::pair<const Cell*, geometry::CBoundingBox3d>> stack{
            {m_root.get(), m_bounds}};
        while (!stack.empty())
        {
            // Copied rather than bound by reference, because pop_back would leave a reference
            // dangling.
            const auto [cell, cellBox] = stack.back();
            stack.pop_back();
            for (CDrawingElement* element : cell->elements)
            {
                geometry::CBoundingBox3d elementBox;
                element->GetBoundingBox(elementBox);
                if (elementBox.IntersectsWithTolerance(box, geometry::kLengthTolerance))
                {
                    out.Insert(element);
                }
            }
            for (int32_t octant = 0; octant < 8; ++octant)
            {
                if (!cell->children[octant])
                {
                    continue;
                }
                const geometry::CBoundingBox3d childBox = ChildBox(cellBox, octant);
                // The same tolerance as for the elements, so a match just across a cell's face is
                // not dropped with its cell.
                if (childBox.IntersectsWithTolerance(box, geometry::kLengthTolerance))
                {
                    stack.emplace_back(cell->children[octant].get(), childBox);
                }
            }
        }
    }
    return out.GetCount();
}

} // namespace orlend::model
