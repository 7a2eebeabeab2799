#pragma once

#include "geometry/IGeomFilter.h"

#include <vector>

namespace orlend::geometry
{

// Filters that must all pass, asked in the order they were added; the first refusal ends
// a test. Without members everything passes. The combination owns its members.
class CGeomFilterCombined : public IGeomFilter
{
public:
    CGeomFilterCombined() = default;
    CGeomFilterCombined(std::unique_ptr<IGeomFilter> first, std::unique_ptr<IGeomFilter> second);

    // Appends a member (null is ignored).
    void Add(std::unique_ptr<IGeomFilter> filter);

    // Wholly inside when every member says so.
    bool TestBox(const CBoundingBox3d& box, bool& whollyInside) const override;
    bool BoxMayPass(const CBoundingBox3d& box) const override;
    bool TestSegment(const CPoint3d& a, const CPoint3d& b) const override;
    bool TestPoint(const CPoint3d& p) const override;
    // Clones of every member, in order.
    std::unique_ptr<IGeomFilter> Clone() const override;
    void Transform(const CTransformation& t) override;
    // The first member's non-null answer.
    const CPlane3d* GetPlane(int index) const override;

private:
    std::vector<std::unique_ptr<IGeomFilter>> m_filters;
};

} // namespace orlend::geometry
