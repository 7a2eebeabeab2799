#pragma once

// Dragging a panel by its header. The drag carries one text item, "DockingTrayHeader:"
// followed by the header id in decimal; every tray window has a drop target that hands the
// header id and the pointer (tray client coordinates) to the tray manager, which moves the
// panel at every drag-over (so a cancelled drag leaves it where the last one put it) and once
// more at the drop. Text from elsewhere is refused.
//
// The window system hands a drop target the dragged data only at the drop, so the text of
// the drag this program runs is also kept while its loop runs and read at each drag-over.
// Interface thread only.

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/string.h>

class wxWindow;

// The prefix of the dragged text.
inline constexpr const char* kDockingTrayHeaderPrefix = "DockingTrayHeader:";

// What moves the panels; the tray manager implements it.
class CDockingTrayDragHelper
{
public:
    virtual ~CDockingTrayDragHelper() = default;
    virtual bool MovePanel(int headerId, wxWindow* target, int x, int y) = 0;
    virtual bool DropPanel(int headerId, wxWindow* target, int x, int y) = 0;
};

// The dragged text of a header id.
wxString MakeDraggedHeaderText(int headerId);
// The header id the text carries: 0 unless it begins with the prefix, else the leading
// digits after it (0 without any). True exactly when the id is not 0.
bool ReadDraggedHeaderId(const wxString& text, int& headerId);
// The same for a data object: false when it offers no text.
bool ReadDraggedHeaderId(const wxDataObject& data, int& headerId);

// Runs the drag of the header id (move only) and returns when it ends.
void StartPanelDrag(int headerId);
// The text of the drag this program is running, empty when none.
wxString GetRunningPanelDragText();
// Sets the running drag's text (what StartPanelDrag does around its loop; tests use it).
void SetRunningPanelDragText(const wxString& text);

class CDockingTrayDropTarget : public wxDropTarget
{
public:
    // The window is the tray whose drop target this is.
    CDockingTrayDropTarget(wxWindow* tray, CDockingTrayDragHelper* handler);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // The drag-over and drop answers for a dragged text (what the callbacks use).
    wxDragResult DragOverText(const wxString& text, int x, int y);
    bool DropText(const wxString& text, int x, int y);

private:
    bool IsTray() const;

    wxWindow* m_tray;
    CDockingTrayDragHelper* m_handler;
    wxTextDataObject* m_text;
};
