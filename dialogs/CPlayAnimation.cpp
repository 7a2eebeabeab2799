/*
 * Runs a small two-button dialog that steers an animation played by a view. Showing the dialog
 * hands the animation to the view and steps it; the pause button switches the view's paused state,
 * while stop, close and Esc meet in Finish, which ends the animation before it closes the dialog.
 * The m_animation pointer is set to null as soon as the animation is known to be over, because the
 * view deletes what it removes.
 */
#include "dialogs/CPlayAnimation.h"

#include "dialogs/ComboBoxFill.h"
#include "foundation/LocalizedString.h"
#include "render/api/IMorrelView.h"
#include "scenes/IAnimation.h"
#include "viewer/SVGButton.h"

#include <gtk/gtk.h>

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

namespace
{

constexpr const char* kPauseImage = "dlg_slideshow_pause.svg";
constexpr const char* kPlayImage = "dlg_slideshow_play.svg";
constexpr const char* kStopImage = "dlg_slideshow_stop.svg";

// The dialog template's layout in dialog units: 119 x 16, two 59 x 15 buttons side by side.
const wxSize kDialogSize(119, 16);
// The layout fills the dialog's width: pause covers 1 to 60, stop starts at 60 and ends at 119.
const wxPoint kPausePosition(1, 1);
const wxPoint kStopPosition(60, 1);
const wxSize kButtonSize(59, 15);

// One step of the animation held by the view; an animation that answers false has ended and
// the view removes it, as its timer would.
bool StepViewAnimation(orlend::render::IMorrelView* view, orlend::scenes::IAnimation* animation)
{
    if (animation->Step(view))
    {
        return true;
    }
    // The step may have changed what the view holds, so only this same animation is removed. After
    // a false answer the caller must not use the pointer again.
    if (view->GetAnimation() == animation)
    {
        view->SetAnimation(nullptr);
    }
    return false;
}

} // namespace

CPlayAnimation::CPlayAnimation(orlend::render::IMorrelView* view,
                               orlend::scenes::IAnimation* animation, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWxString(GetLocalizedString("Animation"))), m_view(view),
      m_animation(animation)
{
    SetClientSize(ConvertDialogToPixels(kDialogSize));
    m_pauseButton = new CSVGFlatButton(this, kPauseButtonId, ConvertDialogToPixels(kPausePosition),
                                       ConvertDialogToPixels(kButtonSize));
    m_stopButton = new CSVGFlatButton(this, kStopButtonId, ConvertDialogToPixels(kStopPosition),
                                      ConvertDialogToPixels(kButtonSize));
    m_pauseButton->SetLabel(ToWxString(GetLocalizedString("&Pause")));
    m_stopButton->SetLabel(ToWxString(GetLocalizedString("&Stop")));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPause(); }, kPauseButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, kStopButtonId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // Handlers added with Bind run before wxDialog's own, and this one does not skip the event, so
    // closing takes the path through Finish.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_CHAR_HOOK, &CPlayAnimation::OnCharHookEvent, this);
    Bind(wxEVT_SHOW, &CPlayAnimation::OnShowEvent, this);
    // Comes last because it works on the two buttons created above.
    OnInitDialog();
}

bool CPlayAnimation::OnInitDialog()
{
    for (CSVGFlatButton* button : {m_pauseButton, m_stopButton})
    {
        button->SetSquare(true);
    }
    m_pauseButton->SetSVGImageWithoutBackground(orlend_ustring(kPauseImage));
    m_stopButton->SetSVGImageWithoutBackground(orlend_ustring(kStopImage));
    m_pauseButton->SetToolTipText(ToWxString(GetLocalizedString("Pause")));
    m_stopButton->SetToolTipText(ToWxString(GetLocalizedString("Stop")));
    return true;
}

bool CPlayAnimation::Show(bool show)
{
    if (show)
    {
        MoveToCorner();
    }
    return wxDialog::Show(show);
}

// Runs both before the dialog is shown and again from the show event. Without a parent the corner
// stays at 0, 0.
void CPlayAnimation::MoveToCorner()
{
    wxPoint corner(0, 0);
    if (wxWindow* parent = GetParent())
    {
        corner = parent->GetScreenPosition();
    }
    Move(corner);
    // wx moves a window only when its position changes, and GTK would otherwise centre a
    // dialog over its parent: the window system is told the place itself.
    if (GtkWidget* widget = GetHandle())
    {
        gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_NONE);
        gtk_window_move(GTK_WINDOW(widget), corner.x, corner.y);
    }
}

void CPlayAnimation::OnShowEvent(wxShowEvent& event)
{
    event.Skip();
    // Hiding raises this event as well, and must not start the animation again.
    if (!event.IsShown())
    {
        return;
    }
    MoveToCorner();
    if (m_animation != nullptr && m_view != nullptr)
    {
        // The view gets the animation before the first step, since StepViewAnimation removes only
        // an animation that the view holds.
        m_view->SetAnimation(m_animation);
        if (!StepViewAnimation(m_view, m_animation))
        {
            // The animation ended at its first step and the view has let it go; a kept pointer
            // would dangle.
            m_animation = nullptr;
        }
    }
}

// The view's paused state decides the direction; the dialog keeps no flag of its own. The button
// then names what the next press does: "Play" while paused, "Pause" while running.
void CPlayAnimation::OnPause()
{
    if (m_view == nullptr)
    {
        return;
    }
    orlend_ustring text;
    const char* image = nullptr;
    if (m_view->IsAnimationPaused())
    {
        m_view->PauseAnimation(false);
        if (orlend::scenes::IAnimation* running = m_view->GetAnimation())
        {
            // The view may be running another animation than the dialog's, so m_animation is
            // dropped only if it is the one that ended. The comparison uses the pointer's value
            // and does not touch the object.
            if (!StepViewAnimation(m_view, running) && running == m_animation)
            {
                m_animation = nullptr;
            }
        }
        text = GetLocalizedString("Pause");
        image = kPauseImage;
    }
    else
    {
        m_view->PauseAnimation(true);
        text = GetLocalizedString("Play");
        image = kPlayImage;
    }
    // An empty translation leaves the old label and tooltip in place; the image changes in either
    // case.
    if (!text.empty())
    {
        m_pauseButton->SetLabel(ToWxString(text));
        m_pauseButton->SetToolTipText(ToWxString(text));
    }
    m_pauseButton->SetSVGImageWithoutBackground(orlend_ustring(image));
}

void CPlayAnimation::EndAnimation()
{
    // A slideshow that ended by itself was already deleted by the view: only the one the
    // view still holds is told that it ends.
    if (m_view != nullptr)
    {
        if (m_animation != nullptr && m_view->GetAnimation() == m_animation)
        {
            // Finish has to come before SetAnimation(nullptr), which makes the view delete the
            // animation.
            m_animation->Finish();
        }
        m_view->SetAnimation(nullptr);
    }
    // With the pointer cleared, a second call finds no animation to finish.
    m_animation = nullptr;
}

// The animation is over before the modal loop returns to its caller. EndModal is valid only while
// the dialog is modal; otherwise the return code is stored and the dialog is hidden, not
// destroyed.
void CPlayAnimation::Finish(int returnCode)
{
    EndAnimation();
    if (IsModal())
    {
        EndModal(returnCode);
    }
    else
    {
        SetReturnCode(returnCode);
        Hide();
    }
}

void CPlayAnimation::OnStop()
{
    Finish(wxID_OK);
}

void CPlayAnimation::OnCancel()
{
    Finish(wxID_CANCEL);
}

// The hook sees a key before the focused control does. Enter therefore pauses or resumes even when
// the stop button has the focus, and other keys are skipped so that they go on as usual.
void CPlayAnimation::OnCharHookEvent(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_ESCAPE:
        OnCancel();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // The pause button is the dialog's default button.
        OnPause();
        break;
    default:
        event.Skip();
        break;
    }
}
