// Exploding a polyline into vertices and edges of its component.

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "components/CPolyline3d.h"
#include "foundation/Preferences.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "operations/CMergeController.h"

namespace orlend::model
{

// Walks the points in order and joins each new vertex to the one before it, so four points give
// four vertices and three edges; nothing closes the loop back to the first. Without a component as
// parent it returns before making anything and leaves the caller's set as it was.
void CPolyline3d::Explode(void*, CEntitySet& entities)
{
    auto* component = mfc::DynamicDownCast<CComponent>(GetParent());
    if (component == nullptr)
    {
        return;
    }
    CEntitySet made;
    CVertex* previous = nullptr;
    for (const geometry::CPoint3d& point : m_points)
    {
        auto* vertex = new CVertex;
        vertex->SetPosition(point);
        made.Insert(vertex);
        if (previous != nullptr)
        {
            auto* edge = new CEdge(previous, vertex, true);
            edge->CopyPropertiesFrom(this);
            component->AddEntity(edge);
            made.Insert(edge);
        }
        previous = vertex;
    }
    CMergeController merger(component, made);
    merger.Merge(false, 0, prefs::Preferences::GetIntersectEdges(), nullptr);
    // Comes after the merge, which was given the same working set.
    entities.InsertAll(made);
}

} // namespace orlend::model
