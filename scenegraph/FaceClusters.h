#pragma once

// FaceClusters: splits the triangles of one face group into small spatial clusters, so that
// the engine's sorter orders many small geometries instead of one whole group when
// transparent geometry is sorted by distance. Each face goes whole into one cluster: the
// stack of the axis it faces most (x, then y, then z on ties), the slab along that axis that
// holds its centroid, and the cell of the slab's regular grid across it.
//
// Made on the stack for one group: Init, one Add per face, one pass of iteration, then
// destruction, which frees every slab and bucket. Buckets are allocated only in slabs that
// receive a face.

#include "platform/engine/VLMath/vlVec3f.h"
#include "scenegraph/FaceBuilder.h"

#include <array>
#include <vector>

namespace orlend::geometry
{
class CBoundingBox3d;
}

namespace tarvio::graphics
{

// Per stack: the axis, the first and the second cross axis.
struct ClusterAxisFrame
{
    Vor::Math::vlVec3f axis;
    Vor::Math::vlVec3f firstCross;
    Vor::Math::vlVec3f secondCross;
};
extern const ClusterAxisFrame kClusterAxisFrames[3];

struct FaceClusterSlab
{
    Vor::Math::vlVec3f u;
    Vor::Math::vlVec3f v;
    Vor::Math::vlVec3f origin;
    float cellSize[2] = {0.0f, 0.0f};
    int nu = 1;
    int nv = 1;
    // Empty until the first face arrives, then nu x nv buckets; bucket (i, j) is i + j x nu.
    std::vector<std::vector<FaceVertex>> buckets;

    // The grid from the origin to the far corner with cells of about the given size.
    void SetUpGrid(const Vor::Math::vlVec3f& high, float cellSize);
};

struct FaceClusterAxis
{
    Vor::Math::vlVec3f axis;
    // The least projection of the component box on the axis.
    float start = 0.0f;
    float slabThickness = 0.0f;
    // At least one.
    std::vector<FaceClusterSlab> slabs;
};

class FaceClusters;

// Walks the buckets: axis by axis, slab by slab along the axis, bucket by bucket (u fastest),
// passing over slabs that never received a face.
class FaceClusterIterator
{
public:
    FaceClusterIterator(const FaceClusters* clusters, bool atEnd);

    FaceClusterIterator& operator++();
    bool operator==(const FaceClusterIterator& other) const;
    bool operator!=(const FaceClusterIterator& other) const { return !(*this == other); }
    // The bucket's vertices; null for an empty bucket.
    const std::vector<FaceVertex>* operator*() const;

private:
    // Moves forward to the next allocated bucket from the current position.
    void Settle();

    const FaceClusters* m_clusters;
    size_t m_axis;
    size_t m_slab;
    size_t m_bucket;
};

class FaceClusters
{
public:
    FaceClusters() = default;

    void Init(const orlend::geometry::CBoundingBox3d& componentBox,
              const orlend::geometry::CBoundingBox3d& modelBox);
    // Appends one face's triangles to the bucket chosen by the direction (the face normal)
    // and the vertices' centroid. Nothing for no vertices.
    void Add(const std::vector<FaceVertex>& vertices, const Vor::Math::vlVec3f& direction);

    FaceClusterIterator begin() const { return FaceClusterIterator(this, false); }
    FaceClusterIterator end() const { return FaceClusterIterator(this, true); }

    const std::array<FaceClusterAxis, 3>& GetAxes() const { return m_axes; }

    // The grid cell size for a model box: 1 when all extents vanish, an eighth of the
    // largest extent when the median one vanishes, else that eighth bounded below by the
    // larger of a 32nd of it and a quarter of the median extent.
    static float ClusterCellSize(const orlend::geometry::CBoundingBox3d& box);
    // The corners of least and greatest projection on the direction (first corner in the
    // box's corner order wins ties).
    static void ExtremeCorners(const orlend::geometry::CBoundingBox3d& box,
                               const Vor::Math::vlVec3f& direction, Vor::Math::vlVec3f* lowest,
                               Vor::Math::vlVec3f* highest);
    // The stack of one frame: slabs of about the target thickness (at least four along an
    // extended axis, one when the target is zero), each with the grid of the box across it.
    static void InitClusterAxis(const orlend::geometry::CBoundingBox3d& box,
                                const ClusterAxisFrame& frame, float thickness, float cellSize,
                                FaceClusterAxis* record);
    // The cell of a coordinate along a grid of count cells of the (signed) size: points
    // before the origin fall in cell 0, beyond the far side in the last.
    static int CellIndex(float p, float size, int count);

private:
    friend class FaceClusterIterator;

    std::array<FaceClusterAxis, 3> m_axes;
};

} // namespace tarvio::graphics
