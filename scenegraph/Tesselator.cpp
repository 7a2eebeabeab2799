#include "scenegraph/Tesselator.h"

#include "components/CComponent.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CRelationship.h"
#include "operations/CSmoothNormalCache.h"

#include <new>

namespace tarvio::graphics
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CComponent;
using orlend::model::CEdgeUse;
using orlend::model::CEntity;
using orlend::model::CFace;
using orlend::model::CLoop;

namespace
{

// The smooth-normal cache of the component (or definition) that owns the face; null for a
// face outside any component. Faces are tessellated on several threads at once, so the cache
// is only looked up: a component whose cache was never made answers as a new, empty one
// would (the scene build makes and fills it before any of its faces are drawn).
const orlend::model::CSmoothNormalCache* SmoothNormalsOf(const CFace* face)
{
    CEntity* owner = face->GetOwnerComponent();
    if (owner == nullptr)
    {
        return nullptr;
    }
    const int32_t type = owner->GetEntityType();
    if (type != orlend::model::etComponent && type != orlend::model::etComponentDefinition)
    {
        return nullptr;
    }
    const CComponent* component = dynamic_cast<const CComponent*>(owner);
    if (component == nullptr)
    {
        return nullptr;
    }
    if (const orlend::model::CSmoothNormalCache* cache = component->FindSmoothNormalCache())
    {
        return cache;
    }
    static const orlend::model::CSmoothNormalCache kNoneMade;
    return &kNoneMade;
}

} // namespace

Tesselator::Tesselator() : CFaceTesselator(nullptr) {}

Tesselator::~Tesselator() = default;

void Tesselator::TesselateFace(const CFace* face, TesselatedFace* output)
{
    m_output = output;
    if (face == nullptr || output == nullptr)
    {
        return;
    }
    if (IsSimpleFace(face))
    {
        EmitConvexFace(face);
        return;
    }
    m_face = face;
    m_allocationFailed = false;
    // The polygon tessellator keeps what it delivered before an error; nothing more is
    // owed to the caller than those triangles.
    Tesselate(nullptr, true, true);
    m_face = nullptr;
    if (m_allocationFailed)
    {
        // Caught in the callback, as no exception may cross the C tessellator's frames.
        throw std::bad_alloc();
    }
}

bool Tesselator::IsSimpleFace(const CFace* face)
{
    if (face == nullptr || face->GetLoopCount() != 1)
    {
        return false;
    }
    const CLoop* outer = face->GetOuterLoop();
    if (outer == nullptr || !outer->IsConvex() || outer->GetFirstEdgeUse() == nullptr)
    {
        return false;
    }
    std::vector<orlend::model::CRelationship*> relationships;
    return face->GetRelationshipsFrom(relationships) == 0;
}

void Tesselator::EmitConvexFace(const CFace* face)
{
    BeginPolygon();
    const CLoop* outer = face->GetOuterLoop();
    const CEdgeUse* first = outer->GetFirstEdgeUse();
    const CVector3d faceNormal = face->GetNormal();
    const orlend::model::CSmoothNormalCache* smooth =
        face->HasWorkFlag13() ? SmoothNormalsOf(face) : nullptr;
    if (smooth == nullptr)
    {
        SetVertexNormal(faceNormal.x, faceNormal.y, faceNormal.z);
    }
    const CEdgeUse* use = first;
    do
    {
        if (const orlend::model::CVertex* vertex = use->GetStartVertex())
        {
            if (smooth != nullptr)
            {
                const CVector3d normal = smooth->GetVertexNormalForSide(use, faceNormal);
                SetVertexNormal(normal.x, normal.y, normal.z);
            }
            AddVertex(vertex->GetPosition());
        }
        use = use->GetNext();
    } while (use != nullptr && use != first);
}

void Tesselator::BeginTriangles()
{
    if (m_output != nullptr)
    {
        m_output->primitive = TesselatedFace::kTriangles;
    }
}

void Tesselator::AddVertex(const CPoint3d& position)
{
    m_vertex.position[0] = static_cast<float>(position.x);
    m_vertex.position[1] = static_cast<float>(position.y);
    m_vertex.position[2] = static_cast<float>(position.z);
    if (m_output != nullptr)
    {
        m_output->vertices.push_back(m_vertex);
    }
}

void Tesselator::SetVertexNormal(double x, double y, double z)
{
    m_vertex.normal[0] = static_cast<float>(x);
    m_vertex.normal[1] = static_cast<float>(y);
    m_vertex.normal[2] = static_cast<float>(z);
}

void Tesselator::BeginPolygon()
{
    if (m_output != nullptr)
    {
        m_output->primitive = TesselatedFace::kConvexPolygon;
    }
}

void Tesselator::Begin()
{
    BeginTriangles();
}

void Tesselator::Vertex(const CPoint3d& position)
{
    if (m_allocationFailed)
    {
        return;
    }
    try
    {
        AddVertex(position);
    }
    catch (const std::bad_alloc&)
    {
        m_allocationFailed = true;
    }
}

void Tesselator::Normal(const CVector3d& normal)
{
    SetVertexNormal(normal.x, normal.y, normal.z);
}

} // namespace tarvio::graphics
