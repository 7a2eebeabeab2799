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

namespace orlend::model
{

namespace
{

// Passes on the entities of an inner iterator that are not in a set.
class CNotInSetIterator : public IEntityIterator
{
public:
    CNotInSetIterator(IEntityIterator* inner, const CEntitySet* excluded)
        : m_inner(inner), m_excluded(excluded)
    {
    }
    void Reset() override { m_inner->Reset(); }
    bool Next(CEntity*& entity) override
    {
        while (m_inner->Next(entity))
        {
            if (!m_excluded->Contains(entity))
            {
                return true;
            }
        }
        return false;
    }

private:
    std::unique_ptr<IEntityIterator> m_inner;
    const CEntitySet* m_excluded;
};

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
    if (!always && definition->GetInstanceCount() == 1)
    {
        return false;
    }
    CDefinitionList* list = root->GetDefinitionList();
    CEntitySet excluded;
    excluded.Insert(definition);
    AddManagerIterator(m_copier, root->GetMaterialManager());
    AddManagerIterator(m_copier, root->GetLayerManager());
    if (m_model->GetFontManager() != nullptr)
    {
        m_copier.AddSharedEnumerator(m_model->GetFontManager()->CreateIterator());
    }
    // Nested definitions stay shared: only this definition's own entities are copied.
    m_copier.AddSharedEnumerator(new CNotInSetIterator(list->CreateIterator(), &excluded));

    auto* copy = dynamic_cast<CComponentDefinition*>(m_copier.CopyEntity(definition));
    if (copy == nullptr)
    {
        return false;
    }
    copy->SetName(list->MakeUniqueName(definition->GetName(), true, nullptr));
    copy->NewGuid();
    RemoveVandrelModelId(*copy);
    list->AddDefinition(copy, false);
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
        std::vector<annotations::IAnnotationAttachment*> annotationList;
        annotations::CollectAnnotations(entities, annotationList);
        for (annotations::IAnnotationAttachment* annotation : annotationList)
        {
            if (!annotation->RefersTo(m_instance))
            {
                continue;
            }
            CEntitySet references;
            annotation->CollectReferences(references, true);
            auto* entity = dynamic_cast<CEntity*>(annotation);
            for (CEntity* reference : references)
            {
                CEntity* copied = m_copier.GetCopy(reference);
                if (copied == nullptr)
                {
                    continue;
                }
                if (entity != nullptr)
                {
                    entity->MarkChanged(true);
                }
                annotation->RebindReferences(reference, copied);
            }
        }
    }
}

bool MakeInstanceUnique(CTarvioModel* model, CComponentInstance* instance)
{
    return CComponentController(model, instance).MakeUnique(false);
}

bool ForceInstanceUnique(CTarvioModel* model, CComponentInstance* instance)
{
    return CComponentController(model, instance).MakeUnique(true);
}

} // namespace orlend::model
