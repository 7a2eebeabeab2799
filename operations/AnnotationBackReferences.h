#pragma once

// The detach and attach steps around a change of what a text or dimension is attached to:
// the back references it holds in the model's back-reference map are taken out before the
// change and put in again after it, so that the map never keeps an entity the annotation
// no longer refers to. Other entities hold none and are left alone.

namespace orlend::model
{

class CEntity;

void DetachAnnotationReferences(CEntity* annotation);
void AttachAnnotationReferences(CEntity* annotation);

} // namespace orlend::model
