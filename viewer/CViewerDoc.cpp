#include "viewer/CViewerDoc.h"

#include "components/CComponent.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "foundation/StartupMarks.h"
#include "kernel/CArchive.h"
#include "kernel/CException.h"
#include "kernel/CFile.h"
#include "kernel/LargeStack.h"
#include "lunatra/WxText.h"
#include "model/CVersionInfo.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "render/CBaseGLView.h"
#include "render/CMorrelView.h"
#include "render/MessageBoxHook.h"
#include "render/ToolManager.h"
#include "scenes/CPageList.h"
#include "scenes/PageNotification.h"
#include "viewer/CMainFrame.h"
#include "viewer/CPageTabs.h"
#include "viewer/TestControl.h"
#include "webdata/DataFiles.h"

#include <chrono>
#include <functional>
#include <optional>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/utils.h>

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

wxIMPLEMENT_DYNAMIC_CLASS(CViewerDoc, wxDocument);

namespace
{

// A read's buffer, and the growth step of its object table (the archive's own is 64).
constexpr int32_t kReadBufferBytes = 4096;
constexpr int32_t kReadGrowthStep = 2048;

// Reads the model from the open file on a thread with a large stack (the archive takes its
// depth limit from it), then closes the archive and the file; false, with both aborted,
// when anything is thrown. The calling thread runs meanwhile during the read.
bool ReadModel(orlend::mfc::CFile& file, orlend::model::CTarvioModel& model, bool empty,
               const std::function<void()>& meanwhile)
{
    std::optional<orlend::mfc::CArchive> archive;
    try
    {
        orlend::mfc::RunOnLargeStack(
            [&]
            {
                archive.emplace(
                    &file, orlend::mfc::CArchive::load | orlend::mfc::CArchive::bNoFlushOnDelete,
                    kReadBufferBytes);
                archive->SetGrowthStep(kReadGrowthStep);
                if (!empty)
                {
                    model.Serialize(*archive);
                }
                archive->Close();
                archive.reset();
            },
            meanwhile);
        file.Close();
        return true;
    }
    catch (orlend::mfc::CException* exception)
    {
        exception->Delete();
    }
    catch (...)
    {
    }
    if (archive)
    {
        archive->Abort();
        archive.reset();
    }
    file.Abort();
    return false;
}

void ShowMessage(const orlend_ustring& text)
{
    orlend::render::ShowMessageBox(text, orlend::render::MessageBoxKind::kOk);
}

// The format's "%s" in order of the arguments.
orlend_ustring FormatTwo(const orlend_ustring& format, const orlend_ustring& first,
                         const orlend_ustring& second)
{
    std::string text = format.ToUtf8();
    const std::string values[2] = {first.ToUtf8(), second.ToUtf8()};
    size_t position = 0;
    for (const std::string& value : values)
    {
        position = text.find("%s", position);
        if (position == std::string::npos)
        {
            break;
        }
        text.replace(position, 2, value);
        position += value.size();
    }
    return orlend_ustring(text.c_str());
}

} // namespace

CViewerDoc::CViewerDoc()
{
    ActivateModel();
}

CViewerDoc::~CViewerDoc() = default;

orlend_ustring CViewerDoc::NewerVersionMessage(const orlend_ustring& ours,
                                               const orlend_ustring& file)
{
    orlend_ustring text = FormatTwo(
        GetLocalizedString("The file was created in a newer version of Tarvio.\n\nYou have "
                           "version %s.\nYou need version %s.\n\n"),
        ours, file);
    const orlend_ustring site = orlend::webdata::GetTarvioDatUrl(u"PRODUCT_WEBSITE", u"");
    if (site.empty())
    {
        text += GetLocalizedString("Please visit the Tarvio web site to get the latest version.");
    }
    else
    {
        text += FormatTwo(GetLocalizedString("Please visit %s to get the latest version."), site,
                          orlend_ustring());
    }
    return text;
}

bool CViewerDoc::OnOpenDocument(const wxString& path)
{
    std::unique_ptr<wxBusyCursor> busy;
    if (wxTheApp != nullptr)
    {
        busy = std::make_unique<wxBusyCursor>();
    }
    orlend::model::UndoRecordingSuspender suspender;
    orlend::model::CTarvioModel& model = GetModel();

    orlend::mfc::CFile file;
    const orlend_ustring filePath = FromWxString(path);
    if (!file.Open(filePath, orlend::mfc::CFile::modeRead | orlend::mfc::CFile::shareDenyWrite))
    {
        return false;
    }
    DeleteContents();
    Modify(true);

    const uint64_t length = file.GetLength();
    const bool empty = length == 0;
    // The warm-up takes a few tens of milliseconds of compiles off the first frame, but only
    // a read that lasts longer hides them.
    const bool warmUp = orlend::render::CBaseGLView::WarmsUpDrawingFor(length);
    // While the model is read on its thread, the views set up OpenGL here, which their first
    // update would do after the read; the first update then reports the outcome. The set-up
    // touches the window system, the graphics engine and the preferences' store, which the
    // read does not (the one window the read reaches, the scene tabs, is repainted from this
    // thread), and neither a model nor the notification centre, which the read does.
    const auto prepareViews = [this, warmUp]
    {
        for (wxView* view : GetViewsVector())
        {
            if (auto* glView = dynamic_cast<orlend::render::CBaseGLView*>(view))
            {
                glView->PrepareOpenGL();
                if (!warmUp)
                {
                    continue;
                }
                // The reader still runs: the first frame's drawing code is compiled now.
                const auto start = std::chrono::steady_clock::now();
                glView->WarmUpDrawing();
                viewertest::NoteStartupPhase("warm-up",
                                             std::chrono::duration<double, std::milli>(
                                                 std::chrono::steady_clock::now() - start)
                                                 .count());
            }
        }
        orlend::utils::NoteStartupMark("views prepared");
    };
    orlend::utils::NoteStartupMark("read start");
    const auto readStart = std::chrono::steady_clock::now();
    const bool read = ReadModel(file, model, empty, prepareViews);
    viewertest::NoteStartupPhase("read", std::chrono::duration<double, std::milli>(
                                             std::chrono::steady_clock::now() - readStart)
                                             .count());
    orlend::utils::NoteStartupMark("read done");

    bool opened = false;
    if (!read)
    {
        ShowMessage(GetLocalizedString("Unexpected file format."));
        DiscardFailedRead();
    }
    else
    {
        // A file without a byte holds no model at all.
        if (empty)
        {
            model.SetLoadStatus(orlend::model::CTarvioModel::kNotAModel);
        }
        const int32_t status = model.GetLoadStatus();
        if (status == orlend::model::CTarvioModel::kLoaded)
        {
            ActivateModel();
            model.SetFilePath(filePath);
            // The title names the file, whatever the document was called before (a new
            // document's default name is a title of its own).
            SetTitle(wxFileNameFromPath(path));
            SetFilename(path, true);
            ResynchUI();
            opened = true;
            orlend::utils::NoteStartupMark("document open");
        }
        else
        {
            if (status == orlend::model::CTarvioModel::kNotAModel)
            {
                ShowMessage(GetLocalizedString("This does not appear to be a Tarvio model!"));
            }
            else if (status == orlend::model::CTarvioModel::kNewerVersion)
            {
                ShowMessage(NewerVersionMessage(orlend::model::CVersionInfo().ToString(),
                                                model.GetVersionInfo().ToString()));
            }
            else if (status == orlend::model::CTarvioModel::kNestedTooDeep)
            {
                ShowMessage(GetLocalizedString(
                    "The model's groups and components are nested too deeply to be shown."));
            }
            else if (status == orlend::model::CTarvioModel::kTooManyInstances)
            {
                ShowMessage(GetLocalizedString(
                    "The model's groups and components, placed inside one another, make more "
                    "than 1000000 instances, too many to be shown."));
            }
            DiscardFailedRead();
        }
    }
    Modify(false);
    return opened;
}

void CViewerDoc::DiscardFailedRead()
{
    orlend::model::UndoRecordingSuspender suspender;
    orlend::model::CTarvioModel& model = GetModel();
    if (orlend::model::CComponent* root = model.FindRootComponent())
    {
        root->DetachAllCurves();
    }
    DeleteContents();
    orlend::model::SetActiveVersionMap(nullptr);
    // The emptied model keeps the failed read's status; it is current and shown empty.
    ActivateModel();
    model.SetFilePath(orlend_ustring());
    // The emptied document no longer shows the file it held: it takes a new document's name.
    if (wxDocManager* manager = GetDocumentManager())
    {
        SetTitle(manager->MakeNewDocumentName());
    }
    SetFilename(wxString(), true);
    ResynchUI();
}

bool CViewerDoc::OnNewDocument()
{
    orlend::model::UndoRecordingSuspender suspender;
    DeleteContents();
    const bool made = wxDocument::OnNewDocument();
    if (made)
    {
        ActivateModel();
        GetModel().SetFilePath(orlend_ustring());
        ResynchUI();
    }
    return made;
}

bool CViewerDoc::DeleteContents()
{
    NotifyViewsClosing();
    GetModel().Clear();
    return true;
}

bool CViewerDoc::OnCloseDocument()
{
    NotifyViewsClosing();
    if (orlend::render::IToolManager* manager = orlend::render::GetCurrentToolManager())
    {
        manager->PopAllTools(true, nullptr);
    }
    orlend::model::UndoRecordingSuspender suspender;
    return wxDocument::OnCloseDocument();
}

void CViewerDoc::NotifyViewsClosing()
{
    for (wxObject* view : GetViews())
    {
        if (auto* modelView = dynamic_cast<orlend::render::CMorrelView*>(view))
        {
            modelView->ReleaseGraphics();
        }
    }
}

void CViewerDoc::ResynchUI()
{
    // The main frame's scene tabs show only while the model has scenes.
    orlend::model::CPageList* pages = GetModel().GetPageList();
    CMainFrame* frame = nullptr;
    for (wxView* view : GetViewsVector())
    {
        if (frame == nullptr && view != nullptr)
        {
            frame = dynamic_cast<CMainFrame*>(view->GetFrame());
        }
    }
    if (pages == nullptr || pages->GetCount() == 0)
    {
        if (frame != nullptr)
        {
            frame->ShowSceneTabs(false);
        }
    }
    else
    {
        if (frame != nullptr && frame->GetSceneTabs() != nullptr)
        {
            if (frame->GetSceneTabs()->GetCurrentTab() != -1)
            {
                frame->GetSceneTabs()->SelectTab(-1);
            }
            frame->ShowSceneTabs(true);
        }
        if (orlend::model::CTarvioPage* selected = pages->GetSelectedPage())
        {
            orlend::model::PostPageNotification(selected, orlend::model::kPageSelected);
        }
    }
    GetNotificationCenter().PostNotification(orlend::notifications::kResynchUINotification,
                                             nullptr);
}
