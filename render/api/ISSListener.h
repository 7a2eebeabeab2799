#pragma once

// An observer of a model's selection: tools and view delegates register with the selection
// set and are told about every change of it, synchronously from the changing call.

namespace orlend::model
{
class CEntity;
class CSelectionSet;
} // namespace orlend::model

namespace orlend::render
{

enum SelectionEvent : int
{
    kSelectionAdded = 0,   // the entity was added
    kSelectionRemoved = 1, // the entity was removed
    kSelectionCleared = 2, // the selection was emptied (no entity)
    kSelectionChanged = 3, // several changes at once (no entity)
};

class ISSListener
{
public:
    virtual ~ISSListener() = default;
    virtual void OnSelectionChanged(model::CSelectionSet* selection, int event,
                                    model::CEntity* entity) = 0;
};

} // namespace orlend::render
