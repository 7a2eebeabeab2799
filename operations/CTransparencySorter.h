#pragma once

// Orders the transparent faces and instances of one drawing pass back to front: prepared
// with the sort mode, the expected count and the view, given the entities one by one, then
// draws them. Mode 1 sorts by the distance of the bounding-box centres from the eye (from
// the view plane without perspective), images after everything else; ties keep the order
// given. Mode 2 sorts the screen boxes of the entities and repairs the order with exact
// tests (CSimpleNNSSort). Every other mode draws the entities in the order given.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "operations/CSimpleNNSSort.h"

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

    // Forgets what the last pass held; the eye and the view plane are brought into the
    // coordinates of the view's present drawing transformation.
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
    // plane.
    double DistanceKey(const geometry::CPoint3d& point) const;

private:
    struct Item
    {
        CDrawingElement* entity = nullptr;
        bool isImage = false;
        double key = 0.0;
    };
    void Append(CDrawingElement* entity, bool isImage);
    bool Sorts() const { return m_sortMode == 1; }
    bool SortsOnScreen() const { return m_sortMode == 2 && m_screenSort != nullptr; }

    int32_t m_sortMode = 0;
    render::IModelView* m_view = nullptr;
    geometry::CPoint3d m_eye;
    geometry::CPlane3d m_viewPlane{0.0, 0.0, 1.0, 0.0};
    bool m_perspective = false;
    std::vector<Item> m_items;
    std::unique_ptr<CSimpleNNSSort> m_screenSort;
};

} // namespace orlend::model
