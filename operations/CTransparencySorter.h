#pragma once

// Orders the transparent faces and instances of one drawing pass back to front: prepared
// with the sort mode, the expected count and the view, given the entities one by one, then
// draws them. Mode 1 sorts by the distance of the bounding-box centres from the eye
// (CBboxCenterSort), mode 2 sorts the screen boxes of the entities and repairs the order
// with exact tests (CSimpleNNSSort); both need the view's definition. Every other mode, or
// a view without a definition, draws the entities in the order given.

#include "geometry/CPoint3d.h"
#include "operations/CTransSortImpl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CDrawingElement;
class CFace;

class CTransparencySorter
{
public:
    CTransparencySorter() = default;
    CTransparencySorter(const CTransparencySorter&) = delete;
    CTransparencySorter& operator=(const CTransparencySorter&) = delete;
    virtual ~CTransparencySorter();

    // Forgets what the last pass held and makes the strategy of the mode; the eye and the
    // view plane are brought into the coordinates of the view's present drawing
    // transformation.
    void Prepare(int32_t sortMode, int32_t expectedCount, render::IModelView* view);
    void Init(int32_t sortMode, int32_t capacity, render::IModelView* view)
    {
        Prepare(sortMode, capacity, view);
    }
    // Exactly one of the two is given: a face, or an instance, group or image.
    void Add(CFace* face, CDrawingElement* element);
    void AddFace(CDrawingElement* face);
    void AddInstance(CDrawingElement* instance);
    // Draws every entity given, in drawing order, into the prepared view.
    void Draw();

    int32_t GetSortMode() const { return m_sortMode; }
    // The entities in drawing order.
    std::vector<CDrawingElement*> GetEntities() const;
    // The key of a point: its distance from the eye in perspective, else from the view
    // plane; 0 without a strategy.
    double DistanceKey(const geometry::CPoint3d& point) const;
    const CTransSortImpl* GetStrategy() const { return m_strategy.get(); }

private:
    int32_t m_sortMode = 0;
    render::IModelView* m_view = nullptr;
    std::unique_ptr<CTransSortImpl> m_strategy;
    // The entities of a pass without a strategy, in the order given.
    std::vector<CDrawingElement*> m_unsorted;
};

} // namespace orlend::model
