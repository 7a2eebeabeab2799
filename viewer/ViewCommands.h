#pragma once

// The commands of the model view: standard views, camera history and projections, the camera
// tools, face styles and their toolbar twins, edges and display options, section planes and
// cuts, axes, shadows, scenes and the scene animation (ids in tools/CommandIds.h). Each id of
// the table has a handler and, for most, an update rule that enables, checks or sets the text
// of its menu item or toolbar button. The table is built once, on the first request, and is
// the one entry point of the frame, the menus and the toolbars: RunViewCommand runs a
// handler, UpdateViewCommand fills an update record, and ApplyViewCommandUpdate puts a record
// onto a wx update event.
//
// Handlers and rules act on a ViewCommandTarget (the application's view implements it), on
// the view's model options and shadow settings, and on the process-wide current tool manager.
// Nothing here needs the window system, so the rules and handlers run without a display.
// Interface thread only.

#include "foundation/orlend_ustring.h"

#include <optional>
#include <vector>

class wxUpdateUIEvent;

namespace orlend::render
{
class CBaseDoc;
class CMorrelView;
} // namespace orlend::render

// What an update rule says about its item; a field left empty leaves that part of the item
// as it is. check: 0 clear, 1 checked, 2 indeterminate (a tool lower on the tool stack).
// Menus show 2 checked; toolbars draw it with their indeterminate look.
struct ViewCommandUpdate
{
    std::optional<bool> enabled;
    std::optional<int> check;
    std::optional<orlend::utils::orlend_ustring> text;
};

// What the commands act on. The application's view answers with itself and its document.
class ViewCommandTarget
{
public:
    virtual ~ViewCommandTarget() = default;
    // The model view; null when there is none (the commands then do nothing).
    virtual orlend::render::CMorrelView* GetCommandView() = 0;
    // The view's document; null when there is none.
    virtual orlend::render::CBaseDoc* GetCommandDocument() = 0;
    // The projection commands mark the document modified (it never asks to be saved).
    virtual void MarkDocumentModified() = 0;
    // Play: the view plays its scenes and, when that gives a slideshow, runs the modal
    // animation player over it.
    virtual void PlayScenes() = 0;
};

using ViewCommandHandler = void (*)(ViewCommandTarget& target);
using ViewCommandRule = void (*)(ViewCommandTarget& target, ViewCommandUpdate& update);

struct ViewCommandEntry
{
    int id = 0;
    ViewCommandHandler handler = nullptr;
    // Null: the item is left as it is.
    ViewCommandRule update = nullptr;
};

// Every command of the view, built on the first request.
const std::vector<ViewCommandEntry>& GetViewCommandTable();
// The entry of the id; null when the id is none of the view's.
const ViewCommandEntry* FindViewCommand(int id);
// Runs the id's handler; false when the id is none of the view's.
bool RunViewCommand(int id, ViewCommandTarget& target);
// Fills the record from the id's update rule; false when the id is none of the view's.
bool UpdateViewCommand(int id, ViewCommandTarget& target, ViewCommandUpdate& update);
// Puts the record onto the event: enable, check (checked for any non-zero state) and text.
void ApplyViewCommandUpdate(const ViewCommandUpdate& update, wxUpdateUIEvent& event);

// Registers the orbit tool's command in the command registry under its id, which the view
// executes to start the temporary orbit of a middle-button drag. The application calls it
// once at start-up.
void RegisterOrbitToolCommand();

// The tool state of a tool command on the current tool manager: 1 when the current tool was
// started by the id, 2 when a tool of the id lies lower on the stack, else 0.
int ToolCommandState(int commandId);
