#pragma once

// Which model geometry lies at a point: the edges and faces that contain it at any depth of
// component instances, reported as instance paths, and the vertices, edges and faces of one
// container that touch a point or lie in a plane. Every test uses kLengthTolerance.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <vector>

namespace orlend::model
{

class CComponentInstance;
class CEdge;
class CEntity;
class CEntitySet;
class CFace;
class CInstancePath;
class CVertex;
class IEntityContainer;
class IEntityIterator;

class CGeometryFinder
{
public:
    virtual ~CGeometryFinder() = default;
};

// Instances nested deeper than this are not searched.
constexpr int kMaxInstanceDepth = 64;

bool IsPointOnEdge(const geometry::CPoint3d& point, const CEdge* edge);
// On the face's plane and inside the face, on one of its edges or at one of its vertices.
bool IsPointOnFace(const geometry::CPoint3d& point, CFace* face);
// True when the entity, or an entity below it through component instances, holds the point;
// the instances descended through and the edge or face found are pushed onto the path. An
// instance whose definition is already being searched on the path is not entered again.
bool FindEntityAtPoint(const geometry::CPoint3d& point, CEntity* entity, CInstancePath& path);
// One path per entity of the container that holds the point, in container order.
void FindAllAtPoint(IEntityContainer& container, const geometry::CPoint3d& point,
                    std::vector<CInstancePath>& paths);
// The face the instance rests on (in its z = 0 plane under its base point), or the instance
// of the container that owns that face; null for none.
CEntity* FindGluingFace(const CComponentInstance* instance, IEntityContainer& container,
                        const CEntitySet& excluded, bool centre);

// The collecting functions append to the lists given (any may be null) and never clear them.
// A vertex is reported through its first edge only, an edge of a face through the face of its
// first edge use only.
void CollectEdgeAtPoint(const geometry::CPoint3d& point, CEdge* edge,
                        std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges);
void CollectAtPoint(const geometry::CPoint3d& point, IEntityIterator& iterator,
                    std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                    std::vector<CFace*>* faces);
void CollectAtPointInContainer(IEntityContainer& container, const geometry::CPoint3d& point,
                               std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                               std::vector<CFace*>* faces);
void CollectOnPlane(IEntityContainer& container, const geometry::CPlane3d& plane,
                    std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                    std::vector<CFace*>* faces);

} // namespace orlend::model
