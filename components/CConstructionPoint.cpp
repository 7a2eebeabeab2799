/*
 * Stores, moves, draws and picks a guide point that may carry a second point, joined to it by a
 * stippled line. Drawing and picking both ask the section clip planes first and work on clipped
 * copies of the ends, so the stored points are never cut. Bounds, depth range and ray hits use the
 * position alone, while a pick tests the whole joining line when there is one. Edits go through
 * Transform and SetPosition, which mark the entity changed before they touch a point.
 */
#include "components/CConstructionPoint.h"

#include "components/CSectionClipPlanes.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"
#include "shadows/api/IPickHelper.h"

#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CConstructionPoint, CConstructionGeometry, mfc::kSchemaVersionable | 0)

void CConstructionPoint::Serialize(mfc::CArchive& archive)
{
    // The guide part comes first in both directions, and the reads below follow the order of the
    // writes exactly; a change to one branch needs the same change in the other.
    CConstructionGeometry::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWritePoint3d(archive, m_position);
        // Written even when the flag that follows is false, so the record has one fixed layout and
        // the reader needs no branch.
        mfc::ArchiveWritePoint3d(archive, m_fromPosition);
        mfc::ArchiveWriteBool(archive, m_hasFromPosition);
    }
    else
    {
        mfc::ArchiveReadPoint3d(archive, m_position);
        mfc::ArchiveReadPoint3d(archive, m_fromPosition);
        m_hasFromPosition = mfc::ArchiveReadBool(archive);
    }
}

void CConstructionPoint::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    m_position = transformation * m_position;
    m_fromPosition = transformation * m_fromPosition;
}

void CConstructionPoint::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    // The three fields change sides together, so the flag stays with the point it describes. With
    // an entity of another type only the base part above is exchanged.
    if (auto* point = mfc::DynamicDownCast<CConstructionPoint>(other))
    {
        std::swap(m_position, point->m_position);
        std::swap(m_fromPosition, point->m_fromPosition);
        std::swap(m_hasFromPosition, point->m_hasFromPosition);
    }
}

int32_t CConstructionPoint::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means the check is already settled, and it is passed on as the result;
            // otherwise the point's own fields are tested.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CConstructionPoint", results,
                    [&] { return CConstructionGeometry::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (mode == kCheckSkipSome)
            {
                return kValid;
            }
            // Only the first failure is reported: with both points invalid the message names the
            // position. The from position is tested even when the flag says it is unused.
            const char* message = !m_position.IsValid() ? "The position for %s is not valid.\n"
                                  : !m_fromPosition.IsValid()
                                      ? "The from position for %s is not valid\n"
                                      : nullptr;
            if (message == nullptr)
            {
                return kValid;
            }
            AppendLocalizedValidityMessage(message, GetDescription(this).c_str());
            return RecordValidityResult(kMustErase, results);
        });
}

void CConstructionPoint::Draw(render::IModelView* view)
{
    if (view != nullptr && IsShownInView(view) && view->IsFullDetail() &&
        view->GetDrawPurpose() != render::kDrawEntityIds)
    {
        DrawGuidePoint(*view);
    }
}

void CConstructionPoint::DrawGuidePoint(render::IModelView& view)
{
    render::IDrawingHelper* helper = view.GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    const CSectionClipPlanes* clip = view.GetClipSet();
    // Tested on the stored position before any clipping, because the line may survive in part
    // while the end that carries the marker is cut off.
    const bool positionKept = clip == nullptr || clip->IsPointKept(m_position);
    geometry::CPoint3d atPosition = m_position;
    geometry::CPoint3d atFrom = m_fromPosition;
    if (m_hasFromPosition)
    {
        if (clip != nullptr && !clip->ClipSegment(atPosition, atFrom))
        {
            return;
        }
    }
    else if (!positionKept)
    {
        return;
    }
    helper->SetLightingEnabled(false);
    if (m_hasFromPosition)
    {
        ApplyDrawColor(&view);
        helper->SetLineStipple(kGuideStipple);
        view.DrawLine(atPosition, atFrom);
        // Put back so that the marker below, and whatever is drawn next, does not inherit the
        // guide pattern.
        helper->SetLineStipple(0);
    }
    // Reached with a cut position only when part of the joining line was drawn; the marker then
    // has nowhere to stand.
    if (!positionKept)
    {
        return;
    }
    geometry::CVector3d half;
    view.PixelsToModelPerAxis(half, kMarkerPixels, m_position);
    // Model x and y serve as the marker's directions when the view has no definition to take its
    // right and up axes from.
    geometry::CVector3d right(1.0, 0.0, 0.0);
    geometry::CVector3d up(0.0, 1.0, 0.0);
    if (const scenes::CViewDefinition* definition = view.GetViewDefinition())
    {
        right = definition->GetRightAxis();
        up = definition->GetUpAxis();
    }
    const geometry::CTransformation& toCurrent = view.GetInverseTransform();
    // Made unit length again because the transform may scale; otherwise the scale would multiply
    // the arm lengths already held in half.
    right = geometry::CUnitVector3d(toCurrent * right);
    up = geometry::CUnitVector3d(toCurrent * up);
    // Needed here as well, since the earlier call runs only with a from position.
    ApplyDrawColor(&view);
    helper->SetLineWidth(2.0);
    // Vertices are taken in pairs, so the four make two separate strokes that cross at the
    // position, each reaching half a marker to either side.
    helper->Begin(render::gl::kLines);
    helper->Vertex(m_position.Offset(-half.x, right));
    helper->Vertex(m_position.Offset(half.x, right));
    helper->Vertex(m_position.Offset(-half.y, up));
    helper->Vertex(m_position.Offset(half.y, up));
    helper->End();
    helper->SetLineWidth(1.0);
}

bool CConstructionPoint::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                                       double& farDistance)
{
    // A point has no depth of its own, so near and far are the same distance.
    nearDistance = helper->GetPickRay().GetPoint().Distance(m_position);
    farDistance = nearDistance;
    return true;
}

void CConstructionPoint::GetTransformedBounds(const geometry::CTransformation& transformation,
                                              geometry::CBoundingBox3d& box) const
{
    // The from position does not enlarge the box, so the joining line may reach outside these
    // bounds.
    box.Add(transformation * m_position);
}

int32_t CConstructionPoint::Pick(shadows::IPickHelper* helper)
{
    if (helper == nullptr || !helper->IsShownInView(this))
    {
        return 0;
    }
    const CSectionClipPlanes* clip = helper->GetClipSet();
    if (m_hasFromPosition)
    {
        geometry::CPoint3d start = m_fromPosition;
        geometry::CPoint3d end = m_position;
        if (clip == nullptr || clip->ClipSegment(start, end))
        {
            return helper->TestSegment(start, end);
        }
        // Geometry that is clipped away answers 2, here and at the end, which keeps it distinct
        // from the 0 given for a missing helper or a hidden point.
        return 2;
    }
    if (clip == nullptr || clip->IsPointKept(m_position))
    {
        return helper->TestPoint(m_position);
    }
    return 2;
}

bool CConstructionPoint::IntersectRay(const geometry::CLineInterval& ray, double,
                                      geometry::CPoint3d& hit, CInstancePath*, bool skipHidden)
{
    // Only the position can be hit; a ray that crosses just the joining line does not count.
    return HitByRay(ray, m_position, hit, skipHidden);
}

void CConstructionPoint::SetPosition(const geometry::CPoint3d& point)
{
    MarkChanged(true);
    // The from position stays put, unlike in Transform, so the joining line changes its length or
    // direction.
    m_position = point;
}

CConstructionPoint* ArchiveReadConstructionPoint(mfc::CArchive& archive)
{
    return static_cast<CConstructionPoint*>(
        mfc::ReadObject(archive, CConstructionPoint::GetThisClass()));
}

} // namespace orlend::model
