// The instance's filter test and volume.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "geometry/IGeomFilter.h"
#include "operations/SolidOrientation.h"

#include <cmath>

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
    // The shells are oriented by their side flags alone (the definition's geometry stays as
    // it is); each shell counts negative when its first face points outwards. The
    // placement scales the volume by its determinant, the same as summing the mapped
    // planes' offsets times the mapped areas.
    OrientShells(*m_definition);
    volume = ComputeSignedVolume(*m_definition);
    const geometry::CTransformation placement =
        x != nullptr ? *x * m_transformation : m_transformation;
    const double w = placement.GetScaleFactor();
    volume *= std::fabs(placement.Determinant()) * std::fabs(w * w * w);
    return true;
}

} // namespace orlend::model
