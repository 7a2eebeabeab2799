/*
 * Keeps the engine graph of one model current and draws it in several passes. Notifications and
 * undo events are only recorded in the model graph or passed to the attribute pool; the work waits
 * for SceneContext::Traverse, which updates the graph, prepares new geometry, fills the frame's
 * settings, switches the passes on or off and applies the traversal to the root. Every pass node
 * has the same model root as a child, so the model is visited once per enabled pass. Matrices and
 * frame flags must be set before Render, which hands the stage either the scene context or the
 * bare model.
 */
#include "scenegraph/Scene.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/MaterialNotification.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/StartupMarks.h"
#include "kernel/CEntity.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "render/SceneGraphStages.h"
#include "render/ViewPartTrace.h"
#include "scenegraph/FrameFlags.h"
#include "scenegraph/GeometryPreparation.h"
#include "scenegraph/RenderPasses.h"
#include "scenegraph/Shaders.h"
#include "scenegraph/detail/EngineNodes.h"
#include "scenes/CTarvioPage.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/ConfigureTraversal.h"
#include "velmoraext/PlaneNodes.h"

#include <cstring>
#include <iterator>

namespace tarvio::graphics
{

using orlend::model::CTarvioModel;
using Vor::Core::vlSmartPointer;

namespace
{

// Sorter modes: transparent packages as they come (1), sorted by depth (4), back-edge
// packages (16).
constexpr uint32_t kSorterUnsorted = 1;
// The three mode values are separate bits, so the back-edge bit can stand beside either of the
// other two.
constexpr uint32_t kSorterDepthSort = 4;
constexpr uint32_t kSorterBackEdges = 16;

// Whether frames go through the engine graph (see Scene::SetFramesThroughGraph).
bool g_framesThroughGraph = true;

// The names the scene observes, in registration order; the last one hears deletions made
// without undo recording.
const char* const kObservedNames[] = {
    orlend::notifications::kComponentNotification,
    orlend::notifications::kEntityChanged,
    orlend::notifications::kRenderingOptionsChange,
    orlend::notifications::kMaterialNotification,
    orlend::notifications::kLayerChanged,
    orlend::notifications::kModelMipmapChangedNotification,
    orlend::notifications::kMaxTextureSizeChanged,
    orlend::notifications::kActivatePage,
    orlend::notifications::kEntityDeleted,
};

// Compares the text, not the address, so a name matches whichever copy of the string the sender
// used.
bool Is(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

// Narrows the values to float one by one without transposing, so the caller's layout must be the
// one vlMatrix44f::set expects.
Vor::Math::vlMatrix44f ToMatrix(const double matrix[16])
{
    float values[16];
    for (int i = 0; i < 16; ++i)
    {
        values[i] = static_cast<float>(matrix[i]);
    }
    Vor::Math::vlMatrix44f result;
    result.set(values);
    return result;
}

template <class Delegate, class... Args>
Vor::tarvio::ConfigureTraversal* AppendPass(Vor::Sg::vlGroup* root, Vor::Sg::vlGroup* modelRoot,
                                            Args... args)
{
    vlSmartPointer<Vor::tarvio::ConfigureTraversal> pass =
        detail::MakeNode<Vor::tarvio::ConfigureTraversal>();
    // The arguments go to the delegate's constructor as they are, so a pass that needs the
    // settings gets them here as a second pointer.
    pass->Init(new Delegate(args...));
    if (modelRoot != nullptr)
    {
        pass->appendChild(modelRoot);
    }
    // Passes run in the order they are appended. The root's reference also keeps the node alive
    // after the local smart pointer is gone, which is why a plain pointer can be returned.
    root->appendChild(pass);
    return pass.get();
}

} // namespace

// SceneContext

SceneContext::SceneContext() : m_shaderFactory(&m_attributePool, &m_passSettings) {}

SceneContext::~SceneContext()
{
    // The passes' delegates point at the factory and settings: let the root (and with it
    // the pass nodes) go only after them is fine, since nothing calls a delegate on release.
    m_passes.fill(nullptr);
}

bool SceneContext::SetModel(CTarvioModel* model)
{
    if (model == nullptr)
    {
        return false;
    }
    m_model = model;
    m_options = model->GetRenderingOptions();
    m_boundsMaker = nullptr;
    m_boundsMaker = Vor::Sg::vlBoundingBoxesMaker::_instantiateRef(nullptr);
    if (m_boundsMaker.isNull())
    {
        return false;
    }
    // The pool needs the options before the library is filled, because the factory that supplies
    // the shaders works on this pool.
    m_attributePool.SetRenderingOptions(m_options);
    FillShaderLibrary();
    return true;
}

// Gives the slots their starting shaders. The passes later replace the root, definition, instance
// and edge shaders; the others, such as the face and polyline shaders, stay as set here and are
// only switched on and off.
void SceneContext::FillShaderLibrary()
{
    ShaderFactory& f = m_shaderFactory;
    Vor::tarvio::ShaderLibrary& l = m_shaderLibrary;
    l.set_root_component_shader(f.GetShader<RootComponentShader>());
    l.set_component_definition_shader(f.GetShader<ComponentDefinitionFullShader>());
    l.set_component_instance_shader(f.GetShader<ComponentInstanceShader>());
    l.set_face_shader(f.GetShader<FaceShader>());
    l.set_image_face_shader(f.GetShader<ImageFaceShader>());
    l.set_edge_shader(f.GetShader<EdgeShaderSimple>());
    l.set_polyline_shader(f.GetShader<PolylineShader>());
    l.set_construction_line_shader(f.GetShader<ConstructionLineShader>());
    l.set_construction_point_shader(f.GetShader<ConstructionPointShader>());
    l.set_clip_plane_shader(f.GetShader<ClipPlaneShader>());
    l.set_section_cut_shader(f.GetShader<SectionCutShader>());
    l.set_section_plane_shader(f.GetShader<SectionPlaneShader>());
    l.set_image_overlay_shader(f.GetShader<ImageOverlayShader>());
}

void SceneContext::BuildRoot()
{
    m_root = detail::MakeNode<Vor::Sg::vlGroup>();
    // Has to come before the pass tree: Attach makes a new model root group, and the passes take
    // that pointer as their child. Attached afterwards, the graph would fill a group that no pass
    // visits.
    m_modelGraph.Attach(m_model);
    BuildPassTree();
}

void SceneContext::BuildPassTree()
{
    Vor::Sg::vlGroup* modelRoot = m_modelGraph.GetModelRoot();
    ShaderFactory* factory = &m_shaderFactory;
    PassSettings* settings = &m_passSettings;
    m_passes[kShadingPass] = AppendPass<ConfigureShadingPass>(m_root, modelRoot, factory);
    m_passes[kImageOverlayPass] = AppendPass<ConfigureImageOverlayPass>(m_root, modelRoot, factory);
    vlSmartPointer<Vor::tarvio::ImageOverlay> overlay =
        detail::MakeNode<Vor::tarvio::ImageOverlay>();
    // Appended after the model root, so the model's faces mark the stencil before the picture that
    // depends on it is drawn.
    m_passes[kImageOverlayPass]->appendChild(overlay);
    m_passes[kHighlightPass] =
        AppendPass<ConfigureHighlightPass>(m_root, modelRoot, factory, settings);
    m_passes[kBackEdgesPass] = AppendPass<ConfigureBackEdgesPass>(m_root, modelRoot, factory);
    m_passes[kDrawEdgesPass] =
        AppendPass<ConfigureDrawEdgesPass>(m_root, modelRoot, factory, settings);
}

bool SceneContext::UpdateGraph()
{
    bool built = false;
    // The tree is built on the first update, not in SetModel. Changes heard before that need no
    // record, since the model graph starts in the state kRebuildAll.
    if (m_root.isNull())
    {
        BuildRoot();
        built = true;
    }
    const bool changed = m_modelGraph.Update();
    if (changed && !m_boundsMaker.isNull())
    {
        // The old bound was made for the graph before the change, so it is removed before the
        // maker goes over the tree.
        m_root->setBound(nullptr);
        Vor::Sg::vlBoundingBoxesMaker::apply(m_root);
    }
    return built || changed;
}

void SceneContext::UpdatePassEnables()
{
    // The picture goes in front only if there is one, the option asks for it and fog is off. This
    // one value switches both the overlay pass and the highlight pass.
    const bool overlay = m_model != nullptr && m_options != nullptr &&
                         m_model->GetBackgroundImage() != nullptr &&
                         m_options->GetPictureInFrontShown() && !m_options->GetDisplayFog();
    // With the picture in front, the shading pass leaves out the highlight, which its own pass
    // then draws over the picture; otherwise faces and highlight are drawn together.
    m_passSettings.overlayMode =
        overlay ? PassSettings::kFacesOnly : PassSettings::kFacesAndHighlight;
    const bool sorted = (m_frameFlags & kSortedTransparencyBit) != 0;
    // Transparency sort 2 drops the back-edge pass only in a frame that has the
    // sorted-transparency bit; with the bit clear, the same option keeps the pass.
    const bool backEdges = m_options != nullptr && m_options->GetDrawBackEdges() &&
                           m_options->DrawsEdgesWithFaces() &&
                           !(m_options->GetTransparencySort() == 2 && sorted);
    // Indexed by pass number, so the entries must keep the order of the pass constants.
    const bool enables[kPassCount] = {true, overlay, overlay, backEdges, true};
    for (int pass = 0; pass < kPassCount; ++pass)
    {
        if (m_passes[pass] != nullptr)
        {
            m_passes[pass]->setEnabled(enables[pass]);
        }
    }
}

void SceneContext::ConfigureSorter(Vor::Sg::vlCommonTraversal* traversal)
{
    Vor::Sg::vlSorter* sorter = traversal != nullptr ? traversal->getSorter() : nullptr;
    if (sorter == nullptr)
    {
        return;
    }
    // The sorter lives on from frame to frame and setMode only adds bits, so the last frame's
    // choice has to be cleared first. Other bits of the word are left as they are.
    sorter->clearMode(kSorterUnsorted | kSorterDepthSort | kSorterBackEdges);
    const bool sorted = (m_frameFlags & kSortedTransparencyBit) != 0;
    // The shadowed pass of the stencil shadows never sorts by depth.
    if (m_options != nullptr && m_options->GetTransparencySort() == 1 && sorted &&
        m_options->GetViewStateValue2() != 1)
    {
        sorter->setMode(kSorterDepthSort);
    }
    else
    {
        sorter->setMode(kSorterUnsorted);
    }
    if (m_options != nullptr && m_options->GetDrawBackEdges() && m_options->DrawsEdgesWithFaces() &&
        sorted)
    {
        // Added to the mode chosen above: depth sorting with back edges gives 4 + 16 = 20,
        // unsorted packages with back edges 1 + 16 = 17. Without the sorted-transparency bit the
        // mode is just 1.
        sorter->setMode(kSorterBackEdges);
    }
}

Vor::Sg::VL_TRAVERSAL_RETURN SceneContext::Traverse(Vor::Sg::vlCommonTraversal* traversal)
{
    if (traversal == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    if (m_visualContext.isNull())
    {
        // Taken from the first traversal that comes by and kept; later traversals do not replace
        // it.
        m_visualContext = traversal->getVisualContext();
    }
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    Vor::Gfx::vlCapabilityManager* capabilities =
        stacks != nullptr ? stacks->getCapabilityManager() : nullptr;
    // Comes first because it creates the root and the passes on the first frame; UpdatePassEnables
    // skips passes that do not exist yet, and the traversal at the end needs the root.
    const bool graphChanged = UpdateGraph();
    m_attributePool.BeginFrame(m_model, capabilities);
    m_passSettings.model = m_model;
    m_passSettings.options = m_options;
    m_passSettings.frameFlags = m_frameFlags;
    if (graphChanged)
    {
        // The new groups' geometry on every processor, before the draw would make it one
        // group after another: only below the component nodes this update built, so an
        // edit does not walk the whole graph again.
        orlend::utils::NoteStartupMark("graph updated");
        // Plain pointers are enough for this call, as the model graph holds a reference to each
        // fresh node until its next update.
        std::vector<Vor::Sg::vlNode*> fresh;
        fresh.reserve(m_modelGraph.GetFreshNodes().size());
        for (const vlSmartPointer<Vor::Sg::vlNode>& node : m_modelGraph.GetFreshNodes())
        {
            fresh.push_back(node.get());
        }
        PrepareGroupGeometry(fresh, m_options, m_frameFlags);
        orlend::utils::NoteStartupMark("geometry prepared");
    }
    m_passSettings.levelOfDetailSize = m_levelOfDetailSize;
    // Counts traversals, including one that repeats the same picture.
    ++m_passSettings.frameCounter;
    // Empties the visible bounds: with a minimum x of 1 above a maximum x of -1, GetBox answers
    // false until a face shader has grown the box.
    m_passSettings.ResetBox();
    UpdatePassEnables();
    ConfigureSorter(traversal);
    // The passes fetch the library from the traversal in BeginPass and refuse to run without it,
    // so this must be done before apply.
    Vor::tarvio::ShaderLibrary::SetShaderLibrary(&m_shaderLibrary, traversal);
    m_shaderFactory.PrepareShadersForTraversal();
    return traversal->apply(m_root);
}

// SceneImpl

class SceneImpl
{
public:
    CTarvioModel* m_model = nullptr;
    // Declared before the traversal and so destroyed after it: Traverse leaves the address of this
    // context's shader library on the traversal.
    SceneContext m_context;
    vlSmartPointer<Vor::Sg::vlFrustCullTraversal> m_traversal;
    // Float copies for the traversal; the scene keeps the double values beside them.
    Vor::Math::vlMatrix44f m_viewMatrix;
    Vor::Math::vlMatrix44f m_projectionMatrix;
    RenderSceneGraph m_stage;
    // What the view's model drawing reuses: the surface and window of the last frame.
    orlend::render::RenderSurface* m_lastSurface = nullptr;
};

// Scene

Scene::Scene(CTarvioModel* model)
{
    Construct(model);
}

Scene::Scene(orlend::render::IModelView* view, CTarvioModel* model) : m_view(view)
{
    Construct(model);
}

// Shared by both constructors. The undo listener and the observers are registered only once m_impl
// exists, because their callbacks reach through it.
void Scene::Construct(CTarvioModel* model)
{
    orlend::render::TraceViewPart("scene", true);
    m_impl = std::make_unique<SceneImpl>();
    // Attach the model.
    if (model != nullptr)
    {
        m_impl->m_model = model;
        m_impl->m_context.SetModel(model);
    }
    // The traversal sorts with a back-edge sorter, which it holds alone.
    m_impl->m_traversal = detail::MakeNode<Vor::Sg::vlFrustCullTraversal>();
    vlSmartPointer<Vor::tarvio::BackEdgeSorter> sorter =
        detail::MakeNode<Vor::tarvio::BackEdgeSorter>();
    m_impl->m_traversal->setSorter(sorter);
    if (model != nullptr)
    {
        if (orlend::model::CUndoManager* undo = model->GetUndoManager())
        {
            undo->AddDBListener(this);
        }
    }
    // Last, so that no notification comes in while the traversal is still without its sorter.
    m_observers.Start(kObservedNames, std::size(kObservedNames));
}

Scene::~Scene()
{
    // The model must still be alive here, since its undo manager is asked for once more.
    CTarvioModel* model = m_impl != nullptr ? m_impl->m_model : nullptr;
    if (model != nullptr)
    {
        if (orlend::model::CUndoManager* undo = model->GetUndoManager())
        {
            // Listener and observers both go before m_impl is freed: the undo callbacks use it
            // without a check.
            undo->RemoveDBListener(this);
        }
    }
    m_observers.Stop();
    m_impl.reset();
    orlend::render::TraceViewPart("scene", false);
}

CTarvioModel* Scene::GetModel() const
{
    return m_impl->m_model;
}

SceneContext& Scene::GetContext()
{
    return m_impl->m_context;
}

Vor::Sg::vlFrustCullTraversal* Scene::GetTraversal() const
{
    return m_impl->m_traversal.get();
}

// The scene keeps the double, while the pool receives a float. The polygon offset scale below
// works the same way.
void Scene::SetLineWidthScale(double scale)
{
    m_lineWidthScale = scale;
    m_impl->m_context.GetAttributePool().SetLineWidthScale(static_cast<float>(scale));
}

void Scene::SetPolygonOffsetScale(double scale)
{
    m_polygonOffsetScale = scale;
    m_impl->m_context.GetAttributePool().SetPolygonOffsetScale(static_cast<float>(scale));
}

void Scene::SetPixelSizeScale(double scale)
{
    m_pixelSizeScale = scale;
    // This scale is set on the traversal, not in the attribute pool, so it needs the traversal
    // that Construct made.
    Vor::tarvio::PixelSizeScale::SetValue(static_cast<float>(scale), m_impl->m_traversal.get());
}

void Scene::SetViewMatrix(const double matrix[16])
{
    std::copy(matrix, matrix + 16, m_modelView);
    // Takes effect at the next RenderWithStage, which copies it to the traversal; the projection
    // matrix follows the same path.
    m_impl->m_viewMatrix = ToMatrix(matrix);
}

void Scene::SetProjectionMatrix(const double matrix[16])
{
    std::copy(matrix, matrix + 16, m_projection);
    m_impl->m_projectionMatrix = ToMatrix(matrix);
}

void Scene::SetFrameFlags(int flags, float size)
{
    m_impl->m_context.SetFrameFlags(flags, size);
}

int Scene::GetFrameFlags() const
{
    return m_impl->m_context.GetFrameFlags();
}

float Scene::GetFrameSize() const
{
    return m_impl->m_context.GetLevelOfDetailSize();
}

const ViewFrustumInfo& Scene::GetFrustumInfo() const
{
    return m_impl->m_context.GetPassSettings().frustum;
}

// Draws with the scene's own stage; RenderWithStage also takes one from the caller.
void Scene::Render(orlend::render::RenderSurface* surface, const ViewFrustumInfo& frustum)
{
    RenderWithStage(&m_impl->m_stage, surface, frustum);
}

// One switch for all scenes of the process, read anew at each draw.
void Scene::SetFramesThroughGraph(bool on)
{
    g_framesThroughGraph = on;
}

bool Scene::GetFramesThroughGraph()
{
    return g_framesThroughGraph;
}

void Scene::RenderWithStage(RenderStage* stage, orlend::render::RenderSurface* surface,
                            const ViewFrustumInfo& frustum)
{
    Vor::Sg::vlFrustCullTraversal* traversal = m_impl->m_traversal.get();
    traversal->setViewMatrix(m_impl->m_viewMatrix);
    traversal->setProjectionMatrix(m_impl->m_projectionMatrix);
    // The frustum and the surface are stored even when no stage is given, and Draw without
    // arguments repeats a frame from them. In that case frustum refers to this very object and is
    // assigned to itself.
    m_impl->m_context.GetPassSettings().frustum = frustum;
    m_impl->m_lastSurface = surface;
    if (stage == nullptr)
    {
        return;
    }
    StageContext context;
    context.m_renderSurface = surface;
    // Only one of the two pairs is filled, and the stage can tell from it which way to draw.
    if (g_framesThroughGraph)
    {
        context.m_sceneContext = &m_impl->m_context;
        context.m_traversal = traversal;
    }
    else
    {
        // The stages draw the model themselves, on the scene's model and options.
        context.m_fallbackModel = m_impl->m_model;
        context.m_fallbackOptions = m_impl->m_context.GetRenderingOptions();
    }
    stage->Execute(context);
}

// False means that nothing was drawn. Unlike Render, this does not fall back on stages that draw
// the model themselves.
bool Scene::Draw(orlend::render::RenderSurface* surface, const ViewFrustumInfo& frustum)
{
    if (!g_framesThroughGraph || surface == nullptr || m_impl->m_model == nullptr)
    {
        return false;
    }
    Render(surface, frustum);
    return true;
}

bool Scene::Draw()
{
    // Before the first frame the surface is null and the result is false. The scene only holds a
    // pointer, so the surface of the last frame must still exist.
    return Draw(m_impl->m_lastSurface, GetFrustumInfo());
}

// The three numbers are not used; any finished operation is reported to the graph alike.
void Scene::OnOperationEnd(int32_t, int32_t, int32_t)
{
    m_impl->m_context.GetModelGraph().OnOperationEnd();
}

void Scene::OnEntityErased(orlend::model::CEntity* entity)
{
    m_impl->m_context.GetModelGraph().OnEntityChanged(entity);
}

void Scene::OnEntityRemoved(orlend::model::CEntity* entity,
                            orlend::model::IEntityContainer* container)
{
    ModelGraph& graph = m_impl->m_context.GetModelGraph();
    // Removed, the entity has no parent any more: the container is the component that
    // drew it.
    if (auto* component = dynamic_cast<orlend::model::CComponent*>(container))
    {
        // A container that is not a component gives null in the cast, and then only the entity
        // itself is reported.
        graph.OnEntityChanged(component);
    }
    graph.OnEntityChanged(entity);
}

void Scene::OnEntityDeleted(orlend::model::CEntity* entity)
{
    ModelGraph& graph = m_impl->m_context.GetModelGraph();
    CTarvioModel* model = m_impl->m_model;
    if (entity == nullptr || model == nullptr)
    {
        return;
    }
    // The entity still has its component, so the graph can find the node to rebuild from the
    // entity and the rest of the model stays as it is.
    if (entity->GetOwnerComponent() != nullptr)
    {
        graph.OnEntityChanged(entity);
        return;
    }
    // Already taken out of its component. Its removal posted a change of it (which marked
    // the component) unless this model suppressed change notifications; then the graph
    // cannot tell which node drew it and builds everything anew.
    if (orlend::model::GetCurrentModel() == model && model->GetSuppressChangeNotifications())
    {
        graph.OnEntityLostUnheard();
    }
}

bool Scene::IsMaterialOfModel(const orlend::model::CMaterial* material) const
{
    CTarvioModel* model = m_impl->m_model;
    if (material == nullptr || model == nullptr)
    {
        return false;
    }
    CTarvioModel* owner = material->GetModel();
    if (owner != nullptr)
    {
        // A known owner settles the question, and the layers are not searched.
        return owner == model;
    }
    // A material without a model counts when one of the model's layers uses it.
    orlend::model::CComponent* root = model->FindRootComponent();
    auto* layers = root != nullptr
                       ? dynamic_cast<orlend::model::CLayerManager*>(root->GetLayerManager())
                       : nullptr;
    if (layers == nullptr)
    {
        return false;
    }
    for (int32_t i = 0; i < layers->GetCount(); ++i)
    {
        const orlend::model::CLayer* layer = layers->GetLayerAt(i);
        // Compared by address: an equal material that is another object does not count.
        if (layer != nullptr && layer->GetMaterial() == material)
        {
            return true;
        }
    }
    return false;
}

// The name decides what data points to, and each branch casts to the type that belongs to its
// name, so name and type must be changed together. Options, component, material and layer changes
// are dropped when they concern another model.
void Scene::OnNotification(const char* name, void* data)
{
    namespace names = orlend::notifications;
    if (name == nullptr || m_impl == nullptr)
    {
        return;
    }
    CTarvioModel* model = m_impl->m_model;
    SceneContext& context = m_impl->m_context;
    if (Is(name, names::kEntityChanged))
    {
        context.GetModelGraph().OnEntityChanged(static_cast<orlend::model::CEntity*>(data));
    }
    else if (Is(name, names::kEntityDeleted))
    {
        OnEntityDeleted(static_cast<orlend::model::CEntity*>(data));
    }
    else if (Is(name, names::kRenderingOptionsChange))
    {
        const auto* change = static_cast<const orlend::appearance::RenderingOptionsChange*>(data);
        if (change != nullptr && change->options != nullptr && model != nullptr &&
            change->options->GetModel() == model)
        {
            // Goes to the attribute pool alone; the nodes of the graph are not marked for
            // rebuilding.
            context.GetAttributePool().OnRenderingOptionsChange(change->code);
        }
    }
    else if (Is(name, names::kComponentNotification))
    {
        const auto* change = static_cast<const orlend::model::ComponentNotification*>(data);
        if (change != nullptr && change->definition != nullptr && model != nullptr &&
            change->definition->GetModel() == model)
        {
            context.GetModelGraph().OnComponentNotification(change->kind, change->definition);
        }
    }
    else if (Is(name, names::kMaterialNotification))
    {
        const auto* change = static_cast<const orlend::model::MaterialNotificationData*>(data);
        if (change != nullptr && IsMaterialOfModel(change->material))
        {
            context.GetAttributePool().OnMaterialNotification(change->code, change->material);
        }
    }
    else if (Is(name, names::kLayerChanged))
    {
        const auto* change = static_cast<const orlend::model::LayerChangeData*>(data);
        if (change != nullptr && change->layer != nullptr && model != nullptr &&
            change->layer->GetModel() == model)
        {
            context.GetAttributePool().OnLayerChanged(change->code, change->layer);
        }
    }
    else if (Is(name, names::kModelMipmapChangedNotification) ||
             Is(name, names::kMaxTextureSizeChanged))
    {
        // These two carry no material to pick out, so all material attributes are dropped, and
        // data is not read.
        context.GetAttributePool().DropMaterialAttrs();
    }
    else if (Is(name, names::kActivatePage))
    {
        const auto* page = static_cast<const orlend::model::CTarvioPage*>(data);
        // A null page counts for every model, while a page of another model is ignored.
        if (page == nullptr || (model != nullptr && page->GetModel() == model))
        {
            // Activating a page is handled like the end of an operation.
            context.GetModelGraph().OnOperationEnd();
        }
    }
}

} // namespace tarvio::graphics
