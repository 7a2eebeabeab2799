#pragma once

// Orders the transparent faces and instances of one drawing pass: prepared with the sort
// mode, the expected count and the view, given the entities one by one, then draws them.
//
// This form draws the entities in the order they were given, whatever the mode.

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CDrawingElement;

class CTransparencySorter
{
public:
    CTransparencySorter() = default;
    CTransparencySorter(const CTransparencySorter&) = delete;
    CTransparencySorter& operator=(const CTransparencySorter&) = delete;
    virtual ~CTransparencySorter() = default;

    // Forgets what the last pass held.
    void Prepare(int32_t sortMode, int32_t expectedCount, render::IModelView* view);
    void AddFace(CDrawingElement* face) { m_entities.push_back(face); }
    void AddInstance(CDrawingElement* instance) { m_entities.push_back(instance); }
    // Draws every entity given, in drawing order, into the prepared view.
    void Draw();

    int32_t GetSortMode() const { return m_sortMode; }
    const std::vector<CDrawingElement*>& GetEntities() const { return m_entities; }

private:
    int32_t m_sortMode = 0;
    render::IModelView* m_view = nullptr;
    std::vector<CDrawingElement*> m_entities;
};

} // namespace orlend::model
