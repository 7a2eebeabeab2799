/*
 * Keeps a face's texture placement for its front and back side as one attribute, and carries it
 * through saving, copying, checking and movement of the face. Each side holds a 2D transformation
 * beside its inverse, with flag bits that say whether the transformation and the projection
 * direction count. The setters pick a side and call MarkChanged before altering it. When the face
 * moves, Transform carries both sides over through frames built from the old and the moved plane,
 * so it needs the plane from before the move. ComputeTextureUV stands apart and evaluates a
 * prepared TextureMapping for one point.
 */
#include "kernel/CFaceTextureCoords.h"

#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <cmath>
#include <utility>

namespace orlend::model
{

// The schema number is the layout version that Serialize tests on reading. A new stored field
// needs a higher number here and a matching version check there, or existing files would be read
// out of step.
ORLEND_IMPLEMENT_SERIAL(CFaceTextureCoords, CAttribute, mfc::kSchemaVersionable | 4)

namespace
{

// Stores the count, then four doubles per pin, so two pins take one integer and eight doubles.
// ReadPins relies on exactly this order.
void WritePins(mfc::CArchive& archive, const std::vector<TexturePin>& pins)
{
    mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(pins.size()));
    for (const TexturePin& pin : pins)
    {
        for (const double value : {pin.texture.x, pin.texture.y, pin.plane.x, pin.plane.y})
        {
            mfc::ArchiveWriteDouble(archive, value);
        }
    }
}

void ReadPins(mfc::CArchive& archive, std::vector<TexturePin>& pins)
{
    // Old pins are dropped first, so a stored count of zero leaves the list empty.
    pins.clear();
    const int32_t count = mfc::ArchiveReadInt32(archive);
    for (int32_t i = 0; i < count; ++i)
    {
        TexturePin pin;
        pin.texture.x = mfc::ArchiveReadDouble(archive);
        pin.texture.y = mfc::ArchiveReadDouble(archive);
        pin.plane.x = mfc::ArchiveReadDouble(archive);
        pin.plane.y = mfc::ArchiveReadDouble(archive);
        pins.push_back(pin);
    }
}

void ReadDirection(mfc::CArchive& archive, geometry::CVector3d& direction)
{
    // The archive call takes a unit vector, but a side keeps a plain one because its direction may
    // also be (0, 0, 0).
    geometry::CUnitVector3d read;
    mfc::ArchiveReadUnitVector3d(archive, read);
    direction = read;
}

void WriteDirection(mfc::CArchive& archive, const geometry::CVector3d& direction)
{
    geometry::CUnitVector3d written;
    // Assigning through the base class copies the components as they are, so an unset direction
    // reaches the archive call as zeros.
    static_cast<geometry::CVector3d&>(written) = direction;
    mfc::ArchiveWriteUnitVector3d(archive, written);
}

// Before version 4 the flags were not stored: a placed or projected side shows by its values.
int32_t DerivedFlags(const TextureSide& side)
{
    // Needs the matrix and direction to be loaded already. An identity matrix with direction (0,
    // 0, 1) gives 0x2; any other matrix with a zero direction gives 0x1.
    int32_t flags = 0;
    if (!side.transformation.IsIdentity())
    {
        flags |= TextureSide::kHasTransformation;
    }
    if (side.direction.IsNonZero())
    {
        flags |= TextureSide::kHasDirection;
    }
    return flags;
}

} // namespace

bool TextureSide::IsValid() const
{
    // Both matrices must pass, since the inverse is stored beside the transformation rather than
    // computed on use.
    if ((flags & kHasTransformation) != 0 && (!transformation.IsValid() || !inverse.IsValid()))
    {
        return false;
    }
    if ((flags & kHasDirection) != 0)
    {
        geometry::CUnitVector3d unit;
        // The base-class assignment keeps the real length, so a flagged direction is tested as
        // stored.
        static_cast<geometry::CVector3d&>(unit) = direction;
        if (!unit.IsValid())
        {
            return false;
        }
    }
    // Tested whether or not the transformation is flagged. The negated comparison also turns down
    // NaN, for which >= is false.
    if (!(std::fabs(transformation.m[8]) >= geometry::kLengthToleranceSquared))
    {
        return false;
    }
    for (const TexturePin& pin : pins)
    {
        if (!pin.texture.IsValid() || !pin.plane.IsValid())
        {
            return false;
        }
    }
    return true;
}

// Keeps the matrix, its inverse and the flag in step; writing the transformation field alone would
// leave the other two stale. Direction and pins are not touched.
void TextureSide::SetTransformation(const geometry::CTransformation2d& value)
{
    transformation = value;
    inverse = value.Inverse();
    flags |= kHasTransformation;
}

CFaceTextureCoords::CFaceTextureCoords(const CFaceTextureCoords& other)
    : CAttribute(other), m_front(other.m_front), m_back(other.m_back)
{
}

void CFaceTextureCoords::Serialize(mfc::CArchive& archive)
{
    CAttribute::Serialize(archive);
    if (archive.IsStoring())
    {
        // For older save formats the record ends after the attribute part, and nothing of either
        // side is written.
        if (!IsSaveVersion4000OrLater(GetSaveVersion()))
        {
            return;
        }
        for (const TextureSide* side : {&m_front, &m_back})
        {
            // The inverse is left out of the archive because reading recomputes it from the
            // matrix.
            mfc::ArchiveWriteMatrix3x3(archive, side->transformation.m);
            WriteDirection(archive, side->direction);
        }
        WritePins(archive, m_front.pins);
        WritePins(archive, m_back.pins);
        mfc::ArchiveWriteInt32(archive, m_front.flags);
        mfc::ArchiveWriteInt32(archive, m_back.flags);
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // Older versions lack some fields: version 0 holds just the front matrix. Starting from
    // defaults keeps earlier pins, directions or a back side from surviving the read.
    m_front.Reset();
    m_back.Reset();
    mfc::ArchiveReadMatrix3x3(archive, m_front.transformation.m);
    if (version >= 1)
    {
        ReadDirection(archive, m_front.direction);
    }
    if (version >= 2)
    {
        mfc::ArchiveReadMatrix3x3(archive, m_back.transformation.m);
        ReadDirection(archive, m_back.direction);
    }
    // Done for every version once both matrices are final; a back side that was not stored gets
    // the inverse of its default matrix.
    m_front.inverse = m_front.transformation.Inverse();
    m_back.inverse = m_back.transformation.Inverse();
    if (version >= 3)
    {
        ReadPins(archive, m_front.pins);
        ReadPins(archive, m_back.pins);
    }
    if (version >= 4)
    {
        m_front.flags = mfc::ArchiveReadInt32(archive);
        m_back.flags = mfc::ArchiveReadInt32(archive);
    }
    else
    {
        m_front.flags = DerivedFlags(m_front);
        m_back.flags = DerivedFlags(m_back);
    }
}

CEntity* CFaceTextureCoords::Clone() const
{
    auto* copy = new CFaceTextureCoords(*this);
    copy->m_referenceCount = m_referenceCount;
    return copy;
}

CFaceTextureCoords* CFaceTextureCoords::CloneForNewOwner() const
{
    // Transformations, directions and flags survive in the copy, so the new owner keeps the
    // placement but not the points it was made from.
    auto* copy = new CFaceTextureCoords(*this);
    copy->ClearPins(true);
    copy->ClearPins(false);
    return copy;
}

void CFaceTextureCoords::Swap(CEntity* other)
{
    auto* coords = mfc::DynamicDownCast<CFaceTextureCoords>(other);
    // The type is settled before anything is exchanged, so a mismatch leaves the attribute part
    // untouched too.
    if (coords == nullptr)
    {
        return;
    }
    CAttribute::Swap(other);
    std::swap(m_front, coords->m_front);
    std::swap(m_back, coords->m_back);
}

int32_t CFaceTextureCoords::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value returned here ends the check at once and becomes its result. The attribute's
            // own check is passed in as a callback.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CFaceTextureCoords", results,
                                       [&] { return CAttribute::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            // With kCheckSkipSome the sides are not examined and count as valid.
            if (mode == kCheckSkipSome || (m_front.IsValid() && m_back.IsValid()))
            {
                return kValid;
            }
            AppendLocalizedValidityMessage(
                "The front or back texture coordinates for %s is not valid",
                GetDescription(this).c_str());
            // When the mode does not fix, the sides stay as they are and the result is
            // kProblemsLeft.
            if (!ReportFixed(mode))
            {
                return FinishValidityCheck(*this, kProblemsLeft, results);
            }
            MarkChanged(true);
            for (TextureSide* side : {&m_front, &m_back})
            {
                // Each side is judged by itself, so an invalid back side falls back to defaults
                // while a valid front keeps its placement.
                if (!side->IsValid())
                {
                    side->Reset();
                }
            }
            return kValid;
        });
}

void CFaceTextureCoords::SetTransform(bool front, const geometry::CTransformation2d& transformation)
{
    // Marks the change even when the new matrix equals the old one, unlike SetDirection, which
    // first compares.
    MarkChanged(true);
    SideOf(front).SetTransformation(transformation);
}

void CFaceTextureCoords::ComposeTransform(bool front,
                                          const geometry::CTransformation2d& transformation)
{
    TextureSide& side = SideOf(front);
    // An empty side has no placement to extend, so composing does not create one. A side with just
    // a direction is not empty and gains the transformation flag below.
    if (side.IsEmpty() || transformation.IsIdentity())
    {
        return;
    }
    MarkChanged(true);
    // Points act as row vectors, so the left factor applies first: texture coordinates pass
    // through the side's own matrix, then the given one.
    side.SetTransformation(side.transformation * transformation);
}

void CFaceTextureCoords::SetDirection(bool front, const geometry::CVector3d& direction, bool set)
{
    TextureSide& side = SideOf(front);
    const bool flagged = (side.flags & TextureSide::kHasDirection) != 0;
    if (!(direction != side.direction) && flagged == set)
    {
        return;
    }
    MarkChanged(true);
    // The vector is stored even when set is false; just the flag bit is dropped, so flags 0x3
    // become 0x1. A non-zero vector without its flag still makes IsEmpty return false.
    side.direction = direction;
    side.flags =
        set ? side.flags | TextureSide::kHasDirection : side.flags & ~TextureSide::kHasDirection;
}

void CFaceTextureCoords::SetFrontTransform(const geometry::CTransformation2d& transformation)
{
    SetTransform(true, transformation);
}

void CFaceTextureCoords::SetBackTransform(const geometry::CTransformation2d& transformation)
{
    SetTransform(false, transformation);
}

void CFaceTextureCoords::ComposeFrontTransform(const geometry::CTransformation2d& transformation)
{
    ComposeTransform(true, transformation);
}

void CFaceTextureCoords::ComposeBackTransform(const geometry::CTransformation2d& transformation)
{
    ComposeTransform(false, transformation);
}

void CFaceTextureCoords::SetFrontDirection(const geometry::CVector3d& direction, bool set)
{
    SetDirection(true, direction, set);
}

void CFaceTextureCoords::SetBackDirection(const geometry::CVector3d& direction, bool set)
{
    SetDirection(false, direction, set);
}

void CFaceTextureCoords::SetFront(const TextureSide& side)
{
    // The side is taken over whole, with nothing recomputed, so the caller must supply an inverse
    // and flags that match its matrix. SetBack works the same way.
    MarkChanged(true);
    m_front = side;
}

void CFaceTextureCoords::SetBack(const TextureSide& side)
{
    MarkChanged(true);
    m_back = side;
}

void CFaceTextureCoords::ResetFront()
{
    MarkChanged(true);
    m_front.Reset();
}

void CFaceTextureCoords::ResetBack()
{
    MarkChanged(true);
    m_back.Reset();
}

void CFaceTextureCoords::ClearPins(bool front)
{
    // The transformation stays in force without its pins. SetPins likewise stores points without
    // deriving a placement from them.
    MarkChanged(true);
    SideOf(front).pins.clear();
}

void CFaceTextureCoords::SetPins(bool front, const std::vector<TexturePin>& pins)
{
    MarkChanged(true);
    SideOf(front).pins = pins;
}

void CFaceTextureCoords::SwapSides()
{
    MarkChanged(true);
    // The records trade places whole, pins and flags included; no matrix is mirrored and no
    // direction reversed.
    std::swap(m_front, m_back);
}

namespace
{

// The plane frame textures are laid in: origin the plane point nearest the origin, axes
// perpendicular to the normal.
struct PlaneFrame
{
    explicit PlaneFrame(const geometry::CPlane3d& plane) : origin(plane.GetPointOnPlane())
    {
        // The axes come from the normal alone, so parallel planes with the same normal share them
        // and a frame can be rebuilt from its plane at any time.
        geometry::CUnitVector3d(plane.GetNormal()).GetArbitraryAxes(xAxis, yAxis);
    }
    geometry::CPoint3d origin;
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
};

// The map of plane coordinates in the frame to those of the image point in the image frame.
geometry::CTransformation2d FrameMapping(const geometry::CTransformation& transformation,
                                         const geometry::CPlane3d& plane)
{
    // The moved plane gets a fresh frame instead of the transformed old one, because later calls
    // will rebuild the frame from the plane and must find coordinates that fit it.
    const PlaneFrame before(plane);
    geometry::CPlane3d moved = plane;
    transformation.TransformPlane(moved);
    const PlaneFrame after(moved);
    // The images of the old axes stay plain vectors, so their lengths carry any scaling into the
    // mapping.
    const geometry::CVector3d x = transformation.TransformVector(before.xAxis);
    const geometry::CVector3d y = transformation.TransformVector(before.yAxis);
    const geometry::CVector3d o = transformation.TransformPoint(before.origin) - after.origin;
    // Rows are the images of the old x axis, y axis and origin, measured in the new frame. Scaling
    // by 2 about the world origin, for a plane through it, gives 2 on the diagonal and no offset,
    // so (3, 1) maps to (6, 2). Moving the plane z = 0 by (0, 0, 7) moves both origins alike and
    // gives the identity.
    const double values[9] = {x.Dot(after.xAxis), x.Dot(after.yAxis), 0.0,
                              y.Dot(after.xAxis), y.Dot(after.yAxis), 0.0,
                              o.Dot(after.xAxis), o.Dot(after.yAxis), 1.0};
    return geometry::CTransformation2d(values);
}

} // namespace

void CFaceTextureCoords::Transform(const geometry::CTransformation& transformation,
                                   const geometry::CPlane3d& oldPlane)
{
    // Returns before MarkChanged, so moving a face without a placement does not count as a change.
    if (m_front.flags == 0 && m_back.flags == 0)
    {
        return;
    }
    MarkChanged(true);
    for (TextureSide* side : {&m_front, &m_back})
    {
        if (side->flags == 0)
        {
            continue;
        }
        const bool projected =
            (side->flags & TextureSide::kHasDirection) != 0 && side->direction.IsNonZero();
        // Projected coordinates are laid out in a plane perpendicular to the direction, not in the
        // face plane. The frame uses the direction from before the move, so it is taken before the
        // direction is turned below.
        const geometry::CPlane3d frame =
            projected ? geometry::CPlane3d(oldPlane.GetPointOnPlane(), side->direction) : oldPlane;
        if ((side->flags & TextureSide::kHasTransformation) != 0)
        {
            const geometry::CTransformation2d mapping = FrameMapping(transformation, frame);
            // Texture coordinates first reach the old plane position, then its new one.
            // SetTransformation renews the inverse as well.
            side->SetTransformation(side->transformation * mapping);
            for (TexturePin& pin : side->pins)
            {
                // Pins get the same mapping as the matrix, which keeps them consistent with it;
                // their texture points stay fixed. The third component 1 lets the offset row take
                // effect.
                geometry::CPoint3d point(pin.plane.x, pin.plane.y, 1.0);
                mapping.TransformPoint(point);
                if (point.z != 0.0)
                {
                    pin.plane = geometry::CPoint2d(point.x / point.z, point.y / point.z);
                }
            }
        }
        if (projected)
        {
            // Made a unit vector again because a scaling transformation changes the length, and
            // IsValid demands a unit direction when flagged.
            side->direction =
                geometry::CUnitVector3d(transformation.TransformVector(side->direction));
        }
    }
}

geometry::CPoint3d ComputeTextureUV(const geometry::CPoint3d& point, const TextureMapping& mapping)
{
    // Dot product with the row's first three values plus its offset: row (1, 0, 0, 5) at point (2,
    // 0, 0) gives 7.
    auto row = [&](const double(&r)[4])
    { return r[0] * point.x + r[1] * point.y + r[2] * point.z + r[3]; };
    geometry::CPoint3d uv(row(mapping.rowU), row(mapping.rowV), 1.0);
    if (mapping.hasTransformation)
    {
        mapping.transformation.TransformPoint(uv);
        // The division depends on the resulting weight, not on the projective field; a weight of 1
        // changes nothing. At weight 0 the undivided values are returned with w = 0.
        if (uv.z != 0.0)
        {
            uv.Set(uv.x / uv.z, uv.y / uv.z, 1.0);
        }
    }
    return uv;
}

CFaceTextureCoords* ArchiveReadFaceTextureCoords(mfc::CArchive& archive)
{
    // The unchecked cast relies on ReadObject being given the expected class; a null result stays
    // null.
    return static_cast<CFaceTextureCoords*>(
        mfc::ReadObject(archive, CFaceTextureCoords::GetThisClass()));
}

} // namespace orlend::model
