#pragma once

// The modal "Animation" dialog over a running scene slideshow: a pause button that pauses or
// resumes the slideshow and a stop button that ends it. Shown, it sits at the top-left corner
// of its parent window (of the screen without a parent), hands the slideshow to the view and
// steps it once; the view's animation timer keeps the slideshow going while the dialog's
// modal loop runs. Stop, the close box and Esc end the slideshow and clear the view's
// animation. The view and the slideshow are not owned; the view deletes the slideshow when
// it removes it. Interface thread only.

#include <wx/dialog.h>

class CSVGFlatButton;

namespace orlend::render
{
class IMorrelView;
}

namespace orlend::scenes
{
class IAnimation;
}

class CPlayAnimation : public wxDialog
{
public:
    static constexpr int kTemplateId = 325;
    static constexpr int kPauseButtonId = 1217;
    static constexpr int kStopButtonId = wxID_OK;

    CPlayAnimation(orlend::render::IMorrelView* view, orlend::scenes::IAnimation* animation,
                   wxWindow* parent);

    // Makes both buttons square with their images and tooltips; true.
    bool OnInitDialog();
    // Pauses a running slideshow, or resumes a paused one and steps it once.
    void OnPause();
    // The slideshow ended, the dialog closes with wxID_OK (stop) or wxID_CANCEL (close, Esc).
    void OnStop();
    void OnCancel();

    // Placed at its corner before it is shown too, so the window system does not centre it.
    bool Show(bool show = true) override;

    CSVGFlatButton* GetPauseButton() const { return m_pauseButton; }
    CSVGFlatButton* GetStopButton() const { return m_stopButton; }
    // The slideshow; null once stopped.
    orlend::scenes::IAnimation* GetAnimation() const { return m_animation; }

private:
    void OnShowEvent(wxShowEvent& event);
    void MoveToCorner();
    void OnCharHookEvent(wxKeyEvent& event);
    void EndAnimation();
    void Finish(int returnCode);

    CSVGFlatButton* m_pauseButton = nullptr;
    CSVGFlatButton* m_stopButton = nullptr;
    orlend::render::IMorrelView* m_view;
    orlend::scenes::IAnimation* m_animation;
};
