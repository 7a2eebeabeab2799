// The model walk of the shadow-volume builder: which faces and edges cast, the silhouette
// counting on the edges, caps and the edges that cast as lines.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CPolygonLoops3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "shadows/shadows/ShadowDrawContext.h"
#include "shadows/shadows/ShadowVolumesBuilder.h"
#include "shadows/shadows/ShadowWalkSupport.h"

namespace orlend::shadows
{

namespace
{

// One value for all builders, used for face and edge materials alike. It is read during the walk,
// so a change does not touch volumes already built.
double g_transparencyThreshold = 0.3;

} // namespace

double GetShadowTransparencyThreshold()
{
    return g_transparencyThreshold;
}

void SetShadowTransparencyThreshold(double threshold)
{
    g_transparencyThreshold = threshold;
}

// Decides whether the third pass has to walk the model at all. Definitions without a placed
// instance are ignored, since they would cost a walk on each update and add nothing. A missing
// view, model or list leaves the flag false.
void ShadowVolumesBuilder::ScanDynamicComponents(render::IModelView* view)
{
    m_dynamicComponents = false;
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    const model::CDefinitionList* list = root != nullptr ? root->GetDefinitionList() : nullptr;
    if (list == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        const auto* definition = dynamic_cast<const model::CComponentDefinition*>(list->GetAt(i));
        if (definition != nullptr && definition->GetInstanceCount() > 0 &&
            FacesCameraNotSun(definition->GetBehavior()))
        {
            m_dynamicComponents = true;
            return;
        }
    }
}

void ShadowVolumesBuilder::WalkModel(render::IModelView* view, const ShadowDrawContext& context)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    if (const scenes::CCamera* camera = view->GetCamera())
    {
        // The eye and direction come from a copy, so they do not depend on the view's camera
        // object while the view is being reset.
        const scenes::CCamera copy = *camera;
        view->ResetOriginAndNormal(copy.GetEye(), copy.GetDirection());
    }
    BuildContainer(view, context, root, false, false);
}

// Handles the container's own faces and edges first and then descends into its instances. The clip
// scope lives until the method returns and so spans both parts.
void ShadowVolumesBuilder::BuildContainer(render::IModelView* view,
                                          const ShadowDrawContext& sourceContext,
                                          model::CComponent* container, bool capsForced,
                                          bool dynamic)
{
    const ShadowDrawContext context = sourceContext;
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const bool cuts = options == nullptr || options->GetDisplaySectionCuts();
    ClipPlaneScope clip(
        view, dynamic_cast<model::CSectionPlane*>(container->GetActiveSectionPlane(cuts)));

    const int pass = GetPass();
    const int32_t count = container->GetCount();
    // Static geometry is added in pass 2 and dynamic geometry in pass 3. A static container in
    // pass 3 adds nothing itself but is still descended, because a dynamic component may be nested
    // in it.
    if ((pass == 2 && !dynamic) || (pass == 3 && dynamic))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (auto* edge = dynamic_cast<model::CEdge*>(container->GetAt(i)))
            {
                // The counts and face codes are stored on the model entities, which all instances
                // of a definition share, so they must start afresh for each visit with its own
                // light direction. The three loops cannot be merged: an edge is judged only after
                // all faces have counted on it and have their codes.
                edge->SetShadowCount(0);
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (auto* face = dynamic_cast<model::CFace*>(container->GetAt(i)))
            {
                AddFace(view, context, face, capsForced);
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (auto* edge = dynamic_cast<model::CEdge*>(container->GetAt(i)))
            {
                AddEdge(view, context, edge);
            }
        }
    }
    for (int32_t i = 0; i < count; ++i)
    {
        model::CEntity* entity = container->GetAt(i);
        if (entity == nullptr || !IsInstanceType(entity->GetEntityType()))
        {
            continue;
        }
        auto* instance = static_cast<model::CComponentInstance*>(entity);
        const model::CComponentBehavior* behavior = BehaviorOf(instance);
        // Both properties are inherited: once an outer component sets one, it holds for everything
        // nested below.
        const bool childCaps = capsForced || FacesCameraAndSun(behavior);
        const bool childDynamic = dynamic || FacesCameraNotSun(behavior);
        if (pass == 3 || !childDynamic)
        {
            BuildInstance(view, context, instance, childCaps, childDynamic);
        }
    }
}

void ShadowVolumesBuilder::BuildInstance(render::IModelView* view, const ShadowDrawContext& context,
                                         model::CComponentInstance* instance, bool capsForced,
                                         bool dynamic)
{
    if (!CastsAndShows(instance, view) || instance->GetDefinition() == nullptr)
    {
        return;
    }
    const geometry::CTransformation transform =
        instance->GetViewTransform(view, context.lightDirection);
    InstanceFrame frame(view, instance, transform);
    // The light is carried into the definition's own coordinates with the inverse transformation,
    // because face normals and vertices are given there. Working on a copy leaves the parent's
    // context unchanged for the next sibling.
    ShadowDrawContext local = context;
    model::TransformViewRecord(local, transform.Inverse());
    BuildContainer(view, local, instance->GetDefinition(), capsForced, dynamic);
}

// No material counts as opaque and casting. The threshold itself still casts: at 0.3, an alpha of
// 0.3 casts and 0.5 does not, provided the material uses its alpha.
bool ShadowVolumesBuilder::MaterialCastsShadow(const model::CMaterial* material, bool& translucent)
{
    translucent = false;
    if (material == nullptr)
    {
        return true;
    }
    if (material->HasTransparency())
    {
        translucent = true;
        return !(material->GetUseAlpha() &&
                 material->GetAlpha() > GetShadowTransparencyThreshold());
    }
    translucent = material->IsFullyTransparent();
    return material->IsOpaque();
}

// Display options come before materials: a model shown transparent casts nothing, and with
// material transparency switched off every shown face is opaque. Otherwise the material on the
// side towards the sun decides. Light (0, 0, -1) on normal (0, 0, 1) gives -1, so the front
// material is used; a face edge-on to the light gives 0 and uses the back one.
int32_t ShadowVolumesBuilder::GetFaceShadowCode(render::IModelView* view,
                                                const ShadowDrawContext& context,
                                                model::CFace* face)
{
    if (!CastsAndShows(face, view))
    {
        return 0;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options != nullptr && options->GetModelTransparency())
    {
        return 0;
    }
    if (options != nullptr && !options->GetMaterialTransparency())
    {
        return 4;
    }
    const bool lit = context.lightDirection.Dot(face->GetNormal()) < 0.0;
    const model::CMaterial* material = lit ? face->GetMaterial() : face->GetBackMaterial();
    bool translucent = false;
    if (!MaterialCastsShadow(material, translucent))
    {
        return 0;
    }
    return translucent ? 5 : 4;
}

void ShadowVolumesBuilder::AddFace(render::IModelView* view, const ShadowDrawContext& context,
                                   model::CFace* face, bool capsForced)
{
    const int32_t code = GetFaceShadowCode(view, context, face);
    // Stored before the early return, so that non-casting faces also replace their old code;
    // AddEdge and IsLightProfile read it from neighbouring faces.
    face->SetWorkField10(code);
    if (code == 0)
    {
        return;
    }
    const model::CSectionClipPlanes* clipSet = view->GetClipSet();
    if (clipSet != nullptr && clipSet->CoincidentPlaneMask(face->GetPlane()) != 0)
    {
        return;
    }
    geometry::CPolygonLoops3d loops;
    if (!loops.Build(face, view, false))
    {
        return;
    }
    // A face that loses a corner to a section plane is cut even when no point is inserted,
    // and does not take the whole face's cached triangles.
    bool clipped = SectionPlanesCutOuterLoop(clipSet, loops);
    // Has to follow the corner test above, which needs the loops still uncut.
    bool inserted = false;
    if (clipSet != nullptr && !clipSet->ClipPolygon(loops, &inserted))
    {
        return;
    }
    clipped = clipped || inserted;
    if (loops.LoopCount() == 0)
    {
        return;
    }

    const geometry::CVector3d& light = context.lightDirection;
    const bool lit = light.Dot(face->GetNormal()) < 0.0;
    const geometry::CPlane3d& plane = face->GetPlane();
    for (int loop = 0; loop < loops.LoopCount(); ++loop)
    {
        for (int vertex = 0; vertex < loops.LoopVertexCount(loop); ++vertex)
        {
            geometry::CPoint3d start;
            geometry::CPoint3d end;
            model::CEdge* edge = loops.GetEdgeSegmentEdge(loop, vertex, start, end);
            // Turning the outline of an unlit face makes all outlines run the same way round as
            // seen from the sun, so their counts can be added up.
            if (!lit)
            {
                std::swap(start, end);
            }
            start = plane.ProjectPoint(start);
            end = plane.ProjectPoint(end);
            const geometry::CVector3d along = end - start;
            if (light.Cross(along) == geometry::CVector3d(0.0, 0.0, 0.0))
            {
                continue;
            }
            // Without a model edge there is no counter to carry the sum to AddEdge, so the side is
            // added at once.
            if (edge == nullptr)
            {
                AddSide(view, start, end);
                continue;
            }
            // Each face adds 1 or subtracts 1 depending on whether its outline runs with the edge.
            // Two lit faces of a box pass their common edge in opposite directions and cancel to
            // 0, so no side is needed. Between a lit and an unlit face the turned outline agrees
            // with the other, giving 2 or -2.
            const geometry::CVector3d own =
                edge->GetEndVertex()->GetPosition() - edge->GetStartVertex()->GetPosition();
            const int16_t counter = edge->GetShadowCount();
            edge->SetShadowCount(
                static_cast<int16_t>(own.Dot(along) > 0.0 ? counter + 1 : counter - 1));
        }
    }

    if (!capsForced && code != 5)
    {
        return;
    }
    const geometry::CTransformation& transform = view->GetTransform();
    // An unlit face and a mirrored transformation each reverse the winding, so the two together
    // cancel out.
    const bool flip = !lit != transform.IsMirrored();
    ShadowVertexArrayTriangles& caps = GetPass() == 3 ? m_dynamicCaps : m_staticCaps;
    ShadowFaceTriangleCache* cache = GetFaceTriangleCache();
    // Cached triangles cover the whole face in its own coordinates, so a cut face must be
    // triangulated from its clipped loops instead.
    if (clipped || loops.singleLoop || cache == nullptr)
    {
        AppendTriangles(loops, caps, transform, flip);
    }
    else if (const ShadowVertexArrayTriangles* cached = GetCachedFaceTriangles(*cache, loops))
    {
        caps.AppendTransformed(*cached, transform, flip);
    }
}

// The material matters only when edges take their colour from it and its transparency is
// displayed; in other modes a shown edge casts whatever its material.
bool ShadowVolumesBuilder::EdgeCastsAsLine(model::CEdge* edge, render::IModelView* view)
{
    if (!CastsAndShows(edge, view))
    {
        return false;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options == nullptr)
    {
        return true;
    }
    if (options->GetEdgeDisplayMode() == 0)
    {
        return false;
    }
    if (options->GetModelTransparency() || !options->GetMaterialTransparency() ||
        options->GetEdgeColorMode() != appearance::kEdgeColorByMaterial)
    {
        return true;
    }
    const model::CMaterial* material = edge->GetMaterial();
    return !(material != nullptr && material->HasTransparency() &&
             material->GetAlpha() > GetShadowTransparencyThreshold());
}

// Tells whether both neighbouring faces lie on the same side of the edge as seen along the light,
// which makes it an outline. For an edge along (1, 0, 0) and light (0, 0, -1), across is (0, 1,
// 0); a face with normal (0, 0, 1) and an unreversed use gives 1. A neighbour that casts rules the
// edge out, as do a zero-length edge and one parallel to the light.
bool ShadowVolumesBuilder::IsLightProfile(model::CEdge* edge,
                                          const geometry::CVector3d& lightDirection,
                                          render::IModelView* view)
{
    if (edge->GetUseCount() != 2)
    {
        return false;
    }
    geometry::CVector3d direction =
        edge->GetEndVertex()->GetPosition() - edge->GetStartVertex()->GetPosition();
    if (!direction.Normalize())
    {
        return false;
    }
    geometry::CVector3d across = direction.Cross(lightDirection);
    if (!across.Normalize())
    {
        return false;
    }
    double sides[2] = {0.0, 0.0};
    model::CEdgeUse* use = edge->GetFirstEdgeUse();
    for (double& side : sides)
    {
        model::CFace* face = use != nullptr ? use->GetFace() : nullptr;
        if (face == nullptr || face->GetWorkField10() != 0 || !face->IsShownInView(view))
        {
            return false;
        }
        geometry::CVector3d s = face->GetNormal().Cross(direction);
        s.Normalize();
        if (use->IsReversed())
        {
            s = -s;
        }
        side = s.Dot(across);
        use = use->GetPartner();
    }
    return (sides[0] > geometry::kLengthTolerance && sides[1] > geometry::kLengthTolerance) ||
           (sides[0] < geometry::kLengthTolerance && sides[1] < geometry::kLengthTolerance);
}

// Turns the count left by the faces into side quads: the sign gives the direction and the size the
// number, so -2 adds two quads from end to start. Edges with a count of 0 are then considered as
// lines. Clipping shortens start and end in place, so both uses see only the part that is left.
void ShadowVolumesBuilder::AddEdge(render::IModelView* view, const ShadowDrawContext& context,
                                   model::CEdge* edge)
{
    if (edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr)
    {
        return;
    }
    geometry::CPoint3d start = edge->GetStartVertex()->GetPosition();
    geometry::CPoint3d end = edge->GetEndVertex()->GetPosition();
    if (const model::CSectionClipPlanes* clipSet = view->GetClipSet())
    {
        if (!clipSet->ClipSegment(start, end))
        {
            return;
        }
    }
    int32_t counter = edge->GetShadowCount();
    if (counter != 0)
    {
        if (counter < 0)
        {
            std::swap(start, end);
            counter = -counter;
        }
        for (int32_t i = 0; i < counter; ++i)
        {
            AddSide(view, start, end);
        }
        return;
    }
    if (!EdgeCastsAsLine(edge, view))
    {
        return;
    }
    if (edge->IsSoft(view->GetRenderingOptions()))
    {
        if (!IsLightProfile(edge, context.lightDirection, view))
        {
            return;
        }
    }
    else
    {
        // An edge along a casting face is already part of that face's volume.
        model::CEdgeUse* first = edge->GetFirstEdgeUse();
        model::CEdgeUse* use = first;
        int32_t guard = 0;
        // The uses normally form a ring that leads back to the first; the limit of 65536 steps
        // ends the loop if it does not.
        while (use != nullptr && guard++ < 1 << 16)
        {
            if (use->GetFace() != nullptr && use->GetFace()->GetWorkField10() != 0)
            {
                return;
            }
            use = use->GetPartner();
            if (use == first)
            {
                break;
            }
        }
    }
    const geometry::CTransformation& transform = view->GetTransform();
    auto& segments = GetPass() == 3 ? m_dynamicEdgeSegments : m_staticEdgeSegments;
    // Stored already transformed, because the slabs are built after the walk, when the instance's
    // frame is gone.
    segments.push_back({transform.TransformPoint(start), transform.TransformPoint(end)});
}

// A mirrored transformation would turn the quad's facing round and with it the stencil count, so
// the ends are exchanged to make up for it. Only the near edge is set here; extrusion supplies the
// far corners.
void ShadowVolumesBuilder::AddSide(render::IModelView* view, const geometry::CPoint3d& start,
                                   const geometry::CPoint3d& end)
{
    const geometry::CTransformation& transform = view->GetTransform();
    geometry::CPoint3d a = transform.TransformPoint(start);
    geometry::CPoint3d b = transform.TransformPoint(end);
    if (transform.IsMirrored())
    {
        std::swap(a, b);
    }
    (GetPass() == 3 ? m_dynamicSides : m_staticSides).AddEdgeQuad(a, b);
}

} // namespace orlend::shadows
