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
#include "shadows/shadows/ShadowGroundBuilders.h"
#include "shadows/shadows/ShadowVolumesBuilder.h"
#include "shadows/shadows/ShadowWalkSupport.h"

namespace orlend::shadows
{

namespace
{

// Any face along the edge carries a shadow code.
bool AnyFaceCasts(model::CEdge* edge)
{
    // The uses of an edge form a ring through their partners, so the loop ends on returning to the
    // first one. A null partner also ends it, and the guard stops it after 65536 steps if the ring
    // never closes. An edge without uses answers false.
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

// Clipping by the plane may take something away: a vertex of the outer loop lies on its cut
// side. The holes lie within the outer loop, so it alone tells.
bool CutsOuterLoop(const geometry::CPolygonLoops3d& loops, const geometry::CPlane3d& plane)
{
    return loops.ClassifyOuterLoop(plane) != 0;
}

// One-sided edge records keep their normals as plain arrays of three doubles; this and LoadNormal
// convert them in the order x, y, z.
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

// Pass 1 gathers what depends on neither sun nor camera, pass 2 what turns with the sun, pass 3
// what turns with the camera. Pass 1 has to run first: it sets the component flags that decide
// whether the other two walk the model, and it fills the edge records that pass 2 marks.
void ShadowGroundBuilder::Build(render::IModelView* view, const ShadowDrawContext& context,
                                int pass, bool /*markDone*/)
{
    if (pass == 1)
    {
        CollectStaticShadowGeometry(view, context);
    }
    else if (pass == 2)
    {
        CollectSunFacingShadowGeometry(view, context);
        // The records come from pass 1 but their flags depend on the sun, so they are refreshed
        // here even when no component faces the sun and the walk above did nothing.
        UpdateProfileEdgeFlags(context);
    }
    else if (pass == 3)
    {
        CollectCameraFacingShadowGeometry(view, context);
    }
}

// The answer rests on what pass 1 left behind, the flag from ScanComponents and the two lists of
// edge records, so it has a meaning only once pass 1 has run.
bool ShadowGroundBuilder::WantsPass2()
{
    return m_sunFacingComponents || !m_profileEdges.empty() || !m_oneSidedEdges.empty();
}

void ShadowGroundBuilder::CollectStaticShadowGeometry(render::IModelView* view,
                                                      const ShadowDrawContext& light)
{
    // The scan comes before the walk and only here, so passes 2 and 3 reuse its flags until pass 1
    // is built again.
    ScanComponents(view);
    CollectShadowGeometry(view, light);
}

void ShadowGroundBuilder::CollectSunFacingShadowGeometry(render::IModelView* view,
                                                         const ShadowDrawContext& light)
{
    if (m_sunFacingComponents)
    {
        CollectShadowGeometry(view, light);
    }
}

void ShadowGroundBuilder::CollectCameraFacingShadowGeometry(render::IModelView* view,
                                                            const ShadowDrawContext& light)
{
    if (m_dynamicComponents)
    {
        CollectShadowGeometry(view, light);
    }
}

void ShadowGroundBuilder::UpdateProfileEdgeFlags(const ShadowDrawContext& light)
{
    MarkProfileEdges(light.lightDirectionCopy);
}

// GetPass picks the array, so AddFaceShadow needs no pass argument; a value other than 1 or 2
// selects the arrays of pass 3.
ShadowVertexArrayTriangles& ShadowGroundBuilder::GetPassTriangles()
{
    const int pass = GetPass();
    return pass == 1 ? m_pass1Triangles : pass == 2 ? m_pass2Triangles : m_pass3Triangles;
}

ShadowVertexArrayLines& ShadowGroundBuilder::GetPassLines()
{
    const int pass = GetPass();
    return pass == 1 ? m_pass1Lines : pass == 2 ? m_pass2Lines : m_pass3Lines;
}

// Looks through the definitions rather than the placed instances, which finds a behavior at any
// nesting depth without a walk. The flags are cleared first, so a view without a model leaves both
// false and passes 2 and 3 then collect nothing.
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
    // Once both flags are set no further definition can change the result, so the loop stops
    // early.
    for (int32_t i = 0; i < list->GetCount() && !(m_dynamicComponents && m_sunFacingComponents);
         ++i)
    {
        const auto* definition = dynamic_cast<const model::CComponentDefinition*>(list->GetAt(i));
        // A definition without instances appears nowhere in the model and must not cause an extra
        // pass.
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

void ShadowGroundBuilder::MarkProfileEdges(const geometry::CVector3d& lightDirection)
{
    // Every record gets a fresh value, so the marking can be repeated for each new sun direction
    // without rebuilding pass 1. The stored points were already moved by their instances'
    // transformations, so the direction must be the one given to Build, not one converted for an
    // instance.
    for (ShadowProfileEdge& record : m_profileEdges)
    {
        record.casts = IsProfileTowardLight(record, lightDirection);
    }
}

void ShadowGroundBuilder::CollectShadowGeometry(render::IModelView* view,
                                                const ShadowDrawContext& light)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    model::CComponent* root = model != nullptr ? model->GetRootComponent() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    if (const scenes::CCamera* camera = view->GetCamera())
    {
        // Working from a copy keeps eye and direction steady even if the call changes the camera
        // held by the view.
        const scenes::CCamera copy = *camera;
        view->ResetOriginAndNormal(copy.GetEye(), copy.GetDirection());
    }
    // The list serves as a stack shared by the whole recursion. Clearing it before the walk also
    // drops entries left by an earlier walk that an exception cut short.
    m_walkEntities.clear();
    CollectEntityShadows(view, light, root, false, false);
    m_walkEntities.clear();
}

// Handles one owner: lists its faces, edges and instances, adds the shadows of its own faces and
// edges if this pass is responsible for them, then descends into the instances. The two flags tell
// whether an enclosing instance turns with the camera or with the sun; the callers never set both.
// By them each placed occurrence is collected in exactly one pass.
void ShadowGroundBuilder::CollectEntityShadows(render::IModelView* view,
                                               const ShadowDrawContext& light,
                                               model::CComponent* owner, bool insideCamera,
                                               bool insideSun)
{
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const bool cuts = options == nullptr || options->GetDisplaySectionCuts();
    // The scope object lives until this method returns, so the owner's section plane stays in
    // force for the nested instances too.
    ClipPlaneScope clip(view,
                        dynamic_cast<model::CSectionPlane*>(owner->GetActiveSectionPlane(cuts)));

    // This owner's entries occupy the range from first to last in the shared list. If the root
    // lists 3 entities it uses 0 to 2, an instance below it starts at 3, and the resize at the end
    // of that call brings the size back to 3.
    const size_t first = m_walkEntities.size();
    const int32_t count = owner->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        model::CEntity* entity = owner->GetAt(i);
        const int32_t type = entity != nullptr ? entity->GetEntityType() : 0;
        if (type == model::etFace || type == model::etEdge || IsInstanceType(type))
        {
            m_walkEntities.emplace_back(entity, type);
        }
    }
    const size_t last = m_walkEntities.size();

    const int pass = GetPass();
    // Pass 1 needs no flag test because the descent below never takes it into a component that
    // turns with the sun or camera.
    if (pass == 1 || (pass == 2 && insideSun) || (pass == 3 && insideCamera))
    {
        // Every face is classified before any edge or face is added: the edge steps read the
        // classification of the faces on both sides.
        for (size_t k = first; k < last; ++k)
        {
            if (m_walkEntities[k].second == model::etFace)
            {
                auto* face = static_cast<model::CFace*>(m_walkEntities[k].first);
                face->SetWorkField10(GetFaceShadowCode(face, pass == 1, view, light));
            }
        }
        for (size_t k = first; k < last; ++k)
        {
            if (m_walkEntities[k].second == model::etEdge)
            {
                AddEdgeShadow(view, light, static_cast<model::CEdge*>(m_walkEntities[k].first));
            }
        }
        for (size_t k = first; k < last; ++k)
        {
            if (m_walkEntities[k].second == model::etFace)
            {
                AddFaceShadow(view, light, static_cast<model::CFace*>(m_walkEntities[k].first));
            }
        }
    }
    // The descents append their owners' entities after these, so the list is read by index.
    for (size_t k = first; k < last; ++k)
    {
        if (!IsInstanceType(m_walkEntities[k].second))
        {
            continue;
        }
        auto* instance = static_cast<model::CComponentInstance*>(m_walkEntities[k].first);
        const model::CComponentBehavior* behavior = BehaviorOf(instance);
        // Facing the camera wins over facing the sun and is inherited by everything below. A
        // sun-facing instance inside a camera-facing one gets childCamera true and childSun false,
        // so it is left to pass 3.
        const bool childCamera = insideCamera || FacesCameraNotSun(behavior);
        const bool childSun = (insideSun || FacesCameraAndSun(behavior)) && !childCamera;
        // Passes 2 and 3 also enter instances they collect nothing from, since a turning component
        // may be nested inside an ordinary one. Pass 2 stays out of camera-facing instances,
        // because nothing below them can belong to it.
        const bool descend =
            pass == 3 || (pass == 2 && !childCamera) || (pass == 1 && !childCamera && !childSun);
        if (descend)
        {
            CollectInstanceShadows(view, light, instance, childCamera, childSun);
        }
    }
    // Gives the range back to the caller, whose own indexes stay valid because only entries behind
    // them were added.
    m_walkEntities.resize(first);
}

void ShadowGroundBuilder::CollectInstanceShadows(render::IModelView* view,
                                                 const ShadowDrawContext& light,
                                                 model::CComponentInstance* instance,
                                                 bool insideCamera, bool insideSun)
{
    // A hidden or non-casting instance takes everything inside it along, as its definition is not
    // entered.
    if (!CastsAndShows(instance, view) || instance->GetDefinition() == nullptr)
    {
        return;
    }
    // The light direction is that of the owner's coordinates, as the instance's own
    // transformation is.
    const geometry::CTransformation transform =
        instance->GetViewTransform(view, light.lightDirection);
    InstanceFrame frame(view, instance, transform);
    // The caller's record must stay as it is for the next sibling, so a copy is changed. It is
    // carried by the inverse transformation because the faces and edges below are tested in the
    // definition's own coordinates.
    ShadowDrawContext local = light;
    model::TransformViewRecord(local, transform.Inverse());
    CollectEntityShadows(view, local, instance->GetDefinition(), insideCamera, insideSun);
}

// In pass 1 the sun is left open: a face with only one casting material gets a code naming that
// side, and its shadow is settled later. In passes 2 and 3 the side toward the sun is chosen at
// once, so these return only kFaceCasts or kFaceCastsNothing.
int32_t ShadowGroundBuilder::GetFaceShadowCode(model::CFace* face, bool firstPass,
                                               render::IModelView* view,
                                               const ShadowDrawContext& context)
{
    if (!CastsAndShows(face, view))
    {
        return kFaceCastsNothing;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    // With model transparency on, or material transparency off, the materials have no say and each
    // shown casting face casts from both sides.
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
    // A negative product means the light runs against the normal and meets the front. With
    // direction (0,0,-1) and normal (0,0,1) it is -1, so the front material decides; with normal
    // (0,0,-1) it is 1 and the back material decides. An edge-on face, with product 0, uses the
    // back material.
    const bool lit = context.lightDirection.Dot(face->GetNormal()) < 0.0;
    const model::CMaterial* material = lit ? face->GetMaterial() : face->GetBackMaterial();
    return ShadowVolumesBuilder::MaterialCastsShadow(material, translucent) ? kFaceCasts
                                                                            : kFaceCastsNothing;
}

// Reads the code that the classification loop stored in the face, so it must not run before that
// loop. The outline is clipped in the owner's coordinates and only the finished triangles are
// transformed.
void ShadowGroundBuilder::AddFaceShadow(render::IModelView* view, const ShadowDrawContext& light,
                                        model::CFace* face)
{
    const int32_t code = face->GetWorkField10();
    if (code == kFaceCastsNothing)
    {
        return;
    }
    // The plane tests need no loops, so they come first.
    if (m_clipToGround)
    {
        // A face lying in the ground plane, or one whose whole box is behind it, adds no
        // triangles.
        if (face->GetPlane().IsEqual(light.plane, false, geometry::kLengthTolerance))
        {
            return;
        }
        geometry::CBoundingBox3d box;
        face->GetBounds(box);
        if (light.plane.IsBoxBehind(box))
        {
            return;
        }
    }
    const model::CSectionClipPlanes* clipSet = view->GetClipSet();
    // A face lying in one of the section planes is left out altogether rather than clipped.
    if (clipSet != nullptr && clipSet->CoincidentPlaneMask(face->GetPlane()) != 0)
    {
        return;
    }
    geometry::CPolygonLoops3d loops;
    if (!loops.Build(face, view, false))
    {
        return;
    }
    // A plane that leaves every corner of the outer loop on its kept side cuts nothing (the
    // holes lie within the outer loop), and its clip is skipped. The loops' own clip
    // reports only the points it inserts, so a corner it drops counts as a cut here too.
    bool cut = false;
    if (m_clipToGround && CutsOuterLoop(loops, light.plane))
    {
        cut = true;
        bool inserted = false;
        if (!loops.ClipByPlane(light.plane, inserted))
        {
            return;
        }
    }
    if (clipSet != nullptr && !clipSet->IsSuspended() && !clipSet->IsEmpty())
    {
        if (SectionPlanesCutOuterLoop(clipSet, loops))
        {
            cut = true;
            bool inserted = false;
            if (!clipSet->ClipPolygon(loops, &inserted))
            {
                return;
            }
        }
    }
    // Clipping can succeed and still leave no outline, and then there is nothing to triangulate.
    if (loops.LoopCount() == 0)
    {
        return;
    }

    const geometry::CTransformation& transform = view->GetTransform();
    bool flip = false;
    ShadowVertexArrayTriangles* target = &GetPassTriangles();
    if (code == kFaceFrontCasts || code == kFaceBackCasts)
    {
        // Mirroring reverses the winding, and so does turning the back to the front; the two
        // together cancel out. A back-casting face is flipped without mirroring and kept with it,
        // while a front-casting face is flipped only when mirrored. One-sided codes arise only in
        // pass 1, so this array is filled only there.
        flip = (code == kFaceBackCasts) != transform.IsMirrored();
        target = &m_oneSidedTriangles;
    }
    // The cache holds the whole face: only a face that lost nothing may use it.
    ShadowFaceTriangleCache* cache = GetFaceTriangleCache();
    const ShadowVertexArrayTriangles* cached = nullptr;
    if (!cut && !loops.singleLoop && cache != nullptr)
    {
        cached = GetCachedFaceTriangles(*cache, loops);
    }
    if (cached != nullptr)
    {
        // Cached triangles are in the face's own coordinates, so the same entry serves every
        // instance; position and winding are applied on appending.
        target->AppendTransformed(*cached, transform, flip);
    }
    else
    {
        AppendTriangles(loops, *target, transform, flip);
    }
}

// In pass 1 a soft edge becomes a profile record or is dropped. A hard edge becomes a one-sided
// record if its casting faces agree on a side, is dropped if they cast in another way, since their
// triangles already cover it, and otherwise may cast as a line. The later passes make no records,
// as their faces were already judged for the present sun.
void ShadowGroundBuilder::AddEdgeShadow(render::IModelView* view, const ShadowDrawContext& light,
                                        model::CEdge* edge)
{
    if (edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr)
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
            isProfile = MakeProfileEdge(edge, view, profile);
            if (!isProfile)
            {
                return;
            }
        }
    }
    else if (pass == 1)
    {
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
    // The casting test of the edge itself asks its layer and material: it comes after the
    // cheaper tests of its faces, which drop most edges of a closed model.
    if (!ShadowVolumesBuilder::EdgeCastsAsLine(edge, view))
    {
        return;
    }

    // The clipped ends are used only for the plain line at the end. For a profile or one-sided
    // record the two clips merely decide whether it is kept; it holds the full edge.
    geometry::CPoint3d start = edge->GetStartVertex()->GetPosition();
    geometry::CPoint3d end = edge->GetEndVertex()->GetPosition();
    if (m_clipToGround && !model::ClipSegmentToPlane(start, end, light.plane))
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
    // Records and lines from all instances end up in one coordinate system, so MarkProfileEdges
    // can test every profile against a single light direction.
    const geometry::CTransformation& transform = view->GetTransform();
    if (isProfile)
    {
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
    GetPassLines().AddLine(transform.TransformPoint(start), transform.TransformPoint(end));
}

// Accepts an edge between exactly two shown faces that cast nothing themselves. Such a soft edge
// matters only while it forms the outline seen from the sun, so the record stores, for each face,
// the direction within that face at right angles to the edge.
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
    if (!direction.Normalize())
    {
        return false;
    }
    geometry::CVector3d sides[2];
    model::CEdgeUse* use = edge->GetFirstEdgeUse();
    for (geometry::CVector3d& side : sides)
    {
        model::CFace* face = use != nullptr ? use->GetFace() : nullptr;
        // Here, as in AnyFaceCasts and MakeOneSidedEdge, a bare zero stands for a face that casts
        // nothing, so kFaceCastsNothing has to stay zero.
        if (face == nullptr || face->GetWorkField10() != 0 || !face->IsShownInView(view))
        {
            return false;
        }
        // For a normal of (0,0,1) and an edge along (1,0,0) this gives (0,1,0), the left of the
        // edge seen from the front. A reversed use runs the other way along the edge and has its
        // face on the other side, hence the sign change below.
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
    // The sun is not considered here; the flag stays false until MarkProfileEdges runs in pass 2.
    record.casts = false;
    return true;
}

// Succeeds when the edge has one or two casting faces that all cast from the front only, or all
// from the back only. The faces must have been classified in pass 1, as later codes never name a
// side.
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
            // A third casting face rules the edge out, since the record has room for two normals.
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
    // Two neighbors whose fronts agree run along their common edge in opposite directions. If both
    // uses run the same way, front of one meets back of the other and the equal codes would not
    // mean the same side.
    if (found == 2 && taken[0]->IsReversed() == taken[1]->IsReversed())
    {
        return false;
    }
    model::CFace* firstFace = taken[0]->GetFace();
    // A border edge with a single casting face uses it twice, so both stored normals are equal.
    model::CFace* secondFace = found == 2 ? taken[1]->GetFace() : firstFace;
    const int32_t b = firstFace->GetWorkField10();
    const int32_t d = secondFace->GetWorkField10();
    double sign = 0.0;
    if (b == kFaceFrontCasts && d == kFaceFrontCasts)
    {
        // The sign makes the stored normals point away from the casting side. A front-casting face
        // with normal (0,0,1) is stored as (0,0,-1), while a back-casting one keeps (0,0,1).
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

// Tells whether both faces lie on the same side of the plane through the edge and the light
// direction, which makes the edge an outline for the sun. With the edge along (1,0,0) and light
// (0,0,-1), across is (0,1,0). Sides (0,0.6,-0.8) and (0,0.8,-0.6) give 0.6 and 0.8, so the edge
// casts; sides (0,1,0) and (0,-1,0) give 1 and -1, so it does not.
bool ShadowGroundBuilder::IsProfileTowardLight(const ShadowProfileEdge& record,
                                               const geometry::CVector3d& lightDirection)
{
    geometry::CVector3d direction = record.end - record.start;
    if (!direction.Normalize())
    {
        return false;
    }
    geometry::CVector3d across = direction.Cross(lightDirection);
    // An edge parallel to the light has no such plane and its shadow shrinks to a point, so it
    // does not cast.
    if (!across.Normalize())
    {
        return false;
    }
    const double first = record.firstSide.Dot(across);
    const double second = record.secondSide.Dot(across);
    const double tolerance = geometry::kLengthTolerance;
    return (first > tolerance && second > tolerance) || (first < tolerance && second < tolerance);
}

} // namespace orlend::shadows
