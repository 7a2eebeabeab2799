#pragma once

// Whether an entity of one definition stands for an entity of another: the same class and
// the same place within the length tolerance. Annotations attached to entities of a
// definition that is merged into another follow the entities that match.

namespace orlend::model
{

class CEntity;

// False when either is null or their classes differ. Vertices compare positions, edges both
// ends in order, faces and section planes their planes in either orientation, instances
// (groups and images too) their transformations, guide lines their point and direction,
// guide points their positions; any other class does not match.
bool EntitiesMatch(const CEntity* a, const CEntity* b);

} // namespace orlend::model
