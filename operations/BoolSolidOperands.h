#pragma once

// Helpers of the solid booleans around their operands: naming new instances, letting go of
// annotations attached from outside, moving selections, stripping operands down to faces and
// edges, ordering instances and counting solids.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CTransformation;
}

namespace orlend::model
{

class CComponent;
class CComponentInstance;
class CEntity;
class CEntitySet;
class CFace;
class CTarvioModel;

// A component instance, group or image: the entities the solid operations take as operands.
bool IsInstanceLike(const CEntity* entity);

// A new instance of a new definition named after the name (made unique by the model), added
// to the parent; null without a model or a definition list.
CComponentInstance* CreateNamedInstance(CTarvioModel* model, CComponent* parent,
                                        const utils::orlend_ustring& name);

// Every text and dimension outside the definition whose attachment refers to one of its
// entities lets that attachment go at once.
void DetachOutsideAttachments(CTarvioModel* model, CComponent* definition);

// Moves the selected entities by the inverse of the transformation (nothing for the
// identity).
void TransformSelection(CTarvioModel* model, const geometry::CTransformation& transformation,
                        const std::vector<CEntity*>& selection);

// Erases from the instance's definition every entity that is neither a face nor an edge.
void KeepFacesAndEdges(CComponentInstance* instance);

// The instances, nearest first, by the distance of each one's box minimum from the minimum
// of their joint box (ties keep their order); false when an entity is not a component
// instance, group or image.
bool OrderInstancesByDistance(const std::vector<CEntity*>& entities,
                              std::vector<CComponentInstance*>& ordered);

// The number of the definition's entities when every one is a solid instance, group or
// image (the lock counts), else 0.
int32_t CountSolidInstances(CComponent* definition);

// The number of solid instances in the selection; 0 when an entity is no instance. With
// nested, the selection must be one instance whose definition holds solid instances only,
// and those are counted. The flag lets locked instances count.
int32_t CountSelectedSolids(const std::vector<CEntity*>& selection, bool nested, bool ignoreLock);

// The instance's definition split into one instance per shell, the shells joined by union
// into a new instance named "Result" in the instance's owner; the other instances of the
// shells are named "TempInstance". The result, or null.
CComponentInstance* MergeOperandShells(const std::vector<std::vector<CFace*>>& shells,
                                       CEntitySet* selection, CTarvioModel* model,
                                       CComponentInstance* instance);

} // namespace orlend::model
