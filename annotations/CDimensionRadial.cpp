/*
 * Shows the radius or diameter of an arc, either bound to an arc edge or living on a stored arc.
 * Measuring and geometry start from GetArc, which copies the edge's present arc into m_arc, so
 * that dropping the edge leaves the last known arc behind. The leader is held as an angle on the
 * arc and one number for its distance; SetLeaderFromPoint derives both from a point and
 * GetGeometry turns them back into points. m_edge and the back reference on it belong together:
 * SetArcEdge unregisters while the old pointer is still set, assigns, then registers.
 */
#include "annotations/CDimensionRadial.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/detail/ChangedAssign.h"
#include "components/CEntitySet.h"
#include "foundation/LocalizedString.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "render/api/IModelView.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// The 2 is the class version that Serialize compares against when reading; raise it together with
// a new version test there when the stored fields change.
ORLEND_IMPLEMENT_SERIAL(CDimensionRadial, CDimension, mfc::kSchemaVersionable | 2)

namespace
{

constexpr double kPi = std::numbers::pi;
// In radians. GetGeometry allows this much at the limits of its angle ranges, so an angle that
// rounding puts just past the arc's end still counts as on the arc.
constexpr double kAngleSlack = 0.001;

} // namespace

CDimensionRadial::CDimensionRadial(model::CEdge* edge) : m_edge(edge)
{
    RegisterReferences();
}

void CDimensionRadial::RegisterReferences()
{
    if (m_edge != nullptr)
    {
        model::AddBackReference(m_edge, this);
    }
}

void CDimensionRadial::UnregisterReferences()
{
    model::CTarvioModel* model = model::GetCurrentModel();
    // Without a current model that already has a back reference map there is no entry to remove,
    // and the call does nothing.
    if (m_edge != nullptr && model != nullptr && model->FindBackReferences() != nullptr)
    {
        model::RemoveBackReference(m_edge, this);
    }
}

void CDimensionRadial::Serialize(mfc::CArchive& archive)
{
    CDimension::Serialize(archive);
    if (archive.IsStoring())
    {
        // The flag makes a bound dimension write a null edge, which sends it through the branch
        // below that stores its own arc. The edge stays bound in memory.
        model::CEdge* edge = m_storeWithoutEdge ? nullptr : m_edge;
        mfc::WriteObject(archive, edge);
        mfc::ArchiveWriteDouble(archive, m_angle);
        mfc::ArchiveWriteDouble(archive, m_leaderPosition);
        mfc::ArchiveWriteByte(archive, m_diameter ? 1 : 0);
        if (edge == nullptr)
        {
            geometry::CArc3d arc = GetArc();
            mfc::ArchiveSerializeCircle(archive, arc, true);
            // The request holds for one storing only, so the next one writes the edge again.
            m_storeWithoutEdge = false;
        }
        return;
    }
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    m_edge = model::ArchiveReadEdge(archive);
    m_angle = mfc::ArchiveReadDouble(archive);
    m_leaderPosition = mfc::ArchiveReadDouble(archive);
    m_diameter = mfc::ArchiveReadByte(archive) != 0;
    // The same test as on storing: an arc follows in the stream only after a null edge, so reading
    // one in the other case would shift everything behind it.
    if (m_edge == nullptr)
    {
        mfc::ArchiveSerializeCircle(archive, m_arc, version >= 2);
    }
    // Has to follow the reading of m_edge, which names the edge to register on; for a free
    // dimension it does nothing.
    RegisterReferences();
}

bool CDimensionRadial::CollectDependents(model::CEntitySet& set)
{
    // A bound dimension can join only after its edge has joined, and a dimension already in the
    // set is not taken twice. A free one passes without an edge.
    if (set.Contains(this) || (m_edge != nullptr && !set.Contains(m_edge)))
    {
        return false;
    }
    return CDimension::CollectDependents(set);
}

void CDimensionRadial::SwapContents(CEntity* other)
{
    CDimension::SwapContents(other);
    auto* dimension = mfc::DynamicDownCast<CDimensionRadial>(other);
    // An entity of another class gets only the base part exchanged.
    if (dimension != nullptr)
    {
        std::swap(m_edge, dimension->m_edge);
        std::swap(m_arc, dimension->m_arc);
        std::swap(m_angle, dimension->m_angle);
        std::swap(m_leaderPosition, dimension->m_leaderPosition);
        std::swap(m_diameter, dimension->m_diameter);
    }
}

void CDimensionRadial::OnBackReferenceEvent(int32_t event, model::CEntity*, void* data)
{
    if (m_edge == nullptr)
    {
        return;
    }
    if (event == model::kBackReferenceErased)
    {
        DropArcEdge();
        return;
    }
    if (event == model::kBackReferenceCurveChanged)
    {
        const auto* curve = static_cast<model::CEntity*>(data);
        const auto* arc = curve != nullptr && curve->GetEntityType() == model::etArcCurve
                              ? static_cast<const model::CArcCurve*>(curve)
                              : nullptr;
        // The binding survives only if the curve handed over in data is a circular arc; null,
        // another curve type or an elliptical arc has no single radius to show, so the dimension
        // goes on with its stored arc.
        if (arc == nullptr || !arc->GetArc().IsCircular())
        {
            DropArcEdge();
        }
    }
}

int32_t CDimensionRadial::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means that the check is already over and is passed on as it is. The
            // base class check is handed in as a callback.
            if (const auto ended = model::BeginValidityCheck(
                    *this, GetThisClass(), u"CDimensionRadial", results,
                    [&] { return CDimension::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // Comes before the back reference test, which looks the edge up in the map and may
            // register on it.
            if (m_edge != nullptr && !m_edge->IsKindOf(model::CEdge::GetThisClass()))
            {
                model::AppendLocalizedValidityMessage("The arc edge for %s is not valid\n",
                                                      description.c_str());
                m_edge->RecordValidityResult(model::kNotFixable, results);
                return RecordValidityResult(model::kNotFixable, results);
            }
            int32_t result = model::kValid;
            // Without a result map the model and back reference tests are skipped, so a missing
            // back reference is then neither reported nor repaired.
            if (results != nullptr)
            {
                auto* model = mfc::DynamicDownCast<model::CTarvioModel>(GetModel());
                if (model == nullptr)
                {
                    model::AppendLocalizedValidityMessage(
                        "The model pointer (accessed from %s) is not valid\n", description.c_str());
                    return RecordValidityResult(model::kNotFixable, results);
                }
                const model::CBackReferenceMap* map = model->FindBackReferences();
                if (map == nullptr)
                {
                    model::AppendLocalizedValidityMessage(
                        "The back reference manager (accessed from %s) is not valid \n",
                        description.c_str());
                    return RecordValidityResult(model::kNotFixable, results);
                }
                if (mode != model::kCheckSkipSome && m_edge != nullptr &&
                    !map->HasReference(m_edge, this))
                {
                    model::AppendLocalizedValidityMessage(
                        "The back reference to the arc edge for %s is not valid",
                        description.c_str());
                    // The message above has no line end yet. If ReportFixed answers true, the
                    // missing entry is added again; otherwise the line is closed here and the
                    // problem is kept in result. Neither case ends the check, so the test of the
                    // numbers below still runs.
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        model::AddBackReference(m_edge, this);
                    }
                    else
                    {
                        model::AppendValidityMessage(u"\n");
                        result = model::kProblemsLeft;
                    }
                }
            }
            // Neither number can be worked out again from the edge, so a bad one leads to the
            // result that asks for erasing instead of a repair.
            if (mode != model::kCheckSkipSome &&
                (!geometry::IsValidDouble(m_angle) || !geometry::IsValidDouble(m_leaderPosition)))
            {
                model::AppendLocalizedValidityMessage("The ratio value for %s is not valid\n",
                                                      description.c_str());
                return RecordValidityResult(model::kMustErase, results);
            }
            return model::FinishValidityCheck(*this, result, results);
        });
}

void CDimensionRadial::GetTransformedBounds(const CTransformation& transformation,
                                            geometry::CBoundingBox3d& box) const
{
    // Uses the points as GetGeometry has corrected them, so the arc point may be an end of the
    // arc. The opposite point counts only for a diameter.
    const Geometry geometry = GetGeometry();
    box.Add(transformation.TransformPoint(geometry.leader));
    box.Add(transformation.TransformPoint(geometry.arcPoint));
    if (m_diameter)
    {
        box.Add(transformation.TransformPoint(geometry.opposite));
    }
}

bool CDimensionRadial::IsAttached() const
{
    return m_edge != nullptr;
}

bool CDimensionRadial::RefersTo(const model::CEntity* entity) const
{
    return entity != nullptr && entity == m_edge;
}

void CDimensionRadial::CollectReferences(EntitySet& set, bool include) const
{
    if (include && m_edge != nullptr)
    {
        set.insert(m_edge);
    }
}

void CDimensionRadial::RebindReferences(model::CEntity* oldEntity, model::CEntity* newEntity)
{
    if (oldEntity == nullptr)
    {
        return;
    }
    if (auto* edge = mfc::DynamicDownCast<model::CEdge>(newEntity))
    {
        m_edge = edge;
    }
    else if (m_edge != oldEntity)
    {
        DropArcEdge();
    }
}

void CDimensionRadial::TransformDimension(const CTransformation& transformation, int32_t,
                                          int32_t kind)
{
    // A bound dimension takes its arc from the edge, so only a free one has its own copy
    // transformed.
    if (m_edge == nullptr)
    {
        m_arc.Transform(transformation);
    }
    if (kind == 2)
    {
        const CPoint3d leader = transformation.TransformPoint(GetGeometry().leader);
        // A positive position is a fraction of the radius and stays one, even outside the arc.
        // Otherwise a point outside is stored again as units beyond the arc.
        SetLeaderFromPoint(leader, false, m_leaderPosition > 0.0);
    }
}

void CDimensionRadial::GetPlane(geometry::CPlane3d& plane) const
{
    plane = GetArc().GetPlane();
}

void CDimensionRadial::GetReferencePoint(CPoint3d& point) const
{
    point = GetArc().GetCenter();
}

void CDimensionRadial::DetachOutside(const EntitySet& set, bool storeDetached)
{
    if (m_edge == nullptr || set.count(m_edge) != 0)
    {
        return;
    }
    if (storeDetached)
    {
        // Keeps the binding in memory and only asks the next storing to write the arc in place of
        // the edge, while the other branch ends the binding.
        m_storeWithoutEdge = true;
    }
    else
    {
        DropArcEdge();
    }
}

void CDimensionRadial::OnEntitiesMoved(model::CEntity*, const EntitySet& set)
{
    if (m_edge != nullptr && set.count(m_edge) != 0)
    {
        DropArcEdge();
    }
}

bool CDimensionRadial::IsAssociated() const
{
    // Narrower than IsAttached: an edge without an arc curve is attached but not associated.
    return GetArcCurve() != nullptr;
}

utils::orlend_ustring CDimensionRadial::GetMeasuredText(render::IModelView* view)
{
    const geometry::CArc3d& arc = GetArc();
    const CVector3d scales =
        view != nullptr ? view->GetTransform().GetScales() : CVector3d(1.0, 1.0, 1.0);
    const auto same = [](double a, double b) { return std::fabs(a - b) < 0.001; };
    const CVector3d normal = arc.GetNormal();
    const auto along = [&normal](const CVector3d& axis) { return normal.IsEqual(axis, 0.001); };
    double radius = 0.0;
    // A circle stays a circle if its own plane is scaled evenly, so the later cases pair two equal
    // scales with a normal along the third axis. With scales 2, 2 and 5 and a normal along z, a
    // radius of 3 measures 6; with a normal along x no case fits and the text is a question mark.
    if (same(scales.x, scales.y) && same(scales.y, scales.z))
    {
        radius = arc.GetRadius() * scales.x;
    }
    else if (same(scales.x, scales.y) && along(CVector3d(0.0, 0.0, 1.0)))
    {
        radius = arc.GetRadius() * scales.x;
    }
    else if (same(scales.x, scales.z) && along(CVector3d(0.0, 1.0, 0.0)))
    {
        radius = arc.GetRadius() * scales.x;
    }
    else if (same(scales.y, scales.z) && along(CVector3d(1.0, 0.0, 0.0)))
    {
        radius = arc.GetRadius() * scales.y;
    }
    else
    {
        return u"?";
    }
    if (m_diameter)
    {
        radius *= 2.0;
    }
    utils::orlend_ustring text = FormatMeasuredLength(radius);
    const CDimensionStyle* style = GetDimensionStyle();
    if (style != nullptr && style->GetShowPrefix())
    {
        text = utils::GetLocalizedString(m_diameter ? "DIA " : "R") + text;
    }
    return text;
}

int32_t CDimensionRadial::GetScreenSize(render::IModelView* view)
{
    if (view == nullptr)
    {
        return 0;
    }
    const geometry::CArc3d& arc = GetArc();
    const double pixel = view->PixelsToModel(1.0, arc.GetCenter());
    // Written as a negation so that NaN is turned away together with zero and negative sizes
    // before the division below.
    if (!(pixel > 0.0))
    {
        return 0;
    }
    // A radius of 50 at 0.5 units per pixel gives 100, or 200 for a diameter, before clamping.
    return ClampToPixels((m_diameter ? 2.0 : 1.0) * arc.GetRadius() / pixel);
}

void CDimensionRadial::SetArcEdge(model::CEdge* edge)
{
    if (edge == m_edge)
    {
        return;
    }
    // Has to run before the assignment, because it removes the entry of whichever edge m_edge
    // holds at that moment.
    UnregisterReferences();
    MarkChanged(true);
    m_edge = edge;
    RegisterReferences();
}

model::CArcCurve* CDimensionRadial::GetArcCurve() const
{
    return m_edge != nullptr ? m_edge->GetArcCurve() : nullptr;
}

void CDimensionRadial::DropArcEdge()
{
    if (m_edge == nullptr)
    {
        return;
    }
    GetArc(); // keeps the last arc the edge had
    UnregisterReferences();
    MarkChanged(true);
    m_edge = nullptr;
}

// Const, yet it refreshes m_arc on each call while the edge has an arc. The result refers to that
// member, so a later call can change what an earlier reference shows.
const geometry::CArc3d& CDimensionRadial::GetArc() const
{
    if (const model::CArcCurve* curve = GetArcCurve())
    {
        m_arc = curve->GetArc();
    }
    return m_arc;
}

void CDimensionRadial::SetAngle(double angle)
{
    detail::AssignChanged(*this, m_angle, angle);
}

void CDimensionRadial::SetLeaderPosition(double position)
{
    detail::AssignChanged(*this, m_leaderPosition, position);
}

void CDimensionRadial::SetDiameter(bool diameter)
{
    detail::AssignChanged(*this, m_diameter, diameter);
}

void CDimensionRadial::SetLeaderFromPoint(const CPoint3d& point, bool fixedFraction,
                                          bool keepFraction)
{
    const geometry::CArc3d& arc = GetArc();
    const double angle = arc.AngleOf(point);
    const double distance = arc.GetCenter().Distance(point);
    const double radius = arc.GetRadius();
    double position = 0.0;
    if (fixedFraction)
    {
        // 0 puts the leader point at the centre, 1.5 puts it half a radius outside the arc.
        position = m_diameter ? 0.0 : 1.5;
    }
    else
    {
        position = radius > 0.0 ? distance / radius : 0.0;
    }
    // A point outside the arc becomes a negative number of units, so its gap to the arc no longer
    // grows with the radius. With radius 10 and distance 14 the fraction 1.4 turns into -4; with
    // keepFraction it stays 1.4.
    if (!keepFraction && position >= 1.0)
    {
        position = -(distance - radius);
    }
    SetAngle(angle);
    SetLeaderPosition(position);
}

CDimensionRadial::Geometry CDimensionRadial::GetGeometry() const
{
    const geometry::CArc3d& arc = GetArc();
    const CPoint3d centre = arc.GetCenter();
    const double radius = arc.GetRadius();
    const CVector3d direction = CUnitVector3d(arc.PointAt(m_angle) - centre);
    Geometry geometry;
    // For a radius of 10, a position of 0.5 lies 5 from the centre and a position of -4 lies 14
    // from it.
    geometry.leader = m_leaderPosition >= 0.0 ? centre + direction * (radius * m_leaderPosition)
                                              : centre + direction * (radius - m_leaderPosition);
    geometry.arcPoint = centre + direction * radius;
    geometry.opposite = centre - direction * radius;
    const double start = arc.GetStartAngle();
    const double end = arc.GetEndAngle();
    if (m_diameter || arc.IsFullCircle(true) || m_angle < end + kAngleSlack)
    {
        return geometry;
    }
    // The angle lies past the arc's end: the opposite direction may meet the arc, else the
    // leader snaps to the end on its side.
    if (end > kPi - kAngleSlack ||
        (start + kPi - kAngleSlack < m_angle && m_angle < end + kPi + kAngleSlack))
    {
        std::swap(geometry.arcPoint, geometry.opposite);
        return geometry;
    }
    const CPoint3d startPoint = arc.StartPoint();
    const CPoint3d endPoint = arc.EndPoint();
    // Lies in the arc's plane at right angles to the chord. For the arc from 0 to 1.571 it points
    // to the arc's middle: a leader at angle 2 has a positive side and takes the end, one at 2.5 a
    // negative side and takes the start.
    const CVector3d across = CUnitVector3d(arc.GetNormal().Cross(startPoint - endPoint));
    const double side = across.Dot(geometry.leader - centre);
    // Past half a turn from the start the leader lies on the other side of the centre, so the sign
    // is read the other way round: on the same arc an angle of 5 gives a negative side and still
    // takes the end.
    const bool nearEnd = m_angle <= start + kPi - kAngleSlack ? side > 0.0 : side <= 0.0;
    if (nearEnd)
    {
        geometry.arcPoint = endPoint;
        geometry.opposite = arc.PointAt(end + kPi);
    }
    else
    {
        geometry.arcPoint = startPoint;
        geometry.opposite = arc.PointAt(start + kPi);
    }
    // The arc point has moved to an end of the arc, so the leader point is projected onto the line
    // through the centre and that end to keep the points in line.
    geometry.leader = geometry::CLine3d(centre, geometry.arcPoint).ProjectPoint(geometry.leader);
    return geometry;
}

} // namespace orlend::annotations
