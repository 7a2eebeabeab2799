// The program: the viewer's application on wx, on GTK's X11 back end (the GL view draws on
// an X window through GLX).

#include "foundation/MallocHugePages.h"
#include "foundation/StartupMarks.h"
#include "viewer/CViewerApp.h"

#include <cstdlib>
#include <wx/init.h>

int main(int argc, char** argv)
{
    // A large model's arrays are touched far faster in huge pages; this may start the program
    // once more, before anything else has run.
    orlend::utils::RestartWithMallocHugePages(argv);
    orlend::utils::BeginStartupMarks();

    // Set before GTK starts; a value the user chose stays.
    setenv("GDK_BACKEND", "x11", 0);

    auto* app = new CViewerApp();
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv))
    {
        return 1;
    }
    int status = 0;
    if (!app->CallOnInit())
    {
        status = app->GetExitStatus();
    }
    else
    {
        status = app->OnRun();
        app->OnExit();
        if (app->GetExitStatus() != 0)
        {
            status = app->GetExitStatus();
        }
    }
    wxEntryCleanup();
    return status;
}
