#pragma once

#include "geometry/CPoint3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{

// A spatial hash over a caller's point list that finds the first point (in list order)
// equal to a query within kLengthTolerance, looking only at the few grid cells a match can
// lie in. The grid holds indices, not points: the caller owns the list, appends to it and
// then calls Insert with the new point's index; after moving points it calls Rebuild.
class PointMergeGrid
{
public:
    // Index (0-based) of the first point of the list equal to p, or -1.
    int32_t Find(const std::vector<CPoint3d>& points, const CPoint3d& p) const;
    // Makes points[index] findable; indices are inserted in ascending order.
    void Insert(const std::vector<CPoint3d>& points, int32_t index);
    // Forgets everything and inserts every point of the list again.
    void Rebuild(const std::vector<CPoint3d>& points);
    // Room for that many more points without regrowing.
    void Reserve(size_t morePoints);

private:
    struct CellKey
    {
        int64_t x;
        int64_t y;
        int64_t z;
        bool operator==(const CellKey&) const = default;
    };
    struct Slot
    {
        CellKey key;
        int32_t newest; // newest point in the cell, -1 for an empty slot
    };

    size_t SlotOf(const CellKey& key) const;
    void Grow(size_t cells);

    std::vector<Slot> m_slots;   // open addressing, a power of two in size
    std::vector<int32_t> m_next; // per point: the next older point of its cell, or -1
    size_t m_usedSlots = 0;
};

} // namespace orlend::geometry
