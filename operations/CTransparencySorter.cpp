/*
 * Collects entities and returns or draws them through a sort strategy chosen by mode, or in the
 * order added when there is none. Prepare starts each round: it drops what was gathered, picks the
 * strategy and sets the view that Draw uses.
 */
#include "operations/CTransparencySorter.h"

#include "components/CDrawingElement.h"
#include "kernel/CFace.h"
#include "operations/CBboxCenterSort.h"
#include "operations/CSimpleNNSSort.h"

namespace orlend::model
{

CTransparencySorter::~CTransparencySorter() = default;

void CTransparencySorter::Prepare(int32_t sortMode, int32_t expectedCount, render::IModelView* view)
{
    m_sortMode = sortMode;
    m_view = view;
    m_unsorted.clear();
    m_strategy.reset();
    SortViewFrame frame;
    // The frame is fetched only for modes 1 and 2. If the view has no definition, even these modes
    // fall through to the unsorted list.
    if ((sortMode == 1 || sortMode == 2) && GetSortViewFrame(view, frame))
    {
        if (sortMode == 1)
        {
            m_strategy = std::make_unique<CBboxCenterSort>(expectedCount, frame);
        }
        else
        {
            m_strategy = std::make_unique<CSimpleNNSSort>(expectedCount, view, frame);
        }
        return;
    }
    if (expectedCount > 0)
    {
        m_unsorted.reserve(static_cast<size_t>(expectedCount));
    }
}

double CTransparencySorter::DistanceKey(const geometry::CPoint3d& point) const
{
    // Without a strategy every point gets the same key, 0, so the keys express no order.
    return m_strategy != nullptr ? m_strategy->DistanceKey(point) : 0.0;
}

void CTransparencySorter::Add(CFace* face, CDrawingElement* element)
{
    if (m_strategy != nullptr)
    {
        m_strategy->Add(face, element);
    }
    else if (face != nullptr || element != nullptr)
    {
        // The face wins if both are given; a call with neither adds nothing to this list.
        m_unsorted.push_back(face != nullptr ? face : element);
    }
}

void CTransparencySorter::AddFace(CDrawingElement* face)
{
    // The type check is what makes the downcast valid; other entities go in as elements.
    if (face != nullptr && face->GetEntityType() == etFace)
    {
        Add(static_cast<CFace*>(face), nullptr);
    }
    else
    {
        Add(nullptr, face);
    }
}

void CTransparencySorter::AddInstance(CDrawingElement* instance)
{
    Add(nullptr, instance);
}

std::vector<CDrawingElement*> CTransparencySorter::GetEntities() const
{
    return m_strategy != nullptr ? m_strategy->GetEntities() : m_unsorted;
}

void CTransparencySorter::Draw()
{
    if (m_strategy != nullptr)
    {
        m_strategy->Draw(m_view);
        return;
    }
    for (CDrawingElement* entity : m_unsorted)
    {
        entity->Draw(m_view);
    }
}

} // namespace orlend::model
