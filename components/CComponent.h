#pragma once

// The container of drawable entities: the model's root and the body of every component
// definition. It keeps its entities in insertion order in an ordered set that stays safe to
// change while it is walked (erasing leaves holes a walk skips), answers the container
// interface that undo, the topology and the operations use, records additions and removals
// in the open undo operation, caches its bounds with two content flags, and holds the
// component-level managers (relationships, definitions, materials, layers). It owns its
// sets and lists, not its entities or managers: those leave through their own erase.

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "kernel/CDBListener.h"
#include "model/IEntityContainer.h"
#include "model/OrderedSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::model
{

class CDefinitionList;
class CEntitySet;
class CMaterial;
class CRelationship;
class CRelationshipMap;
class CSmoothNormalCache;
class CSectionPlane;
class CTransparencySorter;
class CInstancePath;
class CTarvioModel;

// Makers of the material and layer managers a new component holds and reads itself into.
// The model's makers are in place from the moment the library is loaded (see
// ComponentServices.h); a caller may replace them, and with none set a component holds no
// managers and its file form cannot be read or written.
struct ComponentManagerMakers
{
    CEntity* (*makeMaterialManager)() = nullptr;
    CEntity* (*makeLayerManager)() = nullptr;
    // Empties a manager for the component's reset (the layer manager keeps a new default
    // layer).
    void (*resetManager)(CEntity* manager) = nullptr;
};
void SetComponentManagerMakers(const ComponentManagerMakers& makers);
const ComponentManagerMakers& GetComponentManagerMakers();

class CComponent : public CDrawingElement, public IEntityContainer, public CDBListener
{
    ORLEND_DECLARE_SERIAL(CComponent)

public:
    using ElementSet = OrderedSet<CDrawingElement*>;

    // Empty sets that grow with use, a new relationship map; the definition list,
    // material and layer managers join as their classes provide them.
    CComponent();
    // The drawing-element part and the active section plane only: no entities, no managers.
    CComponent(const CComponent& other);
    // Takes over the source's entities and managers; with move the source gives them up,
    // without it both share them until the source is detached (DetachContents).
    CComponent(CComponent& source, bool move);
    CComponent& operator=(const CComponent&) = delete;
    // Frees the component's own lists only, never its entities or managers.
    ~CComponent() override;

    // CEntity
    void Erase() override;
    // The managers and the relationship map of a component whose read failed.
    void FreeOwnedParts() override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CComponent(*this); }
    void Swap(CEntity* other) override;
    CTarvioModel* GetModel() const override;
    // Its own class, the active section plane, the entities (edges, faces, the rest; their own
    // checks only with a results map) and the definition list's class.
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etComponent; }

    // Every entity, then every definition of the list, lets its GL objects go.
    void ReleaseGLResources(render::IDrawingHelper* helper) override;

    // Drawing-element bounds: every entity under the transformation; the cached box.
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    void GetBounds(geometry::CBoundingBox3d& box) const override;

    // IEntityContainer
    int32_t GetCount() const override { return static_cast<int32_t>(m_entities.GetCount()); }
    bool IsEmpty() const override { return m_entities.GetCount() == 0; }
    bool Contains(const CEntity* entity) const override;
    // Inserts (once), re-parents and posts "EntityChanged"; nothing (false) for null, an
    // entity that is no drawing element, or an instance, group or image whose definition
    // contains this component or is it (a cycle of definitions).
    bool Add(CEntity* entity) override;
    bool Remove(CEntity* entity) override;
    // Empties the sets and the managers' containers without erasing or re-parenting.
    void RemoveAll() override;
    CEntity* GetAt(int32_t index) const override;
    IEntityIterator* CreateIterator() override { return m_entities.CreateIterator(); }

    // CDBListener: an erased entity leaves the watched list.
    void OnEntityErased(CEntity* entity) override;

    // The component's own slots.
    // Erases every entity (last first), recorded for undo.
    virtual void EraseAllEntities();
    // Erases the contents and the component's own dictionaries without undo records and
    // resets the managers.
    virtual void Reset();
    // Adds the definitions of the instances, groups and images to the set and, with
    // recursion, theirs (each definition expanded once, so a cyclic file ends).
    virtual void CollectDefinitions(CEntitySet& set, bool recursive) const;
    virtual bool CanContainInstanceOf(const CComponent* /*definition*/) const { return true; }
    virtual void InvalidateBounds();
    virtual void ReportBounds(CDrawingElement* entity);

    // Adding and removing with undo records while an operation is open. An add that Add
    // refuses for closing a cycle of definitions records nothing and answers null.
    CEntity* AddEntity(CEntity* entity);
    bool RemoveEntity(CEntity* entity);
    // Erases the entity's relationships, removes it, then erases it even when it was not
    // held; answers whether it was removed.
    bool EraseEntity(CEntity* entity);
    // Drawing elements (and each face's edges) are added, relationships go to the map,
    // anything else is skipped; each entity once.
    void AddEntities(const std::vector<CEntity*>& entities);
    IEntityIterator* CreateEntityIterator() { return m_entities.CreateIterator(); }
    void CollectEntities(std::vector<CEntity*>& entities);
    ElementSet& GetEntitySet() { return m_entities; }
    const ElementSet& GetAnnotatedEntities() const { return m_annotatedEntities; }

    geometry::CBoundingBox3d GetBounds() const;
    geometry::CPoint3d GetBoundsCenter() const;
    // The box of the entities under the inverse of the editing transformation, which a
    // definition keeps (empty for other components). It is made when asked, after the
    // entities reported since the last one: it walks each placed definition's whole
    // content, which bounds made level by level must not do.
    geometry::CBoundingBox3d GetSecondaryBounds() const;
    bool HasViewDependentContent() const;
    bool HasSectionPlanes() const;
    bool IsBoundsValid() const { return m_boundsValid; }
    // Clears the three cached-state flags (the bounds and the two content flags made with
    // them) of this component alone, so the next question recomputes them; answers false.
    bool ClearCachedState();
    // Vertices call it when they move: the box stays unless the point leaves its inside.
    void InvalidateBoundsUnlessInside(const geometry::CPoint3d& point);
    bool HasOnlySectionPlanes() const;
    // False as soon as an instance is met or an edge is not used by exactly two faces; else
    // true with at least 6 edges and more than 3 faces.
    bool IsClosedSolid() const;
    // The radius of the last edge's arc curve, scanning from the last entity; 0 when none.
    double GetLastArcRadius() const;
    // Applies a transformation read from an old file to the geometry, here and in every
    // definition, once.
    void ApplyLegacyTransformation();
    // The active section plane; null for none, or when options are given that hide section
    // cuts, or when the plane is no longer held here.
    CDrawingElement* GetActiveSectionPlane(bool displaySectionCuts = true) const;
    void SetActiveSectionPlane(CDrawingElement* plane);

    // The section planes among the entities (as of the last bounds computation or
    // addition).
    const std::vector<CDrawingElement*>& GetSectionPlanes() const { return m_sectionPlanes; }

    CRelationshipMap* GetRelationshipMap() const { return m_relationshipMap; }
    CDefinitionList* GetDefinitionList() const { return m_definitionList; }
    CEntity* GetMaterialManager() const { return m_materialManager; }
    CEntity* GetLayerManager() const { return m_layerManager; }
    // Removes the relationship from the map and erases it.
    void EraseRelationship(CRelationship* relationship);

    // The owning model of a root component.
    void SetModel(CTarvioModel* model) { m_model = model; }

    void SetEditTransformation(const geometry::CTransformation& transformation)
    {
        RareTransformations().edit = transformation;
    }
    void ResetEditTransformation()
    {
        if (m_rareTransformations)
        {
            m_rareTransformations->edit = geometry::CTransformation();
        }
    }
    const geometry::CTransformation& GetEditTransformation() const
    {
        return m_rareTransformations ? m_rareTransformations->edit : IdentityTransformation();
    }
    // The model's axes, kept while the definition is open for editing.
    void SetPendingTransformation(const geometry::CTransformation& transformation)
    {
        RareTransformations().pending = transformation;
    }
    const geometry::CTransformation& GetPendingTransformation() const
    {
        return m_rareTransformations ? m_rareTransformations->pending : IdentityTransformation();
    }
    const geometry::CTransformation& GetLegacyTransformation() const
    {
        return m_rareTransformations ? m_rareTransformations->legacy : IdentityTransformation();
    }
    bool IsEditPending() const { return m_editPending; }
    void SetEditPending(bool pending) { m_editPending = pending; }
    int32_t GetDrawCounter() const { return m_drawCounter; }
    void SetDrawCounter(int32_t count) { m_drawCounter = count; }

    // Empties both sets without erasing; without keep also forgets the managers, the active
    // section plane and the smooth-normal cache (none erased).
    void DetachContents(bool keep);
    // Takes every edge here and in every definition of the list out of its curve, releasing
    // the curves, and empties the list of curves met while loading.
    void DetachAllCurves();

    // Adds a use (notified) of the component's own material, of every element's material
    // and of every face's back material, here and in every definition of the list.
    void RecountMaterialUses();
    // Appends the own material, then each element's material and face back material not yet
    // listed, then the same for every definition of the list.
    void CollectUsedMaterials(std::vector<CMaterial*>& materials);
    // Erases the edges that only separate two coplanar faces of the same front and back
    // materials and texture mapping (on shown layers); with recursion also in every
    // definition of the list (allDefinitions) or in the definitions placed here.
    void RemoveCoplanarEdges(bool allDefinitions, bool recursive);

    // The smoothed vertex normals of the faces, made empty on first use; owned here.
    CSmoothNormalCache* GetSmoothNormalCache();
    // The same without making it: null until first used. Readers on other threads (a scene's
    // geometry made in slices) take this, as making the cache is a write.
    const CSmoothNormalCache* FindSmoothNormalCache() const { return m_smoothNormals; }
    // Clears every face's work flag 13 and the normal index of each of its edge uses;
    // answers whether an edge is smooth.
    bool ResetVertexNormals();

    // The edges the coplanar cleanup still has to look at; erased ones become null.
    std::vector<CEntity*>& GetWatchedEntities() { return m_watchedEntities; }

    // Drawing passes. DrawContents draws the whole component with all passes; Draw its faces
    // and other elements with section-plane clipping and its section planes; the rest are
    // the passes the instances' drawers forward to. Every push of a pass is undone on every
    // exit.
    void DrawContents(render::IModelView* view);
    void Draw(render::IModelView* view) override;
    void DrawFaces(render::IModelView* view);
    void DrawEdges(render::IModelView* view);
    void DrawBackEdges(render::IModelView* view);
    void DrawBackEdgesOverlay(render::IModelView* view);
    void DrawEdgesItemBuffer(render::IModelView* view);
    void DrawEdgesNPR(render::IModelView* view);
    void DrawAnnotations(render::IModelView* view);
    void DrawPictureInFront(render::IModelView* view);
    void DrawSectionPlanes(render::IModelView* view);
    // The cached bounds as a wire box, grown by the pixel margin; nothing in purpose 1.
    void DrawBoundsBox(render::IModelView* view, double pixelMargin, double lineWidth);
    // 0 outside the view's geometry filter, 1 to test the entities, -1 wholly inside (a
    // null filter is then pushed; the caller pops it).
    int32_t CullAgainstView(render::IModelView* view);

    // Hit bits (bit 0 hit, bit 1 near miss; mode 2: 0 incomplete, 1 hits, 2 none).
    int32_t Pick(shadows::IPickHelper* helper) override;
    // The nearest entity hit along the interval; its path joins the caller's.
    bool IntersectRay(const geometry::CLineInterval& ray, double scale, geometry::CPoint3d& point,
                      CInstancePath* path, bool skipHidden) override;
    // The ray from the line's point onward.
    bool IntersectRayAt(const geometry::CLine3d& line, double scale, geometry::CPoint3d& point,
                        CInstancePath* path, bool skipHidden);
    // The box of what the options show, under the transformation.
    geometry::CBoundingBox3d GetVisibleBounds(const geometry::CTransformation& transformation,
                                              const appearance::CRenderingOptions* options);

    // Type codes the annotated set keeps: instances, dimensions, groups and texts.
    static bool IsAnnotatedType(int32_t type);

    void Serialize(mfc::CArchive& archive) override;

protected:
    void ComputeBounds() const;
    // Before ComputeBounds walks the entities: the placed definitions whose bounds are not
    // known are computed first, deepest first, through a work list on the heap, so that
    // computing the bounds of definitions nested many thousand levels deep takes no stack
    // per level.
    void ComputePlacedBoundsFirst() const;
    void DrawUnsorted(render::IModelView* view);
    void DrawSorted(render::IModelView* view);
    void DrawOwnFaces(render::IModelView* view, bool transparent, CTransparencySorter* sorter);
    void DrawOwnElements(render::IModelView* view);
    void DrawOwnEdges(render::IModelView* view);
    // The active section plane when it clips this component's drawing.
    CSectionPlane* ClippingSectionPlane(const appearance::CRenderingOptions* options) const;
    // Sets the content flags an element brings: view-dependent for guides and texts, both
    // flags as a placed definition has them.
    void NoteContentFlags(const CDrawingElement* element) const;
    // The managers that are entities of their own (not the relationship map).
    std::vector<CEntity*> ManagerEntities() const;
    // Empties the managers for Reset.
    void ResetManagers();
    void ReadEntities(mfc::CArchive& archive);
    // After a read that stopped inside the entity list: the edges of the faces read so far
    // that the list would have named later become the component's, so that erasing it frees
    // them and their vertices.
    void HoldEdgesOfReadFaces();
    void ReadCurrentForm(mfc::CArchive& archive, uint32_t version);
    void ReadOldForm(mfc::CArchive& archive, uint32_t version);
    void WriteCurrentForm(mfc::CArchive& archive);
    // A manager of the file form: read or written inline; a missing one fails the archive.
    static void SerializeManager(CEntity* manager, mfc::CArchive& archive);
    // The definition list's read. Only a model's root holds definitions: the own list of any
    // other component (a damaged file's) hands what it read to the read's unheld entities,
    // which the root's list takes up, so that every definition of the model is one its list
    // erases.
    void ReadDefinitionList(mfc::CArchive& archive);
    void RemoveDuplicateDictionaries();
    // Inserts into both sets as the type asks; false when already held.
    bool InsertElement(CDrawingElement* element);
    // InsertElement for an element that the entity set does not hold.
    void AppendNewElement(CDrawingElement* element);

    ElementSet m_entities;
    ElementSet m_annotatedEntities;
    CRelationshipMap* m_relationshipMap = nullptr;
    CDefinitionList* m_definitionList = nullptr;
    mutable geometry::CBoundingBox3d m_bounds;
    mutable bool m_boundsValid = false;
    mutable bool m_hasViewDependentContent = false;
    mutable bool m_hasSectionPlanes = false;
    CEntity* m_materialManager = nullptr;
    CEntity* m_layerManager = nullptr;
    bool m_editPending = false;
    mutable geometry::CBoundingBox3d m_secondaryBounds;
    // Entities were reported since the secondary box was made.
    mutable bool m_secondaryStale = false;
    // ComputeBounds is running, or waits on the work list of ComputePlacedBoundsFirst for
    // the definitions it places: the entities reported are the component's own, whose
    // containers were told when they changed.
    mutable bool m_computingBounds = false;
    // The transformations few components ever hold (identity while absent): the one an old
    // file stored with the component, the one of an open edit, and the model's axes kept
    // while the definition is open. Apart, so that the many components of a model of nested
    // groups carry one pointer for them.
    struct RareTransformationSet
    {
        geometry::CTransformation legacy;
        geometry::CTransformation edit;
        geometry::CTransformation pending;
    };
    RareTransformationSet& RareTransformations();
    static const geometry::CTransformation& IdentityTransformation();
    std::unique_ptr<RareTransformationSet> m_rareTransformations;
    CDrawingElement* m_activeSectionPlane = nullptr;
    mutable std::vector<CDrawingElement*> m_sectionPlanes;
    CTarvioModel* m_model = nullptr;
    int32_t m_drawCounter = 0;
    std::vector<CEntity*> m_watchedEntities;
    CSmoothNormalCache* m_smoothNormals = nullptr;
};

} // namespace orlend::model
