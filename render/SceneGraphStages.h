#pragma once

// The stages that draw the model through the view's engine scene. TraverseSceneGraph loads
// the camera matrices into the engine context and has the scene traverse its graph, which
// draws the opaque packages and records the rest in the traversal's display list;
// DrawDisplayList replays selected entries of that list; RenderSceneGraph groups the two and
// picks, from the frame's pass marker, whether the graph is traversed (opaque pass) or only
// the recorded transparent entries are replayed (transparent pass).
//
// They need the scene form of the StageContext (a traversal, and the engine context of the
// render surface, else the one the traversal is bound to); with the fallback form they draw
// nothing. Interface thread only, with the view's GL context current.

#include "render/RenderStage.h"

namespace tarvio::graphics
{

class TraverseSceneGraph : public RenderStage
{
public:
    // Resets the traversal, binds the engine context to it and starts it on that context's
    // viewport.
    void Prepare(StageContext& context) override;
    // Loads the matrices, then the scene traverses its graph.
    void Render(StageContext& context) override;
};

// The display list of n entries (numbered from 0) is seen as two lists: the first is every
// entry but n - 2 (0 to n - 3, then n - 1: the opaque packages and the closing state), the
// second the last two (n - 2, the blending packages, and n - 1).
class DrawDisplayList : public RenderStage
{
public:
    DrawDisplayList() = default;
    DrawDisplayList(bool first, bool second) : m_drawFirstList(first), m_drawSecondList(second) {}
    // Loads the matrices, replays the selected lists, and loads the matrices again (without
    // the view-matrix hint) for whatever draws next.
    void Render(StageContext& context) override;

    bool m_drawFirstList = true;
    bool m_drawSecondList = false;
};

class RenderSceneGraph : public GroupRenderStage
{
public:
    // Children: the traversal stage, then the display-list stage (first list only).
    RenderSceneGraph();
    // In the transparent pass (pass marker 2) only the second list is replayed and the graph
    // is not traversed; otherwise the graph is traversed and the first list replayed.
    void Prepare(StageContext& context) override;

    TraverseSceneGraph& GetTraverseStage() { return m_traverse; }
    DrawDisplayList& GetDisplayListStage() { return m_displayList; }

private:
    TraverseSceneGraph m_traverse;
    DrawDisplayList m_displayList{true, false};
};

} // namespace tarvio::graphics
