#pragma once

// The camera tools that move the camera around a fixed scene: orbit, pan (the dolly tool)
// and look around (the pan tool, on the eye-height base that the walk tool shares).

#include "foundation/LocalizedString.h"
#include "tools/CCameraTool.h"

namespace orlend::render
{

class CCameraOrbitTool : public CCameraTool
{
public:
    // With lookAround the plain drag looks around (the middle-button drag over the walk tool).
    explicit CCameraOrbitTool(bool lookAround = false)
        : CCameraTool(kCameraOrbit, lookAround ? kCursorTurn : kCursorOrbit)
    {
        SetLookAroundInsteadOfOrbit(lookAround);
    }
    utils::orlend_ustring GetStatusText() override
    {
        return utils::GetLocalizedString("Drag to orbit. Shift = Pan, Ctrl = suspend gravity.");
    }
    int GetCameraHistoryTag() override { return 1; }
    std::string GetClassName() const override { return "CameraOrbitTool"; }
};

// Shown to the user as Pan.
class CCameraDollyTool : public CCameraTool
{
public:
    CCameraDollyTool() : CCameraTool(kCameraPan, kCursorDolly) {}
    utils::orlend_ustring GetStatusText() override
    {
        return utils::GetLocalizedString("Drag in direction to pan");
    }
    int GetCameraHistoryTag() override { return 2; }
    std::string GetClassName() const override { return "CameraDollyTool"; }
};

// The common base of look around and walking; never made on its own. It shows the camera's
// eye height in the value box ("Eye Height") and takes a typed one: here the height of the
// eye above z = 0, reached by a half-second camera transition.
class CCameraEyeHeightTool : public CCameraTool
{
public:
    std::string GetClassName() const override { return "CameraEyeHeightTool"; }

    void Activate() override;
    using CCameraTool::Deactivate;
    void Deactivate() override;
    void Resume() override;
    void OnCameraChanged(IMorrelView* view) override;
    // A text that is no length, or no finite one, is ignored.
    void OnValueEntered(const utils::orlend_ustring& text) override;
    // The value text becomes the eye's z in the model's units.
    void UpdateEyeHeightValue(IMorrelView* view);

protected:
    CCameraEyeHeightTool(int fixedMode, int cursorId) : CCameraTool(fixedMode, cursorId) {}
    // Reads a typed length in the model's units; false for text that is no finite length.
    bool ReadTypedLength(const utils::orlend_ustring& text, double& length);
    // Moves the eye to the height over half a second, keeping direction and up.
    void AnimateEyeTo(IMorrelView* view, double z);
    // The eye-height text of the length in the model's units.
    utils::orlend_ustring FormatEyeHeight(double length);
};

// Shown to the user as Look Around.
class CCameraPanTool : public CCameraEyeHeightTool
{
public:
    CCameraPanTool() : CCameraEyeHeightTool(kCameraLookAround, kCursorTurn) {}
    utils::orlend_ustring GetStatusText() override
    {
        return utils::GetLocalizedString("Drag in direction to turn camera");
    }
    int GetCameraHistoryTag() override { return 7; }
    std::string GetClassName() const override { return "CameraPanTool"; }
};

} // namespace orlend::render
