/*
 * Switches a model's rendering options, shadow settings and selection display to what a set of
 * flags asks for, and later assigns the saved options and shadow switches back. Apply saves first
 * and then works through the flags in a fixed order, so a later flag can overrule an earlier one.
 * Restore is also reached from the destructor and from a second Apply. The view pointer doubles as
 * the sign of an active override; it is not owned, so the view must outlive the override.
 */
#include "appearance/DisplayOverride.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/api/IModelView.h"

namespace orlend::appearance
{
namespace
{

const utils::CColor kWhite(255, 255, 255, 255);
const utils::CColor kBlack(0, 0, 0, 255);

void ApplyPlainStyle(CRenderingOptions& options)
{
    // Each setter posts its code only when the value changes.
    options.SetEdgeType(kEdgeTypePlain);
    options.SetJitterEdges(false);
    options.SetDrawSilhouettes(false);
    options.SetExtendLines(false);
    options.SetDrawDepthQue(false);
    options.SetDrawLineEnds(false);
    options.SetDrawProfilesOnly(false);
    options.SetDrawHorizon(false);
    options.SetDrawGround(false);
    options.SetBackgroundColor(kWhite);
    options.SetForegroundColor(kBlack);
    options.SetDisplayWatermarks(false);
}

} // namespace

DisplayOverride::DisplayOverride(render::IModelView* view, uint32_t flags)
{
    if (view != nullptr)
    {
        Apply(view, flags);
    }
}

DisplayOverride::~DisplayOverride()
{
    Restore();
}

void DisplayOverride::Apply(render::IModelView* view, uint32_t flags)
{
    if (view == nullptr)
    {
        return;
    }
    // A second Apply would otherwise drop the first saved copy and its state for good.
    Restore();
    model::CTarvioModel* model = view->GetModel();
    CRenderingOptions* options = model != nullptr ? model->GetRenderingOptions() : nullptr;
    if (options == nullptr)
    {
        // Leaving before m_view is set keeps the override inactive, so a later Restore does not
        // touch anything.
        return;
    }
    m_view = view;
    // Both suspenders last until the end of Apply, so the temporary values neither enter the undo
    // history nor reach observers.
    model::UndoRecordingSuspender noUndo;
    CNotificationSuspender quiet;
    CShadowInfo* shadow = model->GetShadowInfo();
    if (shadow != nullptr)
    {
        // North display is switched off whatever the flags say, so its old value must be read
        // first.
        m_savedDisplayNorth = shadow->GetDisplayNorth();
        shadow->SetDisplayNorth(false);
    }
    // The copy has to be complete before the first option changes, since Restore assigns it back
    // as a whole.
    m_savedOptions = std::make_unique<CRenderingOptions>();
    m_savedOptions->Assign(*options);

    if ((flags & KeepAxes) == 0)
    {
        options->SetDisplayMorrelAxes(false);
    }
    if ((flags & KeepViewDecorations) == 0)
    {
        options->SetShowViewName(false);
        options->SetDisplayInstanceAxes(false);
        options->SetDisplayEditContext(false);
        options->SetViewStateFlag2(false);
        model->GetSelection().SetEntityFlags(false);
    }
    // Tested after KeepAxes, so ShowAxes wins: with neither bit the axes are hidden, with KeepAxes
    // alone they stay as they were, and with ShowAxes they are on in either case.
    if ((flags & ShowAxes) != 0)
    {
        options->SetDisplayMorrelAxes(true);
    }
    if ((flags & PlainStyle) != 0)
    {
        ApplyPlainStyle(*options);
    }
    if (shadow != nullptr)
    {
        // Saved even without NoShadows, because Restore writes the value back in every case.
        m_savedDisplayShadows = shadow->GetDisplayShadows();
        if ((flags & NoShadows) != 0)
        {
            shadow->SetDisplayShadowsSilently(false);
        }
    }
    if ((flags & NoAnnotations) != 0)
    {
        options->SetDisplayText(false);
        options->SetDisplayDims(false);
    }
    // With a background that is already white, as after PlainStyle, the foreground colour is left
    // as it is.
    if ((flags & WhiteBackground) != 0 && options->GetBackgroundColor() != kWhite)
    {
        options->SetBackgroundColor(kWhite);
        options->SetForegroundColor(kBlack);
    }
    if ((flags & NoWatermarks) != 0)
    {
        options->SetDisplayWatermarks(false);
    }
    if ((flags & MarkOverride) != 0)
    {
        options->SetOverrideMarker(true);
    }
}

void DisplayOverride::Restore()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit Restore.
    if (m_view == nullptr)
    {
        return;
    }
    // Just undo recording is held off here; notifications stay on so that observers learn of the
    // options coming back.
    model::UndoRecordingSuspender noUndo;
    render::IModelView* view = m_view;
    model::CTarvioModel* model = view->GetModel();
    if (model != nullptr)
    {
        if (CShadowInfo* shadow = model->GetShadowInfo())
        {
            shadow->SetDisplayNorth(m_savedDisplayNorth);
            shadow->SetDisplayShadowsSilently(m_savedDisplayShadows);
        }
        if (CRenderingOptions* options = model->GetRenderingOptions())
        {
            options->Assign(*m_savedOptions);
        }
        model->GetSelection().SetEntityFlags(true);
    }
    ::GetNotificationCenter().PostNotification("DisplayOverrideRestoreNotification", view);
    // The saved state is dropped after the post, so observers of the notification still find
    // IsActive true.
    m_savedOptions.reset();
    m_view = nullptr;
}

} // namespace orlend::appearance
