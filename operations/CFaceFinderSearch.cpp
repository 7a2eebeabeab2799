/*
 * Forwards a merge's face searches to a CFaceFinder kept between calls. Begin replaces that
 * finder, and its list of created faces goes with it; a search made without Begin gets a finder
 * for the null component. The gluing search uses no finder state.
 */
#include "operations/CFaceFinderSearch.h"

#include "components/CComponent.h"
#include "kernel/CFace.h"
#include "operations/CGeometryFinder.h"

namespace orlend::model
{

void CFaceFinderSearch::Begin(CComponent* component, bool includeFoundFaces)
{
    m_finder = std::make_unique<CFaceFinder>(component);
    m_finder->SetIncludeFoundFaces(includeFoundFaces);
}

void CFaceFinderSearch::FindFacesFromEdge(CEdge* edge, bool dropUnnestedFaces,
                                          std::vector<CFace*>& created)
{
    if (m_finder == nullptr)
    {
        Begin(nullptr, false);
    }
    // Only faces from this index onward are handed on: with 3 before and 5 after, indexes 3 and 4
    // are appended to whatever created already holds.
    const int32_t before = m_finder->GetCreatedFaceCount();
    m_finder->FindFacesFromEdge(edge, dropUnnestedFaces);
    for (int32_t index = before; index < m_finder->GetCreatedFaceCount(); ++index)
    {
        created.push_back(m_finder->GetCreatedFace(index));
    }
}

bool CFaceFinderSearch::ResolveNesting(CFace* face, IEntityIterator* nearby)
{
    if (m_finder == nullptr)
    {
        Begin(nullptr, false);
    }
    return m_finder->ResolveNesting(face, nearby) > 0;
}

CFace* CFaceFinderSearch::FindGluingFace(CComponent* component, CComponentInstance* instance,
                                         const CEntitySet& excluded)
{
    if (component == nullptr || instance == nullptr)
    {
        return nullptr;
    }
    // Without the model:: qualifier, this member would hide the free function.
    return DynamicDownCast<CFace>(model::FindGluingFace(instance, *component, excluded, true));
}

} // namespace orlend::model
