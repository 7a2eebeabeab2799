#include "viewer/CViewerApp.h"

#include "appearance/CShadowInfo.h"
#include "appearance/TextureSize.h"
#include "dialogs/CFileDialogEx.h"
#include "dialogs/WindowPlacement.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/HookSlot.h"
#include "foundation/LanguageSettings.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferenceServices.h"
#include "foundation/RegistryAccess.h"
#include "foundation/StartupMarks.h"
#include "foundation/SupportFiles.h"
#include "imageutils/ImageLibrary.h"
#include "kernel/CFile.h"
#include "lunatra/Lunatra.h"
#include "lunatra/WxText.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "render/EngineStart.h"
#include "render/GLConfigUtils.h"
#include "render/MessageBoxHook.h"
#include "render/ShellServices.h"
#include "scenes/TextureSettings.h"
#include "tools/CameraAnimations.h"
#include "tools/CommandIds.h"
#include "tools/CommandRegistry.h"
#include "viewer/CAboutDlg.h"
#include "viewer/CGraphicsCardPage.h"
#include "viewer/CMainFrame.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewPrintout.h"
#include "viewer/CViewerDoc.h"
#include "viewer/CViewerDockingTrayManager.h"
#include "viewer/CViewerStatusBar.h"
#include "viewer/CViewerSystemPrefs.h"
#include "viewer/CViewerView.h"
#include "viewer/DrawingHelperDriverInfo.h"
#include "viewer/ModelInfoCommands.h"
#include "viewer/ViewerCursorsWin.h"
#include "viewer/ViewerServices.h"
#include "viewer/WxDisplayHook.h"
#include "webdata/ActivationPing.h"
#include "webdata/DataFiles.h"
#include "webdata/InterfaceThread.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <wx/dnd.h>
#include <wx/msgdlg.h>

using namespace orlend::commands;

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

namespace
{

CViewerApp* g_app = nullptr;

constexpr char kProgramName[] = "tarvio-viewer";
constexpr char kRecentFileSection[] = "Recent File List";

// The application's message boxes on wx.
class WxMessageBoxHook : public orlend::render::IMessageBoxHook
{
public:
    orlend::render::MessageBoxAnswer Show(const orlend_ustring& text,
                                          orlend::render::MessageBoxKind kind) override
    {
        const wxString message = wxString::FromUTF8(text.ToUtf8().c_str());
        wxWindow* parent = g_app != nullptr ? g_app->GetMainFrame() : nullptr;
        if (kind == orlend::render::MessageBoxKind::kYesNo)
        {
            const int answer =
                wxMessageBox(message, "Tarvio Viewer", wxYES_NO | wxICON_QUESTION, parent);
            return answer == wxYES ? orlend::render::MessageBoxAnswer::kYes
                                   : orlend::render::MessageBoxAnswer::kNo;
        }
        wxMessageBox(message, "Tarvio Viewer", wxOK, parent);
        return orlend::render::MessageBoxAnswer::kOk;
    }
};

// The usage report's replies come to the main window, which has nothing to do with them.
class IgnoredCommandTarget : public orlend::internet::ICommandTarget
{
public:
    void OnCommand(int) override {}
};
IgnoredCommandTarget g_reportTarget;

// The document manager of the one document template: any file is opened with that template,
// whatever its name, and the document reports a file it cannot read. The base class would
// refuse a name of another extension with a log message of its own.
class SingleTemplateDocManager : public wxDocManager
{
public:
    wxDocTemplate* FindTemplateForPath(const wxString& path) override
    {
        if (wxDocTemplate* matching = wxDocManager::FindTemplateForPath(path))
        {
            return matching;
        }
        const wxList& templates = GetTemplates();
        return templates.GetCount() == 1
                   ? static_cast<wxDocTemplate*>(templates.GetFirst()->GetData())
                   : nullptr;
    }
};

class ViewerDropTarget : public wxFileDropTarget
{
public:
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        if (g_app == nullptr || files.IsEmpty())
        {
            return false;
        }
        // The drop is finished first and the file opened after: opening may stop at a
        // message (a damaged file), and the drag source would wait for the drop's end until
        // that message is closed.
        CViewerApp* app = g_app;
        app->CallAfter([app, files] { app->OnDropFiles(files); });
        return true;
    }
};

bool IsFile(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

orlend::render::IMorrelView* CurrentMorrelView()
{
    return GetActiveViewerView();
}

void PostWithModel(const char* name)
{
    CViewerDoc* doc = g_app != nullptr ? g_app->GetActiveDocument() : nullptr;
    GetNotificationCenter().PostNotification(name, doc != nullptr ? &doc->GetModel() : nullptr);
}

} // namespace

wxFrame* GetViewerMainFrame()
{
    return g_app != nullptr ? g_app->GetMainFrame() : nullptr;
}

CViewerView* GetActiveViewerView()
{
    return g_app != nullptr ? g_app->GetActiveView() : nullptr;
}

CViewerView* CreateViewerView()
{
    return new CViewerView();
}

void UpdateActiveViewerViews()
{
    if (g_app != nullptr)
    {
        if (CViewerDoc* doc = g_app->GetActiveDocument())
        {
            doc->UpdateAllViews();
        }
    }
}

// The hooks the start-up installs, each held by the ScopedHook that puts the one before
// back; resetting a member undoes its hook.
struct CViewerApp::InstalledHooks
{
    template <typename Hook>
    using Scope = std::optional<orlend::utils::ScopedHook<Hook>>;

    // The framework step's.
    Scope<orlend::prefs::TextureSizeService> textureSizeService;
    Scope<orlend::model::TextureSizeRule> textureSizeRule;
    // The services step's, in the order they are installed.
    Scope<CMainFrame::StatusBarFactory> statusBarFactory;
    Scope<CMainFrame::TrayManagerFactory> trayManagerFactory;
    WxMessageBoxHook messageBox;
    Scope<orlend::render::IMessageBoxHook*> messageBoxHook;
    Scope<orlend::render::ShellServices> shellServices;
    Scope<orlend::internet::InterfaceThreadPoster> interfaceThreadPoster;
    Scope<orlend::prefs::LanguageDataService> languageDataService;
    Scope<orlend::webservices::GraphicsDriverInfoProvider> driverInfoProvider;
};

CViewerApp::CViewerApp() : m_hooks(std::make_unique<InstalledHooks>())
{
    g_app = this;
}

CViewerApp::~CViewerApp()
{
    if (g_app == this)
    {
        g_app = nullptr;
    }
}

void CViewerApp::Record(const std::string& step)
{
    if (m_stepRecorder)
    {
        m_stepRecorder(step);
    }
}

std::string CViewerApp::ProgramFolder() const
{
    if (!m_programFolder.empty())
    {
        return m_programFolder;
    }
    return orlend::utils::GetProgramFolder().ToUtf8();
}

bool CViewerApp::OnInit()
{
    InstallWxDisplayHook();
    Bind(wxEVT_IDLE,
         [](wxIdleEvent& event)
         {
             orlend::render::ProcessPendingCommandRemovals();
             event.Skip();
         });
    if (!InitInstance())
    {
        // wx does not call OnExit when OnInit fails; the services started so far still go.
        ExitInstance();
        return false;
    }
    return true;
}

int CViewerApp::OnExit()
{
    ExitInstance();
    return wxApp::OnExit();
}

// The start-up, step by step in this order; each step's name is recorded once it has
// succeeded, and a step that fails ends the start-up (its name stays for
// GetFailedStartupStep). The shutdown runs the table backwards: the undo of every step the
// start-up reached, the failed one included. The hooks each step installs are those of the
// start-up table in docs/architecture.md.
std::span<const CViewerApp::StartupStep> CViewerApp::StartupSteps()
{
    using App = CViewerApp;
    static const StartupStep kSteps[] = {
        // The model kernel's option providers and the texture size service and rule.
        {"framework", &App::StartFramework, false, &App::StopFramework},
        {"image library", &App::StartImageLibrary, false, &App::StopImageLibrary},
        // Cursors, menu and message services, frame factories, message boxes, shell
        // services, tool hooks, interface-thread poster, language data, driver texts.
        {"services", &App::InstallServices, false, &App::RemoveServices},
        {"time locale", &App::SetTimeLocale, false, nullptr},
        {"unit abbreviations", &App::LoadUnitAbbreviations, false, nullptr},
        // From here on the start-up records no undo steps.
        {"command line", &App::ReadCommandLine, true, nullptr},
        {"language", &App::LoadLanguage, true, &App::FreeLanguage},
        // What the documents and the usage report make on first use (the usage report, the
        // save version maps, the default options, the language data file) goes after the
        // engine and before the language.
        {nullptr, nullptr, true, &App::ReleaseModelSingletons},
        // The engine's class registry.
        {"graphics engine", &App::StartGraphicsEngine, true, &App::StopGraphicsEngine},
        {"licence", &App::AcceptLicence, true, nullptr},
        {"profile", &App::LoadProfile, true, &App::FreeProfile},
        {"document template", &App::RegisterDocumentTemplate, true, &App::RemoveDocumentTemplate},
        // The main frame (with its commands and the orbit command) and the first document.
        {"shell command", &App::RunShellCommand, true, &App::CloseShellCommand},
        {"window placement", &App::PlaceWindow, true, nullptr},
        {"window", &App::ShowWindow, true, nullptr},
        {"usage report", &App::SendUsageReport, true, nullptr},
    };
    return kSteps;
}

bool CViewerApp::InitInstance()
{
    m_started = true;
    m_exited = false;
    m_exitStatus = 0;
    m_failedStartupStep.clear();
    m_stepsReached = 0;
    // Made by the first step that runs without undo recording, kept to the end of the
    // start-up.
    std::optional<orlend::model::UndoRecordingSuspender> suspender;
    for (const StartupStep& step : StartupSteps())
    {
        ++m_stepsReached;
        if (step.run == nullptr)
        {
            continue;
        }
        if (step.withoutUndo && !suspender)
        {
            suspender.emplace();
        }
        if (!(this->*step.run)())
        {
            m_failedStartupStep = step.name;
            return false;
        }
        Record(step.name);
        orlend::utils::NoteStartupMark(step.name);
    }
    return true;
}

bool CViewerApp::StartFramework()
{
    // What the process start registers before anything else: the model kernel's option
    // providers with their defaults, so that a model made or read from here on has them and
    // the options its file holds are read into them (the shutdown releases them); and the
    // texture size limit with its sizing rule, which the preferences set.
    orlend::model::InitializeModelKernel();
    m_hooks->textureSizeService.emplace(&orlend::prefs::InstallTextureSizeService,
                                        orlend::scenes::MakeTextureSizeService());
    m_hooks->textureSizeRule.emplace(&orlend::model::SetTextureSizeRule,
                                     &orlend::scenes::ComputeTextureSize);
    return true;
}

void CViewerApp::StopFramework()
{
    m_hooks->textureSizeRule.reset();
    m_hooks->textureSizeService.reset();
}

bool CViewerApp::StartImageLibrary()
{
    orlend::imageutils::InitImageLibrary();
    return true;
}

void CViewerApp::StopImageLibrary()
{
    orlend::imageutils::ShutdownImageLibrary();
    Record("image library stopped");
}

bool CViewerApp::InstallServices()
{
    InstallViewerCursors();
    InstallViewerServices();
    InstallFrameFactories();
    InstalledHooks& hooks = *m_hooks;
    // A hook installed before (a test's) stays.
    hooks.messageBoxHook.emplace(&orlend::render::SetMessageBoxHook, &hooks.messageBox);
    if (hooks.messageBoxHook->Previous() != nullptr)
    {
        hooks.messageBoxHook.reset();
    }
    hooks.shellServices.emplace(
        &orlend::render::SetShellServices,
        orlend::render::ShellServices{&CurrentMorrelView, &UpdateActiveViewerViews});
    // Camera transitions, the slideshow and autopan for the views.
    orlend::render::InstallToolHooks();
    hooks.interfaceThreadPoster.emplace(&orlend::internet::InstallInterfaceThreadPoster,
                                        [](std::function<void()> call)
                                        {
                                            if (wxTheApp != nullptr)
                                            {
                                                wxTheApp->CallAfter(std::move(call));
                                            }
                                        });
    // Language preferences read their numbers and addresses from the language data file.
    hooks.languageDataService.emplace(&orlend::prefs::InstallLanguageDataService,
                                      orlend::webdata::MakeLanguageDataService());
    // The usage report reads the driver texts of the current view's drawing helper.
    hooks.driverInfoProvider.emplace(
        &orlend::webservices::InstallGraphicsDriverInfoProvider,
        orlend::viewer::MakeDrawingHelperDriverInfoProvider(
            []() -> orlend::render::IDrawingHelper*
            {
                orlend::render::IMorrelView* view = CurrentMorrelView();
                return view != nullptr ? view->GetDrawingHelper() : nullptr;
            }));
    return true;
}

void CViewerApp::RemoveServices()
{
    // In the reverse of their installation.
    InstalledHooks& hooks = *m_hooks;
    hooks.driverInfoProvider.reset();
    hooks.languageDataService.reset();
    hooks.interfaceThreadPoster.reset();
    hooks.shellServices.reset();
    hooks.messageBoxHook.reset();
    hooks.trayManagerFactory.reset();
    hooks.statusBarFactory.reset();
    // The status-bar service of the viewer's bar goes with the bar's factory.
    if (orlend::render::StatusBar::GetUI() == &GetAppStatusBarUI())
    {
        orlend::render::StatusBar::SetUI(nullptr);
    }
    RemoveViewerServices();
}

bool CViewerApp::SetTimeLocale()
{
    std::setlocale(LC_TIME, "");
    return true;
}

bool CViewerApp::LoadUnitAbbreviations()
{
    orlend::utils::LoadUnitAbbreviations();
    return true;
}

bool CViewerApp::ReadCommandLine()
{
    m_commandLine = CCommandLineInfoEx();
    std::vector<std::string> arguments = m_arguments;
    if (!m_argumentsGiven)
    {
        arguments.clear();
        for (int i = 1; i < argc; ++i)
        {
            arguments.push_back(std::string(argv[i].utf8_str().data()));
        }
    }
    m_commandLine.ParseCommandLine(arguments);
    return true;
}

bool CViewerApp::LoadLanguage()
{
    std::string language;
    if (m_commandLine.Lookup("lang", language) && !language.empty())
    {
        ApplyLanguageOverride(orlend_ustring(language.c_str()));
    }
    const orlend_ustring catalog = GetViewerCatalogPath();
    if (!catalog.empty())
    {
        // A missing catalog is no error: the built-in texts stay.
        (void)m_resourceLoader.Load(catalog);
    }
    return true;
}

bool CViewerApp::StartGraphicsEngine()
{
    orlend::render::StartEngine();
    return true;
}

bool CViewerApp::AcceptLicence()
{
    const std::string eula = ProgramFolder() + "/eula.html";
    if (!IsFile(eula))
    {
        orlend::render::ShowMessageBox(
            GetLocalizedString("Tarvio Viewer cannot start due to an error locating the EULA."));
        std::fprintf(stderr, "%s: the licence agreement %s is missing\n", kProgramName,
                     eula.c_str());
        m_exitStatus = 1;
        return false;
    }
    if (!PromptToAcceptEula(eula))
    {
        // Declining is no error: the exit status stays 0.
        Record("licence declined");
        return false;
    }
    return true;
}

bool CViewerApp::LoadProfile()
{
    m_fileHistory = std::make_unique<wxFileHistory>(
        kRecentFileCount, orlend::viewer::ToWxMenuId(kFirstRecentFileCommand));
    LoadFileHistory();
    return true;
}

bool CViewerApp::RegisterDocumentTemplate()
{
    m_docManager = std::make_unique<SingleTemplateDocManager>();
    m_docManager->SetMaxDocsOpen(1);
    new wxDocTemplate(m_docManager.get(), "Tarvio Model (*.tvo)", "*.tvo", "", "tvo",
                      "Tarvio.Document", "Tarvio Viewer", CLASSINFO(CViewerDoc),
                      CLASSINFO(CViewerView));
    return true;
}

bool CViewerApp::RunShellCommand()
{
    if (!ProcessShellCommand())
    {
        m_exitStatus = 1;
        return false;
    }
    return true;
}

bool CViewerApp::PlaceWindow()
{
    CViewerView* view = GetActiveView();
    if (view == nullptr || view->GetOpenGLError() != 0)
    {
        std::fprintf(stderr, "%s: OpenGL could not be set up on the view\n", kProgramName);
        DestroyMainFrame();
        m_exitStatus = 1;
        return false;
    }

    if (auto* mainFrame = dynamic_cast<CMainFrame*>(m_mainFrame))
    {
        mainFrame->ApplyStartupPlacement();
        // The document shows the tabs again when its model has scenes.
        mainFrame->ShowSceneTabs(false);
        if (CViewerDoc* doc = GetActiveDocument())
        {
            doc->ResynchUI();
        }
        // The observers of the shadow settings (the Shadows toolbar) take the model's.
        orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
        orlend::appearance::PostShadowNotification(orlend::appearance::kShadowSettingsReplaced,
                                                   model != nullptr ? model->GetShadowInfo()
                                                                    : nullptr);
    }
    if (!m_mainFrame->IsShown())
    {
        m_mainFrame->Show();
    }
    return true;
}

bool CViewerApp::ShowWindow()
{
    // The step before made sure of the view.
    CViewerView* view = GetActiveView();
    if (view == nullptr)
    {
        m_exitStatus = 1;
        return false;
    }
    view->ReclaimFocus();
    m_mainFrame->Update();
    m_mainFrame->SetDropTarget(new ViewerDropTarget());
    if (view->WasStoredPixelFormatInvalid())
    {
        orlend::render::ShowMessageBox(GetLocalizedString(
            "WARNING: Your OpenGL Properties settings have been reset to\ntheir defaults.  This "
            "may have been caused by changing your\ndisplay settings or by "
            "tampering with the Tarvio settings files."));
    }
    if (HasCommandLineFlag(m_commandLine, "slideshow"))
    {
        m_mainFrame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, kPlayCommand));
    }
    CheckGraphicsOnFirstRun();
    return true;
}

void CViewerApp::CheckGraphicsOnFirstRun()
{
    namespace GLConfigUtils = orlend::render::GLConfigUtils;
    CViewerView* view = GetActiveView();
    if (view == nullptr)
    {
        return;
    }
    // The rules read the driver's names from the view's context.
    view->MakeCurrent();
    if (GLConfigUtils::UseHWAccelerationFirstTime())
    {
        return;
    }
    // The view is made again; it chooses its format under the same preferences, and a new
    // view that cannot draw leaves the running one.
    (void)UpdateViewerView();
}

bool CViewerApp::SendUsageReport()
{
    orlend::webservices::CActivationPing* report = orlend::webservices::GetActivationPing();
    report->ClearExtraParameters();
    report->m_hTargetWnd = &g_reportTarget;
    report->Send(0, 0);
    return true;
}

void CViewerApp::InstallFrameFactories()
{
    // Factories installed before (a test's) stay.
    InstalledHooks& hooks = *m_hooks;
    hooks.statusBarFactory.emplace(&CMainFrame::SetStatusBarFactory,
                                   [](CMainFrame& frame) -> CStatusBarEx*
                                   {
                                       auto* bar = new CViewerStatusBar();
                                       if (!bar->CreateOn(&frame))
                                       {
                                           if (bar->GetHandle() != nullptr)
                                           {
                                               bar->Destroy();
                                           }
                                           else
                                           {
                                               delete bar;
                                           }
                                           return nullptr;
                                       }
                                       return bar;
                                   });
    if (hooks.statusBarFactory->Previous())
    {
        hooks.statusBarFactory.reset();
    }
    hooks.trayManagerFactory.emplace(&CMainFrame::SetTrayManagerFactory,
                                     [] { return std::make_unique<CViewerDockingTrayManager>(); });
    if (hooks.trayManagerFactory->Previous())
    {
        hooks.trayManagerFactory.reset();
    }
}

bool CViewerApp::PromptToAcceptEula(const std::string& utf8PagePath)
{
    return orlend::application::PromptToAcceptEulaOnFirstLaunch(utf8PagePath.c_str());
}

bool CViewerApp::CreateMainFrame()
{
    auto* frame = new CMainFrame();
    if (!frame->Create(m_docManager.get(), "Tarvio Viewer", m_fileHistory.get()))
    {
        // A frame without its menu bar, status bar or scene tabs ends the start-up.
        frame->Destroy();
        return false;
    }
    m_mainFrame = frame;
    CViewerView::SetFrameForNewViews(m_mainFrame);
    SetTopWindow(m_mainFrame);
    m_modelInfo = std::make_unique<ModelInfoCommands>(m_mainFrame);
    // Closing the window destroys it without the application's help.
    m_mainFrame->Bind(wxEVT_DESTROY,
                      [this](wxWindowDestroyEvent& event)
                      {
                          if (event.GetEventObject() == m_mainFrame)
                          {
                              CViewerView::SetFrameForNewViews(nullptr);
                              m_mainFrame = nullptr;
                          }
                          event.Skip();
                      });
    BindCommands();
    RegisterOrbitToolCommand();
    return true;
}

void CViewerApp::DestroyMainFrame()
{
    if (m_mainFrame == nullptr)
    {
        return;
    }
    m_modelInfo.reset();
    if (m_docManager)
    {
        m_docManager->CloseDocuments(true);
    }
    CViewerView::SetFrameForNewViews(nullptr);
    SetTopWindow(nullptr);
    // At once, not at idle time: the frame routes its events through the document manager,
    // which goes right after it.
    wxFrame* frame = m_mainFrame;
    m_mainFrame = nullptr;
    delete frame;
}

bool CViewerApp::ProcessShellCommand()
{
    if (!CreateMainFrame())
    {
        return false;
    }
    if (m_commandLine.GetShellCommand() == CCommandLineInfoEx::FileNew)
    {
        if (m_docManager->CreateDocument(wxString(), wxDOC_NEW) == nullptr)
        {
            DestroyMainFrame();
            return false;
        }
    }
    else
    {
        const std::string& path = m_commandLine.GetFileName();
        // The model is opened, and kept in the recent files, by its full path: a name
        // relative to the folder the program started in names nothing from elsewhere.
        std::error_code ignored;
        const std::filesystem::path full = std::filesystem::absolute(path, ignored);
        const wxString wxPath = wxString::FromUTF8(full.empty() ? path.c_str() : full.c_str());
        if (m_docManager->CreateDocument(wxPath, wxDOC_SILENT) == nullptr)
        {
            // The document reports the files it read; one it could not open is named here.
            orlend::mfc::CFile file;
            if (!file.Open(orlend_ustring(path.c_str()), orlend::mfc::CFile::modeRead))
            {
                std::fprintf(stderr, "%s: cannot open %s: %s\n", kProgramName, path.c_str(),
                             std::strerror(errno != 0 ? errno : ENOENT));
            }
            else
            {
                std::fprintf(stderr, "%s: %s is no model this program can show\n", kProgramName,
                             path.c_str());
            }
            DestroyMainFrame();
            return false;
        }
        m_fileHistory->AddFileToHistory(wxPath);
        SaveFileHistory();
    }
    if (CViewerView* view = GetActiveView())
    {
        view->OnInitialUpdate();
    }
    return true;
}

int CViewerApp::ExitInstance()
{
    if (!m_started || m_exited)
    {
        return m_exitStatus;
    }
    m_exited = true;
    orlend::model::UndoRecordingSuspender suspender;
    GetNotificationCenter().PostNotification(orlend::notifications::kExitNotification, nullptr);
    Record("exit notification");
    const std::span<const StartupStep> steps = StartupSteps();
    for (size_t i = std::min(m_stepsReached, steps.size()); i > 0; --i)
    {
        if (steps[i - 1].undo != nullptr)
        {
            (this->*steps[i - 1].undo)();
        }
    }
    m_stepsReached = 0;
    return m_exitStatus;
}

void CViewerApp::CloseShellCommand()
{
    m_modelInfo.reset();
    Record("model info");
    DestroyMainFrame();
}

void CViewerApp::RemoveDocumentTemplate()
{
    m_docManager.reset();
}

void CViewerApp::FreeProfile()
{
    m_fileHistory.reset();
}

void CViewerApp::StopGraphicsEngine()
{
    orlend::render::StopEngine();
    Record("graphics engine stopped");
}

void CViewerApp::ReleaseModelSingletons()
{
    orlend::webservices::ReleaseActivationPing();
    orlend::model::ReleaseSaveVersionMaps();
    orlend::model::ReleaseDefaultOptionsManager();
    orlend::webdata::ReleaseI18nDatFile();
    Record("model singletons");
}

void CViewerApp::FreeLanguage()
{
    m_resourceLoader.Free();
    Record("language resources");
    orlend::utils::FreeLanguageSettings();
    Record("language settings");
}

CViewerDoc* CViewerApp::GetActiveDocument() const
{
    if (!m_docManager)
    {
        return nullptr;
    }
    wxDocument* doc = m_docManager->GetCurrentDocument();
    if (doc == nullptr && !m_docManager->GetDocuments().IsEmpty())
    {
        doc = static_cast<wxDocument*>(m_docManager->GetDocuments().GetFirst()->GetData());
    }
    return dynamic_cast<CViewerDoc*>(doc);
}

CViewerView* CViewerApp::GetActiveView() const
{
    if (m_mainFrame == nullptr)
    {
        return nullptr;
    }
    CViewerDoc* doc = GetActiveDocument();
    if (doc == nullptr || doc->GetViews().IsEmpty())
    {
        return nullptr;
    }
    return dynamic_cast<CViewerView*>(doc->GetFirstView());
}

bool CViewerApp::OpenDocumentFile(const wxString& path)
{
    bool opened = false;
    if (CViewerDoc* doc = GetActiveDocument())
    {
        opened = doc->OnOpenDocument(path);
    }
    else if (m_docManager)
    {
        opened = m_docManager->CreateDocument(path, wxDOC_SILENT) != nullptr;
    }
    if (opened && m_fileHistory)
    {
        m_fileHistory->AddFileToHistory(path);
        SaveFileHistory();
    }
    if (opened)
    {
        // As at start-up, the view takes the camera the model was saved with, at once.
        if (CViewerView* view = GetActiveView())
        {
            view->OnInitialUpdate();
        }
    }
    UpdateActiveViewerViews();
    return opened;
}

void CViewerApp::PostOpenNotifications(const char* name)
{
    PostWithModel(orlend::notifications::kResynchUINotification);
    PostWithModel(name);
}

void CViewerApp::OnFileNew()
{
    if (CViewerDoc* doc = GetActiveDocument())
    {
        doc->OnNewDocument();
    }
    else if (m_docManager)
    {
        m_docManager->CreateDocument(wxString(), wxDOC_NEW);
    }
    if (CViewerView* view = GetActiveView())
    {
        view->OnInitialUpdate();
    }
    PostOpenNotifications(orlend::notifications::kOnFileNew);
}

void CViewerApp::OnFileOpen()
{
    const wxString filter =
        ToWxString(GetLocalizedString("Tarvio Models (*.tvo)|*.tvo|All Files (*.*)|*.*||"));
    CFileOpenDialog dialog(wxString(), wxString(), nullptr, filter, nullptr);
    if (dialog.DoModal() != wxID_OK)
    {
        return;
    }
    OpenDocumentFile(dialog.GetPathName());
    PostOpenNotifications(orlend::notifications::kOnFileOpen);
}

bool CViewerApp::OnOpenRecentFile(int commandId)
{
    const int index = commandId - kFirstRecentFileCommand;
    if (!m_fileHistory || index < 0 || commandId > kLastRecentFileCommand ||
        index >= static_cast<int>(m_fileHistory->GetCount()))
    {
        return false;
    }
    if (GetActiveDocument() != nullptr)
    {
        const wxString path = m_fileHistory->GetHistoryFile(static_cast<size_t>(index));
        if (!OpenDocumentFile(path))
        {
            m_fileHistory->RemoveFileFromHistory(static_cast<size_t>(index));
            SaveFileHistory();
            UpdateActiveViewerViews();
        }
    }
    PostOpenNotifications(orlend::notifications::kOnFileOpen);
    return true;
}

int CViewerApp::OnAppAbout()
{
    CAboutDlg dialog;
    if (!dialog.Create(m_mainFrame))
    {
        return wxID_CANCEL;
    }
    return dialog.ShowModal();
}

int CViewerApp::OnPreferences()
{
    auto* dialog = new CViewerSystemPrefs(nullptr);
    if (!dialog->Create())
    {
        dialog->Destroy();
        return wxID_CANCEL;
    }
    const int answer = dialog->ShowModal();
    dialog->Destroy();
    return answer;
}

void CViewerApp::OnExtensionCommand(int commandId)
{
    orlend::render::ExecuteRegistryCommand(commandId);
}

void CViewerApp::OnDropFiles(const wxArrayString& files)
{
    if (files.IsEmpty())
    {
        return;
    }
    OpenDocumentFile(files[0]);
    PostOpenNotifications(orlend::notifications::kOnFileOpen);
}

void CViewerApp::BindCommands()
{
    using orlend::commands::CommandTarget;
    using orlend::viewer::CommandBindings;
    auto* frame = dynamic_cast<CMainFrame*>(m_mainFrame);
    if (frame == nullptr)
    {
        return;
    }
    auto application = std::make_unique<CommandBindings>();
    application->Bind(kFileNewCommand, [this](int) { OnFileNew(); });
    application->Bind(kFileOpenCommand, [this](int) { OnFileOpen(); });
    application->Bind(kAboutCommand, [this](int) { OnAppAbout(); });
    application->Bind(kPreferencesCommand, [this](int) { OnPreferences(); });
    application->Bind(kPrintSetupCommand,
                      [this](int) { orlend::viewer::GetPrintRunner()->PrintSetup(m_mainFrame); });
    application->Bind(
        kFirstRecentFileCommand, [this](int id) { OnOpenRecentFile(id); }, nullptr,
        kLastRecentFileCommand);
    frame->GetCommandRouter().SetTarget(CommandTarget::Application, std::move(application));

    auto modelInfo = std::make_unique<CommandBindings>();
    const auto runModelInfo = [this](int id)
    {
        if (m_modelInfo)
        {
            m_modelInfo->HandleCommand(id);
        }
    };
    modelInfo->Bind(kModelInfoCommand, runModelInfo,
                    [this](int, ViewCommandUpdate& update) {
                        update.check = m_modelInfo != nullptr && m_modelInfo->IsModelInfoChecked();
                    });
    modelInfo->Bind(kActivateModelInfoCommand, runModelInfo);
    frame->GetCommandRouter().SetTarget(CommandTarget::ModelInfo, std::move(modelInfo));

    // The run-time ids: an id without a command leaves its item as it is.
    auto registry = std::make_unique<CommandBindings>();
    registry->Bind(
        kFirstRegistryCommandId, [this](int id) { OnExtensionCommand(id); },
        [](int id, ViewCommandUpdate& update)
        {
            const orlend::render::CommandUpdate state = orlend::render::UpdateRegistryCommand(id);
            if (!state.known)
            {
                return;
            }
            if (state.disable)
            {
                update.enabled = false;
            }
            update.check = state.check ? 1 : 0;
        },
        kLastRoutedCommandId);
    frame->GetCommandRouter().SetTarget(CommandTarget::Registry, std::move(registry));
}

void CViewerApp::LoadFileHistory()
{
    // The list is kept as "File1" to "File4", most recent first; a file that is gone stays
    // until opening it fails.
    for (int i = kRecentFileCount; i >= 1; --i)
    {
        const std::string key = "File" + std::to_string(i);
        const orlend_ustring path = orlend::prefs::ReadRegistryString(
            HKEY_CURRENT_USER, orlend_ustring(kFrameworkProfileKey),
            orlend_ustring(kRecentFileSection), orlend_ustring(key.c_str()), orlend_ustring());
        if (!path.empty())
        {
            m_fileHistory->AddFileToHistory(ToWxString(path));
        }
    }
}

void CViewerApp::SaveFileHistory()
{
    for (int i = 0; i < kRecentFileCount; ++i)
    {
        const std::string key = "File" + std::to_string(i + 1);
        const orlend_ustring path =
            i < static_cast<int>(m_fileHistory->GetCount())
                ? FromWxString(m_fileHistory->GetHistoryFile(static_cast<size_t>(i)))
                : orlend_ustring();
        (void)orlend::prefs::WriteRegistryString(
            HKEY_CURRENT_USER, orlend_ustring(kFrameworkProfileKey),
            orlend_ustring(kRecentFileSection), orlend_ustring(key.c_str()), path);
    }
}
