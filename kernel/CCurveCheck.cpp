// The validity checks of curves and arc curves.

#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityProtocol.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace orlend::model
{

namespace
{

// The curves whose check is running. The check of a curve's end edge checks the edge's
// curve again; that inner check answers 0 at once, so that it neither reports twice nor
// repairs (and so erases) the curve under the outer check, which does the work. The guard
// keeps only the pointer value: the curve may be gone when it ends.
class CurveCheckScope
{
public:
    // Callers test IsRunning before building a scope, so a curve stands in the list at most once;
    // a scope built first would find itself and end its own check.
    explicit CurveCheckScope(const CCurve* curve) : m_curve(curve) { Running().push_back(curve); }
    ~CurveCheckScope()
    {
        std::vector<const CCurve*>& running = Running();
        // The search compares pointer values without reading the curve, and it finds an entry
        // because the constructor pushed one.
        running.erase(std::find(running.begin(), running.end(), m_curve));
    }
    // A copy would take the same entry out twice, and the second erase would be given the end
    // iterator, which is undefined.
    CurveCheckScope(const CurveCheckScope&) = delete;
    CurveCheckScope& operator=(const CurveCheckScope&) = delete;

    static bool IsRunning(const CCurve* curve)
    {
        const std::vector<const CCurve*>& running = Running();
        return std::find(running.begin(), running.end(), curve) != running.end();
    }

private:
    static std::vector<const CCurve*>& Running()
    {
        // One list serves all curves, so a check that leads on to a different curve still runs in
        // full; only a return to a curve already in the list is cut short.
        static std::vector<const CCurve*> running;
        return running;
    }

    const CCurve* m_curve;
};

} // namespace

int32_t CCurve::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    if (CurveCheckScope::IsRunning(this))
    {
        return kValid;
    }
    const CurveCheckScope scope(this);
    return GuardValidityCheck(*this, results,
                              [&]() -> int32_t
                              {
                                  // A value from the opening steps is the final answer and ends
                                  // the check; without one, the curve's own tests follow.
                                  if (const auto ended = BeginValidityCheck(
                                          *this, GetThisClass(), "CCurve", results,
                                          [&] { return CEntity::CheckValidity(mode, results); }))
                                  {
                                      return *ended;
                                  }
                                  // The flag goes unread here because nothing touches the curve
                                  // after CheckCurve; the arc curve's check runs on and has to
                                  // look at it.
                                  bool dissolved = false;
                                  return CheckCurve(mode, results, dissolved);
                              });
}

// The tests build on each other: end pointers, their kind, their back references, then the parent,
// the edge count and the vertices. A result of kValid can also mean that a fix has just erased the
// curve, which only dissolved reveals.
int32_t CCurve::CheckCurve(int32_t mode, ValidityResultMap* results, bool& dissolved)
{
    const utils::orlend_ustring self = GetDescription(this);
    int32_t result = kValid;
    // A broken curve is dissolved in fix mode: its edges stay, as plain edges.
    auto broken = [&](const char* message)
    {
        AppendLocalizedValidityMessage(message, self.c_str());
        if (ReportFixed(mode))
        {
            Dissolve();
            dissolved = true;
            return static_cast<int32_t>(kValid);
        }
        AppendLocalizedValidityMessage("\n");
        return RecordValidityResult(kProblemsLeft, results);
    };
    const bool ends = m_firstEdge != nullptr && m_lastEdge != nullptr;
    if (mode != kCheckSkipSome)
    {
        if (!ends)
        {
            return broken("The start or end edge for %s is NULL");
        }
        // The kind is tested before GetCurve is called, since that call relies on the pointers
        // really being edges.
        if (!m_firstEdge->IsKindOf(CEdge::GetThisClass()) ||
            !m_lastEdge->IsKindOf(CEdge::GetThisClass()))
        {
            return broken("The start or end edge for %s is not valid");
        }
        if (m_firstEdge->GetCurve() != this || m_lastEdge->GetCurve() != this)
        {
            return broken("The start or end edge for %s is not on the curve");
        }
    }
    // In the light mode a curve without ends skips the checks that would follow them.
    if (!ends)
    {
        return kValid;
    }
    if (results != nullptr)
    {
        // A chain of one edge has the same edge at both ends, which is then checked twice. A
        // result of kMustErase or kNotFixable ends the curve's check, while kProblemsLeft is only
        // remembered so that the later tests still run.
        for (CEdge* edge : {m_firstEdge, m_lastEdge})
        {
            const int32_t child = edge->CheckValidity(mode, results);
            if (child == kMustErase || child == kNotFixable)
            {
                return RecordValidityResult(child, results);
            }
            if (child == kProblemsLeft)
            {
                result = kProblemsLeft;
            }
        }
    }
    if (mode != kCheckSkipSome)
    {
        // A wrong parent is the one fault mended in place: the curve takes over its first edge's
        // parent and the check goes on.
        CEntity* edgeParent = m_firstEdge->GetParent();
        const CEntity* ownParent = GetOwnParent();
        if (ownParent == nullptr || ownParent != edgeParent)
        {
            AppendLocalizedValidityMessage(ownParent == nullptr
                                               ? "Parent for %s is NULL"
                                               : "Parent for %s is different than edge parent",
                                           self.c_str());
            if (ReportFixed(mode))
            {
                SetEntityParent(this, edgeParent);
            }
            else
            {
                AppendLocalizedValidityMessage("\n");
                result = kProblemsLeft;
            }
        }
        CVertex* start = GetStartVertex();
        if (start == nullptr || GetEndVertex() == nullptr)
        {
            return broken("The start or end vertex for %s is NULL");
        }
        std::set<CEdge*> edges;
        CollectEdgesAt(start, edges);
        // Edges that name the curve but cannot be reached from its start show up here: a count of
        // 5 with 4 edges collected fails. A count of 0 fails even if nothing was collected.
        if (m_edgeCount < 1 || m_edgeCount != static_cast<int32_t>(edges.size()))
        {
            return broken("The reference count for %s is incorrect");
        }
        std::set<CVertex*> seen;
        for (CEdge* edge : edges)
        {
            for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
            {
                // Neighbouring edges share a vertex, so the set keeps each one from being tested
                // twice.
                if (vertex == nullptr || !seen.insert(vertex).second)
                {
                    continue;
                }
                // In a simple chain k is 1 at an open end and 2 at a vertex between two edges; 3
                // or more means that the chain forks.
                const int32_t k = CountEdgesAt(vertex);
                if (k >= 3)
                {
                    // A branch: the edges are shared out among simple chains.
                    AppendLocalizedValidityMessage("The connectivity for %s is bad", self.c_str());
                    if (ReportFixed(mode))
                    {
                        std::vector<CCurve*> curves;
                        // True means that the curve's edges have left it and it is erased, so the
                        // loop must not go on. The new curves need no handling here, as their
                        // edges already name them.
                        dissolved = SplitIntoChains(curves);
                        return kValid;
                    }
                    AppendLocalizedValidityMessage("\n");
                    return RecordValidityResult(kProblemsLeft, results);
                }
                // For example, two edges of this curve plus one hard edge of another curve meeting
                // at the vertex break the chain there, although k is only 2.
                if (IsBreakVertex(vertex))
                {
                    return broken("The connectivity for %s is bad");
                }
            }
        }
    }
    // This part runs in the light mode too, where the vertices have not been tested for null.
    for (CVertex* vertex : {GetStartVertex(), GetEndVertex()})
    {
        if (vertex == nullptr)
        {
            continue;
        }
        const int32_t child = vertex->CheckValidity(mode, nullptr);
        if (child == kMustErase || child == kNotFixable)
        {
            // The vertex was checked without the result map, so its severe result is entered by
            // hand.
            if (results != nullptr)
            {
                (*results)[vertex] = child;
            }
            return RecordValidityResult(child, results);
        }
        if (child == kProblemsLeft)
        {
            result = kProblemsLeft;
        }
    }
    return FinishValidityCheck(*this, result, results);
}

int32_t CArcCurve::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    if (CurveCheckScope::IsRunning(this))
    {
        return kValid;
    }
    const CurveCheckScope scope(this);
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            bool dissolved = false;
            auto curveCheck = [&]
            {
                const int32_t base = CEntity::CheckValidity(mode, results);
                // CheckCurve is called directly because CCurve::CheckValidity would find this
                // curve in the running list and answer kValid without testing anything.
                return base != kValid ? base : CheckCurve(mode, results, dissolved);
            };
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CArcCurve", results, curveCheck))
            {
                return *ended;
            }
            // The dissolved flag has to come first: the edge count belongs to a curve that a fix
            // may just have erased.
            if (dissolved || mode == kCheckSkipSome || m_edgeCount == 0 ||
                IsCreatedInOpenOperation(this))
            {
                return kValid;
            }
            const utils::orlend_ustring self = GetDescription(this);
            int32_t result = kValid;
            // Each failure dissolves the curve in fix mode.
            auto failed = [&](const char* message)
            {
                AppendLocalizedValidityMessage(message, self.c_str());
                if (ReportFixed(mode))
                {
                    Dissolve();
                    return true;
                }
                AppendLocalizedValidityMessage("\n");
                result = kProblemsLeft;
                return false;
            };
            geometry::CPoint3d first;
            geometry::CPoint3d last;
            CVertex* start = GetStartVertex();
            CVertex* end = GetEndVertex();
            // Both arc ends are carried along their rays from the centre onto the edges and
            // compared with the chain's end vertices. If either projection fails, the test is
            // passed over without a message.
            if (start != nullptr && end != nullptr &&
                ProjectRadiallyOntoEdges(m_arc.StartPoint(), first) &&
                ProjectRadiallyOntoEdges(m_arc.EndPoint(), last) &&
                (start->GetPosition() != first || end->GetPosition() != last) &&
                failed("The start or end vertex for %s is not valid"))
            {
                return kValid;
            }
            // The x axis is not a unit vector but carries the radius as its length: radius 5 needs
            // an axis of length 5. Written as a negated less-than, the test also fails for NaN.
            if (!(std::fabs(m_arc.GetXAxis().Length() - m_arc.GetRadius()) <
                  geometry::kLengthTolerance) &&
                failed("The curve radius for %s is not valid"))
            {
                return kValid;
            }
            // The plane is made again from the centre and the two axes: x (5,0,0) and y (0,5,0)
            // give the cross product (0,0,25), hence the unit normal (0,0,1), to be matched by the
            // stored plane.
            const geometry::CPlane3d axesPlane(
                m_arc.GetCenter(),
                geometry::CUnitVector3d(m_arc.GetXAxis().Cross(m_arc.GetYAxis())));
            if (!axesPlane.IsEqual(m_arc.GetPlane(), false, geometry::kLengthTolerance) &&
                failed("The plane equation for %s not valid."))
            {
                return kValid;
            }
            return FinishValidityCheck(*this, result, results);
        });
}

} // namespace orlend::model
