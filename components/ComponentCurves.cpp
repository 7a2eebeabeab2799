// Letting go of every curve of a component and its definitions, after a failed read: the
// partly read edges then empty without any curve work.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"

#include <vector>

namespace orlend::model
{

namespace
{

void DetachCurvesOf(CComponent& component)
{
    component.GetEntitySet().ForEach(
        [](CDrawingElement* element)
        {
            if (element == nullptr || element->GetEntityType() != etEdge)
            {
                return;
            }
            auto* edge = static_cast<CEdge*>(element);
            for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
            {
                if (vertex != nullptr)
                {
                    vertex->DetachCurves();
                }
            }
        });
}

} // namespace

void CComponent::DetachAllCurves()
{
    DetachCurvesOf(*this);
    if (m_definitionList != nullptr)
    {
        // A copy: the list is not to change under the walk.
        const std::vector<CComponentDefinition*> definitions = m_definitionList->GetDefinitions();
        for (CComponentDefinition* definition : definitions)
        {
            if (definition != nullptr)
            {
                DetachCurvesOf(*definition);
            }
        }
    }
    CurveLoadList::Clear();
}

} // namespace orlend::model
