/*
 * Keeps a guide line as a line with a parameter range, where either end may be infinite, together
 * with its own stipple. One type thus covers endless lines, rays and segments, and Draw picks the
 * matching call for each. Draw and Pick clip a copy against the section planes, so the stored line
 * stays whole. Transform and SetPosition rebuild the line and put its range back, while ray hits
 * go through the base's HitByRay.
 */
#include "components/CConstructionLine.h"

#include "components/CSectionClipPlanes.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"
#include "shadows/api/IPickHelper.h"

#include <algorithm>
#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CConstructionLine, CConstructionGeometry, mfc::kSchemaVersionable | 1)

namespace
{

// The distance from the eye at which an end-on guide's point is drawn, in near distances.
constexpr double kEndOnDepth = 1.001;
constexpr double kEndOnPointSize = 5.0;

} // namespace

CConstructionLine::CConstructionLine() = default;

CConstructionLine::CConstructionLine(const geometry::CLine3d& line)
{
    m_line.InitFromLine(line, true, true);
}

CConstructionLine::CConstructionLine(const geometry::CLineInterval& line) : m_line(line) {}

CConstructionLine::CConstructionLine(const geometry::CPoint3d& start, const geometry::CPoint3d& end)
{
    m_line.InitSegment(start, end);
}

CConstructionLine::CConstructionLine(const CConstructionLine& other)
    : CConstructionGeometry(other), ILineProvider(other), m_line(other.m_line),
      m_stipple(other.m_stipple)
{
}

void CConstructionLine::Serialize(mfc::CArchive& archive)
{
    CConstructionGeometry::Serialize(archive);
    if (archive.IsStoring())
    {
        // Older save formats have room for the line alone, so the range and the stipple are not
        // kept in them. Reading decides by class version instead, where 1 is the first with both.
        if (IsSaveVersion4000OrLater(GetSaveVersion()))
        {
            mfc::ArchiveWriteLineWithRange(archive, m_line);
            mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_stipple));
        }
        else
        {
            mfc::ArchiveWriteLine(archive, m_line.GetLine());
        }
        return;
    }
    if (GetLoadedSchema(GetThisClass()) >= 1)
    {
        mfc::ArchiveReadLineWithRange(archive, m_line);
        // Stored as 32 bits, of which only the low 16 are kept: 0x10F0F would be read as 0x0F0F.
        m_stipple = static_cast<uint16_t>(mfc::ArchiveReadInt32(archive) & 0xFFFF);
    }
    else
    {
        geometry::CLine3d line;
        mfc::ArchiveReadLine(archive, line);
        m_line.InitFromLine(line, true, true);
        m_stipple = 0;
    }
}

void CConstructionLine::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    geometry::CLine3d line = m_line.GetLine();
    line.Transform(transformation);
    // The range is taken before InitFromLine sets the line up anew and restored after it; without
    // this a segment would not stay a segment.
    const double start = m_line.GetStart();
    const double end = m_line.GetEnd();
    m_line.InitFromLine(line, true, true);
    m_line.SetRange(start, end);
}

void CConstructionLine::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    if (auto* line = mfc::DynamicDownCast<CConstructionLine>(other))
    {
        std::swap(m_line, line->m_line);
        std::swap(m_stipple, line->m_stipple);
    }
}

int32_t CConstructionLine::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CConstructionLine", results,
                    [&] { return CConstructionGeometry::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            // Reached only if the base checks did not end the run. A bad line cannot be repaired
            // here, so the entity is reported as one that must be erased.
            if (mode != kCheckSkipSome && !m_line.IsValid())
            {
                AppendLocalizedValidityMessage("The line for %s is not valid\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            return kValid;
        });
}

void CConstructionLine::Draw(render::IModelView* view)
{
    if (view == nullptr || !IsShownInView(view) || view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        return;
    }
    // A stipple of 0 means the guide has none of its own, and the hidden flag then selects the
    // pattern: 0x3333 changes every two bits, 0x0F0F every four.
    const uint16_t stipple =
        m_stipple != 0 ? m_stipple : (HasHiddenFlag() ? kHiddenGuideStipple : kGuideStipple);
    utils::CColor color;
    GetDrawColor(color, view);
    ApplyDrawColor(view);

    geometry::CLineInterval line = m_line;
    const CSectionClipPlanes* clip = view->GetClipSet();
    // Clipping shortens the copy in place and answers false when nothing is left to draw. An
    // endless guide cut on one side by a section plane comes out as a ray and is drawn by the ray
    // branch below.
    if (clip == nullptr || clip->ClipLineInterval(line))
    {
        const geometry::CPoint3d eye = view->GetOrigin();
        if (eye.IsOnLine(line.GetLine()))
        {
            // Seen end-on: a point where the line crosses a plane just beyond the near plane.
            if (GetFlagBit3())
            {
                const scenes::CViewDefinition* definition = view->GetViewDefinition();
                const double nearDistance =
                    definition != nullptr ? definition->GetNearDistance() : 0.0;
                const geometry::CUnitVector3d direction(view->GetNormal());
                // The plane faces along the view at 1.001 times the near distance, so a near
                // distance of 10 puts the point at 10.01, just inside the visible range. Without a
                // view definition the distance is 0 and the plane passes through the eye.
                const geometry::CPlane3d nearPlane(
                    eye.Offset(kEndOnDepth * nearDistance, direction), direction);
                geometry::CPoint3d crossing;
                if (nearPlane.IntersectLine(line.GetLine(), crossing))
                {
                    view->DrawPoint(crossing, kEndOnPointSize);
                }
            }
        }
        else if (line.IsStartInfinite() && line.IsEndInfinite())
        {
            view->DrawRay(line.GetLine(), stipple, true, utils::CColor(), 1.0);
        }
        else if (geometry::CLine3d ray; line.ToRay(ray))
        {
            view->DrawRay(ray, stipple, false, utils::CColor(), 1.0);
        }
        else
        {
            // Both ends are finite here, so both end points exist. Unlike the ray calls, which are
            // handed a default colour, this one passes the computed colour on.
            geometry::CPoint3d start;
            geometry::CPoint3d end;
            line.GetStartPoint(start);
            line.GetEndPoint(end);
            view->DrawStyledLine(start, end, color, 1.0, stipple);
        }
    }
    // Reached even when clipping left nothing, so this guide's pattern does not carry over to what
    // is drawn next.
    if (render::IDrawingHelper* helper = view->GetDrawingHelper())
    {
        helper->SetLineStipple(0);
    }
}

bool CConstructionLine::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                                      double& farDistance)
{
    const geometry::CLine3d& ray = helper->GetPickRay();
    geometry::CPoint3d onRay;
    geometry::CPoint3d onLine;
    // The whole line is used, without its range or the section planes. Near and far are the same,
    // as a line has no depth of its own; on false neither is written.
    if (!ray.ClosestPoints(m_line.GetLine(), onRay, onLine))
    {
        return false;
    }
    nearDistance = ray.GetPoint().Distance(onRay);
    farDistance = nearDistance;
    return true;
}

void CConstructionLine::GetTransformedBounds(const geometry::CTransformation& transformation,
                                             geometry::CBoundingBox3d& box) const
{
    // An endless side has no corner to add, so a line or ray counts only by its base point, which
    // keeps the box finite.
    if (m_line.IsStartInfinite() || m_line.IsEndInfinite())
    {
        box.Add(transformation * m_line.GetLine().GetPoint());
        return;
    }
    geometry::CPoint3d start;
    geometry::CPoint3d end;
    m_line.GetStartPoint(start);
    m_line.GetEndPoint(end);
    box.Add(transformation * start);
    box.Add(transformation * end);
}

int32_t CConstructionLine::Pick(shadows::IPickHelper* helper)
{
    if (helper == nullptr || !helper->IsShownInView(this))
    {
        return 0;
    }
    geometry::CLineInterval line = m_line;
    if (const CSectionClipPlanes* clip = helper->GetClipSet();
        clip != nullptr && !clip->ClipLineInterval(line))
    {
        // A guide that is cut away completely answers 2, unlike the 0 for one that is not shown.
        return 2;
    }
    return helper->TestLine(line);
}

bool CConstructionLine::IntersectRay(const geometry::CLineInterval& ray, double,
                                     geometry::CPoint3d& hit, CInstancePath*, bool skipHidden)
{
    const geometry::CLine3d& line = m_line.GetLine();
    // Endless sides are limited to the largest finite parameter, so that PointAt yields real end
    // points for the segment test.
    const double start = std::max(m_line.GetStart(), -geometry::CLineInterval::kInfinite);
    const double end = std::min(m_line.GetEnd(), geometry::CLineInterval::kInfinite);
    geometry::CPoint3d candidate;
    geometry::ClosestPointOnSegmentToLine(line.PointAt(start), line.PointAt(end),
                                          ray.GetLine().GetPoint(), ray.GetLine().GetDirection(),
                                          candidate);
    // The candidate is the guide's point nearest to the ray's line, and HitByRay accepts it only
    // if it lies on that line. For a guide along x from 0 to 10, a ray straight down from (4, 0,
    // 5) hits at (4, 0, 0), while one from (4, 1, 5) passes by and misses.
    return HitByRay(ray, candidate, hit, skipHidden);
}

void CConstructionLine::SetPosition(const geometry::CPoint3d& point)
{
    MarkChanged(true);
    geometry::CLine3d line = m_line.GetLine();
    // Only the base point changes. The range counts from it, so a guide along x with range 0 to 5
    // and its point moved to x = 2 runs from 2 to 7.
    line.SetPoint(point);
    const double start = m_line.GetStart();
    const double end = m_line.GetEnd();
    m_line.InitFromLine(line, true, true);
    m_line.SetRange(start, end);
}

CConstructionLine* ArchiveReadConstructionLine(mfc::CArchive& archive)
{
    return static_cast<CConstructionLine*>(
        mfc::ReadObject(archive, CConstructionLine::GetThisClass()));
}

} // namespace orlend::model
