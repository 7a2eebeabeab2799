// The model view's sun-shadow draws: the ground shadows in the shadow colour, the two model
// passes around the stencil count of the shadow volumes, and the volumes themselves with the
// z-pass-plus seeding for a camera that may stand inside a shadow. Developer snapshots of the
// stencil buffer go to numbered pictures in the user's profile folder.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/ShadowStencil.h"
#include "components/CComponent.h"
#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CCamera.h"
#include "scenes/ViewRecord.h"
#include "shadows/shadows/ShadowDebug.h"
#include "shadows/shadows/ShadowMaster.h"
#include "shadows/shadows/ZpassPlusSetup.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace orlend::render
{

using geometry::CVector3d;
using utils::CColor;

namespace
{

// A tweaked light is only used while it still goes down by at least this much: the static
// volumes are re-projected onto the extrusion plane along it, which divides by its z.
constexpr double kLowestTweakedLightZ = -0.001;
// Below this HSL lightness a blended shadow colour is too dark to tell from the ground.
constexpr double kDarkLightness = 0.1;

// The running numbers of the two snapshot series, process-wide, each from 1.
int g_stencilSnapshotNumber = 1;
int g_zpassPlusSnapshotNumber = 1;

double Lightness(const CColor& color)
{
    const int high = std::max({color.GetRed(), color.GetGreen(), color.GetBlue()});
    const int low = std::min({color.GetRed(), color.GetGreen(), color.GetBlue()});
    return (high + low) / (2.0 * 255.0);
}

// Saves the stencil buffer as the next picture of a series in the user's profile folder;
// the series' number moves on only when a file was written. Without stencil bits there is
// nothing to save.
void SaveStencilSnapshot(IDrawingHelper& helper, int stencilBits, const char* nameFormat,
                         int& number)
{
    if (stencilBits < 1)
    {
        return;
    }
    const utils::orlend_ustring folder = utils::GetUserProfileFolder();
    if (folder.empty())
    {
        return;
    }
    utils::orlend_ustring name;
    if (!name.Format(nameFormat, number))
    {
        return;
    }
    const auto reference = static_cast<int32_t>(appearance::LowBitsMask(stencilBits));
    if (appearance::DumpStencilBuffer(helper, utils::AppendPathComponent(folder, name), reference))
    {
        ++number;
    }
}

} // namespace

CColor ComputeGroundShadowColor(int32_t dark, const CColor& base)
{
    const double c = (dark * 0.8 + 20.0) / 100.0;
    // The blend towards opaque black runs over every channel, alpha included.
    const auto blend = [c](uint8_t channel, uint8_t black)
    { return c * (channel / 255.0) + (1.0 - c) * (black / 255.0); };
    const CColor shadow(blend(base.GetRed(), 0), blend(base.GetGreen(), 0),
                        blend(base.GetBlue(), 0), blend(base.GetAlpha(), 255));
    if (Lightness(base) < kDarkLightness && Lightness(shadow) < kDarkLightness)
    {
        return CColor(c, c, c, 1.0);
    }
    return shadow;
}

void CMorrelView::SetLightLevels(double modelAmbient, double lightAmbient, double lightDiffuse)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    const auto grey = [](double value)
    {
        const auto level = static_cast<float>(value);
        return std::array<float, 4>{level, level, level, 1.0f};
    };
    m_drawingHelper->SetLightAmbient(grey(lightAmbient).data());
    m_drawingHelper->SetLightDiffuse(grey(lightDiffuse).data());
    m_drawingHelper->SetAmbientLight(grey(modelAmbient).data());
}

bool CMorrelView::ViewsGroundFromAbove() const
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    if (camera.IsPerspective())
    {
        return camera.GetEye().z >= geometry::kLengthTolerance;
    }
    return camera.GetDirection().z < geometry::kLengthTolerance;
}

void CMorrelView::DrawGroundShadows(bool transparent)
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    appearance::CShadowInfo* info = GetShadowInfo();
    if (m_drawingHelper == nullptr || m_model == nullptr || options == nullptr || info == nullptr ||
        m_shadowMaster == nullptr)
    {
        return;
    }
    shadows::ShadowDrawContext context;
    model::BuildViewRecord(context, this, info, transparent);
    // The same horizon as the face shadows: a sun less than the tolerance above it casts no
    // shadow (the flattening onto the ground would divide by the light's tiny z).
    if (-context.lightDirection.z < geometry::kLengthTolerance || !context.shadowsOnGround ||
        !ViewsGroundFromAbove())
    {
        return;
    }
    SetLightingEnabled(false);
    PushPolygonOffset(true, 3.0, 3.0);
    const CColor base = options->GetDrawGround() ? options->GetGroundColor() : GetBackgroundColor();
    SetColor(ComputeGroundShadowColor(info->GetDark(), base));
    SetLineWidth(1.0);
    m_shadowMaster->DrawGroundShadows(*m_drawingHelper, context);
    PopPolygonOffset();
}

void CMorrelView::DrawFaceShadowsStencil(bool transparent)
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    appearance::CShadowInfo* info = GetShadowInfo();
    IDrawingHelper* helper = m_drawingHelper;
    if (helper == nullptr || m_model == nullptr || options == nullptr || info == nullptr)
    {
        return;
    }
    if (info->GetSunDirection().z < geometry::kLengthTolerance)
    {
        // The sun is below the horizon: the model draws once, without the sun's light.
        helper->SetLightEnabled(false);
        DrawModel();
        helper->SetLightEnabled(true);
        return;
    }
    shadows::ShadowDrawContext context;
    model::BuildShadowViewRecord(context, this, info, HasStencilBuffer(), transparent,
                                 ViewsGroundFromAbove());

    // Pass 1: everything in the shadow's light, filling the depth buffer.
    options->SetViewStateValue2(1);
    SetLightLevels(0.2, info->GetDark() / 100.0, 0.0);
    helper->SetDepthFunc(gl::kLess);
    DrawModel();

    const bool offset = shadows::ShadowDebug::GetPolygonOffset();
    if (offset)
    {
        PushPolygonOffset(true, 1.0, 1.0);
    }
    helper->SetColorMask(false, false, false, false);
    helper->SetDepthMask(false);
    helper->SetStencilTestEnabled(true);
    helper->SetStencilFunc(gl::kAlways, 0, 0);
    SetLightingEnabled(false);
    helper->SetFrontFace(gl::kCCW);
    const int stencilBits = GetStencilBits();
    const auto reference = static_cast<int>(appearance::LowBitsMask(stencilBits));
    const auto mask = static_cast<int>(appearance::AllBitsMask(std::max(stencilBits, 0)));
    DrawShadowVolumes(context);
    if (offset)
    {
        PopPolygonOffset();
    }
    if (shadows::ShadowDebug::GetStencilSnapshot())
    {
        shadows::ShadowDebug::SetStencilSnapshot(false);
        SaveStencilSnapshot(*helper, stencilBits, "Stencil%d.bmp", g_stencilSnapshotNumber);
    }

    // Pass 2: the sun's light where the stencil still holds the value it was cleared to.
    helper->SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
    helper->SetStencilFunc(gl::kEqual, reference, mask);
    helper->SetDepthFunc(gl::kLessEqual);
    helper->SetColorMask(true, true, true, true);
    options->SetViewStateValue2(2);
    if (options->GetRenderMode() == appearance::kRenderHiddenLine)
    {
        SetLightLevels(0.0, 1.0, 0.0);
    }
    else
    {
        SetLightLevels(0.2, info->GetDark() / 100.0, info->GetLight() / 100.0);
    }
    DrawModel();
    options->SetViewStateValue2(0);

    helper->SetStencilTestEnabled(false);
    helper->SetStencilFunc(gl::kAlways, 0, -1);
    helper->SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
    helper->SetDepthFunc(gl::kLess);
    helper->SetDepthMask(true);
}

void CMorrelView::DrawShadowVolumes(model::ViewRecord& context)
{
    IDrawingHelper* helper = m_drawingHelper;
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (helper == nullptr || root == nullptr || GetRenderingOptions() == nullptr ||
        m_shadowMaster == nullptr)
    {
        return;
    }
    shadows::ZpassPlusSetup setup;
    const CVector3d savedLight(context.lightDirection);
    shadows::ShadowVolumesBuilder& volumes = m_shadowMaster->GetVolumesBuilder();
    bool useZpassPlus = false;
    bool tweaked = false;
    const int32_t mode = shadows::ShadowDebug::GetZpassPlusMode();
    if (mode != 0)
    {
        geometry::CTransformation viewTransform;
        m_viewDefinition.GetCamera().ComputeViewTransform(viewTransform, true);
        shadows::ZpassPlusClipRange range;
        m_viewDefinition.GetClipRange(range.left, range.right, range.bottom, range.top,
                                      range.nearDistance, range.farDistance);
        shadows::GLMatrix projection{};
        std::copy(std::begin(m_viewDefinition.GetProjection().m),
                  std::end(m_viewDefinition.GetProjection().m), projection.begin());
        const bool inside = setup.Compute(root->GetBounds(), viewTransform, range, projection,
                                          savedLight, shadows::ShadowDebug::GetZpassPlusTweak());
        useZpassPlus = inside || mode == 1;
        const CVector3d& direction = setup.GetLightDirection();
        if (useZpassPlus && setup.IsTweaked() && direction.z < kLowestTweakedLightZ)
        {
            tweaked = true;
            context.lightDirection = geometry::CUnitVector3d(direction);
            model::SetViewRecordLightDirection(context, direction);
            volumes.ReprojectStatic(direction);
        }
    }

    shadows::ShadowZpassPlusDrawHandle& handle = m_shadowMaster->GetZpassPlusHandle();
    handle.m_useZpassPlus = useZpassPlus;
    std::copy(setup.GetProjection().begin(), setup.GetProjection().end(),
              handle.m_zpassPlusProjection);
    handle.m_zpassPlusLight[0] = context.lightDirection.x;
    handle.m_zpassPlusLight[1] = context.lightDirection.y;
    handle.m_zpassPlusLight[2] = context.lightDirection.z;

    m_shadowMaster->DrawVolumes(*helper, context);
    if (useZpassPlus)
    {
        m_shadowMaster->DrawZpassPlusCaps(*helper, context);
        // The flag stays set: the face-shadow draw writes its own picture afterwards.
        if (shadows::ShadowDebug::GetStencilSnapshot())
        {
            SaveStencilSnapshot(*helper, GetStencilBits(), "StencilZP+%d.bmp",
                                g_zpassPlusSnapshotNumber);
        }
    }
    if (tweaked)
    {
        volumes.ReprojectStatic(savedLight);
    }
}

} // namespace orlend::render
