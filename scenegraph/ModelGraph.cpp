/*
 * Keeps a scene graph in step with a model by collecting notifications and applying them later in
 * one go. The handlers record components in m_changed and m_removed and raise m_state; Update then
 * patches the affected nodes or rebuilds the whole tree, and resets all three. BuildComponentNode
 * does the building, recursing through BuildInstanceGroup, and m_cache maps each built component
 * to a single node that its instances share. Attach has to come first, since it supplies the model
 * and the root group.
 */
#include "scenegraph/ModelGraph.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/CPolyline3d.h"
#include "components/CSectionPlane.h"
#include "kernel/CEdge.h"
#include "kernel/CEntity.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "operations/CSmoothNormalCache.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/ConstructionBuilders.h"
#include "scenegraph/CoordinateSystemBuilder.h"
#include "scenegraph/EdgeBuilder.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/PolylineBuilder.h"
#include "scenegraph/SectionCutBuilder.h"
#include "scenegraph/SectionPlaneBuilder.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/ViewerAttributes.h"

#include <new>

namespace tarvio::graphics
{

using orlend::model::CComponent;
using orlend::model::CComponentDefinition;
using orlend::model::CComponentInstance;
using orlend::model::CDrawingElement;
using orlend::model::CEntity;
using Vor::Core::vlSmartPointer;

namespace
{

// Reduces a flag to exactly 0 or 1, whatever its bit position: flags 0x14 with bit 0x4 give 1, not
// 4. The results go into a property used as a map key.
uint8_t FlagByte(uint32_t flags, uint32_t bit)
{
    return (flags & bit) != 0 ? 1 : 0;
}

bool IsDefinition(const CEntity* entity)
{
    return entity != nullptr && entity->GetEntityType() == orlend::model::etComponentDefinition;
}

// The component whose node draws the entity, by its type code; null for types no node
// draws.
CComponent* DrawingComponentOf(CEntity* entity)
{
    switch (entity->GetEntityType())
    {
    // These are drawn inside the node of the component that owns them. A changed instance
    // therefore marks the component it is placed in, not its definition. Vertices and face texture
    // coordinates get no node in BuildComponentNode, yet they mark their owner too.
    case orlend::model::etComponentInstance:
    case orlend::model::etConstructionLine:
    case orlend::model::etConstructionPoint:
    case orlend::model::etEdge:
    case orlend::model::etFace:
    case orlend::model::etGroup:
    case orlend::model::etImage:
    case orlend::model::etPolyline3d:
    case orlend::model::etSectionPlane:
    case orlend::model::etVertex:
    case orlend::model::etFaceTextureCoords:
        return static_cast<CComponent*>(entity->GetOwnerComponent());
    case orlend::model::etComponent:
    case orlend::model::etComponentDefinition:
        return static_cast<CComponent*>(entity);
    default:
        return nullptr;
    }
}

// The component's active section plane (none for the root's instance-free query when the
// plane is gone).
const orlend::model::CSectionPlane* ActivePlaneOf(const CComponent* component)
{
    const CDrawingElement* plane = component->GetActiveSectionPlane();
    // The type is checked before the downcast, as the getter returns a general drawing element.
    if (plane == nullptr || plane->GetEntityType() != orlend::model::etSectionPlane)
    {
        return nullptr;
    }
    return static_cast<const orlend::model::CSectionPlane*>(plane);
}

// Takes over the reference a builder returns, so the parent is the one left holding the node. A
// null result is skipped, which lets callers pass a Build result straight in.
template <class Node>
void AppendAdopted(Vor::Sg::vlGroup* parent, Node* node)
{
    vlSmartPointer<Vor::Sg::vlNode> held;
    held.adopt(node);
    if (!held.isNull())
    {
        parent->appendChild(held);
    }
}

} // namespace

// Instances that give equal properties end up in one group in BuildComponentNode, so whatever must
// set groups apart has to be recorded here. A null instance gives the default property.
Vor::tarvio::ComponentInstanceProperty
MakeComponentInstanceProperty(const CComponentInstance* instance)
{
    Vor::tarvio::ComponentInstanceProperty property;
    if (instance == nullptr)
    {
        return property;
    }
    property.material = instance->GetMaterial();
    // The default layer is stored as null, so the key does not depend on that layer's address.
    property.layer = instance->IsOnDefaultLayer() ? nullptr : instance->GetLayer();
    const uint32_t flags = instance->GetFlags();
    property.hidden = FlagByte(flags, CDrawingElement::kFlagHidden);
    property.selected = FlagByte(flags, CDrawingElement::kFlagSelected);
    property.receivesShadows = FlagByte(flags, CDrawingElement::kFlagReceivesShadows);
    property.locked = FlagByte(flags, CDrawingElement::kFlagLocked);
    // Mirroring reverses the winding of triangles, so mirrored instances must not share a group
    // with the others.
    property.mirrored = instance->GetTransformation().IsMirrored() ? 1 : 0;
    return property;
}

// Builds eight positions and twelve lines, and hands the caller a reference to adopt.
Vor::Sg::vlGeometry* MakeBoxOutlineGeometry(const orlend::geometry::CBoundingBox3d& box)
{
    // Twelve edges as index pairs: the loop 0, 1, 3, 2, the loop 4, 5, 7, 6, then the four links
    // from i to i + 4. The two corners of a pair differ in one bit, which fits a corner numbering
    // with one bit per axis.
    static constexpr unsigned short kPairs[24] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7,
                                                  7, 6, 6, 4, 0, 4, 1, 5, 3, 7, 2, 6};
    vlSmartPointer<Vor::Sg::vlGeometry> node = detail::MakeNode<Vor::Sg::vlGeometry>();
    vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
    // Emptied first so that extendBy grows the bound from the corners alone.
    bound->empty();
    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    if (attr->configureVertexArray(format, 8, 0, nullptr) != 8)
    {
        throw std::bad_alloc();
    }
    for (unsigned i = 0; i < 8; ++i)
    {
        const Vor::Math::vlVec3f corner = PointToVec3f(box.GetCorner(static_cast<int>(i)));
        attr->setPosition(i, corner);
        bound->extendBy(corner);
    }
    if (attr->configureIndexArray(24, Vor::Gfx::VL_GFX_INDEX_SIZE_16_BIT, 1, nullptr) != 24)
    {
        throw std::bad_alloc();
    }
    Vor::Gfx::vlIndexArray* indices = attr->getIndexArray();
    for (unsigned i = 0; i < 24; ++i)
    {
        indices->setIndex16(i, kPairs[i]);
    }
    // Twelve lines of two indices each use up the 24 entries.
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, 12, 0, 0);
    node->addGeometryAttr(attr);
    node->setBound(bound);
    return node.detach();
}

ModelGraph::ModelGraph() = default;

ModelGraph::~ModelGraph()
{
    // Sets, cache, axes, then the model root.
    m_removed.clear();
    m_changed.clear();
    m_cache.clear();
    m_axes = nullptr;
    m_modelRoot = nullptr;
}

// Creates just an empty root group; component nodes are added by a later Update. A null model is
// refused before anything is changed.
bool ModelGraph::Attach(orlend::model::CTarvioModel* model)
{
    if (model == nullptr)
    {
        return false;
    }
    m_model = model;
    m_options = model->GetRenderingOptions();
    m_modelRoot = detail::MakeNode<Vor::Sg::vlGroup>();
    return !m_modelRoot.isNull();
}

// Keeps components of other models out of the change sets. It is also false for a null component
// and before Attach, so callers need no checks of their own.
bool ModelGraph::OwnsComponent(const CComponent* component) const
{
    return component != nullptr && m_model != nullptr && component->GetModel() == m_model;
}

// Sets m_state without looking at it, so it must not be called while a full rebuild is pending, or
// that rebuild would shrink to a partial one. OnEntityChanged tests for this first.
void ModelGraph::Mark(CComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    m_state = kSomeChanged;
    m_changed.insert(component);
}

void ModelGraph::OnEntityChanged(CEntity* entity)
{
    if (entity == nullptr || m_state == kRebuildAll)
    {
        return;
    }
    CComponent* component = DrawingComponentOf(entity);
    if (OwnsComponent(component))
    {
        Mark(component);
    }
}

// For losses that cannot be traced to a component: the whole tree is rebuilt, which makes the
// recorded sets pointless.
void ModelGraph::OnEntityLostUnheard()
{
    if (m_model == nullptr)
    {
        return;
    }
    m_state = kRebuildAll;
    m_changed.clear();
    m_removed.clear();
}

// Reacts to removed definitions only. The component is stored as a key for the cache lookup in
// ApplyChanges.
void ModelGraph::OnComponentNotification(int32_t kind, CComponent* component)
{
    if (m_state == kRebuildAll || kind != orlend::model::kDefinitionRemoved ||
        !OwnsComponent(component))
    {
        return;
    }
    m_state = kSomeChanged;
    m_removed.insert(component);
}

// Adds components that may need a new node although no notification named them: the active one
// and, while section cuts are shown, those with an active section plane. Cut geometry is made
// together with its component's node, so refreshing a cut means rebuilding that component.
void ModelGraph::OnOperationEnd()
{
    if (m_state == kRebuildAll || m_model == nullptr)
    {
        return;
    }
    if (CComponent* active = orlend::model::CTarvioModel::GetActiveComponent(m_model))
    {
        m_changed.insert(active);
    }
    if (m_options != nullptr && m_options->GetDisplaySectionCuts())
    {
        CComponent* root = m_model->FindRootComponent();
        if (root != nullptr)
        {
            if (ActivePlaneOf(root) != nullptr)
            {
                m_changed.insert(root);
            }
            if (orlend::model::CDefinitionList* list = root->GetDefinitionList())
            {
                for (int32_t i = 0; i < list->GetCount(); ++i)
                {
                    CComponentDefinition* definition = list->GetDefinitionAt(i);
                    if (definition != nullptr && ActivePlaneOf(definition) != nullptr)
                    {
                        m_changed.insert(definition);
                    }
                }
            }
        }
    }
    // Set even if nothing was inserted, so the next Update returns true in that case as well.
    m_state = kSomeChanged;
}

// Returns whether there was pending work, not whether a node really changed. The state is copied
// first because it is reset before the return.
bool ModelGraph::Update()
{
    const int32_t state = m_state;
    // m_fresh lists the nodes built by the latest Update, so it is emptied even when there is
    // nothing to do.
    m_fresh.clear();
    if (state == kSomeChanged)
    {
        ApplyChanges();
    }
    else if (state == kRebuildAll)
    {
        // Without this, BuildComponentNode would find the old nodes and return them instead of
        // building.
        m_cache.clear();
        RebuildAll();
    }
    m_state = kClean;
    m_changed.clear();
    m_removed.clear();
    return state != kClean;
}

void ModelGraph::RebuildAll()
{
    if (m_modelRoot.isNull())
    {
        return;
    }
    // Runs from the last child down so that the remaining indices stay valid: three children go as
    // 2, 1, 0.
    for (uint32_t i = m_modelRoot->getChildCount(); i > 0; --i)
    {
        m_modelRoot->removeChild(i - 1);
    }
    // Discards the bound that belonged to the removed children.
    m_modelRoot->setBound(nullptr);
    CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    vlSmartPointer<Vor::Sg::vlNode> node;
    node.adopt(BuildComponentNode(root));
    if (!node.isNull())
    {
        m_modelRoot->appendChild(node);
    }
}

void ModelGraph::DropCachedNode(const CComponent* component)
{
    auto found = m_cache.find(component);
    if (found == m_cache.end())
    {
        return;
    }
    // This copy keeps the node alive after the cache entry is erased, since ReplaceNodeInParents
    // still needs it.
    vlSmartPointer<Vor::Sg::vlNode> node = found->second;
    m_cache.erase(found);
    ReplaceNodeInParents(node, nullptr);
}

// The order within m_changed does not matter. If A contains B and both changed, A may be rebuilt
// with B's old node, and B's own rebuild then swaps that node inside A.
void ModelGraph::ApplyChanges()
{
    for (CComponent* component : m_removed)
    {
        DropCachedNode(component);
    }
    for (CComponent* component : m_changed)
    {
        // Both tests use only the pointer's value, so a removed component is skipped before it is
        // dereferenced below. A component without a cached node needs no work: it is built when
        // something that places it is built.
        if (m_removed.count(component) != 0 || m_cache.count(component) == 0)
        {
            continue;
        }
        // A definition nobody places any more loses its node; a later instance has it built again
        // on demand.
        if (IsDefinition(component) &&
            static_cast<CComponentDefinition*>(component)->GetInstanceCount() == 0)
        {
            DropCachedNode(component);
        }
        else
        {
            RebuildComponent(component);
        }
    }
}

// False means that no new node came back and the old one was kept. A component that is not cached
// counts as done.
bool ModelGraph::RebuildComponent(CComponent* component)
{
    auto found = m_cache.find(component);
    if (found == m_cache.end())
    {
        return true;
    }
    vlSmartPointer<Vor::Sg::vlNode> old = found->second;
    // The entry has to go before the build, which would otherwise return the cached node. The old
    // pointer keeps that node alive for the swap or for putting it back.
    m_cache.erase(found);
    vlSmartPointer<Vor::Sg::vlNode> rebuilt;
    rebuilt.adopt(BuildComponentNode(component));
    if (rebuilt.isNull())
    {
        AddNode(component, old);
        return false;
    }
    ReplaceNodeInParents(old, rebuilt);
    return true;
}

// Adds a reference for the caller, who must adopt or release it.
Vor::Sg::vlNode* ModelGraph::FindNode(const CComponent* component) const
{
    auto found = m_cache.find(component);
    if (found == m_cache.end() || found->second.isNull())
    {
        return nullptr;
    }
    Vor::Sg::vlNode* node = found->second.get();
    Vor::Core::vlObject::ref(node);
    return node;
}

// emplace does not overwrite, so an existing entry has to be erased before a new node is stored
// for the same component.
void ModelGraph::AddNode(const CComponent* component, Vor::Sg::vlNode* node)
{
    m_cache.emplace(component, vlSmartPointer<Vor::Sg::vlNode>(node));
}

// The axes are built on first use and shared by the definition nodes; each call adds a reference
// for its caller.
Vor::Sg::vlNode* ModelGraph::GetAxesNode()
{
    if (m_axes.isNull())
    {
        CoordinateSystemBuilder builder;
        m_axes.adopt(builder.BuildAxes());
    }
    Vor::Core::vlObject::ref(m_axes.get());
    return m_axes.get();
}

// Returns a node with one reference for the caller, whether it was cached or newly built. A
// definition with many instances is built once and its node hangs below many transforms.
Vor::Sg::vlNode* ModelGraph::BuildComponentNode(CComponent* component)
{
    if (component == nullptr)
    {
        return nullptr;
    }
    if (Vor::Sg::vlNode* cached = FindNode(component))
    {
        return cached;
    }
    // 2. The component's node.
    vlSmartPointer<Vor::Sg::vlGroup> node;
    bool image = false;
    if (IsDefinition(component))
    {
        auto* definition = static_cast<CComponentDefinition*>(component);
        vlSmartPointer<Vor::tarvio::ComponentDefinition> definitionNode =
            detail::MakeNode<Vor::tarvio::ComponentDefinition>();
        definitionNode->setDefinition(definition);
        vlSmartPointer<Vor::Sg::vlNode> bounds;
        bounds.adopt(MakeBoxOutlineGeometry(component->GetBounds()));
        definitionNode->setComponentBounds(bounds);
        vlSmartPointer<Vor::Sg::vlNode> axes;
        axes.adopt(GetAxesNode());
        definitionNode->setComponentAxes(axes);
        // Image definitions draw their faces but not their edges; the edge case in the loop below
        // tests this.
        image = definition->GetKind() == orlend::model::kDefinitionImage;
        node = definitionNode.get();
    }
    else
    {
        vlSmartPointer<Vor::tarvio::RootComponent> rootNode =
            detail::MakeNode<Vor::tarvio::RootComponent>();
        rootNode->setComponent(component);
        node = rootNode.get();
    }
    // 3. Cached before the children, so that a definition placed inside itself (which the
    // model refuses) could not recurse without end.
    AddNode(component, node);
    ++m_builtNodes;
    // A cached node returns earlier, so only newly built ones are listed here.
    m_fresh.emplace_back(node.get());
    // 4. Face builders read the smoothed normals.
    if (orlend::model::CSmoothNormalCache* normals = component->GetSmoothNormalCache())
    {
        normals->Build(*component);
    }
    // 5. Under an active section plane the geometry goes below a clip plane.
    Vor::Sg::vlGroup* childParent = node.get();
    if (const orlend::model::CSectionPlane* plane = ActivePlaneOf(component))
    {
        vlSmartPointer<Vor::tarvio::ClipPlane> clip = detail::MakeNode<Vor::tarvio::ClipPlane>();
        const orlend::geometry::CPlane3d& equation = plane->GetPlane();
        clip->setPlane(Vec4dToVec4f(equation.a(), equation.b(), equation.c(), equation.d()));
        node->appendChild(clip);
        SectionCutBuilder cuts(m_options);
        // The cut goes next to the clip plane rather than below it, because it lies in that plane
        // and would be clipped at its own surface.
        AppendAdopted(node.get(), cuts.BuildCutNode(plane));
        childParent = clip.get();
    }
    // 6. One builder of each kind.
    FaceBuilder faces(component);
    EdgeBuilder edges(component);
    PolylineBuilder polylines;
    ConstructionLineBuilder lines;
    ConstructionPointBuilder points;
    SectionPlaneBuilder sectionPlanes;
    // Keyed by property, so instances that look alike are gathered wherever they stand in the
    // entity list.
    std::map<Vor::tarvio::ComponentInstanceProperty, std::vector<CComponentInstance*>,
             Vor::tarvio::CompareComponentInstanceProperty>
        instances;
    // 7. The entities in their stored order.
    const int32_t count = component->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        CEntity* entity = component->GetAt(i);
        if (entity == nullptr)
        {
            continue;
        }
        switch (entity->GetEntityType())
        {
        case orlend::model::etComponentInstance:
        case orlend::model::etGroup:
        case orlend::model::etImage:
        {
            auto* instance = static_cast<CComponentInstance*>(entity);
            instances[MakeComponentInstanceProperty(instance)].push_back(instance);
            break;
        }
        case orlend::model::etConstructionLine:
            lines.Add(static_cast<orlend::model::CConstructionLine*>(entity));
            break;
        case orlend::model::etConstructionPoint:
            points.Add(static_cast<orlend::model::CConstructionPoint*>(entity));
            break;
        case orlend::model::etEdge:
            if (!image)
            {
                edges.AddEdge(static_cast<orlend::model::CEdge*>(entity));
            }
            break;
        case orlend::model::etFace:
            faces.AddFace(static_cast<orlend::model::CFace*>(entity));
            break;
        case orlend::model::etPolyline3d:
            polylines.Add(static_cast<orlend::model::CPolyline3d*>(entity));
            break;
        case orlend::model::etSectionPlane:
            sectionPlanes.Add(static_cast<orlend::model::CSectionPlane*>(entity));
            break;
        default:
            break;
        }
    }
    // 8. The builders' nodes.
    if (faces.GetFaceCount() > 0)
    {
        AppendAdopted(childParent, faces.Build());
    }
    if (edges.GetEdgeCount() > 0)
    {
        AppendAdopted(childParent, edges.Build());
    }
    if (polylines.m_count > 0)
    {
        AppendAdopted(childParent, polylines.Build());
    }
    if (lines.GetCount() > 0)
    {
        AppendAdopted(childParent, lines.Build());
    }
    if (points.GetCount() > 0)
    {
        AppendAdopted(childParent, points.Build());
    }
    // Section planes are never cut by their own plane.
    if (sectionPlanes.GetCount() > 0)
    {
        AppendAdopted(node.get(), sectionPlanes.Build());
    }
    // 9. The instances, one group per property.
    if (!instances.empty())
    {
        vlSmartPointer<Vor::Sg::vlGroup> group = detail::MakeNode<Vor::Sg::vlGroup>();
        for (const auto& entry : instances)
        {
            AppendAdopted(group.get(), BuildInstanceGroup(entry.first, entry.second));
        }
        // Placed under childParent so that an active section plane clips nested components too.
        childParent->appendChild(group);
    }
    // The local smart pointer gives up its reference on return, so the caller needs one of its own
    // besides the cache's.
    Vor::Core::vlObject::ref(node.get());
    return node.get();
}

// Each instance becomes an attribute set, holding a link back to the instance, with a transform
// below it and the shared definition node below that. The caller takes over the group's reference.
Vor::Sg::vlGroup*
ModelGraph::BuildInstanceGroup(const Vor::tarvio::ComponentInstanceProperty& property,
                               const std::vector<CComponentInstance*>& instances)
{
    vlSmartPointer<Vor::tarvio::ComponentInstanceGroup> group =
        detail::MakeNode<Vor::tarvio::ComponentInstanceGroup>();
    group->setComponentInstanceProperty(property);
    for (CComponentInstance* instance : instances)
    {
        vlSmartPointer<Vor::Sg::vlAttrSet> set = detail::MakeNode<Vor::Sg::vlAttrSet>();
        vlSmartPointer<Vor::tarvio::ComponentInstanceAttr> attr =
            detail::MakeNode<Vor::tarvio::ComponentInstanceAttr>();
        attr->setInstance(instance);
        set->appendAttr(attr);
        group->appendChild(set);
        vlSmartPointer<Vor::Sg::vlTransform> transform = detail::MakeNode<Vor::Sg::vlTransform>();
        ConvertTransformation(instance->GetTransformation(), &transform->getMatrix());
        set->appendChild(transform);
        vlSmartPointer<Vor::Sg::vlNode> definition;
        // This is where the recursion happens: an already built definition comes from the cache, a
        // new one is built now. Without a definition the transform simply stays childless.
        definition.adopt(BuildComponentNode(instance->GetDefinition()));
        if (!definition.isNull())
        {
            transform->appendChild(definition);
        }
    }
    return group.detach();
}

} // namespace tarvio::graphics
