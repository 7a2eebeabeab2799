#pragma once

// The base of every camera tool: a mouse drag in the view becomes a camera change. It picks
// the camera mode from the tool's kind and the held keys and buttons, shows the mode's
// cursor, runs the press-drag-release cycle with the anchors taken at the press (the point
// under the cursor, the orbit pivot, the trackball radius), brackets each drag in the view's
// camera history, and handles the double click that centres the view on a point and the
// camera context menu. The per-mode camera steps live in CameraSteps.cpp and
// CCameraZoomTool.cpp.

#include "foundation/ObserverRegistration.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "tools/CTool.h"

namespace orlend::render
{

// The camera modes.
enum CameraMode : int
{
    kCameraOrbit = 0,
    kCameraPan = 1,
    kCameraLookAround = 2,
    kCameraWalk = 3,
    kCameraZoom = 4,
    kCameraFieldOfView = 5,
    kCameraZoomWindow = 6,
};

// Cursor ids of the cursor table.
enum CameraCursor : int
{
    kCursorTurn = 418,
    kCursorOrbit = 419,
    kCursorWalk = 420,
    kCursorZoom = 421,
    kCursorZoomWindow = 422,
    kCursorDolly = 1003,
};

// The cursor of a mode: with Shift the zoom and field-of-view modes swap first.
int CursorForMode(int mode, int flags);

// The world vertical made perpendicular to the view direction, on the side of the previous
// screen up, so that a camera set with it never rolls.
void ComputeCameraUp(const geometry::CPoint3d& eye, const geometry::CPoint3d& target,
                     const geometry::CVector3d& screenUp, geometry::CVector3d& up);

class CCameraTool : public CTool
{
public:
    CCameraTool(int fixedMode, int cursorId);
    // Stops observing "Animation Notification".
    ~CCameraTool() override;

    using CTool::OnNotification;
    int OnNotification(const std::string& name, void* data) override;
    void OnLButtonDown(int flags, int x, int y, IMorrelView* view) override;
    void OnLButtonUp(int flags, int x, int y, IMorrelView* view) override;
    void OnLButtonDblClk(int flags, int x, int y, IMorrelView* view) override;
    void OnMButtonDown(int flags, int x, int y, IMorrelView* view) override;
    void OnMButtonUp(int flags, int x, int y, IMorrelView* view) override;
    void OnMButtonDblClk(int flags, int x, int y, IMorrelView* view) override;
    void OnMouseMove(int flags, int x, int y, IMorrelView* view) override;
    void OnMouseLeave(IMorrelView* view) override;
    // Shift and Ctrl pressed (not repeated) and Shift released update the mode and cursor;
    // both answer false so that the view still sees the keys.
    bool OnKeyDown(int key, int repeat, int flags, IMorrelView* view) override;
    bool OnKeyUp(int key, int repeat, int flags, IMorrelView* view) override;
    bool PopsOnCancel() override { return true; }
    void Activate() override;
    using CTool::Deactivate;
    void Deactivate() override;
    void Suspend() override;
    void Resume() override;
    int GetRequiredLOD() override;
    bool ModifiesModel() override { return false; }
    bool IsSameKind(CTool* tool) override;
    bool HasOverlay() override { return false; }
    bool OnContextMenu(int flags, int x, int y, IMorrelView* view) override;

    // Shows the status text when there is one.
    virtual void UpdateStatusText();
    virtual utils::orlend_ustring GetStatusText();
    // After each drag step that changed the camera, and on "Animation Notification".
    virtual void OnCameraChanged(IMorrelView* view);
    virtual void FindOrbitPivot(int x, int y, IMorrelView* view);
    // The tag of the camera-history entry a drag leaves.
    virtual int GetCameraHistoryTag();

    // The mode for the flags (and its cursor set).
    int UpdateMode(int flags);
    void BeginDrag(int flags, int x, int y, IMorrelView* view);
    // Takes the current mode's anchor again at the point.
    void Reanchor(int flags, int x, int y, IMorrelView* view);
    void PickPointUnderCursor(int x, int y, IMorrelView* view);
    void ComputeTrackballRadius(IMorrelView* view);

    // The drag steps, from the last point to (x, y); each answers whether the camera changed.
    bool OrbitStep(int flags, int x, int y, IMorrelView* view);
    bool FreeOrbitStep(int flags, int x, int y, IMorrelView* view);
    bool PanStep(int flags, int x, int y, IMorrelView* view);
    bool LookAroundStep(int flags, int x, int y, IMorrelView* view);
    bool ZoomStep(int flags, int x, int y, IMorrelView* view);
    bool FieldOfViewDragStep(int flags, int x, int y, IMorrelView* view);
    bool FieldOfViewStep(int flags, int x, int y, IMorrelView* view);
    // A dolly zoom about the picked point: the field of view changes and the camera moves
    // along its view direction so that the model at the picked point keeps its size.
    bool SetFieldOfViewKeepingFrame(double degrees, IMorrelView* view);
    // Moves the camera so that the model point under `from` (at the picked point's depth)
    // comes under `to`.
    bool PanBetween(int fromX, int fromY, int toX, int toY, IMorrelView* view);
    // The point on the trackball sphere (about the orbit pivot) under the pixel.
    geometry::CPoint3d TrackballPoint(int x, int y, IMorrelView* view) const;

    int GetFixedMode() const { return m_fixedMode; }
    int GetCurrentMode() const { return m_currentMode; }
    bool IsDragging() const { return m_dragging; }
    const geometry::CPoint3d& GetOrbitPivot() const { return m_orbitPivot; }
    const geometry::CPoint3d& GetPickedPoint() const { return m_pickedPoint; }
    double GetTrackballRadius() const { return m_trackballRadius; }
    bool IsBothButtonsPanAllowed() const { return m_bothButtonsPanAllowed; }
    // Set for the orbit tool pushed for a middle-button drag over the walk tool.
    void SetLookAroundInsteadOfOrbit(bool lookAround) { m_lookAroundInsteadOfOrbit = lookAround; }
    bool IsLookAroundInsteadOfOrbit() const { return m_lookAroundInsteadOfOrbit; }

protected:
    void ObserveAnimations();
    void StopObservingAnimations();
    bool IsObservingAnimations() const { return m_animationObserver.IsObserving(); }
    void EndDrag(int x, int y, IMorrelView* view);

    int m_pressX = 0;
    int m_pressY = 0;
    int m_releaseX = 0;
    int m_releaseY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_dragging = false;
    bool m_bothButtonsPanAllowed = true;
    double m_trackballRadius = 0.0;
    geometry::CPoint3d m_orbitPivot;
    geometry::CPoint3d m_pickedPoint;
    int m_fixedMode = 0;
    int m_currentMode = 0;
    bool m_swapOrbitAndPan = false;
    ObserverRegistration m_animationObserver{this};
    bool m_lookAroundInsteadOfOrbit = false;
    // When set the camera-history bracket spans the activation instead of each drag.
    bool m_cameraChangeSpansActivation = false;
};

} // namespace orlend::render
