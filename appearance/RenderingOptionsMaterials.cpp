// What the rendering options take from materials and give to them: the one-shot switches
// that the first transparent and the first textured material turn on, and the options a
// material's fixed-function drawing reads.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "model/CTarvioModel.h"

namespace orlend::appearance
{

namespace
{
model::MaterialDrawOptions ReadDrawOptions(model::CTarvioModel* model)
{
    const CRenderingOptions* options = model != nullptr ? model->GetRenderingOptions() : nullptr;
    if (options == nullptr)
    {
        return {};
    }
    return {options->GetMaterialTransparency(), options->GetModelTransparency(),
            options->GetTransparencyFactor()};
}
} // namespace

void InstallMaterialDrawOptionsReader()
{
    static const bool installed = (model::SetMaterialDrawOptionsReader(&ReadDrawOptions), true);
    (void)installed;
}

void CRenderingOptions::OnTransparentMaterialUsed(const model::CMaterial* material)
{
    if (material == nullptr || !m_bAwaitingTransparentMaterial)
    {
        return;
    }
    if (!material->HasTransparency() && material->IsTextureOpaque())
    {
        return;
    }
    if (!m_bMaterialTransparency)
    {
        SetMaterialTransparency(true);
    }
    m_bAwaitingTransparentMaterial = false;
}

void CRenderingOptions::OnTexturedMaterialUsed(const model::CMaterial* material, bool force)
{
    if (!m_bAwaitingTexturedMaterial || (material == nullptr && !force))
    {
        return;
    }
    if (!force && material->GetEffectiveType() == 0)
    {
        return;
    }
    // Stored directly: the edge rule of SetRenderMode does not apply here.
    if (m_nRenderMode != kRenderShaded)
    {
        m_nRenderMode = kRenderShaded;
        PostChange(1);
    }
    SetTexture(true);
    m_bAwaitingTexturedMaterial = false;
}

} // namespace orlend::appearance
