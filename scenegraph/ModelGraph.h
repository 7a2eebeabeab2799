#pragma once

// ModelGraph: the engine nodes of a model's component hierarchy, kept current with as little
// rebuilding as possible. Every component (the root component and each definition) becomes
// one node holding the nodes of its own entities and one group per kind of instance; an
// instance is an attribute set with its instance attribute, a transform and the node of its
// definition, which is made once and shared by all its instances.
//
// Between frames the graph only records what changed (the components marked, the
// definitions removed); the next Update rebuilds just those nodes and hangs each new node in
// every place where the old one hung. The cache holds one reference per node; the model is
// not retained.

#include "platform/engine/VLCore/vlSmartPointer.h"
#include "velmoraext/GroupingKeys.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::geometry
{
class CBoundingBox3d;
} // namespace orlend::geometry

namespace orlend::model
{
class CComponent;
class CComponentInstance;
class CEntity;
class CTarvioModel;
} // namespace orlend::model

namespace Vor::Sg
{
class vlGeometry;
class vlGroup;
class vlNode;
} // namespace Vor::Sg

namespace tarvio::graphics
{

// The instance's drawing key: material, layer (null on the default layer), the hidden,
// selected, receives-shadows and locked flags and whether its transformation mirrors.
Vor::tarvio::ComponentInstanceProperty
MakeComponentInstanceProperty(const orlend::model::CComponentInstance* instance);

// The twelve edges of the box as one line geometry over its eight corners (corner i takes
// the maximum x for bit 0, y for bit 1, z for bit 2), with the box as its bound. A new
// reference owned by the caller.
Vor::Sg::vlGeometry* MakeBoxOutlineGeometry(const orlend::geometry::CBoundingBox3d& box);

class ModelGraph
{
public:
    // Dirty states.
    static constexpr int32_t kClean = 0;
    static constexpr int32_t kSomeChanged = 1;
    static constexpr int32_t kRebuildAll = 2;

    ModelGraph();
    ~ModelGraph();
    ModelGraph(const ModelGraph&) = delete;
    ModelGraph& operator=(const ModelGraph&) = delete;

    // Stores the model and its options and replaces the model root group by a new empty
    // one; false for a null model.
    bool Attach(orlend::model::CTarvioModel* model);
    // Applies the recorded changes; true when it did anything.
    bool Update();

    // Recorders (nothing is recorded while everything waits to be rebuilt).
    void OnOperationEnd();
    void OnComponentNotification(int32_t kind, orlend::model::CComponent* component);
    void OnEntityChanged(orlend::model::CEntity* entity);
    // An entity of this model went away without a change heard for it while it was still
    // placed (its removal was not announced): the graph cannot tell which component drew
    // it, so everything is rebuilt at the next update.
    void OnEntityLostUnheard();

    void RebuildAll();
    bool RebuildComponent(orlend::model::CComponent* component);
    void ApplyChanges();

    // The component's node, a new reference; built and cached on first request.
    Vor::Sg::vlNode* BuildComponentNode(orlend::model::CComponent* component);
    // A new instance group reference: one attribute set, transform and definition node per
    // instance, in list order.
    Vor::Sg::vlGroup*
    BuildInstanceGroup(const Vor::tarvio::ComponentInstanceProperty& property,
                       const std::vector<orlend::model::CComponentInstance*>& instances);
    // The axes node shared by every definition node (new reference).
    Vor::Sg::vlNode* GetAxesNode();
    // The cached node (new reference) or null.
    Vor::Sg::vlNode* FindNode(const orlend::model::CComponent* component) const;
    // Inserts into the cache; an existing entry for the component stays.
    void AddNode(const orlend::model::CComponent* component, Vor::Sg::vlNode* node);

    orlend::model::CTarvioModel* GetModel() const { return m_model; }
    Vor::Sg::vlGroup* GetModelRoot() const { return m_modelRoot.get(); }
    int32_t GetDirtyState() const { return m_state; }
    size_t GetCachedCount() const { return m_cache.size(); }
    const std::set<orlend::model::CComponent*>& GetChangedSet() const { return m_changed; }
    const std::set<orlend::model::CComponent*>& GetRemovedSet() const { return m_removed; }
    // Component nodes built since construction (the first build and every rebuild).
    uint64_t GetBuiltNodeCount() const { return m_builtNodes; }
    // The component nodes the last Update built, each once, in the order they were built: the
    // only parts of the graph whose groups can lack geometry the frame draws.
    const std::vector<Vor::Core::vlSmartPointer<Vor::Sg::vlNode>>& GetFreshNodes() const
    {
        return m_fresh;
    }

private:
    bool OwnsComponent(const orlend::model::CComponent* component) const;
    void Mark(orlend::model::CComponent* component);
    void DropCachedNode(const orlend::model::CComponent* component);

    orlend::model::CTarvioModel* m_model = nullptr;
    orlend::appearance::CRenderingOptions* m_options = nullptr;
    Vor::Core::vlSmartPointer<Vor::Sg::vlGroup> m_modelRoot;
    Vor::Core::vlSmartPointer<Vor::Sg::vlNode> m_axes;
    std::map<const orlend::model::CComponent*, Vor::Core::vlSmartPointer<Vor::Sg::vlNode>> m_cache;
    int32_t m_state = kRebuildAll;
    std::set<orlend::model::CComponent*> m_changed;
    std::set<orlend::model::CComponent*> m_removed;
    uint64_t m_builtNodes = 0;
    std::vector<Vor::Core::vlSmartPointer<Vor::Sg::vlNode>> m_fresh;
};

} // namespace tarvio::graphics
