/*
 * Turns a header id into drag text and back, and passes what arrives over a tray to the drag
 * helper. StartPanelDrag publishes its text for as long as the drag loop runs; OnDragOver reads
 * that copy, while OnData uses the text actually delivered. Both paths parse it with
 * ReadDraggedHeaderId, so a foreign drag, which leaves the published text empty, is refused while
 * hovering.
 */
#include "viewer/DockingTrayDragDrop.h"

#include "viewer/CDockingTray.h"

#include <algorithm>
#include <cstdint>
#include <wx/app.h>

namespace
{

wxString& RunningDragText()
{
    static wxString text;
    return text;
}

// Clears the running drag's text however the loop ends.
class RunningDragScope
{
public:
    // The destructor empties the text rather than restoring an earlier one, so scopes must not be
    // nested.
    explicit RunningDragScope(const wxString& text) { RunningDragText() = text; }
    ~RunningDragScope() { RunningDragText().clear(); }
    RunningDragScope(const RunningDragScope&) = delete;
    RunningDragScope& operator=(const RunningDragScope&) = delete;
};

} // namespace

wxString MakeDraggedHeaderText(int headerId)
{
    return wxString::Format("%s%d", kDockingTrayHeaderPrefix, headerId);
}

bool ReadDraggedHeaderId(const wxString& text, int& headerId)
{
    headerId = 0;
    const wxString prefix(kDockingTrayHeaderPrefix);
    if (text.StartsWith(prefix))
    {
        // As atol: blanks, a sign, then the leading digits (0 without any).
        const wxString rest = text.Mid(prefix.length());
        // "DockingTrayHeader: -12abc" yields -12: the blank is skipped, the sign noted, and
        // reading stops at the a.
        size_t i = 0;
        while (i < rest.length() && (rest[i] == ' ' || rest[i] == '\t'))
        {
            ++i;
        }
        bool negative = false;
        if (i < rest.length() && (rest[i] == '+' || rest[i] == '-'))
        {
            negative = rest[i] == '-';
            ++i;
        }
        long long value = 0;
        for (; i < rest.length() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        {
            // Capping at each digit keeps the product far inside long long however many digits
            // follow, and the result always fits an int, negated or not.
            value = std::min<long long>(value * 10 + (rest[i] - '0'), INT32_MAX);
        }
        headerId = static_cast<int>(negative ? -value : value);
    }
    return headerId != 0;
}

bool ReadDraggedHeaderId(const wxDataObject& data, int& headerId)
{
    headerId = 0;
    const wxDataFormat format(wxDF_UNICODETEXT);
    if (!data.IsSupported(format, wxDataObject::Get))
    {
        return false;
    }
    // The bytes are copied into a text object of its own, which handles the decoding and leaves
    // the caller's const data object untouched.
    wxTextDataObject text;
    const size_t size = data.GetDataSize(format);
    std::string bytes(size, '\0');
    if (size == 0 || !data.GetDataHere(format, bytes.data()) ||
        !text.SetData(format, size, bytes.data()))
    {
        return false;
    }
    return ReadDraggedHeaderId(text.GetText(), headerId);
}

void StartPanelDrag(int headerId)
{
    const wxString text = MakeDraggedHeaderText(headerId);
    wxTextDataObject data(text);
    // The header is the drag's source window (its id is the header id).
    wxWindow* window = wxWindow::FindWindowById(headerId);
    if (window == nullptr && wxTheApp != nullptr)
    {
        window = wxTheApp->GetTopWindow();
    }
    wxDropSource source(data, window);
    // The text must be published before DoDragDrop, which blocks until the drag ends and triggers
    // the drag-over callbacks meanwhile.
    RunningDragScope scope(text);
    // Only a move is offered; the result does not matter: the panel moved during the drag.
    (void)source.DoDragDrop(wxDrag_DefaultMove);
}

wxString GetRunningPanelDragText()
{
    return RunningDragText();
}

void SetRunningPanelDragText(const wxString& text)
{
    RunningDragText() = text;
}

CDockingTrayDropTarget::CDockingTrayDropTarget(wxWindow* tray, CDockingTrayDragHelper* handler)
    : m_tray(tray), m_handler(handler), m_text(new wxTextDataObject())
{
    // SetDataObject hands ownership to the base class, so m_text is a borrowed pointer and must
    // not be deleted here.
    SetDataObject(m_text);
    SetDefaultAction(wxDragMove);
}

bool CDockingTrayDropTarget::IsTray() const
{
    return dynamic_cast<CDockingTray*>(m_tray) != nullptr;
}

wxDragResult CDockingTrayDropTarget::OnEnter(wxCoord /*x*/, wxCoord /*y*/, wxDragResult /*def*/)
{
    // Entering checks only the handler and the window; the dragged text is first judged at the
    // drag-over that follows.
    return (m_handler != nullptr && IsTray()) ? wxDragMove : wxDragNone;
}

wxDragResult CDockingTrayDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult /*def*/)
{
    return DragOverText(GetRunningPanelDragText(), x, y);
}

bool CDockingTrayDropTarget::OnDrop(wxCoord /*x*/, wxCoord /*y*/)
{
    // The data is fetched and judged in OnData.
    return m_handler != nullptr && IsTray();
}

wxDragResult CDockingTrayDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    // GetData fills m_text from the drop source, so the text may be read only after it succeeds.
    if (!GetData())
    {
        return wxDragNone;
    }
    return DropText(m_text->GetText(), x, y) ? def : wxDragNone;
}

wxDragResult CDockingTrayDropTarget::DragOverText(const wxString& text, int x, int y)
{
    int headerId = 0;
    // The answer stays a move even when MovePanel reports false, so one position it declines does
    // not show the drag as refused.
    if (m_handler == nullptr || !IsTray() || !ReadDraggedHeaderId(text, headerId))
    {
        return wxDragNone;
    }
    (void)m_handler->MovePanel(headerId, m_tray, x, y);
    return wxDragMove;
}

bool CDockingTrayDropTarget::DropText(const wxString& text, int x, int y)
{
    int headerId = 0;
    if (m_handler == nullptr || !IsTray() || !ReadDraggedHeaderId(text, headerId))
    {
        return false;
    }
    // Here the helper's result does count: false makes OnData report wxDragNone to the drag
    // source.
    return m_handler->DropPanel(headerId, m_tray, x, y);
}
