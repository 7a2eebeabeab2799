#include "operations/CTransparencySorter.h"

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "kernel/CFace.h"
#include "operations/CSimpleNNSSort.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <algorithm>

namespace orlend::model
{

CTransparencySorter::~CTransparencySorter() = default;

void CTransparencySorter::Prepare(int32_t sortMode, int32_t expectedCount, render::IModelView* view)
{
    m_sortMode = sortMode;
    m_view = view;
    m_items.clear();
    m_screenSort.reset();
    if (expectedCount > 0)
    {
        m_items.reserve(static_cast<size_t>(expectedCount));
    }
    const scenes::CViewDefinition* definition =
        view != nullptr ? view->GetViewDefinition() : nullptr;
    if ((sortMode != 1 && sortMode != 2) || definition == nullptr)
    {
        return;
    }
    const scenes::CCamera& camera = definition->GetCamera();
    m_eye = camera.GetEye();
    const geometry::CUnitVector3d unit = camera.GetDirection();
    const geometry::CVector3d direction(unit.x, unit.y, unit.z);
    m_viewPlane = geometry::CPlane3d(m_eye, direction);
    geometry::CPlane3d nearPlane(m_eye + direction * definition->GetNearDistance(), direction);
    m_perspective = camera.IsPerspective();
    if (view->HasTransform())
    {
        const geometry::CTransformation& inverse = view->GetInverseTransform();
        m_eye = inverse.TransformPoint(m_eye);
        inverse.TransformPlane(m_viewPlane);
        inverse.TransformPlane(nearPlane);
    }
    if (sortMode == 2)
    {
        m_screenSort = std::make_unique<CSimpleNNSSort>(
            expectedCount, view, SortViewFrame{m_eye, m_viewPlane, nearPlane, m_perspective});
    }
}

double CTransparencySorter::DistanceKey(const geometry::CPoint3d& point) const
{
    return m_perspective ? m_eye.Distance(point) : m_viewPlane.DistanceTo(point);
}

void CTransparencySorter::Append(CDrawingElement* entity, bool isImage)
{
    if (entity == nullptr)
    {
        return;
    }
    Item item;
    item.entity = entity;
    item.isImage = isImage;
    if (Sorts())
    {
        geometry::CBoundingBox3d box;
        item.key = DistanceKey(entity->GetBoundingBox(box).GetCenter());
    }
    m_items.push_back(item);
}

void CTransparencySorter::Add(CFace* face, CDrawingElement* element)
{
    if (SortsOnScreen())
    {
        m_screenSort->Add(face, element);
    }
    else if (face != nullptr)
    {
        Append(face, false);
    }
    else if (element != nullptr)
    {
        Append(element, element->GetEntityType() == etImage);
    }
}

void CTransparencySorter::AddFace(CDrawingElement* face)
{
    if (SortsOnScreen() && face != nullptr && face->GetEntityType() == etFace)
    {
        m_screenSort->Add(static_cast<CFace*>(face), nullptr);
        return;
    }
    Append(face, false);
}

void CTransparencySorter::AddInstance(CDrawingElement* instance)
{
    Add(nullptr, instance);
}

std::vector<CDrawingElement*> CTransparencySorter::GetEntities() const
{
    if (SortsOnScreen())
    {
        return m_screenSort->GetEntities();
    }
    std::vector<const Item*> order;
    order.reserve(m_items.size());
    for (const Item& item : m_items)
    {
        order.push_back(&item);
    }
    if (Sorts())
    {
        // Images first, then the other entities, each farthest first.
        std::stable_sort(order.begin(), order.end(),
                         [](const Item* a, const Item* b)
                         {
                             if (a->isImage != b->isImage)
                             {
                                 return a->isImage;
                             }
                             return a->key > b->key;
                         });
    }
    std::vector<CDrawingElement*> entities;
    entities.reserve(order.size());
    for (const Item* item : order)
    {
        entities.push_back(item->entity);
    }
    return entities;
}

void CTransparencySorter::Draw()
{
    for (CDrawingElement* entity : GetEntities())
    {
        entity->Draw(m_view);
    }
}

} // namespace orlend::model
