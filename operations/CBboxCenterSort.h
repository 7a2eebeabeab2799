#pragma once

// The cheap transparency sort: each entity keyed by the distance of its bounding-box centre
// (from the eye in perspective, else from the view plane), images drawn before everything
// else, each group farthest first; ties keep the order given. At most capacity entities
// are taken.

#include "operations/CTransSortImpl.h"

namespace orlend::model
{

class CBboxCenterSort : public CTransSortImpl
{
public:
    CBboxCenterSort(int32_t capacity, const SortViewFrame& frame);

    void Add(CFace* face, CDrawingElement* element) override;
    std::vector<CDrawingElement*> GetEntities() override;

private:
    struct Item
    {
        CDrawingElement* entity = nullptr;
        bool isImage = false;
        double key = 0.0;
    };

    std::vector<Item> m_items;
    int32_t m_capacity = 0;
};

} // namespace orlend::model
