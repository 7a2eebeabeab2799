/*
 * Carries a camera drag from press to release. A button press works out the mode, takes that
 * mode's anchor and opens a camera-history bracket; a mouse move works the mode out again from the
 * flags and hands the movement to a step function; the release closes the bracket and stores the
 * camera. Because the mode is derived afresh on a move, a key pressed in mid-drag changes what the
 * drag does. BeginDrag and EndDrag must pair up, since autopan is off and the history bracket may
 * be open between them.
 */
#include "tools/CCameraTool.h"

#include "components/CComponent.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "model/CTarvioModel.h"
#include "render/ViewAnimations.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "shadows/api/ICameraFinders.h"
#include "tools/CTarvioMenu.h"
#include "tools/CToolManager.h"
#include "tools/CameraCommands.h"
#include "tools/TarvioMenuHelper.h"

#include <algorithm>
#include <cmath>

namespace orlend::render
{

using geometry::CBoundingBox3d;
using geometry::CLine3d;
using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{
constexpr int kShiftKey = 16;
constexpr int kControlKey = 17;
// The first pick aperture and how much each further try widens it, in pixels.
constexpr int kFirstAperture = 6;
// The square apertures tried are 6, 31, 56 pixels and so on, so a hit close to the cursor wins
// over one further away.
constexpr int kApertureGrowth = 25;

// The view's ray through the pixel; a default line when the view has none.
CLine3d PickRay(IMorrelView* view, int x, int y)
{
    CLine3d ray;
    view->ScreenPointToRay(x, y, ray);
    return ray;
}

// The box of the model's root component; empty without a model or a root.
CBoundingBox3d ModelBounds(IMorrelView* view)
{
    // The view may have no model, and the model no root; both give the empty box that callers test
    // with IsEmpty.
    model::CTarvioModel* model = view->GetModel();
    model::CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    return root != nullptr ? root->GetBounds() : CBoundingBox3d();
}
} // namespace

int CursorForMode(int mode, int flags)
{
    if ((flags & kToolShift) != 0)
    {
        if (mode == kCameraZoom)
        {
            mode = kCameraFieldOfView;
        }
        else if (mode == kCameraFieldOfView)
        {
            mode = kCameraZoom;
        }
    }
    switch (mode)
    {
    case kCameraPan:
        return kCursorDolly;
    case kCameraLookAround:
        return kCursorTurn;
    case kCameraWalk:
        return kCursorWalk;
    case kCameraZoom:
    case kCameraFieldOfView:
        return kCursorZoom;
    case kCameraZoomWindow:
        return kCursorZoomWindow;
    // Orbit and unknown modes share this cursor.
    default:
        return kCursorOrbit;
    }
}

CCameraTool::CCameraTool(int fixedMode, int cursorId)
    : m_fixedMode(fixedMode), m_currentMode(fixedMode)
{
    SetCursorId(cursorId);
}

CCameraTool::~CCameraTool()
{
    StopObservingAnimations();
}

// The event holds its view as a more general type, so the cast can yield null: overrides of
// OnCameraChanged must accept a null view. An animation notification is answered here and does not
// go on to CTool.
int CCameraTool::OnNotification(const std::string& name, void* data)
{
    if (name == notifications::kAnimationNotification)
    {
        if (data != nullptr)
        {
            auto* event = static_cast<AnimationEvent*>(data);
            OnCameraChanged(dynamic_cast<IMorrelView*>(event->view));
        }
        return 0;
    }
    return CTool::OnNotification(name, data);
}

void CCameraTool::ObserveAnimations()
{
    m_animationObserver.Start({notifications::kAnimationNotification});
}

void CCameraTool::StopObservingAnimations()
{
    m_animationObserver.Stop();
}

// Only a tool whose fixed mode is orbit varies with the flags. The cursor is set at once but
// m_currentMode is not: the caller gets the mode back, so that OnMouseMove can compare the two and
// notice a change.
int CCameraTool::UpdateMode(int flags)
{
    int mode = m_fixedMode;
    if (mode == kCameraOrbit)
    {
        const bool bothButtons = (flags & kToolMiddleButton) != 0 && (flags & kToolLeftButton) != 0;
        const bool panAsked = (flags & kToolShift) != 0 || (m_bothButtonsPanAllowed && bothButtons);
        // With the swap off, Shift gives true == true and pans, while a plain drag orbits. With
        // the swap on, a plain drag gives false == false and pans, and Shift falls through to the
        // orbit branch.
        if (panAsked == !m_swapOrbitAndPan)
        {
            mode = kCameraPan;
        }
        else if (m_lookAroundInsteadOfOrbit)
        {
            mode = kCameraLookAround;
        }
    }
    SetCursorId(CursorForMode(mode, flags));
    return mode;
}

void CCameraTool::Reanchor(int flags, int x, int y, IMorrelView* view)
{
    (void)flags;
    switch (m_currentMode)
    {
    case kCameraOrbit:
        // The pivot comes first, because the trackball radius is measured at the pivot's depth.
        FindOrbitPivot(x, y, view);
        ComputeTrackballRadius(view);
        break;
    case kCameraPan:
    case kCameraWalk:
    case kCameraFieldOfView:
        PickPointUnderCursor(x, y, view);
        break;
    default:
        break;
    }
}

// A null view leaves m_dragging false, so the moves and the release that follow do nothing to the
// camera.
void CCameraTool::BeginDrag(int flags, int x, int y, IMorrelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    view->SetAutopanEnabled(false);
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    m_dragging = true;
    // Must precede Reanchor, which chooses the anchor by m_currentMode.
    m_currentMode = UpdateMode(flags);
    Reanchor(flags, x, y, view);
    view->SetCapture();
    // A tool whose bracket spans the activation opened it in Activate, so the drag must not open
    // another.
    if (!m_cameraChangeSpansActivation)
    {
        view->BeginCameraChange();
    }
}

// Without a running drag this returns at once, so a release after a refused press closes no
// bracket. With a null view the drag state is still cleared, and just the view's part is skipped.
void CCameraTool::EndDrag(int x, int y, IMorrelView* view)
{
    if (!m_dragging)
    {
        return;
    }
    m_releaseX = x;
    m_releaseY = y;
    m_dragging = false;
    if (view == nullptr)
    {
        return;
    }
    view->SetAutopanEnabled(true);
    if (!m_cameraChangeSpansActivation)
    {
        view->EndCameraChange(GetCameraHistoryTag());
    }
    view->StoreCamera();
}

// With the middle button held, the left press joins that drag instead of starting one: the press
// point stays, and the cursor shows the new mode. The left flag is added by hand so that
// UpdateMode sees both buttons whatever the caller's flags say.
void CCameraTool::OnLButtonDown(int flags, int x, int y, IMorrelView* view)
{
    if ((flags & kToolMiddleButton) != 0)
    {
        UpdateMode(flags | kToolLeftButton);
        return;
    }
    BeginDrag(flags, x, y, view);
}

// Settles whether holding both buttons may mean pan. A middle button pressed alone allows it; with
// another button already down it is allowed only if the manager holds a single tool, and not at
// all without a manager.
void CCameraTool::OnMButtonDown(int flags, int x, int y, IMorrelView* view)
{
    if ((flags & (kToolLeftButton | kToolRightButton)) == 0)
    {
        m_bothButtonsPanAllowed = true;
    }
    else
    {
        CToolManager* manager = GetToolManager();
        m_bothButtonsPanAllowed = manager != nullptr && manager->GetToolCount() == 1;
    }
    if ((flags & kToolLeftButton) != 0)
    {
        flags |= kToolMiddleButton;
        UpdateMode(flags);
    }
    BeginDrag(flags, x, y, view);
}

// The drag lasts until both buttons are up. While the middle one is held, releasing the left one
// just works the mode out again, for example from pan back to orbit, and the next mouse move takes
// the new anchor.
void CCameraTool::OnLButtonUp(int flags, int x, int y, IMorrelView* view)
{
    if ((flags & kToolMiddleButton) != 0)
    {
        UpdateMode(flags);
        return;
    }
    EndDrag(x, y, view);
}

void CCameraTool::OnMButtonUp(int flags, int x, int y, IMorrelView* view)
{
    if ((flags & kToolLeftButton) != 0)
    {
        UpdateMode(flags);
        return;
    }
    EndDrag(x, y, view);
}

void CCameraTool::OnMButtonDblClk(int flags, int x, int y, IMorrelView* view)
{
    OnLButtonDblClk(flags, x, y, view);
}

void CCameraTool::OnLButtonDblClk(int, int x, int y, IMorrelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    m_pressX = x;
    m_pressY = y;
    // PanBetween moves the camera by the depth of m_pickedPoint, so the pick has to come first. In
    // an 800 by 600 viewport, a double click at (100, 100) then brings that point to the centre,
    // (400, 300).
    PickPointUnderCursor(x, y, view);
    int32_t centreX = 0;
    int32_t centreY = 0;
    view->GetViewDefinition()->GetViewportCenter(centreX, centreY);
    PanBetween(x, y, centreX, centreY, view);
    view->Invalidate(false);
    view->StoreCamera();
}

void CCameraTool::OnMouseMove(int flags, int x, int y, IMorrelView* view)
{
    // Runs before the early return, so the cursor follows the keys even when nothing is being
    // dragged.
    const int mode = UpdateMode(flags);
    if (!m_dragging || view == nullptr || (x == m_lastX && y == m_lastY) ||
        (flags & (kToolLeftButton | kToolMiddleButton)) == 0)
    {
        return;
    }
    // The old anchor belongs to another mode, so the new mode takes its own at the current point
    // before its first step.
    if (mode != m_currentMode)
    {
        m_currentMode = mode;
        Reanchor(flags, x, y, view);
    }
    view->OnCameraToolDrag(0);
    bool changed = false;
    switch (mode)
    {
    case kCameraOrbit:
        // Shift has had its say in the mode: with the swap preference on, a Shift drag is the
        // orbit, anchored at the pivot.
        view->SwitchTo3D(x, y);
        changed = (flags & kToolControl) != 0 ? FreeOrbitStep(flags, x, y, view)
                                              : OrbitStep(flags, x, y, view);
        break;
    case kCameraPan:
        changed = PanStep(flags, x, y, view);
        break;
    case kCameraLookAround:
        view->SwitchTo3D(x, y);
        changed = LookAroundStep(flags, x, y, view);
        break;
    case kCameraZoom:
        // UpdateMode leaves the fixed zoom and field-of-view modes alone, so the exchange that
        // Shift makes between them happens here and in the field-of-view case below.
        if ((flags & kToolShift) != 0)
        {
            view->SwitchTo3D(x, y);
            changed = FieldOfViewDragStep(flags, x, y, view);
        }
        else
        {
            changed = ZoomStep(flags, x, y, view);
        }
        break;
    case kCameraFieldOfView:
        if ((flags & kToolShift) != 0)
        {
            changed = ZoomStep(flags, x, y, view);
        }
        else
        {
            view->SwitchTo3D(x, y);
            changed = FieldOfViewStep(flags, x, y, view);
        }
        break;
    default:
        // Walking moves from its own animation step; the zoom window has its own handling.
        break;
    }
    if (changed)
    {
        view->Invalidate(false);
        OnCameraChanged(view);
    }
    // The last point advances even when the step changed nothing, so movement that had no effect
    // is not added to the next step.
    m_lastX = x;
    m_lastY = y;
    UpdateStatusText();
}

void CCameraTool::OnMouseLeave(IMorrelView*) {}

// Auto-repeat is ignored. UpdateMode gets just the flag of the pressed key, without the mouse
// buttons, and its answer is dropped: this refreshes the cursor, and a running drag changes mode
// at its next mouse move, which brings the full flags.
bool CCameraTool::OnKeyDown(int key, int repeat, int, IMorrelView*)
{
    if (repeat == 1)
    {
        if (key == kShiftKey)
        {
            UpdateMode(kToolShift);
        }
        else if (key == kControlKey)
        {
            UpdateMode(kToolControl);
        }
    }
    return false;
}

// Ctrl needs no handling here, because UpdateMode does not look at it.
bool CCameraTool::OnKeyUp(int key, int, int, IMorrelView*)
{
    if (key == kShiftKey)
    {
        UpdateMode(0);
    }
    return false;
}

// Sets m_pickedPoint from the first source that serves: a model point in a square around the
// cursor, else the model's centre projected onto the cursor ray. If that point lies behind the
// eye, the camera target replaces it.
void CCameraTool::PickPointUnderCursor(int x, int y, IMorrelView* view)
{
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const CLine3d ray = PickRay(view, x, y);
    const CBoundingBox3d bounds = ModelBounds(view);
    const CPoint3d centre = bounds.IsEmpty() ? CPoint3d(0.0, 0.0, 0.0) : bounds.GetCenter();
    // Lies under the cursor at about the model's depth, so a drag started over empty space still
    // moves at a sensible scale. An empty model uses the origin as its centre.
    const CPoint3d fallback = centre.ProjectToLine(ray);

    CPoint3d point = fallback;
    shadows::ICameraFinders* finders = shadows::GetCameraFinders();
    CPoint3d entry;
    int face = 0;
    // A ray that misses the model's box cannot hit the model: no picks are needed then.
    if (finders != nullptr && !bounds.IsEmpty() && ray.IntersectBox(bounds, entry, face))
    {
        const int width = definition.GetViewportWidth();
        const int height = definition.GetViewportHeight();
        const int largerSide = definition.GetViewportAspect() > 1.0 ? width : height;
        for (int aperture = kFirstAperture;; aperture += kApertureGrowth)
        {
            // Integer halving puts the spare pixel on the far side: an aperture of 31 covers x -
            // 15 to x + 16.
            const int half = aperture / 2;
            CPoint3d hit;
            if (finders->PickInRectangle(*view, x - half, y - half, x - half + aperture,
                                         y - half + aperture, hit))
            {
                point = hit;
                break;
            }
            // Tested after the pick, so the last square tried is wider than the viewport's larger
            // side. At 800 pixels the apertures run 6, 31 and on to 781 and 806, and then the
            // search gives up.
            if (aperture > largerSide)
            {
                break;
            }
        }
    }
    const scenes::CCamera& camera = definition.GetCamera();
    // A negative dot product with the view direction means the point is behind the eye, where its
    // depth could not scale a drag.
    if ((point - camera.GetEye()).Dot(CVector3d(camera.GetDirection())) < 0.0)
    {
        point = camera.GetTarget();
    }
    m_pickedPoint = point;
}

void CCameraTool::FindOrbitPivot(int x, int y, IMorrelView* view)
{
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    CPoint3d point = definition.GetCamera().GetTarget();
    if (shadows::ICameraFinders* finders = shadows::GetCameraFinders())
    {
        int32_t centreX = 0;
        int32_t centreY = 0;
        definition.GetViewportCenter(centreX, centreY);
        CPoint3d found;
        // The order is the preference: the finder's view centre, the point under the cursor, then
        // the point at the viewport's centre. The first success stops the chain; if all fail, or
        // no finder is installed, the camera target remains the pivot.
        if (finders->FindViewCenter(*view, found) || finders->PickPoint(*view, x, y, found) ||
            finders->PickPoint(*view, centreX, centreY, found))
        {
            point = found;
        }
    }
    m_orbitPivot = point;
}

// The radius is half the visible height at the pivot, stretched to half the visible width in a
// wide viewport. With a visible height of 10 in an 800 by 600 viewport it is 5 * 800 / 600, about
// 6.67. FindOrbitPivot must have run before.
void CCameraTool::ComputeTrackballRadius(IMorrelView* view)
{
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    double radius = 0.0;
    if (camera.IsPerspective())
    {
        radius = 0.5 * definition.GetViewHeightAtDepth(camera.GetEye().Distance(m_orbitPivot));
    }
    else
    {
        // A parallel view shows the same height at any depth, so the pivot's distance does not
        // matter.
        radius = 0.5 * definition.GetViewHeight();
    }
    const double width = definition.GetViewportWidth();
    const double height = definition.GetViewportHeight();
    if (width > height && std::fabs(height) >= 0.001)
    {
        radius *= width / height;
    }
    m_trackballRadius = radius;
}

void CCameraTool::Activate()
{
    CTool::Activate();
    ObserveAnimations();
    if (m_cameraChangeSpansActivation)
    {
        if (IMorrelView* view = GetView())
        {
            view->BeginCameraChange();
        }
    }
    UpdateStatusText();
    // Read at each activation, so a changed preference takes effect the next time the tool is
    // activated.
    m_swapOrbitAndPan =
        prefs::GetPreferences()->GetBool(u"Preferences", u"SwapOrbitAndDolly", false);
}

void CCameraTool::Deactivate()
{
    StopObservingAnimations();
    IMorrelView* view = GetView();
    // A tool left in the middle of a drag (Esc, or another tool pushed) closes the drag, so
    // that autopan comes back and the change reaches the camera history.
    if (m_dragging)
    {
        EndDrag(m_lastX, m_lastY, view);
    }
    // EndDrag leaves the history alone in this case, so the bracket opened by Activate is closed
    // here, after the drag.
    if (m_cameraChangeSpansActivation && view != nullptr)
    {
        view->EndCameraChange(0);
    }
    CTool::Deactivate();
}

void CCameraTool::Suspend()
{
    StopObservingAnimations();
    CTool::Suspend();
}

void CCameraTool::Resume()
{
    CTool::Resume();
    ObserveAnimations();
    // The status pane still shows the text of the tool that was popped.
    UpdateStatusText();
}

int CCameraTool::GetRequiredLOD()
{
    return GetRequiredCameraLOD();
}

// Any two camera tools count as the same kind, whatever their modes; a null tool does not.
bool CCameraTool::IsSameKind(CTool* tool)
{
    return dynamic_cast<CCameraTool*>(tool) != nullptr;
}

bool CCameraTool::OnContextMenu(int, int x, int y, IMorrelView* view)
{
    if (!prefs::GetPreferences()->GetBool(u"Tools", u"CameraContextMenu", true))
    {
        return false;
    }
    // The menu belongs to this method and is deleted as soon as the popup call returns, so nothing
    // may keep a pointer to it.
    CTarvioMenu* menu = BuildCameraContextMenu();
    if (menu == nullptr)
    {
        return false;
    }
    const bool shown = TarvioMenuHelper::ShowPopupMenu(menu, x, y, view);
    delete menu;
    return shown;
}

void CCameraTool::UpdateStatusText()
{
    const utils::orlend_ustring text = GetStatusText();
    // A tool without a text of its own leaves the pane as it is.
    if (!text.empty())
    {
        SetStatusText(text);
    }
}

utils::orlend_ustring CCameraTool::GetStatusText()
{
    return {};
}

void CCameraTool::OnCameraChanged(IMorrelView*) {}

int CCameraTool::GetCameraHistoryTag()
{
    return 0;
}

} // namespace orlend::render
