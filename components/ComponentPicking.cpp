// The component's pick test, ray intersection and visible bounds.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "components/CSectionPlane.h"
#include "components/detail/ScopeExit.h"
#include "geometry/CLineInterval.h"
#include "model/CLayer.h"
#include "model/CTarvioModel.h"
#include "render/api/IModelView.h"
#include "shadows/api/IPickHelper.h"

#include <limits>

namespace orlend::model
{
namespace
{

// Answers three spatial questions by walking a component's entities: what a pick helper touches,
// where a ray first meets something, and which box the visible content fills. Pick and
// IntersectRay leave nested content to the entity's own method, while GetVisibleBounds calls
// itself on each placed definition with the combined transformation. Pick hands its hits to the
// helper and returns bits that the calling level reads in turn. Section planes are kept out of the
// main entity walk in Pick and GetVisibleBounds and are handled after it.
bool IsGuideOrDimension(int32_t type)
{
    return type == etConstructionLine || type == etConstructionPoint || type == etDimension ||
           type == etDimensionLinear || type == etDimensionRadial;
}

// An active plane that is not drawn anyway still takes near hits.
bool IsPlaneShown(CSectionPlane* plane, CComponent* parent, render::IModelView* view,
                  const appearance::CRenderingOptions* options)
{
    // Without options a plane counts as shown, so Pick takes no near hit on it.
    if (options == nullptr)
    {
        return true;
    }
    const int32_t bits = options->GetSectionDisplayBits();
    if ((plane->HasHiddenFlag() && !options->GetDrawHidden()) || bits == 0 || bits == 2 ||
        plane->IsLayerHidden(view))
    {
        return false;
    }
    CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    // With inactive planes hidden, only a plane of the active component counts as shown; if no
    // active component is known, this test hides nothing.
    if (options->GetInactiveHidden() && model != nullptr)
    {
        CComponent* active = CTarvioModel::GetActiveComponent(model);
        if (active != nullptr && active != parent)
        {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t CComponent::Pick(shadows::IPickHelper* helper)
{
    render::IModelView* view = helper != nullptr ? helper->GetView() : nullptr;
    if (view == nullptr)
    {
        return 0;
    }
    const int mode = helper->GetPickMode();
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const geometry::IGeomFilter* filter = helper->GetGeometryFilter();
    bool anyHit = false;
    // Stays true until an entity fails the filter or answers with neither bit, or a section plane
    // below is not hit. Entities not shown in the view leave it alone. Only mode 2 reads it.
    bool complete = true;
    const bool insideDefinition =
        GetEntityType() == etComponentDefinition && helper->IsPickingInsideDefinition();
    {
        CSectionPlane* plane = ClippingSectionPlane(options);
        if (plane != nullptr)
        {
            helper->AddClipPlane(plane);
        }
        // Takes the clip plane off when this block ends, even by an exception, so the section
        // planes further down are tested without it and the helper's calls stay paired.
        detail::ScopeExit popPlane(
            [&]
            {
                if (plane != nullptr)
                {
                    helper->RemoveClipPlane();
                }
            });
        CDrawingElement* remembered = nullptr;
        // The walk can't be broken off from inside the callback, so this flag turns the remaining
        // calls into early returns.
        bool stop = false;
        m_entities.ForEach(
            [&](CDrawingElement* entity)
            {
                const int32_t type = entity->GetEntityType();
                if (stop || type == etSectionPlane || !entity->IsShownInView(view))
                {
                    return;
                }
                if (mode != 4 && !entity->PassesFilter(filter))
                {
                    complete = false;
                    return;
                }
                const int32_t bits = entity->Pick(helper);
                if ((bits & 1) == 0)
                {
                    if ((bits & 2) == 0)
                    {
                        complete = false;
                    }
                    return;
                }
                anyHit = true;
                if (CInstancePath::IsInstanceType(type))
                {
                    return; // its own pick recorded its path
                }
                // Inside a definition the hits are thinned out: mode 3 records the first entity
                // hit and stops, mode 2 holds back the latest one until the walk is done, and
                // other modes record nothing here, though anyHit is still set.
                if (insideDefinition)
                {
                    if (mode == 3)
                    {
                        helper->AddHit(entity, IsGuideOrDimension(type), false);
                        stop = true;
                    }
                    else if (mode == 2)
                    {
                        remembered = entity;
                    }
                    return;
                }
                helper->AddHit(entity, IsGuideOrDimension(type), false);
            });
        // One entity stands for the whole definition, and only if nothing was missed: answers of
        // 1, 2, 1 record the third entity, while 1, 0, 1 record none.
        if (mode == 2 && insideDefinition && remembered != nullptr && complete)
        {
            helper->AddHit(remembered, IsGuideOrDimension(remembered->GetEntityType()), false);
        }
    }
    // Loops over a copy, so a change to m_sectionPlanes during a pick can't invalidate the
    // iteration.
    for (CDrawingElement* element : std::vector<CDrawingElement*>(m_sectionPlanes))
    {
        auto* plane = dynamic_cast<CSectionPlane*>(element);
        if (plane == nullptr || !plane->PassesFilter(filter))
        {
            continue;
        }
        const int32_t bits = plane->Pick(helper);
        if ((bits & 1) != 0)
        {
            anyHit = true;
            helper->AddHit(plane, false, false);
        }
        else if ((bits & 2) != 0 && plane->IsActive() && helper->AcceptsNearHits() &&
                 !IsPlaneShown(plane, this, view, options))
        {
            anyHit = true;
            helper->AddHit(plane, false, false);
        }
        else
        {
            complete = false;
        }
    }
    if (mode == 2)
    {
        // In mode 2, 1 means something was hit and nothing missed, 2 means nothing was hit but
        // nothing missed either, as in an empty component, and 0 means something was missed, even
        // if other entities were hit.
        return complete ? (anyHit ? 1 : 2) : 0;
    }
    return anyHit ? 1 : 0;
}

bool CComponent::IntersectRay(const geometry::CLineInterval& ray, double scale,
                              geometry::CPoint3d& point, CInstancePath* path, bool skipHidden)
{
    geometry::CBoundingBox3d box = GetBounds();
    // A flat component has a box without thickness, which rounding could make a ray miss; the
    // margin prevents that.
    box.Grow(geometry::kLengthTolerance);
    if (!ray.IntersectsBox(box))
    {
        return false;
    }
    const bool bounded = !ray.IsStartInfinite();
    double best = std::numeric_limits<double>::infinity();
    CInstancePath bestPath;
    geometry::CPoint3d bestPoint;
    bool found = false;
    m_entities.ForEach(
        [&](CDrawingElement* entity)
        {
            CInstancePath inner;
            geometry::CPoint3d hit;
            if (!entity->IntersectRay(ray, scale, hit, &inner, skipHidden))
            {
                return;
            }
            const double distance = ray.GetLine().ParameterOf(hit) * scale;
            // A ray with a finite start also drops hits behind it, whose distance is negative.
            // With an infinite start negative distances stay, and the lowest one wins.
            if (bounded && distance < geometry::kLengthTolerance)
            {
                return; // a start on the entity itself
            }
            // Hits at parameters 2 and 5 with scale 3 give distances 6 and 15, so the first is
            // kept. On a tie the entity met earlier stays.
            if (distance < best)
            {
                best = distance;
                bestPoint = hit;
                found = true;
                // An empty inner path means the entity itself was hit, so the path is started with
                // it; otherwise the entity has already supplied the path.
                if (inner.GetCount() == 0)
                {
                    bestPath.SetTo(entity);
                }
                else
                {
                    bestPath = inner;
                }
            }
        });
    if (found)
    {
        point = bestPoint;
        if (path != nullptr)
        {
            // Appended rather than assigned, so elements the caller already put in the path stay
            // in front. On a miss neither point nor path is touched.
            path->Append(bestPath.GetElements());
        }
    }
    return found;
}

bool CComponent::IntersectRayAt(const geometry::CLine3d& line, double scale,
                                geometry::CPoint3d& point, CInstancePath* path, bool skipHidden)
{
    geometry::CLineInterval ray;
    ray.InitFromLine(line, false, true);
    return IntersectRay(ray, scale, point, path, skipHidden);
}

geometry::CBoundingBox3d
CComponent::GetVisibleBounds(const geometry::CTransformation& transformation,
                             const appearance::CRenderingOptions* options)
{
    geometry::CBoundingBox3d box;
    CTarvioModel* model = GetModel();
    const CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    const bool drawHidden = options != nullptr && options->GetDrawHidden();
    std::vector<CDrawingElement*> planes;
    m_entities.ForEach(
        [&](CDrawingElement* entity)
        {
            if (entity->HasHiddenFlag() && !drawHidden)
            {
                return;
            }
            if (entity->IsOnDefaultLayer())
            {
                // A default-layer entity is tested against its layer only directly in the root.
                // Inside a definition it passes, as the instance placing it has already been
                // through these same checks one level up.
                if (this == root && entity->IsLayerHidden(nullptr))
                {
                    return;
                }
            }
            else if (entity->GetLayer() != nullptr && entity->GetLayer()->IsHidden())
            {
                return;
            }
            const int32_t type = entity->GetEntityType();
            if (type == etSectionPlane)
            {
                planes.push_back(entity);
                return;
            }
            if (CInstancePath::IsInstanceType(type))
            {
                auto* instance = static_cast<CComponentInstance*>(entity);
                if (CComponentDefinition* definition = instance->GetDefinition())
                {
                    // The combined transformation goes down with the call, so the returned box is
                    // already in the caller's target space and its corners are added unchanged.
                    const geometry::CBoundingBox3d inner = definition->GetVisibleBounds(
                        transformation * instance->GetTransformation(), options);
                    // An empty box has no meaningful corners, and adding them would distort the
                    // result.
                    if (!inner.IsEmpty())
                    {
                        box.Add(inner.GetMin());
                        box.Add(inner.GetMax());
                    }
                }
                return;
            }
            entity->GetTransformedBounds(transformation, box);
        });
    // Planes that passed the visibility checks come last, when the box passed to them already
    // covers everything else.
    for (CDrawingElement* plane : planes)
    {
        plane->GetTransformedBounds(transformation, box);
    }
    return box;
}

} // namespace orlend::model
