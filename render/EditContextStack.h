#pragma once

// The component-edit context a view draws in: the stack of edit draw modes (one per open
// instance or edited model, kDrawModeActive when empty) and the active path of the
// instances drawing passes through, outermost first. It decides from the top mode whether
// colours fade and which entities are hidden; the view supplies the rendering options'
// settings. Pops of an empty stack or path do nothing. No GL, no model access.

#include "render/api/IModelView.h"

#include <vector>

namespace orlend::render
{

class EditContextStack
{
public:
    // The top mode, kDrawModeActive on an empty stack.
    int TopMode() const { return m_modes.empty() ? kDrawModeActive : m_modes.back(); }
    void PushMode(int mode) { m_modes.push_back(mode); }
    void PopMode();
    // The mode of a new edit context: outside the active component unless that is the root.
    void BeginModel(bool editingRoot)
    {
        PushMode(editingRoot ? kDrawModeActive : kDrawModeOutside);
    }

    // The mode inside an instance entered from the top mode: nothing inside it fades while
    // inactive parts are hidden; an instance of the edited component is the open one when
    // the active path equals the model's edit path, another instance otherwise.
    int ModeInsideInstance(bool inactiveHidden, bool ofEditedComponent, bool isOpenPath) const;

    void EnterPath(model::CEntity* entity) { m_path.push_back(entity); }
    void LeavePath();
    const InstancePathList& GetPath() const { return m_path; }
    int GetPathDepth() const { return static_cast<int>(m_path.size()); }

    // Inside another instance of the edited component, or outside the edited component.
    bool IsInEditContext() const;
    // Whether colours fade, and whether by the inactive fade (outside) rather than the
    // instance fade.
    bool FadesColors() const { return IsInEditContext(); }
    bool FadesAsOutside() const { return TopMode() == kDrawModeOutside; }
    // Whether an entity that may be hidden at all is hidden under the options' "hide the
    // rest of the model" and "hide similar instances" settings.
    bool Hides(bool inactiveHidden, bool instanceHidden) const;

private:
    std::vector<int> m_modes;
    InstancePathList m_path;
};

} // namespace orlend::render
