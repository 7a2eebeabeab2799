#pragma once

// A face's vertices projected into a 2D frame of the face's plane, for containment tests in
// two dimensions: points against the face (inside, on an edge or vertex, outside, in a
// hole), outlines against outlines and loops against a face.

#include "geometry/CBoundingBox2d.h"
#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{

class CComponent;
class CComponentInstance;
class CEdge;
class CFace;
class CLoop;

// Outline comparison codes of CFaceOutline2d::Compare.
enum FaceOutlineRelation : int32_t
{
    kOutlineNoFace = 0,
    kOutlineOtherInside = 1,
    kOutlineThisInside = 2,
    kOutlinesTouch = 3,
    kOutlinesOverlap = 4,
    kOutlinesApart = 5,
};

// Loop classification codes of ClassifyLoop and ClassifyOutlineLoop.
enum FaceOutlineLoopRelation : int32_t
{
    kLoopNothing = 0,
    kLoopInside = 2,
    kLoopEncloses = 3,
    kLoopCrosses = 4,
};

class CFaceOutline2d
{
public:
    CFaceOutline2d() = default;
    explicit CFaceOutline2d(CFace* face);
    CFaceOutline2d(const CFaceOutline2d&) = delete;
    CFaceOutline2d& operator=(const CFaceOutline2d&) = delete;
    virtual ~CFaceOutline2d();

    CFace* GetFace() const { return m_face; }
    // Stores the face and computes the frame and the points.
    void SetFace(CFace* face);
    // Recomputes the frame and the points of the same face.
    void Update();

    int32_t GetPointCount() const { return m_count; }
    const geometry::CPoint2d* GetPoints() const { return m_points; }
    const geometry::CBoundingBox2d& GetBounds() const { return m_bounds; }
    const geometry::CPoint3d& GetOrigin() const { return m_origin; }
    const geometry::CVector3d& GetXAxis() const { return m_xAxis; }
    const geometry::CVector3d& GetYAxis() const { return m_yAxis; }

    geometry::CPoint2d Project(const geometry::CPoint3d& point) const;
    // 0 without face; else 1 inside, 2 on an edge, 4 on a vertex, 8 outside (in a hole
    // counts as outside unless outerOnly).
    int32_t ClassifyPoint2d(const geometry::CPoint2d& point, bool outerOnly = false) const;
    int32_t ClassifyPoint(const geometry::CPoint3d& point) const;
    int32_t ClassifyPointOuter(const geometry::CPoint3d& point) const;
    // A FaceOutlineRelation.
    int32_t Compare(const CFaceOutline2d& other, bool outerOnly = false) const;
    int32_t CompareFace(CFace* face) const;
    // A FaceOutlineLoopRelation for a loop of another face on the same plane, its vertices
    // first mapped by the transformation when one is given.
    int32_t ClassifyLoop(const CLoop* loop,
                         const geometry::CTransformation* transformation = nullptr) const;
    // A FaceOutlineLoopRelation for a loop whose points the other outline holds.
    int32_t ClassifyOutlineLoop(const CFaceOutline2d& other, const CLoop* loop,
                                bool outerOnly = false) const;
    // The start of the loop's run of points; null without face or for a foreign loop.
    const geometry::CPoint2d* FindLoopPoints(const CLoop* loop) const;

private:
    void ComputeFrame();
    void ComputePoints();
    int32_t OuterLoopPointCount() const;

    CFace* m_face = nullptr;
    geometry::CPoint2d* m_points = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    geometry::CBoundingBox2d m_bounds;
    geometry::CPoint3d m_origin;
    geometry::CVector3d m_xAxis{0.0, 0.0, 1.0};
    geometry::CVector3d m_yAxis{0.0, 0.0, 1.0};
};

// True when both faces lie on the same plane (either orientation) and every vertex of the
// inner face lies strictly inside the outer face.
bool IsFaceInsideFace(CFace* inner, CFace* outer);

// Removes back-tracking spikes from the face's outer loop; true when the loop keeps more
// than two edge uses.
bool RemoveOuterLoopSpikes(CFace* face, CComponent* component);

// The faces that every one of the edges bounds, in the first edge's face order; their
// number.
int32_t FindFacesSharedByEdges(int32_t count, CEdge* const* edges, std::vector<CFace*>& faces);

// The centre (with the flag) or the minimum corner of the bounds of the instance's
// definition, at z = 0, mapped by the instance's transformation.
geometry::CPoint3d GetInstanceBasePoint(const CComponentInstance* instance, bool centre);

// When the edges differ, b absorbs a.
void MergeEdgesIfDistinct(CEdge* a, CComponent* component, CEdge* b);

} // namespace orlend::model
