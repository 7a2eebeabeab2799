/*
 * Measures between two point references and lays out the dimension line for them. The geometry
 * starts from a frame at the first point, spanned by the stored X axis and normal and turned
 * according to the dimension type; layout, bounds and measured text are computed in it on demand,
 * while the offset of the line and the side of the text are stored. The references register this
 * dimension with the entities they use, so loading ends with registration and replacing a
 * reference first unregisters the old one. Entity events go to both references and can end with
 * the dimension erasing itself.
 */
#include "annotations/CDimensionLinear.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/detail/ChangedAssign.h"
#include "annotations/detail/RepairField.h"
#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/Tolerance.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "render/api/IModelView.h"

#include <cmath>
#include <limits>
#include <utility>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// Loading below has a branch for each step from version 0 to 6; the order of reads there is the
// file format.
ORLEND_IMPLEMENT_SERIAL(CDimensionLinear, CDimension, mfc::kSchemaVersionable | 6)

namespace
{

constexpr double kQuarterTurn = 1.570796326794897;

// The two kinds excluded here do not count as attached to an entity; for every other kind,
// SetReference registers and unregisters back references.
bool IsBoundKind(int32_t kind)
{
    return kind != kPointRefNone && kind != kPointRefFree;
}

CPointReference::EntitySet ToStdSet(const model::CEntitySet& set)
{
    return {set.begin(), set.end()};
}

} // namespace

CDimensionLinear::CDimensionLinear(const CPointReference& first, const CPointReference& second)
    : m_first(first), m_second(second)
{
    RegisterReferences();
}

void CDimensionLinear::RegisterReferences()
{
    m_first.RegisterBackReferences(this);
    m_second.RegisterBackReferences(this);
}

void CDimensionLinear::UnregisterReferences()
{
    m_first.UnregisterBackReferences(this);
    m_second.UnregisterBackReferences(this);
}

void CDimensionLinear::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        CDimension::Serialize(archive);
        m_first.Write(archive);
        m_second.Write(archive);
        mfc::ArchiveWriteUnitVector3d(archive, m_normal);
        mfc::ArchiveWriteUnitVector3d(archive, m_xAxis);
        mfc::ArchiveWriteInt32(archive, m_dimensionType);
        mfc::ArchiveWriteDouble(archive, m_offset);
        mfc::ArchiveWriteDouble(archive, m_textSide);
        // Older save versions get no text position, and loading takes it from the dimension style
        // instead.
        if (model::IsSaveVersion6000OrLater(model::GetSaveVersion()))
        {
            mfc::ArchiveWriteInt32(archive, m_textPosition);
        }
        return;
    }
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    // Before version 2 the file holds no base part, so text, font and arrow type keep their
    // present values.
    if (version >= 2)
    {
        CDimension::Serialize(archive);
    }
    if (version >= 1)
    {
        m_first.Read(archive);
        m_second.Read(archive);
    }
    else
    {
        // Version 0 stored two plain vertices. A null vertex becomes a default reference.
        model::CVertex* first = model::ArchiveReadVertex(archive);
        model::CVertex* second = model::ArchiveReadVertex(archive);
        m_first = first != nullptr ? CPointReference(first) : CPointReference();
        m_second = second != nullptr ? CPointReference(second) : CPointReference();
    }
    mfc::ArchiveReadUnitVector3d(archive, m_normal);
    if (version >= 4)
    {
        mfc::ArchiveReadUnitVector3d(archive, m_xAxis);
    }
    else
    {
        // Before version 4 the X axis was stored as an angle about the normal. It is rebuilt by
        // turning the frame that belongs to the normal by that angle and taking its X axis, so the
        // references and the normal must have been read by now.
        const double angle = mfc::ArchiveReadDouble(archive);
        const CPoint3d origin = GetFirstPosition();
        const CTransformation turned =
            CTransformation(origin, m_normal) *
            CTransformation::Rotation(CPoint3d(), CUnitVector3d(0.0, 0.0, 1.0), angle);
        m_xAxis = turned.XAxis();
    }
    m_dimensionType = mfc::ArchiveReadInt32(archive);
    m_offset = mfc::ArchiveReadDouble(archive);
    if (version >= 3)
    {
        m_textSide = mfc::ArchiveReadDouble(archive);
        // Versions 3 and 4 do hold the value, so it has to be read to keep the archive in step,
        // but it is dropped and the text is centred.
        if (version <= 4)
        {
            m_textSide = 0.0;
        }
    }
    if (version >= 6)
    {
        m_textPosition = mfc::ArchiveReadInt32(archive);
    }
    else if (const CDimensionStyle* style = GetDimensionStyle())
    {
        // Without a style the member keeps its present value.
        m_textPosition = style->GetTextPosition();
    }
    // Registration comes last because it works on the references just read, whichever branch
    // supplied them.
    RegisterReferences();
}

bool CDimensionLinear::CollectDependents(model::CEntitySet& set)
{
    if (set.Contains(this))
    {
        return false;
    }
    const CPointReference::EntitySet members = ToStdSet(set);
    // The dimension follows a set only when both of its references pass the test; one end inside
    // is not enough.
    if (!m_first.AreOutermostInSet(members) || !m_second.AreOutermostInSet(members))
    {
        return false;
    }
    return CDimension::CollectDependents(set);
}

void CDimensionLinear::SwapContents(CEntity* other)
{
    // Runs between the unregistering and registering in Swap, so the references can be exchanged
    // here as plain values.
    CDimension::SwapContents(other);
    auto* dimension = mfc::DynamicDownCast<CDimensionLinear>(other);
    if (dimension != nullptr)
    {
        std::swap(m_first, dimension->m_first);
        std::swap(m_second, dimension->m_second);
        std::swap(m_normal, dimension->m_normal);
        std::swap(m_xAxis, dimension->m_xAxis);
        std::swap(m_dimensionType, dimension->m_dimensionType);
        std::swap(m_offset, dimension->m_offset);
        std::swap(m_textSide, dimension->m_textSide);
        std::swap(m_textPosition, dimension->m_textPosition);
    }
}

void CDimensionLinear::OnBackReferenceEvent(int32_t event, model::CEntity* referenced, void* data)
{
    const bool first = m_first.OnEntityEvent(this, event, referenced, data);
    const bool second = m_second.OnEntityEvent(this, event, referenced, data);
    if (first || second)
    {
        EraseIfDegenerate();
    }
}

int32_t CDimensionLinear::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended = model::BeginValidityCheck(
                    *this, GetThisClass(), u"CDimensionLinear", results,
                    [&] { return CDimension::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (mode == model::kCheckSkipSome)
            {
                return model::kValid;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // Reports the problem under this dimension's description and demands its erasure; used
            // for damage that has no replacement value.
            const auto fail = [&](const char* format)
            {
                model::AppendLocalizedValidityMessage(format, description.c_str());
                return RecordValidityResult(model::kMustErase, results);
            };
            const bool fix = mode == model::kCheckAndFix;
            // The references are checked only when the caller passes a result map. In fix mode
            // each reference is asked to repair itself first, and only a remaining failure
            // condemns the dimension.
            if (results != nullptr)
            {
                if (!m_first.Check(this, fix))
                {
                    return fail("Point reference 1 for %s is not valid\n");
                }
                if (!m_second.Check(this, fix))
                {
                    return fail("Point reference 2 for %s is not valid\n");
                }
            }
            if (!m_normal.IsValid())
            {
                return fail("The normal vector for %s is not valid\n");
            }
            if (!m_xAxis.IsValid())
            {
                return fail("The X axis for %s is not valid \n");
            }
            int32_t result = model::kValid;
            // A type outside the known range has a usable substitute, kLinearFixed, so the check
            // goes on and carries the outcome in result to the end.
            detail::RepairField(*this, mode,
                                m_dimensionType < kLinearAligned ||
                                    m_dimensionType > kLinearPerpendicular,
                                "The dimension type for %s is not valid", description,
                                m_dimensionType, kLinearFixed, result);
            // The messages speak of positions in the dimension's frame: Y is the offset of the
            // dimension line, X is the text side.
            if (!geometry::IsValidDouble(m_offset))
            {
                return fail("The Y position for %s is not valid\n");
            }
            if (!geometry::IsValidDouble(m_textSide))
            {
                return fail("The X position for %s is not valid\n");
            }
            return model::FinishValidityCheck(*this, result, results);
        });
}

void CDimensionLinear::GetTransformedBounds(const CTransformation& transformation,
                                            geometry::CBoundingBox3d& box) const
{
    // The layout is in frame coordinates, so the frame is applied first and the caller's
    // transformation after it. The box covers the layout points but not the text.
    const CTransformation frame = transformation * GetFrame();
    const Geometry geometry = GetGeometry();
    for (const CPoint3d& point : geometry.p)
    {
        box.Add(frame.TransformPoint(point));
    }
}

bool CDimensionLinear::IsAttached() const
{
    // One bound end is enough here, whereas IsAssociated looks at both ends.
    return IsBoundKind(m_first.GetKind()) || IsBoundKind(m_second.GetKind());
}

bool CDimensionLinear::RefersTo(const model::CEntity* entity) const
{
    return m_first.RefersTo(entity) || m_second.RefersTo(entity);
}

void CDimensionLinear::CollectReferences(EntitySet& set, bool includeOutermost) const
{
    std::vector<model::CEntity*> entities;
    m_first.CollectReferencedEntities(entities, includeOutermost);
    m_second.CollectReferencedEntities(entities, includeOutermost);
    // The set drops duplicates, which arise when both ends use the same entity.
    set.insert(entities.begin(), entities.end());
}

void CDimensionLinear::RebindReferences(model::CEntity* oldEntity, model::CEntity* newEntity)
{
    m_first.ReplaceEntity(this, oldEntity, newEntity);
    m_second.ReplaceEntity(this, oldEntity, newEntity);
}

void CDimensionLinear::TransformDimension(const CTransformation& transformation, int32_t operation,
                                          int32_t kind)
{
    // Returning early keeps the dimension from being marked as changed by a transformation that
    // does nothing.
    if (transformation.IsIdentity())
    {
        return;
    }
    MarkChanged(true);
    // The offset is carried from the frame before the change to the frame after it, so that
    // a rigid motion keeps the dimension line where it was relative to its points.
    const CTransformation before = GetFrame();
    m_first.Transform(transformation);
    m_second.Transform(transformation);
    m_normal = transformation.TransformUnitVector(m_normal);
    m_xAxis = transformation.TransformUnitVector(m_xAxis);
    const CTransformation back = GetFrame().Inverse();
    double offset = m_offset;
    // Carries a point of the dimension line from the old frame through the transformation into the
    // new frame and takes its y as the offset. Scaling by 2 about the first point, with a
    // fixed-type dimension, turns an offset of 3 into 6. If the first point stays put while the
    // line is moved up by 1, 3 becomes 4.
    if (kind == 2 && operation != 2)
    {
        const CPoint3d moved = back.TransformPoint(transformation.TransformPoint(
            before.TransformPoint(CPoint3d(m_textSide, m_offset, 0.0))));
        offset = moved.y;
    }
    else if ((kind == 3 && operation == 3) || operation == 4)
    {
        const CVector3d moved = back.TransformVector(
            transformation.TransformVector(before.TransformVector(CVector3d(0.0, m_offset, 0.0))));
        offset = moved.y;
    }
    SetOffset(offset);
}

void CDimensionLinear::ApplyStyle(CDimensionStyle* style)
{
    CDimension::ApplyStyle(style);
    // The base class accepts a null style, so the pointer has to be tested again before it is used
    // here.
    if (style != nullptr)
    {
        SetTextPosition(style->GetTextPosition());
    }
}

void CDimensionLinear::GetPlane(geometry::CPlane3d& plane) const
{
    // This plane is also what the base class intersects with the pick ray in GetDepthRange.
    plane = geometry::CPlane3d(GetFirstPosition(), m_normal);
}

void CDimensionLinear::GetReferencePoint(CPoint3d& point) const
{
    const CPoint3d first = GetFirstPosition();
    const CPoint3d second = GetSecondPosition();
    point = CPoint3d((first.x + second.x) / 2.0, (first.y + second.y) / 2.0,
                     (first.z + second.z) / 2.0);
}

void CDimensionLinear::DetachOutside(const EntitySet& set, bool storeDetached)
{
    for (CPointReference* reference : {&m_first, &m_second})
    {
        // Each end is judged by itself, so one can be let go while the other stays bound.
        if (reference->AreOutermostInSet(set))
        {
            continue;
        }
        if (storeDetached)
        {
            reference->SetStoreDetached(true);
        }
        else
        {
            reference->Detach(this);
        }
    }
}

void CDimensionLinear::OnEntitiesMoved(model::CEntity* instance, const EntitySet& set)
{
    m_first.OnEntitiesMovedIntoInstance(this, set, instance);
    m_second.OnEntitiesMovedIntoInstance(this, set, instance);
}

void CDimensionLinear::OnInstanceExploded(model::CEntity* instance, const EntityRemapping* copies)
{
    m_first.OnInstanceExploded(this, instance, copies);
    m_second.OnInstanceExploded(this, instance, copies);
}

bool CDimensionLinear::IsAssociated() const
{
    // Only a free end breaks the association; a reference of kind kPointRefNone does not, although
    // IsAttached does not count it as bound.
    return m_first.GetKind() != kPointRefFree && m_second.GetKind() != kPointRefFree;
}

utils::orlend_ustring CDimensionLinear::GetMeasuredText(render::IModelView* view)
{
    // The length is that of the dimension line, not of the straight line between the points. For
    // points (0, 0) and (3, 4) in the plane frame and no view, the aligned type gives 5, the fixed
    // type 3 and the perpendicular type 4.
    const Geometry geometry = GetGeometry();
    CPoint3d p2 = geometry.p[2];
    CPoint3d p3 = geometry.p[3];
    if (view != nullptr)
    {
        // The view's transformation is applied to both ends before measuring, so a scale by 2 in
        // it doubles the length shown.
        const CTransformation& current = view->GetTransform();
        p2 = current.TransformPoint(p2);
        p3 = current.TransformPoint(p3);
    }
    return FormatMeasuredLength(p2.Distance(p3));
}

int32_t CDimensionLinear::GetScreenSize(render::IModelView* view)
{
    if (view == nullptr)
    {
        return 0;
    }
    const Geometry geometry = GetGeometry();
    const CTransformation frame = GetFrame();
    const CPoint3d p2 = frame.TransformPoint(geometry.p[2]);
    const CPoint3d p3 = frame.TransformPoint(geometry.p[3]);
    const double pixel = view->PixelsToModel(1.0, GetTextAnchor(view, p2, p3));
    // The negated comparison rejects NaN as well as zero and negative sizes, before the division.
    if (!(pixel > 0.0))
    {
        return 0;
    }
    return ClampToPixels(p2.Distance(p3) / pixel);
}

CPoint3d CDimensionLinear::GetFirstPosition() const
{
    return m_first.GetPoint();
}

CPoint3d CDimensionLinear::GetSecondPosition() const
{
    return m_second.GetPoint();
}

int32_t CDimensionLinear::SetReference(CPointReference& slot, const CPointReference& reference)
{
    // The old reference must be unregistered while the slot still holds it; after the assignment
    // its entities could no longer be reached from here.
    if (IsBoundKind(slot.GetKind()))
    {
        slot.UnregisterBackReferences(this);
    }
    MarkChanged(true);
    slot = reference;
    if (IsBoundKind(slot.GetKind()))
    {
        slot.RegisterBackReferences(this);
        return 0;
    }
    // A result of 0 from the branch above means bound; otherwise the caller gets the unbound kind
    // itself.
    return slot.GetKind();
}

int32_t CDimensionLinear::SetFirstReference(const CPointReference& reference)
{
    return SetReference(m_first, reference);
}

int32_t CDimensionLinear::SetSecondReference(const CPointReference& reference)
{
    return SetReference(m_second, reference);
}

void CDimensionLinear::SetNormal(const CUnitVector3d& normal)
{
    detail::AssignChanged(*this, m_normal, normal);
}

void CDimensionLinear::SetXAxis(const CUnitVector3d& axis)
{
    detail::AssignChanged(*this, m_xAxis, axis);
}

void CDimensionLinear::SetDimensionType(int32_t type)
{
    detail::AssignChanged(*this, m_dimensionType, type);
}

void CDimensionLinear::SetTextPosition(int32_t position)
{
    detail::AssignChanged(*this, m_textPosition, position);
}

void CDimensionLinear::SetOffset(double offset)
{
    detail::AssignChanged(*this, m_offset, offset);
}

void CDimensionLinear::SetTextSide(double side)
{
    detail::AssignChanged(*this, m_textSide, side);
}

void CDimensionLinear::SetOffsetThrough(const CPoint3d& point)
{
    // The frame does not depend on the offset, so the y of the point in it is directly the offset
    // that puts the line through the point.
    SetOffset(GetFrame().Inverse().TransformPoint(point).y);
}

int32_t CDimensionLinear::GetTextSideSign() const
{
    return m_textSide < 0.0 ? -1 : (m_textSide > 0.0 ? 1 : 0);
}

void CDimensionLinear::SetTextSideSign(int32_t sign)
{
    // Other values are ignored and leave the text where it is: -1 is beyond the first end, 0 the
    // middle, 1 beyond the second end.
    if (sign >= -1 && sign <= 1)
    {
        SetTextSide(static_cast<double>(sign));
    }
}

CTransformation CDimensionLinear::GetPlaneFrame() const
{
    // Normal cross X gives a right-handed frame with the normal as Z. The product is normalised
    // because its length is below 1 when the two vectors are not exactly perpendicular.
    const CVector3d y = CUnitVector3d(m_normal.Cross(m_xAxis));
    return CTransformation(m_xAxis, y, m_normal, GetFirstPosition());
}

CTransformation CDimensionLinear::GetFrame() const
{
    return FrameOf(GetFirstPosition(), GetSecondPosition());
}

CTransformation CDimensionLinear::FrameOf(const CPoint3d&, const CPoint3d& second) const
{
    const CTransformation base = GetPlaneFrame();
    double angle = 0.0;
    switch (m_dimensionType)
    {
    case kLinearAligned:
    {
        // The second point is taken into the plane frame and its height above the plane is
        // ignored, so the X axis turns towards its projection. A local (3, 4) gives about 53
        // degrees. If the projections coincide, atan2 yields 0 and the plane frame is kept.
        const CPoint3d local = base.Inverse().TransformPoint(second);
        angle = std::atan2(local.y, local.x);
        break;
    }
    case kLinearFixed:
        return base;
    case kLinearPerpendicular:
        angle = kQuarterTurn;
        break;
    default:
        // An unknown type gets the identity, a frame that is not tied to the first point.
        return CTransformation();
    }
    // Multiplying on the right turns within the plane frame, so the rotation is about the first
    // point and the normal.
    return base * CTransformation::Rotation(CPoint3d(), CUnitVector3d(0.0, 0.0, 1.0), angle);
}

CDimensionLinear::Geometry CDimensionLinear::GetGeometry() const
{
    // All points are in frame coordinates: 4 and 5 are the measured points, 0 and 1 their
    // projections into the plane, 2 and 3 the ends of the dimension line. With the fixed type, an
    // offset of 6 and a second point at (3, 4, 1), point 5 is (3, 4, 1), point 1 is (3, 4, 0), and
    // the line runs from (0, 6, 0) to (3, 6, 0).
    const CTransformation inverse = GetFrame().Inverse();
    Geometry geometry;
    geometry.p[4] = inverse.TransformPoint(GetFirstPosition());
    geometry.p[5] = inverse.TransformPoint(GetSecondPosition());
    geometry.p[0] = CPoint3d(geometry.p[4].x, geometry.p[4].y, 0.0);
    geometry.p[1] = CPoint3d(geometry.p[5].x, geometry.p[5].y, 0.0);
    // For the known types the frame starts at the first point, so p[0].y is 0 and both ends lie at
    // the same height.
    geometry.p[2] = CPoint3d(geometry.p[0].x, geometry.p[0].y + m_offset, 0.0);
    geometry.p[3] = CPoint3d(geometry.p[1].x, m_offset, 0.0);
    return geometry;
}

bool CDimensionLinear::GetExtensionDirections(const Geometry& geometry, CVector3d& first,
                                              CVector3d& second) const
{
    // With the line practically at the first point there is no direction to give; zero vectors
    // count as agreeing.
    if (std::fabs(m_offset) < 0.001)
    {
        first = second = CVector3d();
        return true;
    }
    // Each direction points along the frame's Y axis from the projected point towards the
    // dimension line. With the second point at height 4, an offset of 6 gives up for both and
    // returns true; an offset of 2 gives up for the first and down for the second, so the result
    // is false.
    first = CVector3d(0.0, m_offset < geometry.p[0].y ? -1.0 : 1.0, 0.0);
    second = CVector3d(0.0, m_offset < geometry.p[1].y ? -1.0 : 1.0, 0.0);
    return first == second;
}

CPoint3d CDimensionLinear::GetTextAnchor(render::IModelView* view, const CPoint3d& p2,
                                         const CPoint3d& p3)
{
    // Only the sign of the text side matters here. Zero puts the text in the middle; otherwise it
    // stands one font height beyond the end, or exactly at the end when there is no font. Both
    // ends must be given in the same coordinates.
    if (m_textSide == 0.0)
    {
        return CPoint3d((p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0, (p2.z + p3.z) / 2.0);
    }
    const CVector3d along = CUnitVector3d(p3 - p2);
    if (m_textSide < 0.0)
    {
        return p2 - along * GetFontHeight(view, p2);
    }
    return p3 + along * GetFontHeight(view, p3);
}

void CDimensionLinear::EraseIfDegenerate()
{
    // Points within the length tolerance leave nothing to measure. Without a component as parent
    // the dimension stays.
    if (!GetFirstPosition().IsEqual(GetSecondPosition(), geometry::kLengthTolerance))
    {
        return;
    }
    if (auto* component = mfc::DynamicDownCast<model::CComponent>(GetParent()))
    {
        // OnBackReferenceEvent makes this its last step, so no member is touched after the
        // erasure; a new caller should keep to that.
        EraseFrom(component);
    }
}

} // namespace orlend::annotations
