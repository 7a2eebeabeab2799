#pragma once

// Knits entities just added to a component into the geometry already there, so that the
// component stays one consistent topology: new edges that cross the old ones get a shared
// vertex, coincident vertices become one, edges are split at vertices lying on them,
// zero-length and doubled edges go, curves split where other edges branch off, coplanar
// faces on top of each other are resolved (and marked for the solid operations), the
// faces that new edges close are found, and gluing instances are glued to the face under
// them.
//
// While it exists the controller listens to the current model's entity events, so that
// whatever the merge or the topology operations it calls erase leaves its working lists
// at once.

#include "foundation/IObserver.h"
#include "geometry/CBoundingBox3d.h"
#include "kernel/CDBListener.h"

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

namespace orlend::model
{

class CComponent;
class CComponentInstance;
class CCurve;
class CDrawingElement;
class CEdge;
class CEdgeUse;
class CEntity;
class CEntitySet;
class CFace;
class CLoop;
class CTarvioModel;
class CVertex;

class CMergeController : public CDBListener, public IObserver
{
public:
    // Operand marks of faces made of coplanar faces of two solids (bits 7 to 9).
    static constexpr uint32_t kSameFacingMark = 0x180;
    static constexpr uint32_t kOppositeFacingMark = 0x300;

    CMergeController(CComponent* component, CEntitySet& entities);
    CMergeController(const CMergeController&) = delete;
    CMergeController& operator=(const CMergeController&) = delete;
    ~CMergeController() override;

    // Whether the faces found are also merged entities (the solid operations set it).
    void SetAddCreatedFaces(bool add) { m_addCreatedFaces = add; }

    // True when a face was made or completed, a vertex merged, an edge split or an
    // instance glued.
    bool Merge(bool glueInstances, bool keepLooseFaces, bool intersectEdges,
               CComponentInstance* explodedInstance);

    // CDBListener
    void OnEntityErased(CEntity* entity) override;
    void OnModelEvent(CTarvioModel* model) override;
    // IObserver: an entity deleted without an undo record.
    void OnNotification(const char* name, void* data) override;

private:
    // The steps of Merge, in their order.
    void CollectBounds();
    void CollectNearby();
    bool IntersectNewEdges();
    bool MergeVertices(bool snap);
    void CleanEdges();
    void SplitCurves();
    void RecomputeMergedPlanes();
    void RepairFaces();
    bool FindFaces(bool keepLooseFaces);
    bool GlueInstances(const std::vector<CComponentInstance*>& instances,
                       CComponentInstance* explodedInstance);

    // Vertex merging into the tree, with the merged vertex noted.
    void InsertVertex(class COctree& tree, CVertex* vertex, bool& changed);
    void AddNearby(CDrawingElement* element);
    void EraseFromComponent(CEntity* entity);
    void RemoveDegenerateEdges(std::set<CCurve*>& remembered);
    void AbsorbDoubledEdges();
    void RepairLoops(std::vector<CLoop*>& loops);
    bool SplitCurveAtFirstBranch(CCurve* curve, std::vector<CCurve*>& pending);
    void MergeOverlappingFacesAt(CEdge* edge);
    bool MergeOverlappingFaces(CEdgeUse* first, CEdgeUse* second);
    bool IsPathInsideFace(CEdgeUse* from, CEdgeUse* to, CFace* face) const;

    bool m_addCreatedFaces = false;
    CComponent* m_component;
    CEntitySet* m_entities;
    CTarvioModel* m_model = nullptr;
    geometry::CBoundingBox3d m_newBounds;
    // The component's elements near the new ones, in order; erased ones become null.
    std::vector<CDrawingElement*> m_nearby;
    std::unordered_set<const CEntity*> m_nearbySet;
    geometry::CBoundingBox3d m_nearbyBounds;
    std::set<CVertex*> m_mergedVertices;
    std::set<CEdge*> m_touchedEdges;
    std::vector<CEdge*> m_edgeList;
    std::vector<CLoop*>* m_loopList = nullptr;
    std::vector<CFace*>* m_faceList = nullptr;
};

} // namespace orlend::model
