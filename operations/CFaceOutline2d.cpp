#include "operations/CFaceOutline2d.h"

#include "geometry/SegmentTests.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"

#include <cmath>
#include <memory>

namespace orlend::model
{

CFaceOutline2d::CFaceOutline2d(CFace* face) : m_face(face)
{
    if (face == nullptr)
    {
        return;
    }
    // The coordinate dropped: the one along which the normal is largest.
    const geometry::CVector3d normal = face->GetNormal();
    const double a = std::fabs(normal.x);
    const double b = std::fabs(normal.y);
    const double c = std::fabs(normal.z);
    m_axis = a >= b && a >= c ? 0 : (b >= c ? 1 : 2);
    if (CLoop* outer = face->GetOuterLoop())
    {
        std::unique_ptr<CEnumVertex> vertices(outer->NewVertexEnumerator());
        CVertex* vertex = nullptr;
        while (vertices != nullptr && vertices->Next(vertex))
        {
            m_outline.AddVertex(Project(vertex->GetPosition()));
        }
    }
}

geometry::CPoint2d CFaceOutline2d::Project(const geometry::CPoint3d& point) const
{
    switch (m_axis)
    {
    case 0:
        return geometry::CPoint2d(point.y, point.z);
    case 1:
        return geometry::CPoint2d(point.z, point.x);
    default:
        return geometry::CPoint2d(point.x, point.y);
    }
}

int32_t CFaceOutline2d::ClassifyPoint(const geometry::CPoint3d& point) const
{
    if (m_outline.GetVertices().empty())
    {
        return geometry::kPointOutside;
    }
    return m_outline.Classify(Project(point));
}

int32_t CFaceOutline2d::ClassifyLoop(const CLoop* loop) const
{
    if (loop == nullptr)
    {
        return 0;
    }
    bool inside = false;
    bool outside = false;
    bool any = false;
    std::unique_ptr<CEnumVertex> vertices(loop->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    while (vertices != nullptr && vertices->Next(vertex))
    {
        any = true;
        const int32_t code = ClassifyPoint(vertex->GetPosition());
        inside = inside || code == geometry::kPointInside;
        outside = outside || code == geometry::kPointOutside;
    }
    if (!any)
    {
        return 0;
    }
    if (!outside && inside)
    {
        return 2;
    }
    return outside && !inside ? 1 : 0;
}

} // namespace orlend::model
