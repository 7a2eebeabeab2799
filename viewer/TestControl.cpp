/*
 * Answers two test key combinations and a first-frame benchmark with plain lines on standard
 * output. The key handler checks the key, the modifiers and the environment before acting, so that
 * other keys go on to the program. Start-up code adds its timings to a shared list, which the
 * first swap prints together with the start-up marks before it ends the process. Each report is
 * flushed, because output to a pipe is buffered and a waiting test would not see it.
 */
#include "viewer/TestControl.h"

#include "foundation/StartupMarks.h"
#include "foundation/orlend_ustring.h"
#include "scenes/CCamera.h"
#include "viewer/CMainFrame.h"
#include "viewer/CToolBarWrapper.h"
#include "viewer/CToolbarCustomizeDialog.h"
#include "viewer/CViewerView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <wx/event.h>
#include <wx/listctrl.h>

namespace viewertest
{

namespace
{

// The export is drawn smooth (at twice the size, scaled down, with lines twice as wide),
// as the window's frame smooths its lines; the compression level of its PNG writer.
constexpr int kPngCompression = 4;

bool EnvironmentSays(const char* name)
{
    // Only the exact text 1 switches a control on; an unset variable, an empty one or "true"
    // leaves it off.
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::vector<std::pair<std::string, double>>& StartupPhases()
{
    // Created on first use, so a phase can be noted at any point of the start-up, static
    // initialisation included.
    static std::vector<std::pair<std::string, double>> phases;
    return phases;
}

} // namespace

void NoteStartupPhase(const char* name, double milliseconds)
{
    StartupPhases().emplace_back(name, milliseconds);
}

const char* TestExportPath()
{
    // Owns the characters behind the returned pointer. The next call assigns it again, so a caller
    // that keeps the path has to copy it.
    static std::string path;
    const char* given = std::getenv("TARVIO_TEST_EXPORT");
    if (given != nullptr && *given != '\0')
    {
        path = given;
    }
    else
    {
        const char* temp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. With TMPDIR=/var/tmp the result is
        // /var/tmp/tarvio-test-export.png.
        path = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") +
               "/tarvio-test-export.png";
    }
    return path.c_str();
}

namespace
{

// The toolbars' buttons and the Customize dialog's command list, in screen coordinates.
void PrintToolbars(wxWindow* window)
{
    // A null window, or one whose top-level parent is some other kind of window, ends as a null
    // frame. The "none" line is then the whole report, with no end line after it.
    auto* frame =
        dynamic_cast<CMainFrame*>(window != nullptr ? wxGetTopLevelParent(window) : nullptr);
    if (frame == nullptr)
    {
        std::printf("toolbars none\n");
        std::fflush(stdout);
        return;
    }
    for (const auto& [id, bar] : frame->GetToolBars())
    {
        const bool shown = frame->IsToolBarVisible(id);
        std::printf("toolbar %d shown %d count %d\n", id, shown ? 1 : 0, bar->GetCount());
        // A hidden bar still reports its count in the line above, but the loop condition keeps its
        // buttons out.
        for (int i = 0; shown && i < bar->GetCount(); ++i)
        {
            const CToolBarButton* button = bar->GetButton(i);
            const gdi::RECT& r = button->m_rect;
            // Button rectangles are relative to their bar. Only the corner needs converting, as
            // the size is the same in both systems: left 10 and right 34 give a width of 24.
            const wxPoint corner = bar->ClientToScreen(wxPoint(r.left, r.top));
            // A separator is printed with command 0 but keeps its index, so the indexes match
            // those of the bar.
            std::printf("button %d %d command %u image %d at %d %d %d %d\n", id, i,
                        button->IsSeparator() ? 0u : button->m_nID, button->m_iImage, corner.x,
                        corner.y, r.right - r.left, r.bottom - r.top);
        }
    }
    if (CToolbarCustomizeDialog* dialog = frame->GetCustomizeDialog())
    {
        wxListCtrl* list = dialog->GetCommands();
        const auto& shown = dialog->GetShownCommands();
        // Row i is read from both the list control and the command vector, so the shorter of the
        // two ends the loop.
        for (long i = 0; i < list->GetItemCount() && i < static_cast<long>(shown.size()); ++i)
        {
            wxRect rect;
            if (list->GetItemRect(i, rect))
            {
                // The item rectangles are in the coordinates of the list's client area.
                const wxPoint corner = list->ClientToScreen(rect.GetPosition());
                std::printf("command %u at %d %d %d %d\n", shown[static_cast<size_t>(i)].command,
                            corner.x, corner.y, rect.GetWidth(), rect.GetHeight());
            }
        }
    }
    std::printf("toolbars end\n");
    std::fflush(stdout);
}

} // namespace

bool HandleTestControlKey(CViewerView& view, const wxKeyEvent& event)
{
    // Alt must be up, so a combination that adds it is left alone. The environment comes last in
    // the condition and is read only once the keys match.
    if (event.GetKeyCode() == WXK_F11 && event.ControlDown() && event.ShiftDown() &&
        !event.AltDown() && EnvironmentSays("TARVIO_TEST_CONTROL"))
    {
        PrintToolbars(view.GetCanvas());
        return true;
    }
    if (event.GetKeyCode() != WXK_F12 || !event.ControlDown() || !event.ShiftDown() ||
        event.AltDown() || !EnvironmentSays("TARVIO_TEST_CONTROL"))
    {
        return false;
    }
    int width = 0;
    int height = 0;
    view.GetClientSize(width, height);
    // A view with no area skips the export and reports export 0; the line is still printed, so a
    // waiting test gets its answer.
    const bool exported = width > 0 && height > 0 &&
                          view.ExportImage(orlend::utils::orlend_ustring(TestExportPath()), width,
                                           height, 0, kPngCompression, true, true);
    const orlend::scenes::CCamera* camera = view.GetCamera();
    // Without a camera the line is a shorter one, and its export flag still tells how the export
    // went.
    if (camera == nullptr)
    {
        std::printf("camera none size %d %d export %d\n", width, height, exported ? 1 : 0);
    }
    else
    {
        const auto& eye = camera->GetEye();
        const auto& target = camera->GetTarget();
        const auto& up = camera->GetUp();
        std::printf("camera eye %.6g %.6g %.6g target %.6g %.6g %.6g up %.6g %.6g %.6g fov %.6g "
                    "perspective %d size %d %d export %d\n",
                    eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z,
                    camera->GetFieldOfView(), camera->IsPerspective() ? 1 : 0, width, height,
                    exported ? 1 : 0);
    }
    std::fflush(stdout);
    // The export drew with its own context; the window shows the view's frame again.
    view.Invalidate(false);
    return true;
}

void NoteViewSwapped()
{
    static bool seen = false;
    if (seen)
    {
        return;
    }
    // Set before the environment is looked at, so the variable is read on the first swap only and
    // later swaps return at once.
    seen = true;
    if (!EnvironmentSays("TARVIO_BENCH_FIRST_FRAME"))
    {
        return;
    }
    // Has to come before the marks are listed below, or the first swap would be absent from them.
    orlend::utils::NoteStartupMark("first swap");
    for (const auto& [name, milliseconds] : StartupPhases())
    {
        std::printf("phase %s %.1f\n", name.c_str(), milliseconds);
    }
    for (const orlend::utils::StartupMark& mark : orlend::utils::StartupMarks())
    {
        std::printf("mark %s|%.1f %.1f %.1f %ld\n", mark.name.c_str(), mark.sinceExecMs,
                    mark.processCpuMs, mark.mainThreadCpuMs, mark.pageFaults);
    }
    std::printf("first-frame %.1f\n", orlend::utils::MillisecondsSinceExec());
    // _Exit runs no destructors or exit handlers and need not flush the streams, so without this
    // flush the printed lines could be lost.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace viewertest
