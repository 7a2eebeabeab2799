#pragma once

// The scene moves of a view over its model's page list: the next and the previous scene,
// both wrapping around at the ends; the count of scenes in animations; the name of a scene
// being added; and whether adding the first scene shows the scene tabs. The list stays the
// caller's: the view selects the scene and shows it. No GL.

#include "foundation/orlend_ustring.h"

#include <climits>
#include <cstdint>

namespace orlend::model
{
class CPageList;
class CTarvioPage;
} // namespace orlend::model

namespace orlend::render
{

class SceneNavigation
{
public:
    // The index to show after or before the selected one (-1 when none is selected) of count
    // scenes; -1 when there are none. With one scene both answer 0.
    static int32_t NextIndex(int32_t count, int32_t selected);
    static int32_t PreviousIndex(int32_t count, int32_t selected);
    // The same from the list's selected scene; -1 for a null or empty list.
    static int32_t NextIndex(const model::CPageList* pages);
    static int32_t PreviousIndex(const model::CPageList* pages);
    // The scenes included in animations, counted up to the limit at most; 0 without a list.
    static int CountAnimated(const model::CPageList* pages, int limit = INT_MAX);
    static bool HasSeveral(const model::CPageList* pages);
    // The wanted name, or a numbered "Scene #" when it is empty or a scene has it already.
    static utils::orlend_ustring NameForNewScene(const model::CPageList& pages,
                                                 const utils::orlend_ustring& wanted);

    // Whether adding the first scene shows the scene tabs (on unless switched off).
    void SetTabsShownForFirstScene(bool shown) { m_tabsShownForFirstScene = shown; }
    bool GetTabsShownForFirstScene() const { return m_tabsShownForFirstScene; }

private:
    bool m_tabsShownForFirstScene = true;
};

} // namespace orlend::render
