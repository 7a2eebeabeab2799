#include "operations/CTransparencySorter.h"

#include "components/CDrawingElement.h"

namespace orlend::model
{

void CTransparencySorter::Prepare(int32_t sortMode, int32_t expectedCount, render::IModelView* view)
{
    m_sortMode = sortMode;
    m_view = view;
    m_entities.clear();
    if (expectedCount > 0)
    {
        m_entities.reserve(static_cast<size_t>(expectedCount));
    }
}

void CTransparencySorter::Draw()
{
    for (CDrawingElement* entity : m_entities)
    {
        entity->Draw(m_view);
    }
}

} // namespace orlend::model
