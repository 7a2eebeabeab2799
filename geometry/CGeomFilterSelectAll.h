#pragma once

#include "geometry/IGeomFilter.h"

namespace orlend::geometry
{

// Selecting everything: every test passes and every box is wholly inside.
class CGeomFilterSelectAll : public IGeomFilter
{
public:
    bool TestBox(const CBoundingBox3d& /*box*/, bool& whollyInside) const override
    {
        whollyInside = true;
        return true;
    }
    bool BoxMayPass(const CBoundingBox3d& /*box*/) const override { return true; }
    bool TestSegment(const CPoint3d& /*a*/, const CPoint3d& /*b*/) const override { return true; }
    bool TestPoint(const CPoint3d& /*p*/) const override { return true; }
    std::unique_ptr<IGeomFilter> Clone() const override
    {
        return std::make_unique<CGeomFilterSelectAll>();
    }
    void Transform(const CTransformation& /*t*/) override {}
    const CPlane3d* GetPlane(int /*index*/) const override { return nullptr; }
};

} // namespace orlend::geometry
