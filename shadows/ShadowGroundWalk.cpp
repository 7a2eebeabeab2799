// The model walk of the z-pass-plus and ground builders: face shadow codes, casting faces as
// triangles (one-sided ones wound with the casting side in front), line-casting edges as
// segments, and the records of soft and one-sided edges whose shadows depend on the sun.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CDefinitionList.h"
#include "components/CSectionClipPlanes.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPolygonLoops3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "scenes/CCamera.h"
#include "scenes/CViewPage.h"
#include "shadows/ShadowGroundBuilders.h"
#include "shadows/ShadowVolumesBuilder.h"
#include "shadows/ShadowWalkSupport.h"

namespace orlend::shadows
{

namespace
{

// Any face along the edge carries a shadow code.
bool AnyFaceCasts(model::CEdge* edge)
{
    // The uses of an edge are linked through their partners, normally in a ring that ends on
    // return to the first. The shift binds before the comparison, so the guard stops after 65536
    // steps if the chain never comes back to its start.
    model::CEdgeUse* first = edge->GetFirstEdgeUse();
    model::CEdgeUse* use = first;
    int32_t guard = 0;
    while (use != nullptr && guard++ < 1 << 16)
    {
        if (use->GetFace() != nullptr && use->GetFace()->GetWorkField10() != 0)
        {
            return true;
        }
        use = use->GetPartner();
        if (use == first)
        {
            break;
        }
    }
    return false;
}

void StoreNormal(const geometry::CVector3d& normal, double out[3])
{
    out[0] = normal.x;
    out[1] = normal.y;
    out[2] = normal.z;
}

geometry::CVector3d LoadNormal(const double in[3])
{
    return {in[0], in[1], in[2]};
}

} // namespace

ShadowGroundBuilder::ShadowGroundBuilder(utils::orlend_ustring label, bool clipToGround)
    : ShadowGroundBuilderData(std::move(label), clipToGround)
{
}

// Splits the work by what makes the geometry go out of date. Pass 1 gathers what depends on
// neither camera nor sun, and also the edge records whose effect depends on the sun. Pass 2
// gathers components that turn to the sun and re-evaluates the profile records. Pass 3 gathers
// components that turn to the camera but not the sun. Pass 1 has to come first, because its scan
// sets the flags that the later passes test and its walk stores the profile records that pass 2
// marks.
void ShadowGroundBuilder::Build(render::IModelView* view, const ShadowDrawContext& context,
                                int pass, bool /*markDone*/)
{
    if (pass == 1)
    {
        ScanComponents(view);
        WalkModel(view, context);
    }
    else if (pass == 2)
    {
        if (m_sunFacingComponents)
        {
            WalkModel(view, context);
        }
        // Uses the direction copy, which TransformViewRecord leaves alone. The records were moved
        // out of their components' coordinates when stored, so they are compared with the light
        // outside any component frame.
        MarkProfileEdges(context.lightDirectionCopy);
    }
    else if (pass == 3 && m_dynamicComponents)
    {
        WalkModel(view, context);
    }
}

// Sun-dependent edge records found in pass 1 are reason enough for pass 2, even when no component
// turns to the sun.
bool ShadowGroundBuilder::WantsPass2()
{
    return m_sunFacingComponents || !m_profileEdges.empty() || !m_oneSidedEdges.empty();
}

// Both flags are cleared first, so a view without a model or definition list leaves later passes
// nothing to walk. Definitions with no instances are ignored, and the loop ends early once both
// kinds have been found.
void ShadowGroundBuilder::ScanComponents(render::IModelView* view)
{
    m_dynamicComponents = false;
    m_sunFacingComponents = false;
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    const model::CDefinitionList* list = root != nullptr ? root->GetDefinitionList() : nullptr;
    if (list == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < list->GetCount() && !(m_dynamicComponents && m_sunFacingComponents);
         ++i)
    {
        const auto* definition = dynamic_cast<const model::CComponentDefinition*>(list->GetAt(i));
        if (definition == nullptr || definition->GetInstanceCount() <= 0)
        {
            continue;
        }
        const model::CComponentBehavior* behavior = definition->GetBehavior();
        if (FacesCameraAndSun(behavior))
        {
            m_sunFacingComponents = true;
        }
        else if (FacesCameraNotSun(behavior))
        {
            m_dynamicComponents = true;
        }
    }
}

// Works out the flag afresh for each record, so it can be repeated for every new sun direction
// without walking the model again.
void ShadowGroundBuilder::MarkProfileEdges(const geometry::CVector3d& lightDirection)
{
    for (ShadowProfileEdge& record : m_profileEdges)
    {
        record.casts = IsProfileTowardLight(record, lightDirection);
    }
}

void ShadowGroundBuilder::WalkModel(render::IModelView* view, const ShadowDrawContext& context)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    // The eye and direction come from a local copy of the camera, so changes to the view's camera
    // during the reset cannot affect them. Without a camera the walk still goes ahead.
    if (const scenes::CCamera* camera = view->GetCamera())
    {
        const scenes::CCamera copy = *camera;
        view->ResetOriginAndNormal(copy.GetEye(), copy.GetDirection());
    }
    BuildContainer(view, context, root, false, false);
}

// Handles one container: its own faces and edges when the pass wants them, then its child
// instances. The two flags say whether this container or one around it turns to the camera only,
// or to camera and sun. Recursion runs through BuildInstance, which calls back here with the
// child's definition.
void ShadowGroundBuilder::BuildContainer(render::IModelView* view,
                                         const ShadowDrawContext& sourceContext,
                                         model::CComponent* container, bool dynamic, bool sunFacing)
{
    const ShadowDrawContext context = sourceContext;
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const bool cuts = options == nullptr || options->GetDisplaySectionCuts();
    // Stays alive until the function returns, so it also spans the child instances built below.
    // Missing rendering options count as section cuts being shown.
    ClipPlaneScope clip(
        view, dynamic_cast<model::CSectionPlane*>(container->GetActiveSectionPlane(cuts)));

    const int pass = GetPass();
    const int32_t count = container->GetCount();
    // Pass 1 never descends into turning components, so everything it reaches qualifies. Passes 2
    // and 3 also travel through other containers on their way to nested ones, and this test keeps
    // those containers' geometry from being added a second time.
    if (pass == 1 || (pass == 2 && sunFacing) || (pass == 3 && dynamic))
    {
        // The codes of all faces must be set before any edge is handled, because the edge tests
        // read the codes of the neighbouring faces. Merging these loops would let an edge see a
        // code left over from an earlier pass or another builder's walk.
        for (int32_t i = 0; i < count; ++i)
        {
            if (auto* face = dynamic_cast<model::CFace*>(container->GetAt(i)))
            {
                face->SetWorkField10(GetFaceShadowCode(face, pass == 1, view, context));
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (auto* edge = dynamic_cast<model::CEdge*>(container->GetAt(i)))
            {
                AddEdge(view, context, edge);
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (auto* face = dynamic_cast<model::CFace*>(container->GetAt(i)))
            {
                AddFace(view, context, face);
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
        // Both properties pass down to children, and turning to the camera alone wins. A
        // sun-facing component inside a camera-facing one is therefore left to pass 3, since it
        // moves whenever its parent does.
        const bool childDynamic = dynamic || FacesCameraNotSun(behavior);
        const bool childSunFacing = (sunFacing || FacesCameraAndSun(behavior)) && !childDynamic;
        // Pass 3 enters every child because a camera-facing component may be nested at any depth.
        // Pass 2 leaves out dynamic children but goes through static ones to find sun-facing
        // components inside them. Pass 1 enters static children only.
        const bool descend = pass == 3 || (pass == 2 && !childDynamic) ||
                             (pass == 1 && !childDynamic && !childSunFacing);
        if (descend)
        {
            BuildInstance(view, context, instance, childDynamic, childSunFacing);
        }
    }
}

// An instance that is hidden or casts no shadow takes its whole subtree with it, so its children
// are not examined.
void ShadowGroundBuilder::BuildInstance(render::IModelView* view, const ShadowDrawContext& context,
                                        model::CComponentInstance* instance, bool dynamic,
                                        bool sunFacing)
{
    if (!CastsAndShows(instance, view) || instance->GetDefinition() == nullptr)
    {
        return;
    }
    // The light direction is already in the container's coordinates here, because each level
    // receives a context that its parent has transformed.
    const geometry::CTransformation transform =
        instance->GetViewTransform(view, context.lightDirection);
    // Must outlive the BuildContainer call, since the faces and edges found there read their
    // transform from the view.
    InstanceFrame frame(view, instance, transform);
    ShadowDrawContext local = context;
    // The inverse brings light and ground plane into the definition's own coordinates, where its
    // geometry is tested. For an instance raised by 10, a ground plane at z = 0 becomes z = -10.
    model::TransformViewRecord(local, transform.Inverse());
    BuildContainer(view, local, instance->GetDefinition(), dynamic, sunFacing);
}

// Pass 1 answers for any sun position, so it records which sides cast. Later passes know the sun
// and decide at once between casting and not casting, so the one-sided codes arise in pass 1 only.
int32_t ShadowGroundBuilder::GetFaceShadowCode(model::CFace* face, bool firstPass,
                                               render::IModelView* view,
                                               const ShadowDrawContext& context)
{
    if (!CastsAndShows(face, view))
    {
        return kFaceCastsNothing;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    // With model transparency on or material transparency off, the materials are not consulted and
    // each visible casting face counts as casting from both sides. Missing options lead to the
    // material test.
    if (options != nullptr &&
        (options->GetModelTransparency() || !options->GetMaterialTransparency()))
    {
        return kFaceCasts;
    }
    bool translucent = false;
    if (firstPass)
    {
        const bool front =
            ShadowVolumesBuilder::MaterialCastsShadow(face->GetMaterial(), translucent);
        const bool back =
            ShadowVolumesBuilder::MaterialCastsShadow(face->GetBackMaterial(), translucent);
        if (front && back)
        {
            return kFaceCasts;
        }
        if (front)
        {
            return kFaceFrontCasts;
        }
        return back ? kFaceBackCasts : kFaceCastsNothing;
    }
    // The light direction points away from the sun, so a negative product means that the front is
    // lit. A normal of (0, 0, 1) under light (0, 0, -1) gives -1 and picks the front material; a
    // product of exactly 0 picks the back material.
    const bool lit = context.lightDirection.Dot(face->GetNormal()) < 0.0;
    const model::CMaterial* material = lit ? face->GetMaterial() : face->GetBackMaterial();
    return ShadowVolumesBuilder::MaterialCastsShadow(material, translucent) ? kFaceCasts
                                                                            : kFaceCastsNothing;
}

// Relies on the code that BuildContainer has just stored on the face. The cheap rejections come
// first and the outline is built only for faces that pass them; clipping runs in the face's own
// coordinates, and the transform is applied last, while appending.
void ShadowGroundBuilder::AddFace(render::IModelView* view, const ShadowDrawContext& context,
                                  model::CFace* face)
{
    const int32_t code = face->GetWorkField10();
    if (code == kFaceCastsNothing)
    {
        return;
    }
    if (m_clipToGround)
    {
        // A face lying in the ground plane is left out, and so is one whose box is wholly behind
        // it, before any outline is built.
        if (face->GetPlane().IsEqual(context.plane, false, geometry::kLengthTolerance))
        {
            return;
        }
        geometry::CBoundingBox3d box;
        face->GetBounds(box);
        if (context.plane.IsBoxBehind(box))
        {
            return;
        }
    }
    const model::CSectionClipPlanes* clipSet = view->GetClipSet();
    // A face in the same plane as one of the active section planes adds no triangles.
    if (clipSet != nullptr && clipSet->CoincidentPlaneMask(face->GetPlane()) != 0)
    {
        return;
    }
    geometry::CPolygonLoops3d loops;
    if (!loops.Build(face, view, false))
    {
        return;
    }
    bool clipped = false;
    if (m_clipToGround && !loops.ClipByPlane(context.plane, clipped))
    {
        return;
    }
    bool sectionClipped = false;
    if (clipSet != nullptr && !clipSet->ClipPolygon(loops, &sectionClipped))
    {
        return;
    }
    // Each clip reports through its own flag and the results are joined here, so a section clip
    // that changes nothing cannot hide that the ground clip did.
    clipped = clipped || sectionClipped;
    if (loops.LoopCount() == 0)
    {
        return;
    }

    const geometry::CTransformation& transform = view->GetTransform();
    bool flip = false;
    ShadowVertexArrayTriangles* target = &GetTrianglesForPass();
    if (code == kFaceFrontCasts || code == kFaceBackCasts)
    {
        // Keeps the casting side in front. A back-casting face is flipped, but a mirrored
        // transform already reverses the winding, so the two cancel: back-casting and mirrored
        // gives true != true, hence no flip, while front-casting and mirrored does flip. Faces
        // that cast from both sides go to the pass's own array unflipped.
        flip = (code == kFaceBackCasts) != transform.IsMirrored();
        target = &m_oneSidedTriangles;
    }
    ShadowFaceTriangleCache* cache = GetFaceTriangleCache();
    const ShadowVertexArrayTriangles* cached = nullptr;
    // Only an uncut outline can share triangles, because a cut one depends on where this instance
    // stands. Cached triangles are appended through the current transform, so one set can serve
    // several placements.
    if (!clipped && !loops.singleLoop && cache != nullptr)
    {
        cached = GetCachedFaceTriangles(*cache, loops);
    }
    // No cached set, whether ruled out above or not returned by the cache, means triangulating the
    // outline directly into the target.
    if (cached != nullptr)
    {
        target->AppendTransformed(*cached, transform, flip);
    }
    else
    {
        AppendTriangles(loops, *target, transform, flip);
    }
}

// An edge ends up as a profile record, a one-sided record or a plain line, or is dropped. The two
// kinds of record are made in pass 1 alone, because they postpone a decision about the sun that
// later passes can already take.
void ShadowGroundBuilder::AddEdge(render::IModelView* view, const ShadowDrawContext& context,
                                  model::CEdge* edge)
{
    if (edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr ||
        !ShadowVolumesBuilder::EdgeCastsAsLine(edge, view))
    {
        return;
    }
    const int pass = GetPass();
    ShadowProfileEdge profile;
    ShadowOneSidedEdge oneSided;
    bool isProfile = false;
    bool isOneSided = false;
    if (edge->IsSoft(view->GetRenderingOptions()))
    {
        if (pass == 1)
        {
            // A soft edge marks no visible line by itself, so in pass 1 it is kept only if it can
            // become an outline for some sun direction.
            isProfile = MakeProfileEdge(edge, view, profile);
            if (!isProfile)
            {
                return;
            }
        }
    }
    else if (pass == 1)
    {
        // Tried before the general test because a casting neighbour normally makes the edge
        // redundant: the face's shadow covers it. Beside one-sided faces that holds only for some
        // sun directions, so such an edge is recorded instead of dropped.
        isOneSided = MakeOneSidedEdge(edge, oneSided);
        if (!isOneSided && AnyFaceCasts(edge))
        {
            return;
        }
    }
    else if (AnyFaceCasts(edge))
    {
        return;
    }

    geometry::CPoint3d start = edge->GetStartVertex()->GetPosition();
    geometry::CPoint3d end = edge->GetEndVertex()->GetPosition();
    // Both clips may change start and end in place, and the plain line added at the end uses the
    // shortened values. A false result drops the edge.
    if (m_clipToGround && !model::ClipSegmentToPlane(start, end, context.plane))
    {
        return;
    }
    if (const model::CSectionClipPlanes* clipSet = view->GetClipSet())
    {
        if (!clipSet->ClipSegment(start, end))
        {
            return;
        }
    }
    const geometry::CTransformation& transform = view->GetTransform();
    if (isProfile)
    {
        // Points and side vectors leave the component's coordinates here, since MarkProfileEdges
        // later compares all records with a single light direction.
        profile.start = transform.TransformPoint(profile.start);
        profile.end = transform.TransformPoint(profile.end);
        profile.firstSide = transform.TransformVector(profile.firstSide);
        profile.secondSide = transform.TransformVector(profile.secondSide);
        m_profileEdges.push_back(profile);
        return;
    }
    if (isOneSided)
    {
        oneSided.start = transform.TransformPoint(oneSided.start);
        oneSided.end = transform.TransformPoint(oneSided.end);
        StoreNormal(transform.TransformVector(LoadNormal(oneSided.n1)), oneSided.n1);
        StoreNormal(transform.TransformVector(LoadNormal(oneSided.n2)), oneSided.n2);
        m_oneSidedEdges.push_back(oneSided);
        return;
    }
    GetLinesForPass().AddLine(transform.TransformPoint(start), transform.TransformPoint(end));
}

// Accepts an edge with exactly two uses whose faces are both shown and both carry code 0. If
// either face cast a shadow, that shadow would cover the edge and no separate line would be
// needed.
bool ShadowGroundBuilder::MakeProfileEdge(model::CEdge* edge, render::IModelView* view,
                                          ShadowProfileEdge& record)
{
    if (edge->GetUseCount() != 2 || edge->GetStartVertex() == nullptr ||
        edge->GetEndVertex() == nullptr)
    {
        return false;
    }
    record.start = edge->GetStartVertex()->GetPosition();
    record.end = edge->GetEndVertex()->GetPosition();
    geometry::CVector3d direction = record.end - record.start;
    // An edge of zero length has no direction to build the side vectors from.
    if (!direction.Normalize())
    {
        return false;
    }
    geometry::CVector3d sides[2];
    model::CEdgeUse* use = edge->GetFirstEdgeUse();
    for (geometry::CVector3d& side : sides)
    {
        model::CFace* face = use != nullptr ? use->GetFace() : nullptr;
        if (face == nullptr || face->GetWorkField10() != 0 || !face->IsShownInView(view))
        {
            return false;
        }
        // Gives a vector in the face's plane, square to the edge. For an edge along (1, 0, 0) and
        // a normal of (0, 0, 1) it is (0, 1, 0). A reversed use belongs to the face across the
        // edge, so negating it gives (0, -1, 0) and both vectors point away from the edge into
        // their own faces.
        side = face->GetNormal().Cross(direction);
        side.Normalize();
        if (use->IsReversed())
        {
            side = -side;
        }
        use = use->GetPartner();
    }
    record.firstSide = sides[0];
    record.secondSide = sides[1];
    record.casts = false;
    return true;
}

// Succeeds for one or two casting faces that share the same one-sided code. On failure AddEdge
// checks for casting faces again: with none the edge becomes a plain line, otherwise it is
// dropped.
bool ShadowGroundBuilder::MakeOneSidedEdge(model::CEdge* edge, ShadowOneSidedEdge& record)
{
    if (edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr)
    {
        return false;
    }
    model::CEdgeUse* taken[2] = {nullptr, nullptr};
    int found = 0;
    model::CEdgeUse* first = edge->GetFirstEdgeUse();
    model::CEdgeUse* use = first;
    int32_t guard = 0;
    while (use != nullptr && guard++ < 1 << 16)
    {
        model::CFace* face = use->GetFace();
        if (face != nullptr && face->GetWorkField10() != 0)
        {
            // A third casting face rejects the edge, as the record has room for two normals.
            if (found == 2)
            {
                return false;
            }
            taken[found++] = use;
        }
        use = use->GetPartner();
        if (use == first)
        {
            break;
        }
    }
    if (found == 0)
    {
        return false;
    }
    // Two faces with matching orientation run along their common edge in opposite directions. If
    // both run the same way, their fronts do not agree and one code cannot describe both.
    if (found == 2 && taken[0]->IsReversed() == taken[1]->IsReversed())
    {
        return false;
    }
    model::CFace* firstFace = taken[0]->GetFace();
    // With a single casting face both normals of the record are that face's.
    model::CFace* secondFace = found == 2 ? taken[1]->GetFace() : firstFace;
    const int32_t b = firstFace->GetWorkField10();
    const int32_t d = secondFace->GetWorkField10();
    double sign = 0.0;
    // The sign makes each stored normal point away from the casting side. For a front-casting face
    // with normal (0, 0, 1) it becomes (0, 0, -1), so light travelling along (0, 0, -1) gives a
    // product of 1: positive means that the light strikes the casting side. Mixed codes, or a face
    // casting from both sides, fail here.
    if (b == kFaceFrontCasts && d == kFaceFrontCasts)
    {
        sign = -1.0;
    }
    else if (b == kFaceBackCasts && d == kFaceBackCasts)
    {
        sign = 1.0;
    }
    else
    {
        return false;
    }
    record.start = edge->GetStartVertex()->GetPosition();
    record.end = edge->GetEndVertex()->GetPosition();
    StoreNormal(firstFace->GetNormal() * sign, record.n1);
    StoreNormal(secondFace->GetNormal() * sign, record.n2);
    return true;
}

// Tells whether the edge lies on the outline of its two faces as seen from the light, which is the
// case when both faces extend to the same side of the plane through the edge and the light
// direction.
bool ShadowGroundBuilder::IsProfileTowardLight(const ShadowProfileEdge& record,
                                               const geometry::CVector3d& lightDirection)
{
    geometry::CVector3d direction = record.end - record.start;
    if (!direction.Normalize())
    {
        return false;
    }
    // This is the normal of that plane. An edge along (1, 0, 0) under light (0, 0, -1) gives (0,
    // 1, 0). Light parallel to the edge leaves no such plane, so the edge does not cast.
    geometry::CVector3d across = direction.Cross(lightDirection);
    if (!across.Normalize())
    {
        return false;
    }
    // In that example the sides (0, 1, 0) and (0, -1, 0) of a flat surface give 1 and -1, so there
    // is no outline. Sides (0, 0.6, -0.8) and (0, 0.8, 0.6) give 0.6 and 0.8, and the edge casts.
    const double first = record.firstSide.Dot(across);
    const double second = record.secondSide.Dot(across);
    const double tolerance = geometry::kLengthTolerance;
    return (first > tolerance && second > tolerance) || (first < tolerance && second < tolerance);
}

} // namespace orlend::shadows
