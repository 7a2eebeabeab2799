/*
 * Holds one placement of a definition and keeps it consistent while it is read, written, edited,
 * swapped and erased. Edits of the placement work out a complete new transformation and pass it to
 * StoreTransformation, which stores it and drops the parent's cached bounds. Loading enters the
 * definition's instance list through AddInstance, and erasing leaves it through RemoveInstance.
 * Bounds and the solid test are answered from the definition, and glue is looked up in the
 * relationships each time it is asked for.
 */
#include "components/CComponentInstance.h"

#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CFace.h"
#include "kernel/ValidityReport.h"
#include "model/ArchiveGuid.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"

#include <cmath>

namespace orlend::model
{

// Serialize tests this class version when reading, so a further stored field needs a higher number
// here and a matching test there.
ORLEND_IMPLEMENT_SERIAL(CComponentInstance, CDrawingElement, mfc::kSchemaVersionable | 5)

using geometry::CBoundingBox3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{

CTransformation Axes(const CVector3d& x, const CVector3d& y, const CVector3d& z,
                     const CPoint3d& origin)
{
    return CTransformation(x, y, z, origin);
}

CTransformation ScalingOf(const CVector3d& scales)
{
    return CTransformation::Scaling(scales.x, scales.y, scales.z);
}

} // namespace

CComponentInstance::CComponentInstance()
{
    (void)utils::CreateGuid(m_guid);
}

CComponentInstance::CComponentInstance(const CComponentInstance& other)
    : CDrawingElement(other), m_definition(other.m_definition),
      m_transformation(other.m_transformation), m_name(other.m_name), m_guid(other.m_guid)
{
}

// Writing chooses the fields by save format, reading by class version. Both sides must keep the
// same field order, as each read continues where the last one stopped.
void CComponentInstance::Serialize(mfc::CArchive& archive)
{
    CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, m_definition);
        mfc::ArchiveWriteTransformation(archive, m_transformation);
        const int32_t save = GetSaveVersion();
        if (IsSaveVersion5000OrLater(save))
        {
            mfc::ArchiveWriteString(archive, m_name);
        }
        if (IsSaveVersion14000OrLater(save))
        {
            ArchiveSerializeGuid(m_guid, archive);
        }
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    auto* definition = static_cast<CComponentDefinition*>(
        mfc::ReadObject(archive, CComponentDefinition::GetThisClass()));
    if (definition != nullptr)
    {
        // Cleared first so that AddInstance meets an instance that belongs to no definition yet;
        // AddInstance then ties the two together.
        m_definition = nullptr;
        definition->AddInstance(this);
        // The definition may have been read before this instance; it must not keep it when a
        // failed read frees it.
        archive.UndoOnFailedRead(
            [](mfc::CObject* object)
            {
                auto* instance = static_cast<CComponentInstance*>(object);
                if (instance->m_definition != nullptr)
                {
                    instance->m_definition->ForgetInstance(instance);
                    instance->m_definition = nullptr;
                }
            },
            this);
    }
    mfc::ArchiveReadTransformation(archive, m_transformation);
    // These old values are read though unused, since whatever follows in the archive would
    // otherwise be read from the wrong place.
    if (version < 2)
    {
        (void)mfc::ArchiveReadInt32(archive);
    }
    if (version == 1 || version == 2)
    {
        if (mfc::ArchiveReadInt32(archive) != 0)
        {
            // The instance's own material of these versions: the drawing element keeps no
            // material here, so the object is left to the archive, which frees it after the
            // load (later references to it stay valid until then).
            CObject* material = mfc::ReadObject(archive, CEntity::GetThisClass());
            if (material != nullptr)
            {
                archive.RegisterForDelete(material);
            }
        }
    }
    if (version >= 4)
    {
        mfc::ArchiveReadString(archive, m_name);
    }
    // Below version 5 an instance built by the default constructor keeps the GUID made there, so
    // it differs from one load to the next.
    if (version >= 5)
    {
        ArchiveSerializeGuid(m_guid, archive);
    }
}

void CComponentInstance::Erase()
{
    if (m_definition != nullptr)
    {
        m_definition->RemoveInstance(this);
    }
    CDrawingElement::Erase();
}

void CComponentInstance::Transform(const CTransformation& x)
{
    StoreTransformation(x * m_transformation);
}

// With an entity of another class the exchange ends after the drawing-element part. The GUID is
// exchanged too, so identity follows the content.
void CComponentInstance::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    auto* instance = dynamic_cast<CComponentInstance*>(other);
    if (instance == nullptr)
    {
        return;
    }
    std::swap(m_definition, instance->m_definition);
    std::swap(m_transformation, instance->m_transformation);
    std::swap(m_name, instance->m_name);
    std::swap(m_guid, instance->m_guid);
}

bool CComponentInstance::FacesCamera() const
{
    const CComponentBehavior* behavior =
        m_definition != nullptr ? m_definition->GetBehavior() : nullptr;
    return behavior != nullptr && behavior->AlwaysFacesCamera();
}

CBoundingBox3d CComponentInstance::WidenForCamera(const CBoundingBox3d& box)
{
    if (box.IsEmpty())
    {
        return box;
    }
    // The box grows to the square around the circle that its farthest corner draws about the z
    // axis. With x from -3 to 1 and y from 0 to 4, e is 3, g is 4 and r is 5, so x and y both end
    // up running from -5 to 5 while z keeps its range.
    const double e = std::max(std::fabs(box.x.GetMin()), box.x.GetMax());
    const double g = std::max(std::fabs(box.y.GetMin()), box.y.GetMax());
    const double r = std::sqrt(e * e + g * g);
    CBoundingBox3d widened = box;
    widened.Add(CPoint3d(-r, -r, box.z.GetMin()));
    widened.Add(CPoint3d(r, r, box.z.GetMax()));
    return widened;
}

void CComponentInstance::GetTransformedBounds(const CTransformation& x, CBoundingBox3d& box) const
{
    if (m_definition != nullptr)
    {
        m_definition->GetTransformedBounds(x * m_transformation, box);
    }
}

void CComponentInstance::GetBounds(CBoundingBox3d& box) const
{
    if (m_definition == nullptr)
    {
        return;
    }
    CBoundingBox3d own = m_definition->GetBounds();
    // Widening has to come before the mapping below, while the box is still in the definition's
    // own coordinates, where the turning axis is z.
    if (FacesCamera())
    {
        own = WidenForCamera(own);
    }
    if (!own.IsEmpty())
    {
        box.Union(m_transformation * own);
    }
}

void CComponentInstance::NormalizeTransformation()
{
    m_transformation.Orthonormalize();
}

bool CComponentInstance::IsOnlyInstance() const
{
    return m_definition != nullptr && m_definition->GetInstanceCount() == 1;
}

void CComponentInstance::InvalidateDependents()
{
    // The glued entities' display caches belong to the drawing code; the bounds of the
    // components that hold the instance are what the kernel keeps.
    if (auto* component = dynamic_cast<CComponent*>(GetParent()))
    {
        component->InvalidateBounds();
    }
}

void CComponentInstance::SetDefinition(CComponentDefinition* definition)
{
    MarkChanged(true);
    m_definition = definition;
}

// Normalizing comes before the parent is told, so bounds worked out again start from the final
// transformation. Both steps are virtual and can be replaced by a derived class. Serialize and
// Swap assign the field directly and skip them.
void CComponentInstance::StoreTransformation(const CTransformation& transformation)
{
    MarkChanged(true);
    m_transformation = transformation;
    NormalizeTransformation();
    InvalidateDependents();
}

void CComponentInstance::SetTransformation(const CTransformation& transformation)
{
    StoreTransformation(transformation);
}

// The x axis is kept, z is made normal to x and y, and y is rebuilt from those two: x (1, 0, 0)
// and y (0.6, 0.8, 0) give z (0, 0, 1) and y (0, 1, 0). The rebuilt axes have unit length, so the
// scales are read first and multiplied back at the end.
void CComponentInstance::MakeAxesPerpendicular()
{
    const CVector3d scales = m_transformation.GetScales();
    const CVector3d x = m_transformation.XAxis();
    CVector3d y = m_transformation.YAxis();
    CVector3d z;
    // Mirrored axes are left-handed, so both cross products take their operands in reverse;
    // otherwise the mirroring would be lost.
    if (m_transformation.IsMirrored())
    {
        z = CUnitVector3d(y.Cross(x));
        y = CUnitVector3d(x.Cross(z));
    }
    else
    {
        z = CUnitVector3d(x.Cross(y));
        y = CUnitVector3d(z.Cross(x));
    }
    StoreTransformation(Axes(x, y, z, m_transformation.GetOrigin()) * ScalingOf(scales));
}

void CComponentInstance::RemoveScaling()
{
    CVector3d x = m_transformation.XAxis();
    if (m_transformation.IsMirrored())
    {
        x = -x;
    }
    StoreTransformation(
        Axes(x, m_transformation.YAxis(), m_transformation.ZAxis(), m_transformation.GetOrigin()));
}

void CComponentInstance::SetScales(const CVector3d& scales)
{
    // The old factors are divided out before the new ones apply, so the scales are absolute: 2 set
    // to 6 gives 2 / 2 * 6 = 6.
    StoreTransformation(m_transformation * ScalingOf(m_transformation.GetScales()).Inverse() *
                        ScalingOf(scales));
}

bool CComponentInstance::ProjectOntoPlane(const CVector3d& direction,
                                          const geometry::CPlane3d& reference,
                                          const geometry::CPlane3d& target)
{
    // The direction runs within the reference plane, so it leads nowhere off it; the instance
    // stays put and this counts as success.
    if (direction.IsPerpendicularTo(reference.GetNormal()))
    {
        return true;
    }
    const CPoint3d origin = m_transformation.GetOrigin();
    CPoint3d hit;
    if (!target.IntersectLine(geometry::CLine3d(origin, direction), hit))
    {
        return false;
    }
    const CUnitVector3d x = m_transformation.XAxis();
    const CUnitVector3d y = m_transformation.YAxis();
    CPoint3d hitX;
    CPoint3d hitY;
    // The points one unit along x and y are projected like the origin; their offsets from its hit
    // give the axis directions on the target.
    if (!target.IntersectLine(geometry::CLine3d(origin + x, direction), hitX) ||
        !target.IntersectLine(geometry::CLine3d(origin + y, direction), hitY))
    {
        return false;
    }
    const CUnitVector3d projectedX(hitX - hit);
    const CUnitVector3d projectedY(hitY - hit);
    CVector3d n = target.GetNormal();
    // A z axis that points against the reference normal is made to point against the target's
    // normal as well.
    if (m_transformation.ZAxis().Dot(reference.GetNormal()) < 0.0)
    {
        n = -n;
    }
    CVector3d newX;
    CVector3d newY;
    // An oblique projection can leave the axes no longer perpendicular, so only the one that
    // turned less is kept, x on a tie, and the other is rebuilt from n. Projecting along z onto a
    // plane tilted 60 degrees about x gives dot products of 1 for x and 0.5 for y, so x is kept.
    if (projectedY.Dot(y) <= projectedX.Dot(x))
    {
        newX = projectedX;
        newY = CUnitVector3d(n.Cross(projectedX));
    }
    else
    {
        newX = CUnitVector3d(projectedY.Cross(n));
        newY = projectedY;
    }
    StoreTransformation(Axes(newX, newY, n, hit) * ScalingOf(m_transformation.GetScales()));
    return true;
}

void CComponentInstance::SetName(const utils::orlend_ustring& name)
{
    utils::orlend_ustring trimmed(name);
    trimmed.Trim();
    if (trimmed == m_name)
    {
        return;
    }
    MarkChanged(true);
    m_name = trimmed;
}

bool CComponentInstance::IsGlued() const
{
    std::vector<CRelationship*> relationships;
    return GetRelationshipsTo(relationships) > 0;
}

bool CComponentInstance::GetGluePlane(geometry::CPlane3d& plane, CEntity*& entity) const
{
    std::vector<CRelationship*> relationships;
    if (GetRelationshipsTo(relationships) == 0)
    {
        plane = geometry::CPlane3d(0.0, 0.0, 1.0, 0.0);
        entity = nullptr;
        return false;
    }
    // With several relationships the first one decides which entity is reported.
    entity = relationships.front()->GetDriving();
    const CVector3d z = m_transformation.ZAxis();
    const CPoint3d origin = m_transformation.GetOrigin();
    // The last coefficient puts the origin on the plane: z axis (0, 0, 1) and origin (5, 5, 3)
    // give -3, which is the plane z = 3.
    plane = geometry::CPlane3d(z.x, z.y, z.z, -(z.x * origin.x + z.y * origin.y + z.z * origin.z));
    return true;
}

bool CComponentInstance::IsSolid(bool ignoreLock) const
{
    if (!ignoreLock && (GetFlags() & kFlagLocked) != 0)
    {
        return false;
    }
    return m_definition != nullptr && m_definition->IsClosedSolid();
}

} // namespace orlend::model
