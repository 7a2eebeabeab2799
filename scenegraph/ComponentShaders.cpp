/*
 * Translates the component nodes of the scene graph into engine attributes and child traversals,
 * with variants for full drawing, back edges, stencil marking and bare traversal. Going down, a
 * root shader sets the starting state, an instance shader adds material, layer, stipple, winding
 * and selection colour, and a definition shader adds the edit look, camera facing and size
 * culling. Children inherit what lies on the attribute stacks, so a shader appends just what
 * differs and takes it off again after the children. The shaders share the AttributePool, whose
 * attributes are borrowed without a reference, and the PassSettings of the pass. Drawing also
 * writes to the model: an instance that faces the camera gets its turned pose stored.
 */
#include "scenegraph/ComponentShaders.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLMath/vlScalar.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/FrameFlags.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/ShaderTests.h"
#include "scenegraph/detail/ShaderLists.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/VectorFunctions.h"
#include "velmoraext/ViewerAttributes.h"

namespace tarvio::graphics
{

using detail::Append;
using detail::PopFrom;
using detail::PushFrom;
using detail::VisitWithAttrs;
using orlend::appearance::CRenderingOptions;
using orlend::model::CComponent;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentInstance;
using orlend::model::CTarvioModel;
using Vor::Attrs::vlNonRefCountedAttrList;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec3f;
using Vor::Sg::VL_TRAVERSAL_CONTINUE;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

namespace
{

// The entity flags of a selected and a locked instance.
constexpr uint32_t kSelectedFlag = 0x40;
constexpr uint32_t kLockedFlag = 0x20;
// The shadow pass value of the lit pass of the stencil shadows.
constexpr int32_t kLitShadowPass = 2;
// Values of the definition's edit state.
constexpr int32_t kEditedInstance = 0;
// These values double as indices into the pool's geometry states (0 normal, 1 other instances, 2
// outside), so they cannot be renumbered without changing GetGeometryStateAttr too.
constexpr int32_t kOtherInstance = 1;
constexpr int32_t kOutsideEdit = 2;

// The edit context (the faded or hidden look of what lies outside the component being edited
// and of its other instances) shows only while the options ask for it, as in the view's own
// drawing; exports and prints turn it off.
bool ShowsEditContext(const CRenderingOptions* options)
{
    // Null options count as no edit context. GetEditState then answers kOutsideEdit, so no
    // instance is hidden or given an edit look.
    return options != nullptr && options->GetDisplayEditContext();
}

// The shade methods run this before they touch the node. A skipped node returns
// VL_TRAVERSAL_CONTINUE without traversing its group, so its children are left out while the
// traversal goes on.
bool Skips(const Vor::tarvio::BaseShader& shader, const void* node,
           const vlCommonTraversal* traversal)
{
    return !shader.enabled() || node == nullptr || traversal == nullptr;
}

// Null settings give a null model, so callers need to test just the result. A non-null model in
// turn proves that the settings exist, which AppendRootAttributes relies on when it reads the
// frame flags.
CTarvioModel* ModelOf(const PassSettings* settings)
{
    return settings != nullptr ? settings->model : nullptr;
}

CRenderingOptions* OptionsOf(const PassSettings* settings)
{
    return settings != nullptr ? settings->options : nullptr;
}

bool InLitShadowPass(const CRenderingOptions* options)
{
    return options != nullptr && options->GetViewStateValue2() == kLitShadowPass;
}

const orlend::model::CLayer* DefaultLayerOf(CTarvioModel* model)
{
    // The model must not be null here. A missing root, or a layer manager of another type, ends in
    // a null layer.
    const CComponent* root = model->FindRootComponent();
    const auto* layers = root != nullptr
                             ? dynamic_cast<orlend::model::CLayerManager*>(root->GetLayerManager())
                             : nullptr;
    return layers != nullptr ? layers->GetDefaultLayer() : nullptr;
}

// Whether the stack of instances in force is the model's edit path, compared from the
// innermost instance outward.
bool IsEditPathStack(CTarvioModel* model, vlCommonTraversal* traversal)
{
    const orlend::model::CInstancePath* path = model->FindEditPath();
    const Vor::Sg::vlAttrStack* stack =
        traversal->getAttrStackManager() != nullptr
            ? traversal->getAttrStackManager()->getStack(
                  Vor::tarvio::ComponentInstanceAttr::getClassMetaSafe())
            : nullptr;
    const int32_t depth = stack != nullptr ? static_cast<int32_t>(stack->getCount()) : 0;
    const int32_t length = path != nullptr ? path->GetCount() : 0;
    // Different lengths can never match. Equal lengths above zero also prove that both the stack
    // and the path exist, so the loop may dereference them. An empty stack with a null or empty
    // path skips the loop and counts as a match.
    if (depth != length)
    {
        return false;
    }
    // Index 0 is the outermost instance in both lists. With A and B on the stack, the path A, B
    // matches, while A, C fails on the first comparison, at index 1.
    for (int32_t i = depth - 1; i >= 0; --i)
    {
        const auto* attr =
            Vor::tarvio::ComponentInstanceAttr::dynamicCast(stack->get(static_cast<uint32_t>(i)));
        const orlend::model::CEntity* onStack = attr != nullptr ? attr->getInstance() : nullptr;
        if (onStack == nullptr || onStack != path->GetInstanceAt(i))
        {
            return false;
        }
    }
    return true;
}

bool FacesCamera(const CComponentDefinition* definition)
{
    const orlend::model::CComponentBehavior* behavior = definition->GetBehavior();
    return behavior != nullptr && behavior->AlwaysFacesCamera();
}

// The model-view matrix one below the top of its stack: the parent's, when the top is an
// instance's transform.
vlMatrix44f ParentModelView(vlCommonTraversal* traversal)
{
    const Vor::Sg::vlAttrStack* stack =
        traversal->getAttrStackManager() != nullptr
            ? traversal->getAttrStackManager()->getStack(
                  Vor::Attrs::vlModelViewMatrixAttr::getClassMetaSafe())
            : nullptr;
    // Two entries are needed for the index count - 2 to exist: with three matrices on the stack
    // the parent is entry 1. Otherwise the caller gets a default-constructed matrix.
    if (stack == nullptr || stack->getCount() < 2)
    {
        return vlMatrix44f();
    }
    const auto* attr =
        Vor::Attrs::vlModelViewMatrixAttr::dynamicCast(stack->get(stack->getCount() - 2));
    return attr != nullptr ? attr->getMatrix() : vlMatrix44f();
}

// Restores the undo recording switch and the model's change notifications on every exit.
class QuietModelScope
{
public:
    // Both old values are read in the initialiser list, before the body changes them. With a null
    // model the undo recording is still switched off, and the notifications are left alone.
    explicit QuietModelScope(CTarvioModel* model)
        : m_model(model), m_recording(orlend::model::IsUndoRecordingOn()),
          m_suppressed(model != nullptr && model->GetSuppressChangeNotifications())
    {
        orlend::model::SetUndoRecording(false);
        if (m_model != nullptr)
        {
            m_model->SetSuppressChangeNotifications(true);
        }
    }
    // Puts back the saved values instead of simply switching things on, so a scope opened while
    // recording was already off leaves it off.
    ~QuietModelScope()
    {
        if (m_model != nullptr)
        {
            m_model->SetSuppressChangeNotifications(m_suppressed);
        }
        orlend::model::SetUndoRecording(m_recording);
    }
    // A copy would restore the saved values a second time, at its own later end.
    QuietModelScope(const QuietModelScope&) = delete;
    QuietModelScope& operator=(const QuietModelScope&) = delete;

private:
    CTarvioModel* m_model;
    bool m_recording;
    bool m_suppressed;
};

} // namespace

// Turns a model-view matrix about the component's Z axis until its Y axis points away from the
// viewer, as far as Z allows. The work is done in eye space, where (0, 0, 1) points towards the
// viewer; projecting that vector on the plane across Z leaves the part that a turn about Z can
// reach.
vlMatrix44f FaceCameraMatrix(const vlMatrix44f& m)
{
    const vlVec3f a = Vor::tarvio::ModelSpaceAxisInEyeSpace(Vor::tarvio::Z_AXIS, m);
    vlVec3f v = Vor::tarvio::ProjectVectorOnPlane(vlVec3f(0.0f, 0.0f, 1.0f), a);
    // When Z lies along the line of sight the projection vanishes, no turn about Z is better than
    // another, and normalising would divide by nearly zero. An identity matrix is such a case: its
    // Z axis is (0, 0, 1).
    if (Vor::Math::vlAlmostEqualf(v.dot(v), 0.0f, Vor::tarvio::kVectorTolerance))
    {
        return m;
    }
    v.normalize();
    // Negated because Y has to point away from the viewer. If Z appears as (0, 1, 0) in eye space,
    // the projection is (0, 0, 1) and the target for Y becomes (0, 0, -1).
    v = -v;
    const vlVec3f origin = Vor::tarvio::ModelSpaceOriginInEyeSpace(m);
    const vlVec3f b = Vor::tarvio::ModelSpaceAxisInEyeSpace(Vor::tarvio::Y_AXIS, m);
    // The rotation goes through the component's own origin, so it turns in place. It is applied
    // after m because the axes and the origin were measured in eye space.
    const vlMatrix44f rotation = Vor::tarvio::MakeRotationMatrixByAxes(b, v, origin);
    vlMatrix44f result;
    result.multiply(m, rotation);
    return result;
}

// Root component shaders

RootComponentShader::RootComponentShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
RootComponentShader::~RootComponentShader() = default;

VL_TRAVERSAL_RETURN RootComponentShader::shade(Vor::tarvio::RootComponent* node,
                                               vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    AppendRootAttributes(node->getComponent(), traversal, list);
    return VisitWithAttrs(node, traversal, list);
}

// Fills the list with the state the whole model starts from. If the model, options, pool or
// default layer is missing, nothing is appended, not even the line width.
void RootComponentShader::AppendRootAttributes(const CComponent* component, vlCommonTraversal*,
                                               vlNonRefCountedAttrList* list)
{
    CTarvioModel* model = ModelOf(GetPassSettings());
    CRenderingOptions* options = OptionsOf(GetPassSettings());
    AttributePool* pool = GetAttributePool();
    if (component == nullptr || model == nullptr || options == nullptr || pool == nullptr)
    {
        return;
    }
    const orlend::model::CLayer* layer = DefaultLayerOf(model);
    if (layer == nullptr)
    {
        return;
    }
    Append(list, pool->GetLayerAttr(layer));
    // Children without a material of their own append none and so inherit this one from the stack.
    if (options->GetDisplayColorByLayer() && layer->GetMaterial() != nullptr)
    {
        Append(list, pool->GetMaterialAttr(layer->GetMaterial()));
    }
    Append(list, pool->GetLineWidthAttr(1));
    const orlend::appearance::CShadowInfo* shadows = model->GetShadowInfo();
    if ((GetPassSettings()->frameFlags & kFaceShadowsBit) != 0 && shadows != nullptr &&
        shadows->GetDisplayShadows() && shadows->GetDisplayOnAllFaces())
    {
        Append(list, pool->GetStateAttr(kStencilState, true));
    }
    // The faded look is set once at the root and inherited downward. The definition being edited
    // replaces it with state 0 or 1 in AppendDefinitionAttributes. While the root itself is being
    // edited, nothing is faded.
    if (ShowsEditContext(options) && component != CTarvioModel::GetActiveComponent(model))
    {
        Append(list, pool->GetGeometryStateAttr(kOutsideEdit));
    }
}

RootComponentBackEdgeShader::~RootComponentBackEdgeShader() = default;

void RootComponentBackEdgeShader::AppendRootAttributes(const CComponent* component,
                                                       vlCommonTraversal* traversal,
                                                       vlNonRefCountedAttrList* list)
{
    // The base attributes go in first so that the back-edge states follow them in the list. The
    // base may have returned early, which is why the line width is asked for again below.
    RootComponentShader::AppendRootAttributes(component, traversal, list);
    AttributePool* pool = GetAttributePool();
    if (pool == nullptr)
    {
        return;
    }
    Append(list, pool->GetStateAttr(kLightingState, false));
    // Without the depth test, edges behind faces are drawn too; without depth writes they leave
    // the stored depths as they were.
    Append(list, pool->GetStateAttr(kDepthState, false));
    Append(list, pool->GetStateAttr(kDepthWriteState, false));
    Append(list, pool->GetLineWidthAttr(1));
    // Pattern 0 is 0x0F0F, four bits on and four off, and it takes effect through the line stipple
    // state appended next.
    Append(list, pool->GetLineStippleAttr(0));
    Append(list, pool->GetStateAttr(kLineStippleState, true));
    Append(list, pool->GetStateAttr(kBlendState, true));
}

RootComponentStencilShader::~RootComponentStencilShader() = default;

// Marks the stencil without touching the colours, so the base's layer, material and line
// attributes are not appended here.
void RootComponentStencilShader::AppendRootAttributes(const CComponent*, vlCommonTraversal*,
                                                      vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    if (pool == nullptr)
    {
        return;
    }
    Append(list, pool->GetStateAttr(kColorMaskState, false));
    Append(list, pool->GetStateAttr(kDepthState, true));
    Append(list, pool->GetStateAttr(kDepthWriteState, true));
    // A fragment passes where its depth equals the stored one, so the depth buffer must already
    // hold the same geometry. Stencil function 0 then writes 1 for the visible surfaces.
    Append(list, pool->GetDepthEqualAttr());
    Append(list, pool->GetStateAttr(kStencilState, true));
    Append(list, pool->GetStencilFunctionAttr(0));
}

// Component definition shaders

ComponentDefinitionBasicShader::ComponentDefinitionBasicShader(AttributePool* pool,
                                                               PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ComponentDefinitionBasicShader::~ComponentDefinitionBasicShader() = default;

// Classifies a definition for the edit look. Definitions nested inside the edited one also answer
// kOutsideEdit; they append no state and so keep the look inherited from their parent.
int32_t ComponentDefinitionBasicShader::GetEditState(const CComponentDefinition* definition,
                                                     vlCommonTraversal* traversal) const
{
    CTarvioModel* model = ModelOf(GetPassSettings());
    if (model == nullptr || definition == nullptr ||
        definition != CTarvioModel::GetActiveComponent(model) ||
        !ShowsEditContext(OptionsOf(GetPassSettings())))
    {
        return kOutsideEdit;
    }
    return IsEditPathStack(model, traversal) ? kEditedInstance : kOtherInstance;
}

// Leaves out a definition just when it is another instance of the edited one and the options hide
// those. A null definition is not drawn.
bool ComponentDefinitionBasicShader::IsDrawn(const CComponentDefinition* definition,
                                             vlCommonTraversal* traversal) const
{
    if (definition == nullptr)
    {
        return false;
    }
    const CRenderingOptions* options = OptionsOf(GetPassSettings());
    return !(GetEditState(definition, traversal) == kOtherInstance && options != nullptr &&
             options->GetInstanceHidden());
}

// Compares the bounding box diagonal with the model-space size that levelOfDetailSize pixels cover
// at the box centre. The component being edited is never too small, and neither is one without a
// usable bound.
bool ComponentDefinitionBasicShader::IsTooSmall(Vor::tarvio::ComponentDefinition* node,
                                                vlCommonTraversal* traversal) const
{
    const PassSettings* settings = GetPassSettings();
    CTarvioModel* model = ModelOf(settings);
    // Sizes at or below this many pixels cull nothing.
    constexpr float kNoSize = 1e-6f;
    if (node == nullptr || traversal == nullptr || settings == nullptr ||
        settings->levelOfDetailSize <= kNoSize || model == nullptr ||
        node->getDefinition() == CTarvioModel::GetActiveComponent(model))
    {
        return false;
    }
    const Vor::Math::vlAABox* bound = node->getBound();
    if (bound == nullptr || bound->isEmpty())
    {
        return false;
    }
    const vlVec3f minimum = bound->getMin();
    const vlVec3f maximum = bound->getMax();
    const vlVec3f centre = (minimum + maximum) * 0.5f;
    const vlVec3f diagonal = maximum - minimum;
    const float size = traversal->computeModelSpaceDiameter(centre, settings->levelOfDetailSize);
    // Squared lengths avoid a square root. A diagonal of (3, 4, 0) gives 25: against a size of 6
    // (36) it is too small, against exactly 5 (25) it is still drawn.
    return diagonal.dot(diagonal) < size * size;
}

// Fills the list without pushing it. The traversal's top matrix must still be the instance's own,
// because both FaceCameraMatrix and UpdateFacingInstance measure from it.
void ComponentDefinitionBasicShader::AppendDefinitionAttributes(
    const CComponentDefinition* definition, vlCommonTraversal* traversal,
    vlNonRefCountedAttrList* list)
{
    CTarvioModel* model = ModelOf(GetPassSettings());
    AttributePool* pool = GetAttributePool();
    if (definition == nullptr || model == nullptr || pool == nullptr)
    {
        return;
    }
    const int32_t state = GetEditState(definition, traversal);
    // kOutsideEdit appends nothing, since the root shader has already set that look.
    if (state == kEditedInstance || state == kOtherInstance)
    {
        Append(list, pool->GetGeometryStateAttr(state));
    }
    if (!FacesCamera(definition))
    {
        return;
    }
    // With the stencil test off, the shadow marks cannot mask out a component that turns with the
    // camera.
    if (InLitShadowPass(OptionsOf(GetPassSettings())))
    {
        Append(list, pool->GetStateAttr(kStencilState, false));
    }
    // While it is being edited the component keeps its stored pose.
    if (model->IsInEditPath(definition))
    {
        return;
    }
    // The turned matrix differs with the view and the instance, so it comes from the traversal's
    // own pool instead of the shared AttributePool.
    Vor::Sg::vlObjectPool* matrices =
        traversal->getAttrPool(Vor::Attrs::vlModelViewMatrixAttr::getClassMetaSafe());
    auto* turned = matrices != nullptr
                       ? Vor::Attrs::vlModelViewMatrixAttr::dynamicCast(matrices->allocate())
                       : nullptr;
    if (turned != nullptr)
    {
        turned->setMatrix(FaceCameraMatrix(traversal->getTopMatrix()));
        Append(list, turned);
    }
    // The attribute above turns what is drawn now, while this stores the same kind of turn in the
    // model. It runs even when no matrix could be allocated.
    UpdateFacingInstance(traversal);
}

void ComponentDefinitionBasicShader::UpdateFacingInstance(vlCommonTraversal* traversal) const
{
    auto* instance = const_cast<CComponentInstance*>(GetInnermostInstance(traversal));
    if (instance == nullptr)
    {
        return;
    }
    const vlVec3f d = Vor::tarvio::ViewDirectionInWorldSpace(traversal->getInverseViewMatrix());
    vlMatrix44f world;
    // Model-view times inverse view cancels the camera and leaves the parent's model-to-world
    // matrix, which RotateToFace takes along with the world view direction.
    world.multiply(ParentModelView(traversal), traversal->getInverseViewMatrix());
    orlend::geometry::CTransformation parent;
    MatrixToTransformation(world, &parent);
    orlend::geometry::CTransformation pose = instance->GetTransformation();
    CComponentInstance::RotateToFace(pose, orlend::geometry::CVector3d(d[0], d[1], d[2]), parent);
    // Must be alive around SetTransformation: this write comes from drawing, not from an edit, so
    // it should neither be recorded for undo nor announced as a change.
    const QuietModelScope quiet(ModelOf(GetPassSettings()));
    instance->SetTransformation(pose);
}

VL_TRAVERSAL_RETURN ComponentDefinitionBasicShader::shade(Vor::tarvio::ComponentDefinition* node,
                                                          vlCommonTraversal* traversal)
{
    // The order matters: Skips rules out a null node before its definition is read. Here a
    // component that is too small disappears, whereas the full shader draws its box instead.
    if (Skips(*this, node, traversal) || !IsDrawn(node->getDefinition(), traversal) ||
        IsTooSmall(node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    AppendDefinitionAttributes(node->getDefinition(), traversal, list);
    return VisitWithAttrs(node, traversal, list);
}

ComponentDefinitionFullShader::~ComponentDefinitionFullShader() = default;

void ComponentDefinitionFullShader::DrawBounds(Vor::tarvio::ComponentDefinition* node,
                                               vlCommonTraversal* traversal, int colorIndex,
                                               int width)
{
    AttributePool* pool = GetAttributePool();
    if (node == nullptr || traversal == nullptr || pool == nullptr ||
        node->getComponentBounds() == nullptr)
    {
        return;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    // The definition's attributes may already be in this list and on the stacks. The mark limits
    // the push and pop to the colour and width added here.
    const uint32_t mark = detail::CountOf(list);
    Append(list, pool->GetColorAttr(colorIndex));
    Append(list, pool->GetLineWidthAttr(width));
    PushFrom(traversal, list, mark);
    traversal->dispatch(node->getComponentBounds());
    PopFrom(traversal, list, mark);
}

bool ComponentDefinitionFullShader::ShowsAxes(vlCommonTraversal* traversal) const
{
    const CRenderingOptions* options = OptionsOf(GetPassSettings());
    CTarvioModel* model = ModelOf(GetPassSettings());
    const CComponentInstance* instance = GetInnermostInstance(traversal);
    // Axes appear for instances placed directly in the component being edited. The null parent is
    // ruled out first, or it would equal a null active component.
    return options != nullptr && options->GetDisplayInstanceAxes() && model != nullptr &&
           instance != nullptr && instance->GetParent() != nullptr &&
           instance->GetParent() == CTarvioModel::GetActiveComponent(model);
}

VL_TRAVERSAL_RETURN ComponentDefinitionFullShader::shade(Vor::tarvio::ComponentDefinition* node,
                                                         vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal) || !IsDrawn(node->getDefinition(), traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    AppendDefinitionAttributes(node->getDefinition(), traversal, list);
    // Pushed before the boxes and axes are dispatched, so they share the turned matrix of a
    // component that faces the camera.
    PushFrom(traversal, list, 0);
    const CComponentInstance* instance = GetInnermostInstance(traversal);
    // The innermost instance must really place this definition; otherwise its selection flag would
    // belong to something else.
    if (instance != nullptr && instance->GetDefinition() == node->getDefinition() &&
        (instance->GetFlags() & kSelectedFlag) != 0)
    {
        DrawBounds(node, traversal,
                   (instance->GetFlags() & kLockedFlag) != 0 ? kLockedColor : kHighlightColor, 2);
    }
    if (ShowsAxes(traversal) && node->getComponentAxes() != nullptr)
    {
        traversal->dispatch(node->getComponentAxes());
    }
    VL_TRAVERSAL_RETURN result = VL_TRAVERSAL_CONTINUE;
    // A selected component that is too small gets both boxes, the selection box of width 2 and
    // this one of width 1, but its contents are not traversed.
    if (IsTooSmall(node, traversal))
    {
        DrawBounds(node, traversal, kForegroundColor, 1);
    }
    else
    {
        result = Vor::Sg::vlTraverseGroup(traversal, node);
    }
    PopFrom(traversal, list, 0);
    return result;
}

// Component instance shaders

ComponentInstanceShader::ComponentInstanceShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ComponentInstanceShader::~ComponentInstanceShader() = default;

// Ordinary attributes go into list and can be replaced further down; the selection colour goes
// into overrides. Missing options or pool leave both untouched.
void ComponentInstanceShader::AppendInstanceAttributes(
    const Vor::tarvio::ComponentInstanceProperty& property, vlCommonTraversal* traversal,
    vlNonRefCountedAttrList* list, vlNonRefCountedAttrList* overrides)
{
    const CRenderingOptions* options = OptionsOf(GetPassSettings());
    AttributePool* pool = GetAttributePool();
    if (options == nullptr || pool == nullptr)
    {
        return;
    }
    // Stays null when the layer or the instance has no material. Nothing is appended then, and the
    // contents keep the material inherited from above.
    const orlend::model::CMaterial* material = nullptr;
    if (options->GetDisplayColorByLayer())
    {
        material = property.layer != nullptr ? property.layer->GetMaterial() : nullptr;
    }
    else
    {
        material = property.material;
    }
    if (material != nullptr)
    {
        Append(list, pool->GetMaterialAttr(const_cast<orlend::model::CMaterial*>(material)));
    }
    if (property.layer != nullptr)
    {
        Append(list, pool->GetLayerAttr(property.layer));
    }
    // A hidden instance gets this far when IsEntityShown lets it through, and the stipples set it
    // apart from visible ones.
    if (property.hidden != 0)
    {
        Append(list, pool->GetStateAttr(kPolygonStippleState, true));
        Append(list, pool->GetPolygonStippleAttr(0));
        Append(list, pool->GetStateAttr(kLineStippleState, true));
        Append(list, pool->GetLineStippleAttr(1));
    }
    if (property.receivesShadows == 0 && InLitShadowPass(options))
    {
        Append(list, pool->GetStateAttr(kStencilState, false));
    }
    // Mirroring reverses the vertex order, so without the flip culling would drop the wrong faces.
    // With 1 (counter-clockwise) in force this level sets 0, and a mirrored instance inside it
    // sets 1 again.
    if (property.mirrored != 0)
    {
        // The winding flips once per mirrored level.
        Append(list, pool->GetFrontFaceAttr(GetFrontFaceWinding(traversal) == 0 ? 1 : 0));
    }
    if (property.selected != 0 && orlend::appearance::GetUseNewComponentHighlight())
    {
        Append(overrides, GetSelectionColorAttr(property, traversal));
    }
}

Vor::Attrs::vlColorAttr* ComponentInstanceShader::GetSelectionColorAttr(
    const Vor::tarvio::ComponentInstanceProperty& property, vlCommonTraversal*)
{
    AttributePool* pool = GetAttributePool();
    if (pool == nullptr)
    {
        return nullptr;
    }
    return pool->GetColorAttr(property.locked != 0 ? kLockedColor : kHighlightColor);
}

VL_TRAVERSAL_RETURN ComponentInstanceShader::shade(Vor::tarvio::ComponentInstanceGroup* node,
                                                   vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    const Vor::tarvio::ComponentInstanceProperty& property = node->getComponentInstanceProperty();
    if (!IsEntityShown(property.hidden != 0, property.layer, OptionsOf(GetPassSettings()),
                       traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    vlNonRefCountedAttrList* overrides = node->getOverrideAttrList();
    AppendInstanceAttributes(property, traversal, list, overrides);
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    PushFrom(traversal, list, 0);
    const uint32_t overrideCount = detail::CountOf(overrides);
    for (uint32_t i = 0; i < overrideCount; ++i)
    {
        // Overrides go on after the ordinary attributes, so that the selection colour holds
        // against the material colours of the contents.
        stacks->fastPushOverride(overrides->get(i));
    }
    const VL_TRAVERSAL_RETURN result = Vor::Sg::vlTraverseGroup(traversal, node);
    // Popped in reverse order of pushing, and before the ordinary attributes, to mirror the way
    // they went on.
    for (uint32_t i = overrideCount; i > 0; --i)
    {
        stacks->fastPopOverride(overrides->get(i - 1));
    }
    if (overrides != nullptr)
    {
        // The node keeps this list between visits; left filled, it would gather another selection
        // colour on the next one.
        overrides->removeAll();
    }
    PopFrom(traversal, list, 0);
    return result;
}

ComponentInstanceBackEdgeShader::~ComponentInstanceBackEdgeShader() = default;

Vor::Attrs::vlColorAttr* ComponentInstanceBackEdgeShader::GetSelectionColorAttr(
    const Vor::tarvio::ComponentInstanceProperty& property, vlCommonTraversal* traversal)
{
    // Starts from the base's choice, so locked and highlighted instances stay distinct. The
    // blending a translucent colour needs is switched on by RootComponentBackEdgeShader.
    return MakeTranslucent(ComponentInstanceShader::GetSelectionColorAttr(property, traversal),
                           traversal);
}

ComponentInstanceBasicShader::ComponentInstanceBasicShader(AttributePool*, PassSettings* settings)
    : m_settings(settings)
{
}
ComponentInstanceBasicShader::~ComponentInstanceBasicShader() = default;

// Applies the same visibility test as ComponentInstanceShader but pushes no attributes, so
// material, stipple, winding and selection stay as inherited.
VL_TRAVERSAL_RETURN ComponentInstanceBasicShader::shade(Vor::tarvio::ComponentInstanceGroup* node,
                                                        vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    const Vor::tarvio::ComponentInstanceProperty& property = node->getComponentInstanceProperty();
    if (!IsEntityShown(property.hidden != 0, property.layer, OptionsOf(m_settings), traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    return Vor::Sg::vlTraverseGroup(traversal, node);
}

} // namespace tarvio::graphics
