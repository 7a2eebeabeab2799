#pragma once

// The outlines of the openings that a definition's instances cut into the face they are
// glued to. The definition's edges in its cutting plane (through the axes' origin, normal to
// their z axis) are copied into a private topology that belongs to no component; the face
// finder closes them into faces, and the faces that remain after shared edges are absorbed
// and nested faces dropped are the opening outlines. Each private edge maps back to the
// definition's edge it copies. Instances inside the definition that cut openings in the
// same plane are listed as well.

#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "kernel/CMapPtrToPtr.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orlend::model
{

class CComponentInstance;
class CEdge;
class CFace;
class IEntityContainer;

class CPerimeterFinder
{
public:
    CPerimeterFinder() = default;
    CPerimeterFinder(const CPerimeterFinder&) = delete;
    CPerimeterFinder& operator=(const CPerimeterFinder&) = delete;
    // Erases the private faces and edges with undo recording suspended.
    virtual ~CPerimeterFinder();

    // Clears earlier results, then collects and computes for the plane z = 0 of the axes.
    void Build(IEntityContainer& container, const geometry::CTransformation& axes);

    int32_t GetFaceCount() const { return static_cast<int32_t>(m_faces.size()); }
    // Null out of range.
    CFace* GetFace(int32_t index) const;
    int32_t GetNestedInstanceCount() const
    {
        return static_cast<int32_t>(m_nestedInstances.size());
    }
    // Null out of range.
    CComponentInstance* GetNestedInstance(int32_t index) const;
    // The definition's edge that a private edge copies; null when it copies none.
    CEdge* MapEdge(const CEdge* edge) const;
    const mfc::CMapPtrToPtr& GetSourceEdges() const { return m_sourceEdges; }
    const geometry::CPlane3d& GetPlane() const { return m_plane; }

    // Lists the given faces (not owned) and nested instances instead of computing them; each
    // face's edges stand for themselves.
    void SetPerimeters(std::vector<CFace*> faces, std::vector<CComponentInstance*> nested);

private:
    void Clear();
    void Collect(IEntityContainer& container, const geometry::CPlane3d& plane);
    void Compute(const geometry::CPlane3d& plane);
    void SortEdges();
    void RemoveDanglingChains();
    void EraseDanglingChain(const std::unordered_map<const CEdge*, size_t>& positions, size_t index,
                            bool fromEnd);
    void FindFaces(const geometry::CPlane3d& plane);
    void ResolveSharedEdges();
    bool ResolveSharedEdge(CEdge* edge);
    void RemoveNestedFaces();
    void EraseFace(CFace* face);
    void EraseUnusedEdges();
    void Compact();

    std::vector<CEdge*> m_edges;
    std::vector<CFace*> m_faces;
    std::vector<CComponentInstance*> m_nestedInstances;
    mfc::CMapPtrToPtr m_sourceEdges;
    geometry::CPlane3d m_plane{0.0, 0.0, 1.0, 0.0};
    // False while the faces were handed in from outside (they and their edges stay).
    bool m_ownsTopology = true;
};

} // namespace orlend::model
