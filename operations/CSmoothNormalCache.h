#pragma once

// A component's averaged vertex normals for the faces joined by smooth edges. Build fills
// the cache once (until Clear); the edge uses of the faces index into it, 0 meaning that a
// use has no averaged normal, and lookups fall back to the face's normal then.
//
// This form averages nothing: it resets the component's vertex normals and keeps the list
// empty, so every use answers its face's normal.

#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CComponent;
class CEdgeUse;

class CSmoothNormalCache
{
public:
    CSmoothNormalCache() = default;
    virtual ~CSmoothNormalCache() = default;

    // Resets the component's vertex normals and fills the cache, once until cleared; does
    // nothing while building is blocked.
    void Build(CComponent& component);
    // Forgets the normals and the built flag.
    void Clear();
    bool IsBuilt() const { return m_built; }
    void SetBuildBlocked(bool blocked) { m_buildBlocked = blocked; }
    bool IsBuildBlocked() const { return m_buildBlocked; }
    int32_t GetNormalCount() const { return static_cast<int32_t>(m_normals.size()); }

    // The averaged normal at the use's start vertex; the face's normal when the use has
    // none.
    geometry::CVector3d GetVertexNormal(const CEdgeUse* use) const;
    // The same, negated when it points away from the face normal.
    geometry::CVector3d GetVertexNormalForSide(const CEdgeUse* use,
                                               const geometry::CVector3d& faceNormal) const;

private:
    std::vector<geometry::CVector3d> m_normals;
    bool m_built = false;
    bool m_buildBlocked = false;
};

} // namespace orlend::model
