/*
 * Runs archiving, transforming, checking, drawing and picking directly over one ordered list of
 * points. Pick answers whether the strip is hit, and GetDepthRange works out separately how far
 * away it lies, so neither depends on a call to the other. Both, like Draw, give up below two
 * points, while serialization, Transform and the bounds accept any number, zero included.
 */
#include "components/CPolyline3d.h"

#include "components/CSectionClipPlanes.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "shadows/api/IPickHelper.h"

#include <limits>
#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CPolyline3d, CDrawingElement, mfc::kSchemaVersionable | 0)

namespace
{

constexpr uint16_t kHiddenStipple = 0x3333;
// Three doubles a point.
constexpr uint64_t kPointBytes = 24;

} // namespace

void CPolyline3d::Serialize(mfc::CArchive& archive)
{
    // The base part goes first in both directions; reading has to follow the writing order
    // exactly.
    CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_points.size()));
        for (const geometry::CPoint3d& point : m_points)
        {
            mfc::ArchiveWritePoint3d(archive, point);
        }
        return;
    }
    const int32_t count = mfc::ArchiveReadInt32(archive);
    // Clearing before the count is tested means a zero or negative count leaves an empty polyline,
    // not the old points.
    m_points.clear();
    if (count <= 0)
    {
        return;
    }
    // The product is formed in 64 bits, so even the largest int32 count cannot overflow it; 1000
    // points ask for 24000 bytes. The sign test above must stay first, because a negative count
    // would convert to a huge unsigned one.
    archive.EnsureRemaining(kPointBytes * static_cast<uint64_t>(count));
    m_points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        geometry::CPoint3d point;
        mfc::ArchiveReadPoint3d(archive, point);
        m_points.push_back(point);
    }
}

void CPolyline3d::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    for (geometry::CPoint3d& point : m_points)
    {
        point = transformation * point;
    }
}

void CPolyline3d::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    // For an entity of another class only the base part has been swapped, and the points stay
    // where they are.
    if (auto* polyline = mfc::DynamicDownCast<CPolyline3d>(other))
    {
        std::swap(m_points, polyline->m_points);
    }
}

int32_t CPolyline3d::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value in ended finishes the check with that result before any point is looked at.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CPolyline3d", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (mode == kCheckSkipSome)
            {
                return kValid;
            }
            // Counts down from the last point without the unsigned index wrapping below 0; an
            // empty list never enters the body. The first bad point met ends the check, so if
            // points 1 and 4 of five are bad, the message names 4.
            for (size_t i = m_points.size(); i-- > 0;)
            {
                if (!m_points[i].IsValid())
                {
                    AppendLocalizedValidityMessage("Point %d for %s is not valid\n",
                                                   static_cast<int>(i),
                                                   GetDescription(this).c_str());
                    return RecordValidityResult(kMustErase, results);
                }
            }
            return kValid;
        });
}

void CPolyline3d::Draw(render::IModelView* view)
{
    if (view == nullptr || m_points.size() < 2 || !IsShownInView(view))
    {
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    helper->SetLightingEnabled(false);
    const bool stippled = HasHiddenFlag();
    if (stippled)
    {
        // The stipple is set before Begin and put back after End, since OpenGL allows no change of
        // line stipple inside a Begin/End pair.
        helper->SetLineStipple(kHiddenStipple);
    }
    helper->Begin(render::gl::kLineStrip);
    ApplyDrawColor(view);
    for (const geometry::CPoint3d& point : m_points)
    {
        helper->Vertex(point);
    }
    helper->End();
    if (stippled)
    {
        helper->SetLineStipple(0);
    }
}

bool CPolyline3d::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                                double& farDistance)
{
    if (m_points.size() < 2)
    {
        return false;
    }
    const geometry::CLine3d& ray = helper->GetPickRay();
    // The maximum double stands for "no segment measured yet" and is tested again after the loop.
    double best = std::numeric_limits<double>::max();
    geometry::CPoint3d nearest;
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
    {
        const geometry::CPoint3d& a = m_points[i];
        const geometry::CPoint3d& b = m_points[i + 1];
        // A segment shorter than the tolerance has no usable direction and is skipped. If all
        // segments are that short, best keeps its starting value and the method answers false.
        if (a.IsEqual(b, geometry::kLengthTolerance))
        {
            continue;
        }
        geometry::CPoint3d candidate;
        geometry::ClosestPointOnSegmentToLine(a, b, ray.GetPoint(), ray.GetDirection(), candidate);
        const double distance = candidate.DistanceToLine(ray);
        // The strict comparison lets the earlier segment win a tie, as happens when the nearest
        // point is a vertex shared by two segments.
        if (distance < best)
        {
            best = distance;
            nearest = candidate;
        }
    }
    if (best == std::numeric_limits<double>::max())
    {
        return false;
    }
    // This is the straight distance to the point, not its depth along the ray: from a ray point at
    // the origin to (3, 4, 0) it is 5, even for a ray along x. Near and far are equal because a
    // single point is measured.
    nearDistance = ray.GetPoint().Distance(nearest);
    farDistance = nearDistance;
    return true;
}

void CPolyline3d::GetTransformedBounds(const geometry::CTransformation& transformation,
                                       geometry::CBoundingBox3d& box) const
{
    // The box is only extended, so what the caller gathered before stays in it.
    for (const geometry::CPoint3d& point : m_points)
    {
        box.Add(transformation * point);
    }
}

int32_t CPolyline3d::Pick(shadows::IPickHelper* helper)
{
    if (helper == nullptr || m_points.size() < 2 || !helper->IsShownInView(this))
    {
        return 0;
    }
    const int mode = helper->GetPickMode();
    if (mode == shadows::kPickPoint)
    {
        for (size_t i = 0; i + 1 < m_points.size(); ++i)
        {
            // Bit 1 of the helper's answer counts as a hit, and the first segment hit settles the
            // pick.
            if ((helper->TestSegment(m_points[i], m_points[i + 1]) & 1) != 0)
            {
                return 1;
            }
        }
        return 0;
    }
    if (mode != shadows::kPickWindow && mode != shadows::kPickSelectAll)
    {
        return 0;
    }
    // The clip replaces the list it is given, so it gets a copy and the stored points stay uncut.
    std::vector<geometry::CPoint3d> points = m_points;
    // A false answer means that the section planes left no point at all, which is reported as 2
    // without testing anything.
    if (const CSectionClipPlanes* clip = helper->GetClipSet();
        clip != nullptr && !clip->ClipPointLoop(points))
    {
        return 2;
    }
    int32_t result = 0;
    // Each point overwrites the result. In a window pick the first answer with bit 2 ends the
    // loop, so answers of 1, 1, 2, 1 stop at the third and return 2; the last point's answer is
    // returned only when no point has set that bit.
    for (const geometry::CPoint3d& point : points)
    {
        result = helper->TestPoint(point);
        if (mode == shadows::kPickWindow && (result & 2) != 0)
        {
            break;
        }
    }
    return result;
}

CPolyline3d* ArchiveReadPolyline3d(mfc::CArchive& archive)
{
    return static_cast<CPolyline3d*>(mfc::ReadObject(archive, CPolyline3d::GetThisClass()));
}

} // namespace orlend::model
