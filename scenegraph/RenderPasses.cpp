/*
 * Prepares the shared shader library, and where needed the sorter, for each render pass over the
 * model graph. A BeginPass fetches the library from the traversal, puts the component shaders that
 * suit the pass into its slots and then switches on the shaders that may draw. EndPass closes what
 * reaches beyond the library: the sorter's mode, the overlay mode or the back-edge bracket. Since
 * the passes work on one library, a slot holds what an earlier pass put there until a later one
 * fills it.
 */
#include "scenegraph/RenderPasses.h"

#include "appearance/CRenderingOptions.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/FrameFlags.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/ShaderFactory.h"
#include "scenegraph/Shaders.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/ShaderLibrary.h"

namespace tarvio::graphics
{

namespace
{

// The sorter bits the picture overlay pass clears: transparency by package (1), by depth
// (4) and back-edge packages (16).
constexpr uint32_t kSortingModes = 0x15;

// Null for a traversal that is not a common one; callers then leave the sorting alone.
Vor::Sg::vlSorter* SorterOf(Vor::Sg::vlTraversal* traversal)
{
    auto* common = Vor::Sg::vlCommonTraversal::dynamicCast(traversal);
    return common != nullptr ? common->getSorter() : nullptr;
}

// Null when the traversal sorts with another kind of sorter; the back-edge pass still draws then,
// but brackets nothing.
Vor::tarvio::BackEdgeSorter* BackEdgeSorterOf(Vor::Sg::vlTraversal* traversal)
{
    return Vor::tarvio::BackEdgeSorter::dynamicCast(SorterOf(traversal));
}

template <class Root, class Definition, class Instance>
void SetComponentSlots(Vor::tarvio::ShaderLibrary* library, ShaderFactory* factory)
{
    // The slots have to be filled before the shaders are enabled, because Enable acts on whichever
    // shader the slot holds at that moment.
    library->set_root_component_shader(factory->GetShader<Root>());
    library->set_component_definition_shader(factory->GetShader<Definition>());
    library->set_component_instance_shader(factory->GetShader<Instance>());
}

void Enable(Vor::tarvio::BaseShader* shader)
{
    if (shader != nullptr)
    {
        shader->set_enabled(true);
    }
}

// Only the component shaders (root, definition, instance) on.
void EnableComponentShadersOnly(Vor::tarvio::ShaderLibrary* library)
{
    // Everything goes off first so that a face, edge or overlay shader left on by an earlier pass
    // does not draw in this one; the pass enables its extra shaders after this call.
    library->SetAllShadersEnabled(false);
    Enable(library->root_component_shader());
    Enable(library->component_definition_shader());
    Enable(library->component_instance_shader());
}

} // namespace

RenderPassDelegate::~RenderPassDelegate() = default;

// Shading

ConfigureShadingPass::~ConfigureShadingPass() = default;

bool ConfigureShadingPass::BeginPass(Vor::Sg::vlTraversal* traversal)
{
    Vor::tarvio::ShaderLibrary* library = Vor::tarvio::ShaderLibrary::GetShaderLibrary(traversal);
    // Refusing before anything is touched matters, since no EndPass follows a pass that returned
    // false.
    if (library == nullptr || m_factory == nullptr)
    {
        return false;
    }
    SetComponentSlots<RootComponentShader, ComponentDefinitionFullShader, ComponentInstanceShader>(
        library, m_factory);
    // All on first, then the edges off again: the edges have passes of their own and would
    // otherwise be drawn here as well.
    library->SetAllShadersEnabled(true);
    if (Vor::tarvio::EdgeShader* edges = library->edge_shader())
    {
        edges->set_enabled(false);
    }
    return true;
}

void ConfigureShadingPass::EndPass(Vor::Sg::vlCommonTraversal*) {}

// Picture overlay

ConfigureImageOverlayPass::~ConfigureImageOverlayPass() = default;

bool ConfigureImageOverlayPass::BeginPass(Vor::Sg::vlTraversal* traversal)
{
    Vor::tarvio::ShaderLibrary* library = Vor::tarvio::ShaderLibrary::GetShaderLibrary(traversal);
    if (library == nullptr || m_factory == nullptr)
    {
        return false;
    }
    SetComponentSlots<RootComponentStencilShader, ComponentDefinitionBasicShader,
                      ComponentInstanceBasicShader>(library, m_factory);
    EnableComponentShadersOnly(library);
    Enable(library->face_shader());
    Enable(library->image_overlay_shader());
    // A disabled shader hides its node's subtree: without the clip plane's shader the faces
    // of a sectioned component would mark no stencil, and the picture would leave them out.
    Enable(library->clip_plane_shader());
    if (Vor::Sg::vlSorter* sorter = SorterOf(traversal))
    {
        // Kept for EndPass, which must find the same sorter to put the word back.
        m_savedSorterMode = sorter->getMode();
        // Only the sorting bits go: a mode of 0x24 becomes 0x20, because 0x24 without the bits of
        // 0x15 leaves 0x20.
        sorter->clearMode(kSortingModes);
    }
    return true;
}

void ConfigureImageOverlayPass::EndPass(Vor::Sg::vlCommonTraversal* traversal)
{
    if (Vor::Sg::vlSorter* sorter = SorterOf(traversal))
    {
        // setMode adds bits to those already set, so the word is emptied first; otherwise bits set
        // during the pass would stay beside the saved ones.
        sorter->clearMode(~0u);
        sorter->setMode(m_savedSorterMode);
    }
}

// Highlight

ConfigureHighlightPass::~ConfigureHighlightPass() = default;

bool ConfigureHighlightPass::BeginPass(Vor::Sg::vlTraversal* traversal)
{
    Vor::tarvio::ShaderLibrary* library = Vor::tarvio::ShaderLibrary::GetShaderLibrary(traversal);
    if (library == nullptr || m_factory == nullptr)
    {
        return false;
    }
    SetComponentSlots<RootComponentShader, ComponentDefinitionFullShader, ComponentInstanceShader>(
        library, m_factory);
    EnableComponentShadersOnly(library);
    Enable(library->face_shader());
    // The selected faces of a sectioned component are highlighted, cut as they are drawn.
    Enable(library->clip_plane_shader());
    if (m_settings != nullptr)
    {
        // Makes the face shaders draw the highlight alone, so the faces do not cover the picture
        // again.
        m_settings->overlayMode = PassSettings::kHighlightOnly;
    }
    return true;
}

void ConfigureHighlightPass::EndPass(Vor::Sg::vlCommonTraversal*)
{
    if (m_settings != nullptr)
    {
        // This need not be the value BeginPass found: a frame with the picture in front starts at
        // kFacesOnly. SceneContext::UpdatePassEnables sets the mode anew for each traversal.
        m_settings->overlayMode = PassSettings::kFacesAndHighlight;
    }
}

// Back edges

ConfigureBackEdgesPass::~ConfigureBackEdgesPass() = default;

bool ConfigureBackEdgesPass::BeginPass(Vor::Sg::vlTraversal* traversal)
{
    Vor::tarvio::ShaderLibrary* library = Vor::tarvio::ShaderLibrary::GetShaderLibrary(traversal);
    if (library == nullptr || m_factory == nullptr)
    {
        return false;
    }
    SetComponentSlots<RootComponentBackEdgeShader, ComponentDefinitionBasicShader,
                      ComponentInstanceBackEdgeShader>(library, m_factory);
    // This replaces the edge shader for the passes that follow too; the visible-edges pass puts in
    // its own when it begins.
    library->set_edge_shader(m_factory->GetShader<EdgeShaderBackEdges>());
    EnableComponentShadersOnly(library);
    Enable(library->edge_shader());
    Enable(library->clip_plane_shader());
    if (Vor::tarvio::BackEdgeSorter* sorter = BackEdgeSorterOf(traversal))
    {
        // Opens the bracket that EndPass closes; geometry sorted between the two calls counts as
        // back edges.
        sorter->beginBackEdgeGeometry();
    }
    return true;
}

void ConfigureBackEdgesPass::EndPass(Vor::Sg::vlCommonTraversal* traversal)
{
    if (Vor::tarvio::BackEdgeSorter* sorter = BackEdgeSorterOf(traversal))
    {
        sorter->endBackEdgeGeometry();
    }
}

// Visible edges

ConfigureDrawEdgesPass::~ConfigureDrawEdgesPass() = default;

// Needs a factory; BeginPass has checked for one before it calls this. Without settings or options
// the choice falls on the simple shader.
Vor::tarvio::EdgeShader* ConfigureDrawEdgesPass::ChooseEdgeShader()
{
    const orlend::appearance::CRenderingOptions* options =
        m_settings != nullptr ? m_settings->options : nullptr;
    // The frame's flag comes before the model's wishes: with the bit clear, even edges coloured by
    // axis get the simple shader.
    const bool effects = m_settings != nullptr && (m_settings->frameFlags & kEdgeEffectsBit) != 0;
    if (effects && options != nullptr &&
        (options->HasEdgeEffect(orlend::appearance::kAllEdgeEffects) ||
         options->GetEdgeColorMode() == orlend::appearance::kEdgeColorByAxis))
    {
        return m_factory->GetShader<EdgeShaderFancy>();
    }
    return m_factory->GetShader<EdgeShaderSimple>();
}

bool ConfigureDrawEdgesPass::BeginPass(Vor::Sg::vlTraversal* traversal)
{
    Vor::tarvio::ShaderLibrary* library = Vor::tarvio::ShaderLibrary::GetShaderLibrary(traversal);
    if (library == nullptr || m_factory == nullptr)
    {
        return false;
    }
    SetComponentSlots<RootComponentShader, ComponentDefinitionBasicShader, ComponentInstanceShader>(
        library, m_factory);
    library->set_edge_shader(ChooseEdgeShader());
    EnableComponentShadersOnly(library);
    Enable(library->edge_shader());
    Enable(library->clip_plane_shader());
    return true;
}

void ConfigureDrawEdgesPass::EndPass(Vor::Sg::vlCommonTraversal*) {}

} // namespace tarvio::graphics
