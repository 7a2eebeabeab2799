// The eye-height value box shared by the look-around and walk tools: it shows the eye's
// height and takes a typed one, which the camera reaches by a half-second transition.

#include "foundation/LocalizedString.h"
#include "foundation/UnitsSettings.h"
#include "model/CUnitsOptions.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "tools/CameraAnimations.h"
#include "tools/CameraTools.h"

#include <cmath>

namespace orlend::render
{

namespace
{
// How long a typed eye height takes to reach.
constexpr double kEyeHeightTransitionSeconds = 0.5;
} // namespace

void CCameraEyeHeightTool::Activate()
{
    CCameraTool::Activate();
    SetValueEditing(true);
    SetValueLabel(utils::GetLocalizedString("Eye Height"));
    if (IMorrelView* view = GetView())
    {
        UpdateEyeHeightValue(view);
    }
    UpdateStatusText();
}

void CCameraEyeHeightTool::Deactivate()
{
    CCameraTool::Deactivate();
    SetValueEditing(false);
}

void CCameraEyeHeightTool::Resume()
{
    CCameraTool::Resume();
    Activate();
}

void CCameraEyeHeightTool::OnCameraChanged(IMorrelView* view)
{
    UpdateEyeHeightValue(view);
}

void CCameraEyeHeightTool::UpdateEyeHeightValue(IMorrelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    ShowValueText(FormatEyeHeight(view->GetViewDefinition()->GetCamera().GetEye().z));
}

utils::orlend_ustring CCameraEyeHeightTool::FormatEyeHeight(double length)
{
    return model::GetUnitsSettings(GetModel()).FormatLength(length);
}

bool CCameraEyeHeightTool::ReadTypedLength(const utils::orlend_ustring& text, double& length)
{
    double value = 0.0;
    if (!model::GetUnitsSettings(GetModel()).ParseLength(text, value) || !std::isfinite(value))
    {
        return false;
    }
    length = value;
    return true;
}

void CCameraEyeHeightTool::AnimateEyeTo(IMorrelView* view, double z)
{
    view->SwitchTo3D(-1, -1);
    const scenes::CCamera from = view->GetViewDefinition()->GetCamera();
    scenes::CCamera to = from;
    geometry::CPoint3d eye = from.GetEye();
    eye.z = z;
    to.SetEyeDirectionUp(eye, geometry::CVector3d(from.GetDirection()),
                         geometry::CVector3d(from.GetUp()));
    auto* transition = new CCameraTransition(from, to, kEyeHeightTransitionSeconds);
    view->SetAnimation(transition);
    // The view may refuse or replace it while it is being set.
    if (view->GetAnimation() == transition && !transition->Step(view))
    {
        view->SetAnimation(nullptr);
    }
}

void CCameraEyeHeightTool::OnValueEntered(const utils::orlend_ustring& text)
{
    IMorrelView* view = GetView();
    if (view == nullptr)
    {
        return;
    }
    const double current = view->GetViewDefinition()->GetCamera().GetEye().z;
    double height = 0.0;
    if (ReadTypedLength(text, height) && height != current)
    {
        AnimateEyeTo(view, height);
    }
    UpdateEyeHeightValue(view);
}

} // namespace orlend::render
