/*
 * Keeps a circular or elliptical arc beside the chain of straight edges that approximates it, and
 * keeps the two in step when either changes. UpdateGeometry derives the arc from the end vertices,
 * while the reshaping, resizing and dragging methods change the arc first and then set the
 * vertices at even angles along it. Since the edges are chords inside the arc, points asked of the
 * curve are taken on the arc and then carried radially onto the edges. Vertices come from
 * GetVertices in chain order, and n edges give n + 1 entries, a closed curve's first vertex coming
 * again at the end.
 */
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CVersionMap.h"
#include "model/IEntityContainer.h"

#include <cmath>
#include <vector>

namespace orlend::model
{

// The versionable flag goes with Serialize, which still reads data of schemas older than 3.
ORLEND_IMPLEMENT_SERIAL(CArcCurve, CCurve, mfc::kSchemaVersionable | 3)

namespace
{

// Afterwards (x axis x y axis) . normal is never negative.
void OrientPlane(geometry::CArc3d& arc)
{
    // A negative triple product means the normal points against the turn from x axis to y axis, so
    // the normal is flipped and the axes stay.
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
    // Data of schema 0 holds no y axis, so it must not be read there. Storing writes it, and the
    // loaded schema is asked for only when loading.
    const bool withYAxis = archive.IsStoring() || GetLoadedSchema(GetThisClass()) != 0;
    mfc::ArchiveSerializeCircle(archive, m_arc, withYAxis);
    // Runs when storing as well, so saving can also flip the normal of the arc in memory.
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
    // The cast is unchecked: the other entity must be a CArcCurve.
    std::swap(m_arc, static_cast<CArcCurve*>(other)->m_arc);
}

// Answers 1 for an edge that runs with growing angle and 2 for one that runs against it, taking
// the shorter way round. From 350 to 10 degrees the difference is 340, more than half a turn, so
// the edge crosses angle zero and the smaller end angle means 1. Equal angles give 2.
int32_t CArcCurve::ComputeEdgeDirection(const CEdge* edge) const
{
    const double a = m_arc.AngleOf(edge->GetStartPosition());
    const double b = m_arc.AngleOf(edge->GetEndPosition());
    const bool near = std::fabs(a - b) <= geometry::kPi;
    return (near && b > a) || (!near && b < a) ? 1 : 2;
}

// Rebuilds the arc from its end vertices, with the start vertex on the x axis at angle 0. The
// centre stays; the radius is either the start vertex's distance from it or, without
// radiusFromStart, the old one. Without both end vertices the arc is left as it is.
void CArcCurve::UpdateGeometry(bool allowFullMarker, bool radiusFromStart)
{
    CVertex* start = GetStartVertex();
    CVertex* end = GetEndVertex();
    if (start == nullptr || end == nullptr)
    {
        return;
    }
    geometry::CPoint3d s = start->GetPosition();
    geometry::CPoint3d e = end->GetPosition();
    // An ellipse is regenerated as the unit circle that its frame maps onto it.
    const bool elliptical =
        !IsCircularArcCurve(this) &&
        std::fabs(m_arc.GetXAxis().Cross(m_arc.GetYAxis()).Dot(m_arc.GetNormal())) >=
            geometry::kLengthToleranceSquared;
    geometry::CTransformation frame;
    if (elliptical)
    {
        // The frame is inverted only because its axes span a volume above the tolerance; a flatter
        // one has no usable inverse and takes the plain path.
        frame = geometry::CTransformation(m_arc.GetXAxis(), m_arc.GetYAxis(), m_arc.GetNormal(),
                                          m_arc.GetCenter());
        const geometry::CTransformation inverse = frame.Inverse();
        m_arc.Transform(inverse);
        // The end points must go into the same frame as the arc, or the angles below would be
        // measured on the ellipse instead of the unit circle.
        s = inverse * s;
        e = inverse * e;
    }
    geometry::CVector3d x = s - m_arc.GetCenter();
    if (!radiusFromStart)
    {
        geometry::CUnitVector3d d(x);
        x = d * m_arc.GetRadius();
        const geometry::CVector3d n = m_arc.GetNormal();
        // d x (n x d) is the part of the normal at right angles to d, so the plane tilts just
        // enough to contain the start vertex.
        m_arc.SetNormal(d.Cross(n.Cross(d)));
    }
    m_arc.SetCenterAndAxes(m_arc.GetCenter(), x, m_arc.GetYAxis());
    m_arc.UpdateFromAxes(true);
    double endAngle = geometry::kTwoPi;
    if (start != end)
    {
        endAngle = m_arc.AngleOf(e);
    }
    else if (allowFullMarker && start->GetEdgeCount() == 2)
    {
        // A closed curve normally ends at a full turn; here both angles become 0 instead, if the
        // caller allows it and just two edges meet at the shared vertex.
        endAngle = 0.0;
    }
    m_arc.SetAngles(0.0, endAngle);
    if (elliptical)
    {
        m_arc.Transform(frame);
    }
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
    // The sweep in radians times the radius: from 0 to a quarter turn at radius 2 gives about
    // 3.14.
    return (m_arc.GetEndAngle() - m_arc.GetStartAngle()) * m_arc.GetRadius();
}

// Copies the circle and the straight-edge flag but neither the edges nor the angles, which span a
// full turn. The caller owns the new curve.
CCurve* CArcCurve::CreateEmptyLike() const
{
    auto* curve = new CArcCurve(m_arc.GetCenter(), m_arc.GetXAxis(), m_arc.GetNormal(), 0.0,
                                geometry::kTwoPi);
    curve->SetStraightEdgeFlag(HasStraightEdgeFlag());
    return curve;
}

// Builds a new curve with count edges over the angles a to b of this arc. For 0 to 90 degrees and
// 3 edges the vertices lie at 0, 30, 60 and 90. Answers null when the ends coincide, so a whole
// turn can't be made this way.
CArcCurve* CArcCurve::CreateSubArc(double a, double b, int32_t count, IEntityContainer* component,
                                   COctree& octree) const
{
    const geometry::CPoint3d p0 = m_arc.PointAt(a);
    const geometry::CPoint3d p1 = m_arc.PointAt(b);
    if (p0.IsEqual(p1, geometry::kLengthTolerance) || count < 1)
    {
        return nullptr;
    }
    // The new x axis points at p0, so the angles start at 0 and end at b - a.
    auto* curve =
        new CArcCurve(m_arc.GetCenter(), p0 - m_arc.GetCenter(), m_arc.GetNormal(), 0.0, b - a);
    CVertex* v = octree.FindOrCreateVertex(p0);
    for (int32_t i = 1; i <= count; ++i)
    {
        // Each angle is computed from a, not added up, so rounding does not build up towards b.
        // The octree lets the new edges share vertices that already exist there.
        CVertex* w = octree.FindOrCreateVertex(m_arc.PointAt(a + i * (b - a) / count));
        auto* edge = new CEdge(v, w, false);
        // This is the first edge of the source curve, not of the new one; its properties pass to
        // each new edge.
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

// Finds where the ray from the centre through the point crosses the edges. On false, out has still
// been overwritten with the point's projection onto the plane.
bool CArcCurve::ProjectRadiallyOntoEdges(const geometry::CPoint3d& point,
                                         geometry::CPoint3d& out) const
{
    const geometry::CPoint3d& center = m_arc.GetCenter();
    out = m_arc.GetPlane().ProjectPoint(point);
    if (out.IsEqual(center, geometry::kLengthTolerance))
    {
        return false;
    }
    const geometry::CLine3d ray(center, out);
    std::vector<CVertex*> vertices;
    GetVertices(vertices);
    for (size_t i = 1; i < vertices.size(); ++i)
    {
        double t = 0.0;
        // A negative t is a crossing on the far side of the centre, which a closed curve also has.
        if (ray.IntersectSegment(vertices[i - 1]->GetPosition(), vertices[i]->GetPosition(), t) &&
            t > 0.0)
        {
            out = ray.PointAt(t);
            return true;
        }
    }
    return false;
}

bool CArcCurve::GetQuadrantPoints(geometry::CPoint3d& p1, geometry::CPoint3d& p2,
                                  geometry::CPoint3d& p3, geometry::CPoint3d& p4) const
{
    if (!IsCircularArcCurve(this) || !m_arc.IsFullCircle(true))
    {
        return false;
    }
    std::vector<CVertex*> vertices;
    if (GetVertices(vertices) == 0)
    {
        return false;
    }
    // The first quadrant point is the extreme vertex along y for a circle facing x, else
    // along x.
    const geometry::CVector3d n = m_arc.GetNormal();
    const bool alongY = n.x > n.y && n.x > n.z;
    p1 = vertices.front()->GetPosition();
    for (const CVertex* vertex : vertices)
    {
        const geometry::CPoint3d& p = vertex->GetPosition();
        if (alongY ? p.y > p1.y : p.x > p1.x)
        {
            p1 = p;
        }
    }
    // The other three points lie at quarter turns from p1 and need not be vertices: with 10 even
    // edges of 36 degrees, 90 degrees is 2.5 edges on, the middle of an edge.
    const double h = m_arc.AngleOf(p1);
    return ProjectRadiallyOntoEdges(m_arc.PointAt(h + geometry::kHalfPi), p2) &&
           ProjectRadiallyOntoEdges(m_arc.PointAt(h + geometry::kPi), p3) &&
           ProjectRadiallyOntoEdges(m_arc.PointAt(h + 3.0 * geometry::kHalfPi), p4);
}

bool CArcCurve::GetMidPoint(geometry::CPoint3d& point) const
{
    if (!IsCircularArcCurve(this) || m_arc.IsFullCircle(true))
    {
        return false;
    }
    return ProjectRadiallyOntoEdges(
        m_arc.PointAt((m_arc.GetStartAngle() + m_arc.GetEndAngle()) / 2.0), point);
}

// Compares directions only, which is enough since each face already contains an edge of the curve.
// Edges without faces do not count against it.
bool CArcCurve::LiesInFacePlanes() const
{
    if (!IsCircularArcCurve(this))
    {
        return false;
    }
    std::vector<CEdge*> edges;
    GetEdges(edges);
    const geometry::CVector3d normal = m_arc.GetNormal();
    for (const CEdge* edge : edges)
    {
        CEnumFaceEdge faces(edge);
        CFace* face = nullptr;
        while (faces.Next(face))
        {
            if (face != nullptr && !face->GetNormal().IsParallelTo(normal))
            {
                return false;
            }
        }
    }
    return true;
}

// Tests the true arc, not its edges: the middle of a long chord lies inside the radius and fails.
bool CArcCurve::IsPointOnCurve(const geometry::CPoint3d& point) const
{
    if (m_arc.GetPlane().DistanceTo(point) > geometry::kLengthTolerance ||
        std::fabs((point - m_arc.GetCenter()).Length() - m_arc.GetRadius()) >
            geometry::kLengthTolerance)
    {
        return false;
    }
    const double a = m_arc.AngleOf(point);
    return a + geometry::kLengthToleranceSquared >= m_arc.GetStartAngle() &&
           a - geometry::kLengthToleranceSquared <= m_arc.GetEndAngle();
}

void CArcCurve::PlaceVertices(const std::vector<CVertex*>& vertices, size_t count, double step)
{
    double angle = m_arc.GetStartAngle();
    for (size_t i = 0; i < count && i < vertices.size(); ++i)
    {
        vertices[i]->SetPosition(m_arc.PointAt(angle));
        angle += step;
    }
}

void CArcCurve::ReshapeThrough(const geometry::CPoint3d& point)
{
    MarkChanged(true);
    std::vector<CVertex*> vertices;
    const int32_t count = GetVertices(vertices);
    // With two vertices there is no interior vertex to move, and the single edge can't bend.
    if (count <= 2)
    {
        return;
    }
    const geometry::CPoint3d s = vertices.front()->GetPosition();
    const geometry::CPoint3d e = vertices.back()->GetPosition();
    const geometry::CPoint3d middle =
        m_arc.PointAt((m_arc.GetStartAngle() + m_arc.GetEndAngle()) / 2.0);
    const geometry::CLine3d ray(m_arc.GetCenter(), middle);
    // Only the part of the point along the ray through the arc's middle counts; sideways movement
    // is dropped.
    const geometry::CPoint3d target = ray.ProjectPoint(point);
    geometry::CPoint3d q = target;
    // The chord between the vertices lies inside the arc: the arc is bent further out until
    // the edges themselves pass through the target.
    for (int32_t round = 0; round < kMaxFitRounds; ++round)
    {
        m_arc = geometry::CArc3d(s, q, e);
        const double step = (m_arc.GetEndAngle() - m_arc.GetStartAngle()) / (count - 1);
        const std::vector<CVertex*> interior(vertices.begin() + 1, vertices.end() - 1);
        double angle = m_arc.GetStartAngle() + step;
        for (CVertex* vertex : interior)
        {
            vertex->SetPosition(m_arc.PointAt(angle));
            angle += step;
        }
        geometry::CPoint3d reached;
        if (!ProjectRadiallyOntoEdges(q, reached) ||
            reached.IsEqual(target, geometry::kLengthTolerance))
        {
            break;
        }
        // Pushes q out by the distance the edges fall short. With an even number of edges a vertex
        // sits at the middle, so the first round already ends the loop.
        q = q + (target - reached);
    }
}

// Treats the curve as a full circle, spacing vertices over a whole turn, so it suits closed
// curves. The centre stays and the edges, not the arc, are fitted to the target.
void CArcCurve::ResizeThrough(const geometry::CPoint3d& directionPoint,
                              const geometry::CPoint3d& point)
{
    const geometry::CPoint3d& center = m_arc.GetCenter();
    const geometry::CPoint3d inPlane = m_arc.GetPlane().ProjectPoint(point);
    const geometry::CVector3d toward = directionPoint - center;
    if (inPlane.IsEqual(center, geometry::kLengthTolerance) || !toward.IsNonZero())
    {
        return;
    }
    std::vector<CVertex*> vertices;
    const int32_t count = GetVertices(vertices);
    if (count < 2)
    {
        return;
    }
    MarkChanged(true);
    const geometry::CLine3d ray(center, geometry::CUnitVector3d(toward));
    const geometry::CPoint3d target = ray.ProjectPoint(point);
    geometry::CPoint3d q = target;
    for (int32_t round = 0; round < kMaxFitRounds; ++round)
    {
        geometry::CVector3d x = m_arc.GetXAxis();
        if (!x.SetLength((q - center).Length()))
        {
            break;
        }
        m_arc.SetCenterAndAxes(center, x, m_arc.GetYAxis());
        m_arc.UpdateFromAxes(true);
        // The last entry is left out because on a closed curve it is the first vertex again.
        PlaceVertices(vertices, static_cast<size_t>(count - 1), geometry::kTwoPi / (count - 1));
        geometry::CPoint3d reached;
        if (!ProjectRadiallyOntoEdges(q, reached) ||
            reached.IsEqual(target, geometry::kLengthTolerance))
        {
            break;
        }
        // With 4 edges, a target at 10 and the ray through an edge's middle, radius 10 reaches
        // 7.07, then 12.93 reaches 9.14, closing in on 14.14.
        q = q + (target - reached);
    }
}

// An end of an open arc is left to CCurve. On a closed curve the drag sets the radius, and any
// other vertex bends the arc through the new position between fixed ends.
void CArcCurve::MoveEnd(CVertex* vertex, geometry::CPoint3d& oldPosition,
                        const geometry::CPoint3d& position)
{
    const bool full = IsClosed(true);
    if (!full && (vertex == GetStartVertex() || vertex == GetEndVertex()))
    {
        CCurve::MoveEnd(vertex, oldPosition, position);
        return;
    }
    std::vector<CVertex*> vertices;
    const int32_t count = GetVertices(vertices);
    if (count < 2 || vertex == nullptr)
    {
        return;
    }
    oldPosition = vertex->GetPosition();
    double step = 0.0;
    if (full)
    {
        // Only the distance counts: dragging to 8 from the centre gives radius 8 whatever the
        // direction.
        const double d = (position - m_arc.GetCenter()).Length();
        geometry::CVector3d x = m_arc.GetXAxis();
        if (d < geometry::kLengthTolerance || !x.SetLength(d))
        {
            return;
        }
        MarkChanged(true);
        m_arc.SetCenterAndAxes(m_arc.GetCenter(), x, m_arc.GetYAxis());
        m_arc.UpdateFromAxes(true);
        step = geometry::kTwoPi / (count - 1);
    }
    else
    {
        MarkChanged(true);
        m_arc = geometry::CArc3d(vertices.front()->GetPosition(), position,
                                 vertices.back()->GetPosition());
        step = (m_arc.GetEndAngle() - m_arc.GetStartAngle()) / (count - 1);
    }
    // All vertices are spaced evenly again, so the dragged one need not land exactly on the given
    // position.
    PlaceVertices(vertices, vertices.size(), step);
}

// The type is checked before the cast, and ellipses share the type, so the arc itself is asked
// too. Null gives false.
bool IsCircularArcCurve(const CCurve* curve)
{
    return curve != nullptr && curve->GetEntityType() == etArcCurve &&
           static_cast<const CArcCurve*>(curve)->GetArc().IsCircular();
}

} // namespace orlend::model
