/*
 * Prepares the operands of solid operations and tidies up around them: it creates named instances,
 * cuts annotations loose from outside, orders and counts solids, and merges the shells of one
 * instance. The entity type is tested before a pointer is cast, with IsInstanceLike as the common
 * gate for instances. MergeOperandShells is the longest path: it splits shells into temporary
 * instances made by CreateNamedInstance and joins them again one by one through CBoolSolid.
 */
#include "operations/BoolSolidOperands.h"

#include "annotations/CDimension.h"
#include "annotations/CText.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "geometry/CTransformation.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/CTarvioModel.h"
#include "operations/CBoolSolid.h"
#include "operations/CEntityTransformer.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace orlend::model
{

namespace
{

bool IsDimension(const CEntity* entity)
{
    const int32_t type = entity->GetEntityType();
    return type == etDimension || type == etDimensionLinear || type == etDimensionRadial;
}

} // namespace

// Callers static_cast to CComponentInstance once this returns true, so a type added here must
// derive from that class. The entity must not be null.
bool IsInstanceLike(const CEntity* entity)
{
    const int32_t type = entity->GetEntityType();
    return type == etComponentInstance || type == etGroup || type == etImage;
}

// Creates a definition and its first instance under the same name and puts the instance into the
// parent. Null means that the model or parent was missing or one of the two could not be made.
CComponentInstance* CreateNamedInstance(CTarvioModel* model, CComponent* parent,
                                        const utils::orlend_ustring& name)
{
    if (model == nullptr || parent == nullptr)
    {
        return nullptr;
    }
    CComponentDefinition* definition = model->CreateDefinition(name);
    CComponentInstance* instance = definition != nullptr ? definition->NewInstance() : nullptr;
    if (instance == nullptr)
    {
        return nullptr;
    }
    instance->SetName(name);
    parent->AddEntity(instance);
    return instance;
}

// Detaches texts and dimensions that lie outside the definition but are attached to something in
// it. It works in two passes, so that no back-reference iterator is open while an annotation is
// being detached.
void DetachOutsideAttachments(CTarvioModel* model, CComponent* definition)
{
    CBackReferenceMap* references = model != nullptr ? model->FindBackReferences() : nullptr;
    if (references == nullptr || definition == nullptr)
    {
        return;
    }
    // The definition's entities with the vertices of its edges, which points attach to too.
    std::vector<CEntity*> entities;
    definition->CollectEntities(entities);
    CEntitySet inside;
    inside.InsertVector(entities);
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() == etEdge)
        {
            const auto* edge = static_cast<CEdge*>(entity);
            inside.Insert(edge->GetStartVertex());
            inside.Insert(edge->GetEndVertex());
        }
    }
    std::vector<CEntity*> attached;
    CEntitySet listed;
    for (CEntity* entity : inside)
    {
        std::unique_ptr<CBackReferenceIterator> referrers(references->NewIterator(entity));
        CEntity* referrer = nullptr;
        while (referrers != nullptr && referrers->Next(referrer))
        {
            // Insert comes last and tells whether the entity is new, so only matching referrers
            // are listed, and a text attached to two inside entities is detached once.
            if (referrer != nullptr && !inside.Contains(referrer) &&
                (referrer->GetEntityType() == etText || IsDimension(referrer)) &&
                listed.Insert(referrer))
            {
                attached.push_back(referrer);
            }
        }
    }
    for (CEntity* entity : attached)
    {
        if (entity->GetEntityType() == etText)
        {
            static_cast<annotations::CText*>(entity)->DetachForCopy({}, false);
        }
        else
        {
            static_cast<annotations::CDimension*>(entity)->DetachOutside(
                annotations::CDimension::EntitySet{}, false);
        }
    }
}

void TransformSelection(CTarvioModel* /*model*/, const geometry::CTransformation& transformation,
                        const std::vector<CEntity*>& selection)
{
    if (transformation.IsIdentity() || selection.empty())
    {
        return;
    }
    CEntityTransformer transformer(selection);
    transformer.Apply(transformation.Inverse());
}

void KeepFacesAndEdges(CComponentInstance* instance)
{
    CComponentDefinition* definition = instance != nullptr ? instance->GetDefinition() : nullptr;
    if (definition == nullptr)
    {
        return;
    }
    // Erasing goes by a collected list, not by the definition's own container, which changes with
    // each erase.
    std::vector<CEntity*> entities;
    definition->CollectEntities(entities);
    for (CEntity* entity : entities)
    {
        const int32_t type = entity->GetEntityType();
        if (type != etFace && type != etEdge)
        {
            definition->EraseEntity(entity);
        }
    }
}

// Orders instances by how far the minimum corner of their box lies from the minimum corner of all
// boxes together. A null or an entity that is no instance gives false and an empty list.
bool OrderInstancesByDistance(const std::vector<CEntity*>& entities,
                              std::vector<CComponentInstance*>& ordered)
{
    ordered.clear();
    std::vector<geometry::CBoundingBox3d> boxes;
    geometry::CBoundingBox3d joint;
    for (CEntity* entity : entities)
    {
        if (entity == nullptr || !IsInstanceLike(entity))
        {
            ordered.clear();
            return false;
        }
        auto* instance = static_cast<CComponentInstance*>(entity);
        geometry::CBoundingBox3d box;
        instance->GetBounds(box);
        joint.Union(box);
        ordered.push_back(instance);
        boxes.push_back(box);
    }
    // No instance has any extent, or the input was empty; the input order stands.
    if (joint.IsEmpty())
    {
        return true;
    }
    const geometry::CPoint3d corner = joint.GetMin();
    std::vector<double> distances;
    for (const geometry::CBoundingBox3d& box : boxes)
    {
        // With minimum corners (0,0,0) and (3,4,0) the joint corner is (0,0,0) and the distances
        // are 0 and 5. An instance with an empty box counts as 0 and so moves to the front.
        distances.push_back(box.IsEmpty() ? 0.0 : (box.GetMin() - corner).Length());
    }
    std::vector<size_t> order(ordered.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted, not the instances, so that they keep matching the distances. The stable
    // sort leaves instances at equal distance in their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&distances](size_t a, size_t b) { return distances[a] < distances[b]; });
    std::vector<CComponentInstance*> sorted;
    for (size_t index : order)
    {
        sorted.push_back(ordered[index]);
    }
    ordered = std::move(sorted);
    return true;
}

// All or nothing: a single loose edge or an instance that is not solid makes the result 0, as does
// an empty definition.
int32_t CountSolidInstances(CComponent* definition)
{
    if (definition == nullptr)
    {
        return 0;
    }
    std::vector<CEntity*> entities;
    definition->CollectEntities(entities);
    for (const CEntity* entity : entities)
    {
        if (!IsInstanceLike(entity) ||
            !static_cast<const CComponentInstance*>(entity)->IsSolid(false))
        {
            return 0;
        }
    }
    return static_cast<int32_t>(entities.size());
}

// Nested mode looks inside the one selected instance and does not use ignoreLock. Otherwise,
// instances that are not solid are just left out of the count, while any other entity voids it:
// three instances with two solid give 2, and adding a loose face gives 0.
int32_t CountSelectedSolids(const std::vector<CEntity*>& selection, bool nested, bool ignoreLock)
{
    if (nested)
    {
        if (selection.size() != 1 || selection.front() == nullptr ||
            !IsInstanceLike(selection.front()))
        {
            return 0;
        }
        return CountSolidInstances(
            static_cast<CComponentInstance*>(selection.front())->GetDefinition());
    }
    int32_t count = 0;
    for (const CEntity* entity : selection)
    {
        if (entity == nullptr || !IsInstanceLike(entity))
        {
            return 0;
        }
        if (static_cast<const CComponentInstance*>(entity)->IsSolid(ignoreLock))
        {
            ++count;
        }
    }
    return count;
}

// Joins the shells of one instance into a single solid. The first shell stays in the instance, and
// the source definition is changed even when the merge later fails and null is returned.
CComponentInstance* MergeOperandShells(const std::vector<std::vector<CFace*>>& shells,
                                       CEntitySet* selection, CTarvioModel* model,
                                       CComponentInstance* instance)
{
    CComponentDefinition* source = instance != nullptr ? instance->GetDefinition() : nullptr;
    auto* owner = instance != nullptr ? dynamic_cast<CComponent*>(instance->GetParent()) : nullptr;
    if (source == nullptr || owner == nullptr || shells.size() < 2)
    {
        return nullptr;
    }
    CBoolSolid merger;
    CComponentInstance* result = CreateNamedInstance(model, owner, u"Result");
    if (result == nullptr)
    {
        return nullptr;
    }
    // Every shell after the first moves, faces with their edges, into an instance of its own.
    std::vector<CComponentInstance*> parts;
    for (size_t index = 1; index < shells.size(); ++index)
    {
        CComponentInstance* part = CreateNamedInstance(model, owner, u"TempInstance");
        if (part == nullptr)
        {
            break;
        }
        CComponentDefinition* target = part->GetDefinition();
        // The part takes the instance's transformation, so the moved faces keep their place in the
        // common owner.
        part->SetTransformation(instance->GetTransformation());
        merger.AddTemporaryDefinition(target);
        CEntitySet moved;
        for (CFace* face : shells[index])
        {
            source->RemoveEntity(face);
            target->AddEntity(face);
            std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
            CEdge* edge = nullptr;
            while (edges->Next(edge))
            {
                // Neighbouring faces of a shell share edges; the set makes sure each edge is moved
                // only once.
                if (moved.Insert(edge))
                {
                    source->RemoveEntity(edge);
                    target->AddEntity(edge);
                }
            }
        }
        parts.push_back(part);
    }
    // Three shells need two parts. If creating one failed, current starts as null, nothing is
    // combined and the function returns null after the cleanup.
    CComponentInstance* current = parts.size() + 1 == shells.size() ? instance : nullptr;
    int32_t operation = CBoolSolid::kUnion;
    for (CComponentInstance* part : parts)
    {
        if (current == nullptr)
        {
            break;
        }
        current = merger.Combine(result, current, part, operation, selection);
        // The first round combines the instance with a part. From then on the first operand is
        // what the previous Combine returned, and the flag tells it so.
        operation |= CBoolSolid::kFirstIsResult;
    }
    // Reached after success and after a failed part or Combine alike, so the temporary definitions
    // are cleared in each case.
    merger.EraseTemporaryDefinitions(model);
    return current;
}

} // namespace orlend::model
