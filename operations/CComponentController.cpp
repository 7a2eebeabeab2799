/*
 * Splits one instance off from the definition it shares, by sending that definition through
 * CCopier and switching the instance to the result. MakeUnique checks its arguments, registers
 * what has to stay shared, copies, names and lists the copy, moves the instance over and calls
 * RebindAnnotations last. That step and GetCopy both read the source-to-copy map in m_copier, so
 * the copier may not be reset between the copy and their use.
 */
#include "operations/CComponentController.h"

#include "annotations/CFontManager.h"
#include "annotations/IAnnotationAttachment.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "components/CInstancePath.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "operations/AnnotationBackReferences.h"
#include "operations/CFilteredIterator.h"
#include "operations/IEntityMatch.h"

namespace orlend::model
{

namespace
{

// Null, or a manager that is no container, adds nothing. The copier takes ownership of the new
// iterator.
void AddManagerIterator(CCopier& copier, CEntity* manager)
{
    if (auto* container = dynamic_cast<IEntityContainer*>(manager))
    {
        copier.AddSharedEnumerator(container->CreateIterator());
    }
}

// A copy is no longer the library model it was downloaded as.
void RemoveVandrelModelId(CEntity& entity)
{
    // Lives until the function returns, so the removal below is not recorded for undo.
    UndoRecordingSuspender suspender;
    CAttributeContainer* container = entity.GetAttributeContainer();
    if (container == nullptr)
    {
        return;
    }
    auto* dictionary = dynamic_cast<CAttributeNamed*>(
        container->FindDictionary(etAttributeNamed, utils::orlend_ustring(u"3DVandrel")));
    if (dictionary != nullptr)
    {
        dictionary->RemoveValue(utils::orlend_ustring(u"ModelID"));
    }
}

} // namespace

CComponentController::CComponentController(CTarvioModel* model, CComponentInstance* instance)
    : m_model(model), m_instance(instance)
{
}

bool CComponentController::MakeUnique(bool always)
{
    CComponentDefinition* definition =
        m_instance != nullptr ? m_instance->GetDefinition() : nullptr;
    CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (definition == nullptr || root == nullptr || root->GetDefinitionList() == nullptr)
    {
        return false;
    }
    // With a count of 1 the instance already has the definition to itself. With a count of 3 the
    // move leaves the old definition 2 instances and gives the copy 1.
    if (!always && definition->GetInstanceCount() == 1)
    {
        return false;
    }
    CDefinitionList* list = root->GetDefinitionList();
    // An entity registered as shared is written as a mere reference. The definition itself must
    // therefore stay out of the shared ones, or its contents would not be copied.
    CEntitySet excluded;
    excluded.Insert(definition);
    CNotInSetMatch notDefinition(&excluded);
    // The enumerators of an earlier call point at walks and tests that are gone.
    m_copier.Reset(true);
    AddManagerIterator(m_copier, root->GetMaterialManager());
    AddManagerIterator(m_copier, root->GetLayerManager());
    if (m_model->GetFontManager() != nullptr)
    {
        m_copier.AddSharedEnumerator(m_model->GetFontManager()->CreateIterator());
    }
    // Nested definitions stay shared: only this definition's own entities are copied.
    std::unique_ptr<IEntityIterator> definitions(list->CreateIterator());
    // The filter holds plain pointers to the iterator and the test, so both must outlive
    // CopyEntity, which walks the filter twice: once to store and once to load.
    m_copier.AddSharedEnumerator(new CFilteredIterator(definitions.get(), &notDefinition));

    auto* copy = dynamic_cast<CComponentDefinition*>(m_copier.CopyEntity(definition));
    // The copier keeps the filter, which is not used again: its inner walk and test go now.
    definitions.reset();
    if (copy == nullptr)
    {
        return false;
    }
    copy->SetName(list->MakeUniqueName(definition->GetName(), true, nullptr));
    // The copier renews GUIDs for component instances only, so a definition needs this call.
    copy->NewGuid();
    RemoveVandrelModelId(*copy);
    list->AddDefinition(copy, false);
    // From here the instance places the copy, while texts and dimensions still refer to the old
    // entities until RebindAnnotations has run.
    definition->RemoveInstance(m_instance);
    copy->AddInstance(m_instance);
    RebindAnnotations();
    return true;
}

void CComponentController::RebindAnnotations()
{
    std::vector<CComponent*> components{m_model->FindRootComponent()};
    if (const CInstancePath* editPath = m_model->FindEditPath())
    {
        // The loop works on its own copy of the path and does not depend on the model's pointer
        // staying valid.
        const CInstancePath path = *editPath;
        for (int32_t index = 0; index < path.GetCount(); ++index)
        {
            if (auto* instance = dynamic_cast<CComponentInstance*>(path.GetInstanceAt(index)))
            {
                if (instance->GetDefinition() != nullptr)
                {
                    components.push_back(instance->GetDefinition());
                }
            }
        }
    }
    for (CComponent* component : components)
    {
        std::vector<CEntity*> entities;
        component->CollectEntities(entities);
        for (CEntity* entity : entities)
        {
            annotations::IAnnotationAttachment* annotation =
                annotations::AsAnnotationAttachment(entity);
            if (annotation == nullptr || !annotation->RefersTo(m_instance))
            {
                continue;
            }
            // References are gathered before the loop, because RebindReferences changes what the
            // annotation refers to while the loop runs.
            CEntitySet references;
            annotation->CollectReferences(references, true);
            for (CEntity* reference : references)
            {
                CEntity* copied = m_copier.GetCopy(reference);
                if (copied == nullptr)
                {
                    continue;
                }
                // Back references must match what the annotation refers to at each moment: they
                // are taken off the old targets before the rebind and put on the new ones after
                // it.
                DetachAnnotationReferences(entity);
                entity->MarkChanged(true);
                annotation->RebindReferences(reference, copied);
                AttachAnnotationReferences(entity);
            }
        }
    }
}

bool MakeInstanceUnique(CTarvioModel* model, CComponentInstance* instance)
{
    // The source-to-copy map ends with this temporary controller; a caller that needs GetCopy has
    // to keep a controller of its own.
    return CComponentController(model, instance).MakeUnique(false);
}

bool ForceInstanceUnique(CTarvioModel* model, CComponentInstance* instance)
{
    return CComponentController(model, instance).MakeUnique(true);
}

} // namespace orlend::model
