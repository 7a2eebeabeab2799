#pragma once

// Applies a transformation to a list of entities: it gathers the vertices of their edges
// once each, so that an edge shared by two faces moves its ends once, and hands every other
// entity the transformation itself.

#include "geometry/CTransformation.h"

#include <vector>

namespace orlend::model
{

class CEntity;
class CVertex;

class CEntityTransformer
{
public:
    explicit CEntityTransformer(const std::vector<CEntity*>& entities);

    // Moves the vertices and transforms the other entities by first * second.
    void Apply(const geometry::CTransformation& first,
               const geometry::CTransformation& second = geometry::CTransformation());

private:
    std::vector<CVertex*> m_vertices;
    std::vector<CEntity*> m_entities;
};

} // namespace orlend::model
