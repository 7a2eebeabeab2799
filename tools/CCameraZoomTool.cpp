/*
 * Turns mouse drags, typed values and dragged rectangles into zoom and field-of-view changes. The
 * drag steps belong to CCameraTool and scale vertical cursor travel since the last position by the
 * viewport height. A typed value runs from OnValueEntered through the virtual SetFieldOfViewValue,
 * where the zoom tool changes only the lens while the field-of-view tool also moves the camera to
 * keep the picked point's framing. Camera changes come back through UpdateFovValueText, which
 * keeps the status bar's value box current. The window tool collects a press and a release, zooms
 * once and then pops itself.
 */
#include "tools/CCameraZoomTool.h"

#include "foundation/LocalizedString.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CPoint2d.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "tools/CToolManager.h"
#include "tools/RubberBand.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace orlend::render
{

using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{
constexpr double kDegreesToRadians = 0.0174532925199433;
// Degrees. With these limits half the angle stays between 0.5 and 60, so the tangent that
// SetFieldOfViewKeepingFrame divides by is never zero and stays far from its pole at 90.
constexpr double kSmallestFov = 1.0;
constexpr double kLargestFov = 120.0;
// Degrees. A smaller difference neither moves the camera nor rewrites the value box.
constexpr double kFovTolerance = 0.001;

int ReadDisplayMode()
{
    const int mode = prefs::GetPreferences()->GetInt(u"Tools", u"FovDisplayMode", kFovInDegrees);
    // Anything but the two known modes shows degrees.
    return mode == kFovAsFocalLength ? kFovAsFocalLength : kFovInDegrees;
}

void StoreDisplayMode(int mode)
{
    (void)prefs::GetPreferences()->SetInt(u"Tools", u"FovDisplayMode", mode);
}

// The value "%.*f" of the number, always with a decimal point.
std::string FormatFixed(double value, int decimals)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating null, so the string's end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// Falls back to 1 for a viewport without height, because the drag steps divide by the result.
double ViewportHeight(IMorrelView* view)
{
    const int height = view->GetViewDefinition()->GetViewportHeight();
    return height > 0 ? height : 1.0;
}
} // namespace

std::optional<double> ReadTypedNumber(const std::string& utf8)
{
    // Created on the first call and kept for the life of the process, so later calls reuse it.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const char* start = utf8.c_str();
    char* end = nullptr;
    const double value = strtod_l(start, &end, cLocale);
    // An unmoved end means no digits were read. Text after the number is ignored, so "35 mm" gives
    // 35, while "inf" or an overflowing number is refused as not finite.
    if (end == start || !std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

// --- The drag steps of the zoom modes

bool CCameraTool::ZoomStep(int, int x, int y, IMorrelView* view)
{
    // A drag over half the viewport height gives a factor of 1 in size: 40 pixels down in a
    // viewport 800 high is 0.1, and 40 up is -0.1.
    const double factor = 2.0 * (y - m_lastY) / ViewportHeight(view);
    view->ZoomAboutPoint(CPoint2d(x, y), factor);
    return true;
}

// Uses the same scale as ZoomStep but passes no cursor point, so only vertical movement counts.
bool CCameraTool::FieldOfViewDragStep(int, int, int y, IMorrelView* view)
{
    view->Zoom(2.0 * (y - m_lastY) / ViewportHeight(view));
    return true;
}

bool CCameraTool::FieldOfViewStep(int, int, int y, IMorrelView* view)
{
    const double current = view->GetViewDefinition()->GetCamera().GetFieldOfView();
    // The factor multiplies the current angle: 40 pixels down in a viewport 800 high is 1.1,
    // taking 50 degrees to 55. A fast upward drag can make it zero or negative, which the clamp in
    // SetFieldOfViewKeepingFrame turns into the smallest angle.
    const double factor = 2.0 * (y - m_lastY) / ViewportHeight(view) + 1.0;
    return SetFieldOfViewKeepingFrame(factor * current, view);
}

// Changes the lens and moves the camera along its direction so that the height seen at
// m_pickedPoint stays the same. Returns false and changes nothing for a parallel camera, a value
// that is not finite, or an angle that is already set after clamping.
bool CCameraTool::SetFieldOfViewKeepingFrame(double degrees, IMorrelView* view)
{
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    if (!definition.GetCamera().IsPerspective() || !std::isfinite(degrees))
    {
        return false;
    }
    // Read before SetFieldOfView replaces it, since the frame height below depends on the old
    // angle.
    const double old = definition.GetCamera().GetFieldOfView();
    const double wanted = std::clamp(degrees, kSmallestFov, kLargestFov);
    if (std::fabs(old - wanted) < kFovTolerance)
    {
        return false;
    }
    definition.SetFieldOfView(wanted);
    const scenes::CCamera& camera = definition.GetCamera();
    const CVector3d d = CVector3d(camera.GetDirection());
    const double c = camera.GetEye().Distance(m_pickedPoint);
    // Half the view height at the picked point before the change.
    const double w = std::tan(old / 2.0 * kDegreesToRadians) * c;
    // The new distance must show the same half height w. Going from 60 to 90 degrees at distance
    // 10, w is about 5.77, the new distance is also 5.77, and the camera moves forward by about
    // 4.23. A narrower angle gives a negative move, which is backward.
    const double move = c - w / std::tan(wanted / 2.0 * kDegreesToRadians);
    // Eye and target shift by the same vector, so the view direction and the distance between them
    // do not change.
    definition.SetCameraEyeTargetUp(camera.GetEye() + d * move, camera.GetTarget() + d * move,
                                    CVector3d(camera.GetUp()));
    return true;
}

// --- Zoom and field of view

CCameraZoomTool::CCameraZoomTool() : CCameraZoomTool(kCameraZoom) {}

CCameraZoomTool::CCameraZoomTool(int fixedMode)
    : CCameraTool(fixedMode, kCursorZoom), m_displayMode(ReadDisplayMode())
{
}

CCameraZoomTool::~CCameraZoomTool()
{
    StoreDisplayMode(m_displayMode);
    StopObservingAnimations();
}

utils::orlend_ustring CCameraZoomTool::GetStatusText()
{
    return utils::GetLocalizedString(
        "Drag cursor to zoom.  Up is in, down is out. Shift to change Field of View.");
}

utils::orlend_ustring CCameraFOVTool::GetStatusText()
{
    return utils::GetLocalizedString("Drag mouse or enter field of view.");
}

void CCameraZoomTool::Activate()
{
    if (IMorrelView* view = GetView())
    {
        // Forces label and text to be written even if the angle equals the last one shown, as the
        // box may hold something else by now.
        m_forceValueRefresh = true;
        UpdateFovValueText(view);
    }
    CCameraTool::Activate();
}

void CCameraZoomTool::Deactivate()
{
    SetValueEditing(false);
    StopObservingAnimations();
    // Ends a drag still in progress at its last known position, so it does not stay open once the
    // tool is inactive.
    if (m_dragging)
    {
        EndDrag(m_lastX, m_lastY, GetView());
    }
}

void CCameraZoomTool::Resume()
{
    Activate();
    ObserveAnimations();
}

void CCameraZoomTool::OnCameraChanged(IMorrelView* view)
{
    if (view != nullptr)
    {
        UpdateFovValueText(view);
    }
}

void CCameraZoomTool::UpdateFovValueLabel()
{
    SetValueLabel(utils::GetLocalizedString(m_displayMode == kFovAsFocalLength ? "Focal Length"
                                                                               : "Field of View"));
}

void CCameraZoomTool::UpdateFovValueText(IMorrelView* view)
{
    const scenes::CCamera& camera = view->GetViewDefinition()->GetCamera();
    if (camera.IsPerspective())
    {
        if (m_forceValueRefresh || !IsValueEditing())
        {
            UpdateFovValueLabel();
            SetValueEditing(true);
        }
        const double fov = camera.GetFieldOfView();
        // Camera changes that leave the lens alone stop here and do not rewrite the box.
        if (m_forceValueRefresh || std::fabs(fov - m_lastShownFov) > kFovTolerance)
        {
            m_lastShownFov = fov;
            std::string text;
            if (m_displayMode == kFovAsFocalLength)
            {
                text = FormatFixed(camera.FocalLengthFromFOV(fov), 0) + " mm";
            }
            else
            {
                text = FormatFixed(fov, 2) + " deg.";
            }
            utils::orlend_ustring value;
            (void)value.AssignUtf8(text.c_str(), static_cast<int32_t>(text.size()));
            ShowValueText(value);
        }
    }
    else if (IsValueEditing())
    {
        ShowValueText(utils::orlend_ustring());
        SetValueEditing(false);
        SetValueLabel(utils::orlend_ustring());
        // No valid angle is near -1, so the text is written again when the camera returns to
        // perspective.
        m_lastShownFov = -1.0;
    }
    m_forceValueRefresh = false;
}

void CCameraZoomTool::OnValueEntered(const utils::orlend_ustring& text)
{
    IMorrelView* view = GetView();
    if (view == nullptr)
    {
        return;
    }
    view->SwitchTo3D(-1, -1);
    SetCursorId(kCursorZoom);
    const scenes::CCamera& camera = view->GetViewDefinition()->GetCamera();
    const std::string typed = text.ToUtf8();
    const std::optional<double> number = ReadTypedNumber(typed);
    if (!number)
    {
        return;
    }
    double fov = camera.GetFieldOfView();
    // A unit in the text also switches the display mode, and "mm" is looked for first. A bare
    // number is taken in the current mode, so "35" is a focal length or an angle depending on what
    // the box shows.
    if (typed.find("mm") != std::string::npos)
    {
        fov = camera.FOVFromFocalLength(*number);
        m_displayMode = kFovAsFocalLength;
        UpdateFovValueLabel();
    }
    else if (typed.find("deg") != std::string::npos)
    {
        fov = *number;
        m_displayMode = kFovInDegrees;
        UpdateFovValueLabel();
    }
    else
    {
        fov = m_displayMode == kFovAsFocalLength ? camera.FOVFromFocalLength(*number) : *number;
    }
    // Stored at once: a zoom tool that replaces this one is made before this one is freed.
    StoreDisplayMode(m_displayMode);
    // Needed here because the zoom tool's SetFieldOfViewValue sets the angle unchecked: "200 deg"
    // becomes 120.
    fov = std::clamp(fov, kSmallestFov, kLargestFov);
    SetFieldOfViewValue(view, fov);
    view->Invalidate(false);
    UpdateFovValueText(view);
}

bool CCameraZoomTool::SetFieldOfViewValue(IMorrelView* view, double degrees)
{
    view->GetViewDefinition()->SetFieldOfView(degrees);
    return true;
}

bool CCameraFOVTool::SetFieldOfViewValue(IMorrelView* view, double degrees)
{
    int32_t x = 0;
    int32_t y = 0;
    view->GetViewDefinition()->GetViewportCenter(x, y);
    view->SwitchTo3D(x, y);
    // Has to precede the next call, which measures its distance from m_pickedPoint.
    PickPointUnderCursor(x, y, view);
    return SetFieldOfViewKeepingFrame(degrees, view);
}

// --- Zoom window

CCameraZoomWindowTool::CCameraZoomWindowTool() : CCameraTool(kCameraZoomWindow, kCursorZoomWindow)
{
}

// Defined here, where RubberBand is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
CCameraZoomWindowTool::~CCameraZoomWindowTool() = default;

utils::orlend_ustring CCameraZoomWindowTool::GetStatusText()
{
    return utils::GetLocalizedString("Drag window area to zoom to");
}

void CCameraZoomWindowTool::OnLButtonDown(int, int x, int y, IMorrelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    // Stays off until OnLButtonUp turns it on again.
    view->SetAutopanEnabled(false);
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
    if (!m_rubberBand)
    {
        m_rubberBand = std::make_unique<RubberBand>(view, x, y, x, y, 0);
    }
}

void CCameraZoomWindowTool::OnMouseMove(int flags, int x, int y, IMorrelView*)
{
    UpdateCursor();
    if ((flags & kToolLeftButton) != 0 && m_rubberBand)
    {
        m_rubberBand->SetSecondCorner(x, y);
    }
}

void CCameraZoomWindowTool::OnLButtonUp(int, int x, int y, IMorrelView* view)
{
    // A release without a press of this tool (the press went to the tool before it) zooms
    // to nothing.
    if (!m_pressed || view == nullptr)
    {
        return;
    }
    m_pressed = false;
    // The band is gone before the view changes, so Draw has nothing left to paint over the zoomed
    // picture.
    m_rubberBand.reset();
    view->SetAutopanEnabled(true);
    view->BeginCameraChange();
    view->ZoomWindow(CPoint2d(m_pressX, m_pressY), CPoint2d(x, y));
    view->EndCameraChange(0);
    view->Invalidate(false);
    CToolManager* manager = GetToolManager();
    if (manager == nullptr)
    {
        manager = dynamic_cast<CToolManager*>(GetCurrentToolManager());
    }
    if (manager != nullptr)
    {
        // Comes last because it takes this tool off the manager; no member may be used after it.
        manager->PopTool();
    }
}

void CCameraZoomWindowTool::Draw(IMorrelView*)
{
    if (m_rubberBand && !m_rubberBand->DrawsInFrontBuffer())
    {
        m_rubberBand->DrawInFrame();
    }
}

} // namespace orlend::render
