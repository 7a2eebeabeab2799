#pragma once

// Visitors that loops hand their vertex positions or their edge uses to, in ring order from
// the first use; the walk stops as soon as a visit answers false. Faces build them on the
// stack to grow boxes, measure distances and draw.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <vector>

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{

class CEdgeUse;

class CPointProc
{
public:
    virtual ~CPointProc() = default;
    virtual bool Visit(const geometry::CPoint3d& point) = 0;
};

class CEdgeUseProc
{
public:
    virtual ~CEdgeUseProc() = default;
    virtual bool Visit(CEdgeUse* use) = 0;
};

// Grows a box (not owned) by each point, transformed first when a transformation is given.
class CAccumulateExtents : public CPointProc
{
public:
    explicit CAccumulateExtents(geometry::CBoundingBox3d* box,
                                const geometry::CTransformation* transformation = nullptr)
        : m_box(box), m_transformation(transformation)
    {
    }
    bool Visit(const geometry::CPoint3d& point) override;

private:
    geometry::CBoundingBox3d* m_box;
    const geometry::CTransformation* m_transformation;
};

// Keeps the points in the order visited.
class CCollectPointsProc : public CPointProc
{
public:
    bool Visit(const geometry::CPoint3d& point) override
    {
        m_points.push_back(point);
        return true;
    }
    const std::vector<geometry::CPoint3d>& GetPoints() const { return m_points; }

private:
    std::vector<geometry::CPoint3d> m_points;
};

// The largest distance of the points from the line through two points.
class CDistanceFromLineProc : public CPointProc
{
public:
    CDistanceFromLineProc(const geometry::CPoint3d& first, const geometry::CPoint3d& second)
        : m_line(first, second)
    {
    }
    bool Visit(const geometry::CPoint3d& point) override;
    double GetMaxDistance() const { return m_maxDistance; }

private:
    geometry::CLine3d m_line;
    double m_maxDistance = 0.0;
};

// The extents of the points along two axes, measured from the first point.
class CCornersProc : public CPointProc
{
public:
    CCornersProc(const geometry::CVector3d& axis1, const geometry::CVector3d& axis2)
        : m_axis1(axis1), m_axis2(axis2)
    {
    }
    bool Visit(const geometry::CPoint3d& point) override;
    geometry::CPoint3d GetMinCorner() const;
    geometry::CPoint3d GetMaxCorner() const;
    double GetExtent1() const;
    double GetExtent2() const;

private:
    geometry::CVector3d m_axis1;
    geometry::CVector3d m_axis2;
    bool m_started = false;
    geometry::CPoint3d m_origin;
    double m_min1 = 0.0;
    double m_max1 = 0.0;
    double m_min2 = 0.0;
    double m_max2 = 0.0;
};

} // namespace orlend::model
