/*
 * Maps cursor ids to handles and hands the platform work to one installed implementation. A lookup
 * asks the implementation for a system cursor first, then the built-in table, whose handles are
 * loaded on first use and kept, then the cursors added at run time, and ends at the default
 * cursor. All of it shares one state object behind a lock. Until an implementation is installed,
 * lookups give null, and setting a cursor or finding one by file name fails.
 */
#include "tools/CBaseCursors.h"

#include <mutex>

namespace
{

// Builds the table with null handles, which mean "not loaded yet". Lookup takes the first row with
// a matching id, so ids have to be unique. Names need not be: 658 and 736 both use cursor_scale,
// and each row keeps its own handle.
std::vector<CursorEntry> MakeTable()
{
    return {
        {633, 5, 9, "cursor_select", nullptr},
        {634, 5, 9, "cursor_selectadd", nullptr},
        {636, 5, 9, "cursor_selectsubtract", nullptr},
        {635, 5, 9, "cursor_selectinvert", nullptr},
        {923, 5, 9, "cursor_solidselect", nullptr},
        {924, 5, 9, "cursor_solid1select", nullptr},
        {925, 5, 9, "cursor_solid2select", nullptr},
        {926, 5, 9, "cursor_solidnoselect", nullptr},
        {658, 5, 9, "cursor_scale", nullptr},
        {736, 5, 9, "cursor_scale", nullptr},
        {730, 5, 9, "cursor_scaleno", nullptr},
        {646, 5, 9, "cursor_offset", nullptr},
        {679, 5, 9, "cursor_offsetno", nullptr},
        {640, 5, 9, "cursor_sweep_1", nullptr},
        {678, 5, 9, "cursor_sweepno", nullptr},
        {632, 3, 28, "cursor_line", nullptr},
        {655, 3, 28, "cursor_freehand", nullptr},
        {637, 3, 28, "cursor_rectangle", nullptr},
        {717, 3, 28, "cursor_rectangle3point1", nullptr},
        {732, 3, 28, "cursor_rectangle3point2", nullptr},
        {733, 3, 28, "cursor_rectangle3point3", nullptr},
        {629, 3, 28, "cursor_arc1", nullptr},
        {630, 3, 28, "cursor_arc2", nullptr},
        {631, 3, 28, "cursor_arc3", nullptr},
        {1401, 3, 28, "cursor_arc3point1", nullptr},
        {1402, 3, 28, "cursor_arc3point2", nullptr},
        {1403, 3, 28, "cursor_arc3point3", nullptr},
        {1404, 3, 28, "cursor_arc3pointpie1", nullptr},
        {1405, 3, 28, "cursor_arc3pointpie2", nullptr},
        {1406, 3, 28, "cursor_arc3pointpie3", nullptr},
        {1425, 3, 28, "cursor_arc3pointfit1", nullptr},
        {1426, 3, 28, "cursor_arc3pointfit2", nullptr},
        {1428, 3, 28, "cursor_arc3pointfit3", nullptr},
        {641, 0, 0, "cursor_move", nullptr},
        {673, 0, 0, "cursor_no_move", nullptr},
        {642, 0, 0, "cursor_movecopy", nullptr},
        {672, 0, 0, "cursor_movefold", nullptr},
        {643, 0, 0, "cursor_rotate", nullptr},
        {644, 0, 0, "cursor_rotateadd", nullptr},
        {713, 0, 0, "cursor_rotateno", nullptr},
        {419, 0, 0, "cursor_orbit", nullptr},
        {900, 0, 0, "cursor_orbit3d", nullptr},
        {1003, 0, 0, "cursor_dolly", nullptr},
        {901, 0, 0, "cursor_dolly_soi", nullptr},
        {418, 0, 0, "cursor_turn", nullptr},
        {903, 0, 0, "cursor_turn_soi", nullptr},
        {420, 0, 0, "cursor_walk", nullptr},
        {904, 0, 0, "cursor_walk_soi", nullptr},
        {466, 0, 0, "cursor_walkno", nullptr},
        {659, 0, 0, "cursor_ns", nullptr},
        {660, 0, 0, "cursor_ew", nullptr},
        {661, 0, 0, "cursor_nesw", nullptr},
        {662, 0, 0, "cursor_nwse", nullptr},
        {667, 0, 0, "cursor_ene", nullptr},
        {666, 0, 0, "cursor_nne", nullptr},
        {664, 0, 0, "cursor_wnw", nullptr},
        {665, 0, 0, "cursor_nnw", nullptr},
        {663, 0, 0, "cursor_Nodrop", nullptr},
        {918, 0, 0, "Cursor_No_Select_SOI2", nullptr},
        {927, 0, 0, "cursor_add_camera_guide", nullptr},
        {653, 0, 25, "cursor_positioncamera", nullptr},
        {902, 0, 25, "cursor_positioncamera_soi", nullptr},
        {639, 0, 5, "cursor_extrude", nullptr},
        {755, 0, 5, "cursor_extrudeadd", nullptr},
        {707, 0, 5, "cursor_extrudeno", nullptr},
        {645, 8, 22, "cursor_eraser", nullptr},
        {656, 5, 28, "cursor_label", nullptr},
        {638, 6, 27, "cursor_measure", nullptr},
        {731, 6, 27, "cursor_measureadd", nullptr},
        {668, 11, 10, "cursor_ClosedHand", nullptr},
        {671, 11, 10, "cursor_OpenHand", nullptr},
        {670, 7, 9, "cursor_PointHand", nullptr},
        {421, 0, 12, "cursor_zoom", nullptr},
        {422, 0, 12, "cursor_zoomwindow", nullptr},
        {905, 0, 12, "cursor_zoomfov_soi", nullptr},
        {907, 0, 12, "cursor_zoom_soi", nullptr},
        {906, 0, 12, "cursor_zoomwindow_soi", nullptr},
        {651, 6, 0, "cursor_eyedropper", nullptr},
        {1413, 6, 0, "cursor_eyedropperable", nullptr},
        {1414, 6, 0, "cursor_eyedropperableno", nullptr},
        {845, 9, 23, "cursor_Match", nullptr},
        {647, 6, 0, "cursor_paint", nullptr},
        {680, 6, 0, "cursor_paintno", nullptr},
        {681, 6, 0, "cursor_paint5", nullptr},
        {648, 6, 0, "cursor_paint2", nullptr},
        {649, 6, 0, "cursor_paint3", nullptr},
        {650, 6, 0, "cursor_paint4", nullptr},
        {1407, 4, 28, "cursor_classifier", nullptr},
        {1408, 4, 28, "cursor_classifiable", nullptr},
        {1409, 4, 28, "cursor_classifiableno", nullptr},
        {1410, 4, 28, "cursor_classifier_all", nullptr},
        {1411, 4, 28, "cursor_classifiable_all", nullptr},
        {1412, 4, 28, "cursor_classifiable_allno", nullptr},
        {1429, 4, 28, "cursor_classifiable_remove", nullptr},
        {1430, 0, 28, "cursor_classifiable_removeno", nullptr},
        {1431, 0, 28, "cursor_classifiable_remove_all", nullptr},
    };
}

// Cursors are asked for on the interface thread; the lock only keeps a stray call from
// another thread from tearing the lists.
struct CursorState
{
    // Recursive because the implementation is called with the lock held and may call back on the
    // same thread, for example into AddCursor() while it adds a cursor from a file. A plain mutex
    // would deadlock there.
    std::recursive_mutex lock;
    // Not owned: nothing here deletes it, so it has to outlive its installation.
    CBaseCursors::IMPL* implementation = nullptr;
    std::vector<CursorEntry> table;
    std::vector<CursorEntry> added;
    // Starts one below the first id, because AddCursor() increments before it uses the number.
    int lastAddedId = kFirstAddedCursorId - 1;

    CursorState() : table(MakeTable()) {}
};

// The state is built on the first call, so code that runs during static initialization can use it
// too.
CursorState& State()
{
    static CursorState state;
    return state;
}

} // namespace

// Swaps the pointer only; null uninstalls. Handles already loaded stay in the table.
void InstallCursors(CBaseCursors::IMPL* implementation)
{
    std::lock_guard guard(State().lock);
    State().implementation = implementation;
}

CBaseCursors::IMPL* GetInstalledCursors()
{
    std::lock_guard guard(State().lock);
    return State().implementation;
}

// The lock covers just the fetching of the pointer, not the call on it. The result is false when
// nothing is installed.
bool SetCursor(CursorHandle cursor)
{
    CBaseCursors::IMPL* implementation = GetInstalledCursors();
    return implementation != nullptr && implementation->SetCursor(cursor);
}

// Null comes back when no implementation is installed; otherwise an unknown id falls through to
// the default cursor.
CursorHandle GetCursor(int id)
{
    CursorState& state = State();
    std::lock_guard guard(state.lock);
    CBaseCursors::IMPL* implementation = state.implementation;
    if (implementation == nullptr)
        return nullptr;
    if (id == 0)
        return implementation->GetDefaultCursor();
    // System cursors win: an id the implementation knows here never reaches the table or the added
    // list.
    if (CursorHandle system = implementation->GetSystemCursor(id))
        return system;
    for (CursorEntry& entry : state.table)
    {
        if (entry.id != id)
            continue;
        // Loaded once and kept. A failed load leaves the handle null, so the next request for this
        // id tries again.
        if (entry.handle == nullptr)
            entry.handle = implementation->LoadTableCursor(entry);
        if (entry.handle != nullptr)
            return entry.handle;
        // No other row can match, so the search goes on in the added cursors.
        break;
    }
    for (const CursorEntry& entry : state.added)
    {
        if (entry.id == id && entry.handle != nullptr)
            return entry.handle;
    }
    return implementation->GetDefaultCursor();
}

// Returns the id of an added cursor with this name, ignoring case, so asking again for the same
// file doesn't load it twice once it is in the list. The hot spot plays no part in the match. With
// no implementation the result is 0, an id that GetCursor() treats as the default cursor.
int FindOrAddCursor(const orlend::utils::orlend_ustring& fileName, int hotSpotX, int hotSpotY)
{
    CursorState& state = State();
    std::lock_guard guard(state.lock);
    if (state.implementation == nullptr)
        return 0;
    for (const CursorEntry& entry : state.added)
    {
        if (orlend::utils::orlend_ustring(entry.name.c_str()).CompareNoCase(fileName) == 0)
            return entry.id;
    }
    // Nothing is recorded in the list by this function itself; the implementation does the loading
    // and supplies the id.
    return state.implementation->AddCursorFromFile(fileName, hotSpotX, hotSpotY);
}

// Stores a copy under a fresh id and ignores the id in the given entry. The first cursor gets
// kFirstAddedCursorId, the second one more, and so on. Names aren't checked for duplicates here.
int AddCursor(const CursorEntry& entry)
{
    CursorState& state = State();
    std::lock_guard guard(state.lock);
    CursorEntry copy = entry;
    copy.id = ++state.lastAddedId;
    state.added.push_back(std::move(copy));
    return state.lastAddedId;
}

// Returns the live table, not a copy: GetCursor() fills in handles behind this reference, and a
// reset replaces the rows, so don't hold on to single entries. No lock is held while the caller
// reads.
const std::vector<CursorEntry>& GetCursorTable()
{
    return State().table;
}

// Brings back the built-in rows with null handles, so each cursor is loaded anew when next asked
// for. The old handles are dropped without being released, and the installed implementation stays.
void ResetCursorsForTesting()
{
    CursorState& state = State();
    std::lock_guard guard(state.lock);
    state.added.clear();
    // Numbering starts over, so ids handed out before the reset will be given to other cursors.
    state.lastAddedId = kFirstAddedCursorId - 1;
    state.table = MakeTable();
}
