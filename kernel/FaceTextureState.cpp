// The texture of a textured face side: when a face draws with its material's texture, the
// white material colours the texture is lit with, the texture mapping laid along the side's
// placement, and the alpha test and depth writes the texture's transparency needs.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "geometry/CMatrix4d.h"
#include "kernel/CFace.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

namespace orlend::model
{

namespace
{

constexpr int kDepthWritesOffForTransparency = 2;

} // namespace

bool CFace::DrawsTextured(render::IModelView* view, const CMaterial* material) const
{
    const appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    if (options == nullptr || material == nullptr || material->GetEffectiveType() == 0)
    {
        return false;
    }
    const int mode = options->GetRenderMode();
    // Entity ids are drawn in their own flat colours, never textured.
    return (view->GetDetailFlags() & render::detail_flags::kTextures) != 0 &&
           view->GetDrawPurpose() != render::kDrawEntityIds && !view->IsPlainColorEditMode() &&
           mode != appearance::kRenderWireframe && mode != appearance::kRenderHiddenLine &&
           mode != appearance::kRenderMonochrome && options->GetTexture();
}

uint32_t CFace::ApplyTextureState(render::IModelView* view, bool front, CMaterial* material)
{
    render::IDrawingHelper* helper = view != nullptr ? view->GetDrawingHelper() : nullptr;
    if (helper == nullptr || !DrawsTextured(view, material))
    {
        return 0;
    }
    view->SetMaterialColors(front ? render::gl::kFront : render::gl::kBack,
                            utils::CColor(255, 255, 255, 255));
    view->SetLightingEnabled(true);
    if (!helper->IsLightingEnabled())
    {
        view->ApplyMaterial(material, front);
        return 0;
    }
    uint32_t flags = kStateTexture;
    if (ApplyTextureMatrix(helper, front, material))
    {
        flags |= kStateTextureMatrix;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    return flags | ApplyTransparencyState(helper, material,
                                          options->GetTransparencySort() ==
                                                  kDepthWritesOffForTransparency &&
                                              !material->IsOpaque());
}

bool CFace::ApplyTextureMatrix(render::IDrawingHelper* helper, bool front, CMaterial* material)
{
    if (helper == nullptr || material == nullptr)
    {
        return false;
    }
    const TextureMapping mapping = GetTextureProjection(front);
    material->BeginTextureMapping(*helper, mapping.rowU, mapping.rowV);
    if (!mapping.hasTransformation)
    {
        return false;
    }
    helper->PushMatrix(render::gl::kTexture);
    helper->MultMatrix(render::gl::kTexture, mapping.transformation.ToMatrix4d().m);
    return true;
}

} // namespace orlend::model
