#pragma once

// A point of an annotation tied to the model's geometry: what it is attached to (a kind, up
// to two entities each reached through a path of component instances, and up to three
// numbers), the world point computed on demand and cached, the back references that let the
// attached geometry tell the owner when it changes, and the fall-back to a free point when
// the geometry goes away. A value record embedded in its owner, not an entity.

#include "components/CInstancePath.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{
class CArcCurve;
class CConstructionLine;
class CConstructionPoint;
class CDrawingElement;
class CEdge;
class CEntity;
class CFace;
class CImage;
class CSectionPlane;
class CVertex;
} // namespace orlend::model

namespace orlend::annotations
{

enum PointReferenceKind : int32_t
{
    kPointRefNone = 0,
    kPointRefFree = 1,
    kPointRefVertex = 2,
    kPointRefConstructionPoint = 3,
    kPointRefEdgeMidpoint = 4,
    kPointRefEdgeParameter = 5,
    kPointRefConstructionLine = 6,
    kPointRefFace = 7,
    kPointRefImage = 8,
    kPointRefIntersection = 9,
    kPointRefArcCentre = 10,
    kPointRefSectionPlane = 11,
};

// The record version written.
inline constexpr int32_t kPointReferenceRecordVersion = 4;

class CPointReference
{
public:
    using EntityRemapping = std::map<model::CEntity*, model::CEntity*>;
    using EntitySet = std::set<model::CEntity*>;

    CPointReference() { Clear(); }
    explicit CPointReference(const geometry::CPoint3d& point);
    explicit CPointReference(model::CVertex* vertex);
    explicit CPointReference(model::CConstructionPoint* point);
    // The edge's midpoint.
    explicit CPointReference(model::CEdge* edge);
    // t = the point's parameter along the edge's line over the edge length.
    CPointReference(model::CEdge* edge, const geometry::CPoint3d& point);
    CPointReference(model::CConstructionLine* line, const geometry::CPoint3d& point);
    // The point's fractions of the face's outer loop in the face frame.
    CPointReference(model::CFace* face, const geometry::CPoint3d& point);
    // A pixel of the image's picture.
    CPointReference(model::CImage* image, double pixelX, double pixelY);
    CPointReference(model::CEntity* first, model::CDrawingElement* second);
    explicit CPointReference(model::CArcCurve* arc);
    // The point projected onto the plane.
    CPointReference(model::CSectionPlane* plane, const geometry::CPoint3d& point);

    // Kind 0 with everything emptied except the second path.
    void Clear();

    int32_t GetKind() const { return m_kind; }
    double GetValue(int32_t index) const { return m_values[index]; }
    model::CEntity* GetEntity() const { return m_entity; }
    model::CDrawingElement* GetSecondEntity() const { return m_secondEntity; }
    const model::CInstancePath& GetPath() const { return m_path; }
    const model::CInstancePath& GetSecondPath() const { return m_secondPath; }
    const geometry::CPoint3d& GetCachedPoint() const { return m_cachedPoint; }
    bool IsStoreDetached() const { return m_storeDetached; }
    void SetStoreDetached(bool detached) { m_storeDetached = detached; }

    // Computes, caches and answers the point in the owner's coordinates.
    const geometry::CPoint3d& GetPoint();
    // The cached point in the referenced entity's own coordinates.
    geometry::CPoint3d GetLocalPoint() const;
    bool HasPlane() const;
    geometry::CPlane3d GetPlane() const;
    bool HasLine() const;
    geometry::CLine3d GetLine() const;
    // The entity when it is a drawing element.
    model::CDrawingElement* GetAttachedElement() const;

    void Transform(const geometry::CTransformation& transformation);
    bool RefersTo(const model::CEntity* entity) const;
    bool AreOutermostInSet(const EntitySet& set) const;
    void CollectReferencedEntities(std::vector<model::CEntity*>& entities,
                                   bool includeOutermost) const;
    void RegisterBackReferences(model::CEntity* owner) const;
    void UnregisterBackReferences(model::CEntity* owner) const;
    void PrependInstance(model::CEntity* instance);
    void DropOutermostInstance(const EntityRemapping* remapping);
    // Unregisters, marks the owner changed and becomes a free point at the cached point.
    void Detach(model::CEntity* owner);
    void SetPathFromList(const std::vector<model::CEntity*>& entities);
    void SetSecondPathFromList(const std::vector<model::CEntity*>& entities);

    void OnEntitiesMovedIntoInstance(model::CEntity* owner, const EntitySet& set,
                                     model::CEntity* instance);
    void OnInstanceExploded(model::CEntity* owner, model::CEntity* instance,
                            const EntityRemapping* remapping);
    void ReplaceEntity(model::CEntity* owner, model::CEntity* oldEntity, model::CEntity* newEntity);
    // A back-reference event about a referenced entity; answers whether it was handled.
    // Event 6 carries a std::vector<model::CEntity*> of the resulting faces for a face.
    bool OnEntityEvent(model::CEntity* owner, int32_t event, model::CEntity* entity, void* data);

    // The reference's part of the owner's validity check; false when anything was wrong.
    bool Check(model::CEntity* owner, bool fix);

    // The record inside the owner's own.
    void Write(mfc::CArchive& archive);
    void Read(mfc::CArchive& archive);

    // The fractions of a point of the face's plane within the face's outer loop; 0 along an
    // axis the loop has no extent in.
    static void GetFaceFractions(const model::CFace* face, const geometry::CPoint3d& point,
                                 double& u, double& v);
    static geometry::CPoint3d GetFacePoint(const model::CFace* face, double u, double v);

private:
    CPointReference(int32_t kind, model::CEntity* entity);
    void SetValues(const geometry::CPoint3d& point);
    geometry::CPoint3d ComputeLocalPoint() const;
    geometry::CPoint3d ComputeIntersection() const;
    void ForEachReferenced(void (*visit)(model::CEntity*, model::CEntity*),
                           model::CEntity* owner) const;
    // The point is taken by value: it is often the cached point that Clear empties.
    void BecomeFree(geometry::CPoint3d point);
    void RecomputeFaceFractions();
    void ReadPath(mfc::CArchive& archive, model::CInstancePath& path);

    int32_t m_kind = kPointRefNone;
    double m_values[3] = {0.0, 0.0, 0.0};
    model::CEntity* m_entity = nullptr;
    model::CInstancePath m_path;
    model::CDrawingElement* m_secondEntity = nullptr;
    model::CInstancePath m_secondPath;
    geometry::CPoint3d m_cachedPoint;
    bool m_storeDetached = false;
};

} // namespace orlend::annotations
