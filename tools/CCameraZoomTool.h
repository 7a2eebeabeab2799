#pragma once

// The tools that change how much of the model the camera shows: the zoom tool (dolly along
// the view direction; Shift widens the lens), the field-of-view tool (a dolly zoom about the
// picked point; Shift zooms) and the zoom-window tool, which zooms to a dragged rectangle and
// removes itself. The zoom and field-of-view tools show the field of view in the status
// bar's value box, in degrees or as a focal length, and accept a typed one.

#include "tools/CCameraTool.h"

#include <memory>
#include <optional>

namespace orlend::render
{

class RubberBand;

// The value-box display modes.
enum FovDisplayMode : int
{
    kFovInDegrees = 0,
    kFovAsFocalLength = 1,
};

// The number at the start of a typed text (after blanks), read with the C locale's rules
// whatever the process locale says; none for a text without one or a value that is not
// finite.
std::optional<double> ReadTypedNumber(const std::string& utf8);

class CCameraZoomTool : public CCameraTool
{
public:
    // Reads the display mode from "Tools"/"FovDisplayMode".
    CCameraZoomTool();
    // Writes the display mode back.
    ~CCameraZoomTool() override;

    void Activate() override;
    using CCameraTool::Deactivate;
    void Deactivate() override;
    void Resume() override;
    void OnCameraChanged(IMorrelView* view) override;
    void OnValueEntered(const utils::orlend_ustring& text) override;
    utils::orlend_ustring GetStatusText() override;
    int GetCameraHistoryTag() override { return 3; }
    std::string GetClassName() const override { return "CameraZoomTool"; }

    // The zoom tool sets the field of view as it is.
    virtual bool SetFieldOfViewValue(IMorrelView* view, double degrees);
    void UpdateFovValueText(IMorrelView* view);
    void UpdateFovValueLabel();
    int GetDisplayMode() const { return m_displayMode; }

protected:
    explicit CCameraZoomTool(int fixedMode);

private:
    bool m_forceValueRefresh = true;
    int m_displayMode = kFovInDegrees;
    double m_lastShownFov = -1.0;
};

class CCameraFOVTool : public CCameraZoomTool
{
public:
    CCameraFOVTool() : CCameraZoomTool(kCameraFieldOfView) {}
    utils::orlend_ustring GetStatusText() override;
    int GetCameraHistoryTag() override { return 5; }
    std::string GetClassName() const override { return "CameraFOVTool"; }
    // A dolly zoom about the model point at the viewport centre.
    bool SetFieldOfViewValue(IMorrelView* view, double degrees) override;
};

class CCameraZoomWindowTool : public CCameraTool
{
public:
    CCameraZoomWindowTool();
    // Frees the rubber band without erasing it; the next redraw removes it.
    ~CCameraZoomWindowTool() override;

    void OnLButtonDown(int flags, int x, int y, IMorrelView* view) override;
    void OnLButtonUp(int flags, int x, int y, IMorrelView* view) override;
    void OnMouseMove(int flags, int x, int y, IMorrelView* view) override;
    // Draws the rubber band in the frame when the view cannot show it in its front buffer.
    void Draw(IMorrelView* view) override;
    utils::orlend_ustring GetStatusText() override;
    std::string GetClassName() const override { return "CameraZoomWindowTool"; }

    const RubberBand* GetRubberBand() const { return m_rubberBand.get(); }

private:
    std::unique_ptr<RubberBand> m_rubberBand;
    bool m_pressed = false;
};

} // namespace orlend::render
