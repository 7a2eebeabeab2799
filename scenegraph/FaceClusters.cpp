/*
 * Distributes faces over a fixed store of vertex lists: one stack per coordinate axis, slabs along
 * it, and a grid of buckets in each slab. Init sizes all of it up front, with the slab thickness
 * taken from the component box and the cell size from the model box; Add then looks up a place and
 * appends. Before Init the stacks have no slabs and Add drops its input. The iterator reads the
 * same stacks in storage order, so it must not outlive them or be kept across another Init.
 */
#include "scenegraph/FaceClusters.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/Tolerance.h"
#include "platform/engine/VLMath/vlScalar.h"

#include <algorithm>
#include <cmath>

namespace tarvio::graphics
{

using Vor::Math::vlVec3f;

const ClusterAxisFrame kClusterAxisFrames[3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
};

namespace
{

const vlVec3f kClusterOrigin(0.0f, 0.0f, 0.0f);

// Cells per grid side at most. A component much larger than the model's cell size (a
// definition placed at a small scale) would otherwise ask for millions of buckets per slab;
// a root component never reaches the bound, its grid has at most 32 cells per side.
constexpr int kMaxCellsPerSide = 64;
// Slabs per axis at most; the thickness target keeps them near 35.
constexpr double kMaxSlabs = 1024.0;

// Rounds up, so the cells cover the whole extent: 10 over 3 gives 4 cells. The sign is dropped
// here and returns in the cell size that SetUpGrid derives.
int CellCount(float extent, float cellSize)
{
    const double cells = std::ceil(std::fabs(static_cast<double>(extent)) / cellSize);
    // The negated test also catches a quotient that is not a number (0 over 0), which must not
    // reach the cast.
    if (!(cells >= 1.0))
    {
        return 1;
    }
    return cells >= kMaxCellsPerSide ? kMaxCellsPerSide : static_cast<int>(cells);
}

vlVec3f ComponentMin(const vlVec3f& a, const vlVec3f& b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2])};
}

vlVec3f ComponentMax(const vlVec3f& a, const vlVec3f& b)
{
    return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::max(a[2], b[2])};
}

} // namespace

// Needs u, v and origin set beforehand. The size is only a wish: the extent is divided by the
// rounded count, so a side of 10 with size 3 gets 4 cells of 2.5 that fill it exactly.
void FaceClusterSlab::SetUpGrid(const vlVec3f& high, float size)
{
    const float du = (high - origin).dot(u);
    const float dv = (high - origin).dot(v);
    nu = CellCount(du, size);
    nv = CellCount(dv, size);
    cellSize[0] = du / static_cast<float>(nu);
    cellSize[1] = dv / static_cast<float>(nv);
}

void FaceClusters::Init(const orlend::geometry::CBoundingBox3d& componentBox,
                        const orlend::geometry::CBoundingBox3d& modelBox)
{
    const double diagonalSquared = componentBox.DiagonalSquared();
    const double diagonal =
        diagonalSquared > orlend::geometry::kZeroLengthSquared ? std::sqrt(diagonalSquared) : 0.0;
    // A box of 30 by 40 by 0 has a diagonal of 50 and a target of about 1.43, which leads to 21
    // slabs along x, 28 along y and 1 along z.
    const float thickness = static_cast<float>(diagonal / 35.0);
    const float cellSize = ClusterCellSize(modelBox);
    for (int k = 0; k < 3; ++k)
    {
        InitClusterAxis(componentBox, kClusterAxisFrames[k], thickness, cellSize, &m_axes[k]);
    }
}

// Extents of 100, 40 and 10 give min(12.5, max(3.125, 10)) = 10. With a median of 8 the 32nd takes
// over and the result is 3.125.
float FaceClusters::ClusterCellSize(const orlend::geometry::CBoundingBox3d& box)
{
    double extents[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const orlend::geometry::CInterval& interval = box.GetAxis(axis);
        extents[axis] =
            interval.GetMin() < interval.GetMax() ? interval.GetMax() - interval.GetMin() : 0.0;
    }
    std::sort(extents, extents + 3);
    const float largest = static_cast<float>(extents[2]);
    const float median = static_cast<float>(extents[1]);
    if (Vor::Math::vlAlmostEqualf(largest, 0.0f, 1e-6f))
    {
        return 1.0f;
    }
    if (Vor::Math::vlAlmostEqualf(median, 0.0f, 1e-6f))
    {
        return largest / 8.0f;
    }
    return std::min(largest / 8.0f, std::max(largest / 32.0f, median / 4.0f));
}

void FaceClusters::ExtremeCorners(const orlend::geometry::CBoundingBox3d& box,
                                  const vlVec3f& direction, vlVec3f* lowest, vlVec3f* highest)
{
    vlVec3f low;
    vlVec3f high;
    float lowValue = 0.0f;
    float highValue = 0.0f;
    for (int index = 0; index < 8; ++index)
    {
        const orlend::geometry::CPoint3d corner = box.GetCorner(index);
        const vlVec3f point(static_cast<float>(corner.x), static_cast<float>(corner.y),
                            static_cast<float>(corner.z));
        const float value = point.dot(direction);
        // Index 0 seeds both extremes, so the initial zeros never compete with projections that
        // are all positive or all negative.
        if (index == 0 || value < lowValue)
        {
            low = point;
            lowValue = value;
        }
        if (index == 0 || value > highValue)
        {
            high = point;
            highValue = value;
        }
    }
    if (lowest != nullptr)
    {
        *lowest = low;
    }
    if (highest != nullptr)
    {
        *highest = high;
    }
}

void FaceClusters::InitClusterAxis(const orlend::geometry::CBoundingBox3d& box,
                                   const ClusterAxisFrame& frame, float thickness, float cellSize,
                                   FaceClusterAxis* record)
{
    vlVec3f lo;
    vlVec3f hi;
    ExtremeCorners(box, frame.axis, &lo, &hi);
    const float a = (lo - kClusterOrigin).dot(frame.axis);
    const float b = (hi - kClusterOrigin).dot(frame.axis);
    float t = thickness;
    if (b > a + 1e-6f)
    {
        t = std::min(t, (b - a) / 4.0f);
    }
    // A box of no extent (a point, or empty) gives no thickness target: one slab holds all.
    double n = 1.0;
    if (t > 0.0f)
    {
        n = std::floor(std::fabs(static_cast<double>(b) - a) / t + 0.5);
        n = n < 1.0 ? 1.0 : std::min(n, kMaxSlabs);
    }
    const int count = static_cast<int>(n);
    record->axis = frame.axis;
    record->start = a;
    record->slabThickness = (b - a) / static_cast<float>(count);
    // Replaces any earlier slabs together with their buckets, so a repeated Init starts empty.
    record->slabs.assign(static_cast<size_t>(count), FaceClusterSlab());

    vlVec3f loU;
    vlVec3f hiU;
    vlVec3f loV;
    vlVec3f hiV;
    ExtremeCorners(box, frame.firstCross, &loU, &hiU);
    ExtremeCorners(box, frame.secondCross, &loV, &hiV);
    // Each low corner is lowest along one cross axis only; the component-wise minimum joins them
    // into one grid origin. With the frames above, its coordinate along the slab axis has no
    // effect, because the grid projects on u and v alone.
    const vlVec3f low = ComponentMin(loU, loV);
    const vlVec3f high = ComponentMax(hiU, hiV);
    vlVec3f u = frame.firstCross;
    u.normalize();
    vlVec3f v = frame.secondCross - u * frame.secondCross.dot(u);
    v.normalize();
    for (FaceClusterSlab& slab : record->slabs)
    {
        slab.u = u;
        slab.v = v;
        slab.origin = low;
        slab.SetUpGrid(high, cellSize);
    }
}

// With size 2.5 and count 4, p = 6 passes the boundaries 2.5 and 5 and stops at 7.5, so it lies in
// cell 2. A point exactly on a boundary belongs to the next cell. A negative size mirrors the
// comparison, and a size of 0 matches neither test and gives the last cell.
int FaceClusters::CellIndex(float p, float size, int count)
{
    float boundary = size;
    for (int k = 1; k < count; ++k)
    {
        if ((size > 0.0f && p < boundary) || (size < 0.0f && p > boundary))
        {
            return k - 1;
        }
        boundary += size;
    }
    return count - 1;
}

void FaceClusters::Add(const std::vector<FaceVertex>& vertices, const vlVec3f& direction)
{
    if (vertices.empty())
    {
        return;
    }
    // This is the mean of the listed vertices, not an area centroid: a vertex that several
    // triangles repeat counts each time.
    double sum[3] = {0.0, 0.0, 0.0};
    for (const FaceVertex& vertex : vertices)
    {
        for (int i = 0; i < 3; ++i)
        {
            sum[i] += vertex.position[i];
        }
    }
    const double count = static_cast<double>(vertices.size());
    const vlVec3f centroid(static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                           static_cast<float>(sum[2] / count));

    size_t chosen = 0;
    // The absolute value puts faces turned in opposite directions on the same stack. Only the
    // order of the three values matters, so the direction need not have unit length.
    float best = std::fabs(direction.dot(m_axes[0].axis));
    for (size_t k = 1; k < m_axes.size(); ++k)
    {
        const float value = std::fabs(direction.dot(m_axes[k].axis));
        if (value > best)
        {
            best = value;
            chosen = k;
        }
    }
    FaceClusterAxis& axis = m_axes[chosen];
    if (axis.slabs.empty())
    {
        return;
    }

    const float s = (centroid - kClusterOrigin).dot(axis.axis);
    // Fallback for a centroid on or past the far side, where the summed bounds may never exceed s,
    // and for a thickness of zero. A centroid before the start lands in slab 0.
    size_t slabIndex = axis.slabs.size() - 1;
    float bound = axis.start;
    for (size_t i = 0; i < axis.slabs.size(); ++i)
    {
        bound += axis.slabThickness;
        if (bound > s)
        {
            slabIndex = i;
            break;
        }
    }
    FaceClusterSlab& slab = axis.slabs[slabIndex];
    if (slab.buckets.empty())
    {
        slab.buckets.resize(static_cast<size_t>(slab.nu) * static_cast<size_t>(slab.nv));
    }
    const float pu = (centroid - slab.origin).dot(slab.u);
    const float pv = (centroid - slab.origin).dot(slab.v);
    const int i = CellIndex(pu, slab.cellSize[0], slab.nu);
    const int j = CellIndex(pv, slab.cellSize[1], slab.nv);
    // With nu = 10, cell (2, 3) is bucket 32. CellIndex keeps i below nu and j below nv, so the
    // index stays inside the list.
    std::vector<FaceVertex>& bucket = slab.buckets[static_cast<size_t>(i + j * slab.nu)];
    bucket.insert(bucket.end(), vertices.begin(), vertices.end());
}

FaceClusterIterator::FaceClusterIterator(const FaceClusters* clusters, bool atEnd)
    : m_clusters(clusters), m_axis(atEnd ? 3 : 0), m_slab(0), m_bucket(0)
{
    Settle();
}

// An unused slab has a bucket list of size 0, so one bound check passes over it and over the end
// of a used slab alike. Each step up a level must reset the positions below it.
void FaceClusterIterator::Settle()
{
    while (m_clusters != nullptr && m_axis < 3)
    {
        const FaceClusterAxis& axis = m_clusters->m_axes[m_axis];
        if (m_slab < axis.slabs.size())
        {
            if (m_bucket < axis.slabs[m_slab].buckets.size())
            {
                return;
            }
            ++m_slab;
            m_bucket = 0;
            continue;
        }
        ++m_axis;
        m_slab = 0;
        m_bucket = 0;
    }
}

FaceClusterIterator& FaceClusterIterator::operator++()
{
    if (m_clusters != nullptr && m_axis < 3)
    {
        ++m_bucket;
        Settle();
    }
    return *this;
}

bool FaceClusterIterator::operator==(const FaceClusterIterator& other) const
{
    const bool done = m_clusters == nullptr || m_axis >= 3;
    const bool otherDone = other.m_clusters == nullptr || other.m_axis >= 3;
    if (done || otherDone)
    {
        return done == otherDone;
    }
    return m_clusters == other.m_clusters && m_axis == other.m_axis && m_slab == other.m_slab &&
           m_bucket == other.m_bucket;
}

// Null also turns up in the middle of a walk, because Settle stops on empty buckets of a used
// slab; a loop must test each element.
const std::vector<FaceVertex>* FaceClusterIterator::operator*() const
{
    if (m_clusters == nullptr || m_axis >= 3)
    {
        return nullptr;
    }
    const FaceClusterSlab& slab = m_clusters->m_axes[m_axis].slabs[m_slab];
    const std::vector<FaceVertex>& bucket = slab.buckets[m_bucket];
    return bucket.empty() ? nullptr : &bucket;
}

} // namespace tarvio::graphics
