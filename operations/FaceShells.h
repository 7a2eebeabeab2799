#pragma once

// Face queries of the solid and opening code: the orientation pass over a component's
// faces and the faces bordering a set of edges.

#include "components/CEntitySet.h"

#include <cstdint>
#include <map>
#include <vector>

namespace orlend::model
{

class CComponent;
class CEdge;
class CFace;

// The set of edges erased together.
class CEdgeEraseSet : public CEntitySet
{
};

// How the orientation pass sees a face: the shell (faces joined through edges) it belongs
// to, and whether it is turned against the shell's orientation.
struct FaceSide
{
    int32_t shell = 0;
    bool turned = false;
};
using FaceSides = std::map<const CFace*, FaceSide>;

// Gives the faces of each shell one orientation: two faces joined by an edge agree when
// their loops run along the edge in opposite directions. The first face met of a shell is
// not turned.
FaceSides OrientFaces(CComponent& component);

// The distinct faces bordering the edges, in the order first met; answers how many.
int32_t FindFacesOfEdges(int32_t count, CEdge* const* edges, std::vector<CFace*>& faces);

} // namespace orlend::model
