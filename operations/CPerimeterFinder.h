#pragma once

// The face perimeters of a container's geometry that lie in one plane (through a
// transformation's origin, normal to its z axis), with a map from each perimeter edge to
// the container's edge it stands for. The cut-opening code of glued instances reads them.
//
// This form finds the faces of the container that lie in the plane and takes each as its
// own perimeter, so every edge stands for itself.

#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"

#include <cstdint>
#include <map>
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
    virtual ~CPerimeterFinder() = default;

    void Compute(IEntityContainer& container, const geometry::CTransformation& transformation);

    int32_t GetPerimeterCount() const { return static_cast<int32_t>(m_perimeters.size()); }
    // Null out of range.
    CFace* GetPerimeterAt(int32_t index) const;
    // The container's edge a perimeter edge stands for; null when it stands for none.
    CEdge* MapEdge(const CEdge* edge) const;
    // The instances nested in the container whose own perimeters count as well.
    int32_t GetNestedInstanceCount() const { return static_cast<int32_t>(m_nested.size()); }
    // Null out of range.
    CComponentInstance* GetNestedInstanceAt(int32_t index) const;
    // Lists the given faces and nested instances instead of computing them.
    void SetPerimeters(std::vector<CFace*> faces, std::vector<CComponentInstance*> nested);
    const geometry::CPlane3d& GetPlane() const { return m_plane; }

private:
    geometry::CPlane3d m_plane{0.0, 0.0, 1.0, 0.0};
    std::vector<CFace*> m_perimeters;
    std::vector<CComponentInstance*> m_nested;
    std::map<const CEdge*, CEdge*> m_edges;
};

} // namespace orlend::model
