#pragma once

// Turns the scene-graph drawing settings off for a while: for each argument that is
// true, the matching setting ("GfxUseSceneGraphOnScreen", "GfxUseSceneGraphOffScreen") is
// remembered and cleared. Restore (or the end of the scope) sets back to true each
// setting that was true before; nothing is written to the store.

namespace orlend::prefs
{

class SceneGraphSuspender
{
public:
    SceneGraphSuspender(bool onScreen, bool offScreen);
    ~SceneGraphSuspender();
    SceneGraphSuspender(const SceneGraphSuspender&) = delete;
    SceneGraphSuspender& operator=(const SceneGraphSuspender&) = delete;

    void Restore();

private:
    bool m_restoreOnScreen = false;
    bool m_restoreOffScreen = false;
};

} // namespace orlend::prefs
