/*
 * Keeps a point that is either free or tied to model entities, and finds its position again from
 * their current geometry. The kind decides how the three stored values are read; the result is
 * mapped through the instance path and kept as the cached point. GetPoint refreshes that cache,
 * while GetLocalPoint, Detach and a detached Write use it as the last known position, so GetPoint
 * has to run before them. Changes to what is referenced are framed by unregistering and
 * registering back references, so that the owner hears of later events. Write and Read share one
 * field order, with older record versions converted on reading.
 */
#include "annotations/CPointReference.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CDrawingElement.h"
#include "components/CImage.h"
#include "components/CSectionPlane.h"
#include "geometry/CTransformation.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/PointProcs.h"
#include "model/CTarvioModel.h"
#include "operations/CFaceOutline2d.h"

#include <algorithm>
#include <limits>

namespace orlend::annotations
{

using geometry::CLine3d;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;
using model::CEntity;

namespace
{

// Every object reference takes at least its two-byte tag.
constexpr uint64_t kMinObjectReferenceBytes = 2;

// Accepts null, and callers also count on null for an entity of another class: they then fall back
// to a default or skip the step.
template <typename T>
T* As(CEntity* entity)
{
    return entity != nullptr ? mfc::DynamicDownCast<T>(entity) : nullptr;
}

// Grows a 2D box by the x and y of each point mapped through a transformation.
class CBoundsProc : public model::CPointProc
{
public:
    explicit CBoundsProc(const CTransformation& transformation) : m_transformation(transformation)
    {
    }
    bool Visit(const CPoint3d& point) override
    {
        const CPoint3d mapped = m_transformation * point;
        m_minX = std::min(m_minX, mapped.x);
        m_maxX = std::max(m_maxX, mapped.x);
        m_minY = std::min(m_minY, mapped.y);
        m_maxY = std::max(m_maxY, mapped.y);
        return true;
    }
    // When no point was visited the maximum is still below the minimum, and the clamp turns that
    // into 0.
    double GetWidth() const { return std::max(m_maxX - m_minX, 0.0); }
    double GetHeight() const { return std::max(m_maxY - m_minY, 0.0); }

private:
    // Held by reference, so the transformation must outlive this object.
    const CTransformation& m_transformation;
    double m_minX = std::numeric_limits<double>::max();
    double m_maxX = std::numeric_limits<double>::lowest();
    double m_minY = std::numeric_limits<double>::max();
    double m_maxY = std::numeric_limits<double>::lowest();
};

// The face frame: at the first use's start, x along that use, z the plane normal.
bool GetFaceFrame(const model::CFace* face, CTransformation& frame)
{
    // Without an outer loop, a first edge use or both its vertices there is no frame; callers then
    // settle for fractions of 0 or the origin.
    const model::CLoop* loop = face != nullptr ? face->GetOuterLoop() : nullptr;
    const model::CEdgeUse* use = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
    if (use == nullptr || use->GetStartVertex() == nullptr || use->GetEndVertex() == nullptr)
    {
        return false;
    }
    const CPoint3d origin = use->GetStartVertex()->GetPosition();
    const CVector3d xAxis = use->GetEndVertex()->GetPosition() - origin;
    const CVector3d zAxis = face->GetPlane().GetNormal();
    // The x axis goes in as the whole edge vector. Fractions do not depend on its length, because
    // coordinates and spans are measured in the same frame and divided by each other.
    frame = CTransformation(xAxis, zAxis.Cross(xAxis), zAxis, origin);
    return true;
}

// Measures the outer loop along the frame's x and y axes. The face and its loop are used without a
// check, so this may be called only after GetFaceFrame has succeeded for the same face.
void GetFaceSpans(const model::CFace* face, const CTransformation& inverse, double& width,
                  double& height)
{
    CBoundsProc bounds(inverse);
    face->GetOuterLoop()->ForEachVertexPosition(bounds);
    width = bounds.GetWidth();
    height = bounds.GetHeight();
}

// A span of zero or less gives 0, which avoids a division by zero.
double Fraction(double value, double span)
{
    return span > 0.0 ? value / span : 0.0;
}

// Has the signature that ForEachReferenced takes as its visitor, as does RemoveReference below.
void AddReference(CEntity* entity, CEntity* owner)
{
    model::AddBackReference(entity, owner);
}

void RemoveReference(CEntity* entity, CEntity* owner)
{
    model::RemoveBackReference(entity, owner);
}

CTransformation PathTransformation(const model::CInstancePath& path)
{
    CTransformation transformation;
    path.GetTransformation(transformation);
    return transformation;
}

// Whether the chain of parents from the entity up through the path ends at the container.
bool IsChainIntact(const CEntity* entity, const model::CInstancePath& path,
                   const CEntity* container)
{
    // A null entity counts as intact, since free points have no entity and most kinds have no
    // second one.
    if (entity == nullptr)
    {
        return true;
    }
    const CEntity* child = entity;
    // Walks from the innermost instance outwards. For the path A, B and an edge, the edge must lie
    // in B's definition, B in A's definition, and A, checked after the loop, in the container.
    // With an empty path the entity itself must lie in the container.
    for (int32_t index = path.GetCount() - 1; index >= 0; --index)
    {
        auto* instance = As<model::CComponentInstance>(path.GetElementAt(index));
        if (instance == nullptr || child->GetParent() != instance->GetDefinition())
        {
            return false;
        }
        child = instance;
    }
    return child->GetParent() == container;
}

// Rebuilds the path from a copy of its elements, taken before Clear empties it: B, C with A
// prepended becomes A, B, C.
void Prepend(model::CInstancePath& path, CEntity* instance)
{
    std::vector<CEntity*> elements = path.GetElements();
    elements.insert(elements.begin(), instance);
    path.Clear();
    for (CEntity* element : elements)
    {
        path.Push(element);
    }
}

// Turns A, B, C into B, C; an empty path stays empty.
void DropFirst(model::CInstancePath& path)
{
    if (path.IsEmpty())
    {
        return;
    }
    std::vector<CEntity*> elements = path.GetElements();
    path.Clear();
    for (size_t index = 1; index < elements.size(); ++index)
    {
        path.Push(elements[index]);
    }
}

// Stops at the first entry that is not a component instance, so A, B, edge, C adds only A and B.
// What the path already held stays in front.
void AppendInstances(model::CInstancePath& path, const std::vector<CEntity*>& entities)
{
    for (CEntity* entity : entities)
    {
        if (As<model::CComponentInstance>(entity) == nullptr)
        {
            return;
        }
        path.Push(entity);
    }
}

// Lists the path from the outside in, followed by the entity. Without the outermost, the first
// entry of that list is skipped: the first instance, or the entity itself when the path is empty.
void CollectPath(const model::CInstancePath& path, CEntity* entity, bool includeOutermost,
                 std::vector<CEntity*>& entities)
{
    std::vector<CEntity*> list = path.GetElements();
    if (entity != nullptr)
    {
        list.push_back(entity);
    }
    const size_t first = includeOutermost ? 0 : 1;
    for (size_t index = first; index < list.size(); ++index)
    {
        entities.push_back(list[index]);
    }
}

} // namespace

// The other constructors delegate here and then fill in their values. Nothing is registered with
// the entity, and the cached point stays at its default until GetPoint runs.
CPointReference::CPointReference(int32_t kind, CEntity* entity)
{
    Clear();
    m_kind = kind;
    m_entity = entity;
}

void CPointReference::SetValues(const CPoint3d& point)
{
    m_values[0] = point.x;
    m_values[1] = point.y;
    m_values[2] = point.z;
}

CPointReference::CPointReference(const CPoint3d& point) : CPointReference(kPointRefFree, nullptr)
{
    SetValues(point);
}

CPointReference::CPointReference(model::CVertex* vertex) : CPointReference(kPointRefVertex, vertex)
{
}

CPointReference::CPointReference(model::CConstructionPoint* point)
    : CPointReference(kPointRefConstructionPoint, point)
{
}

CPointReference::CPointReference(model::CEdge* edge) : CPointReference(kPointRefEdgeMidpoint, edge)
{
}

CPointReference::CPointReference(model::CEdge* edge, const CPoint3d& point)
    : CPointReference(kPointRefEdgeParameter, edge)
{
    if (edge != nullptr)
    {
        // Stored as a share of the length, so the point keeps its relative place when the edge is
        // stretched: parameter 2 on an edge of length 8 becomes 0.25. An edge without length gives
        // 0.
        const double length = edge->GetLength();
        m_values[0] = length > 0.0 ? edge->GetLine().ParameterOf(point) / length : 0.0;
    }
}

CPointReference::CPointReference(model::CConstructionLine* line, const CPoint3d& point)
    : CPointReference(kPointRefConstructionLine, line)
{
    if (line != nullptr)
    {
        // Kept as the plain line parameter, not divided by a length, because ComputeLocalPoint
        // hands it straight to PointAt.
        m_values[0] = line->GetLine().ParameterOf(point);
    }
}

CPointReference::CPointReference(model::CFace* face, const CPoint3d& point)
    : CPointReference(kPointRefFace, face)
{
    GetFaceFractions(face, point, m_values[0], m_values[1]);
}

CPointReference::CPointReference(model::CImage* image, double pixelX, double pixelY)
    : CPointReference(kPointRefImage, image)
{
    if (image != nullptr)
    {
        // Pixels are kept as shares of the texture size, for example 64 of 256 as 0.25, and
        // GetPoint multiplies them by the size the image has then.
        m_values[0] = Fraction(pixelX, image->GetTextureWidth());
        m_values[1] = Fraction(pixelY, image->GetTextureHeight());
    }
}

CPointReference::CPointReference(CEntity* first, model::CDrawingElement* second)
    : CPointReference(kPointRefIntersection, first)
{
    m_secondEntity = second;
}

CPointReference::CPointReference(model::CArcCurve* arc) : CPointReference(kPointRefArcCentre, arc)
{
}

CPointReference::CPointReference(model::CSectionPlane* plane, const CPoint3d& point)
    : CPointReference(kPointRefSectionPlane, plane)
{
    // The stored point lies on the plane from the start; without a plane it is kept as given.
    SetValues(plane != nullptr ? plane->GetPlane().ProjectPoint(point) : point);
}

// Leaves the second path as it is; BecomeFree and Read empty that one themselves.
void CPointReference::Clear()
{
    m_kind = kPointRefNone;
    m_values[0] = m_values[1] = m_values[2] = 0.0;
    m_entity = nullptr;
    m_secondEntity = nullptr;
    m_path.Clear();
    m_cachedPoint = CPoint3d();
    m_storeDetached = false;
}

// Expresses a point in the face's own coordinates as shares of its extent along the frame axes:
// local (1, 1) on a loop 4 wide and 2 high gives 0.25 and 0.5. The shares count from the first
// use's start vertex, not from the corner of the box, so they can be negative: with x running from
// -1 to 3, the left end is -0.25. Without a frame both are 0.
void CPointReference::GetFaceFractions(const model::CFace* face, const CPoint3d& point, double& u,
                                       double& v)
{
    u = v = 0.0;
    CTransformation frame;
    if (!GetFaceFrame(face, frame))
    {
        return;
    }
    const CTransformation inverse = frame.Inverse();
    double width = 0.0;
    double height = 0.0;
    GetFaceSpans(face, inverse, width, height);
    const CPoint3d local = inverse * point;
    // A loop without extent along an axis gives the fraction 0 there rather than NaN.
    u = Fraction(local.x, width);
    v = Fraction(local.y, height);
}

// Undoes GetFaceFractions with the same frame and spans, measured afresh, so the point moves in
// proportion when the face changes size. The local z of 0 puts it on the frame's plane.
CPoint3d CPointReference::GetFacePoint(const model::CFace* face, double u, double v)
{
    CTransformation frame;
    if (!GetFaceFrame(face, frame))
    {
        return {};
    }
    double width = 0.0;
    double height = 0.0;
    GetFaceSpans(face, frame.Inverse(), width, height);
    return frame * CPoint3d(u * width, v * height, 0.0);
}

// Gives the point in the entity's own coordinates, before the path is applied. Image and
// intersection kinds are worked out by GetPoint and would get the origin here, as does an entity
// that is missing or of the wrong class.
CPoint3d CPointReference::ComputeLocalPoint() const
{
    switch (m_kind)
    {
    case kPointRefFree:
        return {m_values[0], m_values[1], m_values[2]};
    case kPointRefVertex:
        if (auto* vertex = As<model::CVertex>(m_entity))
        {
            return vertex->GetPosition();
        }
        break;
    case kPointRefConstructionPoint:
        if (auto* point = As<model::CConstructionPoint>(m_entity))
        {
            return point->GetPosition();
        }
        break;
    case kPointRefEdgeMidpoint:
    case kPointRefEdgeParameter:
        if (auto* edge = As<model::CEdge>(m_entity))
        {
            if (edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr)
            {
                break;
            }
            const double t = m_kind == kPointRefEdgeMidpoint ? 0.5 : m_values[0];
            const CPoint3d& start = edge->GetStartVertex()->GetPosition();
            const CPoint3d& end = edge->GetEndVertex()->GetPosition();
            // Interpolates between the current vertices, so the point follows either end: t = 0.25
            // with x from 0 to 8 gives 0.75 * 0 + 0.25 * 8 = 2.
            return {(1.0 - t) * start.x + t * end.x, (1.0 - t) * start.y + t * end.y,
                    (1.0 - t) * start.z + t * end.z};
        }
        break;
    case kPointRefConstructionLine:
        if (auto* line = As<model::CConstructionLine>(m_entity))
        {
            return line->GetLine().PointAt(m_values[0]);
        }
        break;
    case kPointRefFace:
        if (auto* face = As<model::CFace>(m_entity))
        {
            return GetFacePoint(face, m_values[0], m_values[1]);
        }
        break;
    case kPointRefArcCentre:
        if (auto* arc = As<model::CArcCurve>(m_entity))
        {
            return arc->GetArc().GetCenter();
        }
        break;
    case kPointRefSectionPlane:
        if (auto* plane = As<model::CSectionPlane>(m_entity))
        {
            // Projected again on each call, so that the point stays on the plane after the plane
            // has moved.
            return plane->GetPlane().ProjectPoint({m_values[0], m_values[1], m_values[2]});
        }
        break;
    default:
        break;
    }
    return {};
}

// Each entity is brought through its own path first, so the result is already in the coordinates
// outside both paths. The first entity must provide a line; the second may provide a line, or be a
// face or section plane. Any other pairing, or no intersection, gives the origin.
CPoint3d CPointReference::ComputeIntersection() const
{
    auto* firstLine = dynamic_cast<model::ILineProvider*>(m_entity);
    if (firstLine == nullptr)
    {
        return {};
    }
    const CLine3d line = PathTransformation(m_path) * firstLine->GetLine();
    const CTransformation secondTransformation = PathTransformation(m_secondPath);
    CPoint3d point;
    if (auto* secondLine = dynamic_cast<model::ILineProvider*>(m_secondEntity))
    {
        if (line.Intersect(secondTransformation * secondLine->GetLine(), point) != 0)
        {
            return point;
        }
        return {};
    }
    CPlane3d plane;
    if (auto* face = As<model::CFace>(m_secondEntity))
    {
        plane = face->GetPlane();
    }
    else if (auto* section = As<model::CSectionPlane>(m_secondEntity))
    {
        plane = section->GetPlane();
    }
    else
    {
        return {};
    }
    // Changes the plane in place; from here on it is in the same coordinates as the line.
    secondTransformation.TransformPlane(plane);
    return line.IntersectPlane(plane, point) ? point : CPoint3d();
}

// Recomputes the position and returns a reference to the cache, so the value seen through it
// changes with the next call or when the reference is cleared.
const CPoint3d& CPointReference::GetPoint()
{
    if (m_kind == kPointRefIntersection)
    {
        // Returns before the path step below, because ComputeIntersection has already applied the
        // paths.
        m_cachedPoint = ComputeIntersection();
        return m_cachedPoint;
    }
    if (m_kind == kPointRefImage)
    {
        auto* image = As<model::CImage>(m_entity);
        // An image without its definition keeps the last point.
        if (image == nullptr)
        {
            m_cachedPoint = CPoint3d();
        }
        else if (image->GetDefinition() != nullptr)
        {
            m_cachedPoint =
                image->GetTransformation() * CPoint3d(m_values[0] * image->GetTextureWidth(),
                                                      m_values[1] * image->GetTextureHeight(), 0.0);
        }
        else
        {
            // The kept point already includes the path, and going on would apply the path a second
            // time.
            return m_cachedPoint;
        }
    }
    else
    {
        m_cachedPoint = ComputeLocalPoint();
    }
    if (!m_path.IsEmpty())
    {
        m_cachedPoint = PathTransformation(m_path) * m_cachedPoint;
    }
    return m_cachedPoint;
}

// Takes the cached point back through the path without recomputing it. The event handlers rely on
// this: it gives the place from before the entity changed, even when the stored fractions no
// longer fit the face.
CPoint3d CPointReference::GetLocalPoint() const
{
    if (m_path.IsEmpty())
    {
        return m_cachedPoint;
    }
    return PathTransformation(m_path).Inverse() * m_cachedPoint;
}

bool CPointReference::HasPlane() const
{
    return m_kind == kPointRefFace || m_kind == kPointRefImage || m_kind == kPointRefArcCentre;
}

CPlane3d CPointReference::GetPlane() const
{
    // The plane z = 0 stands in when the kind has no plane or its entity has the wrong class.
    CPlane3d plane(0.0, 0.0, 1.0, 0.0);
    if (auto* face = m_kind == kPointRefFace ? As<model::CFace>(m_entity) : nullptr)
    {
        plane = face->GetPlane();
    }
    else if (auto* image = m_kind == kPointRefImage ? As<model::CImage>(m_entity) : nullptr)
    {
        const CTransformation& transformation = image->GetTransformation();
        // The image lies in its local z = 0 plane, so its transformed origin and z axis define the
        // plane.
        plane = CPlane3d(transformation * CPoint3d(), transformation.ZAxis());
    }
    else if (auto* arc = m_kind == kPointRefArcCentre ? As<model::CArcCurve>(m_entity) : nullptr)
    {
        plane = arc->GetArc().GetPlane();
    }
    if (!m_path.IsEmpty())
    {
        PathTransformation(m_path).TransformPlane(plane);
    }
    return plane;
}

bool CPointReference::HasLine() const
{
    return m_kind == kPointRefEdgeMidpoint || m_kind == kPointRefEdgeParameter ||
           m_kind == kPointRefConstructionLine || m_kind == kPointRefArcCentre;
}

CLine3d CPointReference::GetLine() const
{
    CLine3d line(m_cachedPoint, CVector3d(0.0, 0.0, 0.0));
    const bool lineKind = m_kind == kPointRefEdgeMidpoint || m_kind == kPointRefEdgeParameter ||
                          m_kind == kPointRefConstructionLine;
    if (auto* provider = lineKind ? dynamic_cast<model::ILineProvider*>(m_entity) : nullptr)
    {
        line = provider->GetLine();
    }
    else if (auto* arc = m_kind == kPointRefArcCentre ? As<model::CArcCurve>(m_entity) : nullptr)
    {
        // For an arc centre the line is the arc's axis: through the centre, along the normal.
        line = CLine3d(arc->GetArc().GetCenter(), arc->GetArc().GetNormal());
    }
    if (!m_path.IsEmpty())
    {
        line = PathTransformation(m_path) * line;
    }
    return line;
}

model::CDrawingElement* CPointReference::GetAttachedElement() const
{
    // This test is what permits the static cast below.
    if (m_entity == nullptr || !m_entity->IsDrawingElement())
    {
        return nullptr;
    }
    return static_cast<model::CDrawingElement*>(m_entity);
}

void CPointReference::Transform(const CTransformation& transformation)
{
    // Only free points carry their own coordinates; the other kinds take their place from their
    // entity and must not be moved here.
    if (m_kind != kPointRefFree)
    {
        return;
    }
    SetValues(transformation * CPoint3d(m_values[0], m_values[1], m_values[2]));
}

bool CPointReference::RefersTo(const CEntity* entity) const
{
    // Without this test null would match the empty entity fields of a free point.
    if (entity == nullptr)
    {
        return false;
    }
    return m_entity == entity || m_secondEntity == entity || m_path.Contains(entity) ||
           m_secondPath.Contains(entity);
}

// For each of the two entities, looks up the first instance of its path, or the entity itself when
// the path is empty. An entity that is absent does not count against the answer, so a free point
// gives true.
bool CPointReference::AreOutermostInSet(const EntitySet& set) const
{
    const auto outermostIn = [&set](const model::CInstancePath& path, CEntity* entity)
    {
        CEntity* outermost = path.IsEmpty() ? entity : path.GetElementAt(0);
        return outermost == nullptr || set.count(outermost) != 0;
    };
    return outermostIn(m_path, m_entity) && outermostIn(m_secondPath, m_secondEntity);
}

void CPointReference::CollectReferencedEntities(std::vector<CEntity*>& entities,
                                                bool includeOutermost) const
{
    // The next Write stores only a free point in this state, so no entity has to go along with it.
    if (m_storeDetached)
    {
        return;
    }
    CollectPath(m_path, m_entity, includeOutermost, entities);
    CollectPath(m_secondPath, m_secondEntity, includeOutermost, entities);
}

// Visits an entity once for each place that holds it, so one instance at the head of both paths is
// visited twice. Registering and unregistering use this same walk and therefore match, provided
// entities and paths do not change in between.
void CPointReference::ForEachReferenced(void (*visit)(CEntity*, CEntity*), CEntity* owner) const
{
    if (m_entity != nullptr)
    {
        visit(m_entity, owner);
    }
    if (m_secondEntity != nullptr)
    {
        visit(m_secondEntity, owner);
    }
    for (const model::CInstancePath* path : {&m_path, &m_secondPath})
    {
        for (CEntity* element : path->GetElements())
        {
            if (element != nullptr)
            {
                visit(element, owner);
            }
        }
    }
}

void CPointReference::RegisterBackReferences(CEntity* owner) const
{
    ForEachReferenced(&AddReference, owner);
}

void CPointReference::UnregisterBackReferences(CEntity* owner) const
{
    model::CTarvioModel* model = model::GetCurrentModel();
    if (model == nullptr || model->FindBackReferences() == nullptr)
    {
        return;
    }
    ForEachReferenced(&RemoveReference, owner);
}

void CPointReference::PrependInstance(CEntity* instance)
{
    Prepend(m_path, instance);
    // With no second entity the second path has to stay empty, or the instance would be referenced
    // there without leading to anything.
    if (m_secondEntity != nullptr)
    {
        Prepend(m_secondPath, instance);
    }
}

// Used when an instance is dissolved: both paths lose their first element, and the remapping leads
// from an old entity to the one that takes its place. An entity without an entry is kept.
void CPointReference::DropOutermostInstance(const EntityRemapping* remapping)
{
    DropFirst(m_path);
    DropFirst(m_secondPath);
    if (remapping == nullptr)
    {
        return;
    }
    if (auto found = remapping->find(m_entity); m_entity != nullptr && found != remapping->end())
    {
        m_entity = found->second;
    }
    if (auto found = remapping->find(m_secondEntity);
        m_secondEntity != nullptr && found != remapping->end())
    {
        // A replacement that is not a drawing element leaves the second entity null.
        m_secondEntity = As<model::CDrawingElement>(found->second);
    }
}

// Takes the point by value because callers pass m_cachedPoint, which Clear resets before the point
// is stored.
void CPointReference::BecomeFree(CPoint3d point)
{
    m_secondPath.Clear();
    Clear();
    m_kind = kPointRefFree;
    SetValues(point);
    m_cachedPoint = point;
}

void CPointReference::Detach(CEntity* owner)
{
    if (owner != nullptr)
    {
        // Has to come before BecomeFree, which empties the entities and paths that the
        // unregistering walk needs.
        UnregisterBackReferences(owner);
        owner->MarkChanged();
    }
    // Uses the last computed position rather than asking the entity, which may be on its way out.
    BecomeFree(m_cachedPoint);
}

void CPointReference::SetPathFromList(const std::vector<CEntity*>& entities)
{
    AppendInstances(m_path, entities);
}

void CPointReference::SetSecondPathFromList(const std::vector<CEntity*>& entities)
{
    AppendInstances(m_secondPath, entities);
}

void CPointReference::OnEntitiesMovedIntoInstance(CEntity* owner, const EntitySet& set,
                                                  CEntity* instance)
{
    const bool refers =
        std::any_of(set.begin(), set.end(), [this](CEntity* entity) { return RefersTo(entity); });
    if (!refers || owner == nullptr)
    {
        return;
    }
    // The old references are removed while the paths are still unchanged, and registering
    // afterwards includes the new outer instance.
    owner->MarkChanged();
    UnregisterBackReferences(owner);
    PrependInstance(instance);
    RegisterBackReferences(owner);
}

void CPointReference::OnInstanceExploded(CEntity* owner, CEntity* instance,
                                         const EntityRemapping* remapping)
{
    const bool outermost = (m_path.GetElementAt(0) == instance && instance != nullptr) ||
                           (m_secondPath.GetElementAt(0) == instance && instance != nullptr);
    const bool image = As<model::CImage>(instance) != nullptr;
    if ((!outermost && !image) || owner == nullptr)
    {
        return;
    }
    owner->MarkChanged();
    UnregisterBackReferences(owner);
    if (image)
    {
        BecomeFree(m_cachedPoint);
    }
    // Sits between unregistering and registering, since it changes both the paths and the entities
    // that those two walk over.
    DropOutermostInstance(remapping);
    RegisterBackReferences(owner);
}

// Swaps one entity for another wherever this reference holds it; a null replacement detaches the
// point instead. A plain swap neither changes the back references nor marks the owner as changed.
void CPointReference::ReplaceEntity(CEntity* owner, CEntity* oldEntity, CEntity* newEntity)
{
    if (oldEntity == nullptr)
    {
        return;
    }
    if (newEntity == nullptr)
    {
        Detach(owner);
        return;
    }
    if (m_entity == oldEntity)
    {
        m_entity = newEntity;
    }
    if (m_secondEntity == oldEntity)
    {
        m_secondEntity = As<model::CDrawingElement>(newEntity);
    }
    // The paths are searched only for a component instance, as other entities are not expected in
    // them.
    if (As<model::CComponentInstance>(oldEntity) != nullptr)
    {
        for (model::CInstancePath* path : {&m_path, &m_secondPath})
        {
            for (int32_t index = 0; index < path->GetCount(); ++index)
            {
                if (path->GetElementAt(index) == oldEntity)
                {
                    path->SetAt(index, newEntity);
                }
            }
        }
    }
}

// Keeps the point where it was last computed and expresses that place in the face's present frame.
// Calling GetPoint first would apply the old fractions to the changed face and lose the place.
void CPointReference::RecomputeFaceFractions()
{
    if (auto* face = As<model::CFace>(m_entity))
    {
        GetFaceFractions(face, GetLocalPoint(), m_values[0], m_values[1]);
    }
}

// Returns whether the event was taken up. What data points to depends on the event: one entity for
// a merge or split, and for a replacement one entity or, for face points, a vector of entities.
// Event 8 is the one that may come without an entity.
bool CPointReference::OnEntityEvent(CEntity* owner, int32_t event, CEntity* entity, void* data)
{
    if (owner == nullptr || (entity == nullptr && event != 8))
    {
        return false;
    }
    const bool isEntity = entity != nullptr && entity == m_entity;
    const bool isSecond = entity != nullptr && entity == m_secondEntity;
    const bool isFace = m_kind == kPointRefFace;
    switch (event)
    {
    case model::kBackReferenceErased:
        if (!RefersTo(entity))
        {
            return false;
        }
        Detach(owner);
        return true;
    case model::kBackReferenceMerged:
    {
        auto* replacement = static_cast<CEntity*>(data);
        if ((!isEntity && !isSecond) || replacement == nullptr)
        {
            return false;
        }
        // The references of the old entity must go before the field is overwritten; afterwards the
        // walk would no longer find it.
        UnregisterBackReferences(owner);
        owner->MarkChanged();
        if (isEntity)
        {
            m_entity = replacement;
        }
        if (isSecond)
        {
            m_secondEntity = As<model::CDrawingElement>(replacement);
        }
        RegisterBackReferences(owner);
        if (isFace)
        {
            RecomputeFaceFractions();
        }
        return true;
    }
    case model::kBackReferenceSplit:
    {
        if (!isEntity && !isSecond)
        {
            return false;
        }
        // An intersection keeps its entities and is computed again by the next GetPoint.
        if (m_kind == kPointRefIntersection)
        {
            return true;
        }
        auto* newFace = As<model::CFace>(static_cast<CEntity*>(data));
        if (!isFace || !isEntity || As<model::CFace>(m_entity) == nullptr || newFace == nullptr)
        {
            return false;
        }
        const CPoint3d local = GetLocalPoint();
        // Moves the reference to the new face unless the classification is 8. The fractions are
        // then recomputed in either case, since the split has changed the extent of the old face
        // too.
        if (model::CFaceOutline2d(newFace).ClassifyPoint(local) != 8)
        {
            UnregisterBackReferences(owner);
            owner->MarkChanged();
            m_entity = newFace;
            RegisterBackReferences(owner);
        }
        GetFaceFractions(As<model::CFace>(m_entity), local, m_values[0], m_values[1]);
        return true;
    }
    case model::kBackReferenceCurveChanged:
        // Nothing is stored that depends on the curve's shape; the next GetPoint reads it anew.
        return true;
    case model::kBackReferenceReplaced:
    {
        if (!isEntity || data == nullptr)
        {
            return false;
        }
        // For these kinds data is the replacing entity itself. The stored parameter stays as it
        // is, so an edge point keeps its share along the new edge.
        if (m_kind == kPointRefVertex || m_kind == kPointRefEdgeMidpoint ||
            m_kind == kPointRefEdgeParameter)
        {
            UnregisterBackReferences(owner);
            owner->MarkChanged();
            m_entity = static_cast<CEntity*>(data);
            RegisterBackReferences(owner);
            return true;
        }
        if (!isFace)
        {
            return false;
        }
        const auto& faces = *static_cast<const std::vector<CEntity*>*>(data);
        const CPoint3d local = GetLocalPoint();
        bool taken = false;
        for (CEntity* element : faces)
        {
            auto* face = As<model::CFace>(element);
            if (face == nullptr)
            {
                continue;
            }
            // A sole replacement is taken without classifying the point. Among several, each face
            // that passes takes over from the one before, so the last one stays.
            if (faces.size() == 1 || model::CFaceOutline2d(face).ClassifyPoint(local) != 8)
            {
                UnregisterBackReferences(owner);
                owner->MarkChanged();
                m_entity = face;
                RegisterBackReferences(owner);
                taken = true;
            }
            GetFaceFractions(As<model::CFace>(m_entity), local, m_values[0], m_values[1]);
        }
        // No replacing face took the point, so it becomes free at its last known place.
        if (!taken)
        {
            Detach(owner);
        }
        return true;
    }
    case model::kBackReferenceReversed:
        if (!isFace || !isEntity)
        {
            return false;
        }
        // The face frame is built from the plane normal and the first edge use, so after a
        // reversal the old fractions would mean another place.
        owner->MarkChanged();
        RecomputeFaceFractions();
        return true;
    case 8:
        Detach(owner);
        return true;
    default:
        return false;
    }
}

// Tests that each referenced entity knows the owner and that both parent chains lead to the
// owner's container. With fix, missing back references are added and a broken chain makes the
// point free. The result is false when something was wrong, even if it has been repaired.
bool CPointReference::Check(CEntity* owner, bool fix)
{
    bool result = true;
    model::CTarvioModel* model = model::GetCurrentModel();
    model::CBackReferenceMap* map = model != nullptr ? model->FindBackReferences() : nullptr;
    if (map != nullptr && owner != nullptr)
    {
        std::vector<CEntity*> referenced;
        CollectPath(m_path, m_entity, true, referenced);
        CollectPath(m_secondPath, m_secondEntity, true, referenced);
        for (CEntity* entity : referenced)
        {
            if (entity != nullptr && !map->HasReference(entity, owner))
            {
                result = false;
                if (fix)
                {
                    model::AddBackReference(entity, owner);
                }
            }
        }
    }
    const CEntity* container = owner != nullptr ? owner->GetParent() : nullptr;
    if (IsChainIntact(m_entity, m_path, container) &&
        IsChainIntact(m_secondEntity, m_secondPath, container))
    {
        return result;
    }
    if (fix && owner != nullptr)
    {
        // Taken before the reference is dissolved, because BecomeFree clears all that the position
        // is computed from.
        const CPoint3d point = GetPoint();
        UnregisterBackReferences(owner);
        owner->MarkChanged();
        BecomeFree(point);
    }
    return false;
}

void CPointReference::Write(mfc::CArchive& archive)
{
    // Writes a free point in the usual record layout, with null entities and two empty paths, so
    // Read needs no special case. The flag serves for one Write and is then reset, while the
    // reference in memory keeps its entities.
    if (m_storeDetached)
    {
        mfc::ArchiveWriteInt32(archive, kPointRefFree);
        mfc::ArchiveWriteInt32(archive, kPointReferenceRecordVersion);
        archive.WriteDouble(m_cachedPoint.x);
        archive.WriteDouble(m_cachedPoint.y);
        archive.WriteDouble(m_cachedPoint.z);
        mfc::WriteObject(archive, nullptr);
        mfc::WriteObject(archive, nullptr);
        mfc::ArchiveWriteInt32(archive, 0);
        mfc::ArchiveWriteInt32(archive, 0);
        m_storeDetached = false;
        return;
    }
    mfc::ArchiveWriteInt32(archive, m_kind);
    mfc::ArchiveWriteInt32(archive, kPointReferenceRecordVersion);
    for (double value : m_values)
    {
        archive.WriteDouble(value);
    }
    mfc::WriteObject(archive, m_entity);
    mfc::WriteObject(archive, m_secondEntity);
    // Each path is its count followed by that many objects, which is what ReadPath expects.
    for (const model::CInstancePath* path : {&m_path, &m_secondPath})
    {
        mfc::ArchiveWriteInt32(archive, path->GetCount());
        for (CEntity* element : path->GetElements())
        {
            mfc::WriteObject(archive, element);
        }
    }
}

void CPointReference::ReadPath(mfc::CArchive& archive, model::CInstancePath& path)
{
    const int32_t count = mfc::ArchiveReadInt32(archive);
    // Tested before the cast to an unsigned type, where -1 would become a huge length. A count of
    // 3 then needs at least 6 more bytes.
    if (count < 0)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException);
    }
    // A length beyond what the bytes left can hold is damage: refuse it before reading.
    archive.EnsureRemaining(static_cast<uint64_t>(count) * kMinObjectReferenceBytes);
    path.Clear();
    for (int32_t index = 0; index < count; ++index)
    {
        path.Push(static_cast<CEntity*>(
            mfc::ReadObject(archive, model::CComponentInstance::GetThisClass())));
    }
}

void CPointReference::Read(mfc::CArchive& archive)
{
    // The cached point is not taken from the record and stays at its default after reading until
    // GetPoint is called.
    Clear();
    m_secondPath.Clear();
    m_kind = mfc::ArchiveReadInt32(archive);
    const int32_t version = mfc::ArchiveReadInt32(archive);
    for (double& value : m_values)
    {
        value = archive.ReadDouble();
    }
    m_entity = static_cast<CEntity*>(mfc::ReadObject(archive, CEntity::GetThisClass()));
    // Fields are read only from the version that introduced them: the second entity from 1, the
    // second path from 4. Reading one too early would shift all that follows in the archive.
    if (version >= 1)
    {
        m_secondEntity = static_cast<model::CDrawingElement*>(
            mfc::ReadObject(archive, model::CDrawingElement::GetThisClass()));
    }
    ReadPath(archive, m_path);
    if (version >= 4)
    {
        ReadPath(archive, m_secondPath);
    }
    if (version < 2 && m_kind == kPointRefImage && As<model::CImage>(m_entity) != nullptr)
    {
        // Older records ended the path with the image itself.
        m_path.Pop();
    }
    if (version < 3 && m_kind == kPointRefFace)
    {
        if (auto* face = As<model::CFace>(m_entity))
        {
            // Older records held coordinates in the frame at the face's first vertex.
            const CTransformation oldFrame(face->GetFirstVertexPosition(),
                                           face->GetPlane().GetNormal());
            const CPoint3d point = oldFrame * CPoint3d(m_values[0], m_values[1], 0.0);
            GetFaceFractions(face, point, m_values[0], m_values[1]);
        }
    }
}

} // namespace orlend::annotations
