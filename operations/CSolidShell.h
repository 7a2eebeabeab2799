#pragma once

// Shells of a solid's faces: faces connected across edges of at most two uses. An edge with
// three or more uses separates shells, and the shells meeting at such edges form a group.
// The solid operations classify the shells, orient them, keep a group's outer shell and
// erase the faces of shells that must go.
//
// A face's side flag is its reversed marker (CFace::IsReversedSide): set, the face counts
// turned against its stored plane and loops. The shells turn faces by this flag alone and
// leave the geometry as it is; an edge use's effective direction is its stored direction
// exclusive-or the flag (CEdgeUse::IsReversedOnFace).

#include <cstdint>
#include <list>
#include <vector>

namespace orlend::model
{

class CComponent;
class CEdgeUse;
class CFace;
class CVertex;

// The operand mark (bits 7 to 9 of the face's solid marks) and the traversal mark (bits 10
// to 12; 0 not yet visited).
int32_t GetOperandMark(const CFace* face);
void SetOperandMark(CFace* face, int32_t mark);
bool IsFaceVisited(const CFace* face);
void SetFaceVisited(CFace* face, bool visited);
// Clears the traversal mark of every face of the component.
void ClearFaceRuntimeFlags(CComponent& component);
// Sets or toggles the side flag alone.
void SetFaceSide(CFace* face, bool reversed);
void ToggleFaceSide(CFace* face);
// The face's share of three times the signed volume: the plane offset per unit normal,
// negated when the side flag is set, times the area.
double FaceVolumeTerm(const CFace* face);

class CSolidShell
{
public:
    // Classification results.
    static constexpr int32_t kKeep = 1;
    static constexpr int32_t kRemove = 2;

    CSolidShell() = default;
    ~CSolidShell() = default;
    CSolidShell(const CSolidShell&) = delete;
    CSolidShell& operator=(const CSolidShell&) = delete;

    // Collects the faces reached from the seed across edges of at most two uses; the uses
    // met on edges of more uses are listed as non-manifold.
    void Build(CComponent& component, CFace* seed);
    // One third of the sum of plane offset times area over the faces: negative for a closed
    // shell whose faces point outwards.
    double GetSignedVolume() const;
    // 1 keep or 2 remove (or the merged-face mark 3 or 6 of the first face); stored.
    int32_t Classify(bool subtract);
    // Turns the faces to agree with the first face, whose side flag is cleared, across every
    // edge but the non-manifold ones.
    void OrientConsistently();
    // Takes the other shell's faces (turned when flip is set) and non-manifold uses; a use of
    // an edge both shells list cancels against the other's first entry of that edge.
    void Absorb(CSolidShell& other, bool flip);
    // Erases the faces from the component, with the edges that they alone used.
    void EraseFaces(CComponent& component);
    void FlipFaces();

    const std::vector<CFace*>& GetFaces() const { return m_faces; }
    std::list<CEdgeUse*>& GetNonManifoldUses() { return m_nonManifoldUses; }
    const std::list<CEdgeUse*>& GetNonManifoldUses() const { return m_nonManifoldUses; }
    bool HoldsNonManifoldUse(const CEdgeUse* use) const;
    CVertex* GetTopVertex() const { return m_topVertex; }
    CFace* GetTopFace() const { return m_topFace; }
    void SetTopFace(CFace* face) { m_topFace = face; }
    int32_t GetClassification() const { return m_classification; }

private:
    std::vector<CFace*> m_faces;
    std::list<CEdgeUse*> m_nonManifoldUses;
    CVertex* m_topVertex = nullptr;
    CFace* m_topFace = nullptr;
    int32_t m_classification = 0;
};

class CSolidShellGroup
{
public:
    CSolidShellGroup() = default;
    // Deletes the shells; the model's faces stay.
    ~CSolidShellGroup();
    CSolidShellGroup(const CSolidShellGroup&) = delete;
    CSolidShellGroup& operator=(const CSolidShellGroup&) = delete;

    // The group takes the shell.
    void AddShell(CSolidShell* shell) { m_shells.push_back(shell); }
    std::vector<CSolidShell*>& GetShells() { return m_shells; }
    int32_t GetOuterShellIndex() const { return m_outerShell; }

    // Orients every shell and picks the one with the highest top vertex; its faces are
    // flipped when its top face points down.
    void FindOuterShell();
    // Classifies every shell and erases the faces of those classified 2 or 6; the group is
    // emptied.
    bool RemoveClassified(bool subtract, CComponent& component);
    // Joins to the outer shell the shells next to it around its non-manifold edges and
    // erases the faces of the others; the group is emptied.
    void KeepOuterShell(CComponent& component);

private:
    void DeleteShells();

    std::vector<CSolidShell*> m_shells;
    int32_t m_outerShell = -1;
};

// Completes the group from its first shell: every face across a non-manifold edge of one of
// its shells that is not yet visited seeds a further shell.
bool BuildShellGroup(CSolidShellGroup& group, CComponent& component);

// How the faces of other operands at the use's edge lie against the use's face: the sign
// tells whether the face lies inside the nearest other face (negative) or outside; 0 when
// the edge has no face of another operand.
double NonManifoldEdgeMeasure(const CEdgeUse* use);

} // namespace orlend::model
