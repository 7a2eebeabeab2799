#pragma once

// One closed boundary of a face: a ring of edge uses around the face's outer boundary or
// one of its holes. The loop owns every use of its ring and remembers one of them, where
// every walk starts. Orientation rule: about the face's unit normal an outer loop runs
// counter-clockwise (positive signed area) and an inner loop clockwise.

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/BlockPool.h"
#include "kernel/CEntity.h"
#include "kernel/TopologyEnumerators.h"

namespace orlend::geometry
{
class CPlane3d;
class CPolygon2d;
} // namespace orlend::geometry

namespace orlend::model
{

class CEdge;
class CEdgeUse;
class CEdgeUseProc;
class CFace;
class CPointProc;
class CVertex;

// Point classification codes of loops and faces.
enum FacePointClass : int32_t
{
    kPointNoLoop = 0,
    kPointInside = 1,
    kPointOnVertex = 2,
    kPointOnEdge = 4,
    kPointOutside = 16,
    kPointOffPlane = 32,
    // Loop classification only: the loop crosses the face's boundary.
    kLoopCrossesBoundary = 64,
};

class CLoop : public CEntity
{
    ORLEND_DECLARE_SERIAL(CLoop)
    ORLEND_DECLARE_POOLED(CLoop)

public:
    // The step limit of ring walks when no component says more.
    static constexpr int32_t kMinStepLimit = 10000;

    // No face, no uses, outer and convex.
    CLoop() = default;
    // Shares the source's ring (no copy of the uses).
    CLoop(const CLoop& other);
    // A new ring with one new use per use of the source (same edges and directions); no
    // face, inner, the source's convex flag.
    explicit CLoop(const CLoop* source);
    // Adopts an existing ring: every use gets this loop.
    CLoop(CEdgeUse* first, CFace* face);
    // The outer loop of the face from an ordered edge array, counter-clockwise about the
    // face's normal.
    CLoop(int32_t count, CEdge* const* edges, CFace* face);
    // A loop without face in inner orientation about the normal.
    CLoop(int32_t count, CEdge* const* edges, const geometry::CVector3d& normal);
    // A loop without face in the order given, flagged outer.
    CLoop(const geometry::CVector3d& normal, int32_t count, CEdge* const* edges);
    CLoop& operator=(const CLoop&) = delete;
    ~CLoop() override = default;

    // The entity part, outer and convex bytes, then the uses in ring order ended by a null
    // reference. Version 0 stores only the first use, whose ring comes from the uses' own
    // links; that ring must close within its uses (cause 1 otherwise).
    void Serialize(mfc::CArchive& archive) override;
    // Erases the whole ring, then the entity part.
    void Erase() override;
    bool CollectDependents(CEntitySet& set) override;
    CEntity* Clone() const override { return new CLoop(*this); }
    void Swap(CEntity* other) override;
    CEntity* GetParent() const override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etLoop; }

    CFace* GetFace() const { return m_face; }
    void SetFace(CFace* face);
    CEdgeUse* GetFirstEdgeUse() const { return m_firstUse; }
    void SetFirstEdgeUse(CEdgeUse* use);
    bool IsOuter() const { return m_outer; }
    void SetOuter(bool outer);
    bool IsConvex() const { return m_convex; }
    void ClearConvex();
    // Puts back a convex flag saved before a convexity test.
    void SetConvex(bool convex);

    // The uses of the ring, bounded by the step limit (the component's entity count, at
    // least 10000): a ring that does not close answers the limit plus one. 0 for null.
    static int32_t GetEdgeUseCount(const CLoop* loop);
    int32_t GetEdgeUseCount() const { return GetEdgeUseCount(this); }
    int32_t GetStepLimit() const;

    double GetSignedArea(const geometry::CVector3d& normal,
                         const geometry::CTransformation* transformation = nullptr) const;
    bool IsCounterClockwise(const geometry::CVector3d& normal) const
    {
        return GetSignedArea(normal) > 0.0;
    }
    // |signed area| at least kLengthToleranceSquared.
    bool HasArea(const geometry::CVector3d& normal, double* area = nullptr) const;
    bool UpdateConvexity(const geometry::CVector3d& normal, bool allowStraight);
    // A crossing test in the plane of coordinates (axis mod 3, axis + 1 mod 3).
    int32_t ClassifyPoint(const geometry::CPoint3d& point, double tolerance, int32_t axis,
                          const geometry::CTransformation* transformation = nullptr) const;

    bool UsesEdge(const CEdge* edge) const;
    bool FindUsesAtVertex(const CVertex* vertex, CEdgeUse*& incoming, CEdgeUse*& outgoing) const;
    CEdge* FindSeparatingEdge() const;
    bool FindSharedEdgeUse(CEdgeUse*& use, CEdgeUse*& partner) const;
    CEdge* FindCommonEdge(const CLoop* other) const;
    CFace* FindCoplanarFaceOnAllEdges() const;

    // The visitors are called in ring order until one answers false.
    bool ForEachVertexPosition(CPointProc& procedure) const;
    void ForEachEdgeUse(CEdgeUseProc& procedure) const;
    void GetVertexPositions(geometry::CPoint3d* positions) const;
    void ToPolygon2d(const geometry::CPlane3d& plane, geometry::CPolygon2d& polygon,
                     const geometry::CTransformation* transformation = nullptr) const;

    void Reverse();
    void BuildFromEdges(int32_t count, CEdge* const* edges, const geometry::CVector3d& normal);
    void SetOrientation(const geometry::CVector3d& normal, bool counterClockwise);

    class CEnumEdgeUseLoop* NewEdgeUseEnumerator() const;
    CEnumVertex* NewVertexEnumerator() const;
    class CEnumEdgeLoop* NewEdgeEnumerator() const;

    // Ring editing. Each keeps both rings closed and every use starting where the one before
    // it ends; all but RemoveBacktracks mark the loop changed first.
    //
    // New uses for the edges in array order (InsertEdgesAfterReversed: from the last edge),
    // the first after the use; each runs reversed when its edge ends where the use before it
    // ends. Answers the last new use (the given one for no edges).
    CEdgeUse* InsertEdgesAfter(CEdgeUse* use, int32_t count, CEdge* const* edges);
    CEdgeUse* InsertEdgesAfterReversed(CEdgeUse* use, int32_t count, CEdge* const* edges);
    // New uses along the chain that leaves the vertex by the first edge and goes on by the
    // other edge at each vertex until the last edge.
    CEdgeUse* InsertEdgeChainAfter(CEdgeUse* use, CVertex* vertex, CEdge* first, CEdge* last);
    // Exchanges the rings of the two loops; every use follows its ring.
    void SwapRings(CLoop* other);
    // Removes the pairs of consecutive uses that run there and back along one edge, starting
    // at the use; answers the number of pairs.
    int32_t RemoveBacktracks(CEdgeUse* use);
    // Removes zero-length and repeated edges (reported to the validity report), merging the
    // vertices a removal leaves side by side; answers this loop.
    CLoop* RemoveDegenerateUses();
    // Replaces the uses from first to last by reversed uses of the run from runEnd back to
    // runStart (another loop's); answers the new convex flag. The loop has a face.
    bool ReplaceRun(CEdgeUse* first, CEdgeUse* last, CEdgeUse* runEnd, CEdgeUse* runStart);
    // Cuts the loop where it runs along the edge twice; the new loop, or null.
    CLoop* SplitAtEdge(CEdge* edge);
    // Cuts the loop along a chain of edges from one of its vertices to another; the new loop
    // (without face), or null.
    CLoop* SplitAlongEdges(int32_t count, CEdge* const* edges);
    // Joins the other loop's ring into this one along their run of shared edges, which goes;
    // the other loop keeps nothing the merged ring needs, and its caller erases it.
    void MergeWith(CLoop* other, CEdge* shared);
    // Joins the other loop's ring in through the bridge chain from the vertex (on this loop)
    // to the other vertex (on the other loop), travelled there and back; the other loop is
    // left empty.
    bool JoinWith(CVertex* vertex, CEdge* firstBridge, CVertex* otherVertex, CEdge* lastBridge,
                  CLoop* other);

private:
    // The face's normal, +z without a face.
    geometry::CVector3d GetFaceNormal() const;

    // The flags first: they take the room the entity part leaves after the identifier.
    bool m_outer = true;
    bool m_convex = true;
    CFace* m_face = nullptr;
    CEdgeUse* m_firstUse = nullptr;
};

// The run of consecutive shared edges around p (a use of one loop) and q (a use of the same
// edge in another loop). On return p to r (along next) is the run in p's loop and s to q
// (along next when the two run in opposite directions) the matching run; answers its length.
int32_t ExtendSharedRun(CEdgeUse*& p, CEdgeUse*& q, CEdgeUse*& r, CEdgeUse*& s);

// The loop's uses: forward along next, or with forward false backward along previous, from
// the first use until the ring would return to it. Stores null before each step. The walk
// is bounded by the loop's step limit, so a ring that does not close still ends.
class CEnumEdgeUseLoop : public CEnumEdgeUse
{
public:
    explicit CEnumEdgeUseLoop(const CLoop* loop);
    void Reset() override;
    bool Next(CEdgeUse*& use, bool forward) override;
    bool NextEdgeUse(CEdgeUse*& use) override { return Next(use, true); }

private:
    const CLoop* m_loop;
    CEdgeUse* m_current = nullptr;
    int32_t m_steps = 0;
    int32_t m_limit;
    bool m_limitKnown = false;
};

// The start vertex of each use, forward.
class CEnumVertexLoop : public CEnumVertex
{
public:
    explicit CEnumVertexLoop(const CLoop* loop) : m_uses(loop) {}
    void Reset() override { m_uses.Reset(); }
    bool Next(CVertex*& vertex) override;

private:
    CEnumEdgeUseLoop m_uses;
};

// The edge of each use, forward (an edge used twice comes twice).
class CEnumEdgeLoop : public CEnumEdge
{
public:
    explicit CEnumEdgeLoop(const CLoop* loop) : m_uses(loop) {}
    void Reset() override { m_uses.Reset(); }
    bool Next(CEdge*& edge) override;

private:
    CEnumEdgeUseLoop m_uses;
};

} // namespace orlend::model
