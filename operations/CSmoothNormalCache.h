#pragma once

// A component's averaged vertex normals for the faces joined by smooth edges. Build fills
// the cache once (until Clear): around each vertex the fan of faces joined by smooth edges is
// averaged, weighted by the faces' corner angles, and every edge use of the fan stores the
// index of that normal for its start vertex (0 not computed, -1 the face's own normal,
// k >= 1 normal k - 1). Faces with an averaged normal at some vertex get flag bit 0x2000.

#include "geometry/CTransformation.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class CComponent;
class CEdgeUse;
class CFace;

class CSmoothNormalCache
{
public:
    CSmoothNormalCache() = default;
    virtual ~CSmoothNormalCache() = default;

    // The most entries a fan collects, so that a damaged use ring cannot hang the build.
    static constexpr int32_t kFanLimit = 1000;

    // Resets the component's vertex normals and fills the cache, once until cleared; does
    // nothing while building is blocked.
    void Build(CComponent& component);
    // Forgets the normals and the built flag.
    void Clear();
    bool IsBuilt() const { return m_built; }
    void SetBuildBlocked(bool blocked) { m_buildBlocked = blocked; }
    bool IsBuildBlocked() const { return m_buildBlocked; }
    int32_t GetNormalCount() const { return static_cast<int32_t>(m_normals.size()); }

    // Normal i, or (0, 0, 0) outside the list.
    const geometry::CVector3d& GetNormal(int32_t index) const;
    // The normal at the use's start vertex turned towards the front of the use's face.
    geometry::CVector3d GetVertexNormal(const CEdgeUse* use) const;
    // The normal at the use's start vertex, negated when it points away from the reference;
    // the reference itself for a use without an averaged normal.
    geometry::CVector3d GetVertexNormalForSide(const CEdgeUse* use,
                                               const geometry::CVector3d& faceNormal) const;

private:
    struct FanEntry
    {
        CEdgeUse* use;
        // 1 when the use's face turns like the fan's first face, 0 when reversed.
        int side;
    };
    // The fans of the face's uses without an index; the normals are averaged in the
    // coordinates the transformation maps the faces into.
    void AddFace(CFace* face, const geometry::CTransformation& transformation);
    // 0 a closed fan, 1 the limit reached walking back, 2 open on both sides.
    int CollectFan(CEdgeUse* first, std::vector<FanEntry>& fan) const;
    void ComputeFanNormal(const std::vector<FanEntry>& fan, int kind,
                          const geometry::CTransformation& transformation);

    std::vector<geometry::CVector3d> m_normals;
    bool m_built = false;
    bool m_buildBlocked = false;
};

} // namespace orlend::model
