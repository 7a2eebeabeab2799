/*
 * Finds out whether an entity is a text, a linear or a radial dimension and calls its own method
 * to drop or add its back references. Other entities, and null, pass through without effect.
 */
#include "operations/AnnotationBackReferences.h"

#include "annotations/CDimensionLinear.h"
#include "annotations/CDimensionRadial.h"
#include "annotations/CText.h"

namespace orlend::model
{

namespace
{

// The visitor is a generic lambda, instantiated for each concrete class, so the three need only
// share the method names.
template <typename Visit>
void WithReferenceHolder(CEntity* annotation, Visit visit)
{
    if (auto* text = dynamic_cast<annotations::CText*>(annotation))
    {
        visit(*text);
    }
    else if (auto* linear = dynamic_cast<annotations::CDimensionLinear*>(annotation))
    {
        visit(*linear);
    }
    else if (auto* radial = dynamic_cast<annotations::CDimensionRadial*>(annotation))
    {
        visit(*radial);
    }
}

} // namespace

void DetachAnnotationReferences(CEntity* annotation)
{
    WithReferenceHolder(annotation, [](auto& holder) { holder.UnregisterReferences(); });
}

void AttachAnnotationReferences(CEntity* annotation)
{
    WithReferenceHolder(annotation, [](auto& holder) { holder.RegisterReferences(); });
}

} // namespace orlend::model
