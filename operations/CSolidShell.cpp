/*
 * Collects the faces of a component into shells, then either erases shells by a keep-or-remove
 * classification or reduces a group to its outer shell. Build floods from a seed face over edges
 * with at most two uses and sets aside the uses on other edges; BuildShellGroup seeds further
 * shells from those. RemoveClassified or KeepOuterShell then finishes the group and deletes its
 * shell objects. The steps share the face's marks word and side flag: the visited mark limits a
 * face to one shell, so old visited marks have to be cleared before the first Build.
 */
#include "operations/CSolidShell.h"

#include "components/CComponent.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <set>

namespace orlend::model
{

namespace
{
// Two fields share the face's marks word: bits 7 to 9 hold the operand mark, bits 10 to 12 the
// visited mark. Operand mark 6 is stored as 6 << 7 = 768.
constexpr uint32_t kOperandShift = 7;
constexpr uint32_t kTraversalShift = 10;
constexpr uint32_t kThreeBits = 7;
constexpr double kFullTurn = 6.283185307179586;

uint32_t MarkField(const CFace* face, uint32_t shift)
{
    return (face->GetSolidMarks() >> shift) & kThreeBits;
}

// Only the field's own three bits are replaced. A value above 7 loses its upper bits, so 9 would
// be stored as 1.
void SetMarkField(CFace* face, uint32_t shift, uint32_t value)
{
    const uint32_t marks = face->GetSolidMarks() & ~(kThreeBits << shift);
    face->SetSolidMarks(marks | ((value & kThreeBits) << shift));
}

// The uses along the edge, in ring order.
std::vector<CEdgeUse*> UsesOf(const CEdge* edge)
{
    std::vector<CEdgeUse*> uses;
    CEnumEdgeUseEdge ring(edge);
    CEdgeUse* use = nullptr;
    while (ring.NextEdgeUse(use))
    {
        if (use != nullptr)
        {
            uses.push_back(use);
        }
    }
    return uses;
}

// The stored plane's unit normal.
geometry::CVector3d UnitNormal(const CFace* face)
{
    geometry::CVector3d normal = face->GetNormal();
    normal.Normalize();
    return normal;
}

// The normal the face has in its shell: the stored one, negated when the side flag is set.
geometry::CVector3d SideNormal(const CFace* face)
{
    const geometry::CVector3d normal = UnitNormal(face);
    return face->IsReversedSide() ? -normal : normal;
}

// The use's direction along its loop.
geometry::CVector3d UseDirection(const CEdgeUse* use)
{
    return use->GetEndVertex()->GetPosition() - use->GetStartVertex()->GetPosition();
}

// Removes the first entry of the list whose edge is the given one; false when none is.
bool RemoveFirstOfEdge(std::list<CEdgeUse*>& uses, const CEdge* edge)
{
    const auto found = std::find_if(uses.begin(), uses.end(),
                                    [edge](const CEdgeUse* use)
                                    { return use != nullptr && use->GetEdge() == edge; });
    if (found == uses.end())
    {
        return false;
    }
    uses.erase(found);
    return true;
}
} // namespace

int32_t GetOperandMark(const CFace* face)
{
    return static_cast<int32_t>(MarkField(face, kOperandShift));
}

void SetOperandMark(CFace* face, int32_t mark)
{
    SetMarkField(face, kOperandShift, static_cast<uint32_t>(mark));
}

bool IsFaceVisited(const CFace* face)
{
    return MarkField(face, kTraversalShift) != 0;
}

void SetFaceVisited(CFace* face, bool visited)
{
    SetMarkField(face, kTraversalShift, visited ? 1U : 0U);
}

// Only the visited marks are cleared; operand marks and side flags stay.
void ClearFaceRuntimeFlags(CComponent& component)
{
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() == etFace)
        {
            SetFaceVisited(static_cast<CFace*>(entity), false);
        }
    }
}

void SetFaceSide(CFace* face, bool reversed)
{
    face->SetReversedSide(reversed);
}

void ToggleFaceSide(CFace* face)
{
    face->SetReversedSide(!face->IsReversedSide());
}

// Dividing the plane's d by the normal's length gives the signed distance from the origin. Times
// the area this is three times the signed volume of the cone from the origin to the face; a face
// without a normal adds 0.
double FaceVolumeTerm(const CFace* face)
{
    const double length = face->GetNormal().Length();
    if (length <= 0.0)
    {
        return 0.0;
    }
    const double offset = face->GetPlane().d() / length;
    return (face->IsReversedSide() ? -offset : offset) * face->GetArea();
}

// Expects a fresh shell, since faces are appended. Neighbours already marked visited are not
// entered, and among equally high vertices the first one met stays the top vertex.
void CSolidShell::Build(CComponent& /*component*/, CFace* seed)
{
    m_faces.push_back(seed);
    SetFaceVisited(seed, true);
    // The list grows while it is walked.
    for (size_t index = 0; index < m_faces.size(); ++index)
    {
        std::unique_ptr<CEnumEdgeUseFace> uses(m_faces[index]->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        while (uses->NextEdgeUse(use))
        {
            CVertex* start = use->GetStartVertex();
            if (m_topVertex == nullptr || start->GetPosition().z > m_topVertex->GetPosition().z)
            {
                m_topVertex = start;
            }
            const CEdge* edge = use->GetEdge();
            // More than two uses leave no single neighbour to go on to, so the flood stops here.
            // The use is kept for BuildShellGroup, Classify and KeepOuterShell.
            if (edge->GetUseCount() > 2)
            {
                m_nonManifoldUses.push_back(use);
                continue;
            }
            for (CEdgeUse* other : UsesOf(edge))
            {
                CFace* face = other->GetFace();
                if (face != nullptr && !IsFaceVisited(face))
                {
                    SetFaceVisited(face, true);
                    m_faces.push_back(face);
                    break;
                }
            }
        }
    }
}

// For a cube of side 1 centred on the origin, with d of 0.5 on its six faces and no side flag set,
// the terms add up to 3 and the result is 1. Turning all faces round changes the sign.
double CSolidShell::GetSignedVolume() const
{
    double sum = 0.0;
    for (const CFace* face : m_faces)
    {
        sum += FaceVolumeTerm(face);
    }
    return sum / 3.0;
}

// An operand mark of 3 or 6 on the first face decides alone. Otherwise the set-aside uses decide,
// and a shell without any goes by the sign of its volume, which subtract swaps. A zero measure or
// volume means keep.
int32_t CSolidShell::Classify(bool subtract)
{
    const int32_t mark = m_faces.empty() ? 0 : GetOperandMark(m_faces.front());
    if (mark == 3 || mark == 6)
    {
        m_classification = mark;
    }
    else if (!m_nonManifoldUses.empty())
    {
        double kept = 0.0;
        for (const CEdgeUse* use : m_nonManifoldUses)
        {
            if (use == nullptr)
            {
                continue;
            }
            const double measure = NonManifoldEdgeMeasure(use);
            // The largest magnitude wins, whatever its sign: measures 0.2, -0.7 and 0.5 keep -0.7
            // and remove the shell. A magnitude above 1 ends the search at once.
            if (std::fabs(measure) > std::fabs(kept))
            {
                kept = measure;
            }
            if (std::fabs(kept) > 1.0)
            {
                break;
            }
        }
        m_classification = kept < 0.0 ? kRemove : kKeep;
    }
    else
    {
        const double volume = GetSignedVolume();
        m_classification =
            (volume > 0.0 && !subtract) || (volume < 0.0 && subtract) ? kRemove : kKeep;
    }
    return m_classification;
}

// Picks, among the faces at the edge with a different operand mark, the one best aligned with this
// face, and answers how far its normal points across the edge. Classify goes by the sign; without
// a candidate the answer is 0.
double NonManifoldEdgeMeasure(const CEdgeUse* use)
{
    const CFace* face = use->GetFace();
    if (face == nullptr)
    {
        return 0.0;
    }
    const int32_t mark = GetOperandMark(face);
    // Across the edge into the face, whichever way the face is turned.
    const geometry::CVector3d across = UnitNormal(face).Cross(UseDirection(use));
    const geometry::CVector3d normal = SideNormal(face);
    const bool direction = use->IsReversedOnFace();
    double best = -1.0;
    double result = 0.0;
    for (const CEdgeUse* other : UsesOf(use->GetEdge()))
    {
        const CFace* otherFace = other->GetFace();
        if (other == use || otherFace == nullptr || GetOperandMark(otherFace) == mark)
        {
            continue;
        }
        geometry::CVector3d otherNormal = SideNormal(otherFace);
        bool otherDirection = other->IsReversedOnFace();
        // For mark 6 the turned normal also goes into the measure. For other marks the turn below
        // serves the alignment only, and measured keeps the face's own sign.
        if (GetOperandMark(otherFace) == 6 && otherDirection != direction)
        {
            otherNormal = -otherNormal;
            otherDirection = !otherDirection;
        }
        const geometry::CVector3d measured = otherNormal;
        if (otherDirection != direction)
        {
            otherNormal = -otherNormal;
        }
        // The vector across is not normalised, so the result grows with the edge's length. With
        // normal (0, 0, 1) and an edge (2, 0, 0), across is (0, 2, 0); another normal (0, 0.6,
        // 0.8) has alignment 0.8 and measure 1.2.
        const double alignment = otherNormal.Dot(normal);
        if (alignment > best)
        {
            best = alignment;
            result = measured.Dot(across);
        }
    }
    return result;
}

// Walks the shell breadth first from its first face, whose cleared side flag is the reference, and
// sets each neighbour's side from the face that reached it. The walk reuses the visited marks, so
// they are cleared for this shell's faces first.
void CSolidShell::OrientConsistently()
{
    if (m_faces.empty())
    {
        return;
    }
    std::set<const CEdge*> nonManifold;
    for (const CEdgeUse* use : m_nonManifoldUses)
    {
        if (use != nullptr)
        {
            nonManifold.insert(use->GetEdge());
        }
    }
    for (CFace* face : m_faces)
    {
        SetFaceVisited(face, false);
    }
    SetFaceSide(m_faces.front(), false);
    SetFaceVisited(m_faces.front(), true);
    std::deque<CFace*> queue{m_faces.front()};
    while (!queue.empty())
    {
        CFace* face = queue.front();
        queue.pop_front();
        std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges->Next(edge))
        {
            if (nonManifold.count(edge) != 0)
            {
                continue;
            }
            const CEdgeUse* own = nullptr;
            const CEdgeUse* other = nullptr;
            for (const CEdgeUse* use : UsesOf(edge))
            {
                if (use->GetFace() == face)
                {
                    own = own == nullptr ? use : own;
                }
                else if (other == nullptr)
                {
                    other = use;
                }
            }
            CFace* neighbour = other != nullptr ? other->GetFace() : nullptr;
            if (own == nullptr || neighbour == nullptr || IsFaceVisited(neighbour))
            {
                continue;
            }
            // The two faces run along their common edge in opposite directions.
            SetFaceSide(neighbour, other->IsReversed() == own->IsReversedOnFace());
            SetFaceVisited(neighbour, true);
            queue.push_back(neighbour);
        }
    }
}

// Takes over the other shell's faces and set-aside uses and leaves its lists empty. A pair of uses
// on the same edge, one from each shell, is dropped: edges A and B merged with A and C leave B and
// C.
void CSolidShell::Absorb(CSolidShell& other, bool flip)
{
    for (CFace* face : other.m_faces)
    {
        if (flip)
        {
            ToggleFaceSide(face);
        }
        m_faces.push_back(face);
    }
    other.m_faces.clear();
    for (auto it = m_nonManifoldUses.begin(); it != m_nonManifoldUses.end();)
    {
        if (*it != nullptr && RemoveFirstOfEdge(other.m_nonManifoldUses, (*it)->GetEdge()))
        {
            it = m_nonManifoldUses.erase(it);
        }
        else
        {
            ++it;
        }
    }
    m_nonManifoldUses.splice(m_nonManifoldUses.end(), other.m_nonManifoldUses);
}

// The loose edges are noted before their face is erased, because they are reached through the
// face. An edge that still has two or more uses at that moment is left alone.
void CSolidShell::EraseFaces(CComponent& component)
{
    for (CFace* face : m_faces)
    {
        std::vector<CEdge*> loose;
        std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges->Next(edge))
        {
            if (edge->GetUseCount() < 2 &&
                std::find(loose.begin(), loose.end(), edge) == loose.end())
            {
                loose.push_back(edge);
            }
        }
        face->EraseFrom(&component);
        for (CEdge* looseEdge : loose)
        {
            if (looseEdge->GetCurve() != nullptr)
            {
                looseEdge->DetachCurve();
            }
            looseEdge->EraseFrom(&component);
        }
    }
    m_faces.clear();
    m_nonManifoldUses.clear();
}

void CSolidShell::FlipFaces()
{
    for (CFace* face : m_faces)
    {
        ToggleFaceSide(face);
    }
}

bool CSolidShell::HoldsNonManifoldUse(const CEdgeUse* use) const
{
    return std::find(m_nonManifoldUses.begin(), m_nonManifoldUses.end(), use) !=
           m_nonManifoldUses.end();
}

// Needs at least one built shell in the group to start from. Each unvisited face at a set-aside
// edge seeds a new shell, whose own set-aside uses are walked in turn.
bool BuildShellGroup(CSolidShellGroup& group, CComponent& component)
{
    std::vector<CSolidShell*>& shells = group.GetShells();
    // Shells appended meanwhile are walked too.
    for (size_t index = 0; index < shells.size(); ++index)
    {
        // Copied: building a shell does not change this list, but the vector may move.
        const std::list<CEdgeUse*> uses = shells[index]->GetNonManifoldUses();
        for (const CEdgeUse* use : uses)
        {
            if (use == nullptr)
            {
                continue;
            }
            for (CEdgeUse* other : UsesOf(use->GetEdge()))
            {
                CFace* face = other->GetFace();
                if (other == use || face == nullptr || IsFaceVisited(face))
                {
                    continue;
                }
                SetFaceVisited(face, true);
                auto shell = std::make_unique<CSolidShell>();
                shell->Build(component, face);
                group.AddShell(shell.release());
            }
        }
    }
    return true;
}

CSolidShellGroup::~CSolidShellGroup()
{
    DeleteShells();
}

void CSolidShellGroup::DeleteShells()
{
    for (CSolidShell* shell : m_shells)
    {
        delete shell;
    }
    m_shells.clear();
    m_outerShell = -1;
}

// Orients the shells and picks the one with the highest top vertex, as no other shell of the group
// can enclose it. Tops level within the tolerance are decided by the face closest to horizontal,
// the one with the larger |z| in its unit normal.
void CSolidShellGroup::FindOuterShell()
{
    m_outerShell = -1;
    double topZ = 0.0;
    double topNormalZ = 0.0;
    for (size_t index = 0; index < m_shells.size(); ++index)
    {
        CSolidShell* shell = m_shells[index];
        shell->OrientConsistently();
        CVertex* top = shell->GetTopVertex();
        if (top == nullptr)
        {
            continue;
        }
        const std::set<const CFace*> own(shell->GetFaces().begin(), shell->GetFaces().end());
        CFace* topFace = nullptr;
        double normalZ = -1.0;
        std::unique_ptr<CEnumFaceVertex> faces(top->NewFaceEnumerator());
        CFace* face = nullptr;
        while (faces->Next(face))
        {
            if (face != nullptr && own.count(face) != 0 && std::fabs(UnitNormal(face).z) > normalZ)
            {
                normalZ = std::fabs(UnitNormal(face).z);
                topFace = face;
            }
        }
        shell->SetTopFace(topFace);
        const double z = top->GetPosition().z;
        const bool higher =
            std::fabs(z - topZ) < geometry::kLengthTolerance ? normalZ > topNormalZ : z > topZ;
        if (m_outerShell < 0 || (topFace != nullptr && higher))
        {
            m_outerShell = static_cast<int32_t>(index);
            topZ = z;
            topNormalZ = normalZ;
        }
    }
    if (m_outerShell < 0)
    {
        return;
    }
    CSolidShell* outer = m_shells[static_cast<size_t>(m_outerShell)];
    const CFace* topFace = outer->GetTopFace();
    if (topFace == nullptr)
    {
        return;
    }
    // The side flag equals (stored normal points down) when the face points up in its shell.
    if (topFace->IsReversedSide() != (topFace->GetNormal().z < 0.0))
    {
        // With a stored normal z of -0.8 and the flag clear, the top face points down in its
        // shell. The sides already agree with each other, so all faces are turned together.
        outer->FlipFaces();
    }
}

bool CSolidShellGroup::RemoveClassified(bool subtract, CComponent& component)
{
    // Every shell is classified before any is erased: a shell's classification looks at the
    // faces of the other shells around its non-manifold edges.
    for (CSolidShell* shell : m_shells)
    {
        shell->Classify(subtract);
    }
    for (CSolidShell* shell : m_shells)
    {
        const int32_t result = shell->GetClassification();
        if (result == CSolidShell::kRemove || result == 6)
        {
            shell->EraseFaces(component);
        }
    }
    // Only the shell objects go; the faces of kept shells stay in the component.
    DeleteShells();
    return true;
}

// Grows the outer shell through its set-aside uses: at each one the next face round the edge is
// found and the shell holding it is absorbed. Absorbed uses join the same pending list and are
// followed too. Shells not reached are erased from the component; without an outer shell no face
// is erased.
void CSolidShellGroup::KeepOuterShell(CComponent& component)
{
    FindOuterShell();
    if (m_outerShell < 0)
    {
        DeleteShells();
        return;
    }
    std::unique_ptr<CSolidShell> outer(m_shells[static_cast<size_t>(m_outerShell)]);
    // Once out of the list, the outer shell is passed over by the erasing loop and DeleteShells at
    // the end.
    m_shells.erase(m_shells.begin() + m_outerShell);
    std::list<CEdgeUse*>& pending = outer->GetNonManifoldUses();
    while (!pending.empty())
    {
        const CEdgeUse* use = pending.back();
        pending.pop_back();
        if (use == nullptr)
        {
            break;
        }
        const CFace* face = use->GetFace();
        const geometry::CVector3d axis = SideNormal(face);
        geometry::CVector3d across = UnitNormal(face).Cross(UseDirection(use));
        across.Normalize();
        const bool direction = use->IsReversedOnFace();
        const CEdgeUse* next = nullptr;
        double smallest = 0.0;
        for (const CEdgeUse* other : UsesOf(use->GetEdge()))
        {
            if (other == use || other->GetFace() == nullptr)
            {
                continue;
            }
            geometry::CVector3d normal = UnitNormal(other->GetFace());
            // Normals are compared as if each face ran along the edge in the same direction, so
            // one running the other way is negated.
            if (direction != other->IsReversed())
            {
                normal = -normal;
            }
            // The turn about the edge from this face towards its side normal, brought into 0 to 2
            // pi. With axis (0, 0, 1) and across (0, 1, 0), a normal (0, -1, 0) gives pi / 2 and
            // (0, 1, 0) gives 3 pi / 2; the smallest is the first face met.
            double angle = std::atan2((-normal).Dot(across), normal.Dot(axis));
            if (angle < 0.0)
            {
                angle += kFullTurn;
            }
            if (next == nullptr || angle < smallest)
            {
                next = other;
                smallest = angle;
            }
        }
        if (next == nullptr)
        {
            continue;
        }
        const auto holder = std::find_if(m_shells.begin(), m_shells.end(),
                                         [next](const CSolidShell* shell)
                                         { return shell->HoldsNonManifoldUse(next); });
        // No remaining shell holds the use, for instance because its shell was absorbed earlier.
        if (holder == m_shells.end())
        {
            continue;
        }
        CSolidShell* neighbour = *holder;
        // The current use has already left the pending list, so its counterpart on the edge goes
        // too; Absorb would otherwise append it to that list.
        RemoveFirstOfEdge(neighbour->GetNonManifoldUses(), next->GetEdge());
        // Faces agree when they run along the common edge in opposite directions, so the neighbour
        // is turned when both run the same way.
        outer->Absorb(*neighbour, next->IsReversedOnFace() == direction);
        m_shells.erase(holder);
        delete neighbour;
    }
    for (CSolidShell* shell : m_shells)
    {
        shell->EraseFaces(component);
    }
    DeleteShells();
}

} // namespace orlend::model
