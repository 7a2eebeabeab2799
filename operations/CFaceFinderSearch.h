#pragma once

// The face searches of a merge done by the face finder and the geometry finder: one finder
// per merge, so that the faces found in it nest with each other when asked.

#include "operations/CFaceFinder.h"
#include "operations/IMergeFaceSearch.h"

#include <memory>

namespace orlend::model
{

class CFaceFinderSearch : public IMergeFaceSearch
{
public:
    void Begin(CComponent* component, bool includeFoundFaces) override;
    void FindFacesFromEdge(CEdge* edge, bool dropUnnestedFaces,
                           std::vector<CFace*>& created) override;
    bool ResolveNesting(CFace* face, IEntityIterator* nearby) override;
    // The face under the middle of the instance's footprint.
    CFace* FindGluingFace(CComponent* component, CComponentInstance* instance,
                          const CEntitySet& excluded) override;

private:
    std::unique_ptr<CFaceFinder> m_finder;
};

} // namespace orlend::model
