// The frame in which an instance's definition is drawn and picked for every pass: edit
// context, material, layer and transformation, with the camera-facing turn.

#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "components/CSectionClipPlanes.h"
#include "components/detail/InstanceFrame.h"
#include "components/detail/ScopeExit.h"
#include "geometry/CLineInterval.h"
#include "geometry/Tolerance.h"
#include "model/CTarvioModel.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "shadows/api/IPickHelper.h"

#include <cmath>

namespace orlend::model
{
namespace
{

using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// Instances nested this deep are being drawn or picked right now; a guard behind the
// load-time cycle check, so that a cycle can never recurse without end.
int g_instanceDepth = 0;

// Counts one nesting level for as long as it lives, so each way out of a function lowers the count
// again, the too-deep return included. A copy would lower it twice, hence the deleted copies.
class DepthScope
{
public:
    DepthScope() { ++g_instanceDepth; }
    ~DepthScope() { --g_instanceDepth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    // The count already includes this instance, so a depth equal to kMaxDrawDepth is still allowed
    // and the next one is refused.
    bool TooDeep() const { return g_instanceDepth > CComponentInstance::kMaxDrawDepth; }
};

// The angle about the axis from a to b in (-pi, pi], so that "within 0.001 radians" holds on
// either side.
double SignedAngleAboutAxis(const CUnitVector3d& axis, const CVector3d& a, const CVector3d& b)
{
    // An angle of 1.5 pi becomes -0.5 pi, and 6.2827 becomes about -0.0005, which the callers'
    // 0.001 limit then treats as no turn.
    const double angle = axis.AngleAboutAxis(a, b);
    return angle > geometry::kPi ? angle - 2.0 * geometry::kPi : angle;
}

// Whether an element of the model's edit path is an instance of the definition.
bool IsOpenForEditing(CTarvioModel* model, const CComponentDefinition* definition)
{
    if (model == nullptr)
    {
        return false;
    }
    for (CEntity* entity : model->GetEditPath().GetElements())
    {
        // Compares definitions, not instances, so while one instance is open the other instances
        // of its definition count as open too.
        const auto* instance = dynamic_cast<const CComponentInstance*>(entity);
        if (instance != nullptr && instance->GetDefinition() == definition)
        {
            return true;
        }
    }
    return false;
}

CTarvioModel* ModelOf(const render::IModelView* view)
{
    // The view's model query is not const; reading the model changes nothing of the view.
    return view != nullptr ? const_cast<render::IModelView*>(view)->GetModel() : nullptr;
}

const CComponentBehavior* BehaviorOf(const CComponentDefinition* definition)
{
    return definition != nullptr ? definition->GetBehavior() : nullptr;
}

// Binds one drawing pass of the definition at compile time, so that the passes can share DrawWith
// and differ only in the member function called. An instance without a definition draws nothing.
template <void (CComponent::*Pass)(render::IModelView*)>
class PassDrawer : public CComponentInstance::Drawer
{
public:
    void DrawDefinition(CComponentInstance* instance, render::IModelView* view) override
    {
        if (CComponentDefinition* definition = instance->GetDefinition())
        {
            (definition->*Pass)(view);
        }
    }
};

using FaceDrawer = PassDrawer<&CComponent::DrawFaces>;
using EdgeDrawer = PassDrawer<&CComponent::DrawEdges>;
using BackEdgeDrawer = PassDrawer<&CComponent::DrawBackEdges>;
using EdgeItemBufferDrawer = PassDrawer<&CComponent::DrawEdgesItemBuffer>;
using EdgeNPRDrawer = PassDrawer<&CComponent::DrawEdgesNPR>;
using AnnotationsDrawer = PassDrawer<&CComponent::DrawAnnotations>;

} // namespace

// The result tells whether a layer was pushed. PopDrawLayer does not take that result but asks the
// element again, so the element's layer must not change between the two calls or the view's stack
// gets out of balance.
bool PushDrawLayer(const CDrawingElement* element, render::IModelView* view)
{
    if (element->IsOnDefaultLayer())
    {
        return false;
    }
    view->PushLayer(element->GetLayer());
    return true;
}

void PopDrawLayer(const CDrawingElement* element, render::IModelView* view)
{
    if (!element->IsOnDefaultLayer())
    {
        view->PopLayer();
    }
}

// Paired with PopDrawMaterial in the same way: the material is looked up again there, so it must
// not be set or removed in between.
bool CComponentInstance::PushDrawMaterial(render::IModelView* view)
{
    CMaterial* material = GetMaterial();
    if (material == nullptr)
    {
        return false;
    }
    view->PushDrawObject(reinterpret_cast<CEntity*>(material));
    return true;
}

void CComponentInstance::PopDrawMaterial(render::IModelView* view)
{
    if (GetMaterial() != nullptr)
    {
        view->PopDrawObject();
    }
}

// Turns a copy, so the stored transformation never follows the camera. An instance whose
// definition is open for editing keeps its stored placement, as does one drawn without a view or
// camera.
CTransformation CComponentInstance::GetDrawTransform(const render::IModelView* view) const
{
    const CComponentBehavior* behavior = BehaviorOf(m_definition);
    if (behavior == nullptr || !behavior->AlwaysFacesCamera() || view == nullptr ||
        view->GetCamera() == nullptr || IsOpenForEditing(ModelOf(view), m_definition))
    {
        return m_transformation;
    }
    CTransformation turned = m_transformation;
    RotateToFace(turned, view->GetCamera()->GetDirection(), view->GetTransform());
    return turned;
}

// Turns the transform about its own z axis, through its own origin, until its y axis points along
// the direction as far as a turn about z allows. Position and z axis stay as they are.
void CComponentInstance::RotateToFace(CTransformation& transform, const CVector3d& direction,
                                      const CTransformation& parent)
{
    const CUnitVector3d z = transform.ZAxis();
    const CUnitVector3d d(direction);
    // Within about 0.8 degrees of the z axis the direction has almost no part across it, so the
    // angle would be ill-defined and jump with tiny camera moves.
    if (std::fabs(d.Dot(z)) > 0.9999)
    {
        return;
    }
    const CUnitVector3d y = parent.TransformUnitVector(transform.YAxis());
    double angle = SignedAngleAboutAxis(z, y, d);
    if (std::fabs(angle) < 0.001)
    {
        return;
    }
    // A mirrored parent reverses the sense of rotation, so an angle measured outside it has to be
    // negated to act inside it.
    if (parent.IsMirrored())
    {
        angle = -angle;
    }
    // Multiplying on the left applies the turn after the transform, in the parent's coordinates,
    // which is why it is centred on the transform's origin.
    transform = CTransformation::Rotation(transform.GetOrigin(), z, angle) * transform;
}

// Starts from the drawing transformation and, for behaviors whose shadows face the sun, adds a
// turn about z towards the light. In all other cases the result equals GetDrawTransform.
CTransformation CComponentInstance::GetViewTransform(const render::IModelView* view,
                                                     const CVector3d& lightDirection) const
{
    CTransformation g = GetDrawTransform(view);
    const CComponentBehavior* behavior = BehaviorOf(m_definition);
    if (behavior == nullptr || !behavior->AlwaysFacesCamera() || !behavior->ShadowsFaceSun())
    {
        return g;
    }
    CTarvioModel* model = ModelOf(view);
    const bool editing = model != nullptr && CTarvioModel::GetActiveInstance(model) != nullptr &&
                         IsOpenForEditing(model, m_definition);
    CTransformation back;
    if (editing)
    {
        // While editing, the turn is done in the edit frame: the result is g * d * turn *
        // inverse(d), with the last factor kept in back until the end.
        const CTransformation& d = m_definition->GetEditTransformation();
        g = g * d;
        back = d.Inverse();
    }
    CVector3d y = g.YAxis();
    const CUnitVector3d z = g.ZAxis();
    // Either side may face the light, so y is flipped when it points against it. A y axis 170
    // degrees away becomes one 10 degrees away, and the turn never exceeds a quarter turn.
    if (y.Dot(lightDirection) < 0.0)
    {
        y = -y;
    }
    double angle = SignedAngleAboutAxis(z, y, lightDirection);
    if (g.IsMirrored())
    {
        angle = -angle;
    }
    if (std::fabs(angle) < 0.001)
    {
        // Asks afresh instead of returning g, which contains the edit transformation by now when
        // editing.
        return GetDrawTransform(view);
    }
    g = g * CTransformation::Rotation(geometry::CPoint3d(0, 0, 0), z, angle);
    if (editing)
    {
        g = g * back;
    }
    return g;
}

// The common path of the passes below: check depth and visibility, open the frame, let the drawer
// run inside it. The frame closes after the drawer returns, so state set up for this instance does
// not reach its siblings.
void CComponentInstance::DrawWith(Drawer& drawer, render::IModelView* view, bool toGL)
{
    DepthScope depth;
    if (depth.TooDeep() || !IsShownInView(view))
    {
        return;
    }
    detail::InstanceDrawFrame frame(this, view, toGL);
    drawer.DrawDefinition(this, view);
}

void CComponentInstance::DrawFacesRecursively(render::IModelView* view)
{
    FaceDrawer drawer;
    DrawWith(drawer, view, true);
}

void CComponentInstance::DrawEdgesRecursively(render::IModelView* view)
{
    EdgeDrawer drawer;
    DrawWith(drawer, view, true);
}

void CComponentInstance::DrawBackEdges(render::IModelView* view)
{
    BackEdgeDrawer drawer;
    DrawWith(drawer, view, true);
}

void CComponentInstance::DrawEdgesItemBuffer(render::IModelView* view)
{
    EdgeItemBufferDrawer drawer;
    DrawWith(drawer, view, true);
}

void CComponentInstance::DrawEdgesNPR(render::IModelView* view)
{
    EdgeNPRDrawer drawer;
    // toGL is false here, unlike in the other passes, and is handed on to the frame.
    DrawWith(drawer, view, false);
}

void CComponentInstance::DrawAnnotations(render::IModelView* view)
{
    AnnotationsDrawer drawer;
    DrawWith(drawer, view, true);
}

// An instance reports no range of its own, so both distances are zero and mean nothing; callers
// have to go by the false result.
bool CComponentInstance::GetDepthRange(shadows::IPickHelper*, double& nearDistance,
                                       double& farDistance)
{
    nearDistance = 0.0;
    farDistance = 0.0;
    return false;
}

// Returns 0 when the instance cannot be picked at all. Otherwise the answer comes from the box
// corners or from the definition, depending on whether the helper descends into instances, and
// stays 1 if the helper does not show this instance.
int32_t CComponentInstance::Pick(shadows::IPickHelper* helper)
{
    render::IModelView* view = helper != nullptr ? helper->GetView() : nullptr;
    DepthScope depth;
    // Picking needs the helper's view (edit context, layers, camera-facing turn).
    if (view == nullptr || m_definition == nullptr || depth.TooDeep() ||
        view->IsSuppressedByEditContext(this))
    {
        return 0;
    }
    int32_t result = 1;
    const geometry::CBoundingBox3d box = m_definition->GetBounds();
    // The draw frame without the material.
    detail::EditContextScope context(this, view);
    detail::DrawLayerScope layer(this, view);
    // The helper receives the transformation here, not the view, so the corner tests and the
    // definition's pick both work in the definition's coordinates.
    detail::TransformScope transform(helper, GetDrawTransform(view), false);
    if (!helper->DescendIntoInstances())
    {
        // The view-centre finder scores the box corners the clip set keeps.
        const CSectionClipPlanes* clips = helper->GetClipSet();
        bool anyKept = false;
        for (int corner = 0; corner < 8; ++corner)
        {
            const geometry::CPoint3d point = box.GetCorner(corner);
            if (clips != nullptr && !clips->IsPointKept(point))
            {
                continue;
            }
            anyKept = true;
            // A corner whose test has the lowest bit clear replaces the result, and the last such
            // corner wins: tests of 1, 2, 1 give 2. If the clip set drops all eight corners the
            // answer is 2 as well.
            const int test = helper->TestPoint(point);
            if ((test & 1) == 0)
            {
                result = test;
            }
        }
        return anyKept ? result : 2;
    }
    if (helper->IsShownInView(this))
    {
        // The instance has to be on the helper's stack before the definition is picked, so that
        // whatever is found inside is found under it. The scope exit keeps push and pop balanced.
        helper->PushInstance(this);
        detail::ScopeExit popInstance([helper] { helper->PopInstance(); });
        result = m_definition->Pick(helper);
    }
    return result;
}

// Carries the ray into the definition's frame, intersects there and carries the hit point back. On
// a miss the path is left untouched, because the nested elements are gathered in a separate one.
bool CComponentInstance::IntersectRay(const geometry::CLineInterval& ray, double scale,
                                      geometry::CPoint3d& point, CInstancePath* path,
                                      bool skipHidden)
{
    DepthScope depth;
    if (m_definition == nullptr || depth.TooDeep() || (skipHidden && IsHidden(nullptr)))
    {
        return false;
    }
    // Into the definition's frame; k is the definition's length per model length.
    geometry::CLine3d line = ray.GetLine();
    // For an instance enlarged twofold k is 0.5: a ray range ending at 10 ends at 5 inside, and a
    // scale of 1 is passed on as 2. Infinite ends are passed on unscaled.
    const double k = m_transformation.Inverse().TransformLine(line);
    geometry::CLineInterval local;
    local.InitFromLine(line, ray.IsStartInfinite(), ray.IsEndInfinite());
    local.SetRange(ray.IsStartInfinite() ? ray.GetStart() : ray.GetStart() * k,
                   ray.IsEndInfinite() ? ray.GetEnd() : ray.GetEnd() * k);
    CInstancePath inner;
    // A k of zero would divide by zero, so the scale is then passed on unchanged.
    if (!m_definition->IntersectRay(local, k != 0.0 ? scale / k : scale, point, &inner, skipHidden))
    {
        return false;
    }
    point = m_transformation * point;
    if (path != nullptr)
    {
        // This instance goes in before the inner elements, and nested instances do the same, so
        // the path runs from the outermost instance inwards.
        path->Push(this);
        path->Append(inner.GetElements());
    }
    return true;
}

} // namespace orlend::model
