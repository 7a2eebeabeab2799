/*
 * Walks the camera through the model, with the tool itself serving as the view's animation. The
 * mouse and key handlers mostly record state: the press and last points, the flags, the held
 * arrows and the run switch. Each animation step turns that state into a turn and a forward move,
 * or with Shift into a slide, scaled by the time since the step before. A level walk holds
 * m_eyeHeight above the surface below and stops in front of obstacles. StartWalking and
 * StopWalking keep m_walking and the view's animation in agreement, so the animation should be set
 * and cleared through them.
 */
#include "tools/CCameraWalkTool.h"

#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "components/CInstancePath.h"
#include "foundation/LocalizedString.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CLineInterval.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/Tolerance.h"
#include "kernel/CEntity.h"
#include "model/CTarvioModel.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "tools/CameraAnimations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orlend::render
{

using geometry::CBoundingBox3d;
using geometry::CLine3d;
using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr int kShiftKey = 16;
constexpr int kControlKey = 17;
constexpr int kLeftKey = 37;
constexpr int kUpKey = 38;
constexpr int kRightKey = 39;
constexpr int kDownKey = 40;
// Separate bits, so that several arrows can be held at once.
constexpr int kArrowLeft = 0x1;
constexpr int kArrowRight = 0x2;
constexpr int kArrowUp = 0x4;
constexpr int kArrowDown = 0x8;

// On the same scale as the result of Cubic, so a held key compares with a mouse offset: 0.3 of the
// viewport gives 0.354, a little less than the forward key's 0.4.
constexpr double kForwardKeyFactor = 0.4;
constexpr double kTurnKeyFactor = 0.5;
constexpr double kRunFactor = 4.0;
// The share of the eye height at which obstacles are probed, and also the largest rise or fall in
// one step. An eye height of 1.6 gives about 0.533.
constexpr double kKneeFraction = 0.333;
constexpr double kObstacleClearance = 1.1;
// The cosine of 45 degrees: a view direction steeper than this walks along itself.
constexpr double kSteepnessLimit = 0.707;
constexpr double kSmallestStep = 1e-10;
constexpr double kSmallestAngle = 0.001;
constexpr double kShortestKnownDuration = 0.001;
// The eye-height change that is shown.
constexpr double kShownHeightChange = 0.001;
// Half the press-point cross, in pixels.
constexpr double kCrossHalfPixels = 8.0;

// Other keys give 0, which leaves the mask of held arrows unchanged when it is added or removed.
int ArrowBit(int key)
{
    switch (key)
    {
    case kLeftKey:
        return kArrowLeft;
    case kRightKey:
        return kArrowRight;
    case kUpKey:
        return kArrowUp;
    case kDownKey:
        return kArrowDown;
    default:
        return 0;
    }
}

model::CComponent* RootOf(IMorrelView* view)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    return model != nullptr ? model->FindRootComponent() : nullptr;
}

// The model's box, empty without a root or geometry.
CBoundingBox3d ModelBox(IMorrelView* view)
{
    model::CComponent* root = RootOf(view);
    return root != nullptr ? root->GetBounds() : CBoundingBox3d();
}

// The length of the box's diagonal; 0 for an empty box, whose corners are no numbers to
// walk by.
double Diagonal(const CBoundingBox3d& box)
{
    if (box.IsEmpty())
    {
        return 0.0;
    }
    const double length = (box.GetMax() - box.GetMin()).Length();
    return std::isfinite(length) ? length : 0.0;
}

// The nearest point where the ray meets what the component shows, as the component's own
// ray test finds it, but with the component's loose edges left out: walking meets surfaces,
// and a line has neither floor nor wall to it. (Edges are most of the entities of a large
// model, and skipping them halves the time of a step there.) A hit at the ray's start is
// the surface the ray leaves and does not count.
bool HitSurface(model::CComponent* root, const geometry::CLineInterval& ray, CPoint3d& point)
{
    if (root == nullptr)
    {
        return false;
    }
    CBoundingBox3d box = root->GetBounds();
    if (box.IsEmpty())
    {
        return false;
    }
    // A flat model has a box without thickness, which a ray could miss through rounding.
    box.Grow(geometry::kLengthTolerance);
    if (!ray.IntersectsBox(box))
    {
        return false;
    }
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    root->GetEntitySet().ForEach(
        [&](model::CDrawingElement* entity)
        {
            if (entity->GetEntityType() == model::etEdge)
            {
                return;
            }
            model::CInstancePath inner;
            CPoint3d hit;
            if (!entity->IntersectRay(ray, 1.0, hit, &inner, true))
            {
                return;
            }
            // The position along the ray orders the hits. Surfaces behind the start come out
            // negative and fail the test below, and the point is written only for a nearer hit, so
            // it stays untouched when nothing is found.
            const double distance = ray.GetLine().ParameterOf(hit);
            if (distance >= geometry::kLengthTolerance && distance < best)
            {
                best = distance;
                point = hit;
                found = true;
            }
        });
    return found;
}

// The ray from the point onward.
bool HitSurfaceFrom(model::CComponent* root, const CPoint3d& from, const CUnitVector3d& direction,
                    CPoint3d& point)
{
    geometry::CLineInterval ray;
    ray.InitFromLine(CLine3d(from, direction), false, true);
    return HitSurface(root, ray, point);
}

// The speed factor of a mouse offset: small offsets slow, large ones fast.
double Cubic(double g)
{
    // Odd in g, so the sign of the offset survives as the direction. A tenth of the viewport gives
    // 0.102, a half gives 0.5 + 0.25 = 0.75.
    return g + 2.0 * g * g * g;
}
} // namespace

CCameraWalkTool::CCameraWalkTool() : CCameraEyeHeightTool(kCameraWalk, kCursorWalk) {}

// The view holds a pointer to this tool as its animation and would go on stepping a destroyed
// object. An animation that has since taken its place is left alone.
CCameraWalkTool::~CCameraWalkTool()
{
    if (m_walking && m_walkView != nullptr && m_walkView->GetAnimation() == this)
    {
        m_walkView->SetAnimation(nullptr);
    }
}

utils::orlend_ustring CCameraWalkTool::GetStatusText()
{
    return utils::GetLocalizedString("Click and drag to walk.  Ctrl = run, Shift = move "
                                     "vertically or sideways, Alt = disable collision detection");
}

// Goes past CCameraEyeHeightTool::Activate to the camera tool, because the value here is the
// height above the surface below and not the eye's z. The inherited Resume calls this method too,
// so the height is measured again after another tool has been on top.
void CCameraWalkTool::Activate()
{
    m_run = false;
    m_crossDrawn = false;
    CCameraTool::Activate();
    SetValueEditing(true);
    SetValueLabel(utils::GetLocalizedString("Eye Height"));
    if (IMorrelView* view = GetView())
    {
        m_eyeHeight = MeasureEyeHeight(view->GetViewDefinition()->GetCamera().GetEye());
        // One unit off the real height, so that the threshold in OnCameraChanged is passed and the
        // value box is filled.
        m_lastShownEyeHeight = m_eyeHeight + 1.0;
        OnCameraChanged(view);
    }
    UpdateStatusText();
}

void CCameraWalkTool::Deactivate()
{
    // Before the inherited Deactivate, which closes a running drag: the camera must have stopped
    // moving when it goes into the history.
    StopWalking();
    if (m_crossDrawn)
    {
        if (IMorrelView* view = GetView())
        {
            view->Invalidate(false);
        }
        m_crossDrawn = false;
    }
    CCameraEyeHeightTool::Deactivate();
}

void CCameraWalkTool::Suspend()
{
    StopWalking();
    CCameraEyeHeightTool::Suspend();
}

bool CCameraWalkTool::OnContextMenu(int flags, int x, int y, IMorrelView* view)
{
    // Keeps the camera from walking on while the menu is open.
    StopWalking();
    return CCameraTool::OnContextMenu(flags, x, y, view);
}

// Does the work of BeginDrag without its mode and anchor, which walking does not use. EndDrag
// still finishes the drag, so autopan and the history bracket must be left here in the state it
// expects.
void CCameraWalkTool::OnLButtonDown(int flags, int x, int y, IMorrelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    // The refusal leaves m_dragging false, so the release finds no drag to end. The tip appears at
    // the last recorded mouse position.
    if (!view->GetViewDefinition()->GetCamera().IsPerspective())
    {
        ShowToolTipAtScreenPoint(
            m_lastX, m_lastY,
            utils::GetLocalizedString("The walk tool is only active\nin a perspective view."));
        return;
    }
    view->SetCapture();
    view->SetAutopanEnabled(false);
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    m_walkFlags = flags;
    m_dragging = true;
    view->BeginCameraChange();
    StartWalking();
}

// The walk stops before EndDrag, so no step moves the camera after the history bracket is closed.
// It stops even if an arrow is held; the next key-down event starts it again.
void CCameraWalkTool::OnLButtonUp(int flags, int x, int y, IMorrelView* view)
{
    m_walkFlags = flags;
    StopWalking();
    // Autopan back, the walk into the camera history and the camera into the model.
    EndDrag(x, y, view);
}

// Only records the position and flags; the next animation step reads them. A resting mouse
// therefore keeps walking at the speed its offset from the press point gives.
void CCameraWalkTool::OnMouseMove(int flags, int x, int y, IMorrelView*)
{
    m_lastX = x;
    m_lastY = y;
    m_walkFlags = flags;
    SetCursorId(kCursorWalk);
}

// Bits of held arrows add up, so walking and turning can go together. Auto-repeat changes nothing,
// since StartWalking returns while a walk is running.
bool CCameraWalkTool::OnKeyDown(int key, int, int, IMorrelView*)
{
    if (key == kShiftKey)
    {
        m_walkFlags |= kToolShift;
    }
    else if (key == kControlKey)
    {
        m_run = true;
    }
    m_arrowKeys |= ArrowBit(key);
    if (m_arrowKeys != 0)
    {
        StartWalking();
    }
    return false;
}

bool CCameraWalkTool::OnKeyUp(int key, int, int, IMorrelView*)
{
    if (key == kShiftKey)
    {
        m_walkFlags &= ~kToolShift;
    }
    else if (key == kControlKey)
    {
        m_run = false;
    }
    m_arrowKeys &= ~ArrowBit(key);
    // A drag keeps the walk alive without any arrow, so releasing the last key stops it only when
    // no button drag is on.
    if (m_arrowKeys == 0 && !m_dragging)
    {
        StopWalking();
    }
    return false;
}

void CCameraWalkTool::OnCameraChanged(IMorrelView*)
{
    // Spares the value box a new text on steps that leave the height as it was.
    if (std::fabs(m_eyeHeight - m_lastShownEyeHeight) >= kShownHeightChange)
    {
        ShowEyeHeight(m_eyeHeight);
    }
}

void CCameraWalkTool::ShowEyeHeight(double height)
{
    m_lastShownEyeHeight = height;
    ShowValueText(FormatEyeHeight(height));
}

void CCameraWalkTool::OnValueEntered(const utils::orlend_ustring& text)
{
    IMorrelView* view = GetView();
    if (view == nullptr)
    {
        return;
    }
    const CPoint3d eye = view->GetViewDefinition()->GetCamera().GetEye();
    m_eyeHeight = MeasureEyeHeight(eye);
    m_lastShownEyeHeight = m_eyeHeight + 1.0;
    // Typed heights count from the surface below. With the eye at z = 5.6 and 1.6 above the floor,
    // the floor is at 4.0 and a typed 2 sends the eye to 6.0. With nothing below, the measured
    // height is eye.z, the floor becomes 0 and the typed value is a plain z.
    const double floorZ = eye.z - m_eyeHeight;
    double height = 0.0;
    if (ReadTypedLength(text, height) && height != m_eyeHeight)
    {
        AnimateEyeTo(view, floorZ + height);
        // Set to the final height at once, so the box shows the goal while the transition is still
        // under way.
        m_eyeHeight = height;
    }
    OnCameraChanged(view);
}

void CCameraWalkTool::Draw(IMorrelView* view)
{
    if (!m_dragging || view == nullptr)
    {
        return;
    }
    IDrawingHelper* helper = view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    // Just beyond the near plane, so the cross is not clipped away and lies in front of nearly
    // everything else.
    const CPoint3d onPlane =
        camera.GetEye() + CVector3d(camera.GetDirection()) * (definition.GetNearDistance() + 0.001);
    const CPoint3d centre = definition.ScreenToPlaneThroughPoint(m_pressX, m_pressY, onPlane);
    // Converts at the cross's own depth, so it stays 16 pixels across whatever the zoom.
    const double a = view->PixelsToModel(kCrossHalfPixels, centre);
    const CVector3d right = CVector3d(definition.GetRightAxis()) * a;
    const CVector3d up = CVector3d(definition.GetUpAxis()) * a;
    view->SetLightingEnabled(false);
    view->SetColor(view->GetForegroundColor());
    helper->Begin(gl::kLines);
    helper->Vertex(centre - right);
    helper->Vertex(centre + right);
    helper->Vertex(centre - up);
    helper->Vertex(centre + up);
    helper->End();
    // Tells Deactivate that a redraw is needed to take the cross off the screen.
    m_crossDrawn = true;
}

bool CCameraWalkTool::Step(IModelView* view)
{
    auto* morrelView = dynamic_cast<IMorrelView*>(view);
    return morrelView != nullptr && WalkAnimationStep(morrelView);
}

void CCameraWalkTool::Finish()
{
    // The view let go of the walk (another animation, a press, the view closing): the next
    // press or arrow key starts it again.
    m_walking = false;
}

void CCameraWalkTool::StartWalking()
{
    IMorrelView* view = GetView();
    if (m_walking || view == nullptr)
    {
        return;
    }
    m_walkView = view;
    // Set before m_walking becomes true, so a Finish call made while the view changes animations
    // cannot clear the new walk's flag.
    view->SetAnimation(this);
    m_lastStepDuration = 0.0;
    m_stepCount = 0;
    // The first step measures its time from here.
    m_stepClock.Restart();
    m_walking = true;
    view->Invalidate(false);
}

void CCameraWalkTool::StopWalking()
{
    // Prefers the view the walk was started in, since that one holds the animation, over the view
    // the tool has now.
    IMorrelView* view = m_walkView != nullptr ? m_walkView : GetView();
    if (!m_walking || view == nullptr)
    {
        return;
    }
    // Another animation may have replaced the walk, and it must not be cancelled.
    if (view->GetAnimation() == this)
    {
        view->SetAnimation(nullptr);
    }
    m_walking = false;
    m_lastStepDuration = m_stepClock.Elapsed();
    OnCameraChanged(view);
}

double CCameraWalkTool::MeasureEyeHeight(const CPoint3d& eye)
{
    model::CComponent* root = RootOf(GetView());
    CPoint3d hit;
    if (HitSurfaceFrom(root, eye, CUnitVector3d(0.0, 0.0, -1.0), hit))
    {
        return eye.Distance(hit);
    }
    // With no surface below, the height above z = 0 stands in. It can be zero or negative, and
    // WalkForwardStep then skips its obstacle and floor handling.
    return eye.z;
}

bool CCameraWalkTool::WalkAnimationStep(IMorrelView* view)
{
    if (view == nullptr)
    {
        return false;
    }
    // Time since the previous step, including the work that step did, because the clock restarts
    // before the camera is moved. A step faster than the period waits out the remainder; a slower
    // one asks for no wait.
    const double dt = m_stepClock.Elapsed();
    m_lastStepDuration = dt;
    ++m_stepCount;
    const double wait = dt < kAnimationStepPeriod ? kAnimationStepPeriod - dt : 0.0;
    m_stepClock.Restart();
    view->SwitchTo3D(-1, -1);
    if ((m_walkFlags & kToolShift) != 0)
    {
        WalkSlideStep(view);
        // A slide may change the height, so the new one becomes the height to keep. Plain walking
        // leaves m_eyeHeight as its goal.
        m_eyeHeight = MeasureEyeHeight(view->GetViewDefinition()->GetCamera().GetEye());
    }
    else
    {
        // Turning first lets the forward step follow the new direction.
        WalkTurnStep(view);
        WalkForwardStep(view);
    }
    OnCameraChanged(view);
    view->SetTimerInterval(wait);
    // Stays true even when nothing moved, so the walk goes on until StopWalking or another
    // animation ends it.
    return true;
}

double CCameraWalkTool::StepDuration(IMorrelView* view) const
{
    double dt = m_stepCount > 0 ? m_lastStepDuration : view->GetAverageDrawTime();
    // Durations too short to be measured well fall back to the nominal period. Written as a
    // negated comparison so that a value that is no number takes the fallback too.
    if (!(std::fabs(dt) >= kShortestKnownDuration))
    {
        dt = kAnimationStepPeriod;
    }
    return dt;
}

// Positive is forward. Screen y grows downward, so dragging up walks ahead: in a viewport 600
// high, from 400 to 250 is 0.25, and Cubic makes it 0.28125, or 1.125 when running. During a drag
// the arrows are not read; without one, opposite arrows cancel out.
double CCameraWalkTool::ForwardFactor(IMorrelView* view) const
{
    double factor = 0.0;
    if (m_dragging && view != nullptr)
    {
        const int height = view->GetViewDefinition()->GetViewportHeight();
        factor = height != 0 ? Cubic(static_cast<double>(m_pressY - m_lastY) / height) : 1.0;
    }
    else
    {
        const bool up = (m_arrowKeys & kArrowUp) != 0;
        const bool down = (m_arrowKeys & kArrowDown) != 0;
        factor = up && !down ? kForwardKeyFactor : (down && !up ? -kForwardKeyFactor : 0.0);
    }
    return m_run ? factor * kRunFactor : factor;
}

// The sideways counterpart of ForwardFactor, positive to the right.
double CCameraWalkTool::TurnFactor(IMorrelView* view) const
{
    double factor = 0.0;
    if (m_dragging && view != nullptr)
    {
        const int width = view->GetViewDefinition()->GetViewportWidth();
        factor = width != 0 ? Cubic(static_cast<double>(m_lastX - m_pressX) / width) : 1.0;
    }
    else
    {
        const bool right = (m_arrowKeys & kArrowRight) != 0;
        const bool left = (m_arrowKeys & kArrowLeft) != 0;
        factor = right && !left ? kTurnKeyFactor : (left && !right ? -kTurnKeyFactor : 0.0);
    }
    return m_run ? factor * kRunFactor : factor;
}

void CCameraWalkTool::WalkTurnStep(IMorrelView* view)
{
    // A drag turns only away from the press point; the keys turn wherever the mouse is.
    if (m_dragging && m_lastX == m_pressX)
    {
        return;
    }
    // A factor of 1 makes a quarter turn per unit of time. The right arrow, at 0.5, with a step
    // duration of 0.04 turns by about 0.0314 radians, or 1.8 degrees.
    const double angle = TurnFactor(view) * 2.0 * kPi * StepDuration(view) / 4.0;
    if (!(std::fabs(angle) >= kSmallestAngle))
    {
        return;
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    const CPoint3d eye = camera.GetEye();
    const CVector3d screenUp(definition.GetUpAxis());
    geometry::CTransformation turn;
    // The angle is negated because a positive factor means right, which is a clockwise turn seen
    // from above.
    turn.SetToRotation(eye, definition.GetUpAxis(), -angle);
    const CPoint3d target = turn.TransformPoint(camera.GetTarget());
    CVector3d up;
    // The rotation is about the screen's up, which is tilted when looking up or down, so the up
    // vector is derived again to keep the horizon level.
    ComputeCameraUp(eye, target, screenUp, up);
    definition.SetCameraEyeTargetUp(eye, target, up);
}

void CCameraWalkTool::WalkForwardStep(IMorrelView* view)
{
    if (m_dragging && m_lastY == m_pressY)
    {
        return;
    }
    const CBoundingBox3d box = ModelBox(view);
    const double diagonal = Diagonal(box);
    if (diagonal <= 0.0)
    {
        return; // nothing to walk through, and no length to walk by
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    const CPoint3d eye = camera.GetEye();
    const CVector3d direction(camera.GetDirection());
    const double centreDepth = (box.GetCenter() - eye).Dot(direction);
    // Far from the model its distance sets the pace, so the approach does not crawl. With a
    // diagonal of 20 and the centre 100 ahead, the forward key's 0.4 and a duration of 0.04 give a
    // step of 100 * 0.04 / 4 * 0.4 = 0.4. A centre behind the eye gives a negative depth, and the
    // diagonal is used.
    const double length = std::max(diagonal, centreDepth);
    const double step = length * StepDuration(view) / 4.0 * ForwardFactor(view);
    if (!(std::fabs(step) >= kSmallestStep))
    {
        return;
    }
    CVector3d v = camera.GetTarget() - eye;
    if (!v.SetLength(1.0))
    {
        return;
    }
    // A view flatter than 45 degrees walks on the level, so looking slightly down does not push
    // the camera into the floor.
    if (std::fabs(v.z) < kSteepnessLimit)
    {
        v.z = 0.0;
    }
    if (!v.SetLength(step))
    {
        return;
    }
    const bool levelView = std::fabs(direction.z) < kSteepnessLimit;
    const bool collisions = (m_walkFlags & (kToolShift | kToolAlt)) == 0;
    if (levelView && m_eyeHeight > 0.0 && collisions)
    {
        model::CComponent* root = RootOf(view);
        const double knee = kKneeFraction * m_eyeHeight;
        // Probing at knee height lets low obstacles such as steps pass under the ray, for the
        // floor adjustment below to climb.
        const CPoint3d kneePoint = eye - CVector3d(0.0, 0.0, m_eyeHeight - knee);
        const double nearDistance = definition.GetNearDistance();
        const double nearClearance = kObstacleClearance * nearDistance;
        const double clearance = std::max(kObstacleClearance * std::fabs(step), nearClearance);
        // Taken from the step itself and not from the view, so it points where the camera is about
        // to move.
        CVector3d along = v;
        along.SetLength(1.0);
        geometry::CLineInterval probe;
        probe.InitSegment(kneePoint, kneePoint + along * (4.0 * clearance));
        CPoint3d hit;
        // Without a hit, twice the clearance passes both tests below: the clearance is at least
        // nearClearance and 1.1 times the step, so what is left is still longer than the step.
        const double obstacle =
            HitSurface(root, probe, hit) ? kneePoint.Distance(hit) : 2.0 * clearance;
        // An obstacle within the clearance, or one the whole step would come closer to
        // than 1.1 near distances, ends the step exactly that far in front of it (a step
        // back when the camera is closer), so that the camera comes to rest there.
        if (clearance > obstacle || std::fabs(step) > obstacle - nearClearance)
        {
            SetCursorId(kCursorWalkBlocked);
            // With a near distance of 0.1 the near clearance is 0.11; an obstacle 0.5 away and a
            // step of 0.45 leave 0.39, so the camera moves by that.
            v = along * (obstacle - nearClearance);
        }
        else
        {
            SetCursorId(kCursorWalk);
        }
        CPoint3d below;
        const double floorDistance =
            HitSurfaceFrom(root, eye + v, CUnitVector3d(0.0, 0.0, -1.0), below)
                ? (eye + v).Distance(below)
                : eye.z;
        // Measured at the new position, so the camera follows stairs and slopes. At a height of
        // 1.6, a step up of 0.2 leaves 1.4 below and lifts the eye by 0.2; a floor 3 lower drops
        // it by just 0.533, and later steps take up the rest.
        v.z += std::clamp(m_eyeHeight - floorDistance, -knee, knee);
    }
    // Eye and target move by the same vector, so the view direction stays as it was.
    definition.SetCameraEyeTargetUp(eye + v, camera.GetTarget() + v, CVector3d(camera.GetUp()));
}

// Slides in the screen plane, sideways by the turn factor and up or down by the forward factor,
// without any obstacle or floor test. With a diagonal of 20 and a duration of 0.04 the base is
// 0.2, so the up arrow lifts the camera by 0.08. An empty model has no diagonal to scale by and
// gives no movement.
void CCameraWalkTool::WalkSlideStep(IMorrelView* view)
{
    if (m_dragging && m_lastX == m_pressX && m_lastY == m_pressY)
    {
        return;
    }
    const double base = Diagonal(ModelBox(view)) * StepDuration(view) / 4.0;
    if (base <= 0.0)
    {
        return;
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    const CVector3d offset = CVector3d(definition.GetRightAxis()) * (TurnFactor(view) * base) +
                             CVector3d(definition.GetUpAxis()) * (ForwardFactor(view) * base);
    definition.SetCameraEyeTargetUp(camera.GetEye() + offset, camera.GetTarget() + offset,
                                    CVector3d(camera.GetUp()));
}

} // namespace orlend::render
