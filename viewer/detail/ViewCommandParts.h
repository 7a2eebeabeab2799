#pragma once

// What the two halves of the view's command table share: the options, the tool manager and
// the redraws the handlers work with, and the functions that add each half's entries.

#include "viewer/ViewCommands.h"

#include <vector>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::render
{
class CToolManager;
}

namespace viewcommands
{

// The process-wide current tool manager; null without one.
orlend::render::CToolManager* CurrentToolManager();
// The options of the view's model; without a view those of the current model.
orlend::appearance::CRenderingOptions* ViewOptions(ViewCommandTarget& target);
// The options of the current model (fog and the section commands act on those).
orlend::appearance::CRenderingOptions* CurrentModelOptions();
// The view redraws (without erasing).
void Redraw(ViewCommandTarget& target);
// Every view of the active document redraws.
void RefreshViews();
void AlwaysEnabled(ViewCommandTarget& target, ViewCommandUpdate& update);

// Standard views, camera history, projections, the camera tools and the scenes.
void AddCameraCommands(std::vector<ViewCommandEntry>& table);
// Face styles, edges, display options, sections, axes and shadows.
void AddDisplayCommands(std::vector<ViewCommandEntry>& table);

} // namespace viewcommands
