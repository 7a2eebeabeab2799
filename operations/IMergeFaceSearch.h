#pragma once

// What the merge of new geometry asks of the face searches: the faces that new edges
// close, the nesting of faces among their coplanar neighbours, and the face an instance is
// glued to. The face finder answers them unless another search is installed.

#include <vector>

namespace orlend::model
{

class CComponent;
class CComponentInstance;
class CEdge;
class CEntitySet;
class CFace;
class IEntityIterator;

class IMergeFaceSearch
{
public:
    virtual ~IMergeFaceSearch() = default;

    // Starts the search of one merge in the component; with includeFoundFaces the faces
    // found take part in the later nesting.
    virtual void Begin(CComponent* component, bool includeFoundFaces) = 0;
    // The faces that the edge closes, appended to created (new faces in no component).
    virtual void FindFacesFromEdge(CEdge* edge, bool dropUnnestedFaces,
                                   std::vector<CFace*>& created) = 0;
    // Nests the face with the faces of the walk; whether it came out nested.
    virtual bool ResolveNesting(CFace* face, IEntityIterator* nearby) = 0;
    // The face of the component under the instance's base point in its z = 0 plane,
    // ignoring the excluded entities; null for none.
    virtual CFace* FindGluingFace(CComponent* component, CComponentInstance* instance,
                                  const CEntitySet& excluded) = 0;
};

// The search that merges use; null restores the face finder. Not owned.
void SetMergeFaceSearch(IMergeFaceSearch* search);
IMergeFaceSearch& GetMergeFaceSearch();

} // namespace orlend::model
