/*
 * Cuts a component by a plane and keeps the result as a tree of slices that Draw can use again.
 * Build takes the plane in the component's coordinates; SliceComponent and SliceInstance then call
 * each other down the nested instances, carrying the plane into each definition's own coordinates.
 * Definition slices are looked up by definition and local plane, so instances that agree on both
 * point to one slice. The clip planes, the definition path and the view's layers are stacks shared
 * by the recursion, and each push needs its pop on the way back.
 */
#include "operations/CSectionPlaneSlice.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CSectionPlane.h"
#include "geometry/CFacePlaneCut.h"
#include "geometry/CLineInterval.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CTransformation.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "render/api/IModelView.h"

#include <algorithm>

namespace orlend::model
{

namespace
{

bool IsInstance(const CDrawingElement* element)
{
    const int32_t type = element->GetEntityType();
    return type == etComponentInstance || type == etGroup || type == etImage;
}

// The instance's layer as the drawing layer of what it holds; the present one when the
// instance is on the default layer.
void PushDrawLayer(CComponentInstance& instance, render::IModelView* view)
{
    // One layer is pushed in either case, so the caller can pop once without asking which branch
    // ran.
    CLayer* layer = instance.GetLayer();
    view->PushLayer(layer != nullptr && !CLayer::IsDefaultLayer(layer) ? layer : view->TopLayer());
}

void SliceFace(CComponentSlice& slice, CFace& face, const geometry::CPlane3d& plane,
               render::IModelView* view, const CSectionClipPlanes& clip)
{
    geometry::CPolygonLoops3d loops(&face, view, false);
    if (loops.LoopCount() == 0 || !clip.ClipPolygon(loops, nullptr))
    {
        return;
    }
    geometry::CFacePlaneCut cut;
    if (!cut.BuildFromLoops(loops, plane))
    {
        return;
    }
    auto faceSlice = std::make_unique<CFaceSlice>(&face);
    // One face can give several stretches, as when the plane passes through a hole.
    for (int i = 0; i < cut.StretchCount(); ++i)
    {
        CFaceSlice::Segment segment;
        segment.edge = cut.SegmentEdge(i, segment.p0, segment.p1);
        faceSlice->segments.push_back(segment);
    }
    slice.children.push_back(std::move(faceSlice));
}

void SliceEdge(CComponentSlice& slice, CEdge& edge, const geometry::CPlane3d& plane,
               const CSectionClipPlanes& clip)
{
    if (edge.GetStartVertex() == nullptr || edge.GetEndVertex() == nullptr)
    {
        return;
    }
    geometry::CPoint3d start = edge.GetStartPosition();
    geometry::CPoint3d end = edge.GetEndPosition();
    // The edge must lie in the plane: one that merely pierces it has an end off the plane and adds
    // nothing.
    if (!start.IsOnPlane(plane) || !end.IsOnPlane(plane) || !clip.ClipSegment(start, end))
    {
        return;
    }
    slice.children.push_back(std::make_unique<CEdgeSlice>(&edge, start, end));
}

} // namespace

CSectionPlaneSlice::CSectionPlaneSlice(CComponent* component)
    : m_root(std::make_unique<CComponentSlice>(component, geometry::CPlane3d()))
{
}

CSectionPlaneSlice::~CSectionPlaneSlice() = default;

void CSectionPlaneSlice::Build(const geometry::CPlane3d& plane, render::IModelView* view)
{
    CComponent* component = static_cast<CComponent*>(m_root->GetElement());
    // Children in the root mark a finished cut, so a further call changes nothing, even for
    // another plane.
    if (!m_root->children.empty() || component == nullptr || view == nullptr)
    {
        return;
    }
    m_root->plane = plane;
    const auto* layers = dynamic_cast<const CLayerManager*>(component->GetLayerManager());
    view->PushLayer(layers != nullptr ? layers->GetDefaultLayer() : nullptr);
    SliceComponent(*m_root, *component, plane, view, 0);
    view->PopLayer();
}

void CSectionPlaneSlice::Draw(render::IModelView* view)
{
    if (view != nullptr && view->GetDrawPurpose() != 1)
    {
        m_root->Draw(view);
    }
}

CDefinitionSlice* CSectionPlaneSlice::FindDefinitionSlice(const CComponentDefinition* definition,
                                                          const geometry::CPlane3d& plane) const
{
    for (const std::unique_ptr<CDefinitionSlice>& slice : m_definitionSlices)
    {
        if (slice->GetElement() == definition &&
            slice->plane.IsEqual(plane, false, geometry::kLengthTolerance))
        {
            return slice.get();
        }
    }
    return nullptr;
}

void CSectionPlaneSlice::SliceComponent(CComponentSlice& slice, CComponent& component,
                                        const geometry::CPlane3d& plane, render::IModelView* view,
                                        int depth)
{
    const geometry::CBoundingBox3d bounds = component.GetBounds();
    if (bounds.IsEmpty() || plane.ClassifyBox(bounds) != 3)
    {
        return;
    }
    std::vector<CDrawingElement*> elements;
    component.GetEntitySet().ForEach([&elements](CDrawingElement* element)
                                     { elements.push_back(element); });
    for (CDrawingElement* element : elements)
    {
        if (element == nullptr || !element->IsShownInView(view))
        {
            continue;
        }
        if (IsInstance(element))
        {
            SliceInstance(slice, *static_cast<CComponentInstance*>(element), plane, view, depth);
        }
        else if (element->GetEntityType() == etEdge)
        {
            SliceEdge(slice, *static_cast<CEdge*>(element), plane, m_clipPlanes);
        }
        else if (element->GetEntityType() == etFace)
        {
            SliceFace(slice, *static_cast<CFace*>(element), plane, view, m_clipPlanes);
        }
    }
}

// Depth is 0 for the instances directly in the root, so depths 0 to 63 are followed and 64 is
// refused. A refused instance adds no child, while one whose definition yields nothing still gets
// its CInstanceSlice.
void CSectionPlaneSlice::SliceInstance(CComponentSlice& slice, CComponentInstance& instance,
                                       const geometry::CPlane3d& plane, render::IModelView* view,
                                       int depth)
{
    CComponentDefinition* definition = instance.GetDefinition();
    // A definition inside itself (a damaged model) or nested too deep is not followed.
    if (definition == nullptr || depth >= kMaxDepth ||
        std::find(m_path.begin(), m_path.end(), definition) != m_path.end())
    {
        return;
    }
    const geometry::CTransformation& placement = instance.GetTransformation();
    geometry::CPlane3d localPlane = plane;
    // For an instance raised by 5 along z, a cut at z = 8 becomes z = 3 in the definition.
    // Instances shifted only along the plane get the same local plane and share a slice.
    placement.Inverse().TransformPlane(localPlane);
    m_clipPlanes.PushTransform(placement);
    CDefinitionSlice* definitionSlice = FindDefinitionSlice(definition, localPlane);
    if (definitionSlice == nullptr)
    {
        // Held by pointer, so definitionSlice stays valid while nested instances append to the
        // vector. Descendants cannot pick up this slice half filled, because m_path stops the
        // definition before the lookup.
        m_definitionSlices.push_back(std::make_unique<CDefinitionSlice>(definition, localPlane));
        definitionSlice = m_definitionSlices.back().get();
        auto* sectionPlane = dynamic_cast<CSectionPlane*>(definition->GetActiveSectionPlane(false));
        if (sectionPlane != nullptr)
        {
            m_clipPlanes.PushSectionPlane(sectionPlane);
        }
        PushDrawLayer(instance, view);
        m_path.push_back(definition);
        SliceComponent(*definitionSlice, *definition, localPlane, view, depth + 1);
        m_path.pop_back();
        view->PopLayer();
        if (sectionPlane != nullptr)
        {
            m_clipPlanes.PopSectionPlane();
        }
    }
    // The transform was pushed before the lookup, so it is popped for a reused slice as well as
    // for a new one.
    m_clipPlanes.PopTransform();
    slice.children.push_back(std::make_unique<CInstanceSlice>(&instance, definitionSlice));
}

} // namespace orlend::model
