// The view's share of printing: the print commands, the preparation with the program's
// print options dialog, and the print or preview job on the print runner.

#include "components/CSectionPlane.h"
#include "foundation/LocalizedString.h"
#include "foundation/Preferences.h"
#include "geometry/CPlane3d.h"
#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "render/MessageBoxHook.h"
#include "scenes/CPageList.h"
#include "tools/CommandIds.h"
#include "viewer/CPrintDlg.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewPrintout.h"
#include "viewer/CViewerView.h"

#include <algorithm>
#include <memory>
#include <wx/frame.h>
#include <wx/weakref.h>

using orlend::viewer::CPrintDlg;
using orlend::viewer::CRenderPrintView;
using orlend::viewer::CViewPrintout;
using orlend::viewer::PrintDlgContext;
using orlend::viewer::PrintPageState;

namespace
{

// What the print options dialog needs to know of the view's model and camera.
PrintDlgContext MakePrintDlgContext(orlend::render::CMorrelView& view)
{
    // Fields not set below keep the defaults of PrintDlgContext, so a view without a model or page
    // list leaves the scene count at its default.
    PrintDlgContext context;
    orlend::model::CTarvioModel* model = view.GetModel();
    if (model != nullptr && model->GetPageList() != nullptr)
    {
        context.sceneCount = model->GetPageList()->GetCount();
    }
    context.units = orlend::model::GetUnitsSettings(model);
    const orlend::scenes::CCamera* camera = view.GetCamera();
    if (camera == nullptr)
    {
        return context;
    }
    context.perspective = camera->IsPerspective();
    // The axis runs from the eye to the target and isn't normalised: an eye at (0, 0, 10) looking
    // at the origin gives (0, 0, -10).
    const orlend::geometry::CVector3d axis = camera->GetTarget() - camera->GetEye();
    context.viewAxis[0] = axis.x;
    context.viewAxis[1] = axis.y;
    context.viewAxis[2] = axis.z;
    orlend::model::CSectionPlane* plane =
        model != nullptr ? model->GetActiveSectionPlane() : nullptr;
    context.hasSectionPlane = plane != nullptr;
    // The slice faces the view when the plane's normal runs along the view axis. The null test
    // must come first, as a model may have no active section plane.
    context.sliceFacesView = plane != nullptr && plane->GetPlane().GetNormal().IsParallelTo(axis);
    return context;
}

} // namespace

// Menu events carry wx ids, so each command is bound under its converted id, and
// OnPrintCommandEvent converts it back before RunPrintCommand compares it with the program's own
// command ids.
void CViewerView::BindPrintCommands()
{
    for (UINT command : {orlend::commands::ID_FILE_PRINT, orlend::commands::ID_FILE_PRINT_DIRECT,
                         orlend::commands::ID_FILE_PRINT_PREVIEW})
    {
        const int id = orlend::viewer::ToWxMenuId(static_cast<int>(command));
        Bind(wxEVT_MENU, &CViewerView::OnPrintCommandEvent, this, id);
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    }
}

void CViewerView::OnPrintCommandEvent(wxCommandEvent& event)
{
    RunPrintCommand(orlend::viewer::FromWxMenuId(event.GetId()));
}

bool CViewerView::IsPrintCommand(int commandId)
{
    return commandId == static_cast<int>(orlend::commands::ID_FILE_PRINT) ||
           commandId == static_cast<int>(orlend::commands::ID_FILE_PRINT_DIRECT) ||
           commandId == static_cast<int>(orlend::commands::ID_FILE_PRINT_PREVIEW);
}

void CViewerView::RunPrintCommand(int command)
{
    // A print or preview already running (a preview is app-modal, a print runs to its end)
    // takes no second one.
    if (m_printing)
    {
        return;
    }
    // The flag holds just for the length of OnCommand. While it is set, OnPreparePrinting skips
    // the options dialog and RunPrintJob passes false as the last argument of Print; left set, it
    // would make a later FilePrint skip the dialog too.
    m_printDirect = command == static_cast<int>(orlend::commands::ID_FILE_PRINT_DIRECT);
    OnCommand(static_cast<UINT>(command));
    m_printDirect = false;
}

void CViewerView::FilePrint()
{
    if (OnPreparePrinting(false))
    {
        RunPrintJob(false);
    }
}

void CViewerView::FilePrintPreview()
{
    m_previewStarting = true;
    if (OnPreparePrinting(true))
    {
        RunPrintJob(true);
    }
    m_previewStarting = false;
}

// Builds the print view, lets the user confirm the options unless the print is direct, and leaves
// the view and page range in members for RunPrintJob. When it returns false, m_pPrintView is
// empty, since it is reset first and filled last.
bool CViewerView::OnPreparePrinting(bool preview)
{
    // Taken before the dialog opens, so that a cancel can put the options back as they were.
    std::unique_ptr<orlend::model::CPrintOptions> snapshot(
        orlend::model::CloneCurrentPrintOptions());
    m_previewStarting = false;
    m_pPrintView.reset();
    auto printView = std::make_shared<CRenderPrintView>(
        orlend::prefs::Preferences::GetGfxUseAccelerationOffScreen(), this);
    // The print view's off-screen context is current now; drawing goes on in this view's.
    MakeCurrent();
    int width = 0;
    int height = 0;
    GetClientSize(width, height);
    if (!printView->Prepare(0, 0, width, height))
    {
        return false;
    }

    PrintPageState state;
    state.preview = preview;
    bool confirmed = true;
    int sheetFrom = 1;
    // A direct print keeps this range of 1 to 999; a confirmed dialog replaces it.
    int sheetTo = 999;
    if (!m_printDirect)
    {
        CPrintDlg dialog(GetFrame(), printView.get(), MakePrintDlgContext(*this), preview);
        confirmed = orlend::viewer::GetPrintRunner()->RunPrintDialog(dialog);
        if (confirmed)
        {
            m_printScenes = dialog.GetSceneMode() == 1;
            if (m_printScenes)
            {
                sheetFrom = dialog.GetSceneFrom();
                sheetTo = dialog.GetSceneTo();
            }
            else
            {
                // A first sheet of 0 or less is raised to 1.
                sheetFrom = std::max(dialog.GetSheetFrom(), 1);
                // The whole range follows the sheets the printer's paper needs.
                sheetTo = dialog.GetSheetTo() >= dialog.GetSheetCount() ? 999 : dialog.GetSheetTo();
            }
        }
    }
    else
    {
        // The member outlives the job, so a scene print chosen in an earlier dialog must not carry
        // over into a direct one.
        m_printScenes = false;
    }
    if (!confirmed)
    {
        orlend::model::RestorePrintOptions(snapshot.get());
        return false;
    }
    orlend::model::CommitPrintOptions();
    state.printingScenes = m_printScenes;
    // Handed over before CountPages, so the pages are counted with the scene mode already in
    // place.
    printView->SetPageState(state);
    m_printFirstPage = sheetFrom;
    // A range never ends before it starts: 5 to 3 becomes page 5 alone.
    m_printLastPage = std::max(sheetTo, sheetFrom);
    m_printedPages = printView->CountPages();
    m_pPrintView = std::move(printView);
    return true;
}

void CViewerView::OnBeginPrinting()
{
    // From here until OnEndPrinting, RunPrintCommand turns every further print command away.
    m_printing = true;
}

void CViewerView::OnEndPrinting()
{
    m_printing = false;
    m_pPrintView.reset();
}

void CViewerView::RunPrintJob(bool preview)
{
    if (!m_pPrintView)
    {
        return;
    }
    orlend::viewer::IPrintRunner* runner = orlend::viewer::GetPrintRunner();
    const auto makePrintout = [this](bool forPreview)
    {
        auto* printout = new CViewPrintout(m_pPrintView.get(), forPreview, m_printFirstPage,
                                           m_printLastPage, m_printScenes);
        // The printout is built with the raw pointer; the shared one given here keeps that pointer
        // valid after OnEndPrinting resets m_pPrintView.
        printout->KeepViewAlive(m_pPrintView);
        // The view may be gone while a preview is still open.
        wxWeakRef<CViewerView> self(this);
        printout->SetBeforeRender(
            [self]
            {
                if (self)
                {
                    self->MakeCurrent();
                    self->ResetOpenGL();
                }
            });
        return printout;
    };
    OnBeginPrinting();
    if (preview)
    {
        // The preview owns its printouts, which keep the print view as long as it is open.
        std::erase_if(m_previewPrintViews, [](const auto& shown) { return shown.expired(); });
        // The list holds weak references, so it doesn't prolong a print view's life; dropping the
        // expired ones first keeps it from growing with each preview.
        m_previewPrintViews.push_back(m_pPrintView);
        if (!runner->Preview(GetFrame(), makePrintout(true), makePrintout(false)))
        {
            orlend::render::ShowMessageBox(orlend::utils::GetLocalizedString("Command failed."));
        }
    }
    else
    {
        // Ownership stays here for a plain print, unlike the preview's printouts: this one is
        // deleted as soon as Print returns.
        std::unique_ptr<CViewPrintout> printout(makePrintout(false));
        runner->Print(GetFrame(), *printout, !m_printDirect);
    }
    OnEndPrinting();
    // The job may have left another GL context current, so this view's own is put back before it
    // draws again.
    MakeCurrent();
}
