#include "geometry/PointMergeGrid.h"

#include <algorithm>
#include <cmath>

namespace orlend::geometry
{

namespace
{

// Cells sixteen tolerances wide: a match lies within a sixteenth of a cell on every
// axis, so a query looks into one cell, or into two on an axis where it sits near the
// border. Meshes are far coarser than that, so cells hold few points.
constexpr double kCellSize = 16.0 * kLengthTolerance;
constexpr double kInverseCell = 1.0 / kCellSize;
// Coordinates beyond a billion inches share the outermost cell on their axis; up to there
// the cell arithmetic is exact to far better than the margin below.
constexpr double kCellLimit = 1e9 * kInverseCell + 2.0;
// A match can be a sixteenth of a cell away; look into the neighbour from half a
// tolerance more on, so that rounding in the cell arithmetic never hides one.
constexpr double kReach = 1.5 / 16.0;
constexpr double kLowerReach = kReach;
constexpr double kUpperReach = 1.0 - kReach;

// Far, infinite and NaN values become the outermost cells.
double ClampCell(double c)
{
    if (!(c >= -kCellLimit))
    {
        return -kCellLimit;
    }
    return c > kCellLimit ? kCellLimit : c;
}

int64_t CellOf(double v)
{
    return static_cast<int64_t>(ClampCell(std::floor(v * kInverseCell)));
}

// The cells on one axis where points within the tolerance of v may lie.
void CellRange(double v, int64_t& low, int64_t& high)
{
    const double s = v * kInverseCell;
    const double cell = std::floor(s);
    const double fraction = s - cell;
    low = static_cast<int64_t>(ClampCell(fraction < kLowerReach ? cell - 1.0 : cell));
    high = static_cast<int64_t>(ClampCell(fraction > kUpperReach ? cell + 1.0 : cell));
    if (high < low)
    {
        high = low; // NaN: one clamped cell
    }
}

uint64_t Mix(uint64_t h)
{
    // The finaliser of MurmurHash3: spreads neighbouring cells over the table.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace

size_t PointMergeGrid::SlotOf(const CellKey& key) const
{
    const uint64_t h =
        Mix(static_cast<uint64_t>(key.x) * 0x9e3779b97f4a7c15ULL ^
            static_cast<uint64_t>(key.y) * 0xc2b2ae3d27d4eb4fULL ^ static_cast<uint64_t>(key.z));
    const size_t mask = m_slots.size() - 1;
    size_t slot = static_cast<size_t>(h) & mask;
    while (m_slots[slot].newest >= 0 && !(m_slots[slot].key == key))
    {
        slot = (slot + 1) & mask;
    }
    return slot;
}

int32_t PointMergeGrid::Find(const std::vector<CPoint3d>& points, const CPoint3d& p) const
{
    if (m_usedSlots == 0)
    {
        return -1;
    }
    int64_t x0, x1, y0, y1, z0, z1;
    CellRange(p.x, x0, x1);
    CellRange(p.y, y0, y1);
    CellRange(p.z, z0, z1);
    int32_t first = -1;
    for (int64_t x = x0; x <= x1; ++x)
    {
        for (int64_t y = y0; y <= y1; ++y)
        {
            for (int64_t z = z0; z <= z1; ++z)
            {
                const Slot& slot = m_slots[SlotOf({x, y, z})];
                for (int32_t i = slot.newest; i >= 0; i = m_next[i])
                {
                    // Cells are walked newest first: keep looking for an older match.
                    if ((first < 0 || i < first) && points[i].IsEqual(p, kLengthTolerance))
                    {
                        first = i;
                    }
                }
            }
        }
    }
    return first;
}

void PointMergeGrid::Insert(const std::vector<CPoint3d>& points, int32_t index)
{
    if (m_next.size() <= static_cast<size_t>(index))
    {
        m_next.resize(static_cast<size_t>(index) + 1, -1);
    }
    // Keep the table at most half full so probe runs stay short.
    if (2 * (m_usedSlots + 1) > m_slots.size())
    {
        Grow(std::max<size_t>(2 * (m_usedSlots + 1), 64));
    }
    const CPoint3d& p = points[index];
    const CellKey key{CellOf(p.x), CellOf(p.y), CellOf(p.z)};
    Slot& slot = m_slots[SlotOf(key)];
    if (slot.newest < 0)
    {
        slot.key = key;
        ++m_usedSlots;
    }
    m_next[index] = slot.newest;
    slot.newest = index;
}

void PointMergeGrid::Rebuild(const std::vector<CPoint3d>& points)
{
    std::fill(m_slots.begin(), m_slots.end(), Slot{{0, 0, 0}, -1});
    m_usedSlots = 0;
    m_next.assign(points.size(), -1);
    for (size_t i = 0; i < points.size(); ++i)
    {
        Insert(points, static_cast<int32_t>(i));
    }
}

void PointMergeGrid::Reserve(size_t morePoints)
{
    m_next.reserve(m_next.size() + morePoints);
    const size_t cells = 2 * (m_usedSlots + morePoints);
    if (cells > m_slots.size())
    {
        Grow(cells);
    }
}

void PointMergeGrid::Grow(size_t cells)
{
    size_t size = 64;
    while (size < cells)
    {
        size *= 2;
    }
    if (size <= m_slots.size())
    {
        return;
    }
    std::vector<Slot> old(size, Slot{{0, 0, 0}, -1});
    old.swap(m_slots);
    for (const Slot& slot : old)
    {
        if (slot.newest >= 0)
        {
            m_slots[SlotOf(slot.key)] = slot;
        }
    }
}

} // namespace orlend::geometry
