#pragma once

// The viewer's application on wx. OnInit brings up every process-wide service in a fixed
// order, reads the command line, asks for the licence agreement on first launch, registers
// the one document template, opens the document named on the command line (or a new one),
// shows the main window and sends the start-up usage report; OnExit runs the same table
// backwards, each step reached undoing itself. Idle time first completes the command registry's
// deferred removals. The application answers the application commands: File New, File Open, the
// recent files, Model Info, About, Preferences and the run-time commands 50000 to 53000 of the
// command registry.
//
// Start-up that ends early leaves an exit status: 1 when something needed is missing or a
// file on the command line cannot be shown (with a line on standard error when it cannot
// be opened at all), 0 when the user declined the agreement. Interface thread only.

#include "dialogs/ResourceLoader.h"
#include "viewer/CCommandLineInfoEx.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/docview.h>

class CViewerDoc;
class CViewerView;
class ModelInfoCommands;

class CViewerApp : public wxApp
{
public:
    static constexpr int kRecentFileCount = 4;

    CViewerApp();
    ~CViewerApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The whole start-up: the named steps of the start-up table (StartupSteps) in order,
    // each recorded once it succeeded; false ends the program before the event loop and
    // leaves the failed step's name. A false return has already run ExitInstance when
    // called through OnInit.
    virtual bool InitInstance();
    // The shutdown: "Exit Notification", then the undo of every start-up step reached (the
    // one that ended the start-up included), last step first; answers the exit status.
    virtual int ExitInstance();
    // 1 after a start-up that failed, else 0.
    int GetExitStatus() const { return m_exitStatus; }
    // The name of the start-up step that ended the start-up early (a declined agreement
    // included); empty after a complete start-up.
    const std::string& GetFailedStartupStep() const { return m_failedStartupStep; }

    // What start-up reads instead of the process's own, for tests.
    void SetArguments(const std::vector<std::string>& arguments)
    {
        m_arguments = arguments;
        m_argumentsGiven = true;
    }
    void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }
    // Called with the name of each start-up and shutdown step as it runs.
    void SetStepRecorder(std::function<void(const std::string&)> recorder)
    {
        m_stepRecorder = std::move(recorder);
    }

    // The licence prompt; false when the user declined.
    virtual bool PromptToAcceptEula(const std::string& utf8PagePath);

    // Opens the file into the document (a new document when there is none); whether it
    // opened. A file that opened goes to the top of the recent files.
    bool OpenDocumentFile(const wxString& path);
    // The application commands.
    void OnFileNew();
    void OnFileOpen();
    // False for an id outside the recent files' range or beyond the list.
    bool OnOpenRecentFile(int commandId);
    void OnExtensionCommand(int commandId);
    // The modal About box over the main window and the modal System Preferences (no
    // parent); each answers how it was closed.
    int OnAppAbout();
    int OnPreferences();
    // Files dropped on the main window: the first one is opened.
    void OnDropFiles(const wxArrayString& files);

    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    wxFrame* GetMainFrame() const { return m_mainFrame; }
    CViewerDoc* GetActiveDocument() const;
    CViewerView* GetActiveView() const;
    wxFileHistory& GetFileHistory() { return *m_fileHistory; }
    const CCommandLineInfoEx& GetCommandLine() const { return m_commandLine; }

private:
    // One step of the start-up: its name (recorded when it succeeds), the member that runs
    // it (false ends the start-up), whether it runs with undo recording suspended, and the
    // member that undoes it at the shutdown (null when there is nothing to undo). A step
    // without a name and run member only undoes: it releases what the later steps made on
    // first use.
    struct StartupStep
    {
        const char* name;
        bool (CViewerApp::*run)();
        bool withoutUndo;
        void (CViewerApp::*undo)();
    };
    // The steps in their order.
    static std::span<const StartupStep> StartupSteps();
    bool StartFramework();
    bool StartImageLibrary();
    bool InstallServices();
    bool SetTimeLocale();
    bool LoadUnitAbbreviations();
    bool ReadCommandLine();
    bool LoadLanguage();
    bool StartGraphicsEngine();
    // False when the agreement page is missing (exit status 1) or the user declined it.
    bool AcceptLicence();
    bool LoadProfile();
    bool RegisterDocumentTemplate();
    bool RunShellCommand();
    // False when the view has no OpenGL; the main frame goes with it.
    bool PlaceWindow();
    bool ShowWindow();
    // The first run on a driver that the first-run rules do not trust with hardware
    // acceleration: the view is made again. The rules change no setting; the new view
    // chooses its format under the same preferences as the first.
    void CheckGraphicsOnFirstRun();
    bool SendUsageReport();
    // The undoing members of the steps, in the order the shutdown runs them.
    void CloseShellCommand();
    void RemoveDocumentTemplate();
    void FreeProfile();
    void StopGraphicsEngine();
    void ReleaseModelSingletons();
    void FreeLanguage();
    void RemoveServices();
    void StopImageLibrary();
    void StopFramework();

    void Record(const std::string& step);
    bool ProcessShellCommand();
    bool CreateMainFrame();
    void DestroyMainFrame();
    void BindCommands();
    void LoadFileHistory();
    void SaveFileHistory();
    void PostOpenNotifications(const char* name);
    // The main frame's status bar and tray manager of the viewer, unless a factory of each is
    // installed already (a test's stays).
    void InstallFrameFactories();
    std::string ProgramFolder() const;

    ResourceLoader m_resourceLoader;
    std::unique_ptr<ModelInfoCommands> m_modelInfo;
    std::unique_ptr<wxDocManager> m_docManager;
    std::unique_ptr<wxFileHistory> m_fileHistory;
    // The hooks the start-up installed, each put back by its ScopedHook.
    struct InstalledHooks;
    std::unique_ptr<InstalledHooks> m_hooks;
    // How many steps of the table the start-up reached.
    size_t m_stepsReached = 0;
    wxFrame* m_mainFrame = nullptr;
    CCommandLineInfoEx m_commandLine;
    std::vector<std::string> m_arguments;
    bool m_argumentsGiven = false;
    std::string m_programFolder;
    std::function<void(const std::string&)> m_stepRecorder;
    int m_exitStatus = 0;
    std::string m_failedStartupStep;
    bool m_started = false;
    bool m_exited = false;
};

// The application's main window; null without one.
wxFrame* GetViewerMainFrame();
// The view commands act on: the main frame's active view; null without one.
CViewerView* GetActiveViewerView();
// Redraws every view of the active document.
void UpdateActiveViewerViews();
// The shell's view factory: a new application view, not yet on a document nor in a window.
CViewerView* CreateViewerView();
