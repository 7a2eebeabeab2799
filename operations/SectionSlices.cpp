/*
 * Draws a section cut by walking its tree of slices. A component slice draws its children in
 * order, an instance slice draws the shared slice of its definition under its own transformation,
 * and edge and face slices end the walk by drawing lines. The view carries the transformation and
 * colour between the levels, so whoever changes one restores it before returning.
 */
#include "operations/SectionSlices.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "kernel/CEdge.h"
#include "render/api/IModelView.h"

namespace orlend::model
{

namespace
{

// Drawing purpose 1 draws no section cut.
bool DrawsNothing(render::IModelView* view)
{
    return view == nullptr || view->GetDrawPurpose() == 1;
}

} // namespace

CEdgeSlice::CEdgeSlice(CEdge* edge, const geometry::CPoint3d& from, const geometry::CPoint3d& to)
    : CElementSlice(edge), start(from), end(to)
{
}

void CEdgeSlice::Draw(render::IModelView* view)
{
    if (!DrawsNothing(view))
    {
        view->DrawLine(start, end);
    }
}

void CFaceSlice::Draw(render::IModelView* view)
{
    if (DrawsNothing(view))
    {
        return;
    }
    for (const Segment& segment : segments)
    {
        if (segment.edge != nullptr && segment.edge->IsShownInView(view))
        {
            continue;
        }
        view->DrawLine(segment.p0, segment.p1);
    }
}

CInstanceSlice::CInstanceSlice(CComponentInstance* instance, CDefinitionSlice* definitionSlice)
    : CElementSlice(instance), m_definitionSlice(definitionSlice)
{
}

CComponentInstance* CInstanceSlice::GetInstance() const
{
    // The cast needs no type test because the constructor accepts only an instance as the element.
    return static_cast<CComponentInstance*>(GetElement());
}

void CInstanceSlice::Draw(render::IModelView* view)
{
    // Returns before the push, so that each push below is matched by its pop.
    if (DrawsNothing(view) || m_definitionSlice == nullptr)
    {
        return;
    }
    view->PushTransform(GetInstance()->GetTransformation(), true);
    m_definitionSlice->Draw(view);
    view->PopTransform(true);
}

CComponentSlice::CComponentSlice(CComponent* component, const geometry::CPlane3d& cutPlane)
    : CElementSlice(component), plane(cutPlane)
{
}

CComponent* CComponentSlice::GetComponent() const
{
    CDrawingElement* element = GetElement();
    // The type is compared before the cast because a definition slice also comes through this
    // class; for it the result is null.
    return element != nullptr && element->GetEntityType() == etComponent
               ? static_cast<CComponent*>(element)
               : nullptr;
}

CComponentDefinition* CDefinitionSlice::GetDefinition() const
{
    CDrawingElement* element = GetElement();
    return element != nullptr && element->GetEntityType() == etComponentDefinition
               ? static_cast<CComponentDefinition*>(element)
               : nullptr;
}

void CComponentSlice::Draw(render::IModelView* view)
{
    if (DrawsNothing(view))
    {
        return;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const utils::CColor saved = view->GetColor();
    for (const std::unique_ptr<CElementSlice>& child : children)
    {
        CDrawingElement* element = child->GetElement();
        // The element is read here to decide, so its object must still be readable even when its
        // id says it is gone.
        if (element == nullptr || element->GetId() <= 0 || !element->IsShownInView(view))
        {
            continue;
        }
        if (element->IsSelected() && options != nullptr)
        {
            view->SetColor(options->GetHighlightColor());
        }
        child->Draw(view);
        // Restored after each child so that the highlight does not reach the next sibling. Within
        // a selected instance the nested Draw saves the highlight colour as its own, which keeps
        // the whole instance highlighted.
        view->SetColor(saved);
    }
}

} // namespace orlend::model
