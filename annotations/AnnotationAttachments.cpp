/*
 * Finds the annotation interfaces of model entities by dynamic_cast and gathers the annotations of
 * an entity list in list order.
 */
#include "annotations/IAnnotationAttachment.h"
#include "kernel/CEntity.h"

namespace orlend::annotations
{

IAnnotationAttachment* AsAnnotationAttachment(model::CEntity* entity)
{
    return dynamic_cast<IAnnotationAttachment*>(entity);
}

ITextScreenAttachment* AsTextScreenAttachment(model::CEntity* entity)
{
    return dynamic_cast<ITextScreenAttachment*>(entity);
}

void CollectAnnotations(const std::vector<model::CEntity*>& entities,
                        std::vector<IAnnotationAttachment*>& annotations)
{
    for (model::CEntity* entity : entities)
    {
        // Null entries and entities without the interface cast to null and are skipped;
        // annotations already in the output stay.
        if (IAnnotationAttachment* annotation = AsAnnotationAttachment(entity))
        {
            annotations.push_back(annotation);
        }
    }
}

} // namespace orlend::annotations
