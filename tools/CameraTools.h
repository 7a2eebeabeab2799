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

// The common base of look around and walking; never made on its own.
class CCameraEyeHeightTool : public CCameraTool
{
public:
    std::string GetClassName() const override { return "CameraEyeHeightTool"; }

protected:
    CCameraEyeHeightTool(int fixedMode, int cursorId) : CCameraTool(fixedMode, cursorId) {}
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
