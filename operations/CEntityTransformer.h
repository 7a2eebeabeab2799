#pragma once

// Moves, turns or scales a set of entities together with everything that depends on them.
// Preparing collects the chosen entities' dependents (a face brings its loops, edges and
// vertices, an edge its curve) into one set, so that each entity is transformed once, and
// sorts the texts and dimensions by how they are involved. Applying transforms the set: a
// vertex that ends a curve which stays where it is refits that curve through its new
// position instead of moving alone; texts and dimensions then follow their attachments.

#include "components/CEntitySet.h"
#include "geometry/CTransformation.h"

#include <map>
#include <vector>

namespace orlend::model
{

class CEntity;
class CVertex;

class CEntityTransformer
{
public:
    // How a text or dimension is involved.
    enum AnnotationCode : int32_t
    {
        kReachedAsDependent = 1,
        kChosenNotFollowed = 2,
        kChosenAndFollowed = 3,
    };

    explicit CEntityTransformer(const std::vector<CEntity*>& entities);

    // Fills the expanded set and the annotation codes.
    void Prepare();
    // Transforms the expanded set (prepared first when it is empty).
    void Apply(const geometry::CTransformation& transformation);

    const CEntitySet& GetExpanded() const { return m_expanded; }
    const std::map<CEntity*, int32_t>& GetAnnotations() const { return m_annotations; }

private:
    void MoveVertex(CVertex& vertex, const geometry::CTransformation& transformation);

    CEntitySet m_chosen;
    CEntitySet m_expanded;
    std::map<CEntity*, int32_t> m_annotations;
};

} // namespace orlend::model
