#pragma once

// Pieces shared by the shadow builders' model walks: which entities are instances, the
// behaviour flags that put a component into the sun- or camera-dependent passes, the
// casting test of a drawing element, and the scopes that keep a container's section plane
// and an instance's drawing frame for the length of a descent.

#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CTransformation.h"
#include "render/api/IModelView.h"

namespace orlend::shadows
{

inline bool IsInstanceType(int32_t type)
{
    return type == model::etComponentInstance || type == model::etGroup || type == model::etImage;
}

inline const model::CComponentBehavior* BehaviorOf(const model::CComponentInstance* instance)
{
    const model::CComponentDefinition* definition = instance->GetDefinition();
    return definition != nullptr ? definition->GetBehavior() : nullptr;
}

inline bool FacesCameraNotSun(const model::CComponentBehavior* behavior)
{
    return behavior != nullptr && behavior->AlwaysFacesCamera() && !behavior->ShadowsFaceSun();
}

inline bool FacesCameraAndSun(const model::CComponentBehavior* behavior)
{
    return behavior != nullptr && behavior->AlwaysFacesCamera() && behavior->ShadowsFaceSun();
}

// The element casts, is not hidden and is shown in the view.
inline bool CastsAndShows(model::CDrawingElement* element, render::IModelView* view)
{
    return element->CastsShadows() && !element->HasHiddenFlag() && element->IsShownInView(view);
}

// Whether one of the set's planes takes a corner of the loops' outer loop away (the holes
// lie within it). The loops' own clip reports only the points it inserts, so a corner it
// drops between two corners lying on the plane goes unreported there.
inline bool SectionPlanesCutOuterLoop(const model::CSectionClipPlanes* clipSet,
                                      const geometry::CPolygonLoops3d& loops)
{
    if (clipSet == nullptr || clipSet->IsSuspended())
    {
        return false;
    }
    for (std::size_t i = 0; i < clipSet->GetCount(); ++i)
    {
        if (loops.ClassifyOuterLoop(clipSet->GetEntry(i).GetCurrentPlane()) != 0)
        {
            return true;
        }
    }
    return false;
}

// Keeps a section plane in the view's clip set for one container.
class ClipPlaneScope
{
public:
    ClipPlaneScope(render::IModelView* view, model::CSectionPlane* plane) : m_view(view)
    {
        if (plane != nullptr)
        {
            m_view->AddClipPlane(plane);
            m_added = true;
        }
    }
    ~ClipPlaneScope()
    {
        if (m_added)
        {
            m_view->RemoveClipPlane();
        }
    }
    ClipPlaneScope(const ClipPlaneScope&) = delete;
    ClipPlaneScope& operator=(const ClipPlaneScope&) = delete;

private:
    render::IModelView* m_view;
    bool m_added = false;
};

// The instance's draw material, draw layer, edit context and transformation, pushed in
// that order for its definition's walk and popped in reverse on every exit.
class InstanceFrame
{
public:
    InstanceFrame(render::IModelView* view, model::CComponentInstance* instance,
                  const geometry::CTransformation& transform)
        : m_view(view), m_material(instance->PushDrawMaterial(view)),
          m_layer(model::PushDrawLayer(instance, view))
    {
        m_view->PushEditContext(instance);
        m_view->PushTransform(transform, false);
    }
    ~InstanceFrame()
    {
        m_view->PopTransform(false);
        m_view->PopEditContext();
        if (m_layer)
        {
            m_view->PopLayer();
        }
        if (m_material)
        {
            m_view->PopDrawObject();
        }
    }
    InstanceFrame(const InstanceFrame&) = delete;
    InstanceFrame& operator=(const InstanceFrame&) = delete;

private:
    render::IModelView* m_view;
    bool m_material;
    bool m_layer;
};

} // namespace orlend::shadows
