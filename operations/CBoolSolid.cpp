/*
 * Builds solids by moving operand geometry into one result definition and then choosing which
 * faces stay. Perform and PerformOuterShell bring each operand into the frame of the active
 * transformation and fold them in one at a time, so after the first step the running result is
 * itself the first operand. MakeOuterShellFromSelection moves loose entities in instead and leaves
 * the rest to SelfIntersect. The steps share m_resultDefinition, which must be set before geometry
 * is moved in, and m_temporaryDefinitions, which gathers used-up definitions for erasing at the
 * end. Region groups are rebuilt at each step and freed before the faces are turned.
 */
#include "operations/CBoolSolid.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "model/CTarvioModel.h"
#include "operations/BoolSolidOperands.h"
#include "operations/CComponentController.h"
#include "operations/CEntityTransformer.h"
#include "operations/CSolidShell.h"
#include "operations/EdgeImprint.h"
#include "operations/FaceIntersection.h"
#include "operations/SolidOrientation.h"

#include <algorithm>
#include <memory>
#include <set>

namespace orlend::model
{

namespace
{

using geometry::CTransformation;

// Nested instances are exploded level by level; a chain deeper than this is left as it is.
constexpr int32_t kMaxExplodePasses = 64;

// Null when the parent is missing or is not a component; the entity itself must not be null.
CComponent* OwnerOf(const CEntity* entity)
{
    return dynamic_cast<CComponent*>(entity->GetParent());
}

void TransformContents(CComponent& component, const CTransformation& transformation)
{
    if (transformation.IsIdentity())
    {
        return;
    }
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    CEntityTransformer transformer(entities);
    transformer.Apply(transformation);
    // The entities have moved, so a box computed from their old positions must not be used again.
    component.InvalidateBounds();
}

// The side flags are not stored with the model: once a combination has chosen the regions,
// the faces are turned in their geometry to point out of the solid and the flags cleared.
void TurnFacesOutward(CComponent& component)
{
    // A positive volume means that the sides point inwards, the same convention as in Combine. The
    // flags have to be right before the loop below, which turns the geometry by them and clears
    // them.
    if (ComputeSignedVolume(component) > 0.0)
    {
        ToggleFaceSides(component);
    }
    for (CFace* face : CollectFaces(component))
    {
        if (face->IsReversedSide())
        {
            // Turns plane and loops and clears the flag: the face keeps its orientation.
            face->Reverse();
        }
    }
}

// The selection keeps only what is still in the component.
void PruneSelection(CEntitySet* selection, const CComponent& component)
{
    if (selection == nullptr)
    {
        return;
    }
    // Gathered first and removed afterwards, so that the set does not change while it is being
    // walked.
    std::vector<CEntity*> gone;
    for (CEntity* entity : *selection)
    {
        if (!component.Contains(entity))
        {
            gone.push_back(entity);
        }
    }
    selection->RemoveVector(gone);
}

// Where the faces of the two operands cross, both get the new edges.
void IntersectAndImprint(CComponent& a, CComponent& b)
{
    std::vector<CEdge*> edgesA;
    std::vector<CEdge*> edgesB;
    // Both edge lists are computed before either component is changed, because imprinting alters
    // the very faces that are being compared.
    IntersectComponentFaces(a, b, edgesA, &edgesB);
    ImprintEdges(a, edgesA);
    ImprintEdges(b, edgesB);
}

// Toggles the operand's face sides when its signed volume has the sign to change.
void ToggleWhen(CComponent& operand, bool toggle)
{
    if (toggle)
    {
        ToggleFaceSides(operand);
    }
}

// The new result instance in the operands' component, once every operand is a solid (the
// one at the unlocked index may be locked), named once, and all lie in that component; null
// otherwise. Checked before anything changes, so that a refused operation leaves the model
// alone.
CComponentInstance* CreateResultFor(CTarvioModel* model, const utils::orlend_ustring& name,
                                    const std::vector<CComponentInstance*>& instances,
                                    size_t unlockedIndex)
{
    std::set<const CComponentInstance*> named;
    for (size_t index = 0; index < instances.size(); ++index)
    {
        const CComponentInstance* instance = instances[index];
        // The null test comes first, so instances.front() is known to be non-null by the time its
        // owner is asked for. An instance listed twice is refused because each operand is used up
        // by the operation. An unlockedIndex equal to the size matches no operand, and then none
        // may be locked.
        if (instance == nullptr || !instance->IsSolid(index == unlockedIndex) ||
            OwnerOf(instance) == nullptr || OwnerOf(instance) != OwnerOf(instances.front()) ||
            !named.insert(instance).second)
        {
            return nullptr;
        }
    }
    return CreateNamedInstance(model, OwnerOf(instances.front()), name);
}

} // namespace

// Constructor and destructor are defined here because the header only declares CSolidShellGroup,
// and unique_ptr needs the complete type to delete the groups.
CBoolSolid::CBoolSolid() = default;

CBoolSolid::~CBoolSolid()
{
    FreeRegions();
}

void CBoolSolid::FreeRegions()
{
    m_regions.clear();
}

void CBoolSolid::AddTemporaryDefinition(CComponent* definition)
{
    if (definition != nullptr)
    {
        m_temporaryDefinitions.insert(definition);
    }
}

// Walks the faces and starts a new group at each one not yet visited. The visited flags are
// cleared first, as flags left from an earlier step would make faces be skipped and belong to no
// region.
int32_t CBoolSolid::CollectRegions()
{
    FreeRegions();
    if (m_resultDefinition == nullptr)
    {
        return 0;
    }
    ClearFaceRuntimeFlags(*m_resultDefinition);
    for (CFace* face : CollectFaces(*m_resultDefinition))
    {
        if (IsFaceVisited(face))
        {
            continue;
        }
        auto group = std::make_unique<CSolidShellGroup>();
        auto shell = std::make_unique<CSolidShell>();
        shell->Build(*m_resultDefinition, face);
        // Ownership of the shell passes to the group here, before BuildShellGroup works on the
        // group from this first shell.
        group->AddShell(shell.release());
        BuildShellGroup(*group, *m_resultDefinition);
        m_regions.push_back(std::move(group));
    }
    return static_cast<int32_t>(m_regions.size());
}

// The members are a set, so a definition added twice is erased once. Without a model the
// definitions are still erased, just not taken from a list. The set is empty afterwards, including
// those that were kept because an instance uses them.
void CBoolSolid::EraseTemporaryDefinitions(CTarvioModel* model)
{
    CDefinitionList* list =
        model != nullptr ? model->GetRootComponent()->GetDefinitionList() : nullptr;
    for (CComponent* component : m_temporaryDefinitions)
    {
        auto* definition = dynamic_cast<CComponentDefinition*>(component);
        // A definition that an instance still uses stays, so that nothing is left pointing
        // at an erased one.
        if (definition == nullptr || definition->GetInstanceCount() > 0)
        {
            continue;
        }
        if (list != nullptr)
        {
            list->RemoveDefinition(definition);
        }
        definition->Erase();
    }
    m_temporaryDefinitions.clear();
}

// The result's definition is noted while the result still exists, and the result is erased before
// the temporary definitions, since a definition with a remaining instance would be kept. The
// return value is null so that callers can return the call directly.
CComponentInstance* CBoolSolid::Fail(CTarvioModel* model, CComponentInstance* result)
{
    FreeRegions();
    if (result != nullptr)
    {
        AddTemporaryDefinition(result->GetDefinition());
        if (CComponent* owner = OwnerOf(result))
        {
            result->EraseFrom(owner);
        }
    }
    EraseTemporaryDefinitions(model);
    m_resultDefinition = nullptr;
    return nullptr;
}

// The instance must be in the result definition before it is exploded, as its contents are
// released into the component that holds it. The emptied instance is then erased from there.
// m_resultDefinition must be set.
void CBoolSolid::MoveIntoResult(CComponentInstance* instance, CEntitySet* selection)
{
    if (CComponent* owner = OwnerOf(instance))
    {
        owner->RemoveEntity(instance);
    }
    m_resultDefinition->AddEntity(instance);
    instance->ExplodeInto(nullptr, selection, true, true);
    instance->EraseFrom(m_resultDefinition);
}

// The definition is made unique first, because its geometry is about to be changed and other
// instances may share it. For example, with an identity active transformation and an instance
// shifted by 5 along x, the contents move by 5 and the placement becomes the identity, so nothing
// moves in space.
CComponentInstance* CBoolSolid::PrepareOperand(CEntitySet* selection, CTarvioModel* model,
                                               const CTransformation& active,
                                               CComponentInstance* instance)
{
    if (instance == nullptr || !ForceInstanceUnique(model, instance))
    {
        return nullptr;
    }
    CComponentDefinition* definition = instance->GetDefinition();
    if (definition == nullptr)
    {
        return nullptr;
    }
    // Registered before anything below can fail, so that Fail and the normal end both find the
    // definition.
    AddTemporaryDefinition(definition);
    // The geometry goes into the frame of the active transformation, where the operands
    // meet; the instance then places it by the identity.
    TransformContents(*definition, active.Inverse() * instance->GetTransformation());
    instance->SetTransformation(CTransformation());
    DetachOutsideAttachments(model, definition);
    std::vector<std::vector<CFace*>> shells;
    // One shell can be used as it is. Several shells, and also none, go through the merge, which
    // may return a different instance; callers must go on with the returned one.
    if (CollectShells(*definition, shells) == 1)
    {
        return instance;
    }
    CComponentInstance* merged = MergeOperandShells(shells, selection, model, instance);
    if (merged != nullptr)
    {
        AddTemporaryDefinition(merged->GetDefinition());
    }
    return merged;
}

// In the first step a and b are both operands. In later steps Perform passes the result as a with
// kFirstIsResult set, so a already lies in the result definition and is neither oriented nor moved
// again. On null the operands may already be changed or moved, and the caller has to clean up.
CComponentInstance* CBoolSolid::Combine(CComponentInstance* result, CComponentInstance* a,
                                        CComponentInstance* b, int32_t operation,
                                        CEntitySet* selection)
{
    if (result == nullptr || a == nullptr || b == nullptr || OwnerOf(a) == nullptr ||
        OwnerOf(a) != OwnerOf(b))
    {
        return nullptr;
    }
    SetOperation(operation);
    const bool moveA = (operation & kFirstIsResult) == 0;
    const int32_t kind = operation & kOperationMask;
    m_resultDefinition = result->GetDefinition();
    CComponentDefinition* da = a->GetDefinition();
    CComponentDefinition* db = b->GetDefinition();
    // With one shared definition, the second mark would overwrite the first and the operands could
    // not be told apart.
    if (m_resultDefinition == nullptr || da == nullptr || db == nullptr || da == db)
    {
        return nullptr;
    }
    if (operation == kSubtract)
    {
        ReverseAllFaces(*db);
    }
    IntersectAndImprint(*da, *db);
    // An accumulated result needs no new orientation, as TurnFacesOutward ended the previous step.
    if (moveA)
    {
        OrientShells(*da);
    }
    OrientShells(*db);
    // The marks have to be set while the operands are still in separate definitions. In a later
    // step the whole accumulated result gets the first operand's mark again, whichever operand its
    // faces came from.
    SetOperandMark(*da, 4);
    SetOperandMark(*db, 5);

    // Union: both operands pointing outwards (negative); subtraction: the first inwards, the
    // second outwards; otherwise both inwards.
    const double va = ComputeSignedVolume(*da);
    const double vb = ComputeSignedVolume(*db);
    // Zero volume is treated like a positive one. With va = -8 and vb = -1, a union toggles
    // neither operand, a subtraction toggles only the first, and an intersection toggles both.
    if (kind == kUnion)
    {
        ToggleWhen(*da, va >= 0.0);
        ToggleWhen(*db, vb >= 0.0);
    }
    else if (kind == kSubtract)
    {
        ToggleWhen(*da, va < 0.0);
        ToggleWhen(*db, vb >= 0.0);
    }
    else
    {
        ToggleWhen(*da, va < 0.0);
        ToggleWhen(*db, vb < 0.0);
    }

    if (moveA)
    {
        MoveIntoResult(a, selection);
    }
    MoveIntoResult(b, selection);

    // Regions are collected only now, when the faces of both operands lie in one definition and
    // can be grouped together.
    CollectRegions();
    for (const std::unique_ptr<CSolidShellGroup>& group : m_regions)
    {
        if (!group->RemoveClassified(kind == kSubtract, *m_resultDefinition))
        {
            FreeRegions();
            return nullptr;
        }
    }
    // The groups were built on the faces as they were, so they go before the faces are turned and
    // coplanar edges removed.
    FreeRegions();
    TurnFacesOutward(*m_resultDefinition);
    m_resultDefinition->RemoveCoplanarEdges(false, false);
    // Pruning comes last, since both the choice of regions and the removal of coplanar edges can
    // take entities out of the definition.
    PruneSelection(selection, *m_resultDefinition);
    return result;
}

// Follows the same path as Combine but without marks, orientation or toggling: each region keeps
// its outer shell, whichever operand its faces came from.
CComponentInstance* CBoolSolid::CombineOuterShell(CComponentInstance* result, CComponentInstance* a,
                                                  CComponentInstance* b, bool moveA,
                                                  CEntitySet* selection)
{
    if (result == nullptr || a == nullptr || b == nullptr || OwnerOf(a) == nullptr ||
        OwnerOf(a) != OwnerOf(b))
    {
        return nullptr;
    }
    m_resultDefinition = result->GetDefinition();
    CComponentDefinition* da = a->GetDefinition();
    CComponentDefinition* db = b->GetDefinition();
    if (m_resultDefinition == nullptr || da == nullptr || db == nullptr || da == db)
    {
        return nullptr;
    }
    IntersectAndImprint(*da, *db);
    // False from the second step on, when a is the result and its geometry is already in place.
    if (moveA)
    {
        MoveIntoResult(a, selection);
    }
    MoveIntoResult(b, selection);
    CollectRegions();
    for (const std::unique_ptr<CSolidShellGroup>& group : m_regions)
    {
        group->KeepOuterShell(*m_resultDefinition);
    }
    FreeRegions();
    TurnFacesOutward(*m_resultDefinition);
    m_resultDefinition->RemoveCoplanarEdges(false, false);
    PruneSelection(selection, *m_resultDefinition);
    return result;
}

// Folds the operands from left to right: a union of A, B and C first joins A and B, then joins C
// to that result. Every refusal up to the creation of the result leaves the model alone; after
// that, failures go through Fail.
CComponentInstance* CBoolSolid::Perform(CTarvioModel* model, const utils::orlend_ustring& name,
                                        const std::vector<CComponentInstance*>& instances,
                                        int32_t operation, CEntitySet* selection)
{
    // Pointers left from an earlier call are forgotten here, not erased.
    m_temporaryDefinitions.clear();
    const int32_t kind = operation & kOperationMask;
    // The mask lets through 0 to 7, of which only 1 to 4 are operations.
    if (model == nullptr || instances.size() < 2 || kind < kIntersect || kind > kInsideFirst)
    {
        return nullptr;
    }
    // Only kInsideFirst passes a real index, so that its second operand may be locked; the size
    // matches none.
    CComponentInstance* result =
        CreateResultFor(model, name, instances, kind == kInsideFirst ? 1 : instances.size());
    if (result == nullptr)
    {
        return nullptr;
    }
    const CTransformation active = CTarvioModel::GetActiveTransform(model);
    CTransformation frame;
    // Read before PrepareOperand resets the first operand's transformation to the identity.
    // Together with the placement at the end, active * frame.Inverse(), this gives the result
    // exactly the transformation the first operand had.
    if (kind == kSubtract || kind == kInsideFirst)
    {
        // Back into the first operand's own frame.
        frame = (active.Inverse() * instances.front()->GetTransformation()).Inverse();
    }
    CComponentInstance* current = PrepareOperand(selection, model, active, instances.front());
    if (current == nullptr)
    {
        return Fail(model, result);
    }
    // Only an intersection strips the first operand. Subtraction and kInsideFirst keep its other
    // entities, while their later operands are stripped below; a union strips none.
    if (kind == kIntersect)
    {
        KeepFacesAndEdges(current);
    }
    for (size_t index = 1; index < instances.size(); ++index)
    {
        CComponentInstance* operand = PrepareOperand(selection, model, active, instances[index]);
        if (operand == nullptr)
        {
            return Fail(model, result);
        }
        if (kind != kUnion)
        {
            KeepFacesAndEdges(operand);
        }
        current = Combine(result, current, operand, operation, selection);
        if (current == nullptr)
        {
            return Fail(model, result);
        }
        // From here on the result stands in for the first operand: a union runs with code 2 in the
        // first step and 10 in the following ones.
        operation |= kFirstIsResult;
    }
    SetOperation(operation);
    // The bit is set by now, as at least one step has run. Codes 9 and 10 take the box minimum as
    // origin, while 11 and 12 keep the first operand's frame from above.
    if (operation == (kIntersect | kFirstIsResult) || operation == (kUnion | kFirstIsResult))
    {
        const geometry::CBoundingBox3d box = m_resultDefinition->GetBounds();
        const geometry::CPoint3d low = box.IsEmpty() ? geometry::CPoint3d() : box.GetMin();
        // With a box minimum of (2, 3, 0) the contents move by (-2, -3, 0) and the placement adds
        // (2, 3, 0) back, so the solid stays where it was.
        frame = CTransformation(geometry::CVector3d(-low.x, -low.y, -low.z));
    }
    // The result is placed where its operands were.
    TransformContents(*m_resultDefinition, frame);
    result->SetTransformation(active * frame.Inverse());
    // By now the operands have been exploded and erased, so their definitions can go. The result's
    // own definition is not in the set, since only Fail adds it.
    EraseTemporaryDefinitions(model);
    return current;
}

// Uses the same scheme as Perform, but no operand may be locked and the origin is always put at
// the box minimum, or left at the frame's origin when the box is empty.
CComponentInstance* CBoolSolid::PerformOuterShell(CTarvioModel* model,
                                                  const utils::orlend_ustring& name,
                                                  const std::vector<CComponentInstance*>& instances,
                                                  CEntitySet* selection)
{
    m_temporaryDefinitions.clear();
    if (model == nullptr || instances.size() < 2)
    {
        return nullptr;
    }
    CComponentInstance* result = CreateResultFor(model, name, instances, instances.size());
    if (result == nullptr)
    {
        return nullptr;
    }
    m_resultDefinition = result->GetDefinition();
    const CTransformation active = CTarvioModel::GetActiveTransform(model);
    CComponentInstance* current = PrepareOperand(selection, model, active, instances.front());
    if (current == nullptr)
    {
        return Fail(model, result);
    }
    for (size_t index = 1; index < instances.size(); ++index)
    {
        CComponentInstance* operand = PrepareOperand(selection, model, active, instances[index]);
        if (operand == nullptr)
        {
            return Fail(model, result);
        }
        current = CombineOuterShell(result, current, operand, index == 1, selection);
        if (current == nullptr)
        {
            return Fail(model, result);
        }
        // The bounds are read after the loop and must reflect the faces dropped in this step.
        m_resultDefinition->InvalidateBounds();
    }
    const geometry::CBoundingBox3d box = m_resultDefinition->GetBounds();
    const geometry::CPoint3d low = box.IsEmpty() ? geometry::CPoint3d() : box.GetMin();
    const geometry::CVector3d offset(low.x, low.y, low.z);
    TransformContents(*m_resultDefinition, CTransformation(-offset));
    result->SetTransformation(active * CTransformation(offset));
    EraseTemporaryDefinitions(model);
    return current;
}

// Only the first entity is checked for an owner, and the result goes into that owner. The selected
// entities are moved, not copied, so they leave the components they were in.
CComponentInstance* CBoolSolid::MakeOuterShellFromSelection(CTarvioModel* model,
                                                            const utils::orlend_ustring& name,
                                                            const std::vector<CEntity*>& selection,
                                                            CEntitySet* selectionSet)
{
    m_temporaryDefinitions.clear();
    if (model == nullptr || selection.empty() || selection.front() == nullptr ||
        OwnerOf(selection.front()) == nullptr)
    {
        return nullptr;
    }
    CComponentInstance* result = CreateNamedInstance(model, OwnerOf(selection.front()), name);
    if (result == nullptr)
    {
        return nullptr;
    }
    m_resultDefinition = result->GetDefinition();

    // The selection with the edges of its faces, each once, in order.
    std::vector<CEntity*> entities;
    CEntitySet listed;
    for (CEntity* entity : selection)
    {
        // Null entries and repeats are skipped; a repeat would otherwise be transformed and moved
        // twice.
        if (entity == nullptr || !listed.Insert(entity))
        {
            continue;
        }
        entities.push_back(entity);
        if (entity->GetEntityType() != etFace)
        {
            continue;
        }
        // The edges go along with their face even when they were not selected. An edge shared by
        // two selected faces is listed once.
        std::unique_ptr<CEnumEdgeFace> edges(static_cast<CFace*>(entity)->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges->Next(edge))
        {
            if (listed.Insert(edge))
            {
                entities.push_back(edge);
            }
        }
    }
    // The inverse of the active transformation is applied to the entities here, and the result is
    // placed by the active one at the end, so that the geometry stays where it was.
    const CTransformation active = CTarvioModel::GetActiveTransform(model);
    TransformSelection(model, active, entities);
    for (CEntity* entity : entities)
    {
        // Adding the result to its own definition would make it contain itself.
        if (entity == result)
        {
            continue;
        }
        if (CComponent* owner = OwnerOf(entity))
        {
            owner->RemoveEntity(entity);
        }
        m_resultDefinition->AddEntity(entity);
    }

    // Each pass explodes the instances found directly in the result, which brings the next level
    // up. For a group within a group, pass 0 frees the inner one, pass 1 explodes it, and pass 2
    // finds none and stops.
    for (int32_t pass = 0; pass < kMaxExplodePasses; ++pass)
    {
        std::vector<CEntity*> contents;
        m_resultDefinition->CollectEntities(contents);
        std::vector<CComponentInstance*> nested;
        for (CEntity* entity : contents)
        {
            if (IsInstanceLike(entity))
            {
                nested.push_back(static_cast<CComponentInstance*>(entity));
            }
        }
        if (nested.empty())
        {
            break;
        }
        for (CComponentInstance* instance : nested)
        {
            // Exploding must not take the contents from other instances of the same definition, so
            // the instance gets its own first, which is then left over and noted for erasing.
            if (ForceInstanceUnique(model, instance))
            {
                AddTemporaryDefinition(instance->GetDefinition());
            }
            instance->ExplodeInto(nullptr, nullptr, true, true);
            instance->EraseFrom(m_resultDefinition);
        }
    }

    // Runs after the exploding, as it works on the faces directly in the result definition.
    SelfIntersect(result);
    PruneSelection(selectionSet, *m_resultDefinition);
    m_resultDefinition->InvalidateBounds();
    result->SetTransformation(active);
    EraseTemporaryDefinitions(model);
    return result;
}

// Points m_resultDefinition at the given instance's definition, because CollectRegions works on
// that member, and leaves it there on return.
void CBoolSolid::SelfIntersect(CComponentInstance* instance)
{
    if (instance == nullptr || instance->GetDefinition() == nullptr)
    {
        return;
    }
    m_resultDefinition = instance->GetDefinition();
    CComponent& definition = *m_resultDefinition;
    std::vector<CEdge*> edges;
    // The definition is passed as both operands, so one edge list is enough and the second is left
    // null.
    IntersectComponentFaces(definition, definition, edges, nullptr);
    ImprintEdges(definition, edges);
    // An edge where more than two faces meet is no soft fold.
    for (CEdge* edge : CollectEdges(definition))
    {
        if (edge->GetUseCount() > 2 && edge->GetFlagBit3())
        {
            edge->SetSoftAndSmooth(false, false);
        }
    }
    // The regions are grouped after imprinting, so that they are made of the split faces and an
    // outer shell can end at the new edges.
    CollectRegions();
    for (const std::unique_ptr<CSolidShellGroup>& group : m_regions)
    {
        group->KeepOuterShell(definition);
    }
    FreeRegions();
    TurnFacesOutward(definition);
    definition.RemoveCoplanarEdges(false, false);
}

} // namespace orlend::model
