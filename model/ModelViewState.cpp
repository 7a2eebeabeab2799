// The model's view state set from outside: the camera, the shadow settings, the drawing axes
// and the background picture, as scenes restore them.

#include "appearance/CBackgroundImage.h"
#include "appearance/CShadowInfo.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"

namespace orlend::model
{

void CTarvioModel::SetBackgroundImage(CBackgroundImage* picture)
{
    if (picture != nullptr)
    {
        picture->AddRef();
    }
    CBackgroundImage* old = m_backgroundImage;
    m_backgroundImage = picture;
    if (old != nullptr)
    {
        old->Release();
    }
}

void CTarvioModel::SetCamera(const scenes::CCamera& camera)
{
    m_camera.CopyFrom(camera);
}

void CTarvioModel::SetShadowInfo(const appearance::CShadowInfo& info)
{
    if (m_shadowInfo == nullptr)
    {
        return;
    }
    m_shadowInfo->CopySettings(info);
    appearance::PostShadowNotification(appearance::kShadowSettingsReplaced, m_shadowInfo);
}

void CTarvioModel::SetAxes(const CMorrelCS& axes)
{
    m_axes.CopyAxes(axes);
}

} // namespace orlend::model
