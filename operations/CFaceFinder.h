#pragma once

// Turns edges into faces: finds the planar closed loops an edge completes and creates a new
// face for such a loop, splits an existing face along it, joins two loops of a face or
// recognises an existing face. New faces are oriented against their neighbours and nested
// with coplanar faces (a new face inside a face becomes its hole, faces inside a new face
// become holes of it).

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "kernel/CDBListener.h"

#include <set>
#include <vector>

namespace orlend::model
{

class CComponent;
class CEdge;
class CEdgeUse;
class CEntity;
class CFace;
class CUndoManager;
class CVertex;
class IEntityIterator;

class CFaceFinder : public CDBListener
{
public:
    // For a merge; a null component means the current model's root component.
    explicit CFaceFinder(CComponent* component);
    // For an opening outline: nests against the faces that the context yields (not owned).
    explicit CFaceFinder(IEntityIterator* context);
    CFaceFinder(const CFaceFinder&) = delete;
    CFaceFinder& operator=(const CFaceFinder&) = delete;
    ~CFaceFinder() override;

    void OnEntityErased(CEntity* entity) override;

    // True when a face was split or joined by a chain, or when faces have been created.
    bool FindFacesFromEdge(CEdge* edge, bool dropUnnestedFaces);
    int32_t GetCreatedFaceCount() const { return static_cast<int32_t>(m_createdFaces.size()); }
    CFace* GetCreatedFace(int32_t index) const;
    // The number of existing faces that took the face as a hole.
    int32_t ResolveNesting(CFace* face, IEntityIterator* iterator);

    void SetIncludeFoundFaces(bool include) { m_includeFoundFaces = include; }

private:
    struct PathNode
    {
        CEdge* edge = nullptr;
        bool reversed = false;
        CEdgeUse* sameSideUse = nullptr;
        CEdgeUse* otherSideUse = nullptr;
    };
    // The outcome of tracing from an edge up to the next branching or closing vertex.
    enum class TraceEnd
    {
        kNothing,
        kClosed,
        kBranch,
    };
    struct TraceResult
    {
        TraceEnd end = TraceEnd::kNothing;
        CVertex* vertex = nullptr;
        CEdge* incoming = nullptr;
        CFace* face = nullptr;
    };

    bool TryChain(CEdge* edge);
    bool ChainInFace(const std::vector<CEdge*>& chain, const std::vector<CVertex*>& inner,
                     CFace* face) const;
    int32_t SearchPlanes();
    void CollectPlanes(CEdge* edge, CVertex* vertex, std::vector<geometry::CPlane3d>& planes);
    bool FollowPath(const geometry::CPlane3d& plane, CEdge* edge, CVertex* vertex);
    TraceResult Trace(const geometry::CPlane3d& plane, CEdge* edge, CVertex* vertex);
    TraceResult CloseLoop(const geometry::CPlane3d& plane);
    CEdge* ChooseNextEdge(CEdge* incoming, CVertex* vertex, const geometry::CPlane3d& plane,
                          int32_t& tieIndex);
    bool AppendToPath(CEdge* edge, CVertex* from);
    void CutPath(size_t length);
    void CountPlaneUses(PathNode& node, const geometry::CPlane3d& plane);
    double PathArea(const geometry::CVector3d& normal) const;
    void ReversePath();
    void ResetTrace();
    CFace* MakeFaceFromPath(const geometry::CPlane3d& plane);
    CFace* SplitFaceByPath();
    CFace* AcceptFace(CFace* face, bool brandNew);
    int32_t Nest(CFace* face);
    void OrientNewFace(CFace* face) const;
    CComponent* GetComponent() const;

    bool m_includeFoundFaces = false;
    CEdge* m_edge = nullptr;
    geometry::CPoint3d m_edgeStart;
    geometry::CPoint3d m_edgeEnd;
    CVertex* m_closingVertex = nullptr;
    std::vector<CFace*> m_createdFaces;
    int32_t m_candidateIndex = 0;
    double m_turnSum = 0.0;
    bool m_ambiguous = false;
    int32_t m_sameSideUses = 0;
    int32_t m_otherSideUses = 0;
    std::vector<PathNode> m_path;
    std::set<CEdge*> m_pathEdges;
    bool m_nestFaces = true;
    bool m_doubledBack = false;
    bool m_dropUnnestedFaces = false;
    CComponent* m_component = nullptr;
    IEntityIterator* m_context = nullptr;
    std::set<CEdge*> m_visited;
    // The undo manager listened to while an edge is processed.
    CUndoManager* m_listeningTo = nullptr;
};

} // namespace orlend::model
