#pragma once

// Controls for tests and benchmarks of the running program, enabled only by the environment;
// without their variables they do nothing.
//
// TARVIO_TEST_CONTROL=1: Ctrl+Shift+F12 anywhere in the main frame makes the view write the
// off-screen export of its own camera, at the view window's size, as a PNG file to the path
// in TARVIO_TEST_EXPORT (a file "tarvio-test-export.png" in the temporary folder, $TMPDIR
// or /tmp, when that is unset), then print one line on standard output:
//
//     camera eye X Y Z target X Y Z up X Y Z fov F perspective 0|1 size W H export 0|1
//
// and flush it, so a test driving the program over the X display can wait for the line and
// compare the file with a screenshot of the view's window.
//
// Ctrl+Shift+F11 prints the toolbars, one line each with the buttons of a shown one after
// it, and while the Customize dialog is open the commands its list shows, then an end line
// (screen coordinates, sizes in pixels):
//
//     toolbar ID shown 0|1 count N
//     button ID INDEX command C image I at X Y W H
//     command C at X Y W H
//     toolbars end
//
// TARVIO_BENCH_FIRST_FRAME=1: after the view's first swap the program prints
//
//     first-frame MILLISECONDS
//
// the time from the exec of the process (the kernel's start time of the process) to that
// swap, and ends at once with status 0. Before it come the start-up steps that noted their
// time, one line each:
//
//     phase NAME MILLISECONDS
//
// and the start-up's marks (foundation/StartupMarks.h) in the order they were noted, the
// first swap last, one line each: the milliseconds since the exec, the CPU milliseconds of
// all threads and of the main thread, and the page faults, all counted from the exec:
//
//     mark NAME|SINCE_EXEC PROCESS_CPU MAIN_THREAD_CPU PAGE_FAULTS
//
// Interface thread only.

class CViewerView;
class wxKeyEvent;

namespace viewertest
{

// True when the key was one of the test control's keys and the control is enabled: the
// export is written and the camera printed, or the toolbars printed, and the key goes no
// further.
bool HandleTestControlKey(CViewerView& view, const wxKeyEvent& event);

// Called after each swap of the view's frame; the first one ends a benchmark run.
void NoteViewSwapped();

// Notes how long a step of the start-up took, for a benchmark run to print.
void NoteStartupPhase(const char* name, double milliseconds);

// The export's path as the environment gives it.
const char* TestExportPath();

} // namespace viewertest
