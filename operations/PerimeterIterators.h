#pragma once

// Walks over the perimeter finder's lists: the edges without uses, the edges with more than
// one use (ending at an edge of more than two), and the faces (null entries included).

#include "model/IEntityContainer.h"

#include <cstddef>
#include <vector>

namespace orlend::model
{

class CEdge;
class CFace;

class CEnumUnusedEdges : public IEntityIterator
{
public:
    explicit CEnumUnusedEdges(const std::vector<CEdge*>* edges) : m_edges(edges) {}
    void Reset() override { m_position = 0; }
    bool Next(CEntity*& entity) override;

private:
    const std::vector<CEdge*>* m_edges;
    size_t m_position = 0;
};

class CEnumMultiUseEdges : public IEntityIterator
{
public:
    explicit CEnumMultiUseEdges(const std::vector<CEdge*>* edges) : m_edges(edges) {}
    void Reset() override { m_position = 0; }
    bool Next(CEntity*& entity) override;

private:
    const std::vector<CEdge*>* m_edges;
    size_t m_position = 0;
};

class CIterateFaces : public IEntityIterator
{
public:
    explicit CIterateFaces(const std::vector<CFace*>* faces) : m_faces(faces) {}
    void Reset() override { m_position = 0; }
    bool Next(CEntity*& entity) override;

private:
    const std::vector<CFace*>* m_faces;
    size_t m_position = 0;
};

} // namespace orlend::model
