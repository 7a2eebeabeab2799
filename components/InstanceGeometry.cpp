// The instance's filter test and volume.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "geometry/IGeomFilter.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "operations/FaceShells.h"

#include <cmath>
#include <map>

namespace orlend::model
{

bool CComponentInstance::PassesFilter(const geometry::IGeomFilter* filter)
{
    if (filter == nullptr)
    {
        return true;
    }
    if (m_definition == nullptr)
    {
        return false;
    }
    // Guides and texts have no fixed extent.
    if (m_definition->HasViewDependentContent())
    {
        return true;
    }
    geometry::CBoundingBox3d box = m_definition->GetBounds();
    if (m_definition->HasSectionPlanes() && !box.IsEmpty())
    {
        box.Grow(box.Diagonal() / 10.0);
    }
    if (FacesCamera())
    {
        box = WidenForCamera(box);
    }
    bool whollyInside = false;
    return filter->TestBox(m_transformation * box, whollyInside);
}

bool CComponentInstance::ComputeVolume(const geometry::CTransformation* x, double& volume)
{
    volume = 0.0;
    if (m_definition == nullptr || !m_definition->IsClosedSolid())
    {
        return false;
    }
    // Per shell the sum of area times plane offset of its faces in definition coordinates,
    // each face counted on the side the orientation pass gave it; the placement scales the
    // volume by its determinant.
    const FaceSides sides = OrientFaces(*m_definition);
    std::map<int32_t, double> shells;
    for (const auto& [face, side] : sides)
    {
        const geometry::CVector3d normal = face->GetNormal();
        const double length = normal.Length();
        if (length <= 0.0)
        {
            continue;
        }
        const geometry::CVector3d unit(normal.x / length, normal.y / length, normal.z / length);
        double area = 0.0;
        for (int32_t index = 0; index < face->GetLoopCount(); ++index)
        {
            area += face->GetLoopAt(index)->GetSignedArea(unit);
        }
        const double offset = face->GetPlane().d() / length;
        shells[side.shell] += side.turned ? -area * offset : area * offset;
    }
    // A shell's sign is that of the orientation its first face happened to have.
    for (const auto& [shell, sum] : shells)
    {
        volume += std::fabs(sum) / 3.0;
    }
    const geometry::CTransformation placement =
        x != nullptr ? *x * m_transformation : m_transformation;
    const double w = placement.GetScaleFactor();
    volume *= std::fabs(placement.Determinant()) * std::fabs(w * w * w);
    return true;
}

} // namespace orlend::model
