/*
 * Builds, copies, erases, transforms and swaps faces, edits their loop arrays and answers
 * questions about bounds. A face's back material and, for large outlines, its bounding box live in
 * process-wide tables keyed by the face's address, with a flag in the face telling whether to look
 * there. Those entries therefore do not travel with the object: copying, swapping and destruction
 * handle them explicitly. Loop entry 0 acts as the outline throughout, and edits that alter the
 * outline or the plane's position end by dropping the kept box.
 */
#include "kernel/CFace.h"

#include "appearance/CMaterial.h"
#include "components/CEntitySet.h"
#include "geometry/CTransformation.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CException.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/PointProcs.h"
#include "kernel/SideTable.h"

#include <mutex>
#include <unordered_map>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CFace, CDrawingElement, mfc::kSchemaVersionable | 3)
ORLEND_IMPLEMENT_POOLED(CFace)

// The drawing-element part (40 bytes), the small fields, the plane and the loop array;
// checked on 64-bit builds, where the layout is planned.
static_assert(sizeof(void*) != 8 || sizeof(CFace) == 96, "a face takes 96 bytes");

namespace
{
// The back materials of the faces that have one (see CFace::m_backMaterialAside). Never
// destroyed: faces may outlive static destruction.
SideTable<CMaterial>& FaceBackMaterials()
{
    static auto* materials = new SideTable<CMaterial>;
    return *materials;
}
} // namespace

CFace::CFace() = default;

// The loop keeps its direction and the plane gives way: a loop running clockwise about (0, 0, 1)
// leaves the face with normal (0, 0, -1). The loop must not be null.
CFace::CFace(const geometry::CPlane3d& plane, CLoop* outer) : m_plane(plane)
{
    m_loops.Append(outer);
    outer->SetFace(this);
    if (!outer->IsCounterClockwise(m_plane.GetNormal()))
    {
        m_plane.Reverse();
    }
}

// The plane is taken as given; no winding test is made here.
CFace::CFace(int32_t count, CEdge* const* edges, const geometry::CPlane3d& plane) : m_plane(plane)
{
    m_loops.Append(new CLoop(count, edges, this));
}

CFace::CFace(const CFace& other)
    : CDrawingElement(other), m_reversedSide(other.m_reversedSide), m_plane(other.m_plane),
      m_loops(other.m_loops)
{
    // The table is keyed by address, so the copy needs an entry of its own; copying the flag alone
    // would send the getter to a key that was never stored.
    StoreBackMaterialLink(other.GetBackMaterial());
}

CMaterial* CFace::FindAsideBackMaterial() const
{
    return FaceBackMaterials().Find(this);
}

void CFace::StoreBackMaterialLink(CMaterial* material)
{
    // A face that never had a back material leaves here without touching the shared table, which
    // keeps destruction cheap for most faces.
    if (material == nullptr && !m_backMaterialAside)
    {
        return;
    }
    FaceBackMaterials().Store(this, material);
    m_backMaterialAside = material != nullptr;
}

void CFace::Erase()
{
    MarkChanged(true);
    if (GetBackMaterial() != nullptr)
    {
        // The use is released while the link still stands, because the getter returns null once
        // the link is cleared.
        GetBackMaterial()->RemoveUse(true);
        StoreBackMaterialLink(nullptr);
    }
    while (!m_loops.IsEmpty())
    {
        CLoop* loop = m_loops.GetAt(m_loops.GetCount() - 1);
        // The loop leaves the array before it is erased, so the face never lists an erased loop.
        m_loops.RemoveAt(m_loops.GetCount() - 1);
        loop->Erase();
    }
    m_loops.RemoveAll();
    CDrawingElement::Erase();
}

bool CFace::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    for (CLoop* loop : m_loops)
    {
        loop->CollectDependents(set);
    }
    return true;
}

void CFace::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    if (CFaceTextureCoords* coords = GetTextureCoords())
    {
        // The placement is given the plane as it was before the move, so this has to come before
        // TransformPlane.
        coords->Transform(transformation, m_plane);
    }
    transformation.TransformPlane(m_plane);
    // Mirroring in z = 0 carries the normal (0, 0, 1) to (0, 0, -1) but leaves a ring in that
    // plane running as before, now clockwise about its normal. Reversing the loops restores the
    // winding.
    if (transformation.IsMirrored())
    {
        for (CLoop* loop : m_loops)
        {
            loop->Reverse();
        }
    }
    InvalidateBounds();
}

// Null does nothing; any other argument must be a CFace, since the cast below is unchecked.
void CFace::Swap(CEntity* other)
{
    if (other == nullptr)
    {
        return;
    }
    CDrawingElement::Swap(other);
    auto* face = static_cast<CFace*>(other);
    std::swap(m_plane, face->m_plane);
    m_loops.Swap(face->m_loops);
    // One flag is enough to need the exchange: the material then moves across and the flags swap
    // with it.
    if (m_backMaterialAside || face->m_backMaterialAside)
    {
        FaceBackMaterials().Exchange(this, face);
        std::swap(m_backMaterialAside, face->m_backMaterialAside);
    }
    std::swap(m_reversedSide, face->m_reversedSide);
    // Kept boxes stay with the address while the loops have changed places, so each box would now
    // describe the other face's outline.
    InvalidateBounds();
    face->InvalidateBounds();
}

void CFace::GetTransformedBounds(const geometry::CTransformation& transformation,
                                 geometry::CBoundingBox3d& box) const
{
    if (CLoop* outer = GetOuterLoop())
    {
        CAccumulateExtents extents(&box, &transformation);
        outer->ForEachVertexPosition(extents);
    }
}

// Extends the caller's box instead of replacing it, and leaves it untouched when the face has no
// loops.
void CFace::GetBounds(geometry::CBoundingBox3d& box) const
{
    if (GetOuterLoop() != nullptr)
    {
        box.Union(GetCachedBoundingBox());
    }
}

namespace
{
// The boxes of the faces whose outer loop has more than kKeptBoundsUses uses. Faces are asked
// for their box on any thread (the interface's, a model read's, the drawing's), so every use
// takes the lock. Never destroyed: faces may outlive static destruction.
struct KeptBounds
{
    std::mutex lock;
    std::unordered_map<const CFace*, geometry::CBoundingBox3d> boxes;
};

KeptBounds& Kept()
{
    static KeptBounds* kept = new KeptBounds;
    return *kept;
}

// Extends the box by each position and counts them.
class CCountingExtents : public CPointProc
{
public:
    explicit CCountingExtents(geometry::CBoundingBox3d& box) : m_box(box) {}
    bool Visit(const geometry::CPoint3d& point) override
    {
        m_box.Add(point);
        ++m_count;
        return true;
    }
    int32_t GetCount() const { return m_count; }

private:
    geometry::CBoundingBox3d& m_box;
    int32_t m_count = 0;
};
} // namespace

// Entries left behind would stay in the tables under an address that a later face may receive. The
// back material's use is not released here; Erase does that.
CFace::~CFace()
{
    InvalidateBounds();
    StoreBackMaterialLink(nullptr);
}

// The flag is read without the lock, so small faces never contend for it. The box is returned by
// value because the table entry may be erased as soon as the lock is released.
geometry::CBoundingBox3d CFace::GetCachedBoundingBox() const
{
    geometry::CBoundingBox3d box;
    if (m_boundsKept.load(std::memory_order_acquire))
    {
        KeptBounds& kept = Kept();
        std::lock_guard<std::mutex> guard(kept.lock);
        const auto found = kept.boxes.find(this);
        // Another thread may have dropped the entry after the flag was read; the box is then
        // worked out afresh below.
        if (found != kept.boxes.end())
        {
            return found->second;
        }
    }
    CLoop* outer = GetOuterLoop();
    if (outer == nullptr)
    {
        return box;
    }
    CCountingExtents extents(box);
    outer->ForEachVertexPosition(extents);
    // The count comes from the same walk that built the box: 16 positions are recomputed on each
    // call, 17 are kept.
    if (extents.GetCount() > kKeptBoundsUses)
    {
        KeptBounds& kept = Kept();
        std::lock_guard<std::mutex> guard(kept.lock);
        // Two threads may both get here for one face; the second simply overwrites the first one's
        // entry.
        kept.boxes[this] = box;
        m_boundsKept.store(true, std::memory_order_release);
    }
    return box;
}

void CFace::ForgetKeptBounds() const
{
    KeptBounds& kept = Kept();
    // Entry and flag change under the lock here and when a box is stored, so they agree whenever
    // the lock is free.
    std::lock_guard<std::mutex> guard(kept.lock);
    kept.boxes.erase(this);
    m_boundsKept.store(false, std::memory_order_relaxed);
}

// Only replaces an existing outline: a face without loops stays empty. The former outer loop is
// detached, not erased, so it is left to the caller.
void CFace::SetOuterLoop(CLoop* loop)
{
    if (m_loops.IsEmpty() || m_loops.GetAt(0) == loop)
    {
        return;
    }
    MarkChanged(true);
    CLoop* former = m_loops.GetAt(0);
    m_loops.SetAt(0, loop);
    loop->SetFace(this);
    former->SetFace(nullptr);
    InvalidateBounds();
}

// Without erase the loop is only detached and the caller must look after it. If entry 0 goes,
// whichever loop then stands first counts as the outer one.
void CFace::RemoveLoop(CLoop* loop, bool erase)
{
    MarkChanged(true);
    if (!m_loops.Remove(loop))
    {
        return;
    }
    InvalidateBounds();
    if (erase)
    {
        loop->Erase();
    }
    else
    {
        loop->SetFace(nullptr);
    }
}

void CFace::EraseInnerLoops()
{
    // Leaving before MarkChanged means a face without holes records no change.
    if (m_loops.GetCount() < 2)
    {
        return;
    }
    MarkChanged(true);
    while (m_loops.GetCount() > 1)
    {
        CLoop* loop = m_loops.GetAt(m_loops.GetCount() - 1);
        m_loops.RemoveAt(m_loops.GetCount() - 1);
        loop->Erase();
    }
    InvalidateBounds();
}

CLoop* CFace::CleanUpLoops()
{
    CLoop* last = nullptr;
    for (CLoop* loop : m_loops)
    {
        last = loop->RemoveDegenerateUses();
    }
    return last;
}

geometry::CPoint3d CFace::GetFirstVertexPosition() const
{
    const CLoop* outer = GetOuterLoop();
    const CEdgeUse* first = outer != nullptr ? outer->GetFirstEdgeUse() : nullptr;
    const CVertex* start = first != nullptr ? first->GetStartVertex() : nullptr;
    return start != nullptr ? start->GetPosition() : geometry::CPoint3d();
}

void CFace::SetBackMaterial(CMaterial* material)
{
    // Setting the same material again must not drop its use and take it back, nor record a change.
    if (material == GetBackMaterial())
    {
        return;
    }
    MarkChanged(true);
    if (GetBackMaterial() != nullptr)
    {
        // The old material has to be released before the new link is stored, as the getter would
        // then return the new one.
        GetBackMaterial()->RemoveUse(true);
    }
    StoreBackMaterialLink(material);
    if (material != nullptr)
    {
        material->AddUse(true);
    }
}

void CFace::CopyPropertiesFrom(const CDrawingElement* other)
{
    CDrawingElement::CopyPropertiesFrom(other);
    if (other != nullptr && other->GetEntityType() == etFace)
    {
        // A null back material is copied too, clearing the one this face had.
        SetBackMaterial(static_cast<const CFace*>(other)->GetBackMaterial());
    }
}

// Holes count as well: a square with a triangular hole gives 4 + 3 = 7.
int32_t CFace::GetEdgeUseCount() const
{
    int32_t count = 0;
    for (CLoop* loop : m_loops)
    {
        count += loop->GetEdgeUseCount();
    }
    return count;
}

void CFace::SetPlane(const geometry::CPlane3d& plane)
{
    MarkChanged(true);
    m_plane = plane;
    InvalidateBounds();
}

// Turns the normal only, so the loops now wind the other way about it; Reverse turns both and
// keeps the winding. The box depends on positions alone and stays valid.
void CFace::ReversePlane()
{
    MarkChanged(true);
    m_plane.Reverse();
}

void CFace::Reverse()
{
    MarkChanged(true);
    m_plane.Reverse();
    m_reversedSide = !m_reversedSide;
    for (CLoop* loop : m_loops)
    {
        loop->Reverse();
    }
    // Sent last, so that receivers find plane, marker and loops already turned.
    NotifyBackReferences(this, kBackReferenceReversed, this);
}

// This and the three methods below return a new heap object that the face keeps no pointer to.
CEnumLoopArray* CFace::NewLoopEnumerator() const
{
    return new CEnumLoopArray(this);
}

CEnumEdgeUseFace* CFace::NewEdgeUseEnumerator() const
{
    return new CEnumEdgeUseFace(this);
}

CEnumEdgeFace* CFace::NewEdgeEnumerator() const
{
    return new CEnumEdgeFace(this);
}

CEnumVertexFace* CFace::NewVertexEnumerator() const
{
    return new CEnumVertexFace(this);
}

} // namespace orlend::model
