#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "model/CVersionMap.h"
#include "model/IEntityContainer.h"

#include <cmath>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CArcCurve, CCurve, mfc::kSchemaVersionable | 3)

namespace
{

// Afterwards (x axis x y axis) . normal is never negative.
void OrientPlane(geometry::CArc3d& arc)
{
    if (arc.GetXAxis().Cross(arc.GetYAxis()).Dot(arc.GetNormal()) < 0.0)
    {
        geometry::CPlane3d plane = arc.GetPlane();
        plane.Reverse();
        arc.SetNormal(plane.GetNormal());
        arc.UpdateFromAxes(false);
    }
}

} // namespace

CArcCurve::CArcCurve(const geometry::CPoint3d& center, const geometry::CVector3d& xAxis,
                     const geometry::CVector3d& normal, double startAngle, double endAngle)
    : m_arc(center, xAxis, geometry::CUnitVector3d(normal), startAngle, endAngle)
{
}

void CArcCurve::Serialize(mfc::CArchive& archive)
{
    CCurve::Serialize(archive);
    const bool withYAxis = archive.IsStoring() || GetLoadedSchema(GetThisClass()) != 0;
    mfc::ArchiveSerializeCircle(archive, m_arc, withYAxis);
    OrientPlane(m_arc);
}

void CArcCurve::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    m_arc.Transform(transformation);
}

void CArcCurve::Swap(CEntity* other)
{
    CCurve::Swap(other);
    std::swap(m_arc, static_cast<CArcCurve*>(other)->m_arc);
}

int32_t CArcCurve::ComputeEdgeDirection(const CEdge* edge) const
{
    const double a = m_arc.AngleOf(edge->GetStartPosition());
    const double b = m_arc.AngleOf(edge->GetEndPosition());
    const bool near = std::fabs(a - b) <= geometry::kPi;
    return (near && b > a) || (!near && b < a) ? 1 : 2;
}

void CArcCurve::UpdateGeometry(bool allowFullMarker, bool radiusFromStart)
{
    CVertex* start = GetStartVertex();
    CVertex* end = GetEndVertex();
    if (start == nullptr || end == nullptr)
    {
        return;
    }
    const geometry::CPoint3d s = start->GetPosition();
    geometry::CVector3d x = s - m_arc.GetCenter();
    if (!radiusFromStart)
    {
        geometry::CUnitVector3d d(x);
        x = d * m_arc.GetRadius();
        const geometry::CVector3d n = m_arc.GetNormal();
        m_arc.SetNormal(d.Cross(n.Cross(d)));
    }
    m_arc.SetCenterAndAxes(m_arc.GetCenter(), x, m_arc.GetYAxis());
    m_arc.UpdateFromAxes(true);
    double endAngle = geometry::kTwoPi;
    if (start != end)
    {
        endAngle = m_arc.AngleOf(end->GetPosition());
    }
    else if (allowFullMarker && start->GetEdgeCount() == 2)
    {
        endAngle = 0.0;
    }
    m_arc.SetAngles(0.0, endAngle);
}

double CArcCurve::GetLength() const
{
    if (HasStraightEdgeFlag())
    {
        return CCurve::GetLength();
    }
    if (m_arc.IsFullCircle(false))
    {
        return m_arc.GetRadius() * geometry::kTwoPi;
    }
    return (m_arc.GetEndAngle() - m_arc.GetStartAngle()) * m_arc.GetRadius();
}

CCurve* CArcCurve::CreateEmptyLike() const
{
    auto* curve = new CArcCurve(m_arc.GetCenter(), m_arc.GetXAxis(), m_arc.GetNormal(), 0.0,
                                geometry::kTwoPi);
    curve->SetStraightEdgeFlag(HasStraightEdgeFlag());
    return curve;
}

CArcCurve* CArcCurve::CreateSubArc(double a, double b, int32_t count, IEntityContainer* component,
                                   COctree& octree) const
{
    const geometry::CPoint3d p0 = m_arc.PointAt(a);
    const geometry::CPoint3d p1 = m_arc.PointAt(b);
    if (p0.IsEqual(p1, geometry::kLengthTolerance) || count < 1)
    {
        return nullptr;
    }
    auto* curve =
        new CArcCurve(m_arc.GetCenter(), p0 - m_arc.GetCenter(), m_arc.GetNormal(), 0.0, b - a);
    CVertex* v = octree.FindOrCreateVertex(p0);
    for (int32_t i = 1; i <= count; ++i)
    {
        CVertex* w = octree.FindOrCreateVertex(m_arc.PointAt(a + i * (b - a) / count));
        auto* edge = new CEdge(v, w, false);
        if (GetFirstEdge() != nullptr)
        {
            edge->CopyPropertiesFrom(GetFirstEdge());
        }
        edge->SetCurve(curve);
        if (component != nullptr)
        {
            component->Add(edge);
        }
        if (i == 1)
        {
            curve->SetFirstEdge(edge);
        }
        curve->SetLastEdge(edge);
        v = w;
    }
    return curve;
}

bool IsCircularArcCurve(const CCurve* curve)
{
    return curve != nullptr && curve->GetEntityType() == etArcCurve &&
           static_cast<const CArcCurve*>(curve)->GetArc().IsCircular();
}

} // namespace orlend::model
